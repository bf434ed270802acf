#include "charstring_lister.h"

#include <cstring>

#include "charstring_bytes.h"
#include "decimal_text.h"
#include "type1_operators.h"

namespace glyfop {

namespace {

constexpr int kOneByteOperators = 32;  // codes 0 to 31
constexpr int kEscapeOperators = 34;   // escape codes 0 to 33; above them no name
constexpr int kMaxColumn = 120;

// What the column count adds for the items that are not names.
constexpr int kWidthOneByteNumber = 4;
constexpr int kWidthTwoByteNumber = 7;
constexpr int kWidthFiveByteNumber = 9;
constexpr int kWidthUnknownEscape = 17;

// The item of a one-byte code, or of an escape code: a blank and its text,
// ready to be copied whole. Codes 0 to 31 are operators, 32 to 246 the
// one-byte numbers v - 139; an operator code that the format leaves
// undefined is named "notdefined_c" (one-byte) or "notdefined_e" (escape)
// and its number. One-byte numbers and operators are most of a listing, so
// their texts are made once, here: written from the value each time, they
// cost glyfop 15% more CPU time. The rarer two-byte numbers are written from
// their value.
struct Item {
    char text[16];
    unsigned char length;  // characters of `text` used, the blank included
    unsigned char width;   // what the item adds to the column count
};

constexpr Item operator_item(int code, const char* undefined_prefix, int number) {
    Item item{};
    item.text[0] = ' ';
    int n = 1;
    const char* name = type1_operator_name(code);
    for (const char* c = name != nullptr ? name : undefined_prefix; *c != '\0'; ++c) item.text[n++] = *c;
    if (name == nullptr) {
        if (number >= 10) item.text[n++] = static_cast<char>('0' + number / 10);
        item.text[n++] = static_cast<char>('0' + number % 10);
    }
    item.length = static_cast<unsigned char>(n);
    item.width = static_cast<unsigned char>(n - 1);  // the name's length
    return item;
}

constexpr Item number_item(int value) {
    Item item{};
    int n = 0;
    item.text[n++] = ' ';
    if (value < 0) item.text[n++] = '-';
    const int magnitude = value < 0 ? -value : value;
    if (magnitude >= 100) item.text[n++] = static_cast<char>('0' + magnitude / 100);
    if (magnitude >= 10) item.text[n++] = static_cast<char>('0' + magnitude / 10 % 10);
    item.text[n++] = static_cast<char>('0' + magnitude % 10);
    item.length = static_cast<unsigned char>(n);
    item.width = kWidthOneByteNumber;
    return item;
}

struct ItemTable {
    Item one_byte[247];  // the entries of return and escape are not used
    Item escape[kEscapeOperators];
};

constexpr ItemTable make_item_table() {
    ItemTable table{};
    for (int code = 0; code < kOneByteOperators; ++code)
        table.one_byte[code] = operator_item(code, "notdefined_c", code);
    for (int code = kOneByteOperators; code <= 246; ++code) table.one_byte[code] = number_item(code - 139);
    for (int code = 0; code < kEscapeOperators; ++code)
        table.escape[code] = operator_item(kEscapeCode + code, "notdefined_e", code);
    return table;
}

constexpr ItemTable kItems = make_item_table();

char* put_text(char* p, const char* text) {
    while (*text != '\0') *p++ = *text++;
    return p;
}

// Copies an item to `p` (which has room for 16 characters); returns the end.
char* put_item(char* p, const Item& item) {
    std::memcpy(p, item.text, sizeof item.text);
    return p + item.length;
}

// A blank and the decimal number.
char* put_number(char* p, long value) {
    *p = ' ';
    return put_decimal(p + 1, value);
}

// Counts the width of the item about to be written; when that takes the
// column count over the limit, the item starts a new line ("\n  ") and the
// count starts again from 0.
char* break_before(char* p, int& column, int width) {
    column += width;
    if (column <= kMaxColumn) return p;
    column = 0;
    std::memcpy(p, "\n  ", 3);
    return p + 3;
}

// The listing is put together in a buffer and goes to the file (or the
// text) in large pieces: writing each item on its own would cost more than
// making it. The writer keeps its own end pointer (a local, which the
// compiler can hold in a register), and asks for room before each item.
class ListingBuffer {
public:
    explicit ListingBuffer(FILE* out) : out_(out) {}
    explicit ListingBuffer(std::string& text) : text_(&text) {}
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
    void flush(char* end) {
        const std::size_t size = static_cast<std::size_t>(end - buffer_);
        if (text_ != nullptr)
            text_->append(buffer_, size);
        else
            std::fwrite(buffer_, 1, size, out_);
    }

    // The longest item with its line break: "\n  " and " not_defined_e255".
    static constexpr std::size_t kItemRoom = 32;

private:
    FILE* out_ = nullptr;
    std::string* text_ = nullptr;
    char buffer_[4096];
};

// The items of one listing, put into the buffer; the decoder calls these.
class ListingItems {
public:
    ListingItems(ListingBuffer& listing, char* end) : listing_(listing), end_(end) {}

    void one_byte(int v) {
        const Item& item = kItems.one_byte[v];
        end_ = put_item(break_before(listing_.room(end_), column_, item.width), item);
    }
    void escape(int e) {
        char* p = listing_.room(end_);
        if (e < kEscapeOperators) {
            const Item& item = kItems.escape[e];
            end_ = put_item(break_before(p, column_, item.width), item);
        } else {
            end_ = put_decimal(put_text(break_before(p, column_, kWidthUnknownEscape), " not_defined_e"), e);
        }
    }
    void number(long value, int bytes) {
        const int width = bytes == 2 ? kWidthTwoByteNumber : kWidthFiveByteNumber;
        end_ = put_number(break_before(listing_.room(end_), column_, width), value);
    }
    void ret() { end_ = put_text(listing_.room(end_), " return"); }

    char* end() const { return end_; }

private:
    ListingBuffer& listing_;
    char* end_;
    int column_ = 0;
};

// The listing of one charstring, through `listing`.
void list_into(ListingBuffer& listing, unsigned char* bytes, long length, long len_iv) {
    const unsigned char* program = decrypt_charstring(bytes, length, len_iv);
    ListingItems items(listing, put_text(listing.start(), "{ "));
    decode_charstring(program, bytes + (length > 0 ? length : 0), items);
    char* end = put_text(listing.room(items.end()), " } ");
    listing.flush(end);
}

}  // namespace

void list_charstring(unsigned char* bytes, long length, long len_iv, FILE* out) {
    ListingBuffer listing(out);
    list_into(listing, bytes, length, len_iv);
}

void list_charstring(unsigned char* bytes, long length, long len_iv, std::string& out) {
    ListingBuffer listing(out);
    list_into(listing, bytes, length, len_iv);
}

}  // namespace glyfop
