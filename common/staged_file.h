// A result that replaces its file only when it is complete. The content goes
// to a staging file made exclusively, under a name nobody can guess, in the
// target's own folder (so that the final rename is atomic and never crosses
// file systems); commit() renames it onto the target. A StagedFile dropped
// without commit() removes its staging file, so a run that stops half-way
// leaves the target as it was, and a symbolic link planted at a predictable
// name redirects nothing.
#pragma once

#include <sys/types.h>

#include <string>

class StagedFile {
public:
    // Makes the staging file beside `target`. The result gets the permission
    // bits of the regular file it replaces, else those a newly created file
    // gets (0666 less the umask). Throws std::system_error when the staging
    // file cannot be made.
    explicit StagedFile(std::string target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // The open descriptor of the staging file (-1 once closed).
    int fd() const { return fd_; }
    const std::string& target() const { return target_; }
    const std::string& staging_path() const { return staging_; }

    // Writes all of `content`; throws std::system_error on a failure.
    void write(const std::string& content);

    // Closes the staging file (when still open) and renames it onto the
    // target. Throws std::system_error on a failure, after removing the
    // staging file.
    void commit();

    // Gives up the descriptor to a caller that closes it itself (a stdio
    // stream made with fdopen); commit() then only renames.
    int release_fd();

private:
    std::string target_;
    std::string staging_;
    int fd_ = -1;
    bool committed_ = false;
    int signal_slot_ = -1;  // where the stop signals' handler finds the staging file
};

// Writes `content` to `target` through a StagedFile: the target holds either
// what it held before or all of `content`.
void replace_file(const std::string& target, const std::string& content);

// Makes the signals that end a program from outside (Ctrl-C, SIGTERM, SIGHUP,
// a closed pipe, a resource limit, ...) remove every staging file that
// exists at that moment before the signal ends the process as it would have
// without: the status is the same, and no staging file is left behind.
// Signals that the process was started with ignored stay ignored. For the
// single-threaded programs; called first thing in their main.
void remove_staging_files_on_stop_signals();
