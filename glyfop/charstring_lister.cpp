#include "charstring_lister.h"

#include <cstring>

#include "decimal_text.h"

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

char* put_name(char* p, const char* name) {
    while (*name != '\0') *p++ = *name++;
    return p;
}

// The listing is put together in a buffer and goes to the file in large
// pieces: writing each item on its own would cost more than making it.
class ListingBuffer {
public:
    explicit ListingBuffer(FILE* out) : out_(out) {}
    ~ListingBuffer() { flush(); }
    // Room for at least kItemRoom characters at the returned position.
    char* position() {
        if (used_ > sizeof buffer_ - kItemRoom) flush();
        return buffer_ + used_;
    }
    void advance_to(char* end) { used_ = static_cast<std::size_t>(end - buffer_); }
    void put(const char* text) { advance_to(put_name(position(), text)); }

    static constexpr std::size_t kItemRoom = 64;

private:
    void flush() {
        std::fwrite(buffer_, 1, used_, out_);
        used_ = 0;
    }
    FILE* out_;
    char buffer_[4096];
    std::size_t used_ = 0;
};

}  // namespace

const char* one_byte_operator_name(int code) { return code >= 0 && code < 32 ? kOneByteNames[code] : nullptr; }

const char* escape_operator_name(int code) { return code >= 0 && code < 34 ? kEscapeNames[code] : nullptr; }

void list_charstring(const unsigned char* bytes, long length, long len_iv, FILE* out) {
    ListingBuffer listing(out);
    listing.put("{ ");
    CharstringBytes in(bytes, length, len_iv >= 0);
    for (long i = 0; i < len_iv && in.left() > 0; ++i) in.next();

    int column = 0;
    while (in.left() > 0) {
        int v = in.next();
        if (v == kReturn) {
            listing.put(" return");
            break;
        }
        // Each item is a blank and its text; the line break, when the item
        // takes the column count over the limit, goes in front of it.
        char* const start = listing.position();
        char* const text = start + 1;
        char* end;
        int width;
        if (v == kEscape) {
            if (in.left() < 1) break;
            int e = in.next();
            if (const char* name = escape_operator_name(e)) {
                end = put_name(text, name);
                width = static_cast<int>(end - text);
            } else {
                width = kWidthUnknownEscape;
                end = put_decimal(put_name(text, "not_defined_e"), e);
            }
        } else if (v < 32) {
            end = put_name(text, one_byte_operator_name(v));
            width = static_cast<int>(end - text);
        } else if (v <= 246) {
            width = kWidthOneByteNumber;
            end = put_decimal(text, v - 139);
        } else if (v <= 250) {
            if (in.left() < 1) break;
            width = kWidthTwoByteNumber;
            end = put_decimal(text, (v - 247) * 256 + in.next() + 108);
        } else if (v <= 254) {
            if (in.left() < 1) break;
            width = kWidthTwoByteNumber;
            end = put_decimal(text, -(v - 251) * 256 - in.next() - 108);
        } else {
            if (in.left() < 4) break;
            std::uint32_t value = 0;
            for (int k = 0; k < 4; ++k) value = (value << 8) | in.next();
            width = kWidthFiveByteNumber;
            long signed_value = value >= 0x80000000u ? static_cast<long>(value) - 0x100000000L : static_cast<long>(value);
            end = put_decimal(text, signed_value);
        }
        *start = ' ';
        column += width;
        if (column > kMaxColumn) {
            column = 0;
            std::memmove(start + 3, start, static_cast<std::size_t>(end - start));
            std::memcpy(start, "\n  ", 3);
            end += 3;
        }
        listing.advance_to(end);
    }
    listing.put(" } ");
}

}  // namespace glyfop
