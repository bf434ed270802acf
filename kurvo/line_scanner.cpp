#include "line_scanner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tool_support.h"

namespace kurvo {

ScannerState scanner;

namespace {

bool is_blank(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

// Character classes of the scanner: a word runs over characters above the
// blank that are no delimiter; a delimiter is a token of its own; anything
// else (the blanks, NUL) ends a word.
enum CharacterClass : unsigned char { kEndsWord, kInWord, kDelimiter };

struct CharacterClasses {
    unsigned char of[256];
    CharacterClasses() {
        for (int c = 0; c < 256; ++c) of[c] = is_delimiter(c) ? kDelimiter : c > 32 ? kInWord : kEndsWord;
    }
    unsigned char operator[](char c) const { return of[static_cast<unsigned char>(c)]; }
};
const CharacterClasses character_class;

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

// The rest of an input, taken into memory at once: lines are then found
// with memchr and copied once, instead of going through the stream's buffer
// a character or a call at a time. A regular file is mapped (its pages come
// straight from the page cache, many at a time); other streams are read into
// a buffer.
struct Source {
    FILE* file = nullptr;
    const char* text = nullptr;  // the input from `base` to its end
    std::size_t size = 0;
    long base = 0;               // offset of text[0] in the file (ftell's; -1 when unknown)
    std::size_t next = 0;        // first character not read

    void* mapping = nullptr;     // the mapped part of a regular file
    std::size_t mapping_length = 0;
    std::unique_ptr<char[]> buffer;  // or the characters read
    std::size_t capacity = 0;

    // Where the characters that lines are searched for (CR, NUL, the first
    // character of an end mark) next occur: the search of one line finds
    // the next occurrence for the lines up to it as well.
    struct Occurrence {
        char c = 0;
        bool known = false;
        std::size_t from = 0;  // searched from here on ...
        std::size_t at = 0;    // ... and found here (`size`: not at all)
    };
    Occurrence occurrences[4];

    void release() {
        if (mapping != nullptr) munmap(mapping, mapping_length);
        mapping = nullptr;
        mapping_length = 0;
        text = nullptr;
        size = 0;
        for (Occurrence& o : occurrences) o.known = false;
    }

    // The first `c` at or after `from`, or `size`.
    std::size_t find(char c, std::size_t from) {
        Occurrence* o = occurrences;
        while (o < occurrences + 3 && o->known && o->c != c) ++o;
        if (o->known && o->c == c && o->from <= from && from <= o->at) return o->at;
        const void* hit = from < size ? std::memchr(text + from, c, size - from) : nullptr;
        o->c = c;
        o->known = true;
        o->from = from;
        o->at = hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - text) : size;
        return o->at;
    }

};

// One source per input in use (configuration, AFM, font program, and one
// spare), so that inputs read by turns each keep their place.
constexpr int kSources = 4;
Source sources[kSources];
int last_used = 0;

// A source holds `file` while the stream stands at its end (or has failed):
// a stream put elsewhere (fseek) or a new stream at the same address is read
// afresh.
bool holds(const Source& source, FILE* file) {
    return source.file == file && (std::feof(file) || std::ferror(file));
}

// Maps the rest of a regular file and leaves the stream at its end; false
// when the stream is no regular file or the mapping fails.
bool map_rest(Source& source, FILE* file) {
    struct stat status;
    const int descriptor = fileno(file);
    if (source.base < 0 || descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < source.base)
        return false;
    const long page = sysconf(_SC_PAGESIZE);
    const off_t start = page > 0 ? source.base / page * page : 0;
    const std::size_t length = static_cast<std::size_t>(status.st_size - start);
    if (length > 0) {
        // Every line is read: the pages are mapped at once, not one fault at
        // a time.
        void* mapping = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, start);
        if (mapping == MAP_FAILED) return false;
        source.mapping = mapping;
        source.mapping_length = length;
        source.text = static_cast<const char*>(mapping) + (source.base - start);
    }
    source.size = static_cast<std::size_t>(status.st_size - source.base);
    // The stream is put at its end without reading the file again (an
    // fseek there would read the last block): the descriptor goes to the
    // end, where one read finds the end of file. A stream that still had
    // characters of its own buffered is left as it was.
    const off_t descriptor_at = lseek(descriptor, 0, SEEK_CUR);
    if (descriptor_at < 0 || lseek(descriptor, 0, SEEK_END) < 0) {
        source.release();
        return false;
    }
    const int c = std::fgetc(file);
    if (c != EOF || !std::feof(file)) {
        lseek(descriptor, descriptor_at, SEEK_SET);
        if (c != EOF) std::ungetc(c, file);
        source.release();
        return false;
    }
    return true;
}

// Reads the rest of any stream, in doubling pieces.
void read_rest(Source& source, FILE* file) {
    std::size_t piece = 1 << 12;
    for (;;) {
        if (source.size + piece > source.capacity) {
            std::unique_ptr<char[]> larger(new char[source.size + piece]);
            if (source.size > 0) std::memcpy(larger.get(), source.buffer.get(), source.size);
            source.buffer = std::move(larger);
            source.capacity = source.size + piece;
        }
        const std::size_t got = std::fread(source.buffer.get() + source.size, 1, piece, file);
        source.size += got;
        if (got < piece) break;
        piece = source.size;
    }
    source.text = source.buffer.get();
}

void load(Source& source, FILE* file) {
    source.release();
    source.file = file;
    source.base = std::ftell(file);
    source.next = 0;
    if (!map_rest(source, file)) read_rest(source, file);
}

Source& source_for(FILE* file) {
    if (holds(sources[last_used], file)) return sources[last_used];
    for (int i = 0; i < kSources; ++i)
        if (holds(sources[i], file)) return sources[last_used = i];
    // A source of a stream that is no longer at its end, or else the one
    // after the last used.
    int slot = -1;
    for (int i = 0; i < kSources && slot < 0; ++i)
        if (sources[i].file == file) slot = i;
    if (slot < 0) slot = (last_used + 1) % kSources;
    last_used = slot;
    load(sources[slot], file);
    return sources[slot];
}

// Integer reader shared by the three bases: the longest prefix strtol takes.
int16_t read_integer(int base, const char* failure) {
    const char* token = next_token();
    if (base == 10) {
        // Plain decimal numbers, nearly all of them, without strtol: a
        // sign, then up to nine digits (no overflow, no errno to mind).
        LeadingDigits digits;
        if (read_leading_digits(token, 9, &digits) && !(*digits.end >= '0' && *digits.end <= '9')) {
            const long long value = digits.negative ? -digits.magnitude : digits.magnitude;
            if (value < INT16_MIN || value > INT16_MAX) report("! number out of range");
            return static_cast<int16_t>(value);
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

void LineText::assign(const char* text, std::size_t length) {
    if (length + 1 > storage_.size()) storage_.resize(std::max(length + 1, 2 * storage_.size()));
    std::memcpy(storage_.data(), text, length);
    storage_[length] = '\0';
    size_ = length;
}

void reset_scanner() {
    scanner.current.clear();
    scanner.line_copy.clear();
    scanner.scan_position = 0;
    for (Source& source : sources) {
        source.file = nullptr;
        source.release();
        source.buffer.reset();
        source.capacity = 0;
        source.base = 0;
        source.next = 0;
    }
    last_used = 0;
}

namespace {

// True when text[start, end), up to a NUL in it (where tokens end), holds
// the two-character text `first` or `second`. `find(c, from)` gives the
// position of the first `c` at or after `from`, or `end` or more when there
// is none before `end`. (memchr finds the first character fast; the
// library's memmem is slow for a needle this short.)
template <class Find>
bool holds_either(const char* text, std::size_t start, std::size_t end, const char* first, const char* second,
                  Find find) {
    end = std::min(end, find('\0', start));
    auto holds = [&](const char* pair) {
        for (std::size_t p = find(pair[0], start); p + 1 < end; p = find(pair[0], p + 1))
            if (text[p + 1] == pair[1]) return true;
        return false;
    };
    return holds(first) || holds(second);
}

// The next line that is neither blank nor a comment and, when `first` is
// given, holds `first` or `second`; lines passed over are not copied.
bool next_line(FILE* input, const char* first, const char* second) {
    scanner.scan_position = 0;
    Source& source = source_for(input);
    const char* const text = source.text;
    const std::size_t size = source.size;
    std::size_t next = source.next;
    for (;;) {
        while (next < size && (text[next] == ' ' || text[next] == '\r' || text[next] == '\n')) ++next;
        if (next == size) {
            source.next = next;
            scanner.current.clear();
            scanner.line_copy.clear();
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
        const std::size_t cr = source.find('\r', next);
        if (cr < next + length) length = cr - next;
        const std::size_t line_start = next;
        next += length < rest ? length + 1 : length;
        if (start[0] == '%') continue;  // comment: the line copy keeps the previous line
        if (first != nullptr &&
            !holds_either(text, line_start, line_start + length, first, second,
                          [&source](char c, std::size_t from) { return source.find(c, from); }))
            continue;
        scanner.current.assign(start, length);
        scanner.line_copy.assign(start, length);
        source.next = next;
        return true;
    }
}

}  // namespace

bool read_line(FILE* input) { return next_line(input, nullptr, nullptr); }

bool read_line_holding(FILE* input, const char* first, const char* second) {
    return next_line(input, first, second);
}

bool line_holds(const char* first, const char* second) {
    const char* const text = scanner.current.c_str();
    const std::size_t size = scanner.current.size();
    return holds_either(text, std::min(scanner.scan_position, size), size, first, second,
                        [text, size](char c, std::size_t from) {
                            const void* hit = std::memchr(text + from, c, size - from);
                            return hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - text)
                                                  : size;
                        });
}

long input_position(FILE* input) {
    for (const Source& source : sources)
        if (holds(source, input)) return source.base < 0 ? -1 : source.base + static_cast<long>(source.next);
    return std::ftell(input);
}

void seek_input(FILE* input, long position) {
    for (Source& source : sources) {
        if (holds(source, input) && source.base >= 0 && position >= source.base &&
            position - source.base <= static_cast<long>(source.size)) {
            source.next = static_cast<std::size_t>(position - source.base);
            return;
        }
    }
    std::fseek(input, position, SEEK_SET);
}

bool tokens_left() {
    return scanner.scan_position < scanner.current.size() && scanner.current[scanner.scan_position] != '\0';
}

bool more_tokens(FILE* input) { return tokens_left() || read_line(input); }

void drop_rest_of_line() { scanner.scan_position = scanner.current.size(); }

bool is_delimiter(int c) {
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

const char* next_token() {
    LineText& line = scanner.current;
    const std::size_t size = line.size();
    std::size_t p = scanner.scan_position;
    if (p > size) p = size;
    char* text = line.data();  // text[size] is the terminating NUL
    std::size_t end;
    scanner.scan_position = take_token(text, size, p, &end);
    return text + p;
}

bool pass_tokens_until(const char* first, const char* second) {
    LineText& line = scanner.current;
    const std::size_t size = line.size();
    char* text = line.data();
    std::size_t p = scanner.scan_position;
    if (p > size) p = size;
    while (p < size && text[p] != '\0') {
        const std::size_t start = p;
        std::size_t end;
        p = take_token(text, size, p, &end);
        if (end - start == 2 && ((text[start] == first[0] && text[start + 1] == first[1]) ||
                                 (text[start] == second[0] && text[start + 1] == second[1]))) {
            scanner.scan_position = p;
            return true;
        }
    }
    scanner.scan_position = p;
    return false;
}

std::string copy_token() { return std::string(next_token()); }

char scan_char() {
    if (scanner.scan_position >= scanner.current.size()) return '\0';
    return scanner.current[scanner.scan_position];
}

void skip_char_and_blanks() {
    const LineText& line = scanner.current;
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
    if (!same_text(next_token(), word)) {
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
