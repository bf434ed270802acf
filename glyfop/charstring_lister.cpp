#include "charstring_lister.h"

#include <cstring>

namespace glyfop {

namespace {

const char* const kOneByteNames[32] = {
    "notdefined_c0",  "hstem",          "notdefined_c2",  "vstem",          "vmoveto",        "rlineto",
    "hlineto",        "vlineto",        "rrcurveto",      "closepath",      "callsubr",       "return",
    "escape",         "hsbw",           "endchar",        "notdefined_c15", "notdefined_c16", "notdefined_c17",
    "notdefined_c18", "notdefined_c19", "notdefined_c20", "rmoveto",        "hmoveto",        "notdefined_c23",
    "notdefined_c24", "notdefined_c25", "notdefined_c26", "notdefined_c27", "notdefined_c28", "notdefined_c29",
    "vhcurveto",      "hvcurveto",
};

const char* const kEscapeNames[34] = {
    "dotsection",     "vstem3",         "hstem3",         "notdefined_e3",  "notdefined_e4",  "notdefined_e5",
    "seac",           "sbw",            "notdefined_e8",  "notdefined_e9",  "notdefined_e10", "notdefined_e11",
    "div",            "notdefined_e13", "notdefined_e14", "notdefined_e15", "callothersubr",  "pop",
    "notdefined_e18", "notdefined_e19", "notdefined_e20", "notdefined_e21", "notdefined_e22", "notdefined_e23",
    "notdefined_e24", "notdefined_e25", "notdefined_e26", "notdefined_e27", "notdefined_e28", "notdefined_e29",
    "notdefined_e30", "notdefined_e31", "notdefined_e32", "setcurrentpoint",
};

const int kReturn = 11;
const int kEscape = 12;
const int kMaxColumn = 120;

// Widths that the column count adds for the items that are not names.
const int kWidthOneByteNumber = 4;
const int kWidthTwoByteNumber = 7;
const int kWidthFiveByteNumber = 9;
const int kWidthUnknownEscape = 17;

// Reads the bytes of one charstring in order, decrypting them when they are
// encrypted.
class CharstringBytes {
public:
    CharstringBytes(const unsigned char* bytes, long length, bool encrypted)
        : bytes_(bytes), length_(length), encrypted_(encrypted) {}
    long left() const { return length_ - pos_; }
    unsigned char next() {
        unsigned char c = bytes_[pos_++];
        return encrypted_ ? decrypt_byte(c, key_) : c;
    }

private:
    const unsigned char* bytes_;
    long length_;
    long pos_ = 0;
    bool encrypted_;
    std::uint16_t key_ = kCharstringKey;
};

}  // namespace

const char* one_byte_operator_name(int code) { return code >= 0 && code < 32 ? kOneByteNames[code] : nullptr; }

const char* escape_operator_name(int code) { return code >= 0 && code < 34 ? kEscapeNames[code] : nullptr; }

void list_charstring(const unsigned char* bytes, long length, long len_iv, FILE* out) {
    std::fputs("{ ", out);
    CharstringBytes in(bytes, length, len_iv >= 0);
    for (long i = 0; i < len_iv && in.left() > 0; ++i) in.next();

    int column = 0;
    char item[40];
    while (in.left() > 0) {
        int v = in.next();
        int width;
        if (v == kReturn) {
            std::fputs(" return", out);
            break;
        } else if (v == kEscape) {
            if (in.left() < 1) break;
            int e = in.next();
            if (const char* name = escape_operator_name(e)) {
                width = static_cast<int>(std::strlen(name));
                std::snprintf(item, sizeof item, " %s", name);
            } else {
                width = kWidthUnknownEscape;
                std::snprintf(item, sizeof item, " not_defined_e%u", static_cast<unsigned>(e));
            }
        } else if (v < 32) {
            const char* name = one_byte_operator_name(v);
            width = static_cast<int>(std::strlen(name));
            std::snprintf(item, sizeof item, " %s", name);
        } else if (v <= 246) {
            width = kWidthOneByteNumber;
            std::snprintf(item, sizeof item, " %d", v - 139);
        } else if (v <= 250) {
            if (in.left() < 1) break;
            width = kWidthTwoByteNumber;
            std::snprintf(item, sizeof item, " %d", (v - 247) * 256 + in.next() + 108);
        } else if (v <= 254) {
            if (in.left() < 1) break;
            width = kWidthTwoByteNumber;
            std::snprintf(item, sizeof item, " %d", -(v - 251) * 256 - in.next() - 108);
        } else {
            if (in.left() < 4) break;
            std::uint32_t value = 0;
            for (int k = 0; k < 4; ++k) value = (value << 8) | in.next();
            width = kWidthFiveByteNumber;
            long signed_value = value >= 0x80000000u ? static_cast<long>(value) - 0x100000000L : static_cast<long>(value);
            std::snprintf(item, sizeof item, " %ld", signed_value);
        }
        column += width;
        if (column > kMaxColumn) {
            column = 0;
            std::fputs("\n  ", out);
        }
        std::fputs(item, out);
    }
    std::fputs(" } ", out);
}

}  // namespace glyfop
