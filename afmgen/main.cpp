/*
 * Entry point that hands the command line to afmgen_main through run_program and returns its
 * result.
 */
#include "afmgen_main.h"
#include "program_stop.h"
#include "staged_file.h"

int main(int argc, char** argv) {
    remove_staging_files_on_stop_signals();
    return run_program([&] { return afmgen::afmgen_main(argc, argv); });
}
