/*
 * Reads an OpenType MATH table from its bytes into a MathTable. read_math_table follows the
 * header's three offsets: it reads the constants in place, sends the glyph info to glyph_values
 * for the italic corrections and top accent attachments, and sends the variants to constructions,
 * once per direction. Each per-glyph list is paired with covered_glyphs' list by coverage index.
 * Through pointed, an offset of zero gives an empty result, not a failure.
 */
#include "math_table.h"

#include <string>

namespace otfprep {

namespace {

// The glyphs a coverage table covers, by coverage index. A range format
// covers at most every glyph number once, so the list stays within 65,536.
std::vector<GlyphId> covered_glyphs(const SfntView& coverage) {
    std::vector<GlyphId> glyphs;
    const uint16_t format = coverage.u16(0);
    const uint16_t count = coverage.u16(2);
    if (format == 1) {
        // Format 1 lists the glyph numbers themselves, one per coverage index.
        for (uint16_t i = 0; i < count; ++i) glyphs.push_back(coverage.u16(4 + 2u * i));
    } else if (format == 2) {
        for (uint16_t i = 0; i < count; ++i) {
            const std::size_t record = 4 + 6u * i;
            const uint16_t first = coverage.u16(record);
            const uint16_t last = coverage.u16(record + 2);
            const uint16_t start_index = coverage.u16(record + 4);
            // A range must begin where the glyphs so far end: after 10..12 with start 0, the next
            // start must be 3, so glyphs[i] stays the glyph of coverage index i.
            if (last < first || start_index != glyphs.size())
                coverage.corrupt("has a coverage whose ranges are out of order");
            // An unsigned counter lets a range end at 65535 without the loop wrapping.
            for (unsigned g = first; g <= last; ++g) glyphs.push_back(static_cast<GlyphId>(g));
        }
    } else {
        coverage.corrupt("has a coverage of unknown format " + std::to_string(format));
    }
    return glyphs;
}

// The structure an offset of `table` (at `at`) points to; none for offset 0.
std::optional<SfntView> pointed(const SfntView& table, std::size_t at) {
    const uint16_t offset = table.u16(at);
    if (offset == 0) return std::nullopt;
    return table.from(offset);
}

std::map<GlyphId, MathConstruction> constructions(const SfntView& variants, std::size_t coverage_at,
                                                  std::size_t count_at, std::size_t first_offset_at) {
    std::map<GlyphId, MathConstruction> found;
    const std::optional<SfntView> coverage = pointed(variants, coverage_at);
    const uint16_t count = variants.u16(count_at);
    if (!coverage) return found;
    const std::vector<GlyphId> glyphs = covered_glyphs(*coverage);
    // A count larger than the coverage is cut to the glyphs covered.
    for (uint16_t i = 0; i < count && i < glyphs.size(); ++i) {
        const std::optional<SfntView> construction = pointed(variants, first_offset_at + 2u * i);
        if (!construction) continue;
        MathConstruction& c = found[glyphs[i]];
        const uint16_t variant_count = construction->u16(2);
        for (uint16_t v = 0; v < variant_count; ++v)
            c.variants.push_back(MathVariant{construction->u16(4 + 4u * v), construction->u16(6 + 4u * v)});
        if (const std::optional<SfntView> assembly = pointed(*construction, 0)) {
            const uint16_t part_count = assembly->u16(4);
            for (uint16_t p = 0; p < part_count; ++p) {
                // Each part record takes ten bytes; the glyph is at 0 and the flags at 8, whose
                // lowest bit marks an extender.
                const std::size_t record = 6 + 10u * p;
                c.parts.push_back(MathPart{assembly->u16(record), (assembly->u16(record + 8) & 1) != 0});
            }
        }
    }
    return found;
}

// A glyph's value of the table that `glyph_info` points to at `at` (the
// italics corrections, the top accent attachments): a coverage, a count and
// that many value records.
std::map<GlyphId, long> glyph_values(const SfntView& glyph_info, std::size_t at) {
    std::map<GlyphId, long> values;
    const std::optional<SfntView> table = pointed(glyph_info, at);
    if (!table) return values;
    const std::optional<SfntView> coverage = pointed(*table, 0);
    const uint16_t count = table->u16(2);
    if (!coverage) return values;
    const std::vector<GlyphId> glyphs = covered_glyphs(*coverage);
    // Each value record takes four bytes; only its value is read, not its device offset.
    for (uint16_t i = 0; i < count && i < glyphs.size(); ++i) values[glyphs[i]] = table->s16(4 + 4u * i);
    return values;
}

}  // namespace

MathTable read_math_table(const SfntView& math) {
    MathTable table;
    // The major version is in the high half of the 32-bit field.
    if (math.u32(0) >> 16 != 1) math.corrupt("has the unknown version " + std::to_string(math.u32(0) >> 16));
    if (const std::optional<SfntView> constants = pointed(math, 4)) {
        for (std::size_t i = 0; i < 4; ++i)
            table.constants[i] = i == 3 || i == 2 ? constants->u16(2 * i) : constants->s16(2 * i);
        // From constant 4 on, each is a four-byte value record starting at byte 8, so constant 5
        // is at 12.
        for (std::size_t i = 4; i + 1 < kMathConstantCount; ++i) table.constants[i] = constants->s16(8 + 4 * (i - 4));
        // The last constant is a plain number after the 51 value records of constants 4 to 54, at
        // byte 212.
        table.constants[kMathConstantCount - 1] = constants->s16(8 + 4 * (kMathConstantCount - 5));
    }
    if (const std::optional<SfntView> glyph_info = pointed(math, 6)) {
        table.italic_corrections = glyph_values(*glyph_info, 0);
        table.top_accent_attachments = glyph_values(*glyph_info, 2);
    }
    if (const std::optional<SfntView> variants = pointed(math, 8)) {
        const uint16_t vertical_count = variants->u16(6);
        table.vertical = constructions(*variants, 2, 6, 10);
        // The horizontal offsets follow the vertical ones, which start at byte 10.
        table.horizontal = constructions(*variants, 4, 8, 10 + 2u * vertical_count);
    }
    return table;
}

}  // namespace otfprep
