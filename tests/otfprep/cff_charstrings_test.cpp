// otfprep's own reader of CFF charstrings held to FreeType (the oracle) on
// charstrings.otf, whose glyphs are the Type 2 programs of
// make_test_fonts.py's CHARSTRINGS: every glyph the reader follows has
// FreeType's outline segment for segment and FreeType's control box; the
// glyphs it leaves to FreeType are read by FreeType.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "cff_charstrings.h"
#include "cli_runner.h"
#include "otfprep_main.h"
#include "sfnt_font.h"

namespace {

using otfprep::GlyphOutline;

// An outline as text, in ticks: "M x y", "L x y", "C x1 y1 x2 y2 x y" and
// "Z" for each contour.
std::string outline_text(const GlyphOutline& outline) {
    std::string text;
    const auto point = [&text](const otfprep::TickPoint& p) {
        text += " " + std::to_string(p.x) + " " + std::to_string(p.y);
    };
    for (const otfprep::OutlineContour& contour : outline.contours) {
        text += "M";
        point(contour.start);
        for (std::size_t s = contour.first; s < contour.end; ++s) {
            const otfprep::OutlineSegment& segment = outline.segments[s];
            text += segment.curve ? " C" : " L";
            if (segment.curve) {
                point(segment.c1);
                point(segment.c2);
            }
            point(segment.to);
        }
        text += " Z ";
    }
    return text;
}

class CffCharstringsReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fonts_ = std::make_unique<kit_test::Scratch>();
        ASSERT_TRUE(kit_test::make_sfnt_test_fonts(fonts_->dir()));
        const std::string file = (fonts_->dir() / "charstrings.otf").string();
        font_data_ = otfprep::read_font_file(file);
        font_ = std::make_unique<otfprep::SfntFont>(file, font_data_, otfprep::FontChoice{});
        reader_ = std::make_unique<otfprep::CffCharstrings>(font_->table("CFF ").bytes(), font_->units_per_em());
        names_ = std::make_unique<otfprep::GlyphNames>(font_->glyph_names());
    }
    static void TearDownTestSuite() {
        reader_.reset();
        names_.reset();
        font_.reset();
        fonts_.reset();
    }

    static otfprep::GlyphId glyph(const std::string& name) {
        const std::optional<otfprep::GlyphId> found = names_->find(name);
        EXPECT_TRUE(found) << name;
        return found.value_or(0);
    }
    static std::string freetype_outline(otfprep::GlyphId g) {
        GlyphOutline outline;
        font_->read_freetype_outline(g, outline);
        return outline_text(outline);
    }

    static std::unique_ptr<kit_test::Scratch> fonts_;
    static std::string font_data_;
    static std::unique_ptr<otfprep::SfntFont> font_;
    static std::unique_ptr<otfprep::CffCharstrings> reader_;
    static std::unique_ptr<otfprep::GlyphNames> names_;
};

std::unique_ptr<kit_test::Scratch> CffCharstringsReader::fonts_;
std::string CffCharstringsReader::font_data_;
std::unique_ptr<otfprep::SfntFont> CffCharstringsReader::font_;
std::unique_ptr<otfprep::CffCharstrings> CffCharstringsReader::reader_;
std::unique_ptr<otfprep::GlyphNames> CffCharstringsReader::names_;

struct CharstringCase {
    const char* glyph;
    bool own;  // the reader follows it; else FreeType reads it
};

const CharstringCase kCases[] = {
    {"A", true},
    {"lines", true},        // rlineto, hlineto, vlineto; the closing line dropped
    {"curves", true},       // every curve operator, odd operand counts
    {"flex", true},         // flex, hflex, hflex1, flex1
    {"subroutines", true},  // callsubr, callgsubr, return, endchar in a subroutine
    {"fractions", true},    // 16.16 operands, some within 32/65536 below a unit
    {"empty", true},
    {"lone", true},         // a moveto alone, a line that goes nowhere
    {"closed", true},       // a curve that goes nowhere, a contour closed by a curve
    {"hints", false},       // stems declared after a hint mask: FreeType stops there
    {"seac", false},        // endchar with an accent's operands
    {"arithmetic", false},  // add
    {"nomoveto", false},    // drawn from the origin without a moveto
};

TEST_F(CffCharstringsReader, FollowedGlyphsHaveFreeTypesOutlineAndTheRestAreLeftToIt) {
    ASSERT_TRUE(reader_->usable());
    for (const CharstringCase& c : kCases) {
        SCOPED_TRACE(c.glyph);
        const otfprep::GlyphId g = glyph(c.glyph);
        GlyphOutline own;
        EXPECT_EQ(reader_->outline(g, own), c.own);
        if (c.own) {
            EXPECT_EQ(outline_text(own), freetype_outline(g));
        }
        GlyphOutline read;
        font_->read_outline(g, read);
        GlyphOutline freetype;
        font_->read_freetype_outline(g, freetype);
        EXPECT_EQ(outline_text(read), outline_text(freetype));
        EXPECT_EQ(read.advance, freetype.advance);
    }
}

// The box of the points holds FreeType's control box; it is that box but
// where a moveto stands alone (a point FreeType drops).
TEST_F(CffCharstringsReader, BoundOfAFollowedGlyphIsFreeTypesControlBox) {
    for (const CharstringCase& c : kCases) {
        if (!c.own) continue;
        SCOPED_TRACE(c.glyph);
        const otfprep::GlyphId g = glyph(c.glyph);
        const otfprep::GlyphBound bound = reader_->bound(g);
        ASSERT_TRUE(bound.known);
        const otfprep::SfntFont::ControlBox freetype = font_->read_control_box(g);
        ASSERT_EQ(bound.box.has_value(), freetype.box.has_value());
        if (!bound.box) continue;
        const double unit = static_cast<double>(otfprep::kTicksPerUnit);
        const double llx = bound.box->llx * unit, lly = bound.box->lly * unit;
        const double urx = bound.box->urx * unit, ury = bound.box->ury * unit;
        if (std::string(c.glyph) == "lone") {
            EXPECT_TRUE(llx <= freetype.box->first.x && lly <= freetype.box->first.y &&
                        urx >= freetype.box->second.x && ury >= freetype.box->second.y);
            continue;
        }
        EXPECT_EQ(llx, freetype.box->first.x);
        EXPECT_EQ(lly, freetype.box->first.y);
        EXPECT_EQ(urx, freetype.box->second.x);
        EXPECT_EQ(ury, freetype.box->second.y);
    }
    EXPECT_FALSE(reader_->bound(glyph("nomoveto")).known);
    EXPECT_FALSE(reader_->bound(glyph("seac")).known);
}

// The oracle is not empty-handed: the contour rules, written out.
TEST_F(CffCharstringsReader, ContoursDropLinesThatGoNowhereAndTheirClosingLine) {
    GlyphOutline outline;
    ASSERT_TRUE(reader_->outline(glyph("lone"), outline));
    EXPECT_EQ(outline_text(outline), "M 115200 115200 L 153600 115200 L 153600 153600 Z ");
    ASSERT_TRUE(reader_->outline(glyph("closed"), outline));
    EXPECT_EQ(outline_text(outline),
              "M 38400 38400 L 115200 38400 L 115200 115200 L 38400 115200 Z "
              "M 153600 38400 L 192000 38400 L 192000 76800 L 153600 76800 C 153600 65280 153600 49920 153600 38400 Z ");
    ASSERT_TRUE(reader_->outline(glyph("empty"), outline));
    EXPECT_EQ(outline_text(outline), "");
}

// The charset's names, read in place, are FreeType's in each of the three
// charset formats: every standard string and a few of the font's own, the
// font's charset in charset0.otf (format 0, one SID a glyph),
// charset1.otf (format 1, runs of fewer than 256) and charset2.otf (format
// 2, one run of 390).
TEST_F(CffCharstringsReader, CharsetNamesAreFreeTypesInEachFormat) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* font : {"charset0.otf", "charset1.otf", "charset2.otf"}) {
        SCOPED_TRACE(font);
        const std::string file = (fonts_->dir() / font).string();
        const std::string data = otfprep::read_font_file(file);
        const otfprep::SfntFont sfnt(file, data, otfprep::FontChoice{});
        const otfprep::CffCharstrings reader(sfnt.table("CFF ").bytes(), sfnt.units_per_em());
        ASSERT_TRUE(reader.has_glyph_names());
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
        ASSERT_GT(face->num_glyphs, 200);
        int own = 0;
        for (FT_Long g = 0; g < face->num_glyphs; ++g) {
            char name[256];
            ASSERT_EQ(FT_Get_Glyph_Name(face, static_cast<FT_UInt>(g), name, sizeof name), 0);
            EXPECT_EQ(reader.glyph_name(static_cast<unsigned>(g)), name) << g;
            own += std::string(name) == "custom.one" || std::string(name) == "f_f_i";
        }
        EXPECT_EQ(own, 2);
        EXPECT_EQ(reader.glyph_name(static_cast<unsigned>(face->num_glyphs)), "");
        // SfntFont names the glyphs so.
        const otfprep::GlyphNames names = sfnt.glyph_names();
        EXPECT_EQ(names[1], reader.glyph_name(1));
        EXPECT_TRUE(names.find("a.sc").has_value());
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

}  // namespace
