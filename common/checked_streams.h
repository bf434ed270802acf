// Streams whose failures stop the program. stdio tells of a failed read or
// write only through the stream's error flag (a full disk, a closed pipe, a
// directory opened as a file), so the programs check that flag as they go
// and when they close, name the file and the cause, and stop with status 1:
// a failure never passes for a complete run.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "output_stream.h"

// How messages name the standard streams when they stand for a file.
extern const char* const kStandardInputName;
extern const char* const kStandardOutputName;

// The kit's words for an output that failed: "Cannot write <name>:
// <cause>", the cause as the system words `error`.
std::string cannot_write_text(const std::string& name, int error);

// Flushes `stream` and closes it (standard output and standard error are
// only flushed); returns 0, or the cause of the first failure, including
// one that an earlier write met.
int close_stream(FILE* stream);

// Stops with the fatal "! Cannot read <name>: <cause>" when a read from
// `stream` has failed; an end of the input is no failure.
void check_input(FILE* stream, const std::string& name);

// An output stream and the name that messages give it.
class OutputFile {
public:
    OutputFile(FILE* stream, std::string name) : stream_(stream), name_(std::move(name)) {}
    // An output file that close() puts in place (open_output makes one);
    // dropped before, it leaves an earlier file as it was.
    OutputFile(std::unique_ptr<OutputStream> file, std::string name)
        : stream_(file->stream()), name_(std::move(name)), file_(std::move(file)) {}

    FILE* stream() const { return stream_; }
    const std::string& name() const { return name_; }

    // Stops with the fatal "! Cannot write <name>: <cause>" once a write has
    // failed. Only a flag is tested: the writers call it as the output goes,
    // so that a run stops soon after the disk fills.
    void check() const;

    // Closes the stream as close_stream does, and puts an output file in
    // place; stops as check() does when anything failed.
    void close();

private:
    FILE* stream_;
    std::string name_;
    std::unique_ptr<OutputStream> file_;
};
