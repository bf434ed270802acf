/*
 * Counts how many glyphs of the default configuration an AFM has under any of their names, and
 * turns that count and the AFM's EncodingScheme into the choice between the default configuration
 * and the font's own codes. choice_note then reports that choice as one console line.
 */
#include "configuration_choice.h"

#include <unordered_set>

#include "glyph_aliases.h"

namespace kurvofont {

ConfigurationChoice choose_configuration(const AfmCharacters& afm, const std::vector<std::string>& default_glyphs) {
    std::unordered_set<std::string> names;
    for (const AfmCharacter& c : afm.characters) names.insert(c.name);
    ConfigurationChoice choice;
    choice.configured = default_glyphs.size();
    for (const std::string& glyph : default_glyphs) {
        bool found = names.count(glyph) != 0;
        for (const std::string& alternative : glyph_aliases::alternative_names(glyph))
            found = found || names.count(alternative) != 0;
        if (found) ++choice.found;
    }
    choice.font_specific = afm.encoding_scheme == std::string("FontSpecific");
    // Comparing tenths in integers avoids fractions. With 128 configured glyphs, 60 found gives
    // 600, below 640, so own encoding. 100 found gives 1000, above 640 but below 1024, so own
    // encoding only under FontSpecific.
    const std::size_t share = choice.found * 10;  // in tenths of the configured glyphs
    choice.own_encoding = share < choice.configured * 5 || (choice.font_specific && share < choice.configured * 8);
    return choice;
}

std::string choice_note(const ConfigurationChoice& choice, const std::string& default_name) {
    std::string text = "    the AFM has " + std::to_string(choice.found) + " of the " +
                       std::to_string(choice.configured) + " glyphs of " + default_name;
    if (choice.font_specific) text += " and EncodingScheme FontSpecific";
    if (choice.own_encoding)
        return text + ": a symbol or pi font keeps its own encoding (-c " + default_name +
               " converts it as a text font)";
    return text + ": a text font";
}

}  // namespace kurvofont
