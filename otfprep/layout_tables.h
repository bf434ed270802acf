// What an AFM can take from a font's layout tables, read from their raw
// bytes: the lookups of a feature for the default script and language, pair
// kerning from GPOS (formats 1 and 2, through extension lookups) or from the
// old `kern` table, ligatures and single substitutions from GSUB. Every read
// goes through SfntView, so a corrupt table stops the run. The queries ask
// only about a given set of glyphs (those that can be encoded): the work and
// the results stay bounded by that set, not by the table.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sfnt_view.h"

namespace otfprep {

using GlyphId = uint16_t;

// The glyphs a query is about, with each one's place in the list.
class GlyphSet {
public:
    explicit GlyphSet(std::vector<GlyphId> glyphs);
    const std::vector<GlyphId>& glyphs() const { return glyphs_; }
    std::size_t size() const { return glyphs_.size(); }
    // The glyph's (first) place in the list, or -1.
    int index_of(GlyphId glyph) const { return glyph < first_place_.size() ? first_place_[glyph] : -1; }
    // Calls `visit(place)` for every place of the list whose glyph lies
    // within first to last.
    template <typename Visit>
    void visit_range(GlyphId first, GlyphId last, Visit visit) const {
        auto at = std::lower_bound(by_glyph_.begin(), by_glyph_.end(), std::make_pair(first, std::size_t{0}));
        for (; at != by_glyph_.end() && at->first <= last; ++at) visit(at->second);
    }

private:
    std::vector<GlyphId> glyphs_;
    std::vector<int> first_place_;                            // by glyph, to the largest of the list
    std::vector<std::pair<GlyphId, std::size_t>> by_glyph_;  // every place, in the order of their glyphs
};

// The lookups (indices into the lookup list, in list order) of the feature
// `tag` in the default language system of the script latn, else of DFLT.
struct FeatureLookups {
    std::string script;  // where the feature was found; empty: nowhere
    std::vector<uint16_t> lookups;
};
FeatureLookups feature_lookups(const SfntView& table, const std::string& tag);

// Every feature tag of the table's DFLT and latn default language systems.
std::set<std::string> feature_tags(const SfntView& table);

// The lookup types (extension lookups resolved) of `lookups`, as the table
// gives them: GSUB 1 to 8, GPOS 1 to 9.
std::set<int> lookup_types(const SfntView& table, const std::vector<uint16_t>& lookups, int extension_type);

// Kerning pairs in font units: one entry per pair of glyphs, in their order.
using KernPairs = std::vector<std::pair<std::pair<GlyphId, GlyphId>, long>>;

// What the variation deltas of a variable font (the item variation store
// of its GDEF table) add to GPOS values at one instance, given by its
// normalized axis coordinates (-1 to 1, as FreeType gives them after avar).
class VariationDeltas {
public:
    // None: a font that is not variable.
    VariationDeltas() = default;
    // A GDEF table without a variation store adds none either.
    VariationDeltas(const SfntView& gdef, std::vector<double> coordinates);

    // What the table at `table` (a value record's device offset) adds, in
    // whole font units, rounded to the nearest as a shaper does: the delta
    // of a VariationIndex table (delta format 0x8000); a Device table of
    // sizes (formats 1 to 3) only adjusts hinted sizes, and adds nothing to
    // an AFM's values.
    long delta(const SfntView& table) const;

private:
    std::optional<SfntView> store_;
    std::vector<double> coordinates_;
};

// The horizontal advance changes of GPOS pair adjustment (type 2) among the
// glyphs of `glyphs`: within a lookup, the first subtable that covers a pair
// gives its value; the values of several lookups add up. Only the first
// glyph's advance is taken (value record 1, XAdvance, with what `deltas`
// adds for its device table). A first glyph at a time, in the order of
// `glyphs`: `row` gets the first glyph's pairs, in the order of their second
// glyphs (a sorted set gives them sorted, with no vector of them all).
void visit_gpos_pair_rows(const SfntView& gpos, const std::vector<uint16_t>& lookups, const GlyphSet& glyphs,
                          const VariationDeltas& deltas, const std::function<void(const KernPairs& row)>& row);

// The pairs of the `kern` table (Microsoft's version 0 and Apple's version
// 1, format 0 subtables, horizontal, not cross-stream) among `glyphs`; the
// values of several subtables add up.
KernPairs kern_table_pairs(const SfntView& kern, const GlyphSet& glyphs);

struct Ligature {
    std::vector<GlyphId> components;  // two or more
    GlyphId result;
};

// The ligatures of GSUB type 4 whose components and result are all in
// `glyphs`, in lookup order; of two with the same components the first.
std::vector<Ligature> gsub_ligatures(const SfntView& gsub, const std::vector<uint16_t>& lookups,
                                     const GlyphSet& glyphs);

// What the single substitutions (GSUB type 1) of `lookups` make of each
// glyph of `glyphs`, applied lookup after lookup; glyphs they leave alone
// are not in the map.
std::map<GlyphId, GlyphId> gsub_single_substitutions(const SfntView& gsub, const std::vector<uint16_t>& lookups,
                                                     const GlyphSet& glyphs);

}  // namespace otfprep
