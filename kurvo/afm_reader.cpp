#include "afm_reader.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "config_reader.h"
#include "kurvo_state.h"
#include "line_scanner.h"
#include "tool_support.h"

namespace kurvo {

namespace {

// Code entries of the configuration by glyph name, in list order (the file's
// last entry first), so that looking a name up costs no walk of the list. The
// keys are views of the entries' names, which stay until the index is gone.
using EntryIndex = std::unordered_map<std::string_view, std::vector<const ConfigEntry*>, NameHash>;

EntryIndex index_configuration() {
    EntryIndex index;
    for (const ConfigEntry& entry : configuration.entries) index[std::string_view(entry.name)].push_back(&entry);
    return index;
}

// KPX lines come grouped by their first glyph: the record found for the
// last line's first name is found again without a look-up, as long as no C
// line has come between (a C line may index another record under the name).
struct LastFirstGlyph {
    std::string name;
    GlyphRecord* record = nullptr;  // nullptr: nothing kept
};
LastFirstGlyph last_first_glyph;

GlyphRecord* find_first_glyph(const char* name) {
    if (last_first_glyph.record != nullptr && same_text(name, last_first_glyph.name.c_str()))
        return last_first_glyph.record;
    GlyphRecord* record = find_glyph(name);
    if (record != nullptr) last_first_glyph.name.assign(name);
    last_first_glyph.record = record;
    return record;
}

// "C" code ";" "WX" width ";" "N" name ";" "B" llx lly urx ury ";" { "L" successor ligature ";" }
void read_glyph_line(const EntryIndex& configured) {
    last_first_glyph.record = nullptr;
    GlyphRecord& glyph = glyphs.add_front();
    glyph.afm_code = read_int();
    expect_word(";");
    expect_word("WX");
    glyph.width = read_int();
    expect_word(";");
    expect_word("N");
    glyph.name = copy_token();
    glyphs.index(glyph);
    expect_word(";");
    expect_word("B");
    glyph.llx = read_int();
    glyph.lly = read_int();
    glyph.urx = read_int();
    glyph.ury = read_int();
    if (glyph.lly > 0) glyph.lly = 0;
    if (glyph.ury < 0) glyph.ury = 0;

    const char* name = glyph.name.c_str();
    if (same_text(name, "space")) font.space_width = glyph.width;
    if (same_text(name, "M")) font.quad_width = glyph.width;
    if (same_text(name, "x") && !font.x_height_given) font.x_height = glyph.ury;

    expect_word(";");
    read_ligature_groups(glyph.ligatures);

    // Configured ligatures go in front of the line's own, in file order. The
    // last code entry of the configuration that names the glyph decides its
    // TeX code; that is the first of the index's list.
    auto entries = configured.find(std::string_view(glyph.name));
    if (entries != configured.end()) {
        for (const ConfigEntry* entry : entries->second)
            for (const LigatureEntry& ligature : entry->ligatures) glyph.ligatures.push_front(ligature);
        glyph.tex_code = entries->second.front()->tex_code;
    }
}

// "KPX" first second amount
void read_kerning_pair() {
    const char* first = next_token();
    if (same_text(first, "space")) return;
    GlyphRecord* glyph = find_first_glyph(first);
    if (glyph == nullptr) report("! kern char not found");
    if (glyph->afm_code >= 48 && glyph->afm_code <= 57) return;  // no kerning after digits
    const char* successor = next_token();
    if (same_text(successor, "space")) return;
    const int16_t amount = read_int();  // the successor's text stays in the line
    // A glyph without a TeX code is never written, and neither are its
    // kerns: most pairs of a large AFM file need not be kept.
    if (glyph->tex_code == -1) return;
    KernEntry& kern = glyph->kerns.emplace_front();
    kern.successor.assign(successor);
    kern.amount = amount;
}

// "CC" name count ";" { "PCC" part dx dy ";" }: only checked, nothing kept.
void read_composite() {
    if (find_glyph(next_token()) == nullptr) report("! composite character name not found");
    int remaining = read_int();
    expect_word(";");
    // A negative count keeps asking for parts until the line runs out.
    while (remaining != 0) {
        expect_word("PCC");
        if (find_glyph(next_token()) == nullptr) return;
        read_int();
        read_int();
        expect_word(";");
        if (remaining > 0) --remaining;
    }
}

}  // namespace

void read_afm() {
    font = FontValues();
    const EntryIndex configured = index_configuration();
    last_first_glyph.record = nullptr;
    while (read_line(files.afm)) {
        const char* key = next_token();
        // The kerning and glyph lines, nearly all of the file, first.
        if (same_text(key, "KPX")) {
            read_kerning_pair();
        } else if (same_text(key, "C")) {
            read_glyph_line(configured);
        } else if (same_text(key, "FontName")) {
            font.font_name = next_token();
        } else if (same_text(key, "ItalicAngle")) {
            font.italic_angle = read_real();
        } else if (same_text(key, "IsFixedPitch")) {
            const char c = scan_char();
            font.fixed_pitch = (c == 't' || c == 'T');
        } else if (same_text(key, "XHeight")) {
            font.x_height = read_int();
            font.x_height_given = true;
        } else if (same_text(key, "CC")) {
            read_composite();
        }
        // "EncodingScheme" and every other key: the line is passed over
    }

    configuration.entries.clear();
}

}  // namespace kurvo
