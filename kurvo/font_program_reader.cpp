#include "font_program_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kurvo_state.h"
#include "line_scanner.h"
#include "tool_support.h"

namespace kurvo {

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
    kSubrs = 44,
};

// Moves past an opening "[" and the blanks behind it, if one stands there.
void skip_open_bracket() {
    if (scan_char() == '[') skip_char_and_blanks();
}

void read_font_matrix() {
    next_token();  // the key
    skip_open_bracket();
    program.x_scale = read_real();
    read_real();
    read_real();
    program.y_scale = read_real();
}

// The font program's angle and the AFM's agree when they are within one
// degree or lean the same way: AFM files round the angle, and the check is
// there to catch an AFM of another font (an upright AFM for an italic font).
bool angles_agree(float program_angle, float afm_angle) {
    if (program_angle == afm_angle) return true;
    if (std::fabs(static_cast<double>(program_angle) - afm_angle) <= 1.0) return true;
    return (program_angle < 0 && afm_angle < 0) || (program_angle > 0 && afm_angle > 0);
}

// An italic angle that disagrees with the AFM's is forgiven when the font
// program turns out to carry the AFM's font name: the AFM then belongs to this
// font and merely has its angle wrong (logod10's AFM says -12 for an upright
// font). The name usually follows the /FontInfo dictionary, so the decision
// waits for the "/FontName" line, or the end of the dictionaries.
struct AngleCheck {
    std::string program_font_name;  // without its "/"; empty until read
    bool mismatch_pending = false;
    std::string line;                // the "/ItalicAngle" line and its scan position,
    std::size_t scan_position = 0;   // shown with the message
};
AngleCheck angle_check;

[[noreturn]] void report_angle_mismatch() {
    scanner.line_copy.assign(angle_check.line);
    scanner.scan_position = angle_check.scan_position;
    report("! PS en AFM do not match");
    end_program(1);  // not reached: the message is fatal
}

// Settles a pending mismatch once the program's font name is known.
void settle_angle_check() {
    if (!angle_check.mismatch_pending) return;
    if (angle_check.program_font_name != font.font_name) report_angle_mismatch();
    angle_check.mismatch_pending = false;
}

void note_font_name() {
    next_token();  // the key
    const char* name = next_token();
    if (name[0] == '/') ++name;
    angle_check.program_font_name = name;
}

void check_italic_angle(float angle) {
    if (angles_agree(angle, font.italic_angle)) return;
    angle_check.mismatch_pending = true;
    angle_check.line = scanner.line_copy.str();
    angle_check.scan_position = scanner.scan_position;
    if (!angle_check.program_font_name.empty()) settle_angle_check();
}

// A subroutine number: 0 to kMaxSubroutineNumber.
long read_subroutine_number() {
    const char* token = next_token();
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(token, &end, 10);
    if (end == token) report("! integer expected");
    if (n < 0) report("! Negative subroutine number");
    if (errno == ERANGE || n > kMaxSubroutineNumber) report("! Too many Subrs");
    return n;
}

// True when the line's first token is `key` (a "[" may follow directly).
bool starts_with(const char* key) {
    const char* line = scanner.current.c_str();
    const std::size_t length = std::strlen(key);
    if (std::strncmp(line, key, length) != 0) return false;
    const unsigned char behind = static_cast<unsigned char>(line[length]);
    return behind <= 32 || behind == '[';
}

bool line_contains(const char* text) { return std::strstr(scanner.line_copy.c_str(), text) != nullptr; }

// "dup" n tokens... up to and including "return" or "}"; entries end at the
// first line without "dup" anywhere, which is dropped.
void read_subroutines() {
    FILE* in = files.font_program;
    for (;;) {
        if (!read_line(in) || !line_contains("dup")) return;
        expect_word("dup");
        const long n = read_subroutine_number();
        FontProgram::Subroutine subroutine;
        subroutine.defined = true;
        for (;;) {
            subroutine.tokens.push_back(copy_token());
            const std::string& token = subroutine.tokens.back();
            if (token == "return" || token == "}") break;
            if (scan_char() == '\0' && !read_line(in))
                report("! End of file inside a subroutine entry");
        }
        if (program.subroutines.size() <= static_cast<std::size_t>(n)) program.subroutines.resize(n + 1);
        program.subroutines[n] = std::move(subroutine);
    }
}

// Acts on one line of the dictionary part; true when the glyph programs begin.
bool act_on_line(int key) {
    switch (key) {
        case kPaintType:
            next_token();
            if (read_int() != 0) report("! Can only handle outlinefonts");
            break;
        case kFontType:
            next_token();
            if (read_int() != 1) report("! Can only translate Type 1 fonts");
            break;
        case kFontMatrix:
            read_font_matrix();
            break;
        case kItalicAngle: {
            next_token();
            const float angle = read_real();
            program.has_italic_angle = true;
            program.italic_angle = angle;
            check_italic_angle(angle);
            break;
        }
        case kFontName:
            if (!starts_with("/FontName")) break;
            note_font_name();
            settle_angle_check();
            break;
        case kIsFixedPitch: {
            next_token();
            const char c = scan_char();
            if ((c == 't' || c == 'T') != font.fixed_pitch) report("! PS en AFM do not match");
            break;
        }
        case kBlueFuzz:
        case kBlueShift:
            next_token();
            read_int();
            break;
        case kBlueScale:
            next_token();
            read_real();
            break;
        case kBlueValues:
        case kOtherBlues:
            next_token();
            skip_open_bracket();
            while ((scan_char() >= '0' && scan_char() <= '9') || scan_char() == '-') {
                read_int();
                read_int();
            }
            break;
        case kCharStrings:
            if (angle_check.mismatch_pending) report_angle_mismatch();
            program.glyph_start_position = input_position(files.font_program);
            read_line(files.font_program);
            return true;
        case kSubrs:
            read_subroutines();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace

int find_key() {
    const char* line = scanner.line_copy.c_str();
    // Every key begins with "/": lines without one need no search.
    if (std::strchr(line, '/') == nullptr) return -1;
    for (int i = 0; i < 45; ++i)
        if (std::strstr(line, kKeywords[i]) != nullptr) return i;
    return -1;
}

void read_font_program() {
    FILE* in = files.font_program;
    angle_check = AngleCheck();
    // The head, up to the "/FontInfo" line, is not interpreted, except that a
    // font matrix set there (as many fonts do) is taken.
    for (;;) {
        if (!read_line(in)) return;
        const int key = find_key();
        if (key == kFontInfo) break;
        if (key == kFontMatrix && starts_with("/FontMatrix")) read_font_matrix();
        if (key == kFontName && starts_with("/FontName")) note_font_name();
    }
    while (read_line(in))
        if (act_on_line(find_key())) return;
    if (angle_check.mismatch_pending) report_angle_mismatch();
}

}  // namespace kurvo
