// kurvofont's command line: the options, their checks, and the usage and
// help texts. Values that end up in METAFONT's command line are checked here,
// so that nothing but a mode name and a number reaches it.
#pragma once

#include <string>
#include <vector>

namespace kurvofont {

enum class TfmprepBuild { Auto, A, G };

struct RoadOptions {
    std::string font;
    std::string afm;     // empty: the font's name with .afm
    std::string output;  // empty: NAME-kurvo in the current folder
    std::string name;    // empty: the font file's name without extension
    std::string config;  // empty: textext, or afm for a symbol or pi font (configuration_choice.h)
    bool curl = false;
    bool hinted = true;  // kurvo's hinted form (-H); --unhinted: the plain form
    std::string mode = "ljfour";
    std::string mag = "1";
    TfmprepBuild tfmprep = TfmprepBuild::Auto;
    bool no_metrics = false;
    std::string math;    // .pl or .tfm of the math metrics; empty: looked up (math_source.h)
    std::string bindir;
    std::string mfdir;
    bool quiet = false;
    // --index, --instance, --axis and -f as otfprep takes them, in their
    // order: for an OpenType or TrueType font only.
    std::vector<std::string> sfnt_options;
    // The variant: slanted (x + slant * y) and extended (extend * x) as
    // afm2tfm's -s and -e make it; empty for none.
    std::string slant;
    std::string extend;
    // Emboldened: the outline drawn with a round pen of this diameter in
    // thousandths of the em; empty for none.
    std::string embolden;
    // Small caps: the font's own small capitals at the lower-case letters' codes.
    bool smallcaps = false;
};

// Where --install and --uninstall work.
struct TreeOptions {
    std::string tree;    // empty: TEXMFHOME
    bool force = false;  // install over files and names of other fonts
};

// A font file of the command line and the AFM given after it, if any.
struct FontArgument {
    std::string font;
    std::string afm;
};

struct CommandLine {
    enum class Outcome { Run, Help, Error };
    // Convert: the road only; Install: the road, then the install;
    // Uninstall: remove the installed fonts `names`.
    enum class Action { Convert, Install, Uninstall };
    Outcome outcome = Outcome::Run;
    Action action = Action::Convert;
    RoadOptions options;
    TreeOptions tree;
    std::vector<std::string> names;
    // The fonts: one (also in options.font and options.afm), or several,
    // each converted on its own (a family, or a folder's fonts).
    std::vector<FontArgument> fonts;
    std::string error;  // for Error: what follows "kurvofont: error: "
};

// Reads the arguments after the program name. Options may stand before and
// after the file names; "--" ends the options, so that a file whose name
// begins with "-" can follow it. --install and --uninstall take their tree
// only as --install=TREE, since a word after them is the font or the name.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The usage lines, and the whole help text (which begins with them).
const std::string& usage_text();
const std::string& help_text();

// A slant: a decimal number, optionally negative, of magnitude below 10.
bool is_slant(const std::string& text);

// An extension: a decimal number above 0 and below 10.
bool is_extension(const std::string& text);

// A pen for --embolden: a decimal number above 0 and below 100.
bool is_pen_size(const std::string& text);

// A METAFONT mode name: a letter, then letters and digits.
bool is_mode_name(const std::string& text);

// A magnification METAFONT reads as a positive number: a decimal number
// above 0 and below 4096 (METAFONT's largest), or magstep(n) with a decimal
// n, optionally negative, of at most 40 (1.2 to the power 40 is 1470).
bool is_magnification(const std::string& text);

}  // namespace kurvofont
