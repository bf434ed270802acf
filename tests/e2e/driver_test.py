#!/usr/bin/python3
"""Command-line tests of kurvofont on real fonts.

    driver_test.py --bindir DIR [--work DIR] [--cmake CMAKE --builddir DIR] [unittest options]

Runs DIR/kurvofont. With --cmake and --builddir it also installs the build
into a folder below the work folder and runs the installed kurvofont.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
URW = "/usr/share/fonts/type1/urw-base35"
BINDIR = None
WORK = None
CMAKE = None
BUILDDIR = None

sys.path.insert(0, HERE)
import quality  # noqa: E402


def run_driver(*args):
    cmd = [os.path.join(BINDIR, "kurvofont"), "--bindir", BINDIR] + list(args)
    return subprocess.run(cmd, capture_output=True, text=True, errors="replace")


def tftopl(path):
    return subprocess.run(["tftopl", path], capture_output=True, text=True, errors="replace").stdout


def pl_comments(pl):
    """{code: [the lines of the character's COMMENT: its LIG and KRN entries]}"""
    result, code = {}, None
    for line in pl.split("\n"):
        s = line.strip()
        if s.startswith("(CHARACTER "):
            kind, value = s[len("(CHARACTER "):].split()[:2]
            code = int(value, 8) if kind == "O" else ord(value)
            result[code] = []
        elif code is not None and (s.startswith("(LIG") or s.startswith("(KRN")):
            result[code].append(s)
    return result


def afm_widths(path):
    widths = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("C "):
                fields = dict(item.split(None, 1) for item in line.split(";") if len(item.split()) >= 2)
                widths[fields["N"].strip()] = float(fields["WX"])
    return widths


class DriverTest(unittest.TestCase):
    def folder(self, name):
        path = os.path.join(WORK, name)
        shutil.rmtree(path, ignore_errors=True)
        return path

    def test_whole_road_in_tex_text(self):
        out = self.folder("text")
        p = run_driver("-o", out, os.path.join(URW, "NimbusRoman-Regular.t1"))
        self.assertEqual(p.returncode, 0, p.stderr)
        steps = [line.split(":")[0] for line in p.stdout.split("\n") if line.startswith("[")]
        self.assertEqual(steps, ["[1/7] unclasp", "[2/7] glyfop", "[3/7] kurvo", "[4/7] mf",
                                 "[5/7] gftopk", "[6/7] tfmprep", "[7/7] afm2tfm"])
        self.assertIn("tfmprepG", p.stdout)  # the URW AFM has grave at 193
        for f in ["NimbusRoman-Regular.mf", "NimbusRoman-Regular.tfm", "NimbusRoman-Regular.600gf",
                  "NimbusRoman-Regular.600pk", "NimbusRoman-Regular.aft", "NimbusRoman-Regular-afm.tfm"]:
            self.assertTrue(os.path.getsize(os.path.join(out, f)) > 0, f)
        comments = pl_comments(tftopl(os.path.join(out, "NimbusRoman-Regular.tfm")))
        # f f, f i, f l make ff (11), fi (12), fl (13); -- an en dash (123), --- an em dash (124).
        for code, lig in [(ord("f"), "(LIG C f O 13)"), (ord("f"), "(LIG C i O 14)"),
                          (ord("f"), "(LIG C l O 15)"), (11, "(LIG C i O 16)"),
                          (ord("-"), "(LIG O 55 O 173)"), (123, "(LIG O 55 O 174)"),
                          (96, "(LIG O 140 O 134)"), (39, "(LIG O 47 O 42)"),
                          (ord("!"), "(LIG O 140 O 74)"), (ord("?"), "(LIG O 140 O 76)")]:
            self.assertIn(lig, comments.get(code, []), "character %d" % code)
        # Both roads agree: same glyph at the same code, same width.
        mf_w = quality.tftopl_widths(os.path.join(out, "NimbusRoman-Regular.tfm"))
        afm_w = quality.tftopl_widths(os.path.join(out, "NimbusRoman-Regular-afm.tfm"))
        wx = afm_widths(os.path.join(URW, "NimbusRoman-Regular.afm"))
        for code, glyph in [(34, "quotedblright"), (123, "endash"), (124, "emdash"), (12, "fi"),
                            (60, "exclamdown"), (92, "quotedblleft"), (65, "A"), (16, "dotlessi")]:
            self.assertAlmostEqual(mf_w[code], wx[glyph] / 1000, delta=wx[glyph] / 1000 * 0.001, msg=glyph)
            self.assertAlmostEqual(afm_w[code], wx[glyph] / 1000, delta=wx[glyph] / 1000 * 0.001, msg=glyph)

    def test_afm_codes_for_a_symbol_font(self):
        out = self.folder("symbol")
        p = run_driver("-c", "afm", "--no-metrics", "-o", out, "-n", "sym",
                       os.path.join(URW, "StandardSymbolsPS.t1"))
        self.assertEqual(p.returncode, 0, p.stderr)
        with open(os.path.join(out, "sym.cfg")) as f:
            cfg = f.read()
        self.assertIn("Encoding FontSpecific ;\n", cfg)
        self.assertIn("C 97 ; N alpha ;\n", cfg)
        self.assertNotIn("C -1 ;", cfg)
        widths = quality.tftopl_widths(os.path.join(out, "sym.tfm"))
        wx = afm_widths(os.path.join(URW, "StandardSymbolsPS.afm"))
        self.assertAlmostEqual(widths[97], wx["alpha"] / 1000, delta=0.001)
        self.assertEqual(len(widths), cfg.count("\nC "))

    def test_failing_step_is_named_with_its_file_and_message(self):
        out = self.folder("mismatch")
        # An upright AFM for an italic font program: kurvo refuses it.
        p = run_driver("-o", out, os.path.join(URW, "NimbusRoman-Italic.t1"),
                       os.path.join(URW, "NimbusRoman-Regular.afm"))
        self.assertEqual(p.returncode, 1)
        self.assertIn("step kurvo failed (exit status 1) on NimbusRoman-Italic.ps", p.stderr)
        self.assertIn("NimbusRoman-Regular.afm", p.stderr)
        self.assertIn("! PS en AFM do not match", p.stderr)
        self.assertNotIn("[4/7] mf", p.stdout)

    def test_metafont_errors_fail_the_mf_step(self):
        out = self.folder("mferror")
        base = os.path.join(WORK, "brokenbase")
        os.makedirs(base, exist_ok=True)
        with open(os.path.join(ROOT, "mf", "kurvobas.mf")) as f:
            text = f.read()
        with open(os.path.join(base, "kurvobas.mf"), "w") as f:
            f.write(text + '\nerrmessage "broken base";\n')
        p = run_driver("--mfdir", base, "--no-metrics", "-o", out, os.path.join(URW, "NimbusSans-Regular.t1"))
        self.assertEqual(p.returncode, 1)
        self.assertIn("step mf failed", p.stderr)
        self.assertIn("NimbusSans-Regular.mf", p.stderr)
        self.assertIn("! broken base.", p.stderr)

    def test_an_afm_whose_names_the_font_lacks_is_refused(self):
        out = self.folder("othernames")
        afm = os.path.join(WORK, "renamed.afm")
        with open(os.path.join(URW, "NimbusSans-Regular.afm"), encoding="latin-1") as f:
            # Other names for every glyph; no kerning pairs or composites that name them.
            text = "".join(line.replace("; N ", "; N other_") for line in f
                           if not line.startswith(("KPX", "CC ")))
        with open(afm, "w", encoding="latin-1") as f:
            f.write(text)
        p = run_driver("-c", "afm", "-o", out, os.path.join(URW, "NimbusSans-Regular.t1"), afm)
        self.assertEqual(p.returncode, 1)
        self.assertIn("step kurvo converted no glyph", p.stderr)
        self.assertIn("matches none of the glyphs of the font program NimbusSans-Regular.t1", p.stderr)
        self.assertNotIn("[4/7] mf", p.stdout)

    def test_missing_inputs_and_base_file(self):
        p = run_driver("-o", self.folder("none"), os.path.join(WORK, "nosuchfont.pfb"))
        self.assertEqual(p.returncode, 1)
        self.assertIn("nosuchfont.pfb: no such file", p.stderr)
        p = run_driver("--mfdir", WORK, "-o", self.folder("nobase"), os.path.join(URW, "NimbusSans-Regular.t1"))
        self.assertEqual(p.returncode, 1)
        self.assertIn("cannot find kurvobas.mf", p.stderr)

    def test_installed_kit_converts_in_cork_encoding(self):
        if not (CMAKE and BUILDDIR):
            self.skipTest("needs --cmake and --builddir")
        prefix = self.folder("prefix")
        p = subprocess.run([CMAKE, "--install", BUILDDIR, "--prefix", prefix], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        for page in ["kurvo", "unclasp", "glyfop", "tfmprepA", "tfmprepG", "kurvofont"]:
            self.assertTrue(os.path.exists(os.path.join(prefix, "share", "man", "man1", page + ".1")), page)
        out = self.folder("installed")
        env = dict(os.environ, PATH="/usr/bin:/bin")  # the kit only from the prefix
        p = subprocess.run([os.path.join(prefix, "bin", "kurvofont"), "-c", "cork", "-o", out,
                            os.path.join(URW, "NimbusSans-Regular.t1")],
                           capture_output=True, text=True, env=env)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertIn(os.path.join(prefix, "bin", "kurvo") + " ", p.stdout)
        self.assertIn(os.path.join(prefix, "share", "texmf", "metafont", "kurvo"), p.stdout)
        widths = quality.tftopl_widths(os.path.join(out, "NimbusSans-Regular.tfm"))
        wx = afm_widths(os.path.join(URW, "NimbusSans-Regular.afm"))
        # Cork: Aacute at 193, Lslash at 138, germandbls at 255, quotedblbase at 18.
        for code, glyph in [(193, "Aacute"), (138, "Lslash"), (255, "germandbls"), (18, "quotedblbase")]:
            self.assertAlmostEqual(widths[code], wx[glyph] / 1000, delta=wx[glyph] / 1000 * 0.001, msg=glyph)


def main():
    global BINDIR, WORK
    argv = sys.argv[1:]
    if "--bindir" in argv:
        i = argv.index("--bindir")
        BINDIR = os.path.abspath(argv[i + 1])
        del argv[i:i + 2]
    if "--work" in argv:
        i = argv.index("--work")
        WORK = os.path.abspath(argv[i + 1])
        del argv[i:i + 2]
    for option in ("--cmake", "--builddir"):
        if option in argv:
            i = argv.index(option)
            globals()[option[2:].upper()] = argv[i + 1]
            del argv[i:i + 2]
    if not BINDIR:
        sys.exit("driver_test.py: --bindir is required")
    WORK = WORK or tempfile.mkdtemp(prefix="kurvofont-test-")
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + argv, verbosity=2)


if __name__ == "__main__":
    main()
