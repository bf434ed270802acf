#include <cstdio>

#include "glyfop_main.h"
#include "program_stop.h"
#include "staged_file.h"

int main(int argc, char** argv) {
    remove_staging_files_on_stop_signals();
    // The console gets a dot every 20 characters of text; unbuffered, each
    // would be a write of its own. A small buffer passes them on in groups,
    // so the progress still shows on large fonts; the exit flushes the rest.
    static char console_buffer[128];
    std::setvbuf(stderr, console_buffer, _IOFBF, sizeof console_buffer);
    return run_program([&] { return glyfop::glyfop_main(argc, argv); });
}
