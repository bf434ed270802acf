#include "font_program_reader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "font_units.h"
#include "program_stop.h"

namespace kurvo {

using charstrings::LineScanner;

namespace {

// Searched in this order; a line is classified by the first key it contains.
const char* const kKeywords[] = {
    "/FontInfo",   "/FontName",          "/Encoding",       "/PaintType",     "/FontType",
    "/FontMatrix", "/FontBBox",          "/UniqueID",       "/Metrics",       "/StrokeWidth",
    "/Private",    "/CharStrings",       "/FID",            "/version",       "/Notice",
    "/FullName",   "/FamilyName",        "/Weight",         "/ItalicAngle",   "/isFixedPitch",
    "/UnderlinePosition", "/UnderlineThickness", "/BlueFuzz", "/BlueScale",  "/BlueShift",
    "/BlueValues", "/ExpansionFactor",   "/FamilyBlues",    "/FamilyOtherBlues", "/ForceBold",
    "/LanguageGroup", "/lenIV",          "/MinFeature",     "/ND",            "/NP",
    "/OtherBlues", "/OtherSubrs",        "/password",       "/RD",            "/RndStemUp",
    "/StdHW",      "/StdVW",             "/StemSnapH",      "/StemSnapV",     "/Subrs",
};
static_assert(sizeof(kKeywords) / sizeof(kKeywords[0]) == 45, "the keyword table has 45 keys");

enum Key {
    kFontInfo = 0,
    kFontName = 1,
    kPaintType = 3,
    kFontType = 4,
    kFontMatrix = 5,
    kCharStrings = 11,
    kItalicAngle = 18,
    kIsFixedPitch = 19,
    kBlueFuzz = 22,
    kBlueScale = 23,
    kBlueShift = 24,
    kBlueValues = 25,
    kOtherBlues = 35,
    kStdHW = 40,
    kStdVW = 41,
    kStemSnapH = 42,
    kStemSnapV = 43,
    kSubrs = 44,
};

// The numbers of a line's value: after the key, up to "]", "}" or the first
// word that is no number ("def", "readonly"). Reading stops there without a
// message: these values only steer the hinted form.
std::vector<double> numbers_after_key(const char* line, const char* key) {
    std::vector<double> numbers;
    const char* p = std::strstr(line, key);
    if (p == nullptr) return numbers;
    p += std::strlen(key);
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '[' || *p == '{') ++p;
        char* end = nullptr;
        const double value = std::strtod(p, &end);
        if (end == p || !std::isfinite(value)) return numbers;
        numbers.push_back(value);
        p = end;
    }
}

// The font program's angle and the AFM's agree when they are within one
// degree or lean the same way: AFM files round the angle, and the check is
// there to catch an AFM of another font (an upright AFM for an italic font).
bool angles_agree(float program_angle, float afm_angle) {
    if (program_angle == afm_angle) return true;
    if (std::fabs(static_cast<double>(program_angle) - afm_angle) <= 1.0) return true;
    return (program_angle < 0 && afm_angle < 0) || (program_angle > 0 && afm_angle > 0);
}

class FontProgramReader {
public:
    FontProgramReader(LineScanner& ps, const FontValues& afm_font) : ps_(ps), afm_font_(afm_font) {}

    FontProgram read() {
        // The head, up to the "/FontInfo" line, is not interpreted, except
        // that a font matrix set there (as many fonts do) is taken.
        for (;;) {
            if (!ps_.read_line()) return std::move(program_);
            const int key = find_key(ps_.line_copy().c_str());
            if (key == kFontInfo) break;
            if (key == kFontMatrix && starts_with("/FontMatrix")) read_font_matrix();
            if (key == kFontName && starts_with("/FontName")) note_font_name();
        }
        while (ps_.read_line())
            if (act_on_line(find_key(ps_.line_copy().c_str()))) return std::move(program_);
        if (mismatch_pending_) report_mismatch();
        return std::move(program_);
    }

private:
    // Moves past an opening "[" and the blanks behind it, if one stands there.
    void skip_open_bracket() {
        if (ps_.scan_char() == '[') ps_.skip_char_and_blanks();
    }

    void read_font_matrix() {
        ps_.next_token();  // the key
        skip_open_bracket();
        program_.x_scale = ps_.read_real();
        ps_.read_real();
        ps_.read_real();
        program_.y_scale = ps_.read_real();
    }

    // An italic angle or a fixed-pitch flag that disagrees with the AFM's is
    // forgiven when the font program turns out to carry the AFM's font name:
    // the AFM then belongs to this font and merely has the value wrong
    // (logod10's AFM says -12 for an upright font, DejaVuSansMono's AFM that
    // it is not fixed-pitch). The name usually follows the /FontInfo
    // dictionary, so the decision waits for the "/FontName" line, or the end
    // of the dictionaries; the message shows the line of the first value
    // that disagreed.
    [[noreturn]] void report_mismatch() { fatal("! PS en AFM do not match", mismatch_context_); }

    void note_mismatch() {
        if (!mismatch_pending_) mismatch_context_ = ps_.context();
        mismatch_pending_ = true;
        if (!program_.font_name.empty()) settle_mismatch();
    }

    // Settles a pending mismatch once the program's font name is known.
    void settle_mismatch() {
        if (!mismatch_pending_) return;
        if (program_.font_name != afm_font_.font_name) report_mismatch();
        mismatch_pending_ = false;
    }

    void note_font_name() {
        ps_.next_token();  // the key
        const char* name = ps_.next_token();
        if (name[0] == '/') ++name;
        program_.font_name = name;
    }

    void check_italic_angle(float angle) {
        if (!angles_agree(angle, afm_font_.italic_angle)) note_mismatch();
    }

    // True when the line's first token is `key` (a "[" may follow directly).
    bool starts_with(const char* key) const {
        const char* line = ps_.current_line();
        const std::size_t length = std::strlen(key);
        if (std::strncmp(line, key, length) != 0) return false;
        const unsigned char behind = static_cast<unsigned char>(line[length]);
        return behind <= 32 || behind == '[';
    }

    // Acts on one line of the dictionary part; true when the glyph programs begin.
    bool act_on_line(int key) {
        switch (key) {
            case kPaintType:
                ps_.next_token();
                if (ps_.read_int() != 0) ps_.fail("! Can only handle outlinefonts");
                break;
            case kFontType:
                ps_.next_token();
                if (ps_.read_int() != 1) ps_.fail("! Can only translate Type 1 fonts");
                break;
            case kFontMatrix:
                read_font_matrix();
                break;
            case kItalicAngle: {
                ps_.next_token();
                const float angle = ps_.read_real();
                program_.has_italic_angle = true;
                program_.italic_angle = angle;
                check_italic_angle(angle);
                break;
            }
            case kFontName:
                if (!starts_with("/FontName")) break;
                note_font_name();
                settle_mismatch();
                break;
            case kIsFixedPitch: {
                ps_.next_token();
                const char c = ps_.scan_char();
                if ((c == 't' || c == 'T') != afm_font_.fixed_pitch) note_mismatch();
                break;
            }
            case kBlueFuzz:
            case kBlueShift: {
                ps_.next_token();
                const int value = ps_.read_int();
                (key == kBlueFuzz ? program_.hints.blue_fuzz : program_.hints.blue_shift) = value;
                break;
            }
            case kBlueScale:
                ps_.next_token();
                program_.hints.blue_scale = ps_.read_real();
                break;
            case kStdHW:
            case kStemSnapH:
            case kStdVW:
            case kStemSnapV:
                note_stem_widths(key);
                break;
            case kBlueValues:
            case kOtherBlues:
                (key == kBlueValues ? program_.hints.blue_values : program_.hints.other_blues) =
                    numbers_after_key(ps_.current_line(), kKeywords[key]);
                ps_.next_token();
                skip_open_bracket();
                while ((ps_.scan_char() >= '0' && ps_.scan_char() <= '9') || ps_.scan_char() == '-') {
                    ps_.read_int();
                    ps_.read_int();
                }
                break;
            case kCharStrings:
                if (mismatch_pending_) report_mismatch();
                program_.has_glyph_programs = true;
                program_.glyph_start_position = ps_.position();
                ps_.read_line();
                return true;
            case kSubrs:
                charstrings::read_subroutines(ps_, program_.subroutines);
                break;
            default:
                break;
        }
        return false;
    }

    // StdHW and StdVW come first in their list, the snap widths after them.
    void note_stem_widths(int key) {
        if (!starts_with(kKeywords[key])) return;
        const std::vector<double> widths = numbers_after_key(ps_.current_line(), kKeywords[key]);
        const bool vertical = key == kStdVW || key == kStemSnapV;
        std::vector<double>& list = vertical ? program_.hints.vertical_stems : program_.hints.horizontal_stems;
        const bool standard = key == kStdHW || key == kStdVW;
        list.insert(standard ? list.begin() : list.end(), widths.begin(), widths.end());
    }

    LineScanner& ps_;
    const FontValues& afm_font_;
    FontProgram program_;
    bool mismatch_pending_ = false;
    std::string mismatch_context_;  // the line under the message
};

}  // namespace

int find_key(const char* line) {
    // Every key begins with "/": lines without one need no search.
    if (std::strchr(line, '/') == nullptr) return -1;
    for (int i = 0; i < 45; ++i)
        if (std::strstr(line, kKeywords[i]) != nullptr) return i;
    return -1;
}

UnitScale unit_scale(const FontProgram& program) {
    return UnitScale{charstrings::thousandths_per_unit(program.x_scale),
                     charstrings::thousandths_per_unit(program.y_scale)};
}

FontProgram read_font_program(LineScanner& ps, const FontValues& afm_font) {
    return FontProgramReader(ps, afm_font).read();
}

}  // namespace kurvo
