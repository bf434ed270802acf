#include "layout_tables.h"

#include <algorithm>
#include <cmath>

namespace otfprep {

GlyphSet::GlyphSet(std::vector<GlyphId> glyphs) : glyphs_(std::move(glyphs)) {
    if (glyphs_.empty()) return;
    first_place_.assign(static_cast<std::size_t>(*std::max_element(glyphs_.begin(), glyphs_.end())) + 1, -1);
    by_glyph_.reserve(glyphs_.size());
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        if (first_place_[glyphs_[i]] < 0) first_place_[glyphs_[i]] = static_cast<int>(i);
        by_glyph_.emplace_back(glyphs_[i], i);
    }
    std::sort(by_glyph_.begin(), by_glyph_.end());
}

namespace {

std::string tag_at(const SfntView& view, std::size_t offset) {
    std::string tag;
    for (std::size_t i = 0; i < 4; ++i) tag += static_cast<char>(view.u8(offset + i));
    return tag;
}

// The default language system of the script `script`, if the table has
// that script and the script has one.
bool default_language_system(const SfntView& table, const std::string& script, SfntView& language_system) {
    const SfntView scripts = table.from(table.u16(4));
    const uint16_t count = scripts.u16(0);
    for (uint16_t i = 0; i < count; ++i) {
        const std::size_t record = 2 + 6u * i;
        if (tag_at(scripts, record) != script) continue;
        const SfntView script_table = scripts.from(scripts.u16(record + 4));
        const uint16_t offset = script_table.u16(0);
        if (offset == 0) return false;
        language_system = script_table.from(offset);
        return true;
    }
    return false;
}

// Latin first: the kit sets Latin text, and fonts for several scripts (DejaVu)
// give DFLT the kerning of another script.
const char* const kScripts[] = {"latn", "DFLT"};

// The feature indices of a language system (its required feature first).
std::vector<uint16_t> feature_indices(const SfntView& language_system) {
    std::vector<uint16_t> indices;
    const uint16_t required = language_system.u16(2);
    if (required != 0xFFFF) indices.push_back(required);
    const uint16_t count = language_system.u16(4);
    for (uint16_t i = 0; i < count; ++i) indices.push_back(language_system.u16(6 + 2u * i));
    return indices;
}

// Whether `count` records of `size` bytes from `at` lie within `view`: then
// a range's glyphs can be looked up in the set; else the records are read
// one after the other, up to the one that is cut (as its message says).
bool records_within(const SfntView& view, std::size_t at, std::size_t size, std::size_t count) {
    return at + size * count <= view.size();
}

// The coverage index of each glyph of `glyphs` (-1: not covered).
std::vector<int> coverage_of(const SfntView& coverage, const GlyphSet& glyphs) {
    std::vector<int> result(glyphs.size(), -1);
    const uint16_t format = coverage.u16(0);
    const uint16_t count = coverage.u16(2);
    if (format == 1) {
        for (uint16_t i = 0; i < count; ++i) {
            const int at = glyphs.index_of(coverage.u16(4 + 2u * i));
            if (at >= 0 && result[static_cast<std::size_t>(at)] < 0) result[static_cast<std::size_t>(at)] = i;
        }
    } else if (format == 2) {
        const bool whole = records_within(coverage, 4, 6, count);
        for (uint16_t i = 0; i < count; ++i) {
            const std::size_t record = 4 + 6u * i;
            const uint16_t first = coverage.u16(record);
            const uint16_t last = coverage.u16(record + 2);
            const uint16_t start_index = coverage.u16(record + 4);
            const auto cover = [&](std::size_t k) {
                if (result[k] < 0) result[k] = start_index + (glyphs.glyphs()[k] - first);
            };
            if (whole) {
                glyphs.visit_range(first, last, cover);
                continue;
            }
            for (std::size_t k = 0; k < glyphs.size(); ++k) {
                const GlyphId glyph = glyphs.glyphs()[k];
                if (glyph >= first && glyph <= last) cover(k);
            }
        }
    } else {
        coverage.corrupt("has a coverage of unknown format " + std::to_string(format));
    }
    return result;
}

// The class of each glyph of `glyphs` in a class definition (0 for glyphs
// it does not list).
std::vector<int> classes_of(const SfntView& class_definition, const GlyphSet& glyphs) {
    std::vector<int> result(glyphs.size(), 0);
    const uint16_t format = class_definition.u16(0);
    if (format == 1) {
        const uint16_t start = class_definition.u16(2);
        const uint16_t count = class_definition.u16(4);
        for (std::size_t k = 0; k < glyphs.size(); ++k) {
            const GlyphId glyph = glyphs.glyphs()[k];
            if (glyph >= start && glyph - start < count) result[k] = class_definition.u16(6 + 2u * (glyph - start));
        }
    } else if (format == 2) {
        const uint16_t count = class_definition.u16(2);
        const bool whole = records_within(class_definition, 4, 6, count);
        for (uint16_t i = 0; i < count; ++i) {
            const std::size_t record = 4 + 6u * i;
            const uint16_t first = class_definition.u16(record);
            const uint16_t last = class_definition.u16(record + 2);
            const uint16_t value = class_definition.u16(record + 4);
            if (whole) {
                glyphs.visit_range(first, last, [&](std::size_t k) { result[k] = value; });
                continue;
            }
            for (std::size_t k = 0; k < glyphs.size(); ++k) {
                const GlyphId glyph = glyphs.glyphs()[k];
                if (glyph >= first && glyph <= last) result[k] = value;
            }
        }
    } else {
        class_definition.corrupt("has a class definition of unknown format " + std::to_string(format));
    }
    return result;
}

// Whether a class definition's ranges or classes lie whole within it (its
// format, start and count read as classes_of reads them).
bool class_definition_within(const SfntView& class_definition) {
    const uint16_t format = class_definition.u16(0);
    if (format == 1) {
        class_definition.u16(2);
        return records_within(class_definition, 6, 2, class_definition.u16(4));
    }
    if (format == 2) return records_within(class_definition, 4, 6, class_definition.u16(2));
    return false;
}

// The classes of the first glyphs of a class pair subtable, read when a
// first glyph is covered: those of every glyph at once where the class
// definition lies whole in the table, else the glyph's alone.
class FirstClasses {
public:
    int of(const SfntView& class_definition, const GlyphSet& glyphs, std::size_t first) {
        if (!read_) {
            read_ = true;
            if (class_definition_within(class_definition)) classes_ = classes_of(class_definition, glyphs);
        }
        if (!classes_.empty()) return classes_[first];
        return classes_of(class_definition, GlyphSet({glyphs.glyphs()[first]}))[0];
    }

private:
    bool read_ = false;
    std::vector<int> classes_;
};

// A lookup's subtables with their types, extension subtables resolved.
struct Subtable {
    int type;
    SfntView view;
};

std::vector<Subtable> subtables_of(const SfntView& table, uint16_t lookup_index, int extension_type) {
    const SfntView lookups = table.from(table.u16(8));
    if (lookup_index >= lookups.u16(0))
        table.corrupt("names lookup " + std::to_string(lookup_index) + " of " + std::to_string(lookups.u16(0)));
    const SfntView lookup = lookups.from(lookups.u16(2 + 2u * lookup_index));
    const int type = lookup.u16(0);
    const uint16_t count = lookup.u16(4);
    std::vector<Subtable> subtables;
    for (uint16_t i = 0; i < count; ++i) {
        const SfntView subtable = lookup.from(lookup.u16(6 + 2u * i));
        if (type == extension_type) subtables.push_back(Subtable{subtable.u16(2), subtable.from(subtable.u32(4))});
        else subtables.push_back(Subtable{type, subtable});
    }
    return subtables;
}

int popcount16(unsigned value) {
    int count = 0;
    for (; value != 0; value &= value - 1) ++count;
    return count;
}

// The size of a value record of `format`, and where its XAdvance stands in
// it (-1: it has none).
std::size_t value_record_size(uint16_t format) { return 2u * static_cast<std::size_t>(popcount16(format & 0xFF)); }
int x_advance_offset(uint16_t format) { return (format & 0x4) != 0 ? 2 * popcount16(format & 0x3) : -1; }
// Where the offset of the XAdvance device table stands (-1: none).
int x_advance_device_offset(uint16_t format) { return (format & 0x40) != 0 ? 2 * popcount16(format & 0x3F) : -1; }

// The first glyph's advance change of the value record at `record` of
// `parent` (the table its device offsets count from).
long x_advance(const SfntView& parent, std::size_t record, uint16_t format, const VariationDeltas& deltas) {
    const int advance = x_advance_offset(format);
    long value = advance >= 0 ? parent.s16(record + static_cast<std::size_t>(advance)) : 0;
    const int device = x_advance_device_offset(format);
    if (device >= 0) {
        const uint16_t offset = parent.u16(record + static_cast<std::size_t>(device));
        if (offset != 0) value += deltas.delta(parent.from(offset));
    }
    return value;
}

// Pair values as the tables give them, one after the other, made into
// KernPairs by sum_up (cheaper than a map entry for each).
using PairValues = KernPairs;

// Puts the pairs in order and adds up the values of each pair into one.
void sum_up(PairValues& values) {
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (kept > 0 && values[kept - 1].first == values[k].first) values[kept - 1].second += values[k].second;
        else values[kept++] = values[k];
    }
    values.resize(kept);
}

// A class pair adjustment subtable's second glyphs: the class of each, and
// the glyphs of each class that has values (in one vector, class by class).
class SecondClasses {
public:
    SecondClasses() = default;
    // `classes`: each second glyph's; those from `class_count` on have no values.
    SecondClasses(std::vector<int> classes, std::size_t class_count) : classes_(std::move(classes)) {
        std::size_t used = 0;
        for (const int c : classes_)
            if (static_cast<std::size_t>(c) < class_count) used = std::max(used, static_cast<std::size_t>(c) + 1);
        class_starts_.assign(used + 1, 0);
        for (const int c : classes_)
            if (static_cast<std::size_t>(c) < used) ++class_starts_[static_cast<std::size_t>(c) + 1];
        for (std::size_t c = 0; c < used; ++c) class_starts_[c + 1] += class_starts_[c];
        glyphs_.resize(class_starts_[used]);
        std::vector<uint32_t> next(class_starts_.begin(), class_starts_.end() - 1);
        for (std::size_t second = 0; second < classes_.size(); ++second) {
            const auto c = static_cast<std::size_t>(classes_[second]);
            if (c < used) glyphs_[next[c]++] = static_cast<uint32_t>(second);
        }
    }
    int of(std::size_t second) const { return classes_[second]; }
    // The classes from 0 up to the last that some second glyph has.
    std::size_t classes_used() const { return class_starts_.empty() ? 0 : class_starts_.size() - 1; }
    // The second glyphs of class `c`, in the set's order.
    const uint32_t* begin(std::size_t c) const { return glyphs_.data() + class_starts_[c]; }
    const uint32_t* end(std::size_t c) const { return glyphs_.data() + class_starts_[c + 1]; }

private:
    std::vector<int> classes_;
    std::vector<uint32_t> class_starts_;
    std::vector<uint32_t> glyphs_;
};

// The pairs of one first glyph, their values summed per second glyph (by
// its place in the set) as the subtables give them.
class PairRow {
public:
    explicit PairRow(std::size_t seconds) : values_(seconds, 0), present_(seconds, 0) {}
    void add(std::size_t second, long value) {
        if (!present_[second]) {
            present_[second] = 1;
            touched_.push_back(static_cast<uint32_t>(second));
        }
        values_[second] += value;
    }
    // Appends the row's pairs in the order of the set, and empties the row.
    void take(GlyphId first, const GlyphSet& glyphs, KernPairs& pairs) {
        std::sort(touched_.begin(), touched_.end());
        for (const uint32_t second : touched_) {
            pairs.push_back({{first, glyphs.glyphs()[second]}, values_[second]});
            values_[second] = 0;
            present_[second] = 0;
        }
        touched_.clear();
    }

private:
    std::vector<long> values_;
    std::vector<char> present_;
    std::vector<uint32_t> touched_;
};

// One pair adjustment subtable, for the first glyph at `first` of `glyphs`
// (covered at `coverage_index`): adds the pairs it decides that no earlier
// subtable of the lookup decided. `last`: no later subtable of the lookup
// covers the first glyph, so that what this one decides need not be kept.
void add_pair_subtable(const SfntView& subtable, std::size_t first, int coverage_index, const GlyphSet& glyphs,
                       FirstClasses& first_classes, SecondClasses& second_classes, bool last,
                       const VariationDeltas& deltas, std::vector<char>& decided, PairRow& row) {
    const uint16_t format = subtable.u16(0);
    const uint16_t format1 = subtable.u16(4);
    const uint16_t format2 = subtable.u16(6);
    const std::size_t record_size = value_record_size(format1) + value_record_size(format2);
    if (format == 1) {
        if (coverage_index >= subtable.u16(8)) subtable.corrupt("has a pair set past its count");
        const SfntView pair_set = subtable.from(subtable.u16(10 + 2u * static_cast<std::size_t>(coverage_index)));
        const uint16_t count = pair_set.u16(0);
        for (uint16_t i = 0; i < count; ++i) {
            const std::size_t record = 2 + (2 + record_size) * i;
            const int second = glyphs.index_of(pair_set.u16(record));
            if (second < 0 || decided[static_cast<std::size_t>(second)]) continue;
            decided[static_cast<std::size_t>(second)] = 1;
            // Device offsets of a pair set's records count from the pair set.
            const long value = x_advance(pair_set, record + 2, format1, deltas);
            if (value != 0) row.add(static_cast<std::size_t>(second), value);
        }
    } else if (format == 2) {
        const SfntView class_definition1 = subtable.from(subtable.u16(8));
        const int first_class = first_classes.of(class_definition1, glyphs, first);
        const uint16_t class1_count = subtable.u16(12);
        const uint16_t class2_count = subtable.u16(14);
        if (first_class >= class1_count) return;
        const auto value_of = [&](std::size_t second_class) {
            const std::size_t record =
                16 + (static_cast<std::size_t>(first_class) * class2_count + second_class) * record_size;
            return x_advance(subtable, record, format1, deltas);
        };
        if (last) {
            // Class by class: most class pairs have no value.
            for (std::size_t second_class = 0; second_class < second_classes.classes_used(); ++second_class) {
                const uint32_t* const begin = second_classes.begin(second_class);
                const uint32_t* const end = second_classes.end(second_class);
                if (begin == end) continue;
                const long value = value_of(second_class);
                if (value == 0) continue;
                for (const uint32_t* second = begin; second != end; ++second)
                    if (!decided[*second]) row.add(*second, value);
            }
            return;
        }
        for (std::size_t second = 0; second < glyphs.size(); ++second) {
            const int second_class = second_classes.of(second);
            if (decided[second] || second_class >= class2_count) continue;
            decided[second] = 1;
            const long value = value_of(static_cast<std::size_t>(second_class));
            if (value != 0) row.add(second, value);
        }
    } else {
        subtable.corrupt("has a pair adjustment of unknown format " + std::to_string(format));
    }
}

}  // namespace

FeatureLookups feature_lookups(const SfntView& table, const std::string& tag) {
    FeatureLookups result;
    if (table.size() == 0) return result;
    const SfntView features = table.from(table.u16(6));
    const uint16_t feature_count = features.u16(0);
    for (const char* script : kScripts) {
        SfntView language_system = table;
        if (!default_language_system(table, script, language_system)) continue;
        std::vector<uint16_t> lookups;
        bool found = false;
        for (const uint16_t index : feature_indices(language_system)) {
            if (index >= feature_count) continue;
            const std::size_t record = 2 + 6u * index;
            if (tag_at(features, record) != tag) continue;
            found = true;
            const SfntView feature = features.from(features.u16(record + 4));
            const uint16_t count = feature.u16(2);
            for (uint16_t i = 0; i < count; ++i) lookups.push_back(feature.u16(4 + 2u * i));
        }
        if (!found) continue;
        std::sort(lookups.begin(), lookups.end());
        lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
        result.script = script;
        result.lookups = std::move(lookups);
        return result;
    }
    return result;
}

std::set<std::string> feature_tags(const SfntView& table) {
    std::set<std::string> tags;
    if (table.size() == 0) return tags;
    const SfntView features = table.from(table.u16(6));
    const uint16_t feature_count = features.u16(0);
    for (const char* script : kScripts) {
        SfntView language_system = table;
        if (!default_language_system(table, script, language_system)) continue;
        for (const uint16_t index : feature_indices(language_system))
            if (index < feature_count) tags.insert(tag_at(features, 2 + 6u * index));
    }
    return tags;
}

std::set<int> lookup_types(const SfntView& table, const std::vector<uint16_t>& lookups, int extension_type) {
    std::set<int> types;
    for (const uint16_t lookup : lookups)
        for (const Subtable& subtable : subtables_of(table, lookup, extension_type)) types.insert(subtable.type);
    return types;
}

VariationDeltas::VariationDeltas(const SfntView& gdef, std::vector<double> coordinates)
    : coordinates_(std::move(coordinates)) {
    // At the default instance every delta is 0: the table is not read.
    if (std::all_of(coordinates_.begin(), coordinates_.end(), [](double c) { return c == 0; })) return;
    // GDEF 1.3 and later: the store's offset (32 bits) after the mark glyph
    // sets' (16 bits).
    if (gdef.size() == 0 || gdef.u16(0) != 1 || gdef.u16(2) < 3) return;
    const uint32_t offset = gdef.u32(14);
    if (offset != 0) store_ = gdef.from(offset);
}

long VariationDeltas::delta(const SfntView& table) const {
    if (!store_ || coordinates_.empty()) return 0;
    if (table.u16(4) != 0x8000) return 0;  // a Device table of sizes
    const uint16_t outer = table.u16(0);
    const uint16_t inner = table.u16(2);
    const SfntView& store = *store_;
    if (store.u16(0) != 1) store.corrupt("has an item variation store of unknown format " + std::to_string(store.u16(0)));
    if (outer >= store.u16(6)) store.corrupt("has a variation index " + std::to_string(outer) + " past its item data");
    const SfntView regions = store.from(store.u32(2));
    const SfntView data = store.from(store.u32(8 + 4u * outer));
    const uint16_t axis_count = regions.u16(0);
    const uint16_t region_count = regions.u16(2);
    const uint16_t item_count = data.u16(0);
    const uint16_t word_count = data.u16(2) & 0x7FFF;
    const bool long_words = (data.u16(2) & 0x8000) != 0;
    const uint16_t region_index_count = data.u16(4);
    if (inner >= item_count) data.corrupt("has a variation index " + std::to_string(inner) + " past its items");
    if (word_count > region_index_count) data.corrupt("has more word deltas than regions");
    const std::size_t word_size = long_words ? 4 : 2;
    const std::size_t short_size = long_words ? 2 : 1;
    const std::size_t row_size = word_count * word_size + (region_index_count - word_count) * short_size;
    const std::size_t row = 6 + 2u * region_index_count + inner * row_size;
    double sum = 0;
    for (uint16_t r = 0; r < region_index_count; ++r) {
        long delta;
        if (r < word_count) {
            const std::size_t at = row + r * word_size;
            delta = long_words ? static_cast<int32_t>(data.u32(at)) : data.s16(at);
        } else {
            const std::size_t at = row + word_count * word_size + (r - word_count) * short_size;
            delta = long_words ? data.s16(at) : static_cast<int8_t>(data.u8(at));
        }
        if (delta == 0) continue;
        const uint16_t region = data.u16(6 + 2u * r);
        if (region >= region_count) data.corrupt("names a region " + std::to_string(region) + " past its region list");
        // The region's scalar: the product over the axes of where the
        // instance stands between the axis's start, peak and end.
        double scalar = 1;
        for (uint16_t a = 0; a < axis_count && scalar != 0; ++a) {
            const std::size_t at = 4 + (static_cast<std::size_t>(region) * axis_count + a) * 6;
            const double start = regions.s16(at) / 16384.0;
            const double peak = regions.s16(at + 2) / 16384.0;
            const double end = regions.s16(at + 4) / 16384.0;
            const double coordinate = a < coordinates_.size() ? coordinates_[a] : 0.0;
            if (peak == 0 || start > peak || peak > end || (start < 0 && end > 0)) continue;  // the axis counts not
            if (coordinate == peak) continue;
            if (coordinate <= start || coordinate >= end) scalar = 0;
            else if (coordinate < peak) scalar *= (coordinate - start) / (peak - start);
            else scalar *= (end - coordinate) / (end - peak);
        }
        sum += scalar * static_cast<double>(delta);
    }
    return static_cast<long>(std::floor(sum + 0.5));
}

void visit_gpos_pair_rows(const SfntView& gpos, const std::vector<uint16_t>& lookups, const GlyphSet& glyphs,
                          const VariationDeltas& deltas, const std::function<void(const KernPairs& row)>& visit) {
    // Per lookup and subtable: the coverage of every glyph, and for format
    // 2 the class of every glyph as a second glyph.
    struct PairLookup {
        std::vector<Subtable> subtables;
        std::vector<std::vector<int>> coverages;
        std::vector<FirstClasses> first_classes;
        std::vector<SecondClasses> second_classes;
    };
    std::vector<PairLookup> pair_lookups;
    for (const uint16_t lookup : lookups) {
        PairLookup prepared;
        for (Subtable& subtable : subtables_of(gpos, lookup, 9))
            if (subtable.type == 2) prepared.subtables.push_back(subtable);
        if (prepared.subtables.empty()) continue;
        prepared.first_classes.resize(prepared.subtables.size());
        for (const Subtable& subtable : prepared.subtables) {
            prepared.coverages.push_back(coverage_of(subtable.view.from(subtable.view.u16(2)), glyphs));
            if (subtable.view.u16(0) == 2)
                prepared.second_classes.emplace_back(classes_of(subtable.view.from(subtable.view.u16(10)), glyphs),
                                                     subtable.view.u16(14));
            else
                prepared.second_classes.emplace_back();
        }
        pair_lookups.push_back(std::move(prepared));
    }
    // A first glyph at a time, through every lookup (their values of a pair
    // add up): its pairs are summed and put in order among themselves.
    KernPairs pairs;
    PairRow row(glyphs.size());
    std::vector<char> decided(glyphs.size());
    for (std::size_t first = 0; first < glyphs.size(); ++first) {
        for (PairLookup& lookup : pair_lookups) {
            std::fill(decided.begin(), decided.end(), 0);
            for (std::size_t s = 0; s < lookup.subtables.size(); ++s) {
                const int coverage_index = lookup.coverages[s][first];
                if (coverage_index < 0) continue;
                bool last = true;
                for (std::size_t later = s + 1; later < lookup.subtables.size() && last; ++later)
                    last = lookup.coverages[later][first] < 0;
                add_pair_subtable(lookup.subtables[s].view, first, coverage_index, glyphs, lookup.first_classes[s],
                                  lookup.second_classes[s], last, deltas, decided, row);
            }
        }
        pairs.clear();
        row.take(glyphs.glyphs()[first], glyphs, pairs);
        if (!pairs.empty()) visit(pairs);
    }
}

KernPairs kern_table_pairs(const SfntView& kern, const GlyphSet& glyphs) {
    PairValues pairs;
    if (kern.size() == 0) return pairs;
    const bool apple = kern.u16(0) == 1;
    const uint32_t count = apple ? kern.u32(4) : kern.u16(2);
    std::size_t offset = apple ? 8 : 4;
    for (uint32_t t = 0; t < count; ++t) {
        const SfntView header = kern.from(offset);
        std::size_t length;
        unsigned format;
        bool horizontal;
        std::size_t data;
        if (apple) {
            length = header.u32(0);
            const uint16_t coverage = header.u16(4);
            format = coverage & 0xFF;
            horizontal = (coverage & 0xC000) == 0;  // not vertical, not cross-stream
            data = 8;
        } else {
            length = header.u16(2);
            const uint16_t coverage = header.u16(4);
            format = coverage >> 8;
            horizontal = (coverage & 0x7) == 1;  // horizontal; not minimum, not cross-stream
            data = 6;
        }
        if (format == 0 && horizontal) {
            const SfntView subtable = header.from(data);
            const uint16_t pair_count = subtable.u16(0);
            for (uint16_t i = 0; i < pair_count; ++i) {
                const std::size_t record = 8 + 6u * i;
                const GlyphId left = subtable.u16(record);
                const GlyphId right = subtable.u16(record + 2);
                if (glyphs.index_of(left) < 0 || glyphs.index_of(right) < 0) continue;
                const long value = subtable.s16(record + 4);
                if (value != 0) pairs.push_back({{left, right}, value});
            }
        }
        // Microsoft's subtable lengths are 16 bits and overflow in large
        // format 0 subtables: a single subtable is read to its pair count.
        if (length < data) kern.corrupt("has a subtable of " + std::to_string(length) + " bytes");
        offset += length;
    }
    sum_up(pairs);
    return pairs;
}

std::vector<Ligature> gsub_ligatures(const SfntView& gsub, const std::vector<uint16_t>& lookups,
                                     const GlyphSet& glyphs) {
    std::vector<Ligature> ligatures;
    std::set<std::vector<GlyphId>> seen;
    for (const uint16_t lookup : lookups) {
        for (const Subtable& subtable : subtables_of(gsub, lookup, 7)) {
            if (subtable.type != 4) continue;
            const SfntView& view = subtable.view;
            if (view.u16(0) != 1) view.corrupt("has a ligature substitution of unknown format " + std::to_string(view.u16(0)));
            const std::vector<int> coverage = coverage_of(view.from(view.u16(2)), glyphs);
            const uint16_t set_count = view.u16(4);
            for (std::size_t first = 0; first < glyphs.size(); ++first) {
                const int index = coverage[first];
                if (index < 0) continue;
                if (index >= set_count) view.corrupt("has a ligature set past its count");
                // Read in the subtable's view (a view of each of the
                // thousands of sets some fonts have would cost more than
                // their reading): `set` is where the set begins in it.
                const std::size_t set = view.u16(6 + 2u * static_cast<std::size_t>(index));
                const uint16_t count = view.u16(set);
                // Bytes checked once are read without a check each.
                const bool offsets_within = records_within(view, set + 2, 2, count);
                for (uint16_t i = 0; i < count; ++i) {
                    // Most ligatures make a glyph not asked about: they are
                    // passed over unless they are cut (the view's reads then
                    // stop the run).
                    const std::size_t offset_at = set + 2 + 2u * i;
                    const std::size_t at = set + (offsets_within ? view.u16_found_within(offset_at) : view.u16(offset_at));
                    if (records_within(view, at, 4, 1)) {
                        const uint16_t components = view.u16_found_within(at + 2);
                        const bool asked = glyphs.index_of(view.u16_found_within(at)) >= 0 && components >= 2;
                        if (!asked && records_within(view, at + 4, 2, components > 0 ? components - 1u : 0u)) continue;
                    }
                    const SfntView ligature = view.from(at);
                    const GlyphId result = ligature.u16(0);
                    const uint16_t components = ligature.u16(2);
                    bool known = glyphs.index_of(result) >= 0 && components >= 2;
                    Ligature found{{glyphs.glyphs()[first]}, result};
                    found.components.reserve(components);
                    for (uint16_t c = 1; c < components; ++c) {
                        const GlyphId component = ligature.u16(4 + 2u * (c - 1u));
                        known = known && glyphs.index_of(component) >= 0;
                        found.components.push_back(component);
                    }
                    if (known && seen.insert(found.components).second) ligatures.push_back(std::move(found));
                }
            }
        }
    }
    return ligatures;
}

std::map<GlyphId, GlyphId> gsub_single_substitutions(const SfntView& gsub, const std::vector<uint16_t>& lookups,
                                                     const GlyphSet& glyphs) {
    std::vector<GlyphId> current = glyphs.glyphs();
    for (const uint16_t lookup : lookups) {
        const GlyphSet now(current);  // the glyphs as the lookups before left them
        std::vector<char> done(current.size(), 0);
        for (const Subtable& subtable : subtables_of(gsub, lookup, 7)) {
            if (subtable.type != 1) continue;
            const SfntView& view = subtable.view;
            const uint16_t format = view.u16(0);
            const std::vector<int> coverage = coverage_of(view.from(view.u16(2)), now);
            for (std::size_t k = 0; k < current.size(); ++k) {
                // A glyph an earlier subtable substituted may lie outside `now`.
                if (done[k]) continue;
                const int covered = coverage[static_cast<std::size_t>(now.index_of(current[k]))];
                if (covered < 0) continue;
                done[k] = 1;  // the first subtable that covers a glyph substitutes it
                if (format == 1) {
                    current[k] = static_cast<GlyphId>(current[k] + view.u16(4));
                } else if (format == 2) {
                    if (covered >= view.u16(4)) view.corrupt("has a substitute past its count");
                    current[k] = view.u16(6 + 2u * static_cast<std::size_t>(covered));
                } else {
                    view.corrupt("has a single substitution of unknown format " + std::to_string(format));
                }
            }
        }
    }
    std::map<GlyphId, GlyphId> result;
    for (std::size_t k = 0; k < current.size(); ++k)
        if (current[k] != glyphs.glyphs()[k]) result.emplace(glyphs.glyphs()[k], current[k]);
    return result;
}

}  // namespace otfprep
