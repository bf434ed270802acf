// The installed Type 1 fonts of Debian's fonts-urw-base35 (.t1: clear-text
// head and binary eexec) and TeX Live's Adobe Courier (.pfb) through unclasp
// and glyfop, checked against independent tools: the .chr from the font as
// installed equals the one from the PFA that t1ascii makes of it (up to and
// including the "closefile" line), and every charstring glyfop lists has the
// numbers and operators that fontTools decodes; and kurvo reads the listings
// without a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli_runner.h"

using kit_test::run_program;
using kit_test::Scratch;
namespace fs = std::filesystem;

namespace {

// A file of TeX Live, as kpsewhich finds it.
std::string tex_file(const std::string& name) {
    auto r = run_program("/usr/bin/kpsewhich", {name}, "", fs::temp_directory_path());
    std::string path = r.out.substr(0, r.out.find('\n'));
    EXPECT_FALSE(path.empty()) << "kpsewhich finds no " << name;
    return path;
}

std::vector<fs::path> real_fonts() {
    std::vector<fs::path> fonts;
    for (const auto& entry : fs::directory_iterator("/usr/share/fonts/type1/urw-base35"))
        if (entry.path().extension() == ".t1") fonts.push_back(entry.path());
    std::sort(fonts.begin(), fonts.end());
    fonts.push_back(tex_file("pcrr8a.pfb"));
    return fonts;
}

// True when every line between "currentfile eexec" and the trailer of zeros
// consists of hexadecimal digits.
bool eexec_part_is_hexadecimal(const std::string& pfa) {
    std::size_t p = pfa.find("currentfile eexec\n");
    if (p == std::string::npos) return false;
    p += 18;
    while (p < pfa.size()) {
        std::size_t end = pfa.find('\n', p);
        if (end == std::string::npos) end = pfa.size();
        const std::string line = pfa.substr(p, end - p);
        if (line.find_first_not_of("0") == std::string::npos) return true;
        if (line.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        p = end + 1;
    }
    return true;
}

// The PFA form of a font with a binary eexec part, made the plain way: the
// head up to "currentfile eexec", then every byte after the line end that
// follows it as lines of 64 hexadecimal digits.
std::string hexadecimal_form(const std::string& font) {
    const std::size_t p = font.find("currentfile eexec") + 17;
    std::string pfa = font.substr(0, p) + "\n";
    const char* digits = "0123456789abcdef";
    for (std::size_t i = p + 1; i < font.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(font[i]);
        pfa += digits[b >> 4];
        pfa += digits[b & 15];
        if ((i - p) % 32 == 0) pfa += '\n';
    }
    return pfa + "\n";
}

class RealFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new Scratch;
        fonts_ = real_fonts();
        for (const fs::path& font : fonts_) {
            const std::string stem = font.stem().string();
            // The font as installed.
            auto r = run_program("unclasp", {font.string(), stem + ".chr"}, "", scratch_->dir());
            ASSERT_EQ(r.status, 0) << font << "\n" << r.err;
            // The PFA route.
            r = run_program("/usr/bin/t1ascii", {font.string(), stem + ".pfa"}, "", scratch_->dir());
            ASSERT_EQ(r.status, 0) << font << "\n" << r.err;
            if (!eexec_part_is_hexadecimal(scratch_->read(stem + ".pfa"))) {
                // t1ascii takes a line end followed by "0" inside the binary
                // data for the start of the trailer and copies the rest raw.
                t1ascii_failures_.push_back(stem);
                scratch_->write(stem + ".pfa", hexadecimal_form(kit_test::read_file(font)));
            }
            r = run_program("unclasp", {stem + ".pfa", stem + "-pfa.chr"}, "", scratch_->dir());
            ASSERT_EQ(r.status, 0) << font << "\n" << r.err;
            r = run_program("glyfop", {stem + ".chr", stem + ".ps"}, "", scratch_->dir());
            ASSERT_EQ(r.status, 0) << font << "\n" << r.err;
            ASSERT_NE(r.err.find("Conversion done\n"), std::string::npos);
        }
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }

    static Scratch* scratch_;
    static std::vector<fs::path> fonts_;
    static std::vector<std::string> t1ascii_failures_;
};

Scratch* RealFonts::scratch_ = nullptr;
std::vector<fs::path> RealFonts::fonts_;
std::vector<std::string> RealFonts::t1ascii_failures_;

TEST_F(RealFonts, AllFontsAreThere) {
    // fonts-urw-base35 ships 35 fonts.
    EXPECT_EQ(fonts_.size(), 36u);
    // t1ascii (t1utils 1.41) leaves two of them half binary; for those the
    // PFA route starts from their plain hexadecimal form instead.
    EXPECT_LE(t1ascii_failures_.size(), 2u);
    for (const std::string& stem : t1ascii_failures_) EXPECT_TRUE(stem == "C059-Italic" || stem == "P052-Italic") << stem;
}

TEST_F(RealFonts, InstalledFormGivesThePfaRoutesChrUpToCloseFile) {
    for (const fs::path& font : fonts_) {
        const std::string stem = font.stem().string();
        const std::string chr = scratch_->read(stem + ".chr");
        const std::string from_pfa = scratch_->read(stem + "-pfa.chr");
        const std::size_t close = from_pfa.find("closefile\n");
        ASSERT_NE(close, std::string::npos) << font;
        EXPECT_TRUE(chr == from_pfa.substr(0, close + 10)) << font << ": the two .chr files differ";
        EXPECT_NE(chr.find("currentdict end\n"), std::string::npos) << font;
        EXPECT_EQ(chr.find("currentfile eexec"), std::string::npos) << font;
    }
}

TEST_F(RealFonts, EveryListedCharstringMatchesFontTools) {
    std::vector<std::string> args = {kit_test::source_path("tests/glyfop/charstring_oracle.py").string(), "compare"};
    for (const fs::path& font : fonts_) {
        args.push_back(font.string());
        args.push_back(font.stem().string() + ".ps");
    }
    auto r = run_program("/usr/bin/python3", args, "", scratch_->dir(), 600);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')), fonts_.size()) << r.out;
}

// kurvo reads what glyfop wrote, with the font's own AFM and an empty
// configuration (no glyph is converted, the whole font program is read).
TEST_F(RealFonts, KurvoReadsTheListings) {
    scratch_->write("empty.cfg", "");
    for (const fs::path& font : fonts_) {
        const std::string stem = font.stem().string();
        std::string afm = fs::path(font).replace_extension(".afm").string();
        if (stem == "pcrr8a") afm = tex_file("pcrr8a.afm");
        auto r = run_program("kurvo", {"-a", afm, "-c", "empty", stem}, "", scratch_->dir());
        EXPECT_EQ(r.status, 0) << font << "\n" << r.err;
        EXPECT_EQ(r.err.find("!"), std::string::npos) << font << "\n" << r.err;
        EXPECT_NE(scratch_->read(stem + ".mf").find("end.\n"), std::string::npos) << font;
    }
}

}  // namespace
