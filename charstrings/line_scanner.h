// The line scanner through which kurvo reads its configuration, its AFM file
// and the decoded font program: one line at a time, blank and comment lines
// skipped, tokens cut out of the line in place, and number and word checks
// that stop the run with a message. One scanner reads one input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace charstrings {

// A line of text, always ended by a NUL (lines may hold NULs of their own),
// in storage that only grows.
class LineText {
public:
    LineText() : storage_(1, '\0') {}
    void assign(const char* text, std::size_t length);
    void clear() {
        size_ = 0;
        storage_[0] = '\0';
    }
    const char* c_str() const { return storage_.data(); }
    char* data() { return storage_.data(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char operator[](std::size_t i) const { return storage_[i]; }

private:
    std::vector<char> storage_;
    std::size_t size_ = 0;
};

// The whole text of one input, taken into memory at once: a regular file is
// mapped (its pages come from the page cache, many at a time), any other
// stream is read to its end, and a text can be given directly.
class InputText {
public:
    // No font program comes near this size; an input that does (a device
    // that never ends, say) is refused instead of filling the memory.
    static constexpr std::size_t kMaxSize = std::size_t(1) << 28;

    // The rest of `stream` from where it stands; `name` names it in the
    // fatal messages for an input that cannot be read or is too large.
    InputText(FILE* stream, const std::string& name);
    explicit InputText(std::string text);
    ~InputText();
    InputText(const InputText&) = delete;
    InputText& operator=(const InputText&) = delete;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    [[noreturn]] static void refuse_size(const std::string& name);

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;
    std::size_t mapping_length_ = 0;
    std::string buffer_;
};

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

// The real that "%f" reads from the start of `token` (sign, digits, an
// optional point, an optional exponent): false when there is none. The value
// is the nearest single-precision number; it may be infinite.
bool parse_real_prefix(const char* token, float* value);

bool is_delimiter(int c);

class LineScanner {
public:
    explicit LineScanner(std::unique_ptr<InputText> input) : input_(std::move(input)) {}

    // Reads the next line that is neither blank nor a comment ("%" first).
    // False at the end of the input; the line and its copy are then empty.
    // A line ends at an LF or a CR; lines of any length are read whole.
    bool read_line();

    // As read_line, but lines that do not hold the two-character text
    // `first` or `second` (up to a NUL in them) are passed over uncopied.
    bool read_line_holding(const char* first, const char* second);

    // As read_line, but lines that do not hold `word` (up to a NUL in them)
    // are passed over unread: the search looks through the rest of the input
    // for word[anchor] first, a character that should be rare in it.
    bool read_line_holding(std::string_view word, std::size_t anchor);

    // True when the rest of the current line, from the scan position on,
    // holds `first` or `second` (up to a NUL in it).
    bool line_holds(const char* first, const char* second) const;

    // The offset in the input of the first character not read yet, and the
    // way back to such an offset.
    std::size_t position() const { return next_; }
    void seek(std::size_t position) { next_ = position < input_->size() ? position : input_->size(); }

    // True when the current line has a token left.
    bool tokens_left() const {
        return scan_position_ < current_.size() && current_[scan_position_] != '\0';
    }

    // True when a token is available, reading the next line when the
    // current one is used up.
    bool more_tokens() { return tokens_left() || read_line(); }

    // Marks the current line as used up; the line copy stays.
    void drop_rest_of_line() { scan_position_ = current_.size(); }

    // The next token, cut out of the current line in place; valid until the
    // next line is read. The character behind a token is always consumed.
    const char* next_token();

    // As next_token, as a copy that the caller owns.
    std::string copy_token() { return std::string(next_token()); }

    // Takes tokens of the current line until one that is the two-character
    // word `first` or `second` has been taken: true then; false when the line
    // is used up first.
    bool pass_tokens_until(const char* first, const char* second);

    // The character at the scan position (0 at the end of the line), not taken.
    char scan_char() const {
        return scan_position_ < current_.size() ? current_[scan_position_] : '\0';
    }

    // Moves the scan position past the character there and the blanks behind it.
    void skip_char_and_blanks();

    // Number readers: the next token converted from its first character on,
    // as scanf's "%o", "%x", "%d" and "%f" would; the rest of the token is
    // ignored. A token that is no such number stops the run with the
    // reader's message; an integer outside the signed 16-bit range, or a
    // real too large for a single-precision value, with "! number out of range".
    int16_t read_octal() { return read_integer(8, "! octal number expected"); }
    int16_t read_hex() { return read_integer(16, "! hexadecimal number expected"); }
    int16_t read_int() { return read_integer(10, "! integer expected"); }
    float read_real();

    // The next token must be `word`; otherwise "%s expected." and "! syntax error".
    void expect_word(const char* word);

    // The line being cut into tokens, the same line unchanged (empty before
    // the first line and after the end of the input), and the scan position.
    const char* current_line() const { return current_.c_str(); }
    const LineText& line_copy() const { return line_copy_; }
    std::size_t scan_position() const { return scan_position_; }

    // What a fatal message shows under it: the line copy and a marker line
    // with a caret under the scan position; nothing before the first line.
    std::string context() const;

    // Stops the run with the fatal `message` and this scanner's context.
    [[noreturn]] void fail(const std::string& message) const;

private:
    // The next line that is neither blank nor a comment and that `holds`
    // (given the line's start and length) accepts.
    template <class Holds>
    bool next_line(Holds holds);
    int16_t read_integer(int base, const char* failure);

    std::unique_ptr<InputText> input_;
    std::size_t next_ = 0;  // first character of the input not read
    LineText current_;      // the line being cut into tokens (NULs written in)
    LineText line_copy_;    // the same line, unchanged
    std::size_t scan_position_ = 0;
};

}  // namespace charstrings
