#!/usr/bin/env python3
"""The glyph alias table against an independent copy of the Adobe Glyph List
(fontTools.agl): every configured name that the list has carries the list's
Unicode value, the letter's value is a letter of that name, the "_" names
of ligatures spell the ligature's letters, and every other name is one the
list gives the same value or the "ascii" form of the accent."""
import subprocess
import sys
import unicodedata

from fontTools import agl


def main():
    table = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    failures = []
    rows = 0
    for line in table.splitlines():
        name, unicode, letter_unicode, *others = line.split()
        unicode, letter_unicode = int(unicode, 16), int(letter_unicode, 16)
        rows += 1
        listed = agl.LEGACY_AGL2UV.get(name)
        if listed is None:
            if unicode and name not in ("visiblespace",):
                failures.append(f"{name}: not in the list, yet given U+{unicode:04X}")
        elif listed != [unicode]:
            failures.append(f"{name}: U+{unicode:04X}, the list says {[hex(u) for u in listed]}")
        if letter_unicode:
            letter = unicodedata.name(chr(letter_unicode)).replace(" ", "")
            if name.upper() not in letter:
                failures.append(f"{name}: letter U+{letter_unicode:04X} is {letter}")
        for other in others:
            if "_" in other:
                spelled = unicodedata.normalize("NFKD", chr(unicode))
                if agl.toUnicode(other) != spelled:
                    failures.append(f"{name}: {other} spells {agl.toUnicode(other)!r}, not {spelled!r}")
            elif other.startswith("ascii"):
                if other[5:] != name or chr(unicode) > "\u00ff" or unicodedata.category(chr(unicode)) != "Sk":
                    failures.append(f"{name}: {other} is no ASCII or Latin-1 form of the accent")
            elif agl.LEGACY_AGL2UV.get(other) != [unicode]:
                failures.append(f"{name}: {other} is not the list's name of U+{unicode:04X}")
        for form in (f"uni{unicode:04X}", f"u{unicode:04X}") if unicode else ():
            if agl.toUnicode(form) != chr(unicode):
                failures.append(f"{name}: {form} reads as {agl.toUnicode(form)!r}")
    for failure in failures:
        print(failure)
    if rows < 260:
        failures.append(f"only {rows} rows")
    print(f"{rows - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
