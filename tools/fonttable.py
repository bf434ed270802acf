#!/usr/bin/python3
"""Writes a plain TeX table of the characters of a TeX font.

    fonttable.py FONT.tfm [TEXNAME] > table.tex

The table has a row per 16 codes (hexadecimal codes on the left and on top)
and shows every character that the TFM file holds; codes without a
character stay empty. Inside plain TeX: \\input table.tex.
"""

import os
import subprocess
import sys


def codes_of(tfm):
    pl = subprocess.run(["tftopl", tfm], capture_output=True, text=True, errors="replace")
    if pl.returncode != 0:
        sys.exit("fonttable.py: tftopl could not read %s: %s" % (tfm, pl.stderr.strip()))
    codes = []
    for line in pl.stdout.split("\n"):
        if line.startswith("(CHARACTER "):
            kind, value = line[len("(CHARACTER "):].split()[:2]
            codes.append(int(value, 8) if kind == "O" else ord(value))
    return sorted(codes)


def main(argv):
    if not argv:
        sys.exit(__doc__)
    tfm = argv[0]
    name = argv[1] if len(argv) > 1 else os.path.splitext(os.path.basename(tfm))[0]
    codes = set(codes_of(tfm))
    out = sys.stdout
    out.write("\\font\\tablefont=%s\n" % name)
    # The labels in the font itself when it has the hexadecimal digits, so
    # that the page needs no other font; else in plain TeX's \sevenrm.
    own = all(ord(c) in codes for c in "0123456789ABCDEF")
    out.write("\\let\\tablelabels=%s\n" % ("\\tablefont" if own else "\\sevenrm"))
    out.write("{\\offinterlineskip\\tabskip=0pt\n")
    out.write("\\halign{\\hfil\\tablelabels#\\ \\strut&&\\vrule#&\\hbox to 2em{\\hfil\\tablefont#\\hfil}\\cr\n")
    out.write("\\omit&" + "&".join("\\omit&\\omit\\hfil\\tablelabels %X\\hfil" % d for d in range(16)) + "\\cr\n")
    for row in range(16):
        if not any(row * 16 + d in codes for d in range(16)):
            continue
        cells = []
        for d in range(16):
            c = row * 16 + d
            cells.append("&\\char%d" % c if c in codes else "&")
        out.write("%02X&" % (row * 16) + "&".join(cells) + "\\cr\n")
    out.write("}}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
