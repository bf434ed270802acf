#include "charstring_lister.h"

#include <cstring>
#include <vector>

#include "decimal_text.h"

namespace glyfop {

namespace {

constexpr const char* kOneByteNames[32] = {
    "notdefined_c0",  "hstem",          "notdefined_c2",  "vstem",          "vmoveto",        "rlineto",
    "hlineto",        "vlineto",        "rrcurveto",      "closepath",      "callsubr",       "return",
    "escape",         "hsbw",           "endchar",        "notdefined_c15", "notdefined_c16", "notdefined_c17",
    "notdefined_c18", "notdefined_c19", "notdefined_c20", "rmoveto",        "hmoveto",        "notdefined_c23",
    "notdefined_c24", "notdefined_c25", "notdefined_c26", "notdefined_c27", "notdefined_c28", "notdefined_c29",
    "vhcurveto",      "hvcurveto",
};

constexpr const char* kEscapeNames[34] = {
    "dotsection",     "vstem3",         "hstem3",         "notdefined_e3",  "notdefined_e4",  "notdefined_e5",
    "seac",           "sbw",            "notdefined_e8",  "notdefined_e9",  "notdefined_e10", "notdefined_e11",
    "div",            "notdefined_e13", "notdefined_e14", "notdefined_e15", "callothersubr",  "pop",
    "notdefined_e18", "notdefined_e19", "notdefined_e20", "notdefined_e21", "notdefined_e22", "notdefined_e23",
    "notdefined_e24", "notdefined_e25", "notdefined_e26", "notdefined_e27", "notdefined_e28", "notdefined_e29",
    "notdefined_e30", "notdefined_e31", "notdefined_e32", "setcurrentpoint",
};

constexpr int kReturn = 11;
constexpr int kEscape = 12;
constexpr int kMaxColumn = 120;

// Widths that the column count adds for the items that are not names.
constexpr int kWidthOneByteNumber = 4;
constexpr int kWidthTwoByteNumber = 7;
constexpr int kWidthFiveByteNumber = 9;
constexpr int kWidthUnknownEscape = 17;

char* put_name(char* p, const char* name) {
    while (*name != '\0') *p++ = *name++;
    return p;
}

// The text of an item that a single code gives: a blank and the operator
// name or the number, ready to be copied whole.
struct Item {
    char text[16];
    unsigned char length;  // characters of `text` used, the blank included
    unsigned char width;   // what the item adds to the column count
};

constexpr Item name_item(const char* name) {
    Item item{};
    item.text[0] = ' ';
    int n = 0;
    while (name[n] != '\0') {
        item.text[1 + n] = name[n];
        ++n;
    }
    item.length = static_cast<unsigned char>(1 + n);
    item.width = static_cast<unsigned char>(n);
    return item;
}

// Writes a blank and the decimal `value` (below 10000 in magnitude) at
// `text`; returns the number of characters.
constexpr int number_text(char* text, int value) {
    int n = 0;
    text[n++] = ' ';
    if (value < 0) {
        text[n++] = '-';
        value = -value;
    }
    if (value >= 1000) text[n++] = static_cast<char>('0' + value / 1000);
    if (value >= 100) text[n++] = static_cast<char>('0' + value / 100 % 10);
    if (value >= 10) text[n++] = static_cast<char>('0' + value / 10 % 10);
    text[n++] = static_cast<char>('0' + value % 10);
    return n;
}

constexpr Item number_item(int value) {
    Item item{};
    item.length = static_cast<unsigned char>(number_text(item.text, value));
    item.width = kWidthOneByteNumber;
    return item;
}

// Items by code: the one-byte operators and numbers (codes 0 to 246; the
// entries of return and escape are not used) and the escape operators.
struct ItemTable {
    Item one_byte[247];
    Item escape[34];
};

constexpr ItemTable make_item_table() {
    ItemTable table{};
    for (int code = 0; code < 32; ++code) table.one_byte[code] = name_item(kOneByteNames[code]);
    for (int code = 32; code <= 246; ++code) table.one_byte[code] = number_item(code - 139);
    for (int code = 0; code < 34; ++code) table.escape[code] = name_item(kEscapeNames[code]);
    return table;
}

constexpr ItemTable kItems = make_item_table();

// The two-byte numbers: codes 247 to 250 with the next byte give 108 to 1131,
// codes 251 to 254 give -108 to -1131. Their items (a blank and the number,
// at most seven characters) by (code - 247) * 256 + next byte.
struct ShortItem {
    char text[7];
    unsigned char length;
};

struct TwoByteTable {
    ShortItem items[8 * 256];
};

constexpr TwoByteTable make_two_byte_table() {
    TwoByteTable table{};
    for (int index = 0; index < 8 * 256; ++index) {
        const int high = index / 256;
        const int low = index % 256;
        const int value = high < 4 ? high * 256 + low + 108 : -(high - 4) * 256 - low - 108;
        ShortItem& item = table.items[index];
        item.length = static_cast<unsigned char>(number_text(item.text, value));
    }
    return table;
}

constexpr TwoByteTable kTwoByteItems = make_two_byte_table();

// Copies an item to `p` (which has room for 16 characters); returns the end.
char* put_item(char* p, const Item& item) {
    std::memcpy(p, item.text, sizeof item.text);
    return p + item.length;
}

// The listing is put together in a buffer and goes to the file in large
// pieces: writing each item on its own would cost more than making it. The
// writer keeps its own end pointer (a local, which the compiler can hold in a
// register), and asks for room before each item.
class ListingBuffer {
public:
    explicit ListingBuffer(FILE* out) : out_(out) {}
    char* start() { return buffer_; }
    // Room for at least kItemRoom characters from the returned position on,
    // where the text written so far ends at `end`.
    char* room(char* end) {
        if (end > buffer_ + sizeof buffer_ - kItemRoom) {
            flush(end);
            return buffer_;
        }
        return end;
    }
    void flush(char* end) { std::fwrite(buffer_, 1, static_cast<std::size_t>(end - buffer_), out_); }

    static constexpr std::size_t kItemRoom = 64;

private:
    FILE* out_;
    char buffer_[4096];
};

}  // namespace

const char* one_byte_operator_name(int code) { return code >= 0 && code < 32 ? kOneByteNames[code] : nullptr; }

const char* escape_operator_name(int code) { return code >= 0 && code < 34 ? kEscapeNames[code] : nullptr; }

void list_charstring(const unsigned char* bytes, long length, long len_iv, FILE* out) {
    ListingBuffer listing(out);
    char* end = put_name(listing.start(), "{ ");

    // The bytes, decrypted all at once when they are encrypted (the buffer
    // is kept from call to call).
    static std::vector<unsigned char> plain;
    const unsigned char* next = bytes;
    if (len_iv >= 0 && length > 0) {
        plain.assign(bytes, bytes + length);
        std::uint16_t key = kCharstringKey;
        decrypt_bytes(plain.data(), plain.size(), key);
        next = plain.data();
    }
    // `next` and `last` are plain locals whose address is never taken: the
    // compiler keeps them in registers, although the listing is written
    // through char pointers.
    const unsigned char* const last = next + (length > 0 ? length : 0);
    for (long i = 0; i < len_iv && next < last; ++i) ++next;

    int column = 0;
    while (next < last) {
        int v = *next++;
        end = listing.room(end);
        if (v == kReturn) {
            end = put_name(end, " return");
            break;
        }
        // Each item is a blank and its text (the tables' items hold their
        // blank); the line break, when the item takes the column count over
        // the limit, goes in front of it.
        char* const start = end;
        char* const text = start + 1;
        int width;
        if (v <= 246 && v != kEscape) {
            const Item& item = kItems.one_byte[v];
            end = put_item(start, item);
            width = item.width;
        } else if (v == kEscape) {
            if (last - next < 1) break;
            int e = *next++;
            if (e < 34) {
                const Item& item = kItems.escape[e];
                end = put_item(start, item);
                width = item.width;
            } else {
                *start = ' ';
                width = kWidthUnknownEscape;
                end = put_decimal(put_name(text, "not_defined_e"), e);
            }
        } else if (v <= 254) {
            if (last - next < 1) break;
            const ShortItem& item = kTwoByteItems.items[(v - 247) * 256 + *next++];
            std::memcpy(start, item.text, sizeof item.text);
            end = start + item.length;
            width = kWidthTwoByteNumber;
        } else {
            if (last - next < 4) break;
            std::uint32_t value = 0;
            for (int k = 0; k < 4; ++k) value = (value << 8) | static_cast<std::uint32_t>(*next++);
            width = kWidthFiveByteNumber;
            long signed_value = value >= 0x80000000u ? static_cast<long>(value) - 0x100000000L : static_cast<long>(value);
            *start = ' ';
            end = put_decimal(text, signed_value);
        }
        column += width;
        if (column > kMaxColumn) {
            column = 0;
            std::memmove(start + 3, start, static_cast<std::size_t>(end - start));
            std::memcpy(start, "\n  ", 3);
            end += 3;
        }
    }
    end = put_name(listing.room(end), " } ");
    listing.flush(end);
}

}  // namespace glyfop
