// Shared pieces of the fuzz targets: in-memory streams, and the splitting of
// one input buffer into the several files a program reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kit_fuzz {

// A stream reading exactly `size` bytes from `data` (seekable); an empty
// input reads as an empty file. Never fails: a failure aborts the target.
FILE* input_stream(const void* data, std::size_t size);
inline FILE* input_stream(const std::string& text) { return input_stream(text.data(), text.size()); }

// A stream that swallows everything written to it.
FILE* null_output();

// A stream collecting its output in memory (open_memstream); read it with
// text() after fflush or fclose.
class MemoryOutput {
public:
    MemoryOutput();
    ~MemoryOutput();
    FILE* stream() const { return stream_; }
    std::string text();  // flushes first
    void close();

private:
    FILE* stream_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
};

// The input cut at every `separator` byte: at most `parts` pieces, the last
// one keeping any further separators; missing pieces are empty.
std::vector<std::string> split_input(const uint8_t* data, std::size_t size, char separator,
                                     std::size_t parts);

// The separator of the targets that take several files from one input.
constexpr char kSeparator = '\x1e';

}  // namespace kit_fuzz

// The one-input entry points of the targets; each returns 0. The libFuzzer
// main calls one of them, and the replay test calls them on the committed
// inputs.
int fuzz_kurvo(const uint8_t* data, std::size_t size);
int fuzz_unclasp(const uint8_t* data, std::size_t size);
int fuzz_glyfop(const uint8_t* data, std::size_t size);
int fuzz_tfmprep(const uint8_t* data, std::size_t size);
int fuzz_afmgen(const uint8_t* data, std::size_t size);
int fuzz_install_record(const uint8_t* data, std::size_t size);
int fuzz_otfprep(const uint8_t* data, std::size_t size);
