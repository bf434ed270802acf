#!/usr/bin/python3
"""METAFONT's italic corrections against afm2tfm's, for italic fonts.

For each font whose AFM has a nonzero ItalicAngle, kurvofont converts it;
the italic corrections of its METAFONT TFM and of afm2tfm's TFM of the same
AFM (name-afm.tfm) are compared, in ems, on the codes where both hold the
same glyph.

    tools/italic-corrections.py font.t1|pfb ...
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import quality  # noqa: E402


def italic_corrections(tfm):
    out = subprocess.run(["tftopl", tfm], capture_output=True, text=True, errors="replace").stdout
    result, code = {}, None
    for line in out.split("\n"):
        s = line.strip()
        if s.startswith("(CHARACTER "):
            kind, value = s[len("(CHARACTER "):].split()[:2]
            code = int(value, 8) if kind == "O" else ord(value) if kind == "C" else int(value)
            result[code] = 0.0
        elif s.startswith("(CHARIC R ") and code is not None:
            result[code] = float(s.split()[2].rstrip(")"))
    return result


def afm_of(font):
    afm = os.path.splitext(font)[0] + ".afm"
    if os.path.exists(afm):
        return afm
    found = subprocess.run(["kpsewhich", os.path.splitext(os.path.basename(font))[0] + ".afm"],
                           capture_output=True, text=True).stdout.strip()
    return found or None


def main():
    driver = os.path.join(HERE, "..", "build", "bin", "kurvofont")
    total = worst_all = 0
    for font in sys.argv[1:]:
        afm = afm_of(font)
        if afm is None:
            continue
        angle = re.search(r"^ItalicAngle\s+(\S+)", open(afm, errors="replace").read(), re.M)
        if not angle or float(angle.group(1)) == 0:
            continue
        with tempfile.TemporaryDirectory() as out:
            done = subprocess.run([driver, "-q", "-o", out, "-n", "f", font, afm], capture_output=True, text=True)
            if done.returncode != 0:
                print("%s: kurvofont failed" % font)
                continue
            codes = quality.single_codes(quality.mf_chars(os.path.join(out, "f.mf")))
            metrics = os.path.join(out, "f.aft") if os.path.exists(os.path.join(out, "f.aft")) else os.path.join(out, "f.afm")
            by_code = dict(quality.afm_chars(metrics))
            same = [c for c in codes if by_code.get(c) == codes[c]]
            ours = italic_corrections(os.path.join(out, "f.tfm"))
            theirs = italic_corrections(os.path.join(out, "f-afm.tfm"))
            diffs = [abs(ours.get(c, 0) - theirs.get(c, 0)) for c in same if c in ours and c in theirs]
            worst = max(diffs) if diffs else 0
            total += 1
            worst_all = max(worst_all, worst)
            print("%s: %d codes, %d with an italic correction in METAFONT's TFM, %d in afm2tfm's; worst difference "
                  "%.5f em%s" % (os.path.basename(font), len(diffs), sum(1 for c in same if ours.get(c)),
                                 sum(1 for c in same if theirs.get(c)), worst, "" if worst <= 0.001 else " (beyond 0.1%)"))
    print("italic fonts: %d, worst difference %.5f em" % (total, worst_all))


if __name__ == "__main__":
    main()
