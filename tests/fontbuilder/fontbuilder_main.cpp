// Command-line front end of the test font builder: writes a generated font
// in every form, for benchmarks and robustness seeds.
//
//   kit_fontbuilder [--glyphs N] [--subrs N] [--kerns N] [--segments N]
//                   [--seed N] [--len-iv N] [--dash-markers] BASE
//
// writes BASE.pfa, BASE.pfb, BASE.t1, BASE.chr, BASE.afm and BASE.cfg.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "font_builder.h"

namespace {

// Prints the synopsis to stderr; status 2 marks a usage error, apart from status 1 for a failed
// write.
int usage() {
    std::fputs("Usage: kit_fontbuilder [--glyphs N] [--subrs N] [--kerns N] [--segments N]\n"
               "                       [--seed N] [--len-iv N] [--dash-markers] BASE\n",
               stderr);
    return 2;
}

// Binary mode keeps the PFB segment bytes and raw eexec bytes exact, with no line-end translation;
// the result is false if the file could not be opened or written.
bool write(const std::string& name, const std::string& content) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    fontbuilder::SyntheticOptions options;
    std::string base;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Consumes the next argument as the option's number and returns false when the option is
        // the last argument; atoi yields 0 for non-numeric text, so "--glyphs x" sets 0 without an
        // error.
        auto number = [&](int& target) {
            if (i + 1 >= argc) return false;
            target = std::atoi(argv[++i]);
            return true;
        };
        bool ok = true;
        if (std::strcmp(a, "--glyphs") == 0) ok = number(options.glyphs);
        else if (std::strcmp(a, "--subrs") == 0) ok = number(options.subrs);
        else if (std::strcmp(a, "--kerns") == 0) ok = number(options.kerns);
        else if (std::strcmp(a, "--segments") == 0) ok = number(options.segments);
        else if (std::strcmp(a, "--len-iv") == 0) ok = number(options.len_iv);
        else if (std::strcmp(a, "--seed") == 0) {
            // The seed is read as an int and then cast, so "--seed -1" gives the largest unsigned
            // value.
            int seed = 0;
            ok = number(seed);
            options.seed = static_cast<unsigned>(seed);
        } else if (std::strcmp(a, "--dash-markers") == 0) options.dash_markers = true;
        else if (a[0] == '-' || !base.empty()) ok = false;
        else base = a;
        if (!ok) return usage();
    }
    if (base.empty()) return usage();

    const fontbuilder::FontDescription font = fontbuilder::synthetic_font(options);
    // The && chain stops at the first failed write, so the later files are not written, while
    // those already written stay.
    bool ok = write(base + ".pfa", fontbuilder::pfa_file(font)) && write(base + ".pfb", fontbuilder::pfb_file(font)) &&
              write(base + ".t1", fontbuilder::t1_file(font)) && write(base + ".chr", fontbuilder::chr_file(font)) &&
              write(base + ".afm", fontbuilder::afm_file(font)) && write(base + ".cfg", fontbuilder::cfg_file(font));
    if (!ok) {
        std::fprintf(stderr, "kit_fontbuilder: cannot write %s.*\n", base.c_str());
        return 1;
    }
    return 0;
}
