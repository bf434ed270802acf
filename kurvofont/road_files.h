// Whole files as kurvofont reads and writes them: every failure a RoadError
// that names the file and the cause.
#pragma once

#include <string>
#include <vector>

namespace kurvofont {

bool is_regular_file(const std::string& path);

// The names of the entries of `folder` (none when it cannot be read).
std::vector<std::string> folder_entries(const std::string& folder);

// True for an OpenType or TrueType font, or a collection of them, by its
// first four bytes (00 01 00 00, "OTTO", "true", "ttcf").
bool is_sfnt_font(const std::string& path);

// The whole file; `what` says what it is ("the AFM file").
std::string read_file(const std::string& path, const std::string& what);

// Writes `content` to `path`, reporting a full disk or any other failure as
// "cannot write `what`: cause".
void write_file(const std::string& path, const std::string& content, const std::string& what);

}  // namespace kurvofont
