#include "font_decoding.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "checked_streams.h"
#include "eexec_decoder.h"
#include "font_program_lister.h"
#include "program_stop.h"
#include "tool_support.h"

namespace afmgen {

namespace {

bool has_extension(const std::string& name, const char* extension) {
    return replace_extension(name, extension) == name;
}

// Text that a stdio stream writes into memory (open_memstream); the text
// is there once the stream is closed, and stays the object's own.
class MemoryOutput {
public:
    MemoryOutput() : stream_(open_memstream(&data_, &size_)) {
        if (stream_ == nullptr) fatal(std::string("! Cannot make a stream in memory: ") + std::strerror(errno));
    }
    ~MemoryOutput() {
        if (stream_ != nullptr) std::fclose(stream_);
        std::free(data_);
    }
    MemoryOutput(const MemoryOutput&) = delete;
    MemoryOutput& operator=(const MemoryOutput&) = delete;

    FILE* stream() { return stream_; }

    // Closes the stream; the text written to it, not copied.
    std::string_view close() {
        const bool failed = std::ferror(stream_) != 0;
        std::fclose(stream_);
        stream_ = nullptr;
        if (failed || data_ == nullptr) fatal("! out of memory");
        return std::string_view(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    FILE* stream_;
};

struct CloseStream {
    void operator()(FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<FILE, CloseStream>;

// A text in memory as a stream for the decoder and the lister.
Stream memory_input(std::string_view text) {
    // fmemopen refuses a buffer of no bytes: an empty text reads from an
    // empty file instead.
    FILE* stream = text.empty() ? std::fopen("/dev/null", "rb")
                                : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (stream == nullptr) fatal(std::string("! Cannot make a stream in memory: ") + std::strerror(errno));
    return Stream(stream);
}

// The whole font file, taken as kurvo takes its inputs: mapped when it is a
// regular file, read to its end otherwise, and refused beyond the size of
// any font (a sparse file, a device or a pipe that never ends), so that
// neither the file nor what is decoded from it can fill the memory.
std::unique_ptr<charstrings::InputText> font_file_text(const std::string& name) {
    const Stream input(open_file(name.c_str(), "", "rb"));
    return std::make_unique<charstrings::InputText>(input.get(), name);
}

}  // namespace

bool is_decoded_font_program(const std::string& name) { return has_extension(name, ".ps"); }

std::unique_ptr<charstrings::InputText> decoded_font_program(const std::string& name) {
    return font_file_text(name);  // mapped, not copied
}

glyfop::SplitFontProgram split_font_program(const std::string& name) {
    MemoryOutput chr;
    std::string_view chr_text;
    {
        const std::unique_ptr<charstrings::InputText> font = font_file_text(name);
        const Stream input = memory_input(std::string_view(font->data(), font->size()));
        if (has_extension(name, ".chr")) return glyfop::split_chr(input.get(), name);
        OutputFile chr_output(chr.stream(), "the decrypted " + name);
        unclasp::decode_font(input.get(), name, chr_output);
        chr_text = chr.close();
    }
    const Stream chr_input = memory_input(chr_text);
    return glyfop::split_chr(chr_input.get(), name);
}

}  // namespace afmgen
