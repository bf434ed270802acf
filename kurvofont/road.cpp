#include "road.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <set>

#include "afm_check.h"
#include "afm_source.h"
#include "child_process.h"
#include "composition.h"
#include "configuration_choice.h"
#include "math_source.h"
#include "metafont_mode.h"
#include "result_files.h"
#include "small_caps.h"
#include "road_files.h"
#include "road_plan.h"
#include "road_error.h"
#include "tex_names.h"
#include "text_lines.h"
#include "tool_support.h"

namespace kurvofont {

namespace fs = std::filesystem;

namespace {

std::string file_name(const std::string& path) { return fs::path(path).filename().string(); }

// A file of the work folder as a child's argument: a name that begins with
// "-" would read as an option.
std::string argument(const std::string& name) { return name[0] == '-' ? "./" + name : name; }

// A file of the work folder as an argument of mf, gftopk and afm2tfm. They
// look a bare name up on search paths (MFINPUTS, GFFONTS, AFMFONTS,
// TEXFONTS) that the user may point at an output folder, where an earlier
// run's file of the same name would be found before the work folder's, or
// that may leave out the current folder; a name that begins with "./" is
// read from the current folder alone.
std::string own_file(const std::string& name) { return "./" + name; }

// The first lines of each METAFONT error ("! ...") in mf's transcript.
std::vector<std::string> metafont_errors(const std::string& transcript) {
    const std::vector<TextLine> rows = split_lines(transcript);
    std::vector<std::string> errors;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].text.substr(0, 2) != "! ") continue;
        std::string error;
        for (std::size_t k = i; k < rows.size() && k < i + 4; ++k)
            error.append(k == i ? "" : "\n").append(rows[k].text);
        errors.push_back(error);
    }
    return errors;
}

struct Tools {
    std::string unclasp, glyfop, kurvo, tfmprep, mf, gftopk, afm2tfm, afmgen, otfprep;
};

std::string tex_tool(const std::string& name, const std::string& package_note, const SearchSettings& settings) {
    const std::string found = find_on_path(name, settings.path);
    if (found.empty())
        throw RoadError("cannot find the program " + name + " on the PATH (" + package_note + ")");
    return found;
}

class Road {
public:
    Road(const RoadOptions& options, const SearchSettings& settings, FILE* out)
        : options_(options), settings_(settings), out_(out) {}

    void run();

    // The configuration of the run: -c, or the choice for the font.
    const std::string& configuration() const { return plan_.configuration; }
    RoadSummary summary() const {
        return {glyphs_, composition_.composed.size() + composition_.taken_from_program.size()};
    }

private:
    void say(const std::string& text) {
        if (options_.quiet) return;
        std::fputs((text + "\n").c_str(), out_);
        std::fflush(out_);
    }

    void prepare();
    void check_mode();
    void write_afm_copy();
    std::string afm2tfm_input(const std::string& metrics);
    void take_afm(const std::string& path);
    RoadFacts option_facts() const;
    RoadFacts gathered_facts();
    void take_plan(const RoadPlan& plan);
    std::string afm_shown() const;
    // The step that writes the AFM of a font without one.
    std::string metrics_maker() const { return input_ == FontInput::kSfnt ? "otfprep" : "afmgen"; }
    std::vector<std::string> otfprep_command();
    void skip_step(const std::string& name, const std::string& why);
    void convert();
    void make_afm(StepKind maker, const std::vector<std::string>& environment);
    void write_configuration();
    void run_step(const PlannedStep& planned, const std::vector<std::string>& environment);
    void run_kurvo(const std::vector<std::string>& environment);
    void run_mf();
    void run_afm2tfm();
    void step(const std::string& name, const std::string& program, const std::vector<std::string>& argv,
              const std::string& about, const std::vector<std::string>& environment,
              const std::function<std::string(const std::string&)>& check = nullptr);
    void check_configuration_gives_codes(const std::string& configuration_text) const;
    void check_configuration_names_afm_glyphs(const std::string& configuration_text) const;
    void count_converted_glyphs();
    void compose_missing_glyphs(const std::vector<std::string>& environment);
    void take_small_capitals();
    std::vector<std::string> otfprep_configurations();
    bool slanted() const { return !options_.slant.empty() && std::strtod(options_.slant.c_str(), nullptr) != 0; }
    // -s and -e for kurvo and afm2tfm, which read them alike.
    std::vector<std::string> variant_arguments() const {
        std::vector<std::string> arguments;
        if (!options_.slant.empty()) arguments.insert(arguments.end(), {"-s", options_.slant});
        if (!options_.extend.empty()) arguments.insert(arguments.end(), {"-e", options_.extend});
        return arguments;
    }
    // kurvo's alone: afm2tfm emboldens nothing.
    std::vector<std::string> pen_arguments() const {
        if (options_.embolden.empty()) return {};
        return {"-b", options_.embolden};
    }
    // gftopk and afm2tfm read and write only the files named on their command
    // lines, yet kpathsea would load TeX Live's file name databases (ls-R) for
    // them: about 38 ms of CPU time each, nine tenths of what they cost. The
    // work folder, which has no ls-R, as their only database folder spares that.
    std::vector<std::string> without_databases() const { return environment_with("TEXMFDBS", work_->path()); }
    void find_math(const std::map<int, double>& widths);
    void take_math_metrics();
    void report();

    // How the summary names the codes afm2tfm reads.
    static const char* codes_shown(CodeSource source) {
        switch (source) {
            case CodeSource::kFontProgram: return " in the codes of the font's /Encoding";
            case CodeSource::kConfiguration: return " in the configuration's codes";
            case CodeSource::kAfm:
            case CodeSource::kNone: break;
        }
        return " in the AFM's codes";
    }

    const RoadOptions& options_;
    const SearchSettings& settings_;
    FILE* out_;
    SignalWatch watch_;

    AfmSource afm_source_{AfmSource::Origin::kFontProgram, ""};
    FontInput input_ = FontInput::kType1WithAfm;
    std::string math_layout_;  // "sy" or "ex": an OpenType math font's glyphs in TeX's layout (otfprep --math)
    std::string font_, afm_, name_, output_, mfdir_, configuration_source_, configuration_text_;
    std::string configuration_about_;
    RoadPlan plan_;
    AfmCharacters afm_characters_;
    // afmgen's characters of the font program, for the codes of its
    // /Encoding where the plan takes them (CodeSource::kFontProgram).
    AfmCharacters program_characters_;
    std::string afm_text_;
    Tools tools_;
    RunInputs inputs_;
    bool made_output_folder_ = false;
    std::unique_ptr<WorkFolder> work_;
    double resolution_ = 0;  // mf's, in dpi (the larger of across and down)
    int step_count_ = 0;
    int step_total_ = 0;
    std::string gf_, pk_;  // mf's raster and gftopk's
    GlyphCount glyphs_;
    // What kurvo reads: the font program text and the AFM, or their copies
    // with the glyphs made for the configuration.
    std::string kurvo_ps_, kurvo_afm_;
    Composition composition_;
    // --smallcaps for a font without small capitals: its capitals scaled.
    struct ScaledCapitals {
        std::map<std::string, std::string> capital_of;  // lower-case letter to capital
        double scale = 1;
        std::string scale_shown;  // four decimals, as the METAFONT file and afm2tfm -c take it
    };
    std::optional<ScaledCapitals> scaled_capitals_;
    void scale_capitals_in_mf();
    bool math_looked_up_ = false;
    MathChoice math_;
};

void Road::prepare() {
    font_ = absolute_path(options_.font);
    if (!is_regular_file(font_)) throw RoadError("font file " + options_.font + ": no such file");
    const bool sfnt = is_sfnt_font(font_);
    if (sfnt && !options_.afm.empty())
        throw RoadError("font file " + options_.font + " is an OpenType or TrueType font, which carries its own "
                        "metrics (otfprep writes its AFM): name no AFM for it");
    if (!sfnt && !options_.sfnt_options.empty())
        throw RoadError("--index, --instance, --axis and -f are for OpenType and TrueType fonts, and " +
                        options_.font + " is none");
    if (is_math_layout(options_.math)) {
        if (!sfnt)
            throw RoadError("--math " + options_.math + " places the glyphs of an OpenType math font (its MATH table), and " +
                            options_.font + " is none: --math names a .pl or .tfm for it");
        math_layout_ = options_.math;
    }
    if (!sfnt) afm_source_ = find_afm(font_, options_.afm, settings_, watch_);
    afm_ = afm_source_.path;
    input_ = sfnt ? FontInput::kSfnt : afm_.empty() ? FontInput::kType1MadeAfm : FontInput::kType1WithAfm;
    name_ = run_base_name(options_);
    output_ = run_output_folder(options_, name_);
    struct stat s;
    if (stat(output_.c_str(), &s) == 0 && !S_ISDIR(s.st_mode))
        throw RoadError("output folder " + output_ + ": a file of that name is in the way (option -o names a folder)");

    if (sfnt) {
        tools_.otfprep = find_kit_program("otfprep", options_.bindir, settings_);
    } else {
        tools_.unclasp = find_kit_program("unclasp", options_.bindir, settings_);
        tools_.glyfop = find_kit_program("glyfop", options_.bindir, settings_);
    }
    tools_.kurvo = find_kit_program("kurvo", options_.bindir, settings_);
    mfdir_ = find_kurvobas_folder(options_.mfdir, settings_, watch_);
    if (input_ == FontInput::kType1WithAfm) {
        take_afm(afm_);
        take_plan(plan_road(gathered_facts()));
    } else {
        // The plan waits for the AFM that the first step makes; every
        // program the road may need is looked up before the first step.
        if (input_ == FontInput::kType1MadeAfm) tools_.afmgen = find_kit_program("afmgen", options_.bindir, settings_);
        if (!options_.config.empty() && options_.config != "afm")
            configuration_source_ = find_configuration(options_.config, settings_);
        if (!options_.no_metrics)
            for (const char* build : {"tfmprepA", "tfmprepG"}) find_kit_program(build, options_.bindir, settings_);
    }
    if (!configuration_source_.empty()) {
        const std::string text = read_file(configuration_source_, "the configuration");
        check_configuration_gives_codes(text);
        // A font that goes the text road for want of codes hears of it first.
        if (input_ == FontInput::kType1WithAfm && plan_.configuration != "afm" && !plan_.text_for_want_of_codes)
            check_configuration_names_afm_glyphs(text);
    }
    tools_.mf = tex_tool("mf", "METAFONT, Debian package texlive-binaries", settings_);
    check_mode();
    tools_.gftopk = tex_tool("gftopk", "Debian package texlive-binaries", settings_);
    if (!options_.no_metrics) tools_.afm2tfm = tex_tool("afm2tfm", "Debian package texlive-binaries", settings_);

    const std::string math_file = math_layout_.empty() ? options_.math : "";
    check_math_file(math_file);
    inputs_ = {font_, afm_, configuration_source_, replace_extension(font_, ".afm"),
               math_file.empty() ? "" : absolute_path(math_file)};
    check_output_folder(output_, name_, inputs_);
    std::error_code error;
    made_output_folder_ = fs::create_directories(output_, error);
    if (error) throw RoadError("cannot make the output folder " + output_ + ": " + error.message());
}

// METAFONT says what --mode makes, in a folder of its own for its
// mfput.log, before anything is made.
void Road::check_mode() {
    std::string folder = (fs::temp_directory_path() / "kurvofont-mode-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        throw RoadError("cannot make a folder in " + fs::temp_directory_path().string() + " to ask mf for the mode " +
                        options_.mode + ": " + std::strerror(errno));
    struct Removed {
        const std::string& path;
        ~Removed() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removed{folder};
    const ChildOutput answer =
        capture_output({tools_.mf, {"mf", mode_question(options_.mode)}, folder, current_environment()}, watch_);
    const std::optional<ModeFacts> facts = read_mode_answer(answer.output);
    std::string modes_file;
    if (!facts) {
        const std::string kpsewhich = find_on_path("kpsewhich", settings_.path);
        if (!kpsewhich.empty())
            modes_file = single_line(output_of({kpsewhich, {"kpsewhich", "modes.mf"}, "", current_environment()}, watch_));
    }
    check_mode_and_magnification(options_.mode, options_.mag, facts, modes_file);
    resolution_ = facts->pixels_per_inch * std::max(1.0, facts->aspect_ratio) * magnification_value(options_.mag);
}

void Road::take_afm(const std::string& path) {
    afm_text_ = read_file(path, "the AFM file");
    afm_characters_ = read_afm_characters(afm_text_);
}

// The facts of the plan that the options and the font file give.
RoadFacts Road::option_facts() const {
    RoadFacts facts;
    facts.input = input_;
    facts.config = options_.config;
    facts.tfmprep = options_.tfmprep;
    facts.no_metrics = options_.no_metrics;
    facts.slanted = slanted();
    facts.math_layout = !math_layout_.empty();
    return facts;
}

// The facts of the plan, with what the AFM says; for an AFM that encodes no
// glyph, what the font program's /Encoding says, as afmgen reads it.
RoadFacts Road::gathered_facts() {
    RoadFacts facts = option_facts();
    if (facts.config.empty()) {
        const std::string text_configuration = find_configuration(kTextConfiguration, settings_);
        facts.choice =
            choose_configuration(afm_characters_, configured_glyphs(read_file(text_configuration, "the configuration")));
    }
    facts.afm_has_codes = !has_no_codes(afm_characters_);
    facts.tfmprep_for_afm = choose_tfmprep(afm_characters_);
    facts.italic = read_font_facts(afm_text_).italic_angle != 0;
    if (needs_font_program_codes(facts)) {
        if (tools_.afmgen.empty()) tools_.afmgen = find_kit_program("afmgen", options_.bindir, settings_);
        program_characters_ =
            read_afm_characters(output_of({tools_.afmgen, {tools_.afmgen, font_, "-"}, "", current_environment()}, watch_));
        facts.font_program_has_codes = !has_no_codes(program_characters_);
    }
    return facts;
}

// The plan, and the files and programs it names.
void Road::take_plan(const RoadPlan& plan) {
    plan_ = plan;
    if (plan_.codes == CodeSource::kFontProgram)
        afm_characters_ = with_font_program_codes(afm_characters_, program_characters_);
    if (plan_.configuration != "afm") configuration_source_ = find_configuration(plan_.configuration, settings_);
    if (plan_.tfmprep)
        tools_.tfmprep = find_kit_program(std::string("tfmprep") + plan_.tfmprep->build, options_.bindir, settings_);
}

// A step counted at the start of the road that turned out not to be needed.
void Road::skip_step(const std::string& name, const std::string& why) {
    ++step_count_;
    say("[" + std::to_string(step_count_) + "/" + std::to_string(step_total_) + "] " + name + ": left out, " + why);
}

std::string Road::afm_shown() const {
    return afm_.empty() ? name_ + ".afm (made by " + metrics_maker() + ")" : file_name(afm_);
}

// otfprep's command line: the options for an OpenType or TrueType font as
// given, then the font and the base name of the listing and the AFM.
std::vector<std::string> Road::otfprep_command() {
    std::vector<std::string> otfprep = {tools_.otfprep};
    otfprep.insert(otfprep.end(), options_.sfnt_options.begin(), options_.sfnt_options.end());
    const std::vector<std::string> configurations = otfprep_configurations();
    otfprep.insert(otfprep.end(), configurations.begin(), configurations.end());
    if (!math_layout_.empty()) otfprep.insert(otfprep.end(), {"--math", math_layout_});
    otfprep.insert(otfprep.end(), {font_, argument(name_)});
    return otfprep;
}

void Road::step(const std::string& name, const std::string& program, const std::vector<std::string>& argv,
                const std::string& about, const std::vector<std::string>& environment,
                const std::function<std::string(const std::string&)>& check) {
    ++step_count_;
    say("[" + std::to_string(step_count_) + "/" + std::to_string(step_total_) + "] " + name + ": " +
        shown_command(argv));
    const std::string log = work_->log(name);
    int status = 0;
    try {
        status = run_child({program, argv, work_->path(), environment}, log, watch_);
    } catch (const StartFailure& failure) {
        throw RoadError("step " + name + " could not start " + program + ": " + std::strerror(failure.error));
    }
    const std::string said = read_file(log, "the log");
    std::string problem;
    if (status != 0) problem = "exit status " + std::to_string(status);
    if (check) {
        const std::string found = check(said);
        if (!found.empty()) problem += (problem.empty() ? "" : "; ") + found;
    }
    if (!problem.empty())
        throw RoadError("step " + name + " failed (" + problem + ") on " + about + ".\n" + file_name(argv[0]) +
                        " said (full text in " + shown_path(final_log_path(output_, name)) + "):\n" +
                        last_lines(said));
}

// A configuration that gives no glyph a code makes a font without
// characters; so does one that names none of the AFM's glyphs (a symbol
// font such as cmex10 with -c cork). kurvo would convert nothing, which
// otherwise means that the AFM is another font's.
void Road::check_configuration_gives_codes(const std::string& configuration_text) const {
    if (configuration_text.empty()) throw RoadError("configuration " + configuration_source_ + ": the file is empty");
    if (configured_glyphs(configuration_text).empty())
        throw RoadError("configuration " + configuration_source_ +
                        " gives no glyph a code: it holds no character line such as \"C 65 ; N A ;\" "
                        "(the kit's docs/configuration.md describes the format)");
}

void Road::check_configuration_names_afm_glyphs(const std::string& configuration_text) const {
    std::vector<std::string> afm_glyphs;
    for (const AfmCharacter& c : afm_characters_.characters) afm_glyphs.push_back(c.name);
    if (count_glyphs(configured_glyphs(configuration_text), afm_glyphs).converted != 0) return;
    std::string some;
    for (std::size_t i = 0; i < afm_glyphs.size() && i < 4; ++i) some += (i == 0 ? "" : ", ") + afm_glyphs[i];
    throw RoadError("the configuration " + plan_.configuration + " gives codes to none of the " +
                    std::to_string(afm_glyphs.size()) + " glyphs of " + afm_shown() + " (" + some +
                    (afm_glyphs.size() > 4 ? ", ..." : "") + "), by their names or alternative ones: -c afm keeps "
                    "the font's own codes, or give a configuration that names its glyphs");
}

void Road::count_converted_glyphs() {
    const std::string mf = read_file(work_->file(name_ + ".mf"), "the METAFONT file");
    const std::vector<std::string> converted = converted_glyphs(mf);
    if (converted.empty())
        throw RoadError("step kurvo converted no glyph: the glyph names that " + name_ + ".cfg (" +
                        configuration_about_ + ") gives codes to, as far as " + afm_shown() +
                        " has them, matches none of the glyphs of the font program " + file_name(font_) +
                        "; the AFM belongs to another font or another version of it.");
    glyphs_ = count_glyphs(configured_glyphs(configuration_text_), converted);
    say("    kurvo converted " + std::to_string(glyphs_.converted) + " of " + std::to_string(glyphs_.configured) +
        " configured glyph" + (glyphs_.configured == 1 ? "" : "s"));
}

// The configured glyphs that the AFM lacks under all their names, made for
// kurvo: taken from the font program where it has them (with afmgen's
// metrics), else composed from their parts. kurvo then reads copies of the
// font program text and the AFM that hold them; afm2tfm reads the AFM as it
// was, since the PostScript font has none of them.
void Road::compose_missing_glyphs(const std::vector<std::string>& environment) {
    kurvo_ps_ = name_ + ".ps";
    kurvo_afm_ = name_ + ".afm";
    if (!plan_.composes_missing_glyphs) return;
    std::vector<std::string> afm_glyphs;
    for (const AfmCharacter& c : read_afm_characters(read_file(work_->file(kurvo_afm_), "the AFM")).characters)
        afm_glyphs.push_back(c.name);
    const std::vector<std::string> lacking = count_glyphs(configured_glyphs(configuration_text_), afm_glyphs).lacking;
    if (lacking.empty()) return;
    const std::string program = read_file(work_->file(kurvo_ps_), "the font program text");
    std::string program_metrics;
    if (plan_.program_metrics_from_afmgen && !glyphs_in_font_program(lacking, program).empty()) {
        if (tools_.afmgen.empty()) tools_.afmgen = find_kit_program("afmgen", options_.bindir, settings_);
        program_metrics = output_of({tools_.afmgen, {tools_.afmgen, font_, "-"}, work_->path(), environment}, watch_);
    }
    composition_ = compose_glyphs(lacking, read_file(work_->file(kurvo_afm_), "the AFM"), program, program_metrics);
    if (composition_.composed.empty() && composition_.taken_from_program.empty()) return;
    kurvo_ps_ = name_ + "-composed.ps";
    kurvo_afm_ = name_ + "-composed.afm";
    write_file(work_->file(kurvo_ps_), composition_.font_program_text, "the font program text with composed glyphs");
    write_file(work_->file(kurvo_afm_), composition_.afm_text, "the AFM with composed glyphs");
}

// --smallcaps: the font's small capitals take the lower-case letters' codes.
void Road::take_small_capitals() {
    if (plan_.configuration == "afm")
        throw RoadError("--smallcaps puts the font's small capitals at the codes of a text configuration's "
                        "lower-case letters; the font keeps its own encoding here (give -c textext or -c cork)");
    std::set<std::string> names;
    for (const AfmCharacter& c : afm_characters_.characters) names.insert(c.name);
    const SmallCapsConfiguration small = small_caps_configuration(configuration_text_, names);
    if (small.replaced != 0) {
        configuration_text_ = small.text;
        configuration_about_ += ", with " + std::to_string(small.replaced) + " small capitals";
        return;
    }
    // None of its own: its capitals scaled to the x-height, afm2tfm -V's way,
    // the letters and capitals composition will make counted in (bchr8a's
    // aogonek and Aogonek).
    for (const std::string& name : likely_composed(configured_glyphs(configuration_text_), names)) names.insert(name);
    ScaledCapitals scaled;
    scaled.capital_of = capitals_of_letters(configuration_text_, names);
    const std::optional<double> scale = small_capital_scale(afm_text_);
    if (scaled.capital_of.empty() || !scale)
        throw RoadError(afm_shown() + " has no small capitals (glyphs such as a.sc, a.smcp or Asmall), " +
                        (scaled.capital_of.empty()
                             ? std::string("nor capitals of the configuration's lower-case letters")
                             : std::string("nor an x-height and cap height (XHeight and CapHeight, or x and H) to "
                                           "scale its capitals to")) +
                        ": --smallcaps has nothing to make them of");
    scaled.scale = *scale;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.4f", *scale);
    scaled.scale_shown = shown;
    std::set<std::string> letters;
    for (const auto& [letter, capital] : scaled.capital_of) letters.insert(letter);
    configuration_text_ = without_ligatures_of(configuration_text_, letters);
    configuration_about_ += ", with " + std::to_string(letters.size()) + " small capitals from the capitals scaled by " +
                            scaled.scale_shown;
    scaled_capitals_ = std::move(scaled);
}

// The letters' drawings in kurvo's METAFONT file become their capitals',
// scaled; kurvo has given them the scaled capitals' metrics already.
void Road::scale_capitals_in_mf() {
    const std::map<int, int> capital_code_of = capital_codes(configuration_text_, scaled_capitals_->capital_of);
    const std::string mf = work_->file(name_ + ".mf");
    const ScaledCapitalsMf scaled =
        with_scaled_capitals_mf(read_file(mf, "the METAFONT file"), capital_code_of, scaled_capitals_->scale_shown);
    write_file(mf, scaled.text, "the METAFONT file " + name_ + ".mf with its capitals scaled as small capitals");
}

// otfprep's --config arguments: it lists only the glyphs the run's
// configuration can use (without -c, the text configuration: a symbol font
// that keeps its own encoding takes StandardEncoding's glyphs, which otfprep
// always lists), and with --smallcaps the small capitals it may take. With
// -c afm it lists every glyph.
std::vector<std::string> Road::otfprep_configurations() {
    // A math layout lists the layout's glyphs, every one at its code.
    if (options_.config == "afm" || !math_layout_.empty()) return {};
    const std::string source =
        options_.config.empty() ? find_configuration(kTextConfiguration, settings_) : configuration_source_;
    std::vector<std::string> arguments = {"--config", source};
    if (options_.smallcaps) {
        const std::string file = name_ + "-smallcaps.cfg";
        write_file(work_->file(file), small_capitals_wanted(read_file(source, "the configuration")),
                   "the small capitals for otfprep");
        arguments.insert(arguments.end(), {"--config", argument(file)});
    }
    return arguments;
}

// The working copy of the AFM, less the lines that kurvo and afm2tfm cannot
// use; the user hears how many, the log which.
void Road::write_afm_copy() {
    const CheckedAfm checked = check_afm(afm_text_);
    write_file(work_->file(name_ + ".afm"), checked.text, "the copy of " + afm_ + " in " + output_);
    if (checked.left_out.empty()) return;
    write_file(work_->log("afm-check"), afm_check_log(checked, afm_, name_ + ".afm"), "the log of the AFM check");
    // A warning: shown also with -q.
    std::fputs((afm_check_note(checked, shown_path(final_log_path(output_, "afm-check"))) + "\n").c_str(), out_);
    std::fflush(out_);
}

// The file afm2tfm reads in place of `metrics`: the same, or a copy of it
// with the codes of the font program or of the configuration (an AFM that
// encodes no glyph gives afm2tfm none), and whose lines afm2tfm cannot read
// are fitted (the user hears of lost ligatures; the log says which lines).
std::string Road::afm2tfm_input(const std::string& metrics) {
    const std::string text = read_file(work_->file(metrics), metrics);
    std::string coded = text;
    if (plan_.codes == CodeSource::kFontProgram) coded = with_character_codes(text, afm_characters_);
    if (plan_.codes == CodeSource::kConfiguration)
        coded = with_character_codes(text, codes_under_afm_names(read_afm_characters(configuration_text_), afm_characters_));
    const Afm2tfmInput input = fit_afm2tfm_lines(coded);
    if (input.text == text) return metrics;
    const std::string copy = name_ + "-afm2tfm.afm";
    write_file(work_->file(copy), input.text, "afm2tfm's copy of " + metrics);
    if (!input.shortened.empty() || !input.cut_text_lines.empty() || !input.unreadable_names.empty())
        write_file(work_->log("afm2tfm-lines"), afm2tfm_lines_log(input, metrics), "the log of afm2tfm's lines");
    if (!input.unreadable_names.empty()) {
        const std::size_t n = input.unreadable_names.size();
        // A warning: shown also with -q.
        std::fputs(("kurvofont: afm2tfm's copy of " + metrics + " leaves out " + std::to_string(n) + " glyph" +
                    (n == 1 ? "" : "s") + " whose name" + (n == 1 ? " holds" : "s hold") +
                    " bytes beyond printable ASCII, which afm2tfm cannot read (see " +
                    shown_path(final_log_path(output_, "afm2tfm-lines")) + ")\n")
                       .c_str(),
                   out_);
        std::fflush(out_);
    }
    if (!input.shortened.empty()) {
        std::fputs(
            (afm2tfm_lines_note(input, metrics, shown_path(final_log_path(output_, "afm2tfm-lines"))) + "\n").c_str(),
            out_);
        std::fflush(out_);
    }
    return copy;
}

void Road::convert() {
    const std::vector<std::string> environment = current_environment();
    // A made AFM is counted for before it exists: the steps of a plan do not
    // depend on what the AFM says (road_plan.h), the rest of it does.
    const std::vector<PlannedStep> counted =
        input_ == FontInput::kType1WithAfm ? plan_.steps : plan_road(option_facts()).steps;
    step_total_ = static_cast<int>(counted.size());
    say("kurvofont: " + file_name(font_) + " with " + afm_shown() + " into " + output_);
    if (input_ == FontInput::kSfnt)
        say("    an OpenType or TrueType font: outlines and metrics from its own tables (otfprep)");
    else if (afm_source_.origin == AfmSource::Origin::kTexInstallation || input_ == FontInput::kType1MadeAfm)
        say(afm_source_note(afm_source_));

    if (input_ == FontInput::kType1WithAfm) {
        write_afm_copy();
        write_configuration();
        for (const PlannedStep& planned : plan_.steps) run_step(planned, environment);
    } else {
        // The first step makes the AFM, and with it the plan of the others.
        run_step(counted.front(), environment);
        for (std::size_t i = 1; i < plan_.steps.size(); ++i) run_step(plan_.steps[i], environment);
    }

    watch_.check();
    // mf's transcript goes to logs/ as well: a driver's mktexpk that fails in
    // the output folder leaves its own NAME.log there and would replace it.
    move_logs(*work_, output_, name_, true);
    move_results(*work_, output_, name_, inputs_);
    report();
}

// The AFM that afmgen or otfprep (`maker`) writes, and the plan it decides.
void Road::make_afm(StepKind maker, const std::vector<std::string>& environment) {
    // The inputs kurvo and tfmprep read stand in the work folder under the base name.
    const std::string base = argument(name_);
    if (maker == StepKind::kOtfprep) {
        step(step_name(maker), tools_.otfprep, otfprep_command(), file_name(font_), environment);
        std::remove(work_->file(name_ + "-smallcaps.cfg").c_str());
    } else
        step(step_name(maker), tools_.afmgen, {tools_.afmgen, font_, base + ".afm"}, file_name(font_), environment);
    take_afm(work_->file(name_ + ".afm"));
    take_plan(plan_road(gathered_facts()));
    write_configuration();
}

// The configuration the plan names, written for kurvo, and what the console
// says of it.
void Road::write_configuration() {
    if (plan_.codes == CodeSource::kFontProgram)
        say("    " + file_name(afm_) + " gives no glyph a code: the codes of the font program's /Encoding instead");
    if (plan_.text_for_want_of_codes)
        say("    neither " + afm_shown() + " nor the font program's /Encoding gives any glyph a code: " +
            plan_.configuration + ", not the font's own encoding");
    if (plan_.configuration == "afm") {
        if (plan_.codes == CodeSource::kNone)
            throw RoadError("the configuration afm places every glyph at its code, but neither " + afm_shown() +
                            " nor the font program's /Encoding gives any glyph a code (the font is meant for an "
                            "encoding of its own): use -c textext, -c cork or a configuration file");
        const bool from_font_program = plan_.codes == CodeSource::kFontProgram;
        // A math font's AFM codes are checked against its TFM, whose codes
        // alone the configuration then keeps (TeX's AFM files repeat codes 0
        // to 32 above 160, and a glyph goes to the last code it is given).
        if (plan_.math_from_afm_widths) find_math(afm_widths(afm_text_));
        configuration_text_ = afm_configuration_text(
            math_.metrics ? codes_in_metrics(afm_characters_, *math_.metrics) : afm_characters_, afm_shown(),
            from_font_program);
        configuration_about_ = from_font_program ? "the codes of the font program's /Encoding" : "the AFM's own codes";
    } else {
        configuration_text_ = read_file(configuration_source_, "the configuration");
        configuration_about_ = plan_.configuration;
        check_configuration_names_afm_glyphs(configuration_text_);
    }
    if (options_.smallcaps) take_small_capitals();
    write_file(work_->file(name_ + ".cfg"), configuration_text_, "the configuration " + name_ + ".cfg in " + output_);
    say("    configuration: " + configuration_about_ + " (" + name_ + ".cfg); kurvobas.mf from " + mfdir_);
    if (plan_.choice) say(choice_note(*plan_.choice, kTextConfiguration));
}

void Road::run_step(const PlannedStep& planned, const std::vector<std::string>& environment) {
    const std::string base = argument(name_);
    const std::string name = step_name(planned.kind);
    switch (planned.kind) {
        case StepKind::kAfmgen:
        case StepKind::kOtfprep:
            make_afm(planned.kind, environment);
            return;
        case StepKind::kUnclasp:
            step(name, tools_.unclasp, {tools_.unclasp, font_, base + ".chr"}, file_name(font_), environment);
            return;
        case StepKind::kGlyfop:
            step(name, tools_.glyfop, {tools_.glyfop, base + ".chr", base + ".ps"}, name_ + ".chr", environment);
            return;
        case StepKind::kKurvo:
            run_kurvo(environment);
            return;
        case StepKind::kMf:
            run_mf();
            return;
        case StepKind::kGftopk:
            step(name, tools_.gftopk, {"gftopk", own_file(gf_), own_file(pk_)}, gf_, without_databases(),
                 [this](const std::string&) -> std::string {
                     return is_regular_file(work_->file(pk_)) ? "" : "no " + pk_ + " was written";
                 });
            return;
        case StepKind::kTfmprep: {
            if (!planned.left_out.empty()) {
                skip_step(name, planned.left_out);
                return;
            }
            std::string about = name_ + ".afm";
            if (plan_.tfmprep->grave_code)
                about += " (grave at " + std::to_string(*plan_.tfmprep->grave_code) + ": tfmprep" +
                         plan_.tfmprep->build + ")";
            step(name, tools_.tfmprep, {tools_.tfmprep, base}, about, environment,
                 [this](const std::string& said) -> std::string {
                     if (said.find("Problem!") != std::string::npos) return "it reported a problem";
                     if (!is_regular_file(work_->file(name_ + ".aft"))) return "no " + name_ + ".aft was written";
                     return "";
                 });
            return;
        }
        case StepKind::kAfm2tfm:
            run_afm2tfm();
            return;
    }
}

void Road::run_kurvo(const std::vector<std::string>& environment) {
    const std::string base = argument(name_);
    compose_missing_glyphs(environment);
    if (scaled_capitals_) {
        const std::string afm = name_ + "-smallcaps.afm";
        write_file(work_->file(afm),
                   with_scaled_capitals(read_file(work_->file(kurvo_afm_), "the AFM"), scaled_capitals_->capital_of,
                                        scaled_capitals_->scale),
                   "the AFM with the capitals' scaled metrics at the lower-case letters");
        if (kurvo_afm_ != name_ + ".afm") std::remove(work_->file(kurvo_afm_).c_str());
        kurvo_afm_ = afm;
    }
    std::vector<std::string> kurvo = {tools_.kurvo};
    if (options_.curl) kurvo.push_back("-C");
    if (options_.hinted) kurvo.push_back("-H");
    for (const std::string& a : variant_arguments()) kurvo.push_back(a);
    for (const std::string& a : pen_arguments()) kurvo.push_back(a);
    // Slanted fonts, by their designer or by --slant, get italic corrections.
    if (plan_.italic_corrections) kurvo.push_back("-i");
    for (const std::string& a : std::vector<std::string>{"-p", argument(kurvo_ps_), "-a", argument(kurvo_afm_), "-c",
                                                          base + ".cfg", "-m", base + ".mf", base})
        kurvo.push_back(a);
    step("kurvo", tools_.kurvo, kurvo,
         name_ + ".ps (from " + file_name(font_) + "), " + name_ + ".afm (from " +
             (input_ == FontInput::kType1WithAfm ? afm_ : metrics_maker()) + ") and " + name_ + ".cfg (" +
             configuration_about_ + ")",
         environment);
    for (const std::string& copy : {kurvo_ps_, kurvo_afm_})
        if (copy != name_ + ".ps" && copy != name_ + ".afm") std::remove(work_->file(copy).c_str());
    if (!composition_.drawing_edits.empty()) {
        const std::map<std::string, int> code_of = configured_codes(configuration_text_);
        std::map<int, DrawingEdit> edits;
        for (const DrawingEdit& edit : composition_.drawing_edits) {
            const auto code = code_of.find(edit.name);
            if (code != code_of.end()) edits[code->second] = edit;
        }
        const std::string mf = work_->file(name_ + ".mf");
        write_file(mf, with_drawing_edits(read_file(mf, "the METAFONT file"), edits),
                   "the METAFONT file " + name_ + ".mf with the drawings of its composed glyphs");
    }
    if (scaled_capitals_) scale_capitals_in_mf();
    count_converted_glyphs();
    take_math_metrics();
}

void Road::run_mf() {
    const char* inputs = std::getenv("MFINPUTS");
    const std::vector<std::string> mf_environment = environment_with("MFINPUTS", mfdir_ + ":" + (inputs ? inputs : ""));
    step("mf", tools_.mf,
         {"mf", "\\mode=" + options_.mode + "; mag=" + options_.mag + "; batchmode; input " + own_file(name_)},
         name_ + ".mf", mf_environment, [this](const std::string&) -> std::string {
             const std::string transcript = work_->file(name_ + ".log");
             if (!is_regular_file(transcript)) return "no log file " + name_ + ".log";
             const std::vector<std::string> errors = metafont_errors(read_file(transcript, "mf's log"));
             if (errors.empty()) return "";
             std::string problem = std::to_string(errors.size()) + " METAFONT error" +
                                   (errors.size() == 1 ? "" : "s") + ", the first:\n" + errors[0];
             if (errors[0].rfind("! Value is too large", 0) == 0)
                 problem += "\n" + outlines_too_large_note(resolution_);
             return problem;
         });
    std::vector<std::string> gfs;
    for (const auto& entry : fs::directory_iterator(work_->path())) {
        const std::string n = entry.path().filename().string();
        if (is_run_file(n, name_) && n.size() > 2 && n.compare(n.size() - 2, 2, "gf") == 0) gfs.push_back(n);
    }
    if (gfs.size() != 1 || !is_regular_file(work_->file(name_ + ".tfm")))
        throw RoadError("step mf wrote no TFM and GF file for " + name_ + ".mf (see " +
                        shown_path(final_log_path(output_, name_)) + ")");
    gf_ = gfs[0];
    pk_ = gf_.substr(0, gf_.size() - 2) + "pk";
}

void Road::run_afm2tfm() {
    // Without tfmprep, afm2tfm reads the AFM's copy and keeps its codes.
    const std::string metrics = name_ + (plan_.tfmprep ? ".aft" : ".afm");
    const std::string afm_tfm = name_ + "-afm.tfm";
    const std::string input = afm2tfm_input(metrics);
    std::vector<std::string> afm2tfm = {"afm2tfm", own_file(input)};
    for (const std::string& a : variant_arguments()) afm2tfm.push_back(a);
    afm2tfm.push_back(own_file(afm_tfm));
    step("afm2tfm", tools_.afm2tfm, afm2tfm, metrics, without_databases(),
         [this, &afm_tfm](const std::string&) -> std::string {
             return is_regular_file(work_->file(afm_tfm)) ? "" : "no " + afm_tfm + " was written";
         });
    if (input != metrics) std::remove(work_->file(input).c_str());
}

void Road::find_math(const std::map<int, double>& widths) {
    if (!math_layout_.empty()) {
        // Read once, then removed: the METAFONT file carries the metrics,
        // and a .pl of the output folder is none of the run's files.
        const std::string metrics = work_->file(name_ + ".pl");
        math_ = math_table_metrics(metrics, file_name(font_), math_layout_, widths);
        std::remove(metrics.c_str());
    } else {
        math_ = find_math_metrics(options_.math, font_, plan_.configuration == "afm", afm_characters_.encoding_scheme,
                                  widths, settings_, watch_);
    }
    math_looked_up_ = true;
    if (!math_.note.empty()) say(math_.note);
}

// A math font's METAFONT file gets the metrics of its own TFM (or of the
// file --math names), so that mf's TFM carries them. With a configuration
// of other codes than the AFM's, the widths to check are kurvo's.
void Road::take_math_metrics() {
    const std::string mf = work_->file(name_ + ".mf");
    const std::string mf_text = read_file(mf, "kurvo's METAFONT file");
    const std::map<int, double> widths = converted_widths(mf_text);
    if (!math_looked_up_) find_math(widths);
    if (!math_.metrics) return;
    std::set<int> codes;
    for (const auto& [code, width] : widths) codes.insert(code);
    write_file(mf, with_math_metrics(mf_text, *math_.metrics, codes, math_.source), name_ + ".mf with math metrics");
}

void Road::report() {
    struct Made {
        std::string file, note;
    };
    std::vector<Made> made = {
        {name_ + ".mf", "METAFONT source (inputs kurvobas)"},
        {name_ + ".tfm", "TeX font metrics from METAFONT"},
        {gf_, "METAFONT's raster (" + options_.mode + ", mag " + options_.mag + ")"},
        {pk_, "packed raster for dvi drivers"},
    };
    if (input_ != FontInput::kType1WithAfm)
        made.insert(made.begin(), {name_ + ".afm", "AFM made from the font program (" + metrics_maker() + ")"});
    if (plan_.tfmprep) made.push_back({name_ + ".aft", std::string("AFM re-encoded by tfmprep") + plan_.tfmprep->build});
    if (!options_.no_metrics)
        made.push_back({name_ + "-afm.tfm", std::string("TeX font metrics of the PostScript font") +
                                                (plan_.tfmprep ? "" : codes_shown(plan_.codes)) +
                                                " (afm2tfm)"});
    std::string text = "kurvofont: done. In " + output_ + ":\n";
    for (const Made& m : made) {
        std::string file = m.file;
        if (file.size() < 28) file.resize(28, ' ');
        text += "    " + file + " " + m.note + "\n";
    }
    text += glyph_report(glyphs_) + composition_report(composition_);
    if (!options_.slant.empty() || !options_.extend.empty())
        text += "kurvofont: a variant:" + (options_.slant.empty() ? "" : " slanted by " + options_.slant) +
                (options_.slant.empty() || options_.extend.empty() ? "" : " and") +
                (options_.extend.empty() ? "" : " extended by " + options_.extend) +
                ", as afm2tfm " + shown_command(variant_arguments()) + " makes it\n";
    if (scaled_capitals_)
        text += "kurvofont: a variant: small capitals, the capitals scaled by " + scaled_capitals_->scale_shown +
                " (x-height by cap height), as afm2tfm -V -c " + scaled_capitals_->scale_shown +
                " makes them (the METAFONT font only: afm2tfm's TFM is of the font as it is)\n";
    if (!options_.embolden.empty())
        text += "kurvofont: emboldened with a round pen of " + options_.embolden +
                " thousandths of the em (the METAFONT font only: afm2tfm's TFM is of the font as it is)\n";
    if (plan_.italic_corrections)
        text += "kurvofont: italic corrections as afm2tfm computes them, for a slanted font\n";
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}

void Road::run() {
    prepare();
    try {
        watch_.check();
        for (const std::string& dead : remove_dead_work_folders(output_))
            say("kurvofont: removed " + dead + ", the work folder of a run that was killed");
        work_ = std::make_unique<WorkFolder>(output_, name_);
        convert();
    } catch (const Interrupted&) {
        work_.reset();
        if (made_output_folder_) rmdir(output_.c_str());
        throw;
    } catch (const RoadError&) {
        // The failed run's console text stays for the user; its files go with
        // the work folder. A work folder that could not be made holds none.
        if (!work_) throw;
        try {
            move_logs(*work_, output_, name_, true);
        } catch (const RoadError&) {
        }
        throw;
    }
}

}  // namespace

std::string run_base_name(const RoadOptions& options) {
    std::string name = options.name;
    if (name.empty()) {
        name = replace_extension(file_name(absolute_path(options.font)), "");
        // A variant's files and TeX name are not the upright font's.
        if (!options.slant.empty()) name += "-slanted";
        if (!options.extend.empty()) name += "-extended";
        if (!options.embolden.empty()) name += "-emboldened";
        if (options.smallcaps) name += "-smallcaps";
    }
    for (char& c : name)
        if (c == '.') c = '-';
    if (!is_tex_name(name))
        throw RoadError("base name '" + name + "': use letters, digits, '-', '_' or '+' only (option -n)");
    if (name.size() > kLongestBaseName)
        throw RoadError("base name " + name.substr(0, 24) + "... has " + std::to_string(name.size()) +
                        " characters; at most " + std::to_string(kLongestBaseName) +
                        " fit, since a file name holds at most 255 and the run's names add to it" +
                        (options.name.empty() ? " (the font file's name: choose a shorter one with -n)"
                                              : " (option -n)"));
    return name;
}

std::string run_output_folder(const RoadOptions& options, const std::string& base_name) {
    return absolute_path(options.output.empty() ? base_name + "-kurvo" : options.output);
}

std::string shown_command(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& word : argv) {
        bool plain = !word.empty();
        for (char c : word)
            if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("_./=:+-", c) == nullptr) plain = false;
        std::string shown = word;
        if (!plain) {
            shown = "'";
            for (char c : word) shown += c == '\'' ? std::string("'\\''") : std::string(1, c);
            shown += "'";
        }
        line += (line.empty() ? "" : " ") + shown;
    }
    return line;
}

std::string last_lines(const std::string& text, std::size_t lines) {
    const std::vector<TextLine> rows = split_lines(text);
    std::size_t count = rows.size();
    while (count > 0 && rows[count - 1].text.empty()) --count;  // the blank lines at the end
    if (count == 0) return "    ";
    std::string result;
    std::size_t first = 0;
    if (count > lines) {
        result = "    ...\n";
        first = count - lines;
    }
    for (std::size_t i = first; i < count; ++i) result.append("    ").append(rows[i].text).append(i + 1 < count ? "\n" : "");
    return result;
}

std::string glyph_report(const GlyphCount& count) {
    std::string text = "kurvofont: " + std::to_string(count.converted) + " of " + std::to_string(count.configured) +
                       " configured glyph" + (count.configured == 1 ? "" : "s") + " converted";
    if (count.lacking.empty()) return text + ".\n";
    text += "; the font lacks " + std::to_string(count.lacking.size()) + ":\n";
    std::string line = "   ";
    for (std::size_t i = 0; i < count.lacking.size(); ++i) {
        const std::string item = " " + count.lacking[i] + (i + 1 < count.lacking.size() ? "," : ".");
        if (line.size() + item.size() > 78 && line.size() > 3) {
            text += line + "\n";
            line = "   ";
        }
        line += item;
    }
    return text + line + "\n";
}

std::string composition_report(const Composition& composition) {
    std::string text;
    auto list = [&text](const std::string& head, const std::vector<std::string>& items) {
        if (items.empty()) return;
        text += head;
        std::string line = "   ";
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string item = " " + items[i] + (i + 1 < items.size() ? "," : ".");
            if (line.size() + item.size() > 78 && line.size() > 3) {
                text += line + "\n";
                line = "   ";
            }
            line += item;
        }
        text += line + "\n";
    };
    std::vector<std::string> composed;
    for (const ComposedGlyph& glyph : composition.composed) composed.push_back(glyph.name + " (" + glyph.how + ")");
    const std::size_t n = composed.size(), m = composition.taken_from_program.size();
    list("kurvofont: composed " + std::to_string(n) + " glyph" + (n == 1 ? "" : "s") + " from glyphs of the font:\n",
         composed);
    list("kurvofont: " + std::to_string(m) + " glyph" + (m == 1 ? "" : "s") +
             " of the font program that the AFM leaves out, with metrics from the font program:\n",
         composition.taken_from_program);
    return text;
}

int run_road(const RoadOptions& options, const SearchSettings& settings, FILE* out, FILE* err,
             std::string* configuration, RoadSummary* summary) {
    return status_of_run(err, "no file of this run was kept", [&] {
        Road road(options, settings, out);
        road.run();
        if (configuration != nullptr) *configuration = road.configuration();
        if (summary != nullptr) *summary = road.summary();
        return 0;
    });
}

}  // namespace kurvofont
