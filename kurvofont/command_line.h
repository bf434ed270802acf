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
    std::string bindir;
    std::string mfdir;
    bool quiet = false;
};

// Where --install and --uninstall work.
struct TreeOptions {
    std::string tree;    // empty: TEXMFHOME
    bool force = false;  // install over files and names of other fonts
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

// A METAFONT mode name: a letter, then letters and digits.
bool is_mode_name(const std::string& text);

// A magnification METAFONT reads as a positive number: a decimal number
// above 0 and below 4096 (METAFONT's largest), or magstep(n) with a decimal
// n, optionally negative, of at most 40 (1.2 to the power 40 is 1470).
bool is_magnification(const std::string& text);

}  // namespace kurvofont
