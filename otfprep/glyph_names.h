// A font's glyph names: one per glyph, no two alike, kept in one text, and
// the way back from a name to its glyph (an open-addressing table), so that
// a font of thousands of glyphs costs no string and no node per glyph. Its
// table holds glyph numbers, not views as NameMap's do: the text grows as
// names are given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout_tables.h"

namespace otfprep {

class GlyphNames {
public:
    explicit GlyphNames(unsigned glyph_count);

    // Gives `glyph` the name unless another glyph has it; returns whether
    // it did.
    bool give(GlyphId glyph, std::string_view name);
    bool has_name(GlyphId glyph) const { return spans_[glyph].size != 0; }

    std::size_t size() const { return spans_.size(); }
    // The glyph's name (empty while it has none).
    std::string_view operator[](std::size_t glyph) const {
        return std::string_view(text_.data() + spans_[glyph].at, spans_[glyph].size);
    }
    std::optional<GlyphId> find(std::string_view name) const;
    bool taken(std::string_view name) const { return find(name).has_value(); }

private:
    struct Span {
        uint32_t at = 0;
        uint32_t size = 0;
    };
    // The slot that holds `name`, or the empty one where it would go.
    std::size_t slot_of(std::string_view name) const;

    std::string text_;
    std::vector<Span> spans_;
    std::vector<uint32_t> slots_;  // glyph + 1, or 0 for an empty slot
};

}  // namespace otfprep
