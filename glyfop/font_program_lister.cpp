#include "font_program_lister.h"

#include <cstring>
#include <memory>
#include <string>

#include "charstring_lister.h"
#include "checked_streams.h"
#include "program_stop.h"

namespace glyfop {

namespace {

const int kRingSize = 20;
const int kDotEvery = 20;
const long kNumberLimit = 1000000000L;
const char kNoCharstrings[] = "! No /Subrs or /CharStrings line: the input holds no charstrings to list";
// The most text that the head (up to the /Subrs or /CharStrings line) and
// the text between two charstrings may hold. No font comes near it (the
// largest head of the TeX Live and URW fonts has 12,936 bytes, their longest
// text between charstrings 103); it ends the run on endless input such as
// /dev/zero.
const long kMaxText = 1L << 20;

// Finds a word anywhere in a stream of characters, one character at a time.
// The words searched for here begin with "/" and hold no other "/", so a
// mismatch only has to look at whether it starts the word anew.
class WordMatch {
public:
    explicit WordMatch(const char* word) : word_(word), length_(std::strlen(word)) {}
    // True when `c` completes the word.
    bool feed(int c) {
        if (c == static_cast<unsigned char>(word_[matched_])) {
            if (++matched_ == length_) {
                matched_ = 0;
                return true;
            }
        } else {
            matched_ = c == static_cast<unsigned char>(word_[0]) ? 1 : 0;
        }
        return false;
    }
    void reset() { matched_ = 0; }

private:
    const char* word_;
    std::size_t length_;
    std::size_t matched_ = 0;
};

// A decimal integer as glyfop reads "/lenIV" values and charstring lengths:
// leading spaces and tabs, one sign, then digits up to the first other
// character; no digit gives 0. Values are held within +-kNumberLimit.
class DecimalReader {
public:
    void feed(int c) {
        switch (state_) {
            case State::kBlanks:
                if (c == ' ' || c == '\t') return;
                if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    state_ = State::kDigits;
                    return;
                }
                state_ = State::kDigits;
                [[fallthrough]];
            case State::kDigits:
                if (c >= '0' && c <= '9') {
                    value_ = value_ * 10 + (c - '0');
                    if (value_ > kNumberLimit) value_ = kNumberLimit;
                } else {
                    state_ = State::kDone;
                }
                return;
            case State::kDone:
                return;
        }
    }
    long value() const { return negative_ ? -value_ : value_; }

private:
    enum class State { kBlanks, kDigits, kDone };
    State state_ = State::kBlanks;
    bool negative_ = false;
    long value_ = 0;
};

// Where the lister puts the text it passes on and the charstrings it finds:
// the listing into a file, as glyfop writes it ...
class FileListing {
public:
    explicit FileListing(OutputFile& output) : output_(output), out_(output.stream()) {}
    void put(int c) { putc_unlocked(c, out_); }
    void write(const char* text, std::size_t length) { std::fwrite(text, 1, length, out_); }
    void charstring(unsigned char* bytes, long length, long len_iv) { list_charstring(bytes, length, len_iv, out_); }
    void check() { output_.check(); }

private:
    OutputFile& output_;
    FILE* out_;
};

// ... or the text and the charstrings' bytes apart, into memory.
class SplitListing {
public:
    explicit SplitListing(SplitFontProgram& split) : split_(split) {}
    void put(int c) { split_.text.push_back(static_cast<char>(c)); }
    void write(const char* text, std::size_t length) { split_.text.append(text, length); }
    void charstring(const unsigned char* bytes, long length, long len_iv) {
        split_.len_iv = len_iv;
        split_.charstrings.push_back(SplitFontProgram::Charstring{split_.text.size(), split_.bytes.size(),
                                                                  static_cast<std::size_t>(length)});
        split_.bytes.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    }
    void check() {}

private:
    SplitFontProgram& split_;
};

template <class Listing>
class Lister {
public:
    Lister(FILE* input, const std::string& input_name, Listing& output, FILE* progress)
        : in_(input), input_name_(input_name), output_(output), progress_(progress) {}

    void run() {
        copy_head();
        scan();
    }

private:
    // One character of text: CR LF, a lone CR and LF each give one LF.
    int next_char() {
        int c;
        if (has_pushback_) {
            has_pushback_ = false;
            c = pushback_;
        } else {
            c = getc_unlocked(in_);
        }
        if (c == '\r') {
            int after = getc_unlocked(in_);
            if (after != '\n' && after != EOF) {
                pushback_ = after;
                has_pushback_ = true;
            }
            c = '\n';
        }
        return c;
    }

    // The head: lines copied up to and including the first one that holds
    // "/Subrs", or "/CharStrings" in a font without subroutines; "/lenIV" at
    // the start of a line sets len_iv. Lines of any length are copied whole.
    void copy_head() {
        static const char kLenIV[] = "/lenIV";
        const long kLenIVPrefix = 6;
        const long kLenIVValue = 7;  // the value is read from the eighth character on
        WordMatch subrs("/Subrs");
        WordMatch charstrings("/CharStrings");
        long head_length = 0;
        for (;;) {
            long column = 0;
            bool len_iv_line = true;
            bool last_line = false;
            DecimalReader value;
            subrs.reset();
            charstrings.reset();
            int c;
            while ((c = next_char()) != EOF && c != '\n') {
                output_.put(c);
                if (column < kLenIVPrefix) len_iv_line = len_iv_line && c == kLenIV[column];
                else if (column >= kLenIVValue && len_iv_line) value.feed(c);
                if (subrs.feed(c) || charstrings.feed(c)) last_line = true;
                ++column;
                if (++head_length > kMaxText) {
                    output_.check();
                    fatal("! " + input_name_ + " is no font program: no /Subrs or /CharStrings line in its first " +
                          std::to_string(kMaxText) + " bytes");
                }
            }
            if (c == EOF) check_input(in_, input_name_);
            if (len_iv_line && column >= kLenIVPrefix) len_iv_ = value.value();
            if (c == EOF && column == 0) fatal(kNoCharstrings);
            output_.put('\n');
            output_.check();
            if (last_line) return;
            if (c == EOF) fatal(kNoCharstrings);
        }
    }

    // Takes a character into the delay ring; the oldest one leaves for the
    // output when the ring is full. The count runs from the last charstring
    // on, so it also bounds the text between two charstrings.
    void take(int c) {
        if (++count_ > kRingSize) {
            output_.put(ring_[index_]);
            if (count_ > kMaxText) stop_at_endless_text();
        }
        ring_[index_] = static_cast<char>(c);
        index_ = index_ == kRingSize - 1 ? 0 : index_ + 1;
    }

    // Kept out of take(), which runs for every character of text.
    [[noreturn]] __attribute__((noinline)) void stop_at_endless_text() {
        output_.check();
        fatal("! " + input_name_ + " is no font program: " + std::to_string(kMaxText) +
              " bytes of text without a charstring");
    }

    // The held text (the last min(count, 20) characters) into `text`, with a
    // NUL behind; returns its length.
    int held_text(char* text) const {
        if (count_ <= kRingSize) {
            std::memcpy(text, ring_, static_cast<std::size_t>(count_));
            text[count_] = '\0';
            return static_cast<int>(count_);
        }
        for (int i = 0; i < kRingSize; ++i) text[i] = ring_[(index_ + i) % kRingSize];
        text[kRingSize] = '\0';
        return kRingSize;
    }

    // The scan phase: text passes through the delay ring; " RD " and " -| "
    // after a length introduce a charstring.
    void scan() {
        if (progress_ != nullptr) std::fputs(" Decrypting charstring data now  (This may take a while...)\n", progress_);
        // The font program ends with "mark currentfile closefile": a .chr
        // without it has been cut short, between charstrings or after them.
        // The match is kept in locals, which the loop holds in registers.
        static const char kCloseFile[] = "closefile";
        std::size_t close_file_matched = 0;
        bool close_file_seen = false;
        auto take_text = [&](int c) {
            take(c);
            if (c == kCloseFile[close_file_matched]) {
                if (++close_file_matched == sizeof kCloseFile - 1) {
                    close_file_seen = true;
                    close_file_matched = 0;
                }
            } else {
                // "c" occurs in the word only as its first letter.
                close_file_matched = c == kCloseFile[0] ? 1 : 0;
            }
        };
        int previous;
        int current = ' ';
        for (unsigned long step = 0;; ++step) {
            if (step % kDotEvery == 0) {
                if (progress_ != nullptr) putc_unlocked('.', progress_);
                output_.check();
            }
            previous = current;
            current = next_char();
            if (current == EOF) break;
            take_text(current);
            if ((current == '-' || current == 'R') && previous == ' ') {
                const int expected = current == '-' ? '|' : 'D';
                int second = next_char();
                if (second == EOF) continue;
                if (second != expected) {
                    take_text(second);
                    current = second;
                    continue;
                }
                int third = next_char();
                if (third == ' ') {
                    list_marked_charstring();
                    current = ' ';
                    continue;
                }
                take_text(second);
                current = second;
                if (third != EOF) {
                    take_text(third);
                    current = third;
                }
            }
        }
        if (progress_ != nullptr) putc_unlocked('\n', progress_);
        check_input(in_, input_name_);
        char text[kRingSize + 1];
        int length = held_text(text);
        output_.write(text, static_cast<std::size_t>(length));
        output_.check();
        if (!close_file_seen)
            fatal("! " + input_name_ + " ends inside its font program: no \"closefile\" after its charstrings");
    }

    // A marker has been found: the held text ends with the length, a space
    // and the marker's first character. The text before the length is
    // written, the charstring's bytes are read and listed.
    void list_marked_charstring() {
        char text[kRingSize + 1];
        int held = held_text(text);
        // The space before the marker's first character, and the one before
        // the length; without one, the length begins with the held text.
        int space = held - 2;
        int start = 0;
        for (int i = space - 1; i >= 0; --i) {
            if (text[i] == ' ') {
                start = i + 1;
                break;
            }
        }
        DecimalReader reader;
        for (int i = start; i < space; ++i) reader.feed(static_cast<unsigned char>(text[i]));
        const long length = reader.value();
        output_.write(text, static_cast<std::size_t>(start));
        count_ = 0;
        index_ = 0;

        char message[120];
        if (length < 0 || length > kMaxCharstring) {
            std::snprintf(message, sizeof message, "! Charstring length %ld is outside 0 to %ld", length,
                          kMaxCharstring);
            fatal(message);
        }
        long got = 0;
        if (length > 0 && has_pushback_) {
            has_pushback_ = false;
            charstring_[got++] = static_cast<unsigned char>(pushback_);
        }
        got += static_cast<long>(std::fread(charstring_ + got, 1, static_cast<std::size_t>(length - got), in_));
        if (got < length) {
            check_input(in_, input_name_);
            std::snprintf(message, sizeof message, "! Charstring of %ld bytes runs past the end of the input (%ld left)",
                          length, got);
            fatal(message);
        }
        output_.charstring(charstring_, length, len_iv_);
    }

    FILE* in_;
    const std::string& input_name_;
    Listing& output_;
    FILE* progress_;
    int pushback_ = 0;
    bool has_pushback_ = false;
    long len_iv_ = 4;
    char ring_[kRingSize];
    int index_ = 0;
    long count_ = 0;
    unsigned char charstring_[kMaxCharstring];
};

}  // namespace

void convert_chr(FILE* input, const std::string& input_name, OutputFile& output, FILE* progress) {
    if (progress != nullptr) std::fputs("  Copying inputfile until /Subrs entry \n", progress);
    FileListing listing(output);
    // The lister holds a 64 KiB charstring buffer; it lives on the heap.
    auto lister = std::make_unique<Lister<FileListing>>(input, input_name, listing, progress);
    lister->run();
}

SplitFontProgram split_chr(FILE* input, const std::string& input_name) {
    SplitFontProgram split;
    SplitListing listing(split);
    auto lister = std::make_unique<Lister<SplitListing>>(input, input_name, listing, nullptr);
    lister->run();
    return split;
}

}  // namespace glyfop
