// unclasp's command line: banner, usage, the input and output files.
#pragma once

#include <string>

namespace unclasp {

// The whole program; returns the exit status of a complete run (other stops
// end the program through end_program).
int unclasp_main(int argc, char** argv);

}  // namespace unclasp
