// A buffered byte reader with look-ahead, over a stdio stream: the decoder
// has to look past the blanks behind "currentfile eexec" at the first bytes
// of the encrypted part before it knows how to read them, and must not lose
// any of them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace unclasp {

class ByteInput {
public:
    // Size of the look-ahead window: peek(i) sees up to this many bytes.
    static constexpr std::size_t kWindow = 1 << 16;

    // `name` is how messages call the input: a read that fails stops the
    // program with "! Cannot read <name>: <cause>".
    ByteInput(FILE* stream, std::string name) : stream_(stream), name_(std::move(name)) {}
    ByteInput(const ByteInput&) = delete;
    ByteInput& operator=(const ByteInput&) = delete;

    const std::string& name() const { return name_; }

    // The next byte (0..255), or EOF at the end of the input.
    int get() {
        if (pos_ == end_ && !fill(1)) return EOF;
        return buffer_[pos_++];
    }

    // The byte `ahead` places after the next one (0 is the next byte) without
    // taking it; EOF when the input ends before it. `ahead` < kWindow.
    int peek(std::size_t ahead) {
        if (pos_ + ahead >= end_ && !fill(ahead + 1)) return EOF;
        return buffer_[pos_ + ahead];
    }

    // Takes up to `count` bytes into `target`; returns how many were taken
    // (fewer only at the end of the input).
    std::size_t read(unsigned char* target, std::size_t count);

private:
    // Makes at least `wanted` bytes available from pos_ on, as far as the
    // input has them; false when fewer are left.
    bool fill(std::size_t wanted);

    FILE* stream_;
    std::string name_;
    unsigned char buffer_[kWindow];
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false;
};

}  // namespace unclasp
