#include "config_reader.h"

#include <cstring>

#include "kurvo_state.h"
#include "line_scanner.h"

namespace kurvo {

namespace {

// key code ";" "N" name ";" { "L" successor ligature ";" }
void read_code_entry(int16_t (*read_code)()) {
    configuration.entries.emplace_front();
    ConfigEntry& entry = configuration.entries.front();
    entry.tex_code = read_code();
    expect_word(";");
    expect_word("N");
    entry.name = copy_token();
    expect_word(";");
    read_ligature_groups(entry.ligatures);
}

// "I" name ";"
void read_ignore_entry() {
    configuration.ignored_glyph_names.push_front(copy_token());
    expect_word(";");
}

// "Encoding" word { word } ";": the words joined by single blanks.
void read_coding_scheme() {
    std::string scheme = next_token();
    while (scan_char() != '\0' && scan_char() != ';') {
        scheme += ' ';
        scheme += next_token();
    }
    configuration.coding_scheme = scheme;
    expect_word(";");
}

}  // namespace

void read_ligature_groups(std::forward_list<LigatureEntry>& ligatures) {
    while (scan_char() == 'L') {
        expect_word("L");
        LigatureEntry ligature;
        ligature.successor = copy_token();
        ligature.ligature = copy_token();
        ligatures.push_front(std::move(ligature));
        expect_word(";");
    }
}

void read_configuration() {
    configuration.coding_scheme = "Unspecified";
    while (read_line(files.configuration)) {
        const char* key = next_token();
        if (same_text(key, "C") || same_text(key, "D")) read_code_entry(read_int);
        else if (same_text(key, "H")) read_code_entry(read_hex);
        else if (same_text(key, "O")) read_code_entry(read_octal);
        else if (same_text(key, "I")) read_ignore_entry();
        else if (same_text(key, "Encoding")) read_coding_scheme();
        // any other first word: the line is passed over
    }
}

}  // namespace kurvo
