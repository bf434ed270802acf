/*
 * Parses kurvofont's command line into a CommandLine: the options, the fonts with their AFMs, an
 * install or uninstall action, or a Help or Error outcome with its message. Parser walks the
 * arguments once. Words beginning with "--" go to long_option and other dashed words to
 * short_options, and both record each option through take; every other word is positional. After
 * the walk, parse pairs fonts with AFMs and rejects option combinations, then check_values tests
 * the values with the is_ functions also defined here. The first failure ends the walk, because
 * fail sets the outcome that the loop tests.
 */
#include "command_line.h"

#include <algorithm>
#include <cstdlib>

namespace kurvofont {

namespace {

// How an option takes its value; Optional ones only after "=".
enum class Takes { Nothing, Value, Optional };

// short_options compares only the second character of short_name, so a short name is a dash and
// one letter.
struct OptionForm {
    const char* short_name;  // "-o", or nullptr
    const char* long_name;   // "--output"
    Takes takes;
};

// A long option may be shortened to any prefix that matches it alone: "--sm" finds --smallcaps,
// while "--m" matches --mode, --mag, --mfdir and --math and is ambiguous.
const OptionForm kOptions[] = {
    {"-h", "--help", Takes::Nothing},        {"-o", "--output", Takes::Value},
    {"-n", "--name", Takes::Value},          {"-c", "--config", Takes::Value},
    {"-C", "--curl", Takes::Nothing},        {nullptr, "--mode", Takes::Value},
    {nullptr, "--mag", Takes::Value},        {nullptr, "--tfmprep", Takes::Value},
    {nullptr, "--no-metrics", Takes::Nothing}, {nullptr, "--bindir", Takes::Value},
    {nullptr, "--mfdir", Takes::Value},      {nullptr, "--math", Takes::Value},      {"-q", "--quiet", Takes::Nothing},
    {nullptr, "--install", Takes::Optional}, {nullptr, "--uninstall", Takes::Optional},
    {nullptr, "--force", Takes::Nothing},    {nullptr, "--slant", Takes::Value},
    {nullptr, "--extend", Takes::Value},     {nullptr, "--embolden", Takes::Value},
    {nullptr, "--smallcaps", Takes::Nothing},
    {nullptr, "--index", Takes::Value},      {nullptr, "--instance", Takes::Value},
    {nullptr, "--axis", Takes::Value},       {"-f", "--feature", Takes::Value},
    {nullptr, "--unhinted", Takes::Nothing},
};

// Compared without case, so "Font.AFM" counts; a name of fewer than four characters never does.
bool ends_with_afm(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".afm";
}

bool is_font_file_name(const std::string& name) {
    // Only the text after the last dot is compared, without case; a name with no dot is never a
    // font file's.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* font : {".pfb", ".pfa", ".t1", ".otf", ".ttf", ".ttc", ".otc"})
        if (extension == font) return true;
    return false;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "12", "0.5", ".5": digits with at most one point that has digits after it.
bool is_plain_decimal(const std::string& text) {
    // Traces: "0.5" gives one digit before and one after and passes; "5." has a point with no
    // digit after and fails; "." and "" have no digits and fail; "1e3" stops at 'e' short of the
    // end and fails.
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
    // "-5" and "-.5" count; "-", "--5" and "-q" do not.
    return text.size() > 1 && text[0] == '-' && is_plain_decimal(text.substr(1));
}

// The form used in the error messages: "-o/--output", or "--mode" for an option with no short
// name.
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
        // The walk stops at the first failure and at --help, since fail and take change
        // result_.outcome. i_ is a member because take may use up the next argument by advancing
        // it.
        for (i_ = 0; i_ < args_.size() && result_.outcome == CommandLine::Outcome::Run; ++i_) {
            const std::string& arg = args_[i_];
            // Positional: every word after "--", a lone "-", an empty or one-character word, any
            // word not beginning with "-", and negative numbers.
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
        // Help, or an error found during the walk, is returned before the unknown words are
        // reported.
        if (result_.outcome != CommandLine::Outcome::Run) return result_;
        if (!unknown.empty()) {
            // All unknown words go into one message, in the order given.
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
        // --uninstall takes the positional words as names and returns here, before fonts and AFMs
        // are paired.
        if (result_.action == CommandLine::Action::Uninstall) return check_uninstall(positional);
        if (positional.empty()) return fail("the following arguments are required: font");
        // --install TREE font [afm]: the tree was meant for --install.
        if (result_.action == CommandLine::Action::Install && result_.tree.tree.empty() && positional.size() > 2 &&
            !is_font_file_name(positional[0])) {
            // The words from the third on are reported, as though the first were the tree and the
            // second the font: "--install T a.pfb a.afm" reports a.afm.
            std::string text = "unrecognized arguments:";
            for (std::size_t k = 2; k < positional.size(); ++k) text += " " + positional[k];
            return fail(text + " (the tree of --install goes after '=': --install=TREE)");
        }
        // "font afm" as always (a second name is the AFM unless its name is a
        // font file's); beyond two, each name ending in .afm is the AFM of the font
        // before it, and every other one a font.
        for (std::size_t k = 0; k < positional.size(); ++k) {
            // The first word is always a font. Traces: "a.pfb b" pairs b as the AFM, since b is no
            // font file's name. "a.pfb b.pfb" gives two fonts. "a.pfb x y.afm" gives x as a second
            // font with y.afm as its AFM. "a.pfb a.afm b.afm" fails at b.afm, because the font
            // before it already has one.
            const bool afm = k > 0 && result_.fonts.back().afm.empty() &&
                             (ends_with_afm(positional[k]) ||
                              (positional.size() == 2 && !is_font_file_name(positional[k])));
            if (afm) result_.fonts.back().afm = positional[k];
            else if (k > 0 && ends_with_afm(positional[k]))
                return fail("argument " + positional[k] + ": an AFM follows its font, one AFM to a font");
            else result_.fonts.push_back({positional[k], ""});
        }
        // fonts holds at least one entry here, since positional is not empty; the first font also
        // fills options.font and options.afm.
        result_.options.font = result_.fonts[0].font;
        result_.options.afm = result_.fonts[0].afm;
        // given_ holds long names, so "-o", "--out" and "--output" are all found; option[2] picks
        // which title goes into the message.
        if (result_.fonts.size() > 1)
            for (const char* option : {"--output", "--name"})
                if (std::find(given_.begin(), given_.end(), option) != given_.end())
                    return fail(std::string("argument ") + (option[2] == 'o' ? "-o/--output" : "-n/--name") +
                                ": names one font's files, not with several fonts (each goes to NAME-kurvo)");
        // --force is accepted only together with --install.
        if (result_.tree.force && result_.action != CommandLine::Action::Install)
            return fail("argument --force: only with --install");
        return check_values();
    }

private:
    // Sets the outcome that stops the parse loop, and returns result_ so that callers can return
    // the call directly; a later fail replaces the message.
    CommandLine fail(const std::string& text) {
        result_.outcome = CommandLine::Outcome::Error;
        result_.error = text;
        return result_;
    }

    void long_option(const std::string& arg, std::vector<std::string>& unknown) {
        // Only the text before the first "=" is matched, and the value is all of the text after
        // it: "--install=a=b" gives the tree "a=b".
        const std::size_t equals = arg.find('=');
        const std::string word = arg.substr(0, equals);
        const OptionForm* found = nullptr;
        std::string candidates;
        int matches = 0;
        for (const OptionForm& spec : kOptions) {
            const std::string long_name = spec.long_name;
            // An exact name wins even after prefix matches were counted, since matches is set back
            // to 1: "--install" is not ambiguous. "--in" matches --index, --instance and --install
            // and fails as ambiguous.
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
        // Unknown long options are collected, not failed at once, so that parse reports all of
        // them together after the walk.
        if (matches == 0) {
            unknown.push_back(arg);
            return;
        }
        if (matches > 1) {
            fail("ambiguous option: " + word + " could match " + candidates);
            return;
        }
        // Without "=", a Value option may take the next argument, but an Optional one takes
        // nothing: "--install TREE" leaves TREE positional.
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
        // Each letter after the dash is one option. A Value option takes the rest of the word, or
        // the next argument when it is the last letter, and ends the word: "-qoDIR" gives --quiet
        // and --output DIR.
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const OptionForm* found = nullptr;
            for (const OptionForm& spec : kOptions)
                if (spec.short_name != nullptr && spec.short_name[1] == arg[k]) found = &spec;
            if (found == nullptr) {
                // Unknown at the first letter, the whole word is reported; unknown later, the rest
                // of the word from that letter with a dash: "-qxq" reports "-xq".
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
            // Stops after --help as well, which sets the Help outcome.
            if (result_.outcome != CommandLine::Outcome::Run) return;
        }
    }

    // --uninstall removes fonts by name and converts none.
    CommandLine check_uninstall(const std::vector<std::string>& names) {
        // Only --uninstall and --quiet may come with it; "-q" counts too, since given_ holds long
        // names.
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
        // Recorded before the value is checked, so an option that fails still counts as given;
        // parse and check_uninstall read this list.
        given_.push_back(spec.long_name);
        // An Optional option takes a value only after "=": "--install=" with nothing after it
        // fails, while a bare "--install" leaves the tree empty.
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
        // The Help outcome ends the walk at once, so the arguments after --help are never looked
        // at.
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
        else if (name == "--math") o.math = value;
        else if (name == "--quiet") o.quiet = true;
        else if (name == "--slant") o.slant = value;
        else if (name == "--extend") o.extend = value;
        else if (name == "--embolden") o.embolden = value;
        else if (name == "--smallcaps") o.smallcaps = true;
        else if (name == "--force") result_.tree.force = true;
        else if (name == "--feature") o.sfnt_options.insert(o.sfnt_options.end(), {"-f", value});
        else if (name == "--index" || name == "--instance" || name == "--axis")
            o.sfnt_options.insert(o.sfnt_options.end(), {name, value});
        else if (name == "--install" || name == "--uninstall") {
            const auto action =
                name == "--install" ? CommandLine::Action::Install : CommandLine::Action::Uninstall;
            // --install together with --uninstall fails; the same one given twice passes, and its
            // last value is the tree.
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
        // --tfmprep is kept as text during the walk and is turned into a TfmprepBuild only here,
        // after every argument has been read.
        if (tfmprep_given_) {
            if (tfmprep_ == "auto") o.tfmprep = TfmprepBuild::Auto;
            else if (tfmprep_ == "A") o.tfmprep = TfmprepBuild::A;
            else if (tfmprep_ == "G") o.tfmprep = TfmprepBuild::G;
            else
                return fail("argument --tfmprep: invalid choice: '" + tfmprep_ +
                            "' (choose from 'auto', 'A', 'G')");
        }
        // sfnt_options holds option-and-value pairs, so stepping by two reads each option with its
        // value. Only an --index value is checked, and it must be all digits: "-1" and "" fail.
        for (std::size_t i = 0; i + 1 < o.sfnt_options.size(); i += 2)
            if (o.sfnt_options[i] == "--index" &&
                (o.sfnt_options[i + 1].empty() ||
                 o.sfnt_options[i + 1].find_first_not_of("0123456789") != std::string::npos))
                return fail("argument --index: '" + o.sfnt_options[i + 1] +
                            "' is no member number of a collection (0, 1, ...)");
        // The mode and the magnification are checked whether given or not; the slant, extension
        // and pen size only when not empty.
        if (!is_mode_name(o.mode))
            return fail("argument --mode: '" + o.mode +
                        "' is no METAFONT mode name (a letter, then letters and digits)");
        if (!is_magnification(o.mag))
            return fail("argument --mag: '" + o.mag +
                        "' is no magnification (a positive number below 4096, such as 2 or 1.2, "
                        "or magstep(n) with n from -40 to 40)");
        if (!o.slant.empty() && !is_slant(o.slant))
            return fail("argument --slant: '" + o.slant +
                        "' is no slant (a decimal number such as .167 or -0.2, of magnitude below 10)");
        if (!o.extend.empty() && !is_extension(o.extend))
            return fail("argument --extend: '" + o.extend +
                        "' is no extension (a decimal number above 0 and below 10, such as 1.2 or .85)");
        if (!o.embolden.empty() && !is_pen_size(o.embolden))
            return fail("argument --embolden: '" + o.embolden +
                        "' is no pen size (a decimal number of thousandths of the em, above 0 and below 100, such "
                        "as 30)");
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

bool is_slant(const std::string& text) {
    // One optional minus, then a plain decimal below 10: ".167", "-0.2" and "0" pass; "+1" and
    // "10" fail.
    const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    return is_plain_decimal(digits) && std::strtod(digits.c_str(), nullptr) < 10;
}

bool is_extension(const std::string& text) {
    if (!is_plain_decimal(text)) return false;
    const double value = std::strtod(text.c_str(), nullptr);
    // Above 0 and below 10 in units of 1/65536: "0.00001" gives 0.655 units and fails, while ".85"
    // passes.
    return value * 65536 >= 1 && value < 10;
}

bool is_pen_size(const std::string& text) {
    if (!is_plain_decimal(text)) return false;
    const double value = std::strtod(text.c_str(), nullptr);
    // Same lower bound as the extension, but below 100: "30" passes and "100" fails.
    return value * 65536 >= 1 && value < 100;
}

bool is_magnification(const std::string& text) {
    const std::string step_open = "magstep(";
    // "magstep()" is too short for this branch, falls through to the decimal test and fails. In
    // "magstep(-40)" the minus is dropped and 40 passes; "magstep(40.5)" fails.
    if (text.compare(0, step_open.size(), step_open) == 0 && text.size() > step_open.size() + 1 &&
        text.back() == ')') {
        std::string n = text.substr(step_open.size(), text.size() - step_open.size() - 1);
        if (!n.empty() && n[0] == '-') n = n.substr(1);
        return is_plain_decimal(n) && std::strtod(n.c_str(), nullptr) <= 40;
    }
    if (!is_plain_decimal(text)) return false;
    // "4095.9" passes; "4096" and "0" fail.
    const double value = std::strtod(text.c_str(), nullptr);
    // METAFONT keeps numbers in units of 1/65536: smaller values read as 0.
    return value * 65536 >= 1 && value < 4096;
}

// A function-local static, built on the first call and returned by reference afterwards.
const std::string& usage_text() {
    static const std::string text =
        "usage: kurvofont [-h] [-o OUTPUT] [-n NAME] [-c CONFIG] [-C] [--unhinted]\n"
        "                 [--mode MODE] [--mag MAG] [--tfmprep {auto,A,G}] [--no-metrics]\n"
        "                 [--math PL_OR_TFM|sy|ex] [--bindir BINDIR] [--mfdir MFDIR] [-q]\n"
        "                 [--slant SLANT] [--extend EXTEND] [--embolden PEN]\n"
        "                 [--smallcaps]\n"
        "                 [--install[=TREE] [--force]]\n"
        "                 [--index N] [--instance NAME] [--axis TAG=VALUE] [-f FEATURE]\n"
        "                 font [afm] [font [afm]...]\n"
        "       kurvofont --uninstall[=TREE] name...\n";
    return text;
}

const std::string& help_text() {
    // Starts with usage_text(), so the usage lines read the same in the short usage and the full
    // help.
    static const std::string text =
        usage_text() +
        "\n"
        "Convert a Type 1 font (PFB, PFA or .t1 with its AFM), or an OpenType or\n"
        "TrueType font (.otf, .ttf, .ttc), into METAFONT source, TFM, GF and PK\n"
        "files, and an afm2tfm TFM of the original font.\n"
        "\n"
        "positional arguments:\n"
        "  font                  the font file (.pfb, .pfa, .t1, .otf, .ttf, .ttc,\n"
        "                        told apart by their bytes); after \"--\" when its\n"
        "                        name begins with \"-\"\n"
        "  afm                   its AFM file (default: the font's name with .afm,\n"
        "                        then for a font of the TeX installation the AFM\n"
        "                        kpsewhich finds, else one made by afmgen)\n"
        "  font [afm]...         several fonts (a family's faces), or a folder of\n"
        "                        them: each converted (and installed) on its own,\n"
        "                        then one table; with more than two names an AFM\n"
        "                        ends in .afm\n"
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
        "  --math PL_OR_TFM      math metrics (font parameters, heights, depths, italic\n"
        "                        corrections, larger variants, extensible characters)\n"
        "                        from this .pl or .tfm (default: for a font kept in\n"
        "                        its own encoding, the TeX installation's TFM of the\n"
        "                        font's name when its widths are the AFM's)\n"
        "  --math sy, --math ex  an OpenType math font as TeX's symbol font (sy) or\n"
        "                        extension font (ex): its glyphs at those codes, with\n"
        "                        the metrics of its MATH table (otfprep --math)\n"
        "  --bindir BINDIR       folder of the kit's programs (default: $KURVO_BINDIR,\n"
        "                        then beside kurvofont, then PATH)\n"
        "  --mfdir MFDIR         folder that holds kurvobas.mf (default: $KURVO_MFDIR,\n"
        "                        then found beside the kit, then kpsewhich)\n"
        "  -q, --quiet           show only failures, warnings and the summary\n"
        "  --slant SLANT         a slanted variant, as afm2tfm -s makes it: x becomes\n"
        "                        x + SLANT * y (.167 for 9.5 degrees); base name\n"
        "                        NAME-slanted, LaTeX shape sl\n"
        "  --extend EXTEND       an extended (above 1) or condensed (below 1) variant,\n"
        "                        as afm2tfm -e makes it; base name NAME-extended\n"
        "  --embolden PEN        an emboldened variant: the outlines drawn with a\n"
        "                        round pen of PEN thousandths of the em (widths grow\n"
        "                        by PEN); base name NAME-emboldened, LaTeX series b\n"
        "  --smallcaps           a small-caps variant: the font's own small capitals\n"
        "                        (a.sc, a.smcp, Asmall) at the lower-case letters'\n"
        "                        codes, else its capitals scaled to the x-height;\n"
        "                        base name NAME-smallcaps, LaTeX shape sc\n"
        "\n"
        "OpenType and TrueType fonts (read by otfprep):\n"
        "  --index N             the member N (from 0) of a collection (.ttc, .otc)\n"
        "  --instance NAME       a named instance of a variable font\n"
        "  --axis TAG=VALUE      an axis value of a variable font (wght=650); may be\n"
        "                        given again\n"
        "  -f FEATURE, --feature FEATURE\n"
        "                        apply the font's single substitutions of FEATURE\n"
        "                        (smcp, onum, lnum, ss01, ...); may be given again\n"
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
