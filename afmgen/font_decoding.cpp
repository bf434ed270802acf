#include "font_decoding.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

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

// Text that a stdio stream writes into memory (open_memstream); the text is
// taken when the stream is closed.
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

    std::string take() {
        const bool failed = std::ferror(stream_) != 0;
        std::fclose(stream_);
        stream_ = nullptr;
        if (failed || data_ == nullptr) fatal("! out of memory");
        return std::string(data_, size_);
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

// The .chr text as a stream for the lister.
Stream memory_input(const std::string& text) {
    // fmemopen refuses a buffer of no bytes: an empty text reads from an
    // empty file instead.
    FILE* stream = text.empty() ? std::fopen("/dev/null", "rb")
                                : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (stream == nullptr) fatal(std::string("! Cannot make a stream in memory: ") + std::strerror(errno));
    return Stream(stream);
}

}  // namespace

bool is_decoded_font_program(const std::string& name) { return has_extension(name, ".ps"); }

std::unique_ptr<charstrings::InputText> decoded_font_program(const std::string& name) {
    const Stream input(open_file(name.c_str(), "", "rb"));
    return std::make_unique<charstrings::InputText>(input.get(), name);  // mapped, not copied
}

glyfop::SplitFontProgram split_font_program(const std::string& name) {
    const Stream input(open_file(name.c_str(), "", "rb"));
    if (has_extension(name, ".chr")) return glyfop::split_chr(input.get(), name);
    MemoryOutput chr;
    OutputFile chr_output(chr.stream(), "the decrypted " + name);
    unclasp::decode_font(input.get(), name, chr_output);
    const std::string chr_text = chr.take();
    const Stream chr_input = memory_input(chr_text);
    return glyfop::split_chr(chr_input.get(), name);
}

}  // namespace afmgen
