#include "tool_support.h"

#include <sys/stat.h>

#include "program_stop.h"

namespace {

// Position of the "." that begins the extension of the name's last component
// (only "/" separates components), or npos when it has none.
std::size_t extension_start(const std::string& name) {
    std::size_t point = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '.') point = i;
        else if (name[i] == '/') point = std::string::npos;
    }
    return point;
}

}  // namespace

std::string with_default_extension(const char* name, const char* default_extension) {
    std::string result = name;
    if (extension_start(result) == std::string::npos) result += default_extension;
    return result;
}

std::string replace_extension(const std::string& name, const char* extension) {
    return name.substr(0, extension_start(name)) + extension;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// The programs read and write their files in one pass, hundreds of kilobytes
// each; stdio's default buffer of 4 KiB made a system call, and for output a
// file system update, every 4 KiB. The first streams that open_file opens (a
// program opens at most four) get a buffer of 64 KiB. The buffers are static:
// a stream still open at the exit is flushed after every destructor has run.
void give_large_buffer(FILE* stream) {
    const int kStreams = 4;
    static char buffers[kStreams][1 << 16];
    static int used = 0;
    if (used < kStreams) std::setvbuf(stream, buffers[used++], _IOFBF, sizeof buffers[0]);
}

[[noreturn]] void cannot_open(const std::string& name, const char* mode) {
    throw ProgramStop(1, "Cannot open " + name + " for " + (mode[0] == 'r' ? "reading" : "writing") + "\n");
}

}  // namespace

FILE* open_file(const char* name, const char* default_extension, const char* mode) {
    const std::string full = with_default_extension(name, default_extension);
    FILE* stream = std::fopen(full.c_str(), mode);
    if (stream == nullptr) cannot_open(full, mode);
    give_large_buffer(stream);
    return stream;
}

OutputFile open_output(const char* name, const char* default_extension, const char* mode) {
    const std::string full = with_default_extension(name, default_extension);
    auto file = std::make_unique<OutputStream>();
    if (!file->open(full, mode)) cannot_open(full, mode);
    give_large_buffer(file->stream());
    return OutputFile(std::move(file), full);
}

bool same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void refuse_to_overwrite(const std::string& input, const std::string& output) {
    if (!same_file(input, output)) return;
    const std::string message = "! The output " + output + " would overwrite the input " +
                                (input == "/dev/stdin" ? std::string("(standard input)") : input);
    fatal(message);
}
