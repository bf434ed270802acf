#include "line_scanner.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tool_support.h"

namespace kurvo {

ScannerState scanner;

namespace {

bool is_blank(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

// Characters that continue a word: above the blank and no delimiter.
struct WordCharacters {
    bool table[256];
    WordCharacters() {
        for (int c = 0; c < 256; ++c) table[c] = c > 32 && !is_delimiter(c);
    }
};
const WordCharacters word_characters;

// The buffer that read_line's getdelim fills and grows; kept for the run.
char* line_text = nullptr;
std::size_t line_capacity = 0;

// Integer reader shared by the three bases: the longest prefix strtol takes.
int16_t read_integer(int base, const char* failure) {
    const char* token = next_token();
    if (base == 10) {
        // Plain decimal numbers, nearly all of them, without strtol: a
        // sign, then up to nine digits (no overflow, no errno to mind).
        const char* p = token;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        if (*p >= '0' && *p <= '9') {
            long value = 0;
            int digits = 0;
            while (*p >= '0' && *p <= '9' && digits < 9) {
                value = value * 10 + (*p - '0');
                ++p;
                ++digits;
            }
            if (!(*p >= '0' && *p <= '9')) {
                if (negative) value = -value;
                if (value < INT16_MIN || value > INT16_MAX) report("! number out of range");
                return static_cast<int16_t>(value);
            }
        }
    }
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(token, &end, base);
    if (end == token || token[0] == '\0') report(failure);
    if (errno == ERANGE || value < INT16_MIN || value > INT16_MAX) report("! number out of range");
    return static_cast<int16_t>(value);
}

}  // namespace

void reset_scanner() {
    scanner.current.clear();
    scanner.line_copy.clear();
    scanner.scan_position = 0;
}

bool read_line(FILE* input) {
    scanner.scan_position = 0;
    for (;;) {
        int c;
        do {
            c = getc_unlocked(input);
        } while (c == ' ' || c == '\r' || c == '\n');
        if (c == EOF) {
            scanner.current.clear();
            scanner.line_copy.clear();
            return false;
        }
        // getdelim finds the LF in the stream's buffer at once. A line also
        // ends at a CR: the characters read behind the first CR go back to
        // the stream, so that it stands just behind the CR, as if the line
        // had been read up to it (the LF of a CR LF pair is skipped by the
        // next call, and the position that the second glyph pass returns to
        // is the same).
        ungetc(c, input);
        const ssize_t got = getdelim(&line_text, &line_capacity, '\n', input);
        std::size_t length = got > 0 ? static_cast<std::size_t>(got) : 0;
        if (length > 0 && line_text[length - 1] == '\n') --length;
        if (const void* cr = std::memchr(line_text, '\r', length)) {
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(cr) - line_text);
            for (std::size_t i = static_cast<std::size_t>(got); i > end + 1; --i)
                ungetc(static_cast<unsigned char>(line_text[i - 1]), input);
            length = end;
        }
        scanner.current.assign(line_text, length);
        if (line_text[0] == '%') continue;  // comment: the line copy keeps the previous line
        scanner.line_copy.assign(line_text, length);
        return true;
    }
}

bool more_tokens(FILE* input) {
    if (scanner.scan_position < scanner.current.size() &&
        scanner.current[scanner.scan_position] != '\0')
        return true;
    return read_line(input);
}

void drop_rest_of_line() { scanner.scan_position = scanner.current.size(); }

bool is_delimiter(int c) {
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

const char* next_token() {
    std::string& line = scanner.current;
    std::size_t size = line.size();
    std::size_t p = scanner.scan_position;
    if (p > size) p = size;
    char* text = &line[0];  // line[size] is the terminating NUL
    const std::size_t start = p;
    if (p < size && text[p] != '\0' && is_delimiter(text[p])) {
        ++p;
    } else {
        // The NUL at text[size] ends every word.
        while (word_characters.table[static_cast<unsigned char>(text[p])]) ++p;
    }
    if (p < size && text[p] != '\0') {
        text[p] = '\0';
        ++p;
    }
    while (p < size && is_blank(text[p])) ++p;
    scanner.scan_position = p;
    return text + start;
}

std::string copy_token() { return std::string(next_token()); }

char scan_char() {
    if (scanner.scan_position >= scanner.current.size()) return '\0';
    return scanner.current[scanner.scan_position];
}

void skip_char_and_blanks() {
    std::string& line = scanner.current;
    std::size_t p = scanner.scan_position;
    if (p < line.size() && line[p] != '\0') ++p;
    while (p < line.size() && is_blank(line[p])) ++p;
    scanner.scan_position = p;
}

int16_t read_octal() { return read_integer(8, "! octal number expected"); }
int16_t read_hex() { return read_integer(16, "! hexadecimal number expected"); }
int16_t read_int() { return read_integer(10, "! integer expected"); }

bool parse_real_prefix(const char* token, float* value) {
    const char* p = token;
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    while (*p >= '0' && *p <= '9') { ++p; digits = true; }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') { ++p; digits = true; }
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
    std::string number(token, p);
    *value = std::strtof(number.c_str(), nullptr);
    return true;
}

float read_real() {
    float value = 0;
    if (!parse_real_prefix(next_token(), &value)) report("! number expected");
    if (!std::isfinite(value)) report("! number out of range");
    return value;
}

void expect_word(const char* word) {
    if (std::strcmp(next_token(), word) != 0) {
        std::fprintf(stderr, "%s expected.", word);
        report("! syntax error");
    }
}

void write_line_context(FILE* console) {
    if (scanner.line_copy.empty()) return;
    std::fprintf(console, "%s\n", scanner.line_copy.c_str());
    for (std::size_t i = 0; i < scanner.scan_position; ++i) std::fputc(' ', console);
    std::fputs("^n\n", console);
}

}  // namespace kurvo
