#!/usr/bin/python3
"""Tests of the corpus runner's grouping of failures by cause (corpus.py),
on failure texts as kurvofont and quality.py give them."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus  # noqa: E402

MF_SEAC = """kurvofont: step mf failed (exit status 1; 20 METAFONT errors, the first:
! seac: no picture for the accent character, code 196.
<to be read again> 
                   ;
seac->... accent character, code "&decimal(EXPR0);) on AnonymousPro-Bold.mf.
mf said (full text in ../kit/logs/mf.log):
    This is METAFONT, Version 2.71828182 (TeX Live 2022/Debian) (preloaded base=mf)"""

MF_ENORMOUS = """kurvofont: step mf failed (exit status 1; 1 METAFONT error, the first:
! Enormous number has been reduced.
l.2607 beginchar(29,9852
                        FX#,827FY#,0FY#);
I can't handle numbers bigger than about 4095.99998;) on ztm-Med-u2.mf.
mf said (full text in ../kit-unencoded2/logs/mf.log):
    This is METAFONT, Version 2.71828182 (TeX Live 2022/Debian) (preloaded base=mf)"""

KURVO_MISMATCH = """kurvofont: step kurvo failed (exit status 1) on x.ps (from x.pfb), x.afm (from /a/x.afm) and x.cfg (the AFM's own codes).
kurvo said (full text in ../kit/logs/kurvo.log):
    This is kurvo, version 2.0 (beta).
      Starting to read configuration-file
      Starting to read fontmetric-file
      Starting to read postscript-file
    
    ! PS en AFM do not match
    /isFixedPitch false def
                  ^n"""

AFM2TFM = """kurvofont: step afm2tfm failed (exit status 1) on plimsoll.aft.
afm2tfm said (full text in ../kit/logs/afm2tfm.log):
    ! no Adobe characters
    % LIGKERN ff l =: ffl ;
    ^"""

TFMPREP = """kurvofont: step tfmprep failed (it reported a problem) on x.afm (grave at 193: tfmprepG).
tfmprepG said (full text in ../kit/logs/tfmprep.log):
     Problem! x.aft cannot be created..."""

NO_GLYPH = ("kurvofont: step kurvo converted no glyph: the glyph names that x.cfg (the AFM's own codes) "
            "gives codes to, as far as x.afm has them, matches none of the glyphs of the font program x.pfb; "
            "the AFM belongs to another font or another version of it.")

CRASH = """Traceback (most recent call last):
  File "quality.py", line 185, in check_font
    t1 = rasters.load_type1(font)
UnicodeDecodeError: 'ascii' codec can't decode byte 0xc3 in position 18: ordinal not in range(128)"""


class Causes(unittest.TestCase):
    def test_failures_of_the_road(self):
        cases = [
            ({"failure": MF_SEAC}, "mf: ! seac: no picture for the accent character, code N",
             "! seac: no picture for the accent character, code 196."),
            ({"failure": MF_ENORMOUS, "unencoded": True},
             "mf (unencoded glyphs): ! Enormous number has been reduced",
             "! Enormous number has been reduced.  l.2607 beginchar(29,9852"),
            ({"failure": KURVO_MISMATCH, "mismatch": True}, "kurvo: ! PS en AFM do not match",
             "! PS en AFM do not match  /isFixedPitch false def"),
            ({"failure": AFM2TFM}, "afm2tfm: ! no Adobe characters",
             "! no Adobe characters  % LIGKERN ff l =: ffl ;"),
            ({"failure": TFMPREP}, "tfmprep: Problem! x.aft cannot be created...",
             "Problem! x.aft cannot be created..."),
            ({"failure": NO_GLYPH}, "kurvo: converted no glyph (the AFM's glyph names are not the font's)",
             ""),
            ({"failure": CRASH, "crash": True},
             "quality.py stopped: UnicodeDecodeError: 'ascii' codec can't decode byte N in position N: "
             "ordinal not in range(N)",
             "UnicodeDecodeError: 'ascii' codec can't decode byte 0xc3 in position 18: ordinal not in range(128)"),
            ({"failure": "stopped after 1200 s", "timeout": True}, "timeout", "stopped after 1200 s"),
        ]
        for result, cause, detail in cases:
            with self.subTest(cause=cause):
                self.assertEqual(corpus.cause_of(dict(result, ok=False)), (cause, detail))

    def test_failed_checks(self):
        base = {"ok": False, "median": 0.97, "reference": 0.97, "all_median": 0.96, "all_reference": 0.96,
                "bad_glyphs": [], "widths_compared": 80, "widths_differ": 0, "worst": [["T", 0.861, 0.989]]}
        cases = [
            ({"median": 0.95}, "check: median IoU more than 0.01 below the reference"),
            ({"all_median": 0.94}, "check: median IoU more than 0.01 below the reference"),
            ({"bad_glyphs": [["T", 0.861, 0.989]]}, "check: glyphs more than 0.10 below the reference"),
            ({"widths_differ": 2}, "check: TFM widths differ by more than 0.1%"),
            ({"widths_compared": 0}, "check: no TFM width to compare"),
            ({"median": 0.95, "widths_differ": 1},
             "check: median IoU more than 0.01 below the reference; TFM widths differ by more than 0.1%"),
        ]
        for change, cause in cases:
            with self.subTest(cause=cause):
                self.assertEqual(corpus.cause_of(dict(base, **change))[0], cause)

    def test_table_groups_by_cause_most_frequent_first(self):
        results = [
            {"font": "a", "ok": False, "cause": "mf: x"},
            {"font": "b", "ok": True},
            {"font": "c", "ok": False, "cause": "kurvo: ! PS en AFM do not match", "mismatch": True},
            {"font": "d", "ok": False, "cause": "mf: x"},
        ]
        self.assertEqual(corpus.cause_table(results), [
            ("mf: x", False, [results[0], results[3]]),
            ("kurvo: ! PS en AFM do not match", True, [results[2]]),
        ])


if __name__ == "__main__":
    unittest.main()
