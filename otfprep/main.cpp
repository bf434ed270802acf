/*
 * Runs otfprep_main on the command line inside run_program and returns what run_program returns.
 */
#include "otfprep_main.h"
#include "program_stop.h"

int main(int argc, char** argv) {
    return run_program([&] { return otfprep::otfprep_main(argc, argv); });
}
