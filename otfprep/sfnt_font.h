// An OpenType or TrueType font (or one font of a collection, at a variable
// font's named instance or axis values) as FreeType reads it: its glyphs'
// exact outlines and advances, its glyph names, its raw tables and the
// values of its naming and metrics tables.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cff_charstrings.h"
#include "glyf_bounds.h"
#include "glyph_names.h"
#include "glyph_outline.h"
#include "layout_tables.h"
#include "sfnt_view.h"

struct FT_GlyphSlotRec_;  // FreeType's glyph slot

namespace otfprep {

// Which font of the file, and where in its design space.
struct FontChoice {
    long index = 0;                                    // in a collection
    std::optional<std::string> instance;               // a named instance's style name
    std::vector<std::pair<std::string, double>> axes;  // axis tag and design value
};

// The font's own values for the AFM and the listing's head.
struct FontFacts {
    std::string postscript_name;
    std::string family_name;
    std::string full_name;
    std::string weight;
    std::string version;
    std::string notice;
    double italic_angle = 0;
    bool fixed_pitch = false;
    std::optional<long> underline_position;  // units written
    std::optional<long> underline_thickness;
    std::optional<long> cap_height;
    std::optional<long> x_height;
    long ascender = 0;
    long descender = 0;
};

class SfntFont {
public:
    // Reads the bytes `data` of the font file `file` (named so in messages;
    // the bytes stay the caller's and must outlive the font) and chooses the
    // font; stops with a fatal message on a file that is no
    // OpenType or TrueType font, a cut or corrupt one, a font without
    // outlines, a CID-keyed CFF font, and a choice the file does not have.
    SfntFont(const std::string& file, std::string_view data, const FontChoice& choice);
    ~SfntFont();
    SfntFont(const SfntFont&) = delete;
    SfntFont& operator=(const SfntFont&) = delete;

    unsigned glyph_count() const { return glyph_count_; }
    // The font's units per em times `unit_factor`: the unit the outlines
    // are measured in (at least 100, which the listing's font matrix needs).
    long units_per_em() const { return units_per_em_ * unit_factor_; }
    // Written units per font unit: 1, or more for fonts of fewer than 100
    // units per em (kerning values come in font units).
    long unit_factor() const { return unit_factor_; }
    bool is_collection() const { return collection_; }

    // Reads the glyph's outline, unhinted and exactly, into `outline`
    // (replacing what it held); stops with a fatal message when FreeType
    // cannot load it or it is no outline. The kit's CFF reader reads what it
    // follows (cff_charstrings.h), FreeType the rest.
    void read_outline(GlyphId glyph, GlyphOutline& outline) const;
    // The same read by FreeType alone: the outline the kit's reader must
    // equal.
    void read_freetype_outline(GlyphId glyph, GlyphOutline& outline) const;

    // The glyph's advance (ticks) and the box of all points of its outline
    // (ticks), control points included, which holds the outline; none for a
    // glyph without points. Cheaper than read_outline when only a bound is
    // needed.
    struct ControlBox {
        int64_t advance = 0;
        std::optional<std::pair<TickPoint, TickPoint>> box;  // lower left, upper right
    };
    ControlBox read_control_box(GlyphId glyph) const;
    // The same read from the font's CFF charstrings or glyf table without
    // FreeType's loading (cff_charstrings.h, glyf_bounds.h), a few times faster;
    // none where those readers do not follow the glyph or the font.
    std::optional<ControlBox> quick_control_box(GlyphId glyph) const;

    // The alignment zones and standard widths of a static CFF font of 1000
    // units per em (those whose glyphs' stem hints its outlines give);
    // none for other fonts.
    const FontHints* font_hints() const {
        return cff_charstrings_ && cff_charstrings_->usable() ? &cff_charstrings_->font_hints() : nullptr;
    }

    // A name for every glyph: the font's own (post table or CFF charset)
    // where it is one the kit's readers take, else uniXXXX (uXXXXX) of the
    // glyph's lowest Unicode value, else glyphN; no two alike, glyph 0
    // ".notdef".
    GlyphNames glyph_names() const;

    // The glyph the Unicode cmap gives `code`; none where it gives none.
    std::optional<GlyphId> glyph_of_unicode(char32_t code) const;

    // The box the font gives for all its glyphs (its head table's), in the
    // outlines' unit: lower left x and y, upper right x and y; none where
    // it gives an empty or inverted one.
    std::optional<std::array<long, 4>> declared_box() const;

    // The raw bytes of the table `tag`; an empty view when the font has none.
    SfntView table(const char* tag) const;

    FontFacts facts() const;

    // The chosen instance's normalized axis coordinates (-1 to 1, after the
    // font's avar mapping), one per axis; none for a font that is not
    // variable.
    std::vector<double> normalized_coordinates() const;

private:
    struct Library;
    // FreeType's slot holding the glyph, loaded unhinted; stops with a
    // fatal message when FreeType cannot load it or it is no outline.
    ::FT_GlyphSlotRec_* load_glyph(GlyphId glyph) const;
    int64_t ticks_per_point() const;
    int64_t advance_ticks(::FT_GlyphSlotRec_* slot) const;
    // The glyph's advance in font units as FreeType gives it without loading
    // the glyph (hmtx); none where it cannot.
    std::optional<int64_t> unscaled_advance(GlyphId glyph) const;

    std::string file_;
    std::string_view data_;
    std::unique_ptr<Library> library_;
    std::unique_ptr<CffCharstrings> cff_charstrings_;  // for a static CFF font of 1000 units per em
    std::unique_ptr<GlyfBounds> glyf_bounds_;  // for a static TrueType font; keeps the parts it read
    unsigned glyph_count_ = 0;
    long units_per_em_ = 1000;
    long unit_factor_ = 1;
    bool collection_ = false;
    std::string instance_style_;  // the chosen named instance's style name
    std::map<std::string, std::pair<std::size_t, std::size_t>> table_places_;  // offset and length in data_
    std::string default_postscript_name_;  // before an instance or axis values are set
    std::string axes_style_;               // the axis values as a style ("wght650")
};

}  // namespace otfprep
