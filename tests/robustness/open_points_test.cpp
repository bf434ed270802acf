// Behaviour the kit chose where the format leaves it open, not shown by the
// programs' own tests: a composite glyph whose program draws before its seac.
#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"

namespace {

using kit_test::RunResult;
using kit_test::Scratch;

std::string data(const std::string& name) { return kit_test::read_file(kit_test::test_data("kurvo/" + name)); }

std::string replace_once(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The block of the glyph `name` in the METAFONT file: from its beginchar
// line to its endchar line.
std::string block_of(const std::string& mf, const std::string& name) {
    const std::size_t title = mf.find("\"" + name + "\";\n");
    if (title == std::string::npos) return "";
    const std::size_t begin = mf.rfind("beginchar(", title);
    const std::size_t end = mf.find("endchar;\n", title);
    return mf.substr(begin, end + 9 - begin);
}

// Its points are defined, its path is never written (the seac macro draws
// the glyph), and nothing of it reaches the composite after it.
TEST(CompositeThatDrawsBeforeSeac, WritesItsPointsButNoPath) {
    Scratch scratch;
    scratch.write("f.cfg", data("shapes.cfg") + "C 2 ; N Aring ;\n");
    scratch.write("f.afm", replace_once(data("shapes.afm"), "EndCharMetrics",
                                        "C -1 ; WX 500 ; N Aring ; B 100 0 250 800 ;\nEndCharMetrics"));
    scratch.write("f.ps", replace_once(data("shapes.ps"), "/Aacute {  0 500 hsbw 0 100 150 65 194 seac }  ND",
                                       "/Aacute {  0 500 hsbw 10 0 rmoveto 20 0 rlineto 0 100 150 65 194 seac }  ND\n"
                                       "/Aring {  0 500 hsbw 0 100 150 65 194 seac }  ND"));
    const RunResult r = kit_test::run_program("kurvo", {"f"}, "", scratch.dir());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string mf = scratch.read("f.mf");

    const std::string drawn = block_of(mf, "Aacute");
    EXPECT_NE(drawn.find("\"Aacute\";\nz1=(10FX,0FY);\nz2=(30FX,0FY);\nseac("), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("FuF"), std::string::npos) << drawn;

    const std::string plain = block_of(mf, "Aring");
    EXPECT_NE(plain.find("\"Aring\";\nseac(194,65,100,150)\nendchar;\n"), std::string::npos) << plain;
    // No path statement between the last glyph's block and the ligature table.
    EXPECT_EQ(mf.find("FuF", mf.find("\"Aacute\";")), std::string::npos);
}

}  // namespace
