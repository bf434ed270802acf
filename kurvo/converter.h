// kurvo's entry point and the conversion it runs: the three readers in
// their fixed order, the glyph passes and the METAFONT file's frame and
// ligature table.
#pragma once

#include <cstdio>

#include "line_scanner.h"

namespace kurvo {

// Converts one font: reads the configuration, the AFM file and the decoded
// font program through their scanners, in this order, and writes the
// METAFONT file. A stop on the way comes as a ProgramStop.
void convert(charstrings::LineScanner& cfg, charstrings::LineScanner& afm, charstrings::LineScanner& ps, FILE* mf,
             bool curl_mode);

// The whole program; returns its exit status. Stops on the way come as a
// ProgramStop.
int kurvo_main(int argc, char** argv);

}  // namespace kurvo
