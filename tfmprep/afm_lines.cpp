#include "afm_lines.h"

namespace tfmprep {

bool AfmInput::next(std::string& line) {
    line.clear();
    if (ended_) return false;
    // Keep one character beyond the limit, so that a "\r" ending a line of
    // exactly kMaxLineLength characters can still be seen and dropped.
    std::size_t length = 0;
    char last = '\0';
    int c;
    while ((c = std::fgetc(file_)) != EOF && c != '\n') {
        if (line.size() <= kMaxLineLength) line.push_back(static_cast<char>(c));
        last = static_cast<char>(c);
        ++length;
    }
    if (c == EOF) {
        ended_ = true;
        if (std::ferror(file_)) failed_ = true;
        if (length == 0) return false;
    }
    std::size_t content = (last == '\r') ? length - 1 : length;
    if (content > kMaxLineLength) content = kMaxLineLength;
    line.resize(content);
    return true;
}

bool is_character_line(const std::string& line) {
    return line.size() >= 2 && line[0] == 'C' && line[1] == ' ';
}

bool is_kept_in_tail(const std::string& line) {
    bool first_is_c = !line.empty() && line[0] == 'C';
    bool second_is_space = line.size() >= 2 && line[1] == ' ';
    return !first_is_c && !second_is_space;
}

}  // namespace tfmprep
