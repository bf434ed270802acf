"""Independent charstring decoder for the kit's tests, built on fontTools.

  charstring_oracle.py dump FONT
      prints every charstring of a Type 1 font (.pfa, .pfb, .t1) as
      "subr N: tokens" and "glyph NAME: tokens" lines, subroutines first.
  charstring_oracle.py listing PS
      prints the same lines from a decoded font program written by glyfop.
  charstring_oracle.py compare FONT PS [FONT PS ...]
      compares the two for each pair; prints one "ok" line per pair, or the
      differences, and exits with status 1 when any pair differs.

A charstring's tokens end with its first "return", as glyfop lists them.
"""
import re
import sys

from fontTools.t1Lib import T1Font


def cut_at_return(tokens):
    if "return" in tokens:
        return tokens[: tokens.index("return") + 1]
    return tokens


def font_programs(path):
    font = T1Font(path)
    font.parse()
    result = {}
    for i, charstring in enumerate(font["Private"].get("Subrs", [])):
        charstring.decompile()
        result[("subr", str(i))] = cut_at_return([str(t) for t in charstring.program])
    for name, charstring in font["CharStrings"].items():
        charstring.decompile()
        result[("glyph", name)] = cut_at_return([str(t) for t in charstring.program])
    return result


LISTING = re.compile(r"(?:^|\n)(?:dup (\d+)|/([^\s{}/]+)) \{ ([^{}]*?) \} ")


def listing_programs(path):
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    start = text.find("/Subrs")
    if start < 0:
        start = text.find("/CharStrings")
    start = text.rfind("\n", 0, start) + 1
    result = {}
    for match in LISTING.finditer(text, start):
        key = ("subr", match.group(1)) if match.group(1) is not None else ("glyph", match.group(2))
        result[key] = match.group(3).split()
    return result


def show(programs):
    order = sorted(programs, key=lambda k: (k[0] != "subr", int(k[1]) if k[0] == "subr" else 0, k[1]))
    for key in order:
        print(f"{key[0]} {key[1]}: {' '.join(programs[key])}")


def compare(font_path, ps_path):
    expected = font_programs(font_path)
    listed = listing_programs(ps_path)
    problems = []
    for key in sorted(set(expected) | set(listed)):
        if key not in listed:
            problems.append(f"  {key[0]} {key[1]} not listed")
        elif key not in expected:
            problems.append(f"  {key[0]} {key[1]} listed but not in the font")
        elif expected[key] != listed[key]:
            problems.append(f"  {key[0]} {key[1]}:\n    font:    {' '.join(expected[key])}\n"
                            f"    listing: {' '.join(listed[key])}")
    subrs = sum(1 for k in expected if k[0] == "subr")
    glyphs = len(expected) - subrs
    if problems:
        print(f"DIFFERENT {font_path} {ps_path}")
        print("\n".join(problems[:5]))
        return False
    print(f"ok {font_path}: {subrs} subroutines, {glyphs} glyphs")
    return True


def main(argv):
    if len(argv) == 3 and argv[1] == "dump":
        show(font_programs(argv[2]))
        return 0
    if len(argv) == 3 and argv[1] == "listing":
        show(listing_programs(argv[2]))
        return 0
    if len(argv) >= 4 and argv[1] == "compare" and len(argv) % 2 == 0:
        ok = True
        for i in range(2, len(argv), 2):
            ok = compare(argv[i], argv[i + 1]) and ok
        return 0 if ok else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
