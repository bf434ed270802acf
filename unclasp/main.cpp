#include "program_stop.h"
#include "unclasp_main.h"

int main(int argc, char** argv) {
    return run_program([&] { return unclasp::unclasp_main(argc, argv); });
}
