/*
 * Chooses where a font's metrics come from, in a fixed order: an AFM given on the command line,
 * the AFM of the same name beside the font, the TeX installation's AFM found through kpsewhich,
 * and else the font program, whose AFM the road makes. find_afm returns the choice, and
 * afm_source_note turns it into the console line. has_no_codes and with_font_program_codes let an
 * AFM with no usable codes take them, by glyph name, from the font program's AFM.
 */
#include "afm_source.h"

#include <filesystem>
#include <unordered_map>

#include "road_error.h"
#include "road_files.h"
#include "text_lines.h"
#include "tool_support.h"

namespace kurvofont {

namespace fs = std::filesystem;

namespace {

// What kpsewhich finds for `name`, or empty.
std::string kpsewhich(const std::string& program, const std::string& name, const SignalWatch& watch) {
    // output_of gives empty text when kpsewhich fails or cannot start, so a lookup that finds
    // nothing reads as empty here.
    return std::string(single_line(output_of({program, {"kpsewhich", name}, "", current_environment()}, watch)));
}

}  // namespace

AfmSource find_afm(const std::string& font, const std::string& given, const SearchSettings& settings,
                   const SignalWatch& watch) {
    if (!given.empty()) {
        const std::string path = absolute_path(given);
        if (!is_regular_file(path)) throw RoadError("AFM file " + path + ": no such file");
        return {AfmSource::Origin::kGiven, path};
    }
    const std::string beside = replace_extension(font, ".afm");
    if (is_regular_file(beside)) return {AfmSource::Origin::kBesideFont, beside};
    const std::string program = find_on_path("kpsewhich", settings.path);
    if (!program.empty()) {
        // Only for a font of the installation: an AFM of the same name
        // elsewhere in the tree may belong to another font.
        const std::string installed = kpsewhich(program, fs::path(font).filename().string(), watch);
        // kpsewhich's find for the file name must be this very file, not merely one with the same
        // name.
        if (!installed.empty() && same_file(installed, font)) {
            const std::string afm = kpsewhich(program, fs::path(font).stem().string() + ".afm", watch);
            if (!afm.empty() && is_regular_file(afm)) return {AfmSource::Origin::kTexInstallation, absolute_path(afm)};
        }
    }
    // The path stays empty: the road makes this AFM itself.
    return {AfmSource::Origin::kFontProgram, ""};
}

std::string afm_source_note(const AfmSource& source) {
    switch (source.origin) {
        case AfmSource::Origin::kGiven: return "    AFM: " + source.path + " (given)";
        case AfmSource::Origin::kBesideFont: return "    AFM: " + source.path + " (beside the font)";
        case AfmSource::Origin::kTexInstallation:
            return "    AFM: " + source.path + " (the TeX installation's, found by kpsewhich)";
        case AfmSource::Origin::kFontProgram:
            break;
    }
    return "    no AFM beside the font or in the TeX installation: metrics from the font program (afmgen)";
}

bool has_no_codes(const AfmCharacters& afm) {
    // A code outside 0 to 255, such as -1 for an unencoded glyph, counts as no code.
    for (const AfmCharacter& c : afm.characters)
        if (c.code >= 0 && c.code <= 255) return false;
    return true;
}

AfmCharacters with_font_program_codes(const AfmCharacters& afm, const AfmCharacters& font_program) {
    std::unordered_map<std::string, int> codes;
    for (const AfmCharacter& c : font_program.characters)
        if (c.code >= 0 && c.code <= 255) codes.emplace(c.name, c.code);
    AfmCharacters result = afm;
    for (AfmCharacter& c : result.characters) {
        const auto found = codes.find(c.name);
        // Every code of `afm` is replaced, also one already from 0 to 255.
        c.code = found == codes.end() ? -1 : found->second;
    }
    result.encoding_scheme = font_program.encoding_scheme;
    return result;
}

}  // namespace kurvofont
