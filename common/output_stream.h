// The stdio stream a program writes one of its output files to, such that a
// run that does not finish leaves an earlier output as it was. A regular
// file, or a name where nothing exists yet, is written to a StagedFile that
// replaces it only when the run has written everything. A symbolic link is
// written through, as a plain open would: the file it leads to is replaced
// (staged in that file's folder) and the link stays. Anything else the name
// denotes (a FIFO, a terminal, a device such as /dev/null, a directory) is
// opened directly, as it always was: nothing is ever renamed onto it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class StagedFile;

class OutputStream {
public:
    OutputStream();
    // A stream not finished: closed, and its staging file removed.
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // Opens `path` for writing with the stdio `mode`. False, with the cause
    // in errno, when it cannot: the causes are those of a plain open (no such
    // folder, no permission, a directory, ...), also for a file that exists
    // but cannot be written.
    bool open(const std::string& path, const char* mode);

    FILE* stream() const { return stream_; }

    // Closes the stream and, when it was staged, puts the file in place.
    // Returns 0, or the cause of the first failure (a write that failed on
    // the way included); an earlier file then stays as it was, and the
    // staging file is gone.
    int finish();

private:
    FILE* stream_ = nullptr;
    std::unique_ptr<StagedFile> staged_;
};
