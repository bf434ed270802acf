// glyfop's command line: banner, usage, the input and output files.
#pragma once

namespace glyfop {

// The whole program; returns its exit status. Stops on the way (usage, a
// file that does not open, a fatal message) come as a ProgramStop.
int glyfop_main(int argc, char** argv);

}  // namespace glyfop
