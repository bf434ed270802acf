// Reading the AFM file line by line, and the two ways the re-encoder sorts
// its lines by their first two characters.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tfmprep {

// Lines longer than this are cut; the rest of such a line is skipped.
constexpr std::size_t kMaxLineLength = 255;

// Reads an input file line by line. A line ends at "\n" (a "\r" right before
// it, or before the end of the file, is dropped) or at the end of the file.
// Once the end is met the file is not read again, and a read error counts as
// the end (failed() tells it apart).
class AfmInput {
public:
    explicit AfmInput(FILE* file) : file_(file) {}

    // The next line into `line`; false at the end of the input.
    bool next(std::string& line);

    bool ended() const { return ended_; }
    bool failed() const { return failed_; }

private:
    FILE* file_;
    bool ended_ = false;
    bool failed_ = false;
};

// "C" followed by a space: the line of one character's metrics.
bool is_character_line(const std::string& line);

// The lines the tail of the second pass keeps: neither a first character "C"
// nor a second character " ". A line too short to have a second character
// has no space there.
bool is_kept_in_tail(const std::string& line);

}  // namespace tfmprep
