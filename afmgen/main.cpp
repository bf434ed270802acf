#include "afmgen_main.h"
#include "program_stop.h"

int main(int argc, char** argv) {
    return run_program([&] { return afmgen::afmgen_main(argc, argv); });
}
