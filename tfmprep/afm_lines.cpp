/*
 * Reads an AFM stream whole in 64 KiB chunks, refusing input past kMaxAfmSize, and then splits the
 * text into lines, dropping "\n" and a "\r" before it. The two predicates sort lines by their
 * first two characters alone. read_afm_lines fills `lines` only after the whole read succeeds.
 */
#include "afm_lines.h"

#include <cerrno>

namespace tfmprep {

int read_afm_lines(FILE* file, std::vector<std::string>& lines) {
    std::string content;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // The size is checked before appending, so content never exceeds the cap, and an input of
        // exactly kMaxAfmSize is still accepted.
        if (content.size() + got > kMaxAfmSize) return EFBIG;
        content.append(buffer, got);
    }
    if (std::ferror(file)) return errno != 0 ? errno : EIO;

    lines.clear();
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        const std::size_t next = end == std::string::npos ? content.size() : end + 1;
        if (end == std::string::npos) end = content.size();
        // "a\r\nb\r" gives "a" and "b"; empty content gives no lines at all.
        if (end > start && content[end - 1] == '\r') --end;
        lines.emplace_back(content, start, end - start);
        start = next;
    }
    return 0;
}

bool is_character_line(const std::string& line) {
    return line.size() >= 2 && line[0] == 'C' && line[1] == ' ';
}

// For example "" and "KPX A V -50" are kept, while "C", "Cx" and "x y" are not.
bool is_kept_in_tail(const std::string& line) {
    bool first_is_c = !line.empty() && line[0] == 'C';
    bool second_is_space = line.size() >= 2 && line[1] == ' ';
    return !first_is_c && !second_is_space;
}

}  // namespace tfmprep
