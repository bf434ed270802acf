// tfmprepA or tfmprepG, as TFMPREP_TABLES names the tables of the build.
#include <cstdio>
#include <string>
#include <vector>

#include "reencoder.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return tfmprep::run_tfmprep(tfmprep::TFMPREP_TABLES, args, stdin, stdout);
}
