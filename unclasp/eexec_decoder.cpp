#include "eexec_decoder.h"

#include <cstring>
#include <memory>
#include <string>

#include "byte_input.h"
#include "program_stop.h"

namespace unclasp {

namespace {

const char kSeparator[] = "currentfile eexec";
const std::size_t kSeparatorLength = sizeof kSeparator - 1;
const char kCloseFile[] = "closefile\n";
const std::size_t kCloseFileLength = sizeof kCloseFile - 1;
// The word alone: a font program whose lines end with CR ends in
// "closefile\r", and one in binary form may end right after the word.
const std::size_t kCloseFileWordLength = kCloseFileLength - 1;

// A head piece holds at most 511 characters, a piece of hexadecimal digits
// at most 512: a long line is taken in pieces of these sizes.
const std::size_t kHeadPiece = 511;
const std::size_t kHexPiece = 512;
// The leading plain bytes of the encrypted part that carry no text.
const int kLeadingBytes = 4;

bool is_blank_or_line_end(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_hex_digit(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Finds "closefile" in the decrypted bytes of the encrypted part, across
// pieces and segments: the font program ends with the line
// "mark currentfile closefile", and a font whose decrypted bytes never reach
// that word has been cut short.
class CloseFileMatch {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Takes the next `count` bytes; returns the number of them up to and
    // including the LF of a "closefile\n" that they complete, or kNone.
    std::size_t feed(const unsigned char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (matched_ == 0) {
                // Outside a partial match only the word's first letter matters.
                const void* start = std::memchr(bytes + i, kCloseFile[0], count - i);
                if (start == nullptr) break;
                i = static_cast<std::size_t>(static_cast<const unsigned char*>(start) - bytes);
            }
            const unsigned char plain = bytes[i];
            if (plain == static_cast<unsigned char>(kCloseFile[matched_])) {
                ++matched_;
                if (matched_ == kCloseFileWordLength) word_seen_ = true;
                if (matched_ == kCloseFileLength) {
                    matched_ = 0;
                    return i + 1;
                }
            } else {
                matched_ = plain == static_cast<unsigned char>(kCloseFile[0]) ? 1 : 0;
            }
        }
        return kNone;
    }

    bool word_seen() const { return word_seen_; }

private:
    std::size_t matched_ = 0;
    bool word_seen_ = false;
};

class Decoder {
public:
    Decoder(FILE* input, const std::string& input_name, OutputFile& output)
        : in_(input, input_name), output_(output), out_(output.stream()) {}

    // A Type 1 font begins with "%!" (a PFB in its first text segment), has
    // an encrypted part, and that part reaches its "closefile"; anything
    // else stops with a message that says which of these it lacks.
    void run() {
        const int first = in_.peek(0);
        if (first == EOF) not_a_font("it is empty");
        if (first == 128) {
            decode_pfb();
            return;
        }
        if (first != '%' || in_.peek(1) != '!') not_a_font("it does not begin with \"%!\"");
        decode_text();
    }

private:
    enum class Piece { kText, kSeparator, kEnd };

    // A character of a text line: a CR directly before an LF is dropped.
    int next_text_char() {
        int c = in_.get();
        if (c == '\r' && in_.peek(0) == '\n') c = in_.get();
        return c;
    }

    // The next piece of the head: up to kHeadPiece characters, ending after
    // an LF. The separator is the exact line "currentfile eexec"; fonts with
    // a binary encrypted part may end it with a lone CR.
    Piece read_head_piece(char* piece, std::size_t& length) {
        length = 0;
        while (length < kHeadPiece) {
            int c = next_text_char();
            if (c == EOF) break;
            if (c == '\r' && length == kSeparatorLength && std::memcmp(piece, kSeparator, length) == 0)
                return Piece::kSeparator;
            piece[length++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        if (length == 0) return Piece::kEnd;
        if (length == kSeparatorLength + 1 && std::memcmp(piece, kSeparator, kSeparatorLength) == 0 &&
            piece[kSeparatorLength] == '\n')
            return Piece::kSeparator;
        return Piece::kText;
    }

    void decode_text() {
        char piece[kHeadPiece + 1];
        std::size_t length;
        for (;;) {
            Piece kind = read_head_piece(piece, length);
            if (kind == Piece::kSeparator) break;
            // An unfinished last line stays out: it may be the start of the
            // separator line of a font cut short.
            if (kind == Piece::kEnd || (piece[length - 1] != '\n' && in_.peek(0) == EOF))
                not_a_font("it has no line \"currentfile eexec\"");
            std::fwrite(piece, 1, length, out_);
            output_.check();
        }
        std::size_t blanks = 0;
        if (encrypted_part_is_binary(blanks)) {
            for (std::size_t i = 0; i < blanks; ++i) in_.get();
            if (decode_binary(static_cast<unsigned long>(-1)) == Binary::kCloseFileLine) return;
        } else {
            decode_hex();
        }
        require_close_file();
    }

    [[noreturn]] void not_a_font(const char* why) { fatal("! " + in_.name() + " is not a Type 1 font: " + why); }

    // The end of the input: the font program must have reached its end.
    void require_close_file() {
        if (close_file_.word_seen()) return;
        fatal("! " + in_.name() + " ends inside its encrypted part: no \"closefile\" in its " +
              std::to_string(decrypted_) + " bytes");
    }

    // The rule of the Type 1 format: after the blanks and line ends that
    // follow "eexec", the encrypted part is binary unless its first four
    // characters are all hexadecimal digits. `blanks` is set to the number of
    // characters before the first one that is not a blank.
    bool encrypted_part_is_binary(std::size_t& blanks) {
        blanks = 0;
        for (;;) {
            if (blanks + kLeadingBytes >= ByteInput::kWindow) return false;
            int c = in_.peek(blanks);
            if (c == EOF) return false;
            if (!is_blank_or_line_end(c)) break;
            ++blanks;
        }
        for (std::size_t k = 0; k < static_cast<std::size_t>(kLeadingBytes); ++k) {
            int c = in_.peek(blanks + k);
            if (c == EOF) return false;
            if (!is_hex_digit(c)) return true;
        }
        return false;
    }

    // Hexadecimal lines: each piece of up to kHexPiece characters is decoded
    // on its own, and its bytes end with a "closefile" line when it holds one.
    void decode_hex() {
        char piece[kHexPiece + 1];
        unsigned char bytes[kHexPiece / 2 + 1];
        for (;;) {
            std::size_t length = 0;
            while (length < kHexPiece) {
                int c = next_text_char();
                if (c == EOF) break;
                piece[length++] = static_cast<char>(c);
                if (c == '\n') break;
            }
            if (length == 0) return;
            std::size_t digits = piece[length - 1] == '\n' ? length - 1 : length;
            std::size_t count = digits / 2;
            for (std::size_t i = 0; i < count; ++i) bytes[i] = hex_pair_value(piece[2 * i], piece[2 * i + 1]);
            decrypt_bytes(bytes, count, key_);
            decrypted_ += count;
            close_file_.feed(bytes, count);
            bytes[count] = 0;
            const char* found = std::strstr(reinterpret_cast<const char*>(bytes), kCloseFile);
            if (found != nullptr) count = static_cast<std::size_t>(found - reinterpret_cast<const char*>(bytes)) + kCloseFileLength;
            write_plain(bytes, count);
        }
    }

    // Writes the plain bytes of the encrypted part, without its leading ones.
    void write_plain(const unsigned char* bytes, std::size_t count) {
        while (count > 0 && dropped_ < kLeadingBytes) {
            ++bytes;
            --count;
            ++dropped_;
        }
        if (count > 0) std::fwrite(bytes, 1, count, out_);
        output_.check();
    }

    enum class Binary { kCloseFileLine, kComplete, kCut };

    // Raw encrypted bytes, at most `limit` of them: decrypted and written up
    // to and including the "closefile" line, after which the font program is
    // complete (kCloseFileLine). Otherwise all `limit` bytes (kComplete), or
    // as many as the input has (kCut), are decrypted and written.
    Binary decode_binary(unsigned long limit) {
        unsigned char bytes[4096];
        while (limit > 0) {
            std::size_t want = limit < sizeof bytes ? static_cast<std::size_t>(limit) : sizeof bytes;
            std::size_t got = in_.read(bytes, want);
            if (got == 0) return Binary::kCut;
            limit -= got;
            decrypt_bytes(bytes, got, key_);
            const std::size_t end = close_file_.feed(bytes, got);
            decrypted_ += end == CloseFileMatch::kNone ? got : end;
            if (end != CloseFileMatch::kNone) {
                write_plain(bytes, end);
                return Binary::kCloseFileLine;
            }
            write_plain(bytes, got);
        }
        return Binary::kComplete;
    }

    // PFB: segments of a 6-byte header (128, type, length as four bytes,
    // least significant first) and their data; type 1 is text, 2 binary, 3
    // the end. The text before the first binary segment is the head; the
    // binary segments together are the encrypted part; text after them is
    // the trailer, which the .chr file does not keep. The file may end after
    // any segment once the font program is complete; a segment cut short
    // before that is an error.
    void decode_pfb() {
        bool binary_seen = false;
        bool end_segment = false;
        unsigned long offset = 0;  // of the segment header
        for (;;) {
            int marker = in_.get();
            if (marker == EOF) break;
            if (marker != 128) broken_pfb("no segment header at byte " + std::to_string(offset));
            int type = in_.get();
            if (type == 3) {
                end_segment = true;
                break;
            }
            unsigned long length = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                int b = in_.get();
                if (b == EOF) {
                    if (close_file_.word_seen()) return;
                    fatal("! " + in_.name() + " ends inside the segment header at byte " + std::to_string(offset));
                }
                length |= static_cast<unsigned long>(b) << shift;
            }
            if (type != 1 && type != 2)
                broken_pfb("unknown segment type " + std::to_string(type) + " at byte " + std::to_string(offset));
            // (A first segment with no data at all is one cut short.)
            if (offset == 0 && (type != 1 || (in_.peek(0) != EOF && (in_.peek(0) != '%' || in_.peek(1) != '!'))))
                not_a_font("its first segment does not begin with \"%!\"");
            unsigned long taken;
            if (type == 1 && !binary_seen) {
                for (taken = 0; taken < length; ++taken) {
                    int c = in_.get();
                    if (c == EOF) break;
                    head_.put(c, out_);
                }
                output_.check();
            } else if (type == 2) {
                if (!binary_seen) head_.finish(out_);
                binary_seen = true;
                const unsigned long before = decrypted_;
                const Binary result = decode_binary(length);
                if (result == Binary::kCloseFileLine) return;
                taken = result == Binary::kComplete ? length : decrypted_ - before;
            } else {
                taken = skip(length);
            }
            if (taken < length) {
                // A head cut short keeps back the start of a line that may
                // have been "currentfile eexec".
                if (close_file_.word_seen()) return;
                fatal("! " + in_.name() + " ends inside a segment of " + std::to_string(length) + " bytes (" +
                      std::to_string(taken) + " there)");
            }
            offset += 6 + length;
        }
        if (!binary_seen && !end_segment) fatal("! " + in_.name() + " ends before its encrypted part");
        if (!binary_seen) {
            head_.finish(out_);
            not_a_font("it has no binary segment");
        }
        require_close_file();
    }

    [[noreturn]] void broken_pfb(const std::string& what) {
        head_.finish(out_);
        fatal("! " + in_.name() + " is a broken PFB file: " + what);
    }

    // Skips `length` bytes; returns how many the input had.
    unsigned long skip(unsigned long length) {
        unsigned char bytes[4096];
        unsigned long skipped = 0;
        while (skipped < length) {
            const unsigned long left = length - skipped;
            std::size_t want = left < sizeof bytes ? static_cast<std::size_t>(left) : sizeof bytes;
            std::size_t got = in_.read(bytes, want);
            if (got == 0) break;
            skipped += got;
        }
        return skipped;
    }

    // The head of a PFB, written with LF line ends (CR LF and a lone CR both
    // become LF) and without the line "currentfile eexec". The start of each
    // line is held back while it may still be that line.
    class PfbHead {
    public:
        void put(int c, FILE* out) {
            if (after_cr_) {
                after_cr_ = false;
                if (c == '\n') return;
            }
            if (c == '\r') {
                after_cr_ = true;
                c = '\n';
            }
            if (c == '\n') {
                if (!is_separator()) {
                    flush(out);
                    std::putc('\n', out);
                }
                held_ = 0;
                candidate_ = true;
                return;
            }
            if (candidate_) {
                if (held_ < kSeparatorLength && c == kSeparator[held_]) {
                    held_text_[held_++] = static_cast<char>(c);
                    return;
                }
                flush(out);
                candidate_ = false;
            }
            std::putc(c, out);
        }

        // The end of the head: a last line without a line end.
        void finish(FILE* out) {
            if (!is_separator()) flush(out);
            held_ = 0;
            candidate_ = true;
        }

    private:
        bool is_separator() const { return candidate_ && held_ == kSeparatorLength; }
        void flush(FILE* out) {
            if (held_ > 0) std::fwrite(held_text_, 1, held_, out);
            held_ = 0;
        }

        char held_text_[kSeparatorLength];
        std::size_t held_ = 0;
        bool candidate_ = true;
        bool after_cr_ = false;
    };

    ByteInput in_;
    OutputFile& output_;
    FILE* out_;
    std::uint16_t key_ = kEexecKey;
    int dropped_ = 0;
    unsigned long decrypted_ = 0;  // bytes of the encrypted part
    CloseFileMatch close_file_;
    PfbHead head_;
};

}  // namespace

void decode_font(FILE* input, const std::string& input_name, OutputFile& output) {
    // The decoder holds a 64 KiB window; it lives on the heap, not the stack.
    std::unique_ptr<Decoder> decoder(new Decoder(input, input_name, output));
    decoder->run();
}

}  // namespace unclasp
