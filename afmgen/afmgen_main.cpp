/*
 * Runs afmgen from the command line. It checks the arguments, works out the font and AFM names,
 * builds the whole AFM text in memory, and only then writes it to a file or to standard output. A
 * font file takes one of two paths. A decoded program (.ps) is scanned line by line, and any other
 * font is first split into text and charstrings. Both paths read the font dictionary, refuse fonts
 * that are not Type 1 outline fonts, measure the glyphs and pass the results to afm_text.
 */
#include "afmgen_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "afm_writer.h"
#include "font_decoding.h"
#include "font_dictionary.h"
#include "glyph_metrics.h"
#include "line_scanner.h"
#include "program_stop.h"
#include "tool_support.h"

namespace afmgen {

namespace {

const char* const kVersion = "1.0";

// Thrown as a ProgramStop with status 1 instead of exiting on the spot.
[[noreturn]] void usage() {
    throw ProgramStop(1, "Usage: afmgen <somefont>[.pfb|.pfa|.t1|.chr|.ps] [<someafm>[.afm]|-]\n");
}

// A font that gives no FontType or PaintType passes. Only a value that is present and different is
// refused.
void check_font_kind(const FontDictionary& font) {
    if (font.font_type && *font.font_type != 1) fatal("! Can only translate Type 1 fonts");
    if (font.paint_type && *font.paint_type != 0) fatal("! Can only handle outlinefonts");
}

// Writes the whole text; a failed write leaves an earlier AFM as it was,
// and no file that could pass for a complete AFM.
void write_afm(const std::string& text, const std::string& output) {
    if (output == "-") {
        // A short write and a failed flush both stop the run with errno's text.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
            fatal(std::string("! Cannot write the AFM to standard output: ") + std::strerror(errno));
        return;
    }
    OutputFile afm = open_output(output.c_str(), ".afm", "w");
    std::fwrite(text.data(), 1, text.size(), afm.stream());
    afm.close();
}

}  // namespace

std::string afm_of_decoded_font_program(std::unique_ptr<charstrings::InputText> text, const std::string& font_file) {
    // The dictionary is read from the text before the text is moved into the scanner. Moving the
    // unique_ptr hands over the same buffer.
    const FontDictionary font = read_font_dictionary(std::string_view(text->data(), text->size()));
    check_font_kind(font);
    charstrings::LineScanner ps(std::move(text));
    return afm_text(font, measure_glyphs(ps, font, font_file), font_file);
}

std::string afm_of_split_font_program(glyfop::SplitFontProgram split, const std::string& font_file) {
    const FontDictionary font = read_font_dictionary(split.text);
    check_font_kind(font);
    return afm_text(font, measure_glyphs(split, font, font_file), font_file);
}

std::string afm_of_font_file(const std::string& font_file) {
    if (is_decoded_font_program(font_file)) return afm_of_decoded_font_program(decoded_font_program(font_file), font_file);
    return afm_of_split_font_program(split_font_program(font_file), font_file);
}

int afmgen_main(int argc, char** argv) {
    std::fprintf(stderr, "This is afmgen, version: %s\n", kVersion);
    if (argc < 2 || argc > 3) usage();
    // .pfb is the font's default extension and .afm the output's.
    const std::string font_file = with_default_extension(argv[1], ".pfb");
    std::string output;
    // "-" means standard output. With no second argument the AFM goes beside the font, with the
    // font's extension replaced.
    if (argc == 3) output = std::strcmp(argv[2], "-") == 0 ? "-" : with_default_extension(argv[2], ".afm");
    else output = replace_extension(font_file, ".afm");
    // Checked before the font is read, and skipped for standard output.
    if (output != "-") refuse_to_overwrite(font_file, output);

    // The AFM is complete before any byte is written, so a run stopped by a bad font leaves no
    // output.
    const std::string afm = afm_of_font_file(font_file);
    write_afm(afm, output);
    std::fprintf(stderr, "  Metrics of %s written to %s\n", font_file.c_str(),
                 output == "-" ? "standard output" : output.c_str());
    return 0;
}

}  // namespace afmgen
