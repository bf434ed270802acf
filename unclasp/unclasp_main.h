// unclasp's command line: banner, usage, the input and output files.
#pragma once

#include <string>

namespace unclasp {

// The whole program; returns the exit status of a complete run (other stops
// end the program through end_program).
int unclasp_main(int argc, char** argv);

// `name` with the extension of its last component (from its last "." after
// the last "/") replaced by `extension`, or with `extension` appended when it
// has none.
std::string replace_extension(const std::string& name, const char* extension);

}  // namespace unclasp
