/*
 * Keeps every glyph's name as a span of one growing text, and finds names again through a
 * power-of-two table probed slot by slot, where 0 marks an empty slot.
 */
#include "glyph_names.h"

#include "name_map.h"

namespace otfprep {

GlyphNames::GlyphNames(unsigned glyph_count) : spans_(glyph_count) {
    // A power of two at least twice the glyph count (100 glyphs: 256 slots) keeps the table at
    // most half full, so a probe always meets an empty slot.
    std::size_t slots = 16;
    while (slots < 2 * static_cast<std::size_t>(glyph_count)) slots *= 2;
    slots_.assign(slots, 0);
    text_.reserve(12 * static_cast<std::size_t>(glyph_count));
}

std::size_t GlyphNames::slot_of(std::string_view name) const {
    const std::size_t mask = slots_.size() - 1;
    // Stops at the name's slot or the first empty one.
    for (std::size_t slot = name_hash(name) & mask;; slot = (slot + 1) & mask)
        if (slots_[slot] == 0 || (*this)[slots_[slot] - 1] == name) return slot;
}

std::optional<GlyphId> GlyphNames::find(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    const uint32_t held = slots_[slot_of(name)];
    if (held == 0) return std::nullopt;
    return static_cast<GlyphId>(held - 1);
}

bool GlyphNames::give(GlyphId glyph, std::string_view name) {
    // An empty name would look like "no name" in its span, so it is refused.
    if (name.empty() || has_name(glyph)) return false;
    const std::size_t slot = slot_of(name);
    if (slots_[slot] != 0) return false;
    spans_[glyph] = Span{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(name.size())};
    text_ += name;
    slots_[slot] = static_cast<uint32_t>(glyph) + 1;
    return true;
}

}  // namespace otfprep
