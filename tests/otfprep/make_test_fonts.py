#!/usr/bin/python3
"""Small OpenType and TrueType fonts for otfprep's tests, built with
fontTools' FontBuilder (an independent tool).

    make_test_fonts.py OUTDIR

writes into OUTDIR:
  tiny.ttf       TrueType, 1000 units per em: the glyphs below, GPOS kerning
                 (an extension lookup with a pair and a class subtable, and a
                 second lookup that adds), GSUB liga and smcp
  tiny.otf       the same glyphs with CFF outlines
  kerntable.ttf  TrueType with a kern table and no GPOS
  nonames.ttf    TrueType with a post table of format 3 (no glyph names)
  small-em.ttf   TrueType of 64 units per em (the glyphs at 1/16 of their size)
  pair.ttc       a collection of tiny.ttf and kerntable.ttf
  variable.ttf   a variable TrueType font: axis wght 100 to 900 (default
                 400), instances Regular (400) and Bold (700); A's apex moves
                 100 units right at 900; GPOS kerning A O -50 (a pair
                 subtable) and O A -30 (a class subtable) whose advances
                 change by -100 and -50 at 900 (variation deltas of GDEF's
                 item variation store)
  variable-cff2.otf a variable font with CFF2 outlines (fontTools' varLib
                 from two CFF masters): axis wght 100 to 900 (default 100),
                 instances Light (100) and Bold (700); H's two stems and the
                 bar between them are 60 units wide at 100 and 160 at 900
  wide.ttf       TrueType whose x advances 40,000 units (as broken fonts
                 give combining marks 65,515 for -21)
  nooutlines.ttf tiny.ttf without its glyf and loca tables
  cid.otf        tiny.otf made CID-keyed (ROS Adobe-Identity-0, one font dict)
  short-glyf.ttf tiny.ttf whose directory gives the glyf table fewer bytes
                 than loca places its glyphs in
  subset.otf     CFF, for the listing of the glyphs a configuration can use:
                 SUBSET_ORDER's glyphs; aacute drawn as a and acute moved;
                 tall, taller and deeper than every other glyph, and block,
                 glyphs no configuration names; kerning A a, A tall, f f;
                 liga f f; smcp a
  nomoveto.otf   CFF: A a bar away from the origin, block drawn from the
                 origin without a moveto; its head table gives an empty box
  bigbox.otf     subset.otf whose head table gives a box beyond every glyph:
                 -100 -500 900 2000
  dupnames.ttf   TrueType whose post table names glyphs 1 and 2 both "a";
                 glyph 2 is U+0078 in the cmap, and glyph 3 is named uni0078
  brokenblock.otf subset.otf whose block calls a local subroutine the font
                 lacks (FreeType cannot load it)
  subset.ttf     the same glyphs in TrueType; block's left side bearing is
                 -200 where its outline begins at 100 (FreeType moves it
                 300 units left, beyond every other glyph)
  math.otf       a CFF math font (MATH_GLYPHS below): a minus, a parenthesis
                 with two larger variants and an assembly, a summation and an
                 integral with a display variant each and italic corrections
                 (the integral a top accent attachment too),
                 MathConstants of distinct values (MATH_CONSTANTS)
  cut-math.otf   math.otf whose directory gives the MATH table 20 bytes
  text.otf       tiny.otf, a font without a MATH table
  charset0.otf, charset1.otf, charset2.otf  CFF fonts whose glyphs are
                 named by every standard string and a few of their own
                 (CHARSET_OWN), in orders that make fontTools write charset
                 formats 0, 1 and 2
  hinted.otf     CFF with zones and standard widths in its Private DICT
                 (BlueScale a real) and stem hints: H's two hstems and two
                 vstems; O's hstem and two vstems that overlap, the second
                 put in force by a hint mask before the drawing; B's the
                 same, the first in force for its first contour and the
                 second, by a hint mask between them, for its second
  charstrings.otf CFF whose glyphs are the Type 2 programs of CHARSTRINGS
                 (with SUBRS and GLOBAL_SUBRS): each operator otfprep's own
                 reader follows, 16.16 operands next to whole units, and
                 what it leaves to FreeType (seac, arithmetic, drawing
                 before the first moveto)
"""
import struct
import sys

from fontTools import varLib
from fontTools.cffLib import FDArrayIndex, FDSelect, FontDict
from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, InstanceDescriptor, SourceDescriptor
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables._g_v_a_r import TupleVariation
from fontTools.varLib import builder as varbuilder
from fontTools.ttLib.ttCollection import TTCollection

ORDER = [".notdef", "space", "A", "H", "O", "a", "a.sc", "f", "i", "l", "x", "fi", "f_f", "f_f_i"]
CMAP = {0x20: "space", 0x41: "A", 0x48: "H", 0x4F: "O", 0x61: "a", 0x66: "f", 0x69: "i", 0x6C: "l",
        0x78: "x", 0xFB01: "fi", 0xFB00: "f_f", 0xFB03: "f_f_i"}
WIDTHS = {".notdef": 500, "space": 250, "A": 600, "H": 5200, "O": 700, "a": 450, "a.sc": 480, "f": 300,
          "i": 250, "l": 250, "x": 500, "fi": 550, "f_f": 600, "f_f_i": 850}


def bar(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x1, y0))
    pen.lineTo((x1, y1))
    pen.lineTo((x0, y1))
    pen.closePath()


def draw(name, pen, quadratic):
    """The glyph's outline; O is a ring of quadratic pieces (implied on-curve
    points at odd sums, so at half units) in the TrueType fonts, of cubics
    in the CFF font."""
    if name == "A":
        pen.moveTo((0, 0))
        pen.lineTo((300, 700))
        pen.lineTo((600, 0))
        pen.closePath()
    elif name == "H":  # a point beyond 4,095 units
        bar(pen, 50, 0, 5150, 100)
    elif name == "O":
        if quadratic:
            pen.qCurveTo((51, 350), (350, 701), (649, 350), (350, 1), None)  # off-curve only
            pen.closePath()
        else:
            pen.moveTo((50, 350))
            pen.curveTo((50, 550), (150, 700), (350, 700))
            pen.curveTo((550, 700), (650, 550), (650, 350))
            pen.closePath()
    elif name in ("a", "a.sc", "x"):
        top = {"a": 450, "a.sc": 500, "x": 450}[name]
        bar(pen, 50, 0, WIDTHS[name] - 50, top)
    elif name in ("f", "i", "l"):
        bar(pen, 50, 0, 200, {"f": 700, "i": 500, "l": 700}[name])
    elif name in ("fi", "f_f", "f_f_i"):
        for k in range(len(name.replace("_", ""))):
            bar(pen, 50 + 250 * k, 0, 200 + 250 * k, 700)


FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
@CAPS_A = [A];
@ROUND = [O x];
lookup KERN1 useExtension {
    pos A O -50;
    pos @CAPS_A @ROUND -999;
} KERN1;
lookup KERN2 {
    pos A O -5;
    pos O A -30;
    pos A a.sc -40;
} KERN2;
feature kern { lookup KERN1; lookup KERN2; } kern;
feature liga {
    sub f f i by f_f_i;
    sub f f by f_f;
    sub f i by fi;
    sub x x x by H;
} liga;
feature smcp { sub a by a.sc; } smcp;
"""


def builder(quadratic, upem=1000, names=True, scale=1, widths=WIDTHS):
    """The glyphs drawn at 1/scale of their size."""
    fb = FontBuilder(upem, isTTF=quadratic)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap(CMAP)
    outlines = {}
    for name in ORDER:
        pen = TTGlyphPen(None) if quadratic else T2CharStringPen(WIDTHS[name], None)
        draw(name, TransformPen(pen, (1 / scale, 0, 0, 1 / scale, 0, 0)), quadratic)
        outlines[name] = pen.glyph() if quadratic else pen.getCharString()
    if quadratic:
        fb.setupGlyf(outlines)
        metrics = {name: (widths[name] // scale, getattr(fb.font["glyf"][name], "xMin", 0)) for name in ORDER}
    else:
        fb.setupCFF("KitTiny-Regular", {"FullName": "Kit Tiny Regular"}, outlines, {})
        metrics = {name: (WIDTHS[name], 0) for name in ORDER}
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800 // scale, descent=-200 // scale)
    fb.setupNameTable({"familyName": "Kit Tiny", "styleName": "Regular", "psName": "KitTiny-Regular",
                       "version": "Version 1.000", "copyright": "No rights (test font)"})
    fb.setupOS2(sTypoAscender=800 // scale, sTypoDescender=-200 // scale, usWinAscent=800 // scale,
                usWinDescent=200 // scale, sxHeight=450 // scale, sCapHeight=700 // scale, version=4)
    fb.setupPost(keepGlyphNames=names, italicAngle=-12.5, underlinePosition=-100, underlineThickness=50)
    return fb


def tiny(quadratic):
    fb = builder(quadratic)
    fb.addOpenTypeFeatures(FEATURES)
    return fb.font


def kern_table_font():
    fb = builder(True)
    kern = newTable("kern")
    kern.version = 0
    from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
    sub = KernTable_format_0()
    sub.version, sub.coverage, sub.format = 0, 1, 0
    sub.kernTable = {("A", "O"): -70, ("O", "A"): -20, ("A", "a.sc"): -40}
    kern.kernTables = [sub]
    fb.font["kern"] = kern
    return fb.font


VARIABLE_FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
@ROUND = [O];
@CAPS_A = [A];
lookup PAIRS { pos A O -50; } PAIRS;
lookup CLASSES { pos @ROUND @CAPS_A -30; } CLASSES;
feature kern { lookup PAIRS; lookup CLASSES; } kern;
"""


def variation_index(inner):
    device = otTables.Device()
    device.StartSize, device.EndSize, device.DeltaFormat = 0, inner, 0x8000  # outer 0, inner, VariationIndex
    return device


def add_kerning_deltas(font):
    """The XAdvance of A O changes by -100 at wght 900 (item 0), O A's by -50 (item 1)."""
    regions = varbuilder.buildVarRegionList([{"wght": (0, 1.0, 1.0)}], ["wght"])
    store = varbuilder.buildVarStore(regions, [varbuilder.buildVarData([0], [[-100], [-50]], optimize=False)])
    gdef = newTable("GDEF")
    gdef.table = otTables.GDEF()
    gdef.table.Version = 0x00010003
    for name in ("GlyphClassDef", "AttachList", "LigCaretList", "MarkAttachClassDef", "MarkGlyphSetsDef"):
        setattr(gdef.table, name, None)
    gdef.table.VarStore = store
    font["GDEF"] = gdef
    pairs, classes = (lookup.SubTable[0] for lookup in font["GPOS"].table.LookupList.Lookup)
    pairs.ValueFormat1 |= 0x40
    for pair_set in pairs.PairSet:
        for record in pair_set.PairValueRecord:
            record.Value1.XAdvDevice = variation_index(0)
    classes.ValueFormat1 |= 0x40
    for class1 in classes.Class1Record:
        for class2 in class1.Class2Record:
            class2.Value1.XAdvDevice = variation_index(1) if getattr(class2.Value1, "XAdvance", 0) else None


def variable_font():
    fb = builder(True)
    fb.addOpenTypeFeatures(VARIABLE_FEATURES)
    add_kerning_deltas(fb.font)
    fb.setupFvar([("wght", 100, 400, 900, "Weight")],
                 [{"location": {"wght": 400}, "stylename": "Regular"},
                  {"location": {"wght": 700}, "stylename": "Bold"}])
    # A: three points and four phantom points; the apex moves right.
    fb.setupGvar({"A": [TupleVariation({"wght": (0, 1.0, 1.0)}, [(0, 0), (100, 0), (0, 0), (0, 0), (0, 0), (0, 0), (0, 0)])]})
    return fb.font


def cff2_variable_font():
    def master(stem):
        fb = FontBuilder(1000, isTTF=False)
        fb.setupGlyphOrder([".notdef", "space", "H"])
        fb.setupCharacterMap({32: "space", 72: "H"})
        widths = {".notdef": 500, "space": 250, "H": 600}
        boxes = {".notdef": [(50, 0, 450, 700)], "space": [],
                 "H": [(80, 0, 80 + stem, 700), (520 - stem, 0, 520, 700), (80 + stem, 300, 520 - stem, 380)]}
        outlines = {}
        for name, width in widths.items():
            pen = T2CharStringPen(width, None)
            for box in boxes[name]:
                bar(pen, *box)
            outlines[name] = pen.getCharString()
        fb.setupCFF("KitCff2-Light", {"FullName": "Kit Cff2 Light"}, outlines, {})
        fb.setupHorizontalMetrics({name: (width, boxes[name][0][0] if boxes[name] else 0)
                                   for name, width in widths.items()})
        fb.setupHorizontalHeader(ascent=800, descent=-200)
        fb.setupNameTable({"familyName": "Kit Cff2", "styleName": "Light", "psName": "KitCff2-Light"})
        fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
        fb.setupPost()
        return fb.font
    design = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.tag, axis.name, axis.minimum, axis.default, axis.maximum = "wght", "Weight", 100, 100, 900
    design.addAxis(axis)
    for stem, weight in ((60, 100), (160, 900)):
        source = SourceDescriptor()
        source.font, source.location = master(stem), {"Weight": weight}
        design.addSource(source)
    for style, weight in (("Light", 100), ("Bold", 700)):
        instance = InstanceDescriptor()
        instance.styleName, instance.location = style, {"Weight": weight}
        design.addInstance(instance)
    return varLib.build(design)[0]


def cid_keyed(path_in, path_out):
    font = TTFont(path_in)
    top = font["CFF "].cff.topDictIndex[0]
    top.ROS = ("Adobe", "Identity", 0)
    top.CIDCount = len(font.getGlyphOrder())
    font_dict = FontDict()
    font_dict.setCFF2(False)
    font_dict.Private = top.Private
    font_dict.FontMatrix = [0.001, 0, 0, 0.001, 0, 0]
    top.FDArray = FDArrayIndex()
    top.FDArray.append(font_dict)
    top.FDSelect = FDSelect()
    top.FDSelect.format = 3
    top.FDSelect.gidArray = [0] * len(font.getGlyphOrder())
    del top.rawDict["Private"]
    font.save(path_out)


def short_glyf(path_in, path_out):
    data = bytearray(open(path_in, "rb").read())
    tables = struct.unpack(">H", data[4:6])[0]
    for i in range(tables):
        record = 12 + 16 * i
        if data[record:record + 4] == b"glyf":
            length = struct.unpack(">I", data[record + 12:record + 16])[0]
            data[record + 12:record + 16] = struct.pack(">I", length - 40)
    open(path_out, "wb").write(data)


SUBSET_ORDER = [".notdef", "space", "A", "a", "a.sc", "acute", "aacute", "f", "f_f", "tall", "block"]
SUBSET_WIDTHS = {".notdef": 500, "space": 250, "A": 600, "a": 450, "a.sc": 480, "acute": 300, "aacute": 450,
                 "f": 300, "f_f": 600, "tall": 300, "block": 300}
SUBSET_FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
feature kern { pos A a -40; pos A tall -70; pos f f 20; } kern;
feature liga { sub f f by f_f; } liga;
feature smcp { sub a by a.sc; } smcp;
"""


def subset_font(quadratic):
    fb = FontBuilder(1000, isTTF=quadratic)
    fb.setupGlyphOrder(SUBSET_ORDER)
    fb.setupCharacterMap({0x20: "space", 0x41: "A", 0x61: "a", 0x66: "f", 0xB4: "acute", 0xE1: "aacute"})
    outlines = {}
    for name in SUBSET_ORDER:
        pen = TTGlyphPen(None) if quadratic else T2CharStringPen(SUBSET_WIDTHS[name], None)
        if name in ("A", "a", "a.sc", "f", "f_f"):
            draw(name, pen, quadratic)
        elif name == "acute":
            bar(pen, 100, 500, 200, 650)
        elif name == "aacute":
            draw("a", pen, False)
            bar(pen, 175, 500, 275, 650)
        elif name == "tall":
            bar(pen, 100, -300, 200, 1500)
        elif name == "block":
            bar(pen, 100, 0, 200, 100)
        outlines[name] = pen.glyph() if quadratic else pen.getCharString()
    if quadratic:
        fb.setupGlyf(outlines)
        side_bearings = {name: getattr(fb.font["glyf"][name], "xMin", 0) for name in SUBSET_ORDER}
        side_bearings["block"] = -200
    else:
        fb.setupCFF("KitSubset-Regular", {"FullName": "Kit Subset Regular"}, outlines, {})
        side_bearings = {name: 0 for name in SUBSET_ORDER}
    fb.setupHorizontalMetrics({name: (SUBSET_WIDTHS[name], side_bearings[name]) for name in SUBSET_ORDER})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kit Subset", "styleName": "Regular", "psName": "KitSubset-Regular",
                       "version": "Version 1.000", "copyright": "No rights (test font)"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200, sxHeight=450,
                sCapHeight=700, version=4)
    fb.setupPost(underlinePosition=-100, underlineThickness=50)
    fb.addOpenTypeFeatures(SUBSET_FEATURES)
    return fb.font


# name: (Unicode value or None, x0, y0, x1, y1, advance); each glyph a bar.
MATH_GLYPHS = {
    ".notdef": (None, 0, 0, 0, 0, 500),
    "minus": (0x2212, 100, 230, 600, 270, 700),
    "parenleft": (0x28, 100, -250, 200, 750, 300),
    "parenleft.v1": (None, 100, -350, 250, 850, 400),
    "parenleft.v2": (None, 100, -1250, 300, 1750, 500),
    "parenleft.tp": (None, 100, 0, 300, 600, 500),
    "parenleft.ex": (None, 100, 0, 200, 300, 500),
    "parenleft.bt": (None, 100, 0, 300, 600, 500),
    "summation": (0x2211, 50, -250, 950, 750, 1000),
    "summation.v1": (None, 50, -450, 1350, 950, 1400),
    "integral": (0x222B, 50, -300, 400, 800, 450),
    "integral.v1": (None, 50, -800, 600, 1400, 650),
}
MATH_ITALICS = {"integral": 100, "integral.v1": 200}
MATH_ACCENTS = {"integral": 300}
# MathConstants in the table's order: each a distinct value, so that a
# constant read from the wrong place shows.
MATH_CONSTANTS = [
    ("ScriptPercentScaleDown", 70), ("ScriptScriptPercentScaleDown", 50),
    ("DelimitedSubFormulaMinHeight", 1300), ("DisplayOperatorMinHeight", 1300),
    ("MathLeading", 150), ("AxisHeight", 250), ("AccentBaseHeight", 440), ("FlattenedAccentBaseHeight", 660),
    ("SubscriptShiftDown", 247), ("SubscriptTopMax", 344), ("SubscriptBaselineDropMin", 201),
    ("SuperscriptShiftUp", 363), ("SuperscriptShiftUpCramped", 289), ("SuperscriptBottomMin", 108),
    ("SuperscriptBaselineDropMax", 251), ("SubSuperscriptGapMin", 160), ("SuperscriptBottomMaxWithSubscript", 345),
    ("SpaceAfterScript", 56), ("UpperLimitGapMin", 111), ("UpperLimitBaselineRiseMin", 202),
    ("LowerLimitGapMin", 167), ("LowerLimitBaselineDropMin", 600), ("StackTopShiftUp", 444),
    ("StackTopDisplayStyleShiftUp", 677), ("StackBottomShiftDown", 346), ("StackBottomDisplayStyleShiftDown", 687),
    ("StackGapMin", 120), ("StackDisplayStyleGapMin", 280), ("StretchStackTopShiftUp", 112),
    ("StretchStackBottomShiftDown", 601), ("StretchStackGapAboveMin", 99), ("StretchStackGapBelowMin", 168),
    ("FractionNumeratorShiftUp", 394), ("FractionNumeratorDisplayStyleShiftUp", 676),
    ("FractionDenominatorShiftDown", 345), ("FractionDenominatorDisplayStyleShiftDown", 686),
    ("FractionNumeratorGapMin", 41), ("FractionNumDisplayStyleGapMin", 121), ("FractionRuleThickness", 40),
    ("FractionDenominatorGapMin", 42), ("FractionDenomDisplayStyleGapMin", 122),
    ("SkewedFractionHorizontalGap", 350), ("SkewedFractionVerticalGap", 96), ("OverbarVerticalGap", 123),
    ("OverbarRuleThickness", 43), ("OverbarExtraAscender", 44), ("UnderbarVerticalGap", 124),
    ("UnderbarRuleThickness", 45), ("UnderbarExtraDescender", 46), ("RadicalVerticalGap", 50),
    ("RadicalDisplayStyleVerticalGap", 148), ("RadicalRuleThickness", 47), ("RadicalExtraAscender", 48),
    ("RadicalKernBeforeDegree", 278), ("RadicalKernAfterDegree", -556), ("RadicalDegreeBottomRaisePercent", 60),
]


def value_record(value):
    record = otTables.MathValueRecord()
    record.Value = value
    record.DeviceTable = None
    return record


def coverage(glyphs):
    c = otTables.Coverage()
    c.glyphs = glyphs
    return c


def construction(variants, parts=None):
    c = otTables.MathGlyphConstruction()
    c.VariantCount = len(variants)
    c.MathGlyphVariantRecord = []
    for glyph, advance in variants:
        r = otTables.MathGlyphVariantRecord()
        r.VariantGlyph = glyph
        r.AdvanceMeasurement = advance
        c.MathGlyphVariantRecord.append(r)
    c.GlyphAssembly = None
    if parts:
        a = otTables.GlyphAssembly()
        a.ItalicsCorrection = value_record(0)
        a.PartCount = len(parts)
        a.PartRecords = []
        for glyph, extender, advance in parts:
            p = otTables.GlyphPartRecord()
            p.glyph = glyph
            p.StartConnectorLength = 0 if glyph.endswith("bt") else advance // 2
            p.EndConnectorLength = 0 if glyph.endswith("tp") else advance // 2
            p.FullAdvance = advance
            p.PartFlags = 1 if extender else 0
            a.PartRecords.append(p)
        c.GlyphAssembly = a
    return c


def math_font():
    names = list(MATH_GLYPHS)
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({u: name for name, (u, *_rest) in MATH_GLYPHS.items() if u is not None})
    outlines = {}
    for name, (_, x0, y0, x1, y1, advance) in MATH_GLYPHS.items():
        pen = T2CharStringPen(advance, None)
        if x1 > x0:
            bar(pen, x0, y0, x1, y1)
        outlines[name] = pen.getCharString()
    fb.setupCFF("KitMath-Regular", {"FullName": "Kit Math Regular"}, outlines, {})
    fb.setupHorizontalMetrics({name: (g[5], g[1]) for name, g in MATH_GLYPHS.items()})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kit Math", "styleName": "Regular", "psName": "KitMath-Regular",
                       "version": "Version 1.000", "copyright": "No rights (test font)"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200, sxHeight=430,
                sCapHeight=700, version=4)
    fb.setupPost()

    math = otTables.MATH()
    math.Version = 0x00010000
    constants = otTables.MathConstants()
    for i, (name, value) in enumerate(MATH_CONSTANTS):
        plain = i < 4 or name == "RadicalDegreeBottomRaisePercent"
        setattr(constants, name, value if plain else value_record(value))
    math.MathConstants = constants
    info = otTables.MathGlyphInfo()
    italics = otTables.MathItalicsCorrectionInfo()
    italics.Coverage = coverage(list(MATH_ITALICS))
    italics.ItalicsCorrectionCount = len(MATH_ITALICS)
    italics.ItalicsCorrection = [value_record(v) for v in MATH_ITALICS.values()]
    info.MathItalicsCorrectionInfo = italics
    accents = otTables.MathTopAccentAttachment()
    accents.TopAccentCoverage = coverage(list(MATH_ACCENTS))
    accents.TopAccentAttachmentCount = len(MATH_ACCENTS)
    accents.TopAccentAttachment = [value_record(v) for v in MATH_ACCENTS.values()]
    info.MathTopAccentAttachment = accents
    info.ExtendedShapeCoverage = None
    info.MathKernInfo = None
    math.MathGlyphInfo = info
    variants = otTables.MathVariants()
    variants.MinConnectorOverlap = 20
    vertical = {
        "parenleft": construction([("parenleft", 1000), ("parenleft.v1", 1200), ("parenleft.v2", 3000)],
                                  [("parenleft.bt", False, 600), ("parenleft.ex", True, 300),
                                   ("parenleft.tp", False, 600)]),
        "summation": construction([("summation", 1000), ("summation.v1", 1400)]),
        "integral": construction([("integral", 1100), ("integral.v1", 2200)]),
    }
    variants.VertGlyphCoverage = coverage(list(vertical))
    variants.VertGlyphCount = len(vertical)
    variants.VertGlyphConstruction = list(vertical.values())
    variants.HorizGlyphCoverage = None
    variants.HorizGlyphCount = 0
    variants.HorizGlyphConstruction = []
    math.MathVariants = variants
    table = newTable("MATH")
    table.table = math
    fb.font["MATH"] = table
    return fb.font


def drawn_before_moveto():
    """A's bar stands away from the origin; block draws from the origin
    without a moveto (as FreeType draws it: its box is 0 0 170 150), its
    points inside A's box."""
    order = [".notdef", "A", "block"]
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "A"})
    pen = T2CharStringPen(300, None)
    bar(pen, 100, 100, 200, 700)
    charstrings = {".notdef": T2CharStringPen(500, None).getCharString(), "A": pen.getCharString(),
                   "block": T2CharStringPen(300, None).getCharString()}
    fb.setupCFF("KitNoMoveto-Regular", {"FullName": "Kit NoMoveto Regular"}, charstrings, {})
    block = fb.font["CFF "].cff.topDictIndex[0].CharStrings["block"]
    block.decompile()
    block.program = [150, 150, 20, 0, "rlineto", "endchar"]
    block.bytecode = None
    fb.setupHorizontalMetrics({".notdef": (500, 0), "A": (300, 100), "block": (300, 0)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kit NoMoveto", "styleName": "Regular", "psName": "KitNoMoveto-Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    return with_head_box(fb.font, (0, 0, 0, 0))


def duplicate_names(path):
    order = [".notdef", "a", "x", "uni0078"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x61: "a", 0x78: "x"})
    outlines = {}
    for n, name in enumerate(order):
        pen = TTGlyphPen(None)
        if n > 0:
            bar(pen, 100, 0, 100 + 100 * n, 500)
        outlines[name] = pen.glyph()
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics({name: (500, fb.font["glyf"][name].xMin if n > 0 else 0)
                               for n, name in enumerate(order)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kit Dup", "styleName": "Regular", "psName": "KitDup-Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(path)
    # The post table's name index of glyph 2 made that of glyph 1.
    data = bytearray(open(path, "rb").read())
    for i in range(struct.unpack(">H", data[4:6])[0]):
        record = 12 + 16 * i
        if data[record:record + 4] == b"post":
            post = struct.unpack(">I", data[record + 8:record + 12])[0]
            data[post + 34 + 4:post + 34 + 6] = data[post + 34 + 2:post + 34 + 4]
            data[record + 4:record + 8] = b"\0\0\0\0"  # no checksum to keep
    open(path, "wb").write(data)


def broken_block():
    font = subset_font(False)
    block = font["CFF "].cff.topDictIndex[0].CharStrings["block"]
    block.decompile()
    block.program = [300, 100, 0, "rmoveto", 5, "callsubr", "endchar"]
    block.bytecode = None
    return with_head_box(font, (0, -300, 600, 1500))


def with_head_box(font, box):
    """The font with `box` (xMin, yMin, xMax, yMax) in its head table, as
    saved (fontTools would otherwise compute the glyphs' box)."""
    head = font["head"]
    head.xMin, head.yMin, head.xMax, head.yMax = box
    font.recalcBBoxes = False
    return font


# Local subroutines 0 and 1 and global subroutine 0 (bias 107).
SUBRS = [[100, 0, "rlineto", 0, 100, "rlineto", "return"],
         [50, 50, 50, 50, 0, 50, "rrcurveto", "endchar"]]
GLOBAL_SUBRS = [[-100, 0, "rlineto", "return"]]
CHARSTRINGS = {
    "A": [500, 100, 0, "rmoveto", 300, 700, "rlineto", 100, -700, "rlineto", "endchar"],
    "acute": [200, 150, 600, "rmoveto", 80, 100, 20, -20, "rlineto", "endchar"],
    "lines": [600, 50, 50, "rmoveto", 400, 300, -200, "hlineto", 100, -200, "vlineto", -100, 0, -200, 0, "rlineto",
              "endchar"],
    "curves": [600, 100, 0, "rmoveto", 100, 0, 50, 50, 0, 100, "rrcurveto", 20, 30, 40, 50, 60, "hhcurveto",
               10, 20, 30, 40, 50, "vvcurveto", 30, 40, 50, 60, 70, "hvcurveto", 30, 40, 50, 60, 70, "vhcurveto",
               10, 20, 30, 40, 50, 60, -50, -60, "rcurveline", -10, -20, -30, -40, -50, -60, -70, -80,
               "rlinecurve", "endchar"],
    "flex": [600, 0, 300, "rmoveto", 50, 10, 50, 20, 50, 0, 50, -20, 50, -10, 50, 0, 50, "flex",
             50, 50, 10, 50, 50, -10, 50, "hflex", 50, 10, 50, 20, 50, 50, -20, 50, -10, "hflex1",
             10, 50, 20, 50, 0, 50, -20, 50, -10, 50, 20, "flex1", "endchar"],
    "hints": [600, 0, 20, 100, 20, "hstemhm", 50, 20, 300, 20, "hintmask", b"\xc0", 100, 100, "rmoveto",
              300, 0, 0, 200, "rlineto", "hintmask", b"\x30", -300, 0, "rlineto", 50, 20, "vstemhm", 20, 30,
              "cntrmask", b"\xff", 0, -100, "rlineto", "endchar"],
    "subroutines": [600, 100, 100, "rmoveto", -107, "callsubr", -107, "callgsubr", 300, 300, "rmoveto", -106,
                    "callsubr"],
    "fractions": [600, 100, 0, "rmoveto", 99.99951171875, -0.00048828125, "rlineto", -0.0000152587890625,
                  -0.0000152587890625, "rlineto", 0, 0.000030517578125, "rlineto", -50.25, 100.75, -50.5, -0.5,
                  -99.75, -150.5, "rrcurveto", "endchar"],
    "empty": [300, "endchar"],
    "lone": [300, 100, 100, "rmoveto", 200, 200, "rmoveto", 0, 0, "rlineto", 100, 0, 0, 100, -100, -100,
             "rlineto", "endchar"],
    "closed": [600, 100, 100, "rmoveto", 200, 0, 0, 200, -200, 0, 0, -200, "rlineto", 0, 0, 0, 0, 0, 0,
               "rrcurveto", 300, 0, "rmoveto", 100, 0, 0, 100, -100, 0, "rlineto", 0, -30, 0, -40, 0, -30,
               "rrcurveto", "endchar"],
    "seac": [600, 0, 0, 0, 65, 194, "endchar"],
    "arithmetic": [600, 100, 100, "rmoveto", 100, 50, 50, "add", "rlineto", 0, 100, "rlineto", "endchar"],
    "nomoveto": [100, 0, "rlineto", 0, 100, "rlineto", "endchar"],
}


def charstrings_font():
    from fontTools.cffLib import SubrsIndex
    from fontTools.misc.psCharStrings import T2CharString
    order = [".notdef"] + list(CHARSTRINGS)
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "A"})
    programs = {".notdef": [500, "endchar"], **CHARSTRINGS}
    fb.setupCFF("KitCharstrings-Regular", {"FullName": "Kit Charstrings Regular"},
                {name: T2CharString(program=list(program)) for name, program in programs.items()}, {})
    cff = fb.font["CFF "].cff
    top = cff.topDictIndex[0]
    top.Private.Subrs = SubrsIndex()
    for program in SUBRS:
        top.Private.Subrs.append(T2CharString(program=list(program)))
    for program in GLOBAL_SUBRS:
        cff.GlobalSubrs.append(T2CharString(program=list(program)))
    fb.setupHorizontalMetrics({name: (600, 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kit Charstrings", "styleName": "Regular", "psName": "KitCharstrings-Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.font.recalcBBoxes = False  # fontTools does not draw seac or arithmetic
    return fb.font


def hinted_font():
    from fontTools.misc.psCharStrings import T2CharString
    order = [".notdef", "H", "O", "B"]
    programs = {
        ".notdef": [500, "endchar"],
        # hstems 0..30 and 320..350, vstems 100..160 and 440..500
        "H": [600, 0, 30, 290, 30, "hstem", 100, 60, 280, 60, "vstem", 100, 0, "rmoveto", 60, 0, "rlineto",
              0, 350, "rlineto", -60, 0, "rlineto", "endchar"],
        # hstem -10..10; vstems 50..110 and 70..130, overlapping, before the mask
        "O": [500, -10, 20, "hstemhm", 50, 60, -40, 60, "hintmask", bytes([0xA0]), 50, 0, "rmoveto", 60, 0,
              "rlineto", 0, 300, "rlineto", -60, 0, "rlineto", "endchar"],
        # hstem 0..20; vstems 50..110 (for the first contour) and 70..130 (the second)
        "B": [500, 0, 20, "hstemhm", 50, 60, -40, 60, "hintmask", bytes([0xC0]), 50, 0, "rmoveto", 60, 0,
              "rlineto", 0, 300, "rlineto", -60, 0, "rlineto", "hintmask", bytes([0xA0]), 20, 50, "rmoveto",
              60, 0, "rlineto", 0, 100, "rlineto", -60, 0, "rlineto", "endchar"],
    }
    private = {"BlueValues": [-10, 0, 450, 460, 650, 660], "OtherBlues": [-250, -240], "BlueScale": 0.05,
               "BlueShift": 5, "BlueFuzz": 0, "StdHW": 30, "StdVW": 60, "StemSnapH": [30, 34],
               "StemSnapV": [60, 64]}
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x48: "H", 0x4F: "O", 0x42: "B"})
    fb.setupCFF("KitHinted-Regular", {"FullName": "Kit Hinted Regular"},
                {name: T2CharString(program=list(program)) for name, program in programs.items()}, private)
    fb.setupHorizontalMetrics({".notdef": (500, 0), "H": (600, 100), "O": (500, 50), "B": (500, 50)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kit Hinted", "styleName": "Regular", "psName": "KitHinted-Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    return fb.font


CHARSET_OWN = ["custom.one", "a.sc", "uni0416", "f_f_i"]


def charset_font(order):
    """A CFF font of the glyphs `order` (after .notdef), each an empty glyph."""
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder([".notdef"] + order)
    fb.setupCharacterMap({})
    fb.setupCFF("KitCharset-Regular", {"FullName": "Kit Charset Regular"},
                {name: T2CharStringPen(500, None).getCharString() for name in [".notdef"] + order}, {})
    fb.setupHorizontalMetrics({name: (500, 0) for name in [".notdef"] + order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kit Charset", "styleName": "Regular", "psName": "KitCharset-Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    return fb.font


def charset_fonts(out):
    from fontTools.cffLib import cffStandardStrings
    standard = list(cffStandardStrings[1:])
    # Each glyph's SID one below the one before: no range to share (format 0).
    charset_font(list(reversed(standard)) + CHARSET_OWN).save(out + "/charset0.otf")
    # Runs of fewer than 256 SIDs with gaps between them (format 1).
    charset_font(standard[:100] + standard[199:300] + CHARSET_OWN).save(out + "/charset1.otf")
    # One run of 390 SIDs (format 2).
    charset_font(standard + CHARSET_OWN).save(out + "/charset2.otf")


def cut_table(path_in, path_out, tag, length):
    data = bytearray(open(path_in, "rb").read())
    tables = struct.unpack(">H", data[4:6])[0]
    for i in range(tables):
        record = 12 + 16 * i
        if data[record:record + 4] == tag:
            data[record + 12:record + 16] = struct.pack(">I", length)
    open(path_out, "wb").write(data)


def main():
    out = sys.argv[1]
    tiny(True).save(out + "/tiny.ttf")
    tiny(False).save(out + "/tiny.otf")
    kern_table_font().save(out + "/kerntable.ttf")
    builder(True, names=False).font.save(out + "/nonames.ttf")
    small = builder(True, upem=64, scale=16)
    small.font.save(out + "/small-em.ttf")
    variable_font().save(out + "/variable.ttf")
    cff2_variable_font().save(out + "/variable-cff2.otf")
    builder(True, widths=dict(WIDTHS, x=40000)).font.save(out + "/wide.ttf")
    collection = TTCollection()
    collection.fonts = [TTFont(out + "/tiny.ttf"), TTFont(out + "/kerntable.ttf")]
    collection.save(out + "/pair.ttc")
    short_glyf(out + "/tiny.ttf", out + "/short-glyf.ttf")
    cid_keyed(out + "/tiny.otf", out + "/cid.otf")
    math_font().save(out + "/math.otf")
    cut_table(out + "/math.otf", out + "/cut-math.otf", b"MATH", 20)
    bare = TTFont(out + "/tiny.ttf")
    del bare["glyf"], bare["loca"]
    bare.save(out + "/nooutlines.ttf")
    subset_font(False).save(out + "/subset.otf")
    subset_font(True).save(out + "/subset.ttf")
    drawn_before_moveto().save(out + "/nomoveto.otf")
    with_head_box(subset_font(False), (-100, -500, 900, 2000)).save(out + "/bigbox.otf")
    broken_block().save(out + "/brokenblock.otf")
    duplicate_names(out + "/dupnames.ttf")
    charstrings_font().save(out + "/charstrings.otf")
    charset_fonts(out)
    hinted_font().save(out + "/hinted.otf")


if __name__ == "__main__":
    main()
