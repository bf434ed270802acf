/*
 * Installs staging-file cleanup for stop signals, then runs unclasp_main through run_program.
 */
#include "program_stop.h"
#include "staged_file.h"
#include "unclasp_main.h"

int main(int argc, char** argv) {
    remove_staging_files_on_stop_signals();
    return run_program([&] { return unclasp::unclasp_main(argc, argv); });
}
