// glyfop's command line: banner, usage, the input and output files.
#pragma once

namespace glyfop {

// The whole program; returns the exit status of a complete run (other stops
// end the program through end_program).
int glyfop_main(int argc, char** argv);

}  // namespace glyfop
