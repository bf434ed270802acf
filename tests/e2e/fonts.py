#!/usr/bin/python3
"""The font corpus of the quality checks, in sets by the Debian package that
installs the font program:

    urw          fonts-urw-base35 (/usr/share/fonts/type1/urw-base35)
    base         texlive-base (Computer Modern, AMS fonts, ...)
    recommended  texlive-fonts-recommended
    extra        texlive-fonts-extra
    other        Type 1 fonts of the TeX Live tree that another package installs

Each set splits into the fonts with an AFM file of the same base name and the
fonts without one. TeX Live keeps its AFM files apart from the font programs,
in fonts/afm; a font's AFM is the one of the same base name anywhere in that
tree (if none, the same name in other letter case). Where several AFM files
have that name, the one in the folder that mirrors the font's folder
(type1/public/fourier -> afm/public/fourier) wins, else one of the font's own
package, else the first by path; --summary lists such names.

    fonts.py [--ci | --all | --sets S,S,...] [--without-afm] [--separator S]
        prints "name;font file;afm file" lines (S in place of ";"); without
        an AFM the third field is empty
    fonts.py --summary
        prints the fonts per set with and without an AFM, the AFM names
        found more than once, and the AFM files with no font program

--ci (the default) lists the URW fonts and the CI sample of the others,
chosen to cover the features that matter: seac composites (Adobe Courier,
Bitstream Charter, Utopia), Flex and an early font matrix (the AMS Computer
Modern fonts), contours that turn back on themselves (cmss10), composites
built from many glyphs (t1xtt), symbol and pi fonts, fonts without an AFM,
and, where texlive-fonts-extra is installed, one font of each special case
that its fonts brought up. --all lists every font
with an AFM of every set; --sets the fonts of the sets named. Names are the
file's base name; where two font programs share one, the name of each gets
its folder in front (mdput/md-utrma).
"""

import argparse
import collections
import glob
import hashlib
import os
import subprocess
import sys

URW_DIR = "/usr/share/fonts/type1/urw-base35"
TEXLIVE_DIR = "/usr/share/texlive/texmf-dist/fonts"
SETS = ["urw", "base", "recommended", "extra", "other"]
PACKAGES = {"base": "texlive-base", "recommended": "texlive-fonts-recommended",
            "extra": "texlive-fonts-extra"}
FONT_EXTENSIONS = (".pfb", ".pfa")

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
    # Without an AFM (afmgen makes it): Adobe Courier Italic with seac, the
    # euro symbols, a narrowed Helvetica.
    "pcri8a", "feymr10", "uhvr8a-105",
    # texlive-fonts-extra, when it is installed (tools/test.sh --full):
    "AnonymousPro-Regular",         # a font matrix of 1/2048
    "Baskervaldx-Reg",              # alternative glyph names (asciicircum, f_f)
    "jkpkmsc", "jkplmsc8a",         # AFM lines kurvo cannot use: kerns of glyphs it lacks, the amount -'0
    "DejaVuSansMono",               # IsFixedPitch true in the AFM, false in the font
    "GoudyIn",                      # glyphs of more than 4095 points
    "Carrickc", "fourier-mex", "fourier-orns", "ztm-Med",  # kerns, widths, points of 4096 and more
    "LibertineI-5nu", "plimsoll",   # one glyph outside the standard set: its own encoding
    "smfr10",                       # AFM lines of 3,482 characters (afm2tfm reads 1,023)
    "Erewhon-BoldSlanted",          # an AFM that encodes no glyph: the /Encoding's codes
    "ESSTIX15",                     # .notdef wider in the font than in the AFM
    "cmunit",                       # composites built on composites (figuredash)
    "STIX2Text-Italic",             # no AFM; a /Notice of 1,254 characters (afm2tfm reads 1,023)
    "ClaraRegular",                 # no AFM; uniXXXX names, which StandardEncoding does not encode
]

Font = collections.namedtuple("Font", "name set font afm")


def package_files(package):
    """The paths that a Debian package installs (empty when it is not installed)."""
    try:
        proc = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True)
    except OSError:
        return set()
    return set(proc.stdout.split("\n")) if proc.returncode == 0 else set()


class Corpus:
    """Every Type 1 font of the URW folder and the TeX Live tree, its set and its AFM."""

    def __init__(self, urw_dir=URW_DIR, texlive_dir=TEXLIVE_DIR):
        self.texlive_dir = texlive_dir
        owned = {s: package_files(p) for s, p in PACKAGES.items()}
        self.afms_by_name = collections.defaultdict(list)
        for path in sorted(glob.glob(os.path.join(texlive_dir, "afm", "**", "*.afm"), recursive=True)):
            self.afms_by_name[os.path.basename(path)[:-4]].append(path)
        self.afms_by_lower = collections.defaultdict(list)
        for name, paths in self.afms_by_name.items():
            self.afms_by_lower[name.lower()].extend(paths)
        self.owner = {}
        for s, files in owned.items():
            for path in files:
                self.owner[path] = s

        fonts = []
        for path in sorted(glob.glob(os.path.join(urw_dir, "*.t1"))):
            afm = path[:-3] + ".afm"
            fonts.append(("urw", path, afm if os.path.exists(afm) else ""))
        texlive = sorted(p for ext in FONT_EXTENSIONS for p in glob.glob(
            os.path.join(texlive_dir, "type1", "**", "*" + ext), recursive=True))
        for path in texlive:
            fonts.append((self.owner.get(path, "other"), path, self.find_afm(path)))
        stems = collections.Counter(self.stem(path) for _, path, _ in fonts)
        self.fonts = sorted(
            (Font(self.stem(path) if stems[self.stem(path)] == 1
                  else os.path.basename(os.path.dirname(path)) + "/" + self.stem(path), s, path, afm)
             for s, path, afm in fonts), key=lambda f: (SETS.index(f.set), f.name))

    @staticmethod
    def stem(path):
        return os.path.splitext(os.path.basename(path))[0]

    def afm_candidates(self, font_path):
        name = self.stem(font_path)
        return self.afms_by_name.get(name) or self.afms_by_lower.get(name.lower(), [])

    def find_afm(self, font_path):
        candidates = self.afm_candidates(font_path)
        if len(candidates) <= 1:
            return candidates[0] if candidates else ""
        folder = os.path.relpath(os.path.dirname(font_path), os.path.join(self.texlive_dir, "type1"))
        for afm in candidates:
            if os.path.relpath(os.path.dirname(afm), os.path.join(self.texlive_dir, "afm")) == folder:
                return afm
        own = [a for a in candidates if self.owner.get(a) == self.owner.get(font_path)]
        return (own or candidates)[0]

    def select(self, sets, with_afm=True):
        return [f for f in self.fonts if f.set in sets and bool(f.afm) == with_afm]

    def ci_sample(self):
        """The URW fonts and those of CI_SAMPLE that are installed, with or
        without an AFM."""
        by_name = {f.name: f for f in self.fonts if f.set != "urw"}
        return self.select(["urw"]) + [by_name[n] for n in CI_SAMPLE if n in by_name]

    def summary(self):
        """Lines that describe the corpus: counts per set, doubtful AFM files."""
        lines = ["%-12s %6s %10s %13s" % ("set", "fonts", "with AFM", "without AFM")]
        for s in SETS:
            chosen = [f for f in self.fonts if f.set == s]
            with_afm = sum(1 for f in chosen if f.afm)
            lines.append("%-12s %6d %10d %13d" % (s, len(chosen), with_afm, len(chosen) - with_afm))
        lines.append("%-12s %6d %10d %13d" % (
            "all", len(self.fonts), sum(1 for f in self.fonts if f.afm),
            sum(1 for f in self.fonts if not f.afm)))

        def digest(path):
            with open(path, "rb") as f:
                return hashlib.sha1(f.read()).hexdigest()

        lines.append("")
        lines.append("AFM names found more than once (the first path is the one taken):")
        for f in self.fonts:
            candidates = self.afm_candidates(f.font)
            if len(candidates) > 1:
                same = len({digest(a) for a in candidates}) == 1
                rest = [a for a in candidates if a != f.afm]
                lines.append("  %s (%s): %s; also %s" % (
                    f.name, "the same text" if same else "DIFFERENT texts", self.short(f.afm),
                    ", ".join(self.short(a) for a in rest)))
        lines.append("")
        lines.append("AFM files matched in other letter case:")
        for f in self.fonts:
            if f.afm and self.stem(f.afm) != self.stem(f.font):
                lines.append("  %s: %s" % (self.short(f.font), self.short(f.afm)))
        lines.append("")
        lines.append("Font programs whose names two fonts share:")
        for f in self.fonts:
            if "/" in f.name:
                lines.append("  %s: %s%s" % (f.name, self.short(f.font), "" if f.afm else " (no AFM)"))
        lines.append("")
        font_names = {self.stem(f.font).lower() for f in self.fonts}
        unused = [a for paths in self.afms_by_name.values() for a in paths
                  if self.stem(a).lower() not in font_names]
        lines.append("AFM files with no font program of that name (%d):" % len(unused))
        for a in sorted(unused, key=self.short):
            lines.append("  %s (%s)" % (self.short(a), self.owner.get(a, "no known package")))
        return lines

    def short(self, path):
        return os.path.relpath(path, self.texlive_dir) if path.startswith(self.texlive_dir) else path


def _fonts_of(*sets):
    def fonts():
        return [(f.name, f.font, f.afm) for f in Corpus().select(list(sets))]
    return fonts


# The font sets of tools/compare-outputs.py, as (name, font, AFM) lists of
# the fonts with an AFM: "recommended" holds the TeX Live fonts outside
# texlive-fonts-extra (texlive-fonts-recommended's and texlive-base's).
FONT_SETS = {"urw": _fonts_of("urw"), "recommended": _fonts_of("base", "recommended"), "extra": _fonts_of("extra")}


def parse_sets(text):
    sets = [s.strip() for s in text.split(",") if s.strip()]
    unknown = [s for s in sets if s not in SETS]
    if unknown:
        raise argparse.ArgumentTypeError("unknown set %s (the sets: %s)" % (
            ", ".join(unknown), ", ".join(SETS)))
    return sets


def add_selection_arguments(p, without_afm=True):
    """The options that choose fonts, shared with corpus.py (which runs only
    fonts with an AFM)."""
    g = p.add_mutually_exclusive_group()
    g.add_argument("--ci", action="store_true", help="the URW fonts and the CI sample of the others")
    g.add_argument("--all", action="store_true", help="every font of every set")
    g.add_argument("--sets", type=parse_sets, help="the fonts of these sets (comma-separated: %s)"
                   % ",".join(SETS))
    if without_afm:
        p.add_argument("--without-afm", action="store_true",
                       help="the fonts that have no AFM file")


def selected(corpus, a, default_ci=True):
    """The fonts that the options of add_selection_arguments choose."""
    without_afm = getattr(a, "without_afm", False)
    if a.ci or (default_ci and not a.all and not a.sets):
        return [f for f in corpus.ci_sample() if not without_afm or not f.afm]
    return corpus.select(a.sets or SETS, with_afm=not without_afm)


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    add_selection_arguments(p)
    p.add_argument("--separator", default=";")
    p.add_argument("--summary", action="store_true", help="counts per set and doubtful AFM files")
    a = p.parse_args(argv)
    corpus = Corpus()
    if a.summary:
        print("\n".join(corpus.summary()))
        return 0
    for f in selected(corpus, a):
        print(a.separator.join((f.name, f.font, f.afm)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
