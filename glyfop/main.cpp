#include "glyfop_main.h"

int main(int argc, char** argv) { return glyfop::glyfop_main(argc, argv); }
