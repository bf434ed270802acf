// Glyphs made for kurvo from the font's own: which names fall apart into
// which parts, where the parts go, and the lines added to the AFM and the
// font program text (goldens written by hand from the fixture's numbers).
#include <gtest/gtest.h>

#include "composition.h"

using namespace kurvofont;
using Kind = Decomposition::Kind;

namespace {

TEST(Composition, NamesFallApartByTheGlyphList) {
    struct Case {
        const char* name;
        Kind kind;
        const char* base;
        const char* part;
    };
    const Case cases[] = {
        {"Ccaron", Kind::kAccentAbove, "C", "caron"},
        {"Ohungarumlaut", Kind::kAccentAbove, "O", "hungarumlaut"},
        {"zdotaccent", Kind::kAccentAbove, "z", "dotaccent"},
        {"Idotaccent", Kind::kAccentAbove, "I", "dotaccent"},
        {"iacute", Kind::kAccentAbove, "dotlessi", "acute"},  // the dot gives way to the accent
        {"iogonek", Kind::kAccentBelow, "i", "ogonek"},       // below, the dot stays
        {"Aogonek", Kind::kAccentBelow, "A", "ogonek"},
        {"scedilla", Kind::kAccentBelow, "s", "cedilla"},
        {"Tcommaaccent", Kind::kAccentBelow, "T", "cedilla"},  // U+0162 is T with cedilla
        {"Gcommaaccent", Kind::kAccentBelow, "G", "commaaccent"},
        {"dcaron", Kind::kApostrophe, "d", "quoteright"},
        {"lcaron", Kind::kApostrophe, "l", "quoteright"},
        {"tcaron", Kind::kApostrophe, "t", "quoteright"},
        {"Lcaron", Kind::kApostrophe, "L", "quoteright"},
        {"Dcaron", Kind::kAccentAbove, "D", "caron"},  // capitals but L keep the caron
        {"ffi", Kind::kSideBySide, "f", "fi"},
        {"ffl", Kind::kSideBySide, "f", "fl"},
        {"ff", Kind::kSideBySide, "f", "f"},
        {"SS", Kind::kSideBySide, "S", "S"},
        {"IJ", Kind::kSideBySide, "I", "J"},
        {"hyphenchar", Kind::kCopy, "hyphen", ""},
        {"dcroat", Kind::kBar, "d", "hyphen"},
        {"dotlessj", Kind::kWithoutDot, "j", ""},
        {"perthousandzero", Kind::kScaled, "zero", "percent"},
        {"compwordmark", Kind::kEmpty, "", ""},
        {"visiblespace", Kind::kVisibleSpace, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Decomposition> d = decompose(c.name);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->kind, c.kind);
        EXPECT_EQ(d->base, c.base);
        EXPECT_EQ(d->part, c.part);
    }
    // No parts: letters of their own, and names whose base is no letter.
    for (const char* name : {"Eng", "eng", "Aringacute", "caron", "acute", "A",
                             "uni0162", "threeacute"})
        EXPECT_FALSE(decompose(name).has_value()) << name;
}

// A font of C, S, caron and d, quoteright, f, fi, hyphen; Scaron is its own
// composite, with the caron 40 units right of the middle of S's advance.
// The caron's box is not in the middle of its advance.
const char* const kAfm =
    "StartFontMetrics 2.0\n"
    "FontName Test\n"
    "XHeight 450\n"
    "CapHeight 700\n"
    "StartCharMetrics 9\n"
    "C 67 ; WX 700 ; N C ; B 40 -10 660 710 ;\n"
    "C 83 ; WX 600 ; N S ; B 50 -10 550 710 ;\n"
    "C 207 ; WX 400 ; N caron ; B 20 500 313 650 ;\n"
    "C -1 ; WX 600 ; N Scaron ; B 50 -10 550 880 ;\n"
    "C 100 ; WX 550 ; N d ; B 30 -10 520 720 ;\n"
    "C 39 ; WX 250 ; N quoteright ; B 60 450 160 700 ;\n"
    "C 102 ; WX 300 ; N f ; B 20 0 350 700 ;\n"
    "C 174 ; WX 540 ; N fi ; B 20 0 520 700 ;\n"
    "C 45 ; WX 330 ; N hyphen ; B 40 200 290 260 ;\n"
    "EndCharMetrics\n"
    "StartKernData\n"
    "StartKernPairs 3\n"
    "KPX C A -20\n"
    "KPX T C -30\n"
    "KPX f f -10\n"
    "EndKernPairs\n"
    "EndKernData\n"
    "EndFontMetrics\n";

const char* const kCharStringsLine = "2 index /CharStrings 10 dict dup begin\n";

// The font program text's head, before its glyph programs.
std::string program_head() { return std::string("/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n") + kCharStringsLine; }

std::string program_with(const std::string& glyphs) {
    return program_head() + glyphs +
           "/C { 40 700 hsbw 0 0 rmoveto 100 hlineto closepath endchar } |-\n"
           "/S { 50 600 hsbw 0 0 rmoveto 100 hlineto closepath endchar } |-\n"
           "/caron { 20 400 hsbw 0 500 rmoveto 100 hlineto closepath endchar } |-\n"
           "/Scaron { 50 600 hsbw 20 110 230 83 207 seac } |-\n"
           "/d { 30 550 hsbw 0 0 rmoveto 100 hlineto closepath endchar } |-\n"
           "/quoteright { 60 250 hsbw 0 450 rmoveto 100 hlineto closepath endchar } |-\n"
           "/f { 20 300 hsbw 0 0 rmoveto 100 hlineto closepath endchar } |-\n"
           "/fi { 20 540 hsbw 0 0 rmoveto 100 hlineto closepath endchar } |-\n"
           "/hyphen { 40 330 hsbw 0 200 rmoveto 250 hlineto 60 vlineto -250 hlineto closepath endchar } |-\n"
           "end\n";
}

std::string afm_with(const std::string& char_lines, const std::string& kern_lines) {
    std::string afm = kAfm;
    afm.insert(afm.find("EndCharMetrics"), char_lines);
    afm.insert(afm.find("EndKernPairs"), kern_lines);
    return afm;
}

TEST(Composition, AccentGoesWhereTheFontsOwnCompositePutsIt) {
    // Ccaron learns from Scaron: the middle of the advances, (700 - 400) / 2,
    // and 40 more as in Scaron: 190 across; 230 up as in Scaron (same height).
    // seac's adx: 190 less C's side bearing 40 plus the caron's 20.
    const Composition made = compose_glyphs({"Ccaron"}, kAfm, program_with(""), "");
    ASSERT_EQ(made.composed.size(), 1u);
    EXPECT_EQ(made.composed[0].name, "Ccaron");
    EXPECT_EQ(made.composed[0].how, "C + caron");
    EXPECT_EQ(made.font_program_text, program_with("/Ccaron { 40 700 hsbw 20 170 230 67 207 seac } |-\n"));
    EXPECT_EQ(made.afm_text, afm_with("C -1 ; WX 700 ; N Ccaron ; B 40 -10 660 880 ;\n",
                                      "KPX Ccaron A -20\nKPX T Ccaron -30\n"));
}

TEST(Composition, WithoutAReferenceTheAccentIsRaisedByCapHeightLessXHeight) {
    std::string afm = kAfm;
    afm.erase(afm.find("C -1 ; WX 600 ; N Scaron"), std::string("C -1 ; WX 600 ; N Scaron ; B 50 -10 550 880 ;\n").size());
    std::string program = program_with("");
    program.erase(program.find("/Scaron"), std::string("/Scaron { 50 600 hsbw 20 110 230 83 207 seac } |-\n").size());
    const Composition made = compose_glyphs({"Ccaron"}, afm, program, "");
    // The middles of the advances: (700 - 400) / 2 = 150 across (the middles
    // of the boxes would give 183.5); 700 - 450 up.
    EXPECT_NE(made.font_program_text.find("/Ccaron { 40 700 hsbw 20 130 250 67 207 seac } |-\n"), std::string::npos);
    EXPECT_NE(made.afm_text.find("C -1 ; WX 700 ; N Ccaron ; B 40 -10 660 900 ;\n"), std::string::npos);
}

TEST(Composition, LigaturesApostrophesCopiesAndEmptyGlyphs) {
    const Composition made =
        compose_glyphs({"ff", "ffi", "dcaron", "hyphenchar", "compwordmark", "Eng"}, kAfm, program_with(""), "");
    std::vector<std::string> names;
    for (const ComposedGlyph& g : made.composed) names.push_back(g.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ff", "ffi", "dcaron", "hyphenchar", "compwordmark"}));
    // ff: the second f at f's width and the f-f kern, 300 - 10, and as wide
    // as both; ffi the same with fi. Each takes f's kerns on its left, and ff
    // those of f on its right. dcaron: the apostrophe 20 right of d's box, its top at d's;
    // the width grows by what it stands out, plus d's right side bearing.
    EXPECT_EQ(made.font_program_text,
              program_with("/ff { 20 590 hsbw 20 290 0 102 102 seac } |-\n"
                           "/ffi { 20 830 hsbw 20 290 0 102 174 seac } |-\n"
                           "/dcaron { 30 670 hsbw 60 510 20 100 39 seac } |-\n"
                           "/hyphenchar { 40 330 hsbw 0 200 rmoveto 250 hlineto 60 vlineto -250 hlineto closepath "
                           "endchar } |-\n"
                           "/compwordmark { 0 0 hsbw endchar } |-\n"));
    EXPECT_EQ(made.afm_text, afm_with("C -1 ; WX 590 ; N ff ; B 20 0 640 700 ;\n"
                                      "C -1 ; WX 830 ; N ffi ; B 20 0 810 700 ;\n"
                                      "C -1 ; WX 670 ; N dcaron ; B 30 -10 640 720 ;\n"
                                      "C -1 ; WX 330 ; N hyphenchar ; B 40 200 290 260 ;\n"
                                      "C -1 ; WX 0 ; N compwordmark ; B 0 0 0 0 ;\n",
                                      "KPX ff f -10\nKPX f ff -10\nKPX f ffi -10\n"));
}

TEST(Composition, FLigaturesJoinFAsTheFontsOwnLigaturesDo) {
    // With i (200 wide), fi (540) shows f and the next letter set 40 apart
    // beyond their widths: ff's second f at 300 + 40, not at the f-f kern;
    // as wide as both and the join. With its own ff (560), the join of f to
    // f is that one's, -40: ffi's fi at 260.
    const std::string i_line = "C 105 ; WX 200 ; N i ; B 40 0 160 700 ;\n";
    const Composition from_fi = compose_glyphs({"ff"}, afm_with(i_line, ""), program_with(""), "");
    EXPECT_EQ(from_fi.font_program_text, program_with("/ff { 20 640 hsbw 20 340 0 102 102 seac } |-\n"));
    EXPECT_NE(from_fi.afm_text.find("C -1 ; WX 640 ; N ff ; B 20 0 690 700 ;\n"), std::string::npos);

    const std::string ff_line = "C -1 ; WX 560 ; N ff ; B 20 0 600 700 ;\n";
    const Composition from_ff = compose_glyphs({"ffi"}, afm_with(i_line + ff_line, ""), program_with(""), "");
    EXPECT_EQ(from_ff.font_program_text, program_with("/ffi { 20 800 hsbw 20 260 0 102 174 seac } |-\n"));
    EXPECT_NE(from_ff.afm_text.find("C -1 ; WX 800 ; N ffi ; B 20 0 780 700 ;\n"), std::string::npos);
}

TEST(Composition, ApostropheGoesWhereTheFontsOwnCaronLetterPutsIt) {
    // The font's dcaron (a seac of d and quoteright) has the apostrophe's
    // left edge 50 right of d's box, its top 10 above d's, and 30 of room
    // after it. lcaron takes the same: left edge at 210 + 50, offset 200
    // across and 30 up, width 200 + 160 + 30; seac's adx 200 - 40 + 60.
    const std::string lines = "C 108 ; WX 250 ; N l ; B 40 0 210 720 ;\n"
                              "C -1 ; WX 700 ; N dcaron ; B 30 -10 670 730 ;\n";
    const std::string glyphs = "/l { 40 250 hsbw 0 0 rmoveto 100 hlineto closepath endchar } |-\n"
                               "/dcaron { 30 700 hsbw 60 540 30 100 39 seac } |-\n";
    const Composition made = compose_glyphs({"lcaron"}, afm_with(lines, ""), program_with(glyphs), "");
    EXPECT_EQ(made.font_program_text, program_with("/lcaron { 40 390 hsbw 60 220 30 108 39 seac } |-\n" + glyphs));
    EXPECT_NE(made.afm_text.find("C -1 ; WX 390 ; N lcaron ; B 40 0 360 730 ;\n"), std::string::npos);
}

TEST(Composition, SmallCapitalsAreTheCapitalsScaledToTheXHeight) {
    // x-height 450 by cap height 700: 0.6429 (four decimals).
    EXPECT_EQ(small_capital_scale(kAfm), std::optional<double>(0.6429));
    // Without XHeight and CapHeight, the tops of x and H.
    EXPECT_EQ(small_capital_scale("StartCharMetrics 2\nC 72 ; WX 700 ; N H ; B 20 0 680 800 ;\n"
                                  "C 120 ; WX 500 ; N x ; B 10 0 490 400 ;\nEndCharMetrics\n"),
              std::optional<double>(0.5));
    EXPECT_FALSE(small_capital_scale("StartCharMetrics 0\nEndCharMetrics\n").has_value());

    // c and s take C's and S's metrics scaled by .5; their own kerns go,
    // C's and S's kerns come scaled to the small capitals of capital
    // partners (C A stays C A: A has none) and before them (T C).
    const std::string afm =
        "StartFontMetrics 2.0\nStartCharMetrics 4\n"
        "C 67 ; WX 700 ; N C ; B 40 -10 660 710 ;\n"
        "C 83 ; WX 600 ; N S ; B 50 -10 550 710 ;\n"
        "C 99 ; WX 444 ; N c ; B 25 -10 412 460 ; L f fc ;\n"
        "C 115 ; WX 389 ; N s ; B 51 -10 348 460 ;\n"
        "EndCharMetrics\nStartKernData\nStartKernPairs 4\n"
        "KPX C A -20\nKPX C S -11\nKPX T C -30\nKPX c s -5\n"
        "EndKernPairs\nEndKernData\nEndFontMetrics\n";
    EXPECT_EQ(with_scaled_capitals(afm, {{"c", "C"}, {"s", "S"}}, 0.5),
              "StartFontMetrics 2.0\nStartCharMetrics 4\n"
              "C 67 ; WX 700 ; N C ; B 40 -10 660 710 ;\n"
              "C 83 ; WX 600 ; N S ; B 50 -10 550 710 ;\n"
              "C 99 ; WX 350 ; N c ; B 20 -5 330 355 ;\n"
              "C 115 ; WX 300 ; N s ; B 25 -5 275 355 ;\n"
              "EndCharMetrics\nStartKernData\nStartKernPairs 4\n"
              "KPX C A -20\nKPX C S -11\nKPX T C -30\n"
              "KPX c A -10\nKPX c s -6\nKPX C s -6\nKPX T c -15\n"
              "EndKernPairs\nEndKernData\nEndFontMetrics\n");
}

TEST(Composition, GlyphsWhosePartsTheFontHasAreLikelyComposed) {
    // Aogonek and aogonek from their letters and the ogonek, ffi from f and
    // fi, dotlessj from j; not Eng (no parts), nor A (the font's own), nor
    // zcaron (no caron).
    EXPECT_EQ(likely_composed({"Aogonek", "aogonek", "ffi", "dotlessj", "Eng", "A", "zcaron"},
                              {"A", "a", "ogonek", "f", "fi", "j", "z"}),
              (std::set<std::string>{"Aogonek", "aogonek", "ffi", "dotlessj"}));
}

// Glyph programs of letters (a box, side bearing 50, of the given widths)
// and accents (side bearing 100, width 300), then the composites given.
std::string letters_and_accents(const std::vector<std::pair<const char*, int>>& letters,
                                const std::vector<const char*>& accents, const std::string& composites) {
    std::string glyphs;
    for (const auto& [name, width] : letters)
        glyphs += std::string("/") + name + " { 50 " + std::to_string(width) +
                  " hsbw 0 0 rmoveto 100 hlineto closepath endchar } |-\n";
    for (const char* name : accents)
        glyphs += std::string("/") + name + " { 100 300 hsbw 0 500 rmoveto 100 hlineto closepath endchar } |-\n";
    return glyphs + composites;
}

// compose_glyphs asked for `name` in a font of `glyphs` and `afm`.
Composition composed(const std::string& name, const std::string& afm, const std::string& glyphs) {
    return compose_glyphs({name}, afm, program_head() + glyphs + "end\n", "");
}

TEST(Composition, ALettersAccentsOfTheSameKindTeachItsShift) {
    // U has its circumflex 30 right of the middle of the advances, its acute
    // 10 left; E all its accents on the middle. Udieresis takes the shift of
    // U's symmetric accent, the circumflex: 200 + 30 across (by the median
    // over all of U's accents it would stand on the middle), 200 up as
    // Edieresis; seac's adx 230 - 50 + 100.
    const std::string afm =
        "StartFontMetrics 2.0\nFontName Test\nStartCharMetrics 10\n"
        "C 85 ; WX 700 ; N U ; B 50 -10 650 700 ;\n"
        "C 69 ; WX 600 ; N E ; B 50 0 550 700 ;\n"
        "C 195 ; WX 300 ; N circumflex ; B 100 500 200 600 ;\n"
        "C 194 ; WX 300 ; N acute ; B 100 500 200 600 ;\n"
        "C 200 ; WX 300 ; N dieresis ; B 100 500 200 600 ;\n"
        "C -1 ; WX 700 ; N Ucircumflex ; B 50 -10 650 800 ;\n"
        "C -1 ; WX 700 ; N Uacute ; B 50 -10 650 800 ;\n"
        "C -1 ; WX 600 ; N Ecircumflex ; B 50 0 550 800 ;\n"
        "C -1 ; WX 600 ; N Eacute ; B 50 0 550 800 ;\n"
        "C -1 ; WX 600 ; N Edieresis ; B 50 0 550 800 ;\n"
        "EndCharMetrics\nEndFontMetrics\n";
    const std::string glyphs = letters_and_accents({{"U", 700}, {"E", 600}}, {"circumflex", "acute", "dieresis"},
                                                   "/Ucircumflex { 50 700 hsbw 100 280 200 85 195 seac } |-\n"
                                                   "/Uacute { 50 700 hsbw 100 240 200 85 194 seac } |-\n"
                                                   "/Ecircumflex { 50 600 hsbw 100 200 200 69 195 seac } |-\n"
                                                   "/Eacute { 50 600 hsbw 100 200 200 69 194 seac } |-\n"
                                                   "/Edieresis { 50 600 hsbw 100 200 200 69 200 seac } |-\n");
    const Composition made = composed("Udieresis", afm, glyphs);
    EXPECT_EQ(made.font_program_text,
              program_head() + "/Udieresis { 50 700 hsbw 100 280 200 85 200 seac } |-\n" + glyphs + "end\n");
    EXPECT_NE(made.afm_text.find("C -1 ; WX 700 ; N Udieresis ; B 50 -10 650 800 ;\nEndCharMetrics"),
              std::string::npos);
}

TEST(Composition, ALeaningAccentTakesItsOwnShiftWhereTheFontPlacesIt) {
    // Acute stands 20 right of the middle of the advances on E and U, grave
    // 20 left; the hungarumlaut 30 right on O. Uhungarumlaut takes the
    // hungarumlaut's own shift (U's letter shift is 0): 200 + 30 across
    // (by U's other leaning accents, acute and grave, it would stand at
    // 200 - 20), 200 up as on O; seac's adx 230 - 50 + 100.
    const std::string afm =
        "StartFontMetrics 2.0\nFontName Test\nStartCharMetrics 12\n"
        "C 85 ; WX 700 ; N U ; B 50 -10 650 700 ;\n"
        "C 79 ; WX 700 ; N O ; B 50 -10 650 700 ;\n"
        "C 69 ; WX 600 ; N E ; B 50 0 550 700 ;\n"
        "C 194 ; WX 300 ; N acute ; B 100 500 200 600 ;\n"
        "C 193 ; WX 300 ; N grave ; B 100 500 200 600 ;\n"
        "C 205 ; WX 300 ; N hungarumlaut ; B 100 500 200 600 ;\n"
        "C -1 ; WX 700 ; N Uacute ; B 50 -10 650 800 ;\n"
        "C -1 ; WX 700 ; N Ugrave ; B 50 -10 650 800 ;\n"
        "C -1 ; WX 700 ; N Ohungarumlaut ; B 50 -10 650 800 ;\n"
        "C -1 ; WX 600 ; N Eacute ; B 50 0 550 800 ;\n"
        "C -1 ; WX 600 ; N Egrave ; B 50 0 550 800 ;\n"
        "EndCharMetrics\nEndFontMetrics\n";
    const std::string glyphs =
        letters_and_accents({{"U", 700}, {"O", 700}, {"E", 600}}, {"acute", "grave", "hungarumlaut"},
                            "/Uacute { 50 700 hsbw 100 270 200 85 194 seac } |-\n"
                            "/Ugrave { 50 700 hsbw 100 230 200 85 193 seac } |-\n"
                            "/Ohungarumlaut { 50 700 hsbw 100 280 200 79 205 seac } |-\n"
                            "/Eacute { 50 600 hsbw 100 220 200 69 194 seac } |-\n"
                            "/Egrave { 50 600 hsbw 100 180 200 69 193 seac } |-\n");
    EXPECT_EQ(composed("Uhungarumlaut", afm, glyphs).font_program_text,
              program_head() + "/Uhungarumlaut { 50 700 hsbw 100 280 200 85 205 seac } |-\n" + glyphs + "end\n");
}

TEST(Composition, TwoLettersThatDisagreeOnAnAccentsShiftMeetHalfway) {
    // The acute stands on the middle of the advances on E, 40 right of it
    // on O. Aacute, with no other accent of A's to learn from, takes the
    // median of the two: 200 + 20 across (not either letter's), 200 up as
    // on both; seac's adx 220 - 50 + 100.
    const std::string afm =
        "StartFontMetrics 2.0\nFontName Test\nStartCharMetrics 6\n"
        "C 65 ; WX 700 ; N A ; B 50 0 650 700 ;\n"
        "C 79 ; WX 700 ; N O ; B 50 -10 650 700 ;\n"
        "C 69 ; WX 600 ; N E ; B 50 0 550 700 ;\n"
        "C 194 ; WX 300 ; N acute ; B 100 500 200 600 ;\n"
        "C -1 ; WX 700 ; N Oacute ; B 50 -10 650 800 ;\n"
        "C -1 ; WX 600 ; N Eacute ; B 50 0 550 800 ;\n"
        "EndCharMetrics\nEndFontMetrics\n";
    const std::string glyphs = letters_and_accents({{"A", 700}, {"O", 700}, {"E", 600}}, {"acute"},
                                                   "/Oacute { 50 700 hsbw 100 290 200 79 194 seac } |-\n"
                                                   "/Eacute { 50 600 hsbw 100 200 200 69 194 seac } |-\n");
    EXPECT_EQ(composed("Aacute", afm, glyphs).font_program_text,
              program_head() + "/Aacute { 50 700 hsbw 100 270 200 65 194 seac } |-\n" + glyphs + "end\n");
}

TEST(Composition, WithoutALetterToLearnFromTheApostropheFollowsTheStem) {
    // d's box ends at its foot serif (520); its stem's right edge, where the
    // outline crosses the apostrophe's middle height 700 - 125, is 480: the
    // apostrophe's left edge goes 40 after it, at 520 (offset 460), its top
    // at d's; the width grows by what it stands out, plus d's 30 after its box.
    const std::string afm =
        "StartFontMetrics 2.0\nFontName Test\nItalicAngle 0\nXHeight 450\nStartCharMetrics 2\n"
        "C 100 ; WX 550 ; N d ; B 50 0 520 700 ;\n"
        "C 39 ; WX 250 ; N quoteright ; B 60 450 160 700 ;\n"
        "EndCharMetrics\nEndFontMetrics\n";
    const std::string head =
        "/FontInfo 2 dict dup begin\n/ItalicAngle 0 def\nend readonly def\n/FontName /Test def\n"
        "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n2 index /CharStrings 2 dict dup begin\n";
    const std::string glyphs =
        "/d { 50 550 hsbw 0 0 rmoveto 330 hlineto 450 vlineto -330 hlineto -450 vlineto closepath\n"
        "  330 0 rmoveto 100 hlineto 700 vlineto -100 hlineto -700 vlineto closepath\n"
        "  100 0 rmoveto 40 hlineto 30 vlineto -40 hlineto -30 vlineto closepath endchar } ND\n"
        "/quoteright { 60 250 hsbw 0 450 rmoveto 100 hlineto 250 vlineto -100 hlineto closepath endchar } ND\n"
        "end\n";
    const Composition made = compose_glyphs({"dcaron"}, afm, head + glyphs, "");
    EXPECT_EQ(made.font_program_text, head + "/dcaron { 50 650 hsbw 60 470 0 100 39 seac } ND\n" + glyphs);
    EXPECT_NE(made.afm_text.find("C -1 ; WX 650 ; N dcaron ; B 50 0 620 700 ;\nEndCharMetrics"), std::string::npos);
}

TEST(Composition, AccentedLettersDrawnAsOutlinesTeachWhereTheAccentGoes) {
    // Eacute is E's contour and acute's moved by (170, 200): 20 right of the
    // middle of the advances, (600 - 300) / 2. Cacute takes the same 20 and
    // the same height: 180 across; seac's adx 180 - 40 + 100.
    const std::string afm =
        "StartFontMetrics 2.0\nFontName Test\nItalicAngle 0\nStartCharMetrics 4\n"
        "C 69 ; WX 600 ; N E ; B 50 0 550 700 ;\n"
        "C 194 ; WX 300 ; N acute ; B 100 500 200 650 ;\n"
        "C -1 ; WX 600 ; N Eacute ; B 50 0 550 850 ;\n"
        "C 67 ; WX 620 ; N C ; B 40 -10 560 710 ;\n"
        "EndCharMetrics\nEndFontMetrics\n";
    const std::string head =
        "/FontInfo 2 dict dup begin\n/ItalicAngle 0 def\nend readonly def\n/FontName /Test def\n"
        "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n2 index /CharStrings 5 dict dup begin\n";
    const std::string glyphs =
        "/E { 50 600 hsbw 0 0 rmoveto 500 hlineto 700 vlineto -500 hlineto closepath endchar } ND\n"
        "/acute { 100 300 hsbw 0 500 rmoveto 100 hlineto 150 vlineto -100 hlineto closepath endchar } ND\n"
        "/Eacute { 50 600 hsbw 0 0 rmoveto 500 hlineto 700 vlineto -500 hlineto closepath\n"
        "  220 0 rmoveto 100 hlineto 150 vlineto -100 hlineto closepath endchar } ND\n"
        "/C { 40 620 hsbw 0 -10 rmoveto 520 hlineto 720 vlineto -520 hlineto closepath endchar } ND\n"
        "end\n";
    const Composition made = compose_glyphs({"Cacute"}, afm, head + glyphs, "");
    EXPECT_EQ(made.font_program_text, head + "/Cacute { 40 620 hsbw 100 240 200 67 194 seac } ND\n" + glyphs);
    EXPECT_NE(made.afm_text.find("C -1 ; WX 620 ; N Cacute ; B 40 -10 560 850 ;\nEndCharMetrics"), std::string::npos);
}

TEST(Composition, DottedJBarredDAndTheSmallZeroFromTheirLetters) {
    // j: a stem and, wholly above the x-height, a dot; d: a bowl and a
    // stem from 400 to 500; percent: its lowest ring 280 high, the zero 700.
    const std::string afm =
        "StartFontMetrics 2.0\nFontName Test\nItalicAngle 0\nXHeight 450\nStartCharMetrics 5\n"
        "C 106 ; WX 300 ; N j ; B 50 -200 150 700 ;\n"
        "C 100 ; WX 550 ; N d ; B 50 0 500 700 ;\n"
        "C 45 ; WX 330 ; N hyphen ; B 40 200 290 260 ;\n"
        "C 48 ; WX 500 ; N zero ; B 50 0 450 700 ;\n"
        "C 37 ; WX 800 ; N percent ; B 50 0 700 700 ;\n"
        "EndCharMetrics\nEndFontMetrics\n";
    const std::string head =
        "/FontInfo 2 dict dup begin\n/ItalicAngle 0 def\nend readonly def\n/FontName /Test def\n"
        "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n2 index /CharStrings 5 dict dup begin\n";
    const std::string j_body =
        "{ 50 300 hsbw 0 -200 rmoveto 100 hlineto 650 vlineto -100 hlineto -650 vlineto closepath\n"
        "  0 800 rmoveto 100 hlineto 100 vlineto -100 hlineto -100 vlineto closepath endchar }";
    const std::string zero_body =
        "{ 50 500 hsbw 0 0 rmoveto 400 hlineto 700 vlineto -400 hlineto -700 vlineto closepath endchar }";
    const std::string glyphs =
        "/j " + j_body + " ND\n"
        "/d { 50 550 hsbw 0 0 rmoveto 350 hlineto 450 vlineto -350 hlineto -450 vlineto closepath\n"
        "  350 0 rmoveto 100 hlineto 700 vlineto -100 hlineto -700 vlineto closepath endchar } ND\n"
        "/hyphen { 40 330 hsbw 0 200 rmoveto 250 hlineto 60 vlineto -250 hlineto closepath endchar } ND\n"
        "/zero " + zero_body + " ND\n"
        "/percent { 50 800 hsbw 0 0 rmoveto 200 hlineto 280 vlineto -200 hlineto -280 vlineto closepath\n"
        "  300 0 rmoveto 50 hlineto 700 vlineto -50 hlineto -700 vlineto closepath\n"
        "  150 420 rmoveto 200 hlineto 280 vlineto -200 hlineto -280 vlineto closepath endchar } ND\n"
        "end\n";
    const Composition made = compose_glyphs({"dotlessj", "dcroat", "perthousandzero"}, afm, head + glyphs, "");
    std::vector<std::string> hows;
    for (const ComposedGlyph& g : made.composed) hows.push_back(g.name + " (" + g.how + ")");
    EXPECT_EQ(hows, (std::vector<std::string>{"dotlessj (j without its dot)", "dcroat (d + hyphen)",
                                              "perthousandzero (zero scaled by 0.4000)"}));
    // dotlessj: j's program, its box without the dot, and its second
    // contour left out of the drawing. dcroat: the hyphen's middle (165,
    // 230) on the stem's middle 450 at (450 + 700) / 2: offset (285, 345),
    // seac's adx 285 - 50 + 40. perthousandzero: the zero's program and
    // metrics scaled by 280 / 700.
    EXPECT_EQ(made.font_program_text,
              head + "/dotlessj " + j_body + " ND\n/dcroat { 50 550 hsbw 40 275 345 100 45 seac } ND\n" +
                  "/perthousandzero " + zero_body + " ND\n" + glyphs);
    EXPECT_NE(made.afm_text.find("C -1 ; WX 300 ; N dotlessj ; B 50 -200 150 450 ;\n"
                                 "C -1 ; WX 550 ; N dcroat ; B 50 0 575 700 ;\n"
                                 "C -1 ; WX 200 ; N perthousandzero ; B 20 0 180 280 ;\nEndCharMetrics"),
              std::string::npos)
        << made.afm_text;
    ASSERT_EQ(made.drawing_edits.size(), 2u);
    EXPECT_EQ(made.drawing_edits[0].name, "dotlessj");
    EXPECT_EQ(made.drawing_edits[0].left_out_contour, std::optional<std::size_t>(1));
    EXPECT_EQ(made.drawing_edits[0].scale, "");
    EXPECT_EQ(made.drawing_edits[1].name, "perthousandzero");
    EXPECT_FALSE(made.drawing_edits[1].left_out_contour.has_value());
    EXPECT_EQ(made.drawing_edits[1].scale, "0.4000");

    // A j whose dot is not one contour of its own above the x-height, and no
    // percent sign: neither is made.
    std::string joined = head + glyphs;
    joined.replace(joined.find("0 800 rmoveto"), 13, "0 300 rmoveto");
    const std::string without_percent = head + glyphs.substr(0, glyphs.find("/percent"));
    EXPECT_TRUE(compose_glyphs({"dotlessj"}, afm, joined, "").composed.empty());
    EXPECT_TRUE(compose_glyphs({"perthousandzero"}, afm, without_percent + "end\n", "").composed.empty());
}

TEST(Composition, DrawingEditsLeaveOutAContourOrScaleTheDrawing) {
    // Code 26 loses its second FuF statement (of two lines), code 24 is
    // drawn scaled; code 65 has no edit, and code 99 is not in the file.
    const std::string mf =
        "beginchar(26,300FX#,450FY#,200FY#);\n\"dotlessj\";\nz1=hz(1,2);\nFuF (z1 -- z2);\nFuF (z3\n-- z4\n);\n"
        "lbl (range 1 thru 4);\nendchar;\n"
        "beginchar(24,200FX#,280FY#,0FY#);\n\"perthousandzero\";\nFuF (z1 -- z2);\nendchar;\n"
        "beginchar(65,700FX#,700FY#,0FY#);\n\"A\";\nFuF (z1 -- z2);\nendchar;\nend.\n";
    const std::string edited = with_drawing_edits(
        mf, {{26, {"dotlessj", 1, ""}}, {24, {"perthousandzero", std::nullopt, "0.4000"}}, {99, {"x", 0, ""}}});
    EXPECT_EQ(edited,
              "beginchar(26,300FX#,450FY#,200FY#);\n\"dotlessj\";\nz1=hz(1,2);\nFuF (z1 -- z2);\n"
              "lbl (range 1 thru 4);\nendchar;\n"
              "beginchar(24,200FX#,280FY#,0FY#);\n\"perthousandzero\";\nscaledglyph(0.4000);\nFuF (z1 -- z2);\n"
              "endscaledglyph;\nendchar;\n"
              "beginchar(65,700FX#,700FY#,0FY#);\n\"A\";\nFuF (z1 -- z2);\nendchar;\nend.\n");
}

TEST(Composition, GlyphOfTheFontProgramGetsItsMetricsThere) {
    // Scaron in the font program but not in the AFM: afmgen's metrics, the
    // kerns of S (none), and no new glyph program.
    std::string afm = kAfm;
    afm.erase(afm.find("C -1 ; WX 600 ; N Scaron"), std::string("C -1 ; WX 600 ; N Scaron ; B 50 -10 550 880 ;\n").size());
    const std::string metrics = "C -1 ; WX 600 ; N Scaron ; B 50 -10 550 881 ;\n";
    const Composition made = compose_glyphs({"Scaron"}, afm, program_with(""), metrics);
    EXPECT_TRUE(made.composed.empty());
    EXPECT_EQ(made.taken_from_program, std::vector<std::string>{"Scaron"});
    EXPECT_EQ(made.font_program_text, program_with(""));
    EXPECT_NE(made.afm_text.find("C -1 ; WX 600 ; N Scaron ; B 50 -10 550 881 ;\nEndCharMetrics"), std::string::npos);
}

TEST(Composition, NothingToMakeLeavesBothTextsAsTheyWere) {
    // Parts missing (Eng, Aacute without A), or no /CharStrings to add to.
    for (const auto& [wanted, program] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{{{"Eng", "Aacute", "dotlessj"}, program_with("")},
                                                                        {{"Ccaron"}, "/FontMatrix [0.001 0 0 0.001 0 0]\n"}}) {
        const Composition made = compose_glyphs(wanted, kAfm, program, "");
        EXPECT_TRUE(made.composed.empty());
        EXPECT_EQ(made.afm_text, kAfm);
        EXPECT_EQ(made.font_program_text, program);
    }
}

}  // namespace
