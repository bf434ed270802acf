#include "unclasp_main.h"

int main(int argc, char** argv) { return unclasp::unclasp_main(argc, argv); }
