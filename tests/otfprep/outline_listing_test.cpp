// The listing goes to its file in pieces: a listing of many pieces must
// give every glyph once, in order, each piece ending where the next begins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outline_listing.h"

namespace {

TEST(FontListing, ManyPiecesGiveEveryGlyphOnceInOrder) {
    // 20,000 glyphs of "0 500 hsbw endchar" (bytes 139, 248 136, 13, 14):
    // about 700 KB of text, three pieces and a rest.
    const std::string charstring = "\x8b\xf8\x88\x0d\x0e";
    otfprep::FontListing listing;
    listing.head.facts.postscript_name = "Many";
    const int count = 20000;
    for (int g = 0; g < count; ++g) {
        listing.glyphs.push_back(otfprep::ListedGlyph{"g" + std::to_string(g), listing.charstrings.size(),
                                                      charstring.size()});
        listing.charstrings += charstring;
    }
    std::vector<std::string> pieces;
    listing.write([&pieces](const std::string& piece) { pieces.push_back(piece); });
    ASSERT_GT(pieces.size(), 2u);
    std::string text;
    for (const std::string& piece : pieces) text += piece;

    std::string expected;
    for (int g = 0; g < count; ++g) expected += "/g" + std::to_string(g) + " {  0 500 hsbw endchar } ND\n";
    const std::size_t first = text.find("/g0 {");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.substr(first, expected.size()), expected);
    EXPECT_EQ(text.substr(first + expected.size()),
              "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n");
    EXPECT_EQ(listing.text(), text);
}

}  // namespace
