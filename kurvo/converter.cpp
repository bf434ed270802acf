#include "converter.h"

#include <getopt.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "afm_reader.h"
#include "charstring_interpreter.h"
#include "config_reader.h"
#include "font_program_reader.h"
#include "glyph_pass.h"
#include "ligtable_writer.h"
#include "mf_frame.h"
#include "mf_glyph_writer.h"
#include "program_stop.h"
#include "tool_support.h"

namespace kurvo {

using charstrings::CharstringInterpreter;
using charstrings::LineScanner;

namespace {

const char* const kVersion = "2.0 (beta)";

[[noreturn]] void usage() {
    throw ProgramStop(1,
                      "Usage: kurvo <basename>\n"
                      "         [-C] \"to create a MF file with curls\"\n"
                      "         [-p <someps>[.ps]][-a <someafm>[.afm]]\n"
                      "         [-m <somemf>[.mf]][-c <someconf>[.cfg]]\n");
}

// The number of -s or -e: a decimal number, for -e above 0; both such that
// METAFONT can take them (below 4096, four decimals of the number kept).
double variant_number(const char* option, const char* text, bool positive) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value) || std::fabs(value) >= 100 || (positive && value <= 0))
        throw ProgramStop(1, std::string("! kurvo: option ") + option + " takes a decimal number " +
                                 (positive ? "above 0 and below 100" : "between -100 and 100") + ", not '" + text +
                                 "'\n");
    return value;
}

// A name given with an option keeps open_file's rule; a name derived from the
// base name always gets the default extension, so that times.new gives
// times.new.ps and never the bare times.new for all four files.
std::string file_name(const char* option_name, const std::string& base, const char* extension) {
    if (option_name != nullptr) return with_default_extension(option_name, extension);
    return base + extension;
}

// An input file (its name complete with its extension) taken whole into
// memory; the stream is closed again.
Input read_input(const std::string& name, const char* default_extension) {
    FILE* file = open_file(name.c_str(), default_extension, "r");
    Input input{name, LineScanner(std::make_unique<charstrings::InputText>(file, name))};
    std::fclose(file);
    return input;
}

// Text written to memory (open_memstream), to be copied into a file later.
class HeldText {
public:
    HeldText() = default;
    HeldText(const HeldText&) = delete;
    HeldText& operator=(const HeldText&) = delete;
    ~HeldText() {
        if (stream_ != nullptr) std::fclose(stream_);
        std::free(text_);
    }
    bool open() { return (stream_ = open_memstream(&text_, &size_)) != nullptr; }
    FILE* stream() const { return stream_; }
    // Appends the text to `out`.
    void copy_to(OutputFile& out) {
        if (std::fflush(stream_) != 0 || std::ferror(stream_)) fatal("! Cannot write " + out.name() + ": out of memory");
        std::fwrite(text_, 1, size_, out.stream());
        out.check();
    }

private:
    FILE* stream_ = nullptr;
    char* text_ = nullptr;
    std::size_t size_ = 0;
};

// The AFM of another font gives most glyphs the wrong width.
void refuse_foreign_afm(const WidthComparison& widths, const std::string& afm_name, const std::string& ps_name,
                        const FontValues& afm_font, const FontProgram& program) {
    if (!widths.mostly_different()) return;
    fatal("! The AFM file " + afm_name + " does not belong to the font program " + ps_name + ": " +
          std::to_string(widths.differing) + " of " + std::to_string(widths.compared) +
          " glyph widths differ (" + widths.first_difference + "); the AFM is for " + afm_font.font_name +
          ", the font program is " + (program.font_name.empty() ? std::string("unnamed") : program.font_name));
}

}  // namespace

void convert(Input& cfg, Input& afm, Input& ps_input, OutputFile& mf, bool curl_mode, const Variant& variant,
             bool hinted) {
    LineScanner& ps = ps_input.scanner;
    // Running out of memory shows the line of the input being read, as
    // every fatal message does.
    const LineScanner* reading = &cfg.scanner;
    try {
        std::fputs("  Starting to read configuration-file\n", stderr);
        Configuration configuration = read_configuration(cfg.scanner);
        std::fputs("  Starting to read fontmetric-file\n", stderr);
        reading = &afm.scanner;
        AfmMetrics metrics;
        read_afm(afm.scanner, configuration, metrics);
        std::fputs("  Starting to read postscript-file\n", stderr);
        reading = &ps;
        const FontProgram program = read_font_program(ps, metrics.font);
        if (!program.has_glyph_programs)
            ps.fail("! The font program " + ps_input.name + " has no /CharStrings line: it holds no glyphs");
        write_mf_header(mf.stream(), metrics.font, program, variant);
        // An italic font's strokes along its slope are stems of their own in
        // the hinted form.
        const double stem_slope = hinted ? slanted_stem_slope(metrics.font, program) : 0;
        if (hinted) write_mf_hints(mf.stream(), program, metrics.glyphs, stem_slope);

        {
            // Only the glyphs that the second pass's composites use keep
            // their pictures: a survey of those composites comes first.
            ps.drop_rest_of_line();
            ps.seek(program.glyph_start_position);
            const CompositeParts parts = survey_parts(ps, configuration, metrics.glyphs, program.subroutines);
            ps.drop_rest_of_line();
            ps.seek(program.glyph_start_position);

            // The hinted form learns standard widths of a font's strokes
            // from its letters (write_learned_stroke_widths), which METAFONT
            // must read before the glyphs: they are written to memory first.
            const bool learn_strokes = hinted;
            HeldText held;
            if (learn_strokes && !held.open()) fatal("! Cannot write " + mf.name() + ": out of memory");
            OutputFile held_glyphs(held.stream(), mf.name());
            CharstringInterpreter interpreter(program.subroutines);
            MfGlyphWriter writer(learn_strokes ? held_glyphs : mf, curl_mode, unit_scale(program), parts, hinted);
            writer.set_variant(variant);
            if (stem_slope != 0)
                writer.set_slanted_stems(stem_slope, 0.08 * em_in_file_units(program, true),
                                         0.2 * em_in_file_units(program, false));
            else if (hinted)
                writer.set_upright_stems(0.08 * em_in_file_units(program, true), 0.2 * em_in_file_units(program, false));
            GlyphPass pass(ps, interpreter, writer, configuration, metrics.glyphs, unit_scale(program).x);
            const GlyphPass::End first = pass.run(false, parts.codes);
            if (!first.at_end_token)
                ps.fail("! The font program " + ps_input.name + " ends inside its glyph programs");
            refuse_foreign_afm(pass.widths(), afm.name, ps_input.name, metrics.font, program);
            if (first.second_pass_needed) {
                // Composites (and the passes over ignored glyphs) come after
                // every other glyph: read the glyph programs again from their
                // first line.
                ps.drop_rest_of_line();
                ps.seek(program.glyph_start_position);
                pass.run(true);
            }
            if (learn_strokes) {
                write_learned_stroke_widths(mf.stream(), program, writer.letter_stroke_widths(false),
                                            writer.letter_stroke_widths(true), stem_slope != 0);
                held.copy_to(mf);
            }
        }
        std::fputs(".\n", stderr);

        write_ligtable(mf.stream(), metrics.glyphs, variant);
        write_font_parameters(mf.stream(), metrics.font, program, configuration.coding_scheme, variant);
    } catch (const std::bad_alloc&) {
        reading->fail("! out of memory");
    }
}

int kurvo_main(int argc, char** argv) {
    std::fprintf(stderr, "This is kurvo, version %s.\n", kVersion);

    bool curl_mode = false;
    Variant variant;
    bool hinted = false;
    const char* ps_name = nullptr;
    const char* afm_name = nullptr;
    const char* mf_name = nullptr;
    const char* cfg_name = nullptr;
    int option;
    while ((option = getopt(argc, argv, "CHp:m:a:c:s:e:ib:")) != -1) {
        switch (option) {
            case 'C': curl_mode = true; break;
            case 'H': hinted = true; break;
            case 's': variant.slant = variant_number("-s", optarg, false); break;
            case 'e': variant.extend = variant_number("-e", optarg, true); break;
            case 'i': variant.italic_corrections = true; break;
            case 'b': variant.embolden = variant_number("-b", optarg, true); break;
            case 'p': ps_name = optarg; break;
            case 'a': afm_name = optarg; break;
            case 'm': mf_name = optarg; break;
            case 'c': cfg_name = optarg; break;
            default: usage();
        }
    }
    if (optind >= argc) usage();
    const std::string base = replace_extension(argv[optind], "");  // the extension removed

    const std::string ps_file = file_name(ps_name, base, ".ps");
    const std::string afm_file = file_name(afm_name, base, ".afm");
    const std::string mf_file = file_name(mf_name, base, ".mf");
    const std::string cfg_file = file_name(cfg_name, base, ".cfg");
    for (const std::string* input : {&ps_file, &afm_file, &cfg_file}) refuse_to_overwrite(*input, mf_file);

    // Every input is opened and read before the output is created, so that
    // a missing input leaves an existing output as it was.
    Input ps = read_input(ps_file, ".ps");
    Input afm = read_input(afm_file, ".afm");
    Input cfg = read_input(cfg_file, ".cfg");
    OutputFile mf = open_output(mf_file.c_str(), ".mf", "w");

    convert(cfg, afm, ps, mf, curl_mode, variant, hinted);

    mf.close();
    return 0;
}

}  // namespace kurvo
