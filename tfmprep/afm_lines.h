// Reading the AFM file, whole and in one pass (so that a pipe or a FIFO
// serves as well as a file), and the two ways the re-encoder sorts its lines
// by their first two characters.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace tfmprep {

// The most the re-encoder reads: the largest AFM files known (the SticksToo
// fonts of TeX Live) have 4.8 MB; endless input such as /dev/zero stops here.
constexpr std::size_t kMaxAfmSize = std::size_t{64} << 20;

// Reads `file` to its end into `lines`. A line ends at "\n" (a "\r" right
// before it, or before the end of the file, is dropped) or at the end of the
// file; lines are kept whole, whatever their length. Returns 0, the cause
// (errno) of a read that failed, or EFBIG when the input runs past
// kMaxAfmSize.
int read_afm_lines(FILE* file, std::vector<std::string>& lines);

// Hands out the lines read, one at a time, as the passes read them.
class AfmInput {
public:
    explicit AfmInput(const std::vector<std::string>& lines) : lines_(lines) {}

    // The next line into `line`; false at the end of the input.
    bool next(std::string& line) {
        if (next_ == lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }

private:
    const std::vector<std::string>& lines_;
    std::size_t next_ = 0;
};

// "C" followed by a space: the line of one character's metrics.
bool is_character_line(const std::string& line);

// The lines the tail of the second pass keeps: neither a first character "C"
// nor a second character " ". A line too short to have a second character
// has no space there.
bool is_kept_in_tail(const std::string& line);

}  // namespace tfmprep
