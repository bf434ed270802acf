#include <cstdio>
#include <cstdlib>

#include "converter.h"
#include "program_stop.h"
#include "staged_file.h"

int main(int argc, char** argv) {
    remove_staging_files_on_stop_signals();
    // The progress line names every glyph; unbuffered, each name would be a
    // write of its own. A small buffer passes them on in groups, so the
    // progress still shows on large fonts; fatal stops and the end flush it.
    static char console_buffer[1024];
    std::setvbuf(stderr, console_buffer, _IOFBF, sizeof console_buffer);
    const int status = run_program([&] { return kurvo::kurvo_main(argc, argv); });
    // The glyph list, kerning pairs and subroutines go with the process:
    // taking them apart node by node would cost as much as building them.
    std::fflush(nullptr);
    std::_Exit(status);
}
