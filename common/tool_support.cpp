#include "tool_support.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

ReportContext report_context = nullptr;
ExitHook exit_hook = nullptr;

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

}  // namespace

FILE* open_file(const char* name, const char* default_extension, const char* mode) {
    const std::string full = with_default_extension(name, default_extension);
    FILE* stream = std::fopen(full.c_str(), mode);
    if (stream == nullptr) {
        std::fprintf(stderr, "Cannot open %s for %s\n", full.c_str(),
                     mode[0] == 'r' ? "reading" : "writing");
        end_program(1);
    }
    give_large_buffer(stream);
    return stream;
}

void* alloc_or_fail(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) report("! out of memory");
    return block;
}

void report(const char* text) {
    std::fprintf(stderr, "\n%s\n", text);
    if (report_context != nullptr) report_context(stderr);
    if (text[0] == '!') end_program(1);
}

void report_out_of_memory_from_new() {
    std::set_new_handler([] { report("! out of memory"); });
}

void set_report_context(ReportContext context) { report_context = context; }

void set_exit_hook(ExitHook hook) { exit_hook = hook; }

void end_program(int status) {
    if (exit_hook != nullptr) exit_hook(status);
    std::exit(status);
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
    report(message.c_str());
}
