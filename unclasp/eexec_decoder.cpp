#include "eexec_decoder.h"

#include <cstring>
#include <memory>

#include "byte_input.h"
#include "program_stop.h"

namespace unclasp {

namespace {

const char kSeparator[] = "currentfile eexec";
const std::size_t kSeparatorLength = sizeof kSeparator - 1;
const char kCloseFile[] = "closefile\n";
const std::size_t kCloseFileLength = sizeof kCloseFile - 1;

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

class Decoder {
public:
    Decoder(FILE* input, FILE* output) : in_(input), out_(output) {}

    void run() {
        if (in_.peek(0) == 128) decode_pfb();
        else decode_text();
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
            if (kind == Piece::kEnd) return;
            if (kind == Piece::kSeparator) break;
            std::fwrite(piece, 1, length, out_);
        }
        std::size_t blanks = 0;
        if (encrypted_part_is_binary(blanks)) {
            for (std::size_t i = 0; i < blanks; ++i) in_.get();
            decode_binary(static_cast<unsigned long>(-1));
        } else {
            decode_hex();
        }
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
    }

    // Raw encrypted bytes, at most `limit` of them: decrypted and written up
    // to and including the "closefile" line, after which the font program is
    // complete. Returns true when that line has been written.
    bool decode_binary(unsigned long limit) {
        unsigned char bytes[4096];
        while (limit > 0) {
            std::size_t want = limit < sizeof bytes ? static_cast<std::size_t>(limit) : sizeof bytes;
            std::size_t got = in_.read(bytes, want);
            if (got == 0) return false;
            limit -= got;
            decrypt_bytes(bytes, got, key_);
            for (std::size_t i = 0; i < got; ++i) {
                if (matched_ == 0) {
                    // Outside a partial match only the word's first letter matters.
                    const void* start = std::memchr(bytes + i, kCloseFile[0], got - i);
                    if (start == nullptr) break;
                    i = static_cast<std::size_t>(static_cast<const unsigned char*>(start) - bytes);
                }
                const unsigned char plain = bytes[i];
                if (plain == static_cast<unsigned char>(kCloseFile[matched_])) {
                    if (++matched_ == kCloseFileLength) {
                        write_plain(bytes, i + 1);
                        return true;
                    }
                } else {
                    matched_ = plain == static_cast<unsigned char>(kCloseFile[0]) ? 1 : 0;
                }
            }
            write_plain(bytes, got);
        }
        return false;
    }

    // PFB: segments of a 6-byte header (128, type, length as four bytes,
    // least significant first) and their data; type 1 is text, 2 binary, 3
    // the end. The text before the first binary segment is the head; the
    // binary segments together are the encrypted part; text after them is
    // the trailer, which the .chr file does not keep.
    void decode_pfb() {
        bool binary_seen = false;
        bool complete = false;
        long offset = 0;
        for (;;) {
            int marker = in_.get();
            if (marker == EOF) break;
            if (marker != 128) {
                char message[100];
                std::snprintf(message, sizeof message, "! Broken PFB file: no segment header at byte %ld", offset);
                if (!binary_seen) head_.finish(out_);
                fatal(message);
            }
            int type = in_.get();
            if (type == 3 || type == EOF) break;
            unsigned long length = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                int b = in_.get();
                if (b == EOF) b = 0;
                length |= static_cast<unsigned long>(b) << shift;
            }
            offset += 6;
            if (type == 1 && !binary_seen) {
                for (unsigned long i = 0; i < length; ++i) {
                    int c = in_.get();
                    if (c == EOF) break;
                    head_.put(c, out_);
                }
            } else if (type == 2) {
                if (!binary_seen) head_.finish(out_);
                binary_seen = true;
                complete = decode_binary(length);
                if (complete) return;
            } else if (type == 1) {
                skip(length);
            } else {
                char message[100];
                std::snprintf(message, sizeof message, "! Broken PFB file: unknown segment type %d at byte %ld",
                              type, offset - 6);
                if (!binary_seen) head_.finish(out_);
                fatal(message);
            }
            offset += static_cast<long>(length);
        }
        if (!binary_seen) head_.finish(out_);
    }

    void skip(unsigned long length) {
        unsigned char bytes[4096];
        while (length > 0) {
            std::size_t want = length < sizeof bytes ? static_cast<std::size_t>(length) : sizeof bytes;
            std::size_t got = in_.read(bytes, want);
            if (got == 0) return;
            length -= got;
        }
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
    FILE* out_;
    std::uint16_t key_ = kEexecKey;
    int dropped_ = 0;
    std::size_t matched_ = 0;
    PfbHead head_;
};

}  // namespace

void decode_font(FILE* input, FILE* output) {
    // The decoder holds a 64 KiB window; it lives on the heap, not the stack.
    std::unique_ptr<Decoder> decoder(new Decoder(input, output));
    decoder->run();
}

}  // namespace unclasp
