/*
 * Holds the single shared copy of each piece of run state, looks glyphs up by name, and puts
 * everything back to a new run's values.
 */
#include "kurvo_state.h"

namespace kurvo {

Files files;
Flags flags;
Configuration configuration;
GlyphList glyphs;
FontValues font;
FontProgram program;

bool Configuration::is_ignored(const std::string& glyph_name) const {
    for (const std::string& name : ignored_glyph_names)
        if (name == glyph_name) return true;
    return false;
}

GlyphRecord& GlyphList::add_front() {
    records.emplace_front(&nodes);
    return records.front();
}

void GlyphList::index(GlyphRecord& record) { by_name[std::string_view(record.name)] = &record; }

// The index goes first, since its keys view the records' names, and the records go before the
// arena that holds their nodes is released.
void GlyphList::clear() {
    by_name.clear();
    records.clear();
    nodes.release();
}

// One look-up in the index, so a name given by two records finds the one indexed last.
GlyphRecord* find_glyph(std::string_view name) {
    auto found = glyphs.by_name.find(name);
    return found == glyphs.by_name.end() ? nullptr : found->second;
}

void reset_state() {
    files = Files();
    flags = Flags();
    configuration = Configuration();
    glyphs.clear();
    font = FontValues();
    program = FontProgram();
}

}  // namespace kurvo
