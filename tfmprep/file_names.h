// The base name that the re-encoder derives from the font name it is given,
// and the console text for a file that will not open.
#pragma once

#include <string>

namespace tfmprep {

// The font name without the extension of its file name: the last part of
// the path loses its last "." and what follows, as kurvo takes its base
// name; the directory stays. Empty when the file name is nothing but an
// extension (or there is no file name).
//   times.afm -> times, my.font.afm -> my.font, ./fonts.d/times -> ./fonts.d/times, .afm -> ""
std::string base_name_of(const std::string& font_name);

// The directory part of a path ("" for a bare file name) exists.
bool directory_of_exists(const std::string& path);

// The console line (without its newline) for `path`, which did not open for
// reading (`for_writing` false) or creating, with the `error` (errno) that
// fopen gave:
//   " Problem! Path of <path> not found..."  its directory does not exist
//   " Problem! <path> not found..."          reading; the file does not exist
//   " Problem! <path> cannot be read..."     reading; any other cause
//   " Problem! <path> cannot be created..."  creating; any other cause
std::string open_problem(const std::string& path, int error, bool for_writing);

}  // namespace tfmprep
