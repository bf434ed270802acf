#include <cstdio>
#include <cstdlib>

#include "converter.h"

int main(int argc, char** argv) {
    const int status = kurvo::kurvo_main(argc, argv);
    // The glyph list, kerning pairs and subroutines go with the process:
    // taking them apart node by node would cost as much as building them.
    std::fflush(nullptr);
    std::_Exit(status);
}
