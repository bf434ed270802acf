#include "code_lines.h"

namespace tfmprep {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> extract_code(const std::string& line) {
    std::size_t start = 0;
    while (start < line.size() && !is_digit(line[start]) && line[start] != '-') ++start;
    if (start == line.size()) return std::nullopt;

    std::string code;
    std::size_t i = start;
    if (line[i] == '-') {
        code += '0';
        ++i;
        if (i < line.size()) {
            code += '0';
            ++i;
        }
    }
    while (i < line.size() && line[i] != ' ') code += line[i++];
    return code;
}

std::string rewrite_line(const BuildTables& build, const std::string& line, int slot) {
    std::size_t code = 0;
    while (code < line.size() && !is_digit(line[code])) ++code;
    std::size_t from = line.find(' ', code);  // npos when there is no code
    std::size_t to = line.size() >= 2 ? line.size() - 2 : 0;

    // Nothing of the old line to keep (a kerning line whose amount matched a
    // source code, say): "C <code> ;" alone would stop afm2tfm, so the slot
    // stays empty.
    if (from == std::string::npos || from >= to) return std::string();
    std::string result = "C " + build.target_codes.at(slot - 1);
    result.append(line, from, to - from);
    result += " ;";
    return result;
}

}  // namespace tfmprep
