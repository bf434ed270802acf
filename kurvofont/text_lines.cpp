/*
 * Splits text into lines at each LF, CR LF or lone CR, keeping each line's ending, and picks the
 * single line out of a program's answer.
 */
#include "text_lines.h"

namespace kurvofont {

std::vector<TextLine> split_lines(std::string_view text) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({text.substr(start), {}});
            break;
        }
        // A CR with an LF right after it ends one line with two bytes, so "a\r\nb" gives two lines
        // with no empty one between them.
        const std::size_t length = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
        lines.push_back({text.substr(start, end - start), text.substr(end, length)});
        start = end + length;
    }
    return lines;
}

std::string_view single_line(std::string_view text) {
    std::vector<TextLine> lines = split_lines(text);
    while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
    return lines.size() == 1 ? lines[0].text : std::string_view();
}

}  // namespace kurvofont
