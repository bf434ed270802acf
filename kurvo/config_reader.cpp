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
        if (std::strcmp(key, "C") == 0 || std::strcmp(key, "D") == 0) read_code_entry(read_int);
        else if (std::strcmp(key, "H") == 0) read_code_entry(read_hex);
        else if (std::strcmp(key, "O") == 0) read_code_entry(read_octal);
        else if (std::strcmp(key, "I") == 0) read_ignore_entry();
        else if (std::strcmp(key, "Encoding") == 0) read_coding_scheme();
        // any other first word: the line is passed over
    }
}

}  // namespace kurvo
