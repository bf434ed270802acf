#include "command_line.h"

#include <cstdlib>

namespace kurvofont {

namespace {

// How an option takes its value; Optional ones only after "=".
enum class Takes { Nothing, Value, Optional };

struct OptionForm {
    const char* short_name;  // "-o", or nullptr
    const char* long_name;   // "--output"
    Takes takes;
};

const OptionForm kOptions[] = {
    {"-h", "--help", Takes::Nothing},        {"-o", "--output", Takes::Value},
    {"-n", "--name", Takes::Value},          {"-c", "--config", Takes::Value},
    {"-C", "--curl", Takes::Nothing},        {nullptr, "--mode", Takes::Value},
    {nullptr, "--mag", Takes::Value},        {nullptr, "--tfmprep", Takes::Value},
    {nullptr, "--no-metrics", Takes::Nothing}, {nullptr, "--bindir", Takes::Value},
    {nullptr, "--mfdir", Takes::Value},      {"-q", "--quiet", Takes::Nothing},
    {nullptr, "--install", Takes::Optional}, {nullptr, "--uninstall", Takes::Optional},
    {nullptr, "--force", Takes::Nothing},    {nullptr, "--unhinted", Takes::Nothing},
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "12", "0.5", ".5": digits with at most one point that has digits after it.
bool is_plain_decimal(const std::string& text) {
    std::size_t i = 0, before = 0, after = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++before;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++after;
        if (after == 0) return false;
    }
    return i == text.size() && before + after > 0;
}

// Negative numbers may stand where a value is expected; every other word
// that begins with "-" is an option.
bool looks_like_negative_number(const std::string& text) {
    return text.size() > 1 && text[0] == '-' && is_plain_decimal(text.substr(1));
}

std::string option_title(const OptionForm& spec) {
    return spec.short_name != nullptr ? std::string(spec.short_name) + "/" + spec.long_name
                                      : std::string(spec.long_name);
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    CommandLine parse() {
        std::vector<std::string> positional;
        std::vector<std::string> unknown;
        bool options_ended = false;
        for (i_ = 0; i_ < args_.size() && result_.outcome == CommandLine::Outcome::Run; ++i_) {
            const std::string& arg = args_[i_];
            if (options_ended || arg == "-" || arg.size() < 2 || arg[0] != '-' ||
                looks_like_negative_number(arg)) {
                positional.push_back(arg);
            } else if (arg == "--") {
                options_ended = true;
            } else if (arg.compare(0, 2, "--") == 0) {
                long_option(arg, unknown);
            } else {
                short_options(arg, unknown);
            }
        }
        if (result_.outcome != CommandLine::Outcome::Run) return result_;
        if (result_.action != CommandLine::Action::Uninstall)
            for (std::size_t k = 2; k < positional.size(); ++k) unknown.push_back(positional[k]);
        if (!unknown.empty()) {
            std::string text = "unrecognized arguments:";
            bool dashed = false;
            for (const std::string& u : unknown) {
                text += " " + u;
                dashed = dashed || u[0] == '-';
            }
            if (dashed)
                text += " (a file whose name begins with \"-\" goes after \"--\", or write it as ./-name)";
            else if (result_.action == CommandLine::Action::Install)
                text += " (the tree of --install goes after '=': --install=TREE)";
            return fail(text);
        }
        if (result_.action == CommandLine::Action::Uninstall) return check_uninstall(positional);
        if (positional.empty()) return fail("the following arguments are required: font");
        result_.options.font = positional[0];
        if (positional.size() > 1) result_.options.afm = positional[1];
        if (result_.tree.force && result_.action != CommandLine::Action::Install)
            return fail("argument --force: only with --install");
        return check_values();
    }

private:
    CommandLine fail(const std::string& text) {
        result_.outcome = CommandLine::Outcome::Error;
        result_.error = text;
        return result_;
    }

    void long_option(const std::string& arg, std::vector<std::string>& unknown) {
        const std::size_t equals = arg.find('=');
        const std::string word = arg.substr(0, equals);
        const OptionForm* found = nullptr;
        std::string candidates;
        int matches = 0;
        for (const OptionForm& spec : kOptions) {
            const std::string long_name = spec.long_name;
            if (long_name == word) {
                found = &spec;
                matches = 1;
                break;
            }
            if (long_name.compare(0, word.size(), word) == 0) {
                found = &spec;
                ++matches;
                candidates += (candidates.empty() ? "" : ", ") + long_name;
            }
        }
        if (matches == 0) {
            unknown.push_back(arg);
            return;
        }
        if (matches > 1) {
            fail("ambiguous option: " + word + " could match " + candidates);
            return;
        }
        if (equals == std::string::npos) {
            take(*found, nullptr);
        } else if (found->takes == Takes::Nothing) {
            fail("argument " + option_title(*found) + ": ignored explicit argument '" +
                 arg.substr(equals + 1) + "'");
        } else {
            const std::string value = arg.substr(equals + 1);
            take(*found, &value);
        }
    }

    // "-q", "-qC", "-oDIR", "-qo DIR".
    void short_options(const std::string& arg, std::vector<std::string>& unknown) {
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const OptionForm* found = nullptr;
            for (const OptionForm& spec : kOptions)
                if (spec.short_name != nullptr && spec.short_name[1] == arg[k]) found = &spec;
            if (found == nullptr) {
                unknown.push_back(k == 1 ? arg : "-" + arg.substr(k));
                return;
            }
            if (found->takes == Takes::Value) {
                if (k + 1 < arg.size()) {
                    const std::string value = arg.substr(k + 1);
                    take(*found, &value);
                } else {
                    take(*found, nullptr);
                }
                return;
            }
            take(*found, nullptr);
            if (result_.outcome != CommandLine::Outcome::Run) return;
        }
    }

    // --uninstall removes fonts by name and converts none.
    CommandLine check_uninstall(const std::vector<std::string>& names) {
        for (const std::string& option : given_)
            if (option != "--uninstall" && option != "--quiet")
                return fail("argument " + option + ": not with --uninstall");
        if (names.empty()) return fail("--uninstall: the following arguments are required: name");
        result_.names = names;
        return result_;
    }

    // Takes the option's value from `inline_value` or the next argument.
    void take(const OptionForm& spec, const std::string* inline_value) {
        std::string value;
        given_.push_back(spec.long_name);
        if (spec.takes == Takes::Optional) {
            if (inline_value != nullptr) value = *inline_value;
            if (inline_value != nullptr && value.empty()) {
                fail(std::string("argument ") + spec.long_name + ": the tree after '=' is empty");
                return;
            }
        } else if (spec.takes == Takes::Value) {
            if (inline_value != nullptr) {
                value = *inline_value;
            } else if (i_ + 1 < args_.size() &&
                       (args_[i_ + 1].empty() || args_[i_ + 1][0] != '-' || args_[i_ + 1] == "-" ||
                        looks_like_negative_number(args_[i_ + 1]))) {
                value = args_[++i_];
            } else {
                fail("argument " + option_title(spec) + ": expected one argument");
                return;
            }
        }
        RoadOptions& o = result_.options;
        const std::string name = spec.long_name;
        if (name == "--help") result_.outcome = CommandLine::Outcome::Help;
        else if (name == "--output") o.output = value;
        else if (name == "--name") o.name = value;
        else if (name == "--config") o.config = value;
        else if (name == "--curl") o.curl = true;
        else if (name == "--unhinted") o.hinted = false;
        else if (name == "--mode") o.mode = value;
        else if (name == "--mag") o.mag = value;
        else if (name == "--tfmprep") tfmprep_ = value, tfmprep_given_ = true;
        else if (name == "--no-metrics") o.no_metrics = true;
        else if (name == "--bindir") o.bindir = value;
        else if (name == "--mfdir") o.mfdir = value;
        else if (name == "--quiet") o.quiet = true;
        else if (name == "--force") result_.tree.force = true;
        else if (name == "--install" || name == "--uninstall") {
            const auto action =
                name == "--install" ? CommandLine::Action::Install : CommandLine::Action::Uninstall;
            if (result_.action != CommandLine::Action::Convert && result_.action != action) {
                fail("argument " + name + ": not with " +
                     (action == CommandLine::Action::Install ? "--uninstall" : "--install"));
                return;
            }
            result_.action = action;
            result_.tree.tree = value;
        }
    }

    CommandLine check_values() {
        RoadOptions& o = result_.options;
        if (tfmprep_given_) {
            if (tfmprep_ == "auto") o.tfmprep = TfmprepBuild::Auto;
            else if (tfmprep_ == "A") o.tfmprep = TfmprepBuild::A;
            else if (tfmprep_ == "G") o.tfmprep = TfmprepBuild::G;
            else
                return fail("argument --tfmprep: invalid choice: '" + tfmprep_ +
                            "' (choose from 'auto', 'A', 'G')");
        }
        if (!is_mode_name(o.mode))
            return fail("argument --mode: '" + o.mode +
                        "' is no METAFONT mode name (a letter, then letters and digits)");
        if (!is_magnification(o.mag))
            return fail("argument --mag: '" + o.mag +
                        "' is no magnification (a positive number below 4096, such as 2 or 1.2, "
                        "or magstep(n) with n from -40 to 40)");
        return result_;
    }

    const std::vector<std::string>& args_;
    std::size_t i_ = 0;
    CommandLine result_;
    std::string tfmprep_;
    bool tfmprep_given_ = false;
    std::vector<std::string> given_;  // the long names of the options given
};

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) { return Parser(args).parse(); }

bool is_mode_name(const std::string& text) {
    if (text.empty() || !is_letter(text[0])) return false;
    for (char c : text)
        if (!is_letter(c) && !is_digit(c)) return false;
    return true;
}

bool is_magnification(const std::string& text) {
    const std::string step_open = "magstep(";
    if (text.compare(0, step_open.size(), step_open) == 0 && text.size() > step_open.size() + 1 &&
        text.back() == ')') {
        std::string n = text.substr(step_open.size(), text.size() - step_open.size() - 1);
        if (!n.empty() && n[0] == '-') n = n.substr(1);
        return is_plain_decimal(n) && std::strtod(n.c_str(), nullptr) <= 40;
    }
    if (!is_plain_decimal(text)) return false;
    const double value = std::strtod(text.c_str(), nullptr);
    // METAFONT keeps numbers in units of 1/65536: smaller values read as 0.
    return value * 65536 >= 1 && value < 4096;
}

const std::string& usage_text() {
    static const std::string text =
        "usage: kurvofont [-h] [-o OUTPUT] [-n NAME] [-c CONFIG] [-C] [--unhinted]\n"
        "                 [--mode MODE] [--mag MAG] [--tfmprep {auto,A,G}] [--no-metrics]\n"
        "                 [--bindir BINDIR] [--mfdir MFDIR] [-q]\n"
        "                 [--install[=TREE] [--force]]\n"
        "                 font [afm]\n"
        "       kurvofont --uninstall[=TREE] name...\n";
    return text;
}

const std::string& help_text() {
    static const std::string text =
        usage_text() +
        "\n"
        "Convert a Type 1 font (PFB, PFA or .t1 with its AFM) into METAFONT source,\n"
        "TFM, GF and PK files, and an afm2tfm TFM of the original font.\n"
        "\n"
        "positional arguments:\n"
        "  font                  the Type 1 font file (.pfb, .pfa, .t1); after \"--\"\n"
        "                        when its name begins with \"-\"\n"
        "  afm                   its AFM file (default: the font's name with .afm,\n"
        "                        then for a font of the TeX installation the AFM\n"
        "                        kpsewhich finds, else one made by afmgen)\n"
        "\n"
        "options:\n"
        "  -h, --help            show this help message and exit\n"
        "  -o OUTPUT, --output OUTPUT\n"
        "                        output folder (default: NAME-kurvo in the current\n"
        "                        folder)\n"
        "  -n NAME, --name NAME  base name of the files written (default: the font\n"
        "                        file's name without extension; points become hyphens)\n"
        "  -c CONFIG, --config CONFIG\n"
        "                        configuration: textext (TeX text encoding), cork\n"
        "                        (T1), afm (every encoded glyph at its AFM code), or\n"
        "                        the path of a .cfg file; default: textext, or afm\n"
        "                        for a symbol or pi font (its AFM has less than half\n"
        "                        of textext's glyphs, or less than four in five and\n"
        "                        EncodingScheme FontSpecific)\n"
        "  -C, --curl            kurvo writes curves with directions (-C)\n"
        "  --unhinted            kurvo writes the plain form: the outline as it is,\n"
        "                        without the font's hints (default: the hinted form,\n"
        "                        kurvo -H, whose stems METAFONT puts on the pixel grid)\n"
        "  --mode MODE           METAFONT mode (default ljfour, 600 dpi): a letter,\n"
        "                        then letters and digits\n"
        "  --mag MAG             METAFONT magnification (default 1): a positive number\n"
        "                        such as 2 or 1.2, or magstep(n)\n"
        "  --tfmprep {auto,A,G}  tfmprep build for the AFM: A for grave at 96 or 128, G\n"
        "                        for grave at 193; auto (default) decides from the AFM,\n"
        "                        and with the afm configuration runs no tfmprep\n"
        "  --no-metrics          skip tfmprep and afm2tfm\n"
        "  --bindir BINDIR       folder of the kit's programs (default: $KURVO_BINDIR,\n"
        "                        then beside kurvofont, then PATH)\n"
        "  --mfdir MFDIR         folder that holds kurvobas.mf (default: $KURVO_MFDIR,\n"
        "                        then found beside the kit, then kpsewhich)\n"
        "  -q, --quiet           show only failures, warnings and the summary\n"
        "\n"
        "installing into TeX:\n"
        "  --install[=TREE]      after converting, install the font into the TeX tree\n"
        "                        TREE (default: TEXMFHOME) as NAME-kurvo, with LaTeX\n"
        "                        files for its family\n"
        "  --force               install even over files or a TeX name of another font\n"
        "  --uninstall[=TREE] name...\n"
        "                        remove installed fonts (TeX names, or the base names\n"
        "                        they were made from) from the tree\n";
    return text;
}

}  // namespace kurvofont
