#!/usr/bin/python3
"""The font corpus of the quality checks: every font of Debian's
fonts-urw-base35 (35) and every Type 1 font of texlive-fonts-recommended
that comes with an AFM file (288).

    fonts.py [--ci | --all] [--separator S]
        prints "name;font file;afm file" lines (S in place of ";")

--ci (the default) lists the URW fonts and the CI sample of the others,
chosen to cover the features that matter: seac composites (Adobe Courier,
Bitstream Charter, Utopia), Flex and an early font matrix (the AMS Computer
Modern fonts), contours that turn back on themselves (cmss10), composites
built from many glyphs (t1xtt), symbol and pi fonts.
"""

import glob
import os
import subprocess
import sys

URW_DIR = "/usr/share/fonts/type1/urw-base35"
TEXLIVE_DIR = "/usr/share/texlive/texmf-dist/fonts"

CI_SAMPLE = [
    "pcrr8a", "pcrro8a",            # Adobe Courier: seac; oblique angle -12 in the AFM, -16 in the font
    "bchr8a", "bchbi8a",            # Bitstream Charter: seac
    "putr8a",                       # Adobe Utopia
    "cmr10", "cmbx12", "cmss10",    # AMS Computer Modern: Flex, font matrix before FontInfo; cusps
    "cmmi10", "cmsy10", "cmex10",   # math italic, symbols, extension
    "msam10", "eufm10",             # AMS symbols, Euler Fraktur
    "t1xtt",                        # txfonts: composites from many glyphs, endchar after seac
    "txsy",                         # txfonts symbols
    "usyr", "uzdr",                 # URW Symbol and Dingbats in TeX Live's naming
    "marvosym", "wasy10", "rsfs10", # pi fonts, script capitals
    "logo10",                       # the METAFONT logo
]


def urw_fonts():
    fonts = []
    for path in sorted(glob.glob(os.path.join(URW_DIR, "*.t1"))):
        afm = path[:-3] + ".afm"
        if os.path.exists(afm):
            fonts.append((os.path.basename(path)[:-3], path, afm))
    return fonts


def texlive_fonts():
    afms = {}
    for path in glob.glob(os.path.join(TEXLIVE_DIR, "afm", "**", "*.afm"), recursive=True):
        afms.setdefault(os.path.basename(path)[:-4], path)
    fonts = []
    for path in sorted(glob.glob(os.path.join(TEXLIVE_DIR, "type1", "**", "*.pfb"), recursive=True)):
        name = os.path.basename(path)[:-4]
        if name in afms:
            fonts.append((name, path, afms[name]))
    return sorted(fonts)


def package_files(package):
    """The paths that a Debian package installs; empty when it is not installed."""
    proc = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True)
    return set(proc.stdout.split("\n")) if proc.returncode == 0 else set()


def extra_fonts():
    """The TeX Live fonts that texlive-fonts-extra installs."""
    extra = package_files("texlive-fonts-extra")
    return [entry for entry in texlive_fonts() if entry[1] in extra]


def recommended_fonts():
    """The TeX Live fonts without texlive-fonts-extra's: those of
    texlive-fonts-recommended and the ones texlive-base brings (the AMS
    Computer Modern fonts among them)."""
    extra = package_files("texlive-fonts-extra")
    return [entry for entry in texlive_fonts() if entry[1] not in extra]


FONT_SETS = {"urw": urw_fonts, "recommended": recommended_fonts, "extra": extra_fonts}


def ci_fonts():
    by_name = {name: (name, font, afm) for name, font, afm in texlive_fonts()}
    return urw_fonts() + [by_name[n] for n in CI_SAMPLE if n in by_name]


def all_fonts():
    return urw_fonts() + texlive_fonts()


def main(argv):
    fonts = all_fonts() if "--all" in argv else ci_fonts()
    sep = argv[argv.index("--separator") + 1] if "--separator" in argv[:-1] else ";"
    for name, font, afm in fonts:
        print(sep.join((name, font, afm)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
