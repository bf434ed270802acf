// kurvo's entry point: banner, command line, the four files, and the stages
// of a conversion in their fixed order.
#pragma once

namespace kurvo {

// The whole program; returns the exit status of a complete run (fatal stops
// end the program through end_program).
int kurvo_main(int argc, char** argv);

// The conversion proper, after the three "Starting" lines' readers.
void run_converter();

}  // namespace kurvo
