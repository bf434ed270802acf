// The data that kurvo's parts hand on to each other during one run: the
// configuration, the glyph records and font values of the AFM file, what the
// font program reader keeps, the four files and the flags of the driver.
//
// Lists that the conversion builds by putting each new element at the front
// are std::forward_list filled with push_front, so walking them from begin()
// meets the elements in the order the later parts rely on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <forward_list>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kurvo {

// When the glyph that owns the entry is followed by `successor`, the pair is
// replaced by `ligature`.
struct LigatureEntry {
    std::string successor;
    std::string ligature;
};

// When the owning glyph is followed by `successor`, the space between them
// changes by `amount` (AFM units).
struct KernEntry {
    std::string successor;
    int16_t amount = 0;
};

// One code entry of the configuration file.
struct ConfigEntry {
    int16_t tex_code = 0;
    std::string name;
    std::forward_list<LigatureEntry> ligatures;  // front: the line's last "L" group
};

struct Configuration {
    std::forward_list<ConfigEntry> entries;              // front: the file's last code entry
    std::forward_list<std::string> ignored_glyph_names;  // front: the last "I" entry
    std::string coding_scheme = "Unspecified";

    bool is_ignored(const std::string& glyph_name) const;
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
};

// The glyph list: records from the last "C" line to the first, with an index
// by name in which the later of two records with the same name wins. The
// index keys are views of the records' own names (records stay where they
// are, and a name does not change once the record is indexed).
//
// The records and their kerning pairs, thousands of small nodes that live
// until the run ends, come from an arena: no allocation of its own for each,
// and nothing to give back one by one. clear() releases it.
struct GlyphList {
    std::pmr::monotonic_buffer_resource nodes{1 << 16};
    std::pmr::forward_list<GlyphRecord> records{&nodes};
    std::unordered_map<std::string_view, GlyphRecord*, NameHash> by_name;

    GlyphRecord& add_front();  // a new record with the values at creation
    void index(GlyphRecord& record);  // makes `record` the one found under its name
    void clear();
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

// What the font program reader keeps for the writers and the glyph passes.
struct FontProgram {
    float x_scale = 1000.0f;
    float y_scale = 1000.0f;
    bool has_italic_angle = false;  // the dictionary part had an "/ItalicAngle" line
    float italic_angle = 0;         // its value
    // Stored subroutines by number: the tokens from the first one after the
    // number up to and including "return" or "}". An entry that was never read
    // is not `defined`.
    struct Subroutine {
        bool defined = false;
        std::vector<std::string> tokens;
    };
    std::vector<Subroutine> subroutines;
    long glyph_start_position = 0;
};

struct Files {
    FILE* font_program = nullptr;  // .ps, read
    FILE* afm = nullptr;           // .afm, read
    FILE* mf = nullptr;            // .mf, written
    FILE* configuration = nullptr; // .cfg, read
};

struct Flags {
    bool curl_mode = false;
    bool composite_pass = false;
    bool second_pass_needed = false;
};

extern Files files;
extern Flags flags;
extern Configuration configuration;
extern GlyphList glyphs;
extern FontValues font;
extern FontProgram program;

// The record of that name (the later "C" line wins), or nullptr.
GlyphRecord* find_glyph(std::string_view name);

// Back to the state of a new run; the files are forgotten, not closed.
void reset_state();

}  // namespace kurvo
