/*
 * Backs the fuzz targets with C streams: input buffers read through fmemopen, output discarded to
 * /dev/null or gathered by open_memstream, and one buffer cut into several file texts. Every open
 * that fails aborts the process, so a target never runs with a null stream.
 */
#include "fuzz_support.h"

#include <cstdlib>


namespace kit_fuzz {

FILE* input_stream(const void* data, std::size_t size) {
    // fmemopen refuses a zero size on some C libraries.
    FILE* stream = size == 0 ? std::fopen("/dev/null", "rb")
                             : fmemopen(const_cast<void*>(data), size, "rb");
    if (stream == nullptr) std::abort();
    return stream;
}

FILE* null_output() {
    FILE* stream = std::fopen("/dev/null", "wb");
    if (stream == nullptr) std::abort();
    return stream;
}

MemoryOutput::MemoryOutput() {
    stream_ = open_memstream(&buffer_, &size_);
    if (stream_ == nullptr) std::abort();
}

// Closing first makes fclose store the final buffer pointer and size; the buffer then belongs to
// this object and is freed.
MemoryOutput::~MemoryOutput() {
    close();
    std::free(buffer_);
}

std::string MemoryOutput::text() {
    if (stream_ != nullptr) std::fflush(stream_);
    // buffer_ can still be null before the first flush, so an empty text is returned then.
    return std::string(buffer_ == nullptr ? "" : buffer_, size_);
}

void MemoryOutput::close() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
}

std::vector<std::string> split_input(const uint8_t* data, std::size_t size, char separator,
                                     std::size_t parts) {
    std::vector<std::string> pieces(parts);
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    // After a separator at the very end, start passes size and the loop stops; "a\x1eb" with 3
    // parts gives "a", "b" and "".
    for (std::size_t k = 0; k < parts && start <= size; ++k) {
        std::size_t end = size;
        if (k + 1 < parts) {
            end = start;
            while (end < size && text[end] != separator) ++end;
        }
        // For the last piece end is size, so it keeps any further separators.
        pieces[k].assign(text + start, end - start);
        start = end + 1;
    }
    return pieces;
}

}  // namespace kit_fuzz
