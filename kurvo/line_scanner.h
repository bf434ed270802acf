// The line scanner that every reader of kurvo uses: one line at a time,
// blank and comment lines skipped, tokens cut out of the line in place, and
// number and word checks that stop the run with a message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kurvo {

// A line of text, always ended by a NUL (lines may hold NULs of their own),
// in storage that only grows.
class LineText {
public:
    LineText() : storage_(1, '\0') {}
    void assign(const char* text, std::size_t length);
    void assign(const std::string& text) { assign(text.data(), text.size()); }
    void clear() {
        size_ = 0;
        storage_[0] = '\0';
    }
    const char* c_str() const { return storage_.data(); }
    char* data() { return storage_.data(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char operator[](std::size_t i) const { return storage_[i]; }
    std::string str() const { return std::string(storage_.data(), size_); }

private:
    std::vector<char> storage_;
    std::size_t size_ = 0;
};

// One state for all inputs: reading a line from any file replaces it.
struct ScannerState {
    LineText current;     // the line being cut into tokens (NULs written in)
    LineText line_copy;   // the same line, unchanged; empty at the start and after an end of input
    std::size_t scan_position = 0;
};

extern ScannerState scanner;

// Back to the state of a new run (no line read, no input held).
void reset_scanner();

// Reads the next line that is neither blank nor a comment ("%" first).
// False at the end of the input; the line and its copy are then empty.
// Lines of any length are read whole. A line ends at an LF or a CR.
//
// The scanner takes the rest of an input into memory when it first reads a
// line from it, so the stream itself stands at its end from then on: ask
// input_position for the position of the next line, and go back with
// seek_input (an fseek of the stream works too: it makes the scanner read
// the stream again from there).
bool read_line(FILE* input);

// As read_line, but lines that do not hold the two-character text `first`
// or `second` (up to a NUL in them) are passed over without being copied.
bool read_line_holding(FILE* input, const char* first, const char* second);

// True when the rest of the current line, from the scan position on, holds
// `first` or `second` (up to a NUL in it).
bool line_holds(const char* first, const char* second);

// The offset in `input` of the first character the scanner has not read,
// as ftell would give it had the lines been read from the stream itself.
long input_position(FILE* input);

// Makes `input` continue at `position` (an offset from input_position).
void seek_input(FILE* input, long position);

// True when the current line has a token left.
bool tokens_left();

// True when a token is available, reading the next line of `input` when the
// current one is used up.
bool more_tokens(FILE* input);

// Marks the current line as used up; the line copy stays.
void drop_rest_of_line();

bool is_delimiter(int c);

// The next token, cut out of the current line in place; valid until the next
// line is read. The character behind a token is always consumed.
const char* next_token();

// Takes tokens of the current line, as next_token would, until one that is
// the two-character word `first` or `second` has been taken: true then; false
// when the line is used up first.
bool pass_tokens_until(const char* first, const char* second);

// True when the NUL-terminated texts `a` and `b` are equal. Compared in
// line, a character at a time: for tokens and keywords of a few characters
// that costs less than a call of the library's strcmp.
inline bool same_text(const char* a, const char* b) {
    while (*a == *b) {
        if (*a == '\0') return true;
        ++a;
        ++b;
    }
    return false;
}

// The fast start of the number readers: an optional sign, then at most
// `max_digits` decimal digits at the start of `text`. False when no digit
// follows the sign; otherwise the digits' value, whether the sign was "-",
// and where the reading stopped (the caller decides whether the number ends
// there).
struct LeadingDigits {
    bool negative = false;
    long long magnitude = 0;
    const char* end = nullptr;
};

inline bool read_leading_digits(const char* text, int max_digits, LeadingDigits* digits) {
    const char* p = text;
    digits->negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (!(*p >= '0' && *p <= '9')) return false;
    long long magnitude = 0;
    for (int count = 0; *p >= '0' && *p <= '9' && count < max_digits; ++p, ++count)
        magnitude = magnitude * 10 + (*p - '0');
    digits->magnitude = magnitude;
    digits->end = p;
    return true;
}

// As next_token, as a copy that the caller owns.
std::string copy_token();

// The character at the scan position (0 at the end of the line), not taken.
char scan_char();

// Moves the scan position past the character there and the blanks behind it.
void skip_char_and_blanks();

// Number readers: the next token converted from its first character on, as
// scanf's "%o", "%x", "%d" and "%f" would; the rest of the token is ignored.
// A token that is no such number stops the run with the reader's message;
// an integer outside the signed 16-bit range, or a real too large for a
// single-precision value, stops it with "! number out of range".
int16_t read_octal();
int16_t read_hex();
int16_t read_int();
float read_real();

// The real that "%f" reads from the start of `token` (sign, digits, an
// optional point, an optional exponent): false when there is none. The value
// is the nearest single-precision number; it may be infinite.
bool parse_real_prefix(const char* token, float* value);

// The next token must be `word`; otherwise "%s expected." and "! syntax error".
void expect_word(const char* word);

// Writes the line copy and the marker line under a report (kurvo's form).
void write_line_context(FILE* console);

}  // namespace kurvo
