// One way of reading lines for all of kurvofont. The files it reads (AFM
// files, configurations, METAFONT files, mf's transcript, map files) and the
// tools' output end their lines in LF, CR LF or CR (old Macintosh AFM files),
// even mixed in one file.
#pragma once

#include <string_view>
#include <vector>

namespace kurvofont {

struct TextLine {
    std::string_view text;  // without its end
    std::string_view end;   // "\n", "\r\n", "\r", or empty for a last line without one
};

// The lines of `text`, views into it: an LF, a CR LF and a CR alone each end
// a line; text after the last line end is a line too, and an empty text has
// none.
std::vector<TextLine> split_lines(std::string_view text);

// The one line of a program's answer (kpsewhich's path), blank lines at the
// end left out; empty when it holds more than one.
std::string_view single_line(std::string_view text);

}  // namespace kurvofont
