#!/usr/bin/python3
"""Tests of the corpus list (fonts.py): which AFM a font gets, the names of
fonts whose files share a base name, and the sets of the installed packages."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fonts  # noqa: E402


def touch(root, relative, text=""):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    return path


class AfmMatching(unittest.TestCase):
    """A small TeX Live tree and URW folder with the cases the real tree has."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = cls.tmp.name
        tl = os.path.join(root, "texlive")
        urw = os.path.join(root, "urw")
        touch(urw, "Serif.t1")
        touch(urw, "Serif.afm")
        touch(urw, "Dingbats.t1")
        # The same AFM name in two folders, with different texts: the mirrored folder wins.
        touch(tl, "type1/public/fourier/fourier-ms.pfb")
        touch(tl, "afm/public/fourier/fourier-ms.afm", "fourier")
        touch(tl, "afm/public/fouriernc/fourier-ms.afm", "fouriernc")
        touch(tl, "type1/public/fouriernc/other.pfb")
        touch(tl, "afm/public/aaa/other.afm")
        touch(tl, "afm/public/fouriernc/other.afm")
        # Only in other letter case; an exact name elsewhere is preferred.
        touch(tl, "type1/public/libertinus/MathFont.pfb")
        touch(tl, "afm/public/libertinus/Mathfont.afm")
        touch(tl, "type1/public/x/Exact.pfb")
        touch(tl, "afm/public/x/exact.afm")
        touch(tl, "afm/public/y/Exact.afm")
        # Two font programs of one name, a .pfa, and fonts without an AFM.
        touch(tl, "type1/public/mdput/md-utrma.pfb")
        touch(tl, "type1/public/mdpgd/md-utrma.pfb")
        touch(tl, "type1/public/brush/Brush.pfa")
        touch(tl, "afm/public/brush/Brush.afm")
        touch(tl, "type1/public/lone/lone.pfb")
        # An AFM with no font program.
        touch(tl, "afm/adobe/times/ptmr8a.afm")
        cls.tl = tl
        cls.corpus = fonts.Corpus(urw_dir=urw, texlive_dir=tl)
        cls.by_name = {f.name: f for f in cls.corpus.fonts}

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def afm_of(self, name):
        afm = self.by_name[name].afm
        return os.path.relpath(afm, self.tl) if afm.startswith(self.tl) else os.path.basename(afm)

    def test_afm_chosen(self):
        cases = [
            ("fourier-ms", "afm/public/fourier/fourier-ms.afm"),   # mirrored folder, not the first by path
            ("other", "afm/public/fouriernc/other.afm"),
            ("MathFont", "afm/public/libertinus/Mathfont.afm"),    # other letter case
            ("Exact", "afm/public/y/Exact.afm"),                   # exact case before other case
            ("Brush", "afm/public/brush/Brush.afm"),               # .pfa
            ("Serif", "Serif.afm"),
            ("lone", "."),
            ("Dingbats", "."),
        ]
        for name, afm in cases:
            with self.subTest(name=name):
                self.assertEqual(self.afm_of(name) if self.by_name[name].afm else ".", afm)

    def test_shared_names_get_their_folder(self):
        self.assertNotIn("md-utrma", self.by_name)
        self.assertEqual(self.by_name["mdput/md-utrma"].font,
                         os.path.join(self.tl, "type1/public/mdput/md-utrma.pfb"))
        self.assertEqual(self.by_name["mdpgd/md-utrma"].font,
                         os.path.join(self.tl, "type1/public/mdpgd/md-utrma.pfb"))

    def test_selection_with_and_without_afm(self):
        with_afm = {f.name for f in self.corpus.select(fonts.SETS)}
        without = {f.name for f in self.corpus.select(fonts.SETS, with_afm=False)}
        self.assertEqual(with_afm, {"Serif", "fourier-ms", "other", "MathFont", "Exact", "Brush"})
        self.assertEqual(without, {"Dingbats", "lone", "mdput/md-utrma", "mdpgd/md-utrma"})
        self.assertEqual({f.name for f in self.corpus.select(["urw"], with_afm=False)}, {"Dingbats"})

    def test_summary_names_the_doubtful_cases(self):
        text = "\n".join(self.corpus.summary())
        self.assertIn("fourier-ms (DIFFERENT texts): afm/public/fourier/fourier-ms.afm; "
                      "also afm/public/fouriernc/fourier-ms.afm", text)
        self.assertIn("type1/public/libertinus/MathFont.pfb: afm/public/libertinus/Mathfont.afm", text)
        self.assertIn("AFM files with no font program of that name (1):\n"
                      "  afm/adobe/times/ptmr8a.afm (no known package)", text)


class InstalledSets(unittest.TestCase):
    """The sets follow the Debian package of each font program."""

    def test_fonts_of_each_package(self):
        corpus = fonts.Corpus()
        by_name = {f.name: f for f in corpus.fonts}
        cases = [("NimbusRoman-Regular", "urw"), ("cmr10", "base"), ("msam10", "base"),
                 ("pcrr8a", "recommended"), ("t1xtt", "recommended"),
                 ("AnonymousPro-Regular", "extra"), ("GoudyIn", "extra")]
        for name, expected in cases:
            with self.subTest(font=name):
                # texlive-fonts-extra comes only with tools/test.sh --full.
                if expected == "extra" and not fonts.package_files(fonts.PACKAGES["extra"]):
                    self.skipTest("texlive-fonts-extra is not installed")
                self.assertIn(name, by_name, "is the package of %s installed?" % expected)
                self.assertEqual(by_name[name].set, expected)
                self.assertTrue(by_name[name].afm)


if __name__ == "__main__":
    unittest.main()
