// tfmprepA or tfmprepG, as TFMPREP_TABLES names the tables of the build.
#include <cstdio>
#include <string>
#include <vector>

#include "checked_streams.h"
#include "reencoder.h"
#include "staged_file.h"

int main(int argc, char** argv) {
    remove_staging_files_on_stop_signals();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    int status = tfmprep::run_tfmprep(tfmprep::TFMPREP_TABLES, args, stdin, stdout);
    // The console is standard output: text lost on its way there is a
    // failure too, told where it can still be read.
    if (int error = close_stream(stdout)) {
        std::fprintf(stderr, " Problem! %s\n", cannot_write_text(kStandardOutputName, error).c_str());
        status = 1;
    }
    return status;
}
