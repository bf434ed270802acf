/*
 * Parses the configuration file line by line, with each line's first word choosing its kind. "C"
 * and "D" lines give a decimal code, "H" a hexadecimal one and "O" an octal one; each becomes a
 * ConfigEntry holding the glyph name and its ligature groups. "I" lines add ignored glyph names,
 * an "Encoding" line sets the coding scheme, and other lines are passed over. Each new element is
 * put at the front of its list, so walking a list meets the later lines first.
 */
#include "config_reader.h"

namespace kurvo {

using charstrings::LineScanner;
using charstrings::same_text;

namespace {

// key code ";" "N" name ";" { "L" successor ligature ";" }
void read_code_entry(LineScanner& cfg, Configuration& configuration, int16_t (LineScanner::*read_code)()) {
    ConfigEntry& entry = configuration.entries.emplace_front();
    // The member pointer picks the radix: an "H" line holding 41 is read by read_hex as 65.
    entry.tex_code = (cfg.*read_code)();
    cfg.expect_word(";");
    cfg.expect_word("N");
    entry.name = cfg.copy_token();
    cfg.expect_word(";");
    read_ligature_groups(cfg, entry.ligatures);
}

// "I" name ";"
void read_ignore_entry(LineScanner& cfg, Configuration& configuration) {
    configuration.ignored_glyph_names.push_front(cfg.copy_token());
    cfg.expect_word(";");
}

// "Encoding" word { word } ";": the words joined by single blanks.
void read_coding_scheme(LineScanner& cfg, Configuration& configuration) {
    std::string scheme = cfg.next_token();
    // For example, "Encoding TeX text ;" yields the scheme "TeX text".
    while (cfg.scan_char() != '\0' && cfg.scan_char() != ';') {
        scheme += ' ';
        scheme += cfg.next_token();
    }
    configuration.coding_scheme = scheme;
    cfg.expect_word(";");
}

}  // namespace

bool Configuration::is_ignored(std::string_view glyph_name) const {
    // The names must match exactly, and the search is a linear walk over every "I" entry.
    for (const std::string& name : ignored_glyph_names)
        if (name == glyph_name) return true;
    return false;
}

void read_ligature_groups(LineScanner& in, std::forward_list<LigatureEntry>& ligatures) {
    while (in.scan_char() == 'L') {
        in.expect_word("L");
        LigatureEntry ligature;
        ligature.successor = in.copy_token();
        ligature.ligature = in.copy_token();
        // Because each group goes to the front, the line's groups end up in reverse order.
        ligatures.push_front(std::move(ligature));
        in.expect_word(";");
    }
}

Configuration read_configuration(LineScanner& cfg) {
    Configuration configuration;
    while (cfg.read_line()) {
        const char* key = cfg.next_token();
        if (same_text(key, "C") || same_text(key, "D")) read_code_entry(cfg, configuration, &LineScanner::read_int);
        else if (same_text(key, "H")) read_code_entry(cfg, configuration, &LineScanner::read_hex);
        else if (same_text(key, "O")) read_code_entry(cfg, configuration, &LineScanner::read_octal);
        else if (same_text(key, "I")) read_ignore_entry(cfg, configuration);
        else if (same_text(key, "Encoding")) read_coding_scheme(cfg, configuration);
        // any other first word: the line is passed over
    }
    return configuration;
}

}  // namespace kurvo
