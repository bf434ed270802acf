// kurvo's entry point and the conversion it runs: the three readers in
// their fixed order, the glyph passes and the METAFONT file's frame and
// ligature table.
#pragma once

#include <cstdio>
#include <string>

#include "checked_streams.h"
#include "line_scanner.h"
#include "variant.h"

namespace kurvo {

// One input of a conversion and the name that messages give it.
struct Input {
    std::string name;
    charstrings::LineScanner scanner;
};

// Converts one font: reads the configuration, the AFM file and the decoded
// font program, in this order, and writes the METAFONT file (of `variant`
// of the font; `hinted`: its hinted form, with the font's alignment zones
// and each glyph's stems). A stop on the way comes as a ProgramStop.
void convert(Input& cfg, Input& afm, Input& ps, OutputFile& mf, bool curl_mode, const Variant& variant = Variant(),
             bool hinted = false);

// The whole program; returns its exit status. Stops on the way come as a
// ProgramStop.
int kurvo_main(int argc, char** argv);

}  // namespace kurvo
