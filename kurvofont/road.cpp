#include "road.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "afm_check.h"
#include "afm_source.h"
#include "child_process.h"
#include "configuration_choice.h"
#include "result_files.h"
#include "road_files.h"
#include "road_error.h"
#include "tex_names.h"
#include "tool_support.h"

namespace kurvofont {

namespace fs = std::filesystem;

namespace {

std::string file_name(const std::string& path) { return fs::path(path).filename().string(); }

// A file of the work folder as a child's argument: a name that begins with
// "-" would read as an option.
std::string argument(const std::string& name) { return name[0] == '-' ? "./" + name : name; }

// The first lines of each METAFONT error ("! ...") in mf's transcript.
std::vector<std::string> metafont_errors(const std::string& transcript) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = transcript.find('\n', start);
        rows.push_back(transcript.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::vector<std::string> errors;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].compare(0, 2, "! ") != 0) continue;
        std::string error;
        for (std::size_t k = i; k < rows.size() && k < i + 4; ++k) error += (k == i ? "" : "\n") + rows[k];
        errors.push_back(error);
    }
    return errors;
}

struct Tools {
    std::string unclasp, glyfop, kurvo, tfmprep, mf, gftopk, afm2tfm, afmgen;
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
    const std::string& configuration() const { return config_; }

private:
    void say(const std::string& text) {
        if (options_.quiet) return;
        std::fputs((text + "\n").c_str(), out_);
        std::fflush(out_);
    }

    void prepare();
    void write_afm_copy();
    std::string afm2tfm_input(const std::string& metrics);
    void take_afm(const std::string& path);
    void decide_configuration();
    void take_font_program_codes(const std::vector<std::string>& environment);
    std::string afm_shown() const;
    void skip_step(const std::string& name, const std::string& why);
    void convert();
    void step(const std::string& name, const std::string& program, const std::vector<std::string>& argv,
              const std::string& about, const std::vector<std::string>& environment,
              const std::function<std::string(const std::string&)>& check = nullptr);
    void count_converted_glyphs();
    void report(const std::string& gf, const std::string& pk);

    const RoadOptions& options_;
    const SearchSettings& settings_;
    FILE* out_;
    SignalWatch watch_;

    AfmSource afm_source_{AfmSource::Origin::kFontProgram, ""};
    std::string font_, afm_, name_, output_, mfdir_, configuration_source_, configuration_text_;
    std::string configuration_about_;
    std::string config_;  // -c, or the choice for the font
    std::optional<ConfigurationChoice> choice_;  // when kurvofont chose
    bool runs_tfmprep_ = false;  // else afm2tfm reads the AFM's own codes
    // Where the codes of the characters afm2tfm reads come from: the AFM; for
    // an AFM that encodes no glyph, the /Encoding, or where that has none
    // either, the configuration.
    enum class CodeSource { kAfm, kFontProgram, kConfiguration };
    CodeSource afm2tfm_codes_ = CodeSource::kAfm;
    // How the summary names those codes.
    static const char* codes_shown(CodeSource source) {
        switch (source) {
            case CodeSource::kFontProgram: return " in the codes of the font's /Encoding";
            case CodeSource::kConfiguration: return " in the configuration's codes";
            case CodeSource::kAfm: break;
        }
        return " in the AFM's codes";
    }
    AfmCharacters afm_characters_;
    std::string afm_text_;
    TfmprepChoice tfmprep_{'G', std::nullopt};
    Tools tools_;
    RunInputs inputs_;
    bool made_output_folder_ = false;
    std::unique_ptr<WorkFolder> work_;
    int step_count_ = 0;
    int step_total_ = 0;
    GlyphCount glyphs_;
};

void Road::prepare() {
    font_ = absolute_path(options_.font);
    if (!is_regular_file(font_)) throw RoadError("font file " + options_.font + ": no such file");
    afm_source_ = find_afm(font_, options_.afm, settings_, watch_);
    afm_ = afm_source_.path;
    name_ = run_base_name(options_);
    output_ = run_output_folder(options_, name_);
    struct stat s;
    if (stat(output_.c_str(), &s) == 0 && !S_ISDIR(s.st_mode))
        throw RoadError("output folder " + output_ + ": a file of that name is in the way (option -o names a folder)");

    tools_.unclasp = find_kit_program("unclasp", options_.bindir, settings_);
    tools_.glyfop = find_kit_program("glyfop", options_.bindir, settings_);
    tools_.kurvo = find_kit_program("kurvo", options_.bindir, settings_);
    mfdir_ = find_kurvobas_folder(options_.mfdir, settings_, watch_);
    if (afm_.empty()) {
        // The configuration and tfmprep wait for the AFM that afmgen makes;
        // every program the road may need is looked up before the first step.
        tools_.afmgen = find_kit_program("afmgen", options_.bindir, settings_);
        if (!options_.config.empty() && options_.config != "afm")
            configuration_source_ = find_configuration(options_.config, settings_);
        if (!options_.no_metrics)
            for (const char* build : {"tfmprepA", "tfmprepG"}) find_kit_program(build, options_.bindir, settings_);
    } else {
        take_afm(afm_);
        decide_configuration();
    }
    tools_.mf = tex_tool("mf", "METAFONT, Debian package texlive-binaries", settings_);
    tools_.gftopk = tex_tool("gftopk", "Debian package texlive-binaries", settings_);
    if (!options_.no_metrics) tools_.afm2tfm = tex_tool("afm2tfm", "Debian package texlive-binaries", settings_);

    inputs_ = {font_, afm_, configuration_source_, replace_extension(font_, ".afm")};
    check_output_folder(output_, name_, inputs_);
    std::error_code error;
    made_output_folder_ = fs::create_directories(output_, error);
    if (error) throw RoadError("cannot make the output folder " + output_ + ": " + error.message());
}

void Road::take_afm(const std::string& path) {
    afm_text_ = read_file(path, "the AFM file");
    afm_characters_ = read_afm_characters(afm_text_);
}

// The configuration: -c, or the choice for the font from its AFM; and
// whether tfmprep runs, and which.
void Road::decide_configuration() {
    config_ = options_.config;
    if (config_.empty()) {
        const std::string text_configuration = find_configuration(kTextConfiguration, settings_);
        choice_ = choose_configuration(afm_characters_,
                                       configured_glyphs(read_file(text_configuration, "the configuration")));
        config_ = choice_->own_encoding ? "afm" : kTextConfiguration;
    }
    if (config_ != "afm") configuration_source_ = find_configuration(config_, settings_);
    // tfmprep's moves are made for text encodings; a font kept in its own
    // encoding goes to afm2tfm as it is, unless --tfmprep names a build.
    runs_tfmprep_ = !options_.no_metrics && (config_ != "afm" || options_.tfmprep != TfmprepBuild::Auto);
    if (runs_tfmprep_) {
        if (options_.tfmprep == TfmprepBuild::Auto) tfmprep_ = choose_tfmprep(afm_characters_);
        else tfmprep_ = {options_.tfmprep == TfmprepBuild::A ? 'A' : 'G', std::nullopt};
        tools_.tfmprep = find_kit_program(std::string("tfmprep") + tfmprep_.build, options_.bindir, settings_);
    }
}

// A step counted at the start of the road that turned out not to be needed.
void Road::skip_step(const std::string& name, const std::string& why) {
    ++step_count_;
    say("[" + std::to_string(step_count_) + "/" + std::to_string(step_total_) + "] " + name + ": left out, " + why);
}

// An AFM whose characters all lack a code gives the "afm" configuration
// nothing to place: the codes come from the font program's own encoding,
// as afmgen reads it.
void Road::take_font_program_codes(const std::vector<std::string>& environment) {
    if (tools_.afmgen.empty()) tools_.afmgen = find_kit_program("afmgen", options_.bindir, settings_);
    const std::string text = output_of({tools_.afmgen, {tools_.afmgen, font_, "-"}, work_->path(), environment}, watch_);
    const AfmCharacters font_program = read_afm_characters(text);
    if (has_no_codes(font_program)) return;
    afm_characters_ = with_font_program_codes(afm_characters_, font_program);
    afm2tfm_codes_ = CodeSource::kFontProgram;
    say("    " + file_name(afm_) + " gives no glyph a code: the codes of the font program's /Encoding instead");
}

std::string Road::afm_shown() const { return afm_.empty() ? name_ + ".afm (made by afmgen)" : file_name(afm_); }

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
    if (afm2tfm_codes_ == CodeSource::kFontProgram) coded = with_character_codes(text, afm_characters_);
    if (afm2tfm_codes_ == CodeSource::kConfiguration)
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
    const bool afm_from_font_program = afm_.empty();
    // With afmgen's AFM the configuration is chosen after afmgen: tfmprep
    // counts as a step whenever it may run.
    const bool may_run_tfmprep =
        afm_from_font_program ? !options_.no_metrics && (options_.config != "afm" || options_.tfmprep != TfmprepBuild::Auto)
                              : runs_tfmprep_;
    step_total_ = 5 + (options_.no_metrics ? 0 : 1) + (may_run_tfmprep ? 1 : 0) + (afm_from_font_program ? 1 : 0);
    say("kurvofont: " + file_name(font_) + " with " + afm_shown() + " into " + output_);
    if (afm_source_.origin == AfmSource::Origin::kTexInstallation || afm_from_font_program)
        say(afm_source_note(afm_source_));

    // The inputs kurvo and tfmprep read stand in the work folder under the base name.
    const std::string base = argument(name_);
    if (afm_from_font_program) {
        step("afmgen", tools_.afmgen, {tools_.afmgen, font_, base + ".afm"}, file_name(font_), environment);
        take_afm(work_->file(name_ + ".afm"));
        decide_configuration();
    } else {
        write_afm_copy();
    }
    if (config_ == "afm" && has_no_codes(afm_characters_) && !afm_from_font_program)
        take_font_program_codes(environment);
    if (config_ == "afm" && has_no_codes(afm_characters_) && options_.config.empty()) {
        // Chosen, not asked for: a font with an encoding of none of its own
        // (LibertinusSerifInitials) goes the text road.
        choice_.reset();
        config_ = kTextConfiguration;
        configuration_source_ = find_configuration(config_, settings_);
        say("    neither " + afm_shown() + " nor the font program's /Encoding gives any glyph a code: " + config_ +
            ", not the font's own encoding");
    }
    if (config_ == "afm") {
        if (has_no_codes(afm_characters_))
            throw RoadError("the configuration afm places every glyph at its code, but neither " + afm_shown() +
                            " nor the font program's /Encoding gives any glyph a code (the font is meant for an "
                            "encoding of its own): use -c textext, -c cork or a configuration file");
        const bool from_font_program = afm2tfm_codes_ == CodeSource::kFontProgram;
        configuration_text_ = afm_configuration_text(afm_characters_, afm_shown(), from_font_program);
        configuration_about_ = from_font_program ? "the codes of the font program's /Encoding" : "the AFM's own codes";
    } else {
        configuration_text_ = read_file(configuration_source_, "the configuration");
        configuration_about_ = config_;
        // tfmprep moves glyphs from their AFM codes; an AFM that gives none
        // (a font whose /Encoding is all .notdef, Chivo's) leaves afm2tfm
        // no character. afm2tfm then reads the AFM with the configuration's
        // codes, so that both TFM files hold the same glyph at a code.
        if (has_no_codes(afm_characters_) && !options_.no_metrics && options_.tfmprep == TfmprepBuild::Auto) {
            afm2tfm_codes_ = CodeSource::kConfiguration;
            runs_tfmprep_ = false;
        }
    }
    write_file(work_->file(name_ + ".cfg"), configuration_text_, "the configuration " + name_ + ".cfg in " + output_);
    say("    configuration: " + configuration_about_ + " (" + name_ + ".cfg); kurvobas.mf from " + mfdir_);
    if (choice_) say(choice_note(*choice_, kTextConfiguration));

    step("unclasp", tools_.unclasp, {tools_.unclasp, font_, base + ".chr"}, file_name(font_), environment);
    step("glyfop", tools_.glyfop, {tools_.glyfop, base + ".chr", base + ".ps"}, name_ + ".chr", environment);
    std::vector<std::string> kurvo = {tools_.kurvo};
    if (options_.curl) kurvo.push_back("-C");
    if (options_.hinted) kurvo.push_back("-H");
    for (const std::string& a : std::vector<std::string>{"-p", base + ".ps", "-a", base + ".afm", "-c", base + ".cfg",
                                                          "-m", base + ".mf", base})
        kurvo.push_back(a);
    step("kurvo", tools_.kurvo, kurvo,
         name_ + ".ps (from " + file_name(font_) + "), " + name_ + ".afm (from " +
             (afm_from_font_program ? std::string("afmgen") : afm_) + ") and " + name_ +
             ".cfg (" + configuration_about_ + ")",
         environment);
    count_converted_glyphs();

    const char* inputs = std::getenv("MFINPUTS");
    const std::vector<std::string> mf_environment = environment_with("MFINPUTS", mfdir_ + ":" + (inputs ? inputs : ""));
    step("mf", tools_.mf, {"mf", "\\mode=" + options_.mode + "; mag=" + options_.mag + "; batchmode; input " + base},
         name_ + ".mf", mf_environment, [this](const std::string&) -> std::string {
             const std::string transcript = work_->file(name_ + ".log");
             if (!is_regular_file(transcript)) return "no log file " + name_ + ".log";
             const std::vector<std::string> errors = metafont_errors(read_file(transcript, "mf's log"));
             if (errors.empty()) return "";
             return std::to_string(errors.size()) + " METAFONT error" + (errors.size() == 1 ? "" : "s") +
                    ", the first:\n" + errors[0];
         });
    std::vector<std::string> gfs;
    for (const auto& entry : fs::directory_iterator(work_->path())) {
        const std::string n = entry.path().filename().string();
        if (is_run_file(n, name_) && n.size() > 2 && n.compare(n.size() - 2, 2, "gf") == 0) gfs.push_back(n);
    }
    if (gfs.size() != 1 || !is_regular_file(work_->file(name_ + ".tfm")))
        throw RoadError("step mf wrote no TFM and GF file for " + name_ + ".mf (see " +
                        shown_path(final_log_path(output_, name_)) + ")");
    const std::string gf = gfs[0];
    const std::string pk = gf.substr(0, gf.size() - 2) + "pk";
    // gftopk and afm2tfm read and write only the files named on their command
    // lines, yet kpathsea would load TeX Live's file name databases (ls-R) for
    // them: about 38 ms of CPU time each, nine tenths of what they cost. The
    // work folder, which has no ls-R, as their only database folder spares that.
    const std::vector<std::string> no_databases = environment_with("TEXMFDBS", work_->path());
    step("gftopk", tools_.gftopk, {"gftopk", argument(gf), argument(pk)}, gf, no_databases,
         [this, &pk](const std::string&) -> std::string {
             return is_regular_file(work_->file(pk)) ? "" : "no " + pk + " was written";
         });

    if (!runs_tfmprep_ && step_count_ + (options_.no_metrics ? 0 : 1) < step_total_)
        skip_step("tfmprep", afm2tfm_codes_ == CodeSource::kConfiguration
                                 ? "the AFM gives no glyph a code, and afm2tfm reads it with the configuration's codes"
                                 : "the font keeps its own encoding, and afm2tfm reads its AFM");
    if (runs_tfmprep_) {
        std::string about = name_ + ".afm";
        if (tfmprep_.grave_code)
            about += " (grave at " + std::to_string(*tfmprep_.grave_code) + ": tfmprep" + tfmprep_.build + ")";
        step("tfmprep", tools_.tfmprep, {tools_.tfmprep, base}, about, environment,
             [this](const std::string& said) -> std::string {
                 if (said.find("Problem!") != std::string::npos) return "it reported a problem";
                 if (!is_regular_file(work_->file(name_ + ".aft"))) return "no " + name_ + ".aft was written";
                 return "";
             });
    }
    if (!options_.no_metrics) {
        // Without tfmprep, afm2tfm reads the AFM's copy and keeps its codes.
        const std::string metrics = name_ + (runs_tfmprep_ ? ".aft" : ".afm");
        const std::string afm_tfm = name_ + "-afm.tfm";
        const std::string input = afm2tfm_input(metrics);
        step("afm2tfm", tools_.afm2tfm, {"afm2tfm", argument(input), argument(afm_tfm)}, metrics, no_databases,
             [this, &afm_tfm](const std::string&) -> std::string {
                 return is_regular_file(work_->file(afm_tfm)) ? "" : "no " + afm_tfm + " was written";
             });
        if (input != metrics) std::remove(work_->file(input).c_str());
    }

    watch_.check();
    // mf's transcript goes to logs/ as well: a driver's mktexpk that fails in
    // the output folder leaves its own NAME.log there and would replace it.
    move_logs(*work_, output_, name_, true);
    move_results(*work_, output_, name_, inputs_);
    report(gf, pk);
}

void Road::report(const std::string& gf, const std::string& pk) {
    struct Made {
        std::string file, note;
    };
    std::vector<Made> made = {
        {name_ + ".mf", "METAFONT source (inputs kurvobas)"},
        {name_ + ".tfm", "TeX font metrics from METAFONT"},
        {gf, "METAFONT's raster (" + options_.mode + ", mag " + options_.mag + ")"},
        {pk, "packed raster for dvi drivers"},
    };
    if (afm_.empty()) made.insert(made.begin(), {name_ + ".afm", "AFM made from the font program (afmgen)"});
    if (runs_tfmprep_) made.push_back({name_ + ".aft", std::string("AFM re-encoded by tfmprep") + tfmprep_.build});
    if (!options_.no_metrics)
        made.push_back({name_ + "-afm.tfm", std::string("TeX font metrics of the PostScript font") +
                                                (runs_tfmprep_ ? "" : codes_shown(afm2tfm_codes_)) +
                                                " (afm2tfm)"});
    std::string text = "kurvofont: done. In " + output_ + ":\n";
    for (const Made& m : made) {
        std::string file = m.file;
        if (file.size() < 28) file.resize(28, ' ');
        text += "    " + file + " " + m.note + "\n";
    }
    text += glyph_report(glyphs_);
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}

void Road::run() {
    prepare();
    try {
        watch_.check();
        work_ = std::make_unique<WorkFolder>(output_, name_);
        convert();
    } catch (const Interrupted&) {
        work_.reset();
        if (made_output_folder_) rmdir(output_.c_str());
        throw;
    } catch (const RoadError&) {
        // The failed run's console text stays for the user; its files go with the work folder.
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
    if (name.empty()) name = replace_extension(file_name(absolute_path(options.font)), "");
    for (char& c : name)
        if (c == '.') c = '-';
    if (!is_tex_name(name))
        throw RoadError("base name '" + name + "': use letters, digits, '-', '_' or '+' only (option -n)");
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
    std::string clean;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            clean += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            clean += text[i];
        }
    }
    while (!clean.empty() && clean.back() == '\n') clean.pop_back();
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = clean.find('\n', start);
        rows.push_back(clean.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string result;
    std::size_t first = 0;
    if (rows.size() > lines) {
        result = "    ...\n";
        first = rows.size() - lines;
    }
    for (std::size_t i = first; i < rows.size(); ++i) result += "    " + rows[i] + (i + 1 < rows.size() ? "\n" : "");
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

int run_road(const RoadOptions& options, const SearchSettings& settings, FILE* out, FILE* err,
             std::string* configuration) {
    return status_of_run(err, "no file of this run was kept", [&] {
        Road road(options, settings, out);
        road.run();
        if (configuration != nullptr) *configuration = road.configuration();
        return 0;
    });
}

}  // namespace kurvofont
