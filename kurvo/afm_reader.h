// Reads the font's AFM file: a glyph record per character line, with its TeX
// code and ligatures from the configuration and its kerning pairs, and the
// font values that the METAFONT file needs.
#pragma once

#include <cstdint>
#include <forward_list>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>

#include "config_reader.h"
#include "line_scanner.h"

namespace kurvo {

// When the owning glyph is followed by `successor`, the space between them
// changes by `amount` (AFM units).
struct KernEntry {
    std::string successor;
    int16_t amount = 0;
};

// The hash of the name tables (FNV-1a): glyph names are short, and a byte at
// a time costs less for them than the library's general hash. (Not declared
// noexcept: libstdc++ then keeps each node's hash, and a look-up walking a
// bucket compares those instead of hashing every name it passes.)
struct NameHash {
    std::size_t operator()(std::string_view name) const {
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
        return static_cast<std::size_t>(hash);
    }
};

// One per AFM "C" line.
struct GlyphRecord {
    // Kerning pairs from `nodes` (the glyph list's arena).
    explicit GlyphRecord(std::pmr::memory_resource* nodes) : kerns(nodes) {}

    int16_t afm_code = -1;
    int16_t tex_code = -1;  // -1: no TeX code, the glyph is not converted
    int16_t width = -1;
    std::string name;
    int16_t llx = -1;
    int16_t lly = -1;  // kept at most 0
    int16_t urx = -1;
    int16_t ury = -1;  // kept at least 0
    std::forward_list<LigatureEntry> ligatures;
    std::pmr::forward_list<KernEntry> kerns;  // front: the glyph's last "KPX" line
    bool written = false;
    // Its name is another name of a configured glyph (f_f for ff): it may
    // take that glyph's entry once the whole file is read, so its kerning
    // pairs are kept although it has no TeX code yet.
    bool may_stand_in = false;
};

// The glyph list: records from the last "C" line to the first, with an index
// by name in which the later of two records with the same name wins. The
// index keys are views of the records' own names (records stay where they
// are, and a name does not change once the record is indexed).
//
// The records and their kerning pairs, thousands of small nodes that live
// until the run ends, come from an arena: no allocation of its own for each,
// and nothing to give back one by one.
class GlyphList {
public:
    GlyphRecord& add_front();         // a new record with the values at creation
    void index(GlyphRecord& record);  // makes `record` the one found under its name

    // The record of that name (the later "C" line wins), or nullptr.
    GlyphRecord* find(std::string_view name) const {
        const auto found = by_name_.find(name);
        return found == by_name_.end() ? nullptr : found->second;
    }

    // Makes `record`, whose name is another name of the configured glyph
    // `configured_name`, the one that the ligature table finds under that name.
    void add_stand_in(std::string_view configured_name, GlyphRecord& record);

    // The record of that name, else the one that stands in for a configured
    // glyph of that name, or nullptr.
    GlyphRecord* find_with_stand_ins(std::string_view name) const {
        if (GlyphRecord* record = find(name)) return record;
        if (stand_ins_.empty()) return nullptr;
        const auto found = stand_ins_.find(std::string(name));
        return found == stand_ins_.end() ? nullptr : found->second;
    }

    std::pmr::forward_list<GlyphRecord>& records() { return records_; }

private:
    std::pmr::monotonic_buffer_resource nodes_{1 << 16};
    std::pmr::forward_list<GlyphRecord> records_{&nodes_};
    std::unordered_map<std::string_view, GlyphRecord*, NameHash> by_name_;
    std::unordered_map<std::string, GlyphRecord*, NameHash> stand_ins_;  // few: empty for most fonts
};

// Font values read from the AFM file.
struct FontValues {
    std::string font_name = "Unknown";
    float italic_angle = 0;
    bool fixed_pitch = false;
    int16_t x_height = 400;
    int16_t space_width = 250;
    int16_t quad_width = 800;
    bool x_height_given = false;
};

struct AfmMetrics {
    GlyphList glyphs;
    FontValues font;
};

// Reads the AFM file to its end into `metrics`, gives every record its TeX
// code and configured ligatures, then discards the configuration's code
// entries. A configured glyph that no record has by its name goes to the
// record of one of its alternative names (glyph_aliases.h), the first that
// the AFM has and that is not configured itself.
void read_afm(charstrings::LineScanner& afm, Configuration& configuration, AfmMetrics& metrics);

}  // namespace kurvo
