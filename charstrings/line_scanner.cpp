#include "line_scanner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "program_stop.h"

namespace charstrings {

namespace {

bool is_blank(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

// Character classes of the scanner: a word runs over characters above the
// blank that are no delimiter; a delimiter is a token of its own; anything
// else (the blanks, NUL) ends a word.
enum CharacterClass : unsigned char { kEndsWord, kInWord, kDelimiter };

struct CharacterClasses {
    unsigned char of[256];
    constexpr CharacterClasses() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' ? kDelimiter
                    : c > 32                                                           ? kInWord
                                                                                       : kEndsWord;
    }
    unsigned char operator[](char c) const { return of[static_cast<unsigned char>(c)]; }
};
constexpr CharacterClasses character_class;

// The step of next_token on `text` (a line of `size` characters with a NUL
// behind it) from `p`, which stands on the token: the token ends at `*end`;
// the character behind it, when there is one, is taken too (a NUL is
// written there) and so are the blanks after it. Returns the new position.
inline std::size_t take_token(char* text, std::size_t size, std::size_t p, std::size_t* end) {
    if (character_class[text[p]] == kDelimiter) {
        ++p;
    } else {
        // The NUL at text[size] ends every word.
        while (character_class[text[p]] == kInWord) ++p;
    }
    *end = p;
    if (p < size && text[p] != '\0') {
        text[p] = '\0';
        ++p;
    }
    while (is_blank(text[p])) ++p;  // not past text[size], a NUL
    return p;
}

// True when text[start, end), up to a NUL in it (where tokens end), holds
// the two-character text `first` or `second`. memchr finds the first
// character fast; the library's memmem is slow for a needle this short.
bool holds_either(const char* text, std::size_t start, std::size_t end, const char* first,
                  const char* second) {
    if (start >= end) return false;
    const void* nul = std::memchr(text + start, '\0', end - start);
    if (nul != nullptr) end = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
    auto holds = [&](const char* pair) {
        const char* p = text + start;
        const char* const last = text + end - 1;  // the pair's first character stands before it
        while (p < last) {
            p = static_cast<const char*>(std::memchr(p, pair[0], static_cast<std::size_t>(last - p)));
            if (p == nullptr) return false;
            if (p[1] == pair[1]) return true;
            ++p;
        }
        return false;
    };
    return holds(first) || holds(second);
}

}  // namespace

void LineText::assign(const char* text, std::size_t length) {
    if (length + 1 > storage_.size()) storage_.resize(std::max(length + 1, 2 * storage_.size()));
    std::memcpy(storage_.data(), text, length);
    storage_[length] = '\0';
    size_ = length;
}

InputText::InputText(FILE* stream, const std::string& name) {
    const int descriptor = fileno(stream);
    struct stat status;
    const long start = std::ftell(stream);
    if (descriptor >= 0 && start >= 0 && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size >= start) {
        const long page = sysconf(_SC_PAGESIZE);
        const off_t mapped_from = page > 0 ? start / page * page : 0;
        const std::size_t length = static_cast<std::size_t>(status.st_size - mapped_from);
        if (static_cast<std::size_t>(status.st_size - start) > kMaxSize) refuse_size(name);
        if (length == 0) return;
        // Every line is read: the pages are mapped at once, not one fault at
        // a time.
        void* mapping = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, mapped_from);
        if (mapping != MAP_FAILED) {
            mapping_ = mapping;
            mapping_length_ = length;
            data_ = static_cast<const char*>(mapping) + (start - mapped_from);
            size_ = static_cast<std::size_t>(status.st_size - start);
            return;
        }
    }
    // Any other stream is read in doubling pieces, up to kMaxSize bytes.
    std::size_t piece = 1 << 12;
    for (;;) {
        const std::size_t old_size = buffer_.size();
        buffer_.resize(old_size + piece);
        const std::size_t got = std::fread(&buffer_[old_size], 1, piece, stream);
        buffer_.resize(old_size + got);
        if (got < piece) break;
        if (buffer_.size() == kMaxSize) {
            // One byte more is looked for outside the buffer: growing it for
            // that byte would double its memory.
            char more;
            if (std::fread(&more, 1, 1, stream) == 1) refuse_size(name);
            break;
        }
        piece = std::min(buffer_.size(), kMaxSize - buffer_.size());
    }
    if (std::ferror(stream)) fatal("! Cannot read " + name + ": " + std::strerror(errno));
    data_ = buffer_.data();
    size_ = buffer_.size();
}

InputText::InputText(std::string text) : buffer_(std::move(text)) {
    data_ = buffer_.data();
    size_ = buffer_.size();
}

InputText::~InputText() {
    if (mapping_ != nullptr) munmap(mapping_, mapping_length_);
}

void InputText::refuse_size(const std::string& name) {
    fatal("! " + name + " is larger than " + std::to_string(kMaxSize >> 20) + " MiB: it is no input of a font");
}

bool parse_real_prefix(const char* token, float* value) {
    const char* p = token;
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        ++p;
        digits = true;
    }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') {
            ++p;
            digits = true;
        }
    }
    if (!digits) return false;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (*q >= '0' && *q <= '9') {
            while (*q >= '0' && *q <= '9') ++q;
            p = q;
        }
    }
    const std::string number(token, p);
    *value = std::strtof(number.c_str(), nullptr);
    return true;
}

bool is_delimiter(int c) { return c >= 0 && c < 256 && character_class.of[c] == kDelimiter; }

template <class Holds>
bool LineScanner::next_line(Holds holds) {
    scan_position_ = 0;
    const char* const text = input_->data();
    const std::size_t size = input_->size();
    std::size_t next = next_;
    for (;;) {
        while (next < size && (text[next] == ' ' || text[next] == '\r' || text[next] == '\n')) ++next;
        if (next == size) {
            next_ = next;
            current_.clear();
            line_copy_.clear();
            return false;
        }
        // The line ends at its LF or at a CR before it; reading goes on just
        // behind that character (the LF of a CR LF pair is skipped as a
        // blank by the next call, and the position that the second glyph
        // pass returns to is the same).
        const char* const start = text + next;
        const std::size_t rest = size - next;
        const void* lf = std::memchr(start, '\n', rest);
        std::size_t length = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : rest;
        const void* cr = std::memchr(start, '\r', length);
        if (cr != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
        const std::size_t line_start = next;
        next += length < rest ? length + 1 : length;
        if (start[0] == '%') continue;  // comment: the line copy keeps the previous line
        if (!holds(line_start, length)) continue;
        current_.assign(start, length);
        line_copy_.assign(start, length);
        next_ = next;
        return true;
    }
}

bool LineScanner::read_line() {
    return next_line([](std::size_t, std::size_t) { return true; });
}

bool LineScanner::read_line_holding(const char* first, const char* second) {
    const char* const text = input_->data();
    return next_line([&](std::size_t start, std::size_t length) {
        return holds_either(text, start, start + length, first, second);
    });
}

bool LineScanner::read_line_holding(std::string_view word, std::size_t anchor) {
    // One search through the rest of the input, for the anchor character
    // first; the line of an occurrence counts when it is no comment and no
    // NUL ends its tokens before the word.
    const char* const text = input_->data();
    const std::size_t size = input_->size();
    std::size_t from = next_ + anchor;
    for (;;) {
        const void* hit = from < size ? std::memchr(text + from, word[anchor], size - from) : nullptr;
        if (hit == nullptr) {
            next_ = size;
            return read_line();  // the end: the line and its copy become empty
        }
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text) - anchor;
        from = at + anchor + 1;
        if (at + word.size() > size || std::memcmp(text + at, word.data(), word.size()) != 0) continue;
        std::size_t start = at;
        while (start > next_ && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
        std::size_t first = start;
        while (first < at && text[first] == ' ') ++first;
        if (text[first] == '%' || std::memchr(text + start, '\0', at - start) != nullptr) continue;
        next_ = start;
        return read_line();
    }
}

bool LineScanner::line_holds(const char* first, const char* second) const {
    return holds_either(current_.c_str(), std::min(scan_position_, current_.size()), current_.size(), first,
                        second);
}

const char* LineScanner::next_token() {
    const std::size_t size = current_.size();
    const std::size_t p = std::min(scan_position_, size);
    char* text = current_.data();  // text[size] is the terminating NUL
    std::size_t end;
    scan_position_ = take_token(text, size, p, &end);
    return text + p;
}

bool LineScanner::pass_tokens_until(const char* first, const char* second) {
    const std::size_t size = current_.size();
    char* text = current_.data();
    std::size_t p = std::min(scan_position_, size);
    while (p < size && text[p] != '\0') {
        const std::size_t start = p;
        std::size_t end;
        p = take_token(text, size, p, &end);
        if (end - start == 2 && ((text[start] == first[0] && text[start + 1] == first[1]) ||
                                 (text[start] == second[0] && text[start + 1] == second[1]))) {
            scan_position_ = p;
            return true;
        }
    }
    scan_position_ = p;
    return false;
}

void LineScanner::skip_char_and_blanks() {
    std::size_t p = scan_position_;
    if (p < current_.size() && current_[p] != '\0') ++p;
    while (p < current_.size() && is_blank(current_[p])) ++p;
    scan_position_ = p;
}

int16_t LineScanner::read_integer(int base, const char* failure) {
    const char* token = next_token();
    if (base == 10) {
        // Plain decimal numbers, nearly all of them, without strtol: a
        // sign, then up to nine digits (no overflow, no errno to mind).
        LeadingDigits digits;
        if (read_leading_digits(token, 9, &digits) && !(*digits.end >= '0' && *digits.end <= '9')) {
            const long long value = digits.negative ? -digits.magnitude : digits.magnitude;
            if (value < INT16_MIN || value > INT16_MAX) fail("! number out of range");
            return static_cast<int16_t>(value);
        }
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(token, &end, base);
    if (end == token || token[0] == '\0') fail(failure);
    if (errno == ERANGE || value < INT16_MIN || value > INT16_MAX) fail("! number out of range");
    return static_cast<int16_t>(value);
}

float LineScanner::read_real() {
    float value = 0;
    if (!parse_real_prefix(next_token(), &value)) fail("! number expected");
    if (!std::isfinite(value)) fail("! number out of range");
    return value;
}

void LineScanner::expect_word(const char* word) {
    if (!same_text(next_token(), word))
        throw ProgramStop(1, std::string(word) + " expected.\n! syntax error\n" + context());
}

std::string LineScanner::context() const {
    if (line_copy_.empty()) return std::string();
    // The line as far as its first NUL, as a C string prints.
    return std::string(line_copy_.c_str()) + "\n" + std::string(scan_position_, ' ') + "^n\n";
}

void LineScanner::fail(const std::string& message) const { fatal(message, context()); }

}  // namespace charstrings
