#include "converter.h"

int main(int argc, char** argv) { return kurvo::kurvo_main(argc, argv); }
