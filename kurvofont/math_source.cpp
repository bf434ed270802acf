/*
 * Chooses where a run's math metrics come from and checks them against the widths of the converted
 * characters. find_math_metrics first tries the --math file, read as a property list, or through
 * tftopl when it ends in .tfm. Without one, and only for a font kept in its own encoding, it asks
 * kpsewhich for the TFM named after the font, and keeps that TFM only when it is a math font's and
 * its widths match. math_table_metrics instead reads the property list that otfprep wrote. Each
 * path fills a MathChoice whose note is the console line: a bad given file throws RoadError, while
 * a bad installation TFM only becomes a note.
 */
#include "math_source.h"

#include <cctype>
#include <filesystem>

#include "road_error.h"
#include "road_files.h"
#include "text_lines.h"
#include "tool_support.h"

namespace kurvofont {

namespace fs = std::filesystem;

namespace {

// The extension is compared case-insensitively, so FONT.TFM also goes through tftopl; a path
// without an extension gives an empty extension and false.
bool ends_with_tfm(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".tfm";
}

// The property list of `path`: a .tfm through tftopl, anything else read as
// a property list. Throws RoadError when tftopl is missing or fails.
std::string property_list_text(const std::string& path, const SearchSettings& settings, const SignalWatch& watch) {
    if (!ends_with_tfm(path)) return read_file(path, "the math metrics");
    const std::string tftopl = find_on_path("tftopl", settings.path);
    if (tftopl.empty())
        throw RoadError("cannot find the program tftopl on the PATH (Debian package texlive-binaries) to read " + path);
    // tftopl writes the property list to its standard output, which is captured; an empty output
    // counts as a failure even with exit status 0.
    const ChildOutput answer = capture_output({tftopl, {"tftopl", path}, "", current_environment()}, watch);
    if (answer.status != 0 || answer.output.empty())
        throw RoadError("tftopl cannot read the math metrics " + path + " (exit status " +
                        std::to_string(answer.status) + ")");
    return answer.output;
}

// True only when the AFM has an encoding scheme containing "math" in any case; it decides whether
// finding no metrics deserves a console note.
bool mentions_math(const std::optional<std::string>& encoding_scheme) {
    if (!encoding_scheme) return false;
    std::string text = *encoding_scheme;
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find("math") != std::string::npos;
}

// For example, plural(1, "font parameter") gives "1 font parameter" and plural(0, "font
// parameter") gives "0 font parameters".
std::string plural(std::size_t n, const std::string& word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

// Only these two exact lowercase strings match; "SY" or "sy " do not.
bool is_math_layout(const std::string& given) { return given == "sy" || given == "ex"; }

MathChoice math_table_metrics(const std::string& path, const std::string& font, const std::string& layout,
                              const std::map<int, double>& widths) {
    MathChoice choice;
    // Unlike find_math_metrics, this file is always read as a property list and never through
    // tftopl, and a width mismatch throws instead of becoming a note.
    MathMetrics metrics = read_property_list(read_file(path, "otfprep's math metrics"), path);
    if (const std::optional<std::string> other = width_mismatch(metrics, widths))
        throw RoadError("otfprep's math metrics " + path + " do not fit the converted glyphs: " + *other);
    choice.note = "    math metrics: the MATH table of " + font + " (otfprep --math " + layout + "): " +
                  math_contents(metrics);
    choice.source = "the MATH table of " + font;
    choice.metrics = std::move(metrics);
    return choice;
}

// An empty `given` means no --math and passes; the message shows the absolute path, so the user
// sees where the file was looked for.
void check_math_file(const std::string& given) {
    if (!given.empty() && !is_regular_file(absolute_path(given)))
        throw RoadError("math metrics " + absolute_path(given) + ": no such file (option --math)");
}

AfmCharacters codes_in_metrics(const AfmCharacters& afm, const MathMetrics& metrics) {
    AfmCharacters kept{{}, afm.encoding_scheme};
    for (const AfmCharacter& c : afm.characters)
        if (c.code < 0 || c.code > 255 || metrics.characters.count(c.code)) kept.characters.push_back(c);
    return kept;
}

std::string math_contents(const MathMetrics& metrics) {
    std::size_t chains = 0, recipes = 0;
    // Counts the characters that have a larger variant and those that have an extensible recipe;
    // one character can add to both counts.
    for (const auto& [code, c] : metrics.characters) {
        chains += c.next_larger ? 1 : 0;
        recipes += c.extensible ? 1 : 0;
    }
    return plural(metrics.parameters.size(), "font parameter") + ", " + plural(chains, "larger variant") + ", " +
           plural(recipes, "extensible character");
}

MathChoice find_math_metrics(const std::string& given, const std::string& font, bool own_encoding,
                             const std::optional<std::string>& encoding_scheme, const std::map<int, double>& widths,
                             const SearchSettings& settings, const SignalWatch& watch) {
    MathChoice choice;
    if (!given.empty()) {
        const std::string path = absolute_path(given);
        // The file is checked before it is read, so a missing file gets the --math message rather
        // than a read failure.
        check_math_file(given);
        MathMetrics metrics = read_property_list(property_list_text(path, settings, watch), path);
        if (const std::optional<std::string> other = width_mismatch(metrics, widths))
            throw RoadError("math metrics " + path + " belong to another font: " + *other + " (option --math)");
        choice.note = "    math metrics: " + path + " (given): " + math_contents(metrics);
        choice.source = path;
        choice.metrics = std::move(metrics);
        return choice;
    }
    // Without --math and without own_encoding, the choice stays empty: no metrics, no source and
    // no console note.
    if (!own_encoding) return choice;
    // kpsewhich is asked for the font's stem with .tfm; for example, /fonts/cmsy10.pfb gives
    // cmsy10.tfm.
    const std::string tfm_name = fs::path(font).stem().string() + ".tfm";
    const std::string none = "    math metrics: none";
    const std::string kpsewhich = find_on_path("kpsewhich", settings.path);
    // When kpsewhich is not on the search path, or its first line names no regular file, the
    // search ends as if the installation had no such TFM.
    const std::string found =
        kpsewhich.empty() ? ""
                          : std::string(single_line(
                                output_of({kpsewhich, {"kpsewhich", tfm_name}, "", current_environment()}, watch)));
    if (found.empty() || !is_regular_file(found)) {
        if (mentions_math(encoding_scheme))
            choice.note = none + " (the TeX installation has no " + tfm_name + "; --math names a .pl or .tfm)";
        return choice;
    }
    MathMetrics metrics;
    try {
        // A TFM that the installation holds but tftopl cannot read does not stop the run: the
        // RoadError text becomes the note, and no metrics are chosen.
        metrics = read_property_list(property_list_text(found, settings, watch), found);
    } catch (const RoadError& error) {
        choice.note = none + ": " + error.what();
        return choice;
    }
    // The note here appears only when the AFM's encoding mentions math; for other fonts a non-math
    // TFM passes silently.
    if (!is_math_font(metrics)) {
        if (mentions_math(encoding_scheme))
            choice.note = none + " (" + found + " is no math font's TFM; --math names a .pl or .tfm)";
        return choice;
    }
    // A width mismatch is always reported, unlike the two cases above, because this TFM carries
    // the font's name but has other widths.
    if (const std::optional<std::string> other = width_mismatch(metrics, widths)) {
        choice.note = none + "; " + found + " of the TeX installation belongs to another font: " + *other;
        return choice;
    }
    choice.note = "    math metrics: " + found + " (the TeX installation's, found by kpsewhich): " + math_contents(metrics);
    choice.source = found;
    choice.metrics = std::move(metrics);
    return choice;
}

}  // namespace kurvofont
