#include "otfprep_main.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <system_error>

#include <sys/stat.h>

#include "afm_output.h"
#include "afm_writer.h"
#include "config_reader.h"
#include "glyph_aliases.h"
#include "glyph_bounds.h"
#include "glyph_parts.h"
#include "layout_tables.h"
#include "line_scanner.h"
#include "mapped_file.h"
#include "math_layout.h"
#include "math_table.h"
#include "name_map.h"
#include "outline_listing.h"
#include "program_stop.h"
#include "staged_file.h"
#include "standard_encoding.h"
#include "tool_support.h"

namespace otfprep {

namespace {

const char* const kVersion = "1.0";

const char* const kUsage =
    "Usage: otfprep [--index N] [--instance NAME] [--axis TAG=VALUE ...] [-f FEATURE ...] [--config FILE ...]\n"
    "               [--math sy|ex] "
    "<somefont>.otf|.ttf|.ttc|.otc [<outbase>]\n";

[[noreturn]] void usage() { throw ProgramStop(1, kUsage); }

double units_of(int64_t ticks) { return static_cast<double>(ticks) / static_cast<double>(kTicksPerUnit); }

charstrings::Point point_of(const TickPoint& p) { return charstrings::Point{units_of(p.x), units_of(p.y)}; }

// The exact box of an outline, in units.
std::optional<afmgen::Box> outline_box(const GlyphOutline& outline) {
    afmgen::BoundsPen pen;
    for (const OutlineContour& contour : outline.contours) {
        pen.move_to(point_of(contour.start));
        TickPoint current = contour.start;
        for (std::size_t s = contour.first; s < contour.end; ++s) {
            const OutlineSegment& segment = outline.segments[s];
            if (segment.curve)
                pen.curve_to(point_of(current), point_of(segment.c1), point_of(segment.c2), point_of(segment.to));
            else
                pen.line_to(point_of(segment.to));
            current = segment.to;
        }
        pen.close_path();
    }
    return pen.box();
}

std::string joined(const std::set<int>& values) {
    std::string text;
    for (const int v : values) text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text;
}

// What the conversion keeps of a glyph: its outline is made into its
// charstring at once (a few bytes for what were many segments), kept with
// all the others in one text. A glyph that is not listed (configurations
// name it in no way) needs only its advance and, for the font's box, a
// bound of its box.
struct GlyphData {
    bool has_charstring = false;
    std::size_t charstring_at = 0;  // in the converter's charstrings_
    std::size_t charstring_size = 0;
    int64_t advance = 0;  // ticks
    bool exact = false;   // `box` is the outline's; else the box of its points, which holds it
    std::optional<afmgen::Box> box;
};

// The GlyphData of each glyph by its number, with room made for a glyph when
// it is first asked about: a font of 6,000 glyphs of which 200 are written
// would otherwise fill half a megabyte with records nobody reads (a page
// fault costs more than the records' work). References stay valid.
class GlyphTable {
public:
    void resize(std::size_t count) { slots_.assign(count, kNoSlot); }
    std::size_t size() const { return slots_.size(); }
    GlyphData& operator[](std::size_t glyph) {
        uint32_t& slot = slots_[glyph];
        if (slot == kNoSlot) {
            slot = static_cast<uint32_t>(data_.size());
            data_.emplace_back();
        }
        return data_[slot];
    }
    // A glyph never asked about is as a GlyphData starts.
    const GlyphData& operator[](std::size_t glyph) const {
        static const GlyphData unread;
        return slots_[glyph] == kNoSlot ? unread : data_[slots_[glyph]];
    }
    void push_back(const GlyphData& data) {
        slots_.push_back(static_cast<uint32_t>(data_.size()));
        data_.push_back(data);
    }

private:
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    std::vector<uint32_t> slots_;
    std::deque<GlyphData> data_;
};

// One glyph of the output: the glyph whose outline and metrics it has
// (another one where a feature substitutes it). Its name is the converter's
// name_of(entry): a font of thousands of glyphs has an entry for each.
struct Entry {
    GlyphId glyph = 0;
    bool encodable = false;
    bool listed = false;  // its measures fit the AFM's numbers as kurvo reads them
    bool wanted = false;  // written: every glyph, or one the configurations' road can use
};

// A kerning pair of entries.
struct EntryKern {
    uint32_t first;
    uint32_t second;
    long amount;
};

// A glyph and an entry that draws it.
using GlyphEntry = std::pair<GlyphId, std::size_t>;

// kurvo reads the AFM's numbers as 16-bit integers.
constexpr long kLargestAfmNumber = 32767;

class Converter {
public:
    explicit Converter(const ConversionRequest& request)
        : request_(request), font_(request.font_file, request.font_data, request.choice) {
        units_per_em_ = static_cast<double>(font_.units_per_em());
    }

    Conversion run() {
        if (request_.math_layout) return run_math(*request_.math_layout);
        names_ = std::make_unique<GlyphNames>(font_.glyph_names());
        const GlyphNames& names = *names_;
        const unsigned count = font_.glyph_count();
        std::vector<bool> wanted(count, true);
        if (request_.configured_names) wanted = wanted_glyph_names(*request_.configured_names, names);
        glyphs_.resize(count);
        declared_box_ = declared_box();
        // Charstrings take about as many bytes as the font's outline table:
        // room for twice that spares copying them as the text grows (room
        // never written costs nothing).
        if (!request_.configured_names)
            charstrings_.reserve(
                2 * (font_.table("glyf").size() + font_.table("CFF ").size() + font_.table("CFF2").size()) + 16 * count);
        for (unsigned g = 0; g < count; ++g) {
            if (wanted[g]) read_glyph(static_cast<GlyphId>(g));
            else if (bounds_unwritten()) read_bound(static_cast<GlyphId>(g));
        }
        describe_source();
        choose_entries(names, wanted);
        apply_features();
        take_drawn_glyphs();
        font_box_ = font_box();
        index_entries();
        const GlyphSet encodable(encodable_glyphs());
        find_ligatures(encodable);
        find_kerning(encodable);

        Conversion conversion;
        conversion.warnings = std::move(warnings_);
        conversion.afm = afm();
        conversion.listing = listing();
        return conversion;
    }

private:
    // A math font's glyphs at the codes of `layout`: the listing holds them
    // alone, under the layout's names, each moved up or down to where the
    // layout keeps its top (an exact shift, whole ticks); the AFM gives their
    // codes, and the property list their math metrics.
    Conversion run_math(MathLayout layout) {
        const SfntView math_view = font_.table("MATH");
        if (math_view.size() == 0)
            fatal("! " + request_.font_file + " has no MATH table: --math sy and --math ex take an OpenType math font");
        const MathTable math = read_math_table(math_view);
        const double font_units_per_em = static_cast<double>(font_.units_per_em() / font_.unit_factor());
        const MathPlacement placement = place_math_glyphs(
            layout, math, [this](char32_t code) { return font_.glyph_of_unicode(code); },
            font_.units_per_em() / font_.unit_factor());
        describe_source();
        comments_.push_back(std::string("Math layout ") + math_coding_scheme(layout) + " from the MATH table: " +
                            std::to_string(placement.glyphs.size()) + " glyphs placed");
        if (!placement.missing.empty()) {
            std::string names;
            for (const std::string& name : placement.missing) names += " " + name;
            comments_.push_back("Left out: no glyph in the font for" + names);
            warnings_.push_back("otfprep: warning: " + request_.font_file + " has no glyph for" + names);
        }
        const long rule = math.constant(MathConstant::FractionRuleThickness) * font_.unit_factor();
        const double per_em = static_cast<double>(font_.units_per_em());  // the outlines' units
        GlyphOutline outline;
        std::vector<MathCharacterMetrics> characters;
        for (const PlacedMathGlyph& placed : placement.glyphs) {
            font_.read_outline(placed.glyph, outline);
            std::optional<afmgen::Box> box = outline_box(outline);
            if (box && placed.top != MathTop::kAsDrawn) {
                const double top = placed.top == MathTop::kRuleThickness ? static_cast<double>(rule) : 0.0;
                shift_outline(outline, std::llround((top - box->ury) * static_cast<double>(kTicksPerUnit)));
                box = outline_box(outline);
            }
            const auto italic = math.italic_corrections.find(placed.glyph);
            const long italic_units = italic == math.italic_corrections.end() ? 0 : italic->second;
            if (placed.large_operator) outline.advance -= italic_units * font_.unit_factor() * kTicksPerUnit;
            const std::size_t at = charstrings_.size();
            hint_replacement_ |= append_glyph_charstring(outline, charstrings_);
            GlyphData data;
            data.has_charstring = true;
            data.charstring_at = at;
            data.charstring_size = charstrings_.size() - at;
            data.advance = outline.advance;
            data.exact = true;
            data.box = box;
            entries_.push_back(Entry{static_cast<GlyphId>(glyphs_.size()), false, true, true});
            math_names_.push_back(placed.name);
            glyphs_.push_back(data);
            codes_.push_back(placed.code);
            MathCharacterMetrics c{placed.code, units_of(outline.advance) / per_em, 0, 0, 0, placed.next_larger,
                                   placed.extensible};
            if (box) {
                c.height = std::max(0.0, box->ury) / per_em;
                c.depth = std::max(0.0, -box->lly) / per_em;
            }
            c.italic = static_cast<double>(italic_units) / font_units_per_em;
            // TeX centres a math accent over the character (its width and
            // italic correction) moved by this kern; the font says where
            // its middle is.
            const auto attachment = math.top_accent_attachments.find(placed.glyph);
            if (layout == MathLayout::kSymbols && attachment != math.top_accent_attachments.end())
                c.skew_kern = static_cast<double>(attachment->second) / font_units_per_em - (c.width + c.italic) / 2;
            characters.push_back(c);
        }
        const FontFacts facts = font_.facts();
        const double x_height =
            facts.x_height ? static_cast<double>(*facts.x_height) / per_em
                           : static_cast<double>(math.constant(MathConstant::AccentBaseHeight)) / font_units_per_em;
        const double slant = std::tan(-facts.italic_angle * 3.14159265358979323846 / 180.0);
        fit_tfm_limits(characters);
        font_box_ = font_box();
        Conversion conversion;
        conversion.math_metrics =
            math_property_list(layout, math_parameters(layout, math, font_units_per_em, slant, x_height), characters);
        conversion.warnings = std::move(warnings_);
        conversion.afm = afm();
        conversion.listing = listing();
        return conversion;
    }

    static void shift_outline(GlyphOutline& outline, int64_t ticks) {
        for (OutlineStem& stem : outline.stems)
            if (!stem.vertical) stem.edge += static_cast<double>(ticks) / kTicksPerUnit;
        for (OutlineContour& contour : outline.contours) contour.start.y += ticks;
        for (OutlineSegment& segment : outline.segments) {
            segment.c1.y += ticks;
            segment.c2.y += ticks;
            segment.to.y += ticks;
        }
    }

    long thousandths(double units) const { return std::lround(units * 1000.0 / units_per_em_); }
    double in_thousandths(double units) const { return units * 1000.0 / units_per_em_; }

    // The glyph's outline made into its charstring, with its exact box.
    void read_glyph(GlyphId glyph) {
        font_.read_outline(glyph, outline_);
        GlyphData& data = glyphs_[glyph];
        data.has_charstring = true;
        data.charstring_at = charstrings_.size();
        hint_replacement_ |= append_glyph_charstring(outline_, charstrings_);
        data.charstring_size = charstrings_.size() - data.charstring_at;
        data.advance = outline_.advance;
        data.exact = true;
        data.box = outline_box(outline_);
    }

    // The glyph's advance and the box of its points.
    void read_bound(GlyphId glyph) {
        const std::optional<SfntFont::ControlBox> quick = font_.quick_control_box(glyph);
        const SfntFont::ControlBox bound = quick ? *quick : font_.read_control_box(glyph);
        GlyphData& data = glyphs_[glyph];
        data.advance = bound.advance;
        if (bound.box)
            data.box = afmgen::Box{units_of(bound.box->first.x), units_of(bound.box->first.y),
                                   units_of(bound.box->second.x), units_of(bound.box->second.y)};
    }

    // The glyph's exact box, read now if only its bound is known.
    const std::optional<afmgen::Box>& exact_box(GlyphId glyph) {
        GlyphData& data = glyphs_[glyph];
        if (!data.exact) {
            font_.read_outline(glyph, outline_);
            data.exact = true;
            data.box = outline_box(outline_);
        }
        return data.box;
    }

    bool box_fits_afm(const std::optional<afmgen::Box>& box) const {
        if (!box) return true;
        for (const long edge : rounded_box(*box))
            if (std::labs(edge) > kLargestAfmNumber) return false;
        return true;
    }

    bool fits_afm(GlyphId glyph) {
        if (std::labs(thousandths(units_of(glyphs_[glyph].advance))) > kLargestAfmNumber) return false;
        // A bound that fits holds a box that fits.
        return box_fits_afm(glyphs_[glyph].box) || box_fits_afm(exact_box(glyph));
    }

    // An entry per glyph under its own name; glyphs whose measures do not
    // fit the AFM are left out, those to be written named in a warning and
    // a comment. Glyphs not bounded count as neither listed nor encodable:
    // nothing asks about them.
    void choose_entries(const GlyphNames& names, const std::vector<bool>& wanted) {
        std::string unfit;
        entries_.resize(names.size());
        const bool bounded = bounds_unwritten();
        for (std::size_t g = 0; g < names.size(); ++g) {
            Entry& entry = entries_[g];
            entry.glyph = static_cast<GlyphId>(g);
            // Nothing names a glyph neither bounded nor written.
            if (!wanted[g] && !bounded) continue;
            entry.wanted = wanted[g];
            entry.listed = fits_afm(entry.glyph);
            if (entry.wanted && !entry.listed) unfit += " " + std::string(names[g]);
            entry.encodable = entry.listed && encodable_name(names[g]);
        }
        if (request_.configured_names) {
            std::string files;
            for (const std::string& file : request_.configuration_files)
                files += (files.empty() ? "" : ", ") + file.substr(file.find_last_of('/') + 1);
            comments_.push_back("Glyphs: those that " + files +
                                " can use (by their names, alternative names and parts), StandardEncoding's and "
                                "the accented letters of the font where a configured one is missing");
        }
        if (unfit.empty()) return;
        comments_.push_back("Left out: glyphs wider or larger than " + std::to_string(kLargestAfmNumber) +
                            " thousandths of the em:" + unfit);
        warnings_.push_back("otfprep: warning: " + request_.font_file + " has glyphs wider or larger than " +
                            std::to_string(kLargestAfmNumber) + " thousandths of the em, left out:" + unfit);
    }

    void describe_source() {
        std::string source = "Metrics from " + request_.font_file;
        if (font_.is_collection()) source += " (font " + std::to_string(request_.choice.index) + " of the collection)";
        comments_.push_back(source + " by otfprep " + kVersion);
        if (request_.choice.instance) comments_.push_back("Instance " + *request_.choice.instance);
        for (const auto& [tag, value] : request_.choice.axes) {
            char text[64];
            std::snprintf(text, sizeof text, "Axis %s %g", tag.c_str(), value);
            comments_.push_back(text);
        }
    }

    void apply_features() {
        const SfntView gsub = font_.table("GSUB");
        for (const std::string& tag : request_.features) {
            const FeatureLookups feature = feature_lookups(gsub, tag);
            if (feature.script.empty()) {
                warnings_.push_back("otfprep: warning: " + request_.font_file + " has no feature " + tag);
                continue;
            }
            std::vector<GlyphId> glyphs;
            for (const Entry& entry : entries_)
                if (entry.encodable) glyphs.push_back(entry.glyph);
            std::sort(glyphs.begin(), glyphs.end());
            glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
            const auto substitutions = gsub_single_substitutions(gsub, feature.lookups, GlyphSet(glyphs));
            for (Entry& entry : entries_) {
                if (!entry.encodable) continue;
                const auto found = substitutions.find(entry.glyph);
                if (found != substitutions.end() && found->second < glyphs_.size() && entries_[found->second].listed)
                    entry.glyph = found->second;
            }
            comments_.push_back("Feature " + tag + " (script " + feature.script + "): " +
                                std::to_string(substitutions.size()) + " glyphs substituted");
            std::set<int> other = lookup_types(gsub, feature.lookups, 7);
            other.erase(1);
            if (!other.empty()) comments_.push_back("Left out of feature " + tag + ": GSUB lookups of type " + joined(other));
        }
    }

    // The glyphs that the features chose for wanted entries are written
    // too, each also under its own name (as a listing of every glyph has
    // it, so that ligatures and kerns name it alike).
    void take_drawn_glyphs() {
        for (Entry& entry : entries_)
            if (entry.wanted && entry.listed) entries_[entry.glyph].wanted = true;
        for (const Entry& entry : entries_)
            if (entry.wanted && entry.listed && !glyphs_[entry.glyph].has_charstring) read_glyph(entry.glyph);
    }

    std::vector<GlyphId> encodable_glyphs() const {
        std::vector<GlyphId> glyphs;
        for (const Entry& entry : entries_)
            if (entry.encodable && entry.wanted) glyphs.push_back(entry.glyph);
        std::sort(glyphs.begin(), glyphs.end());
        glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
        return glyphs;
    }

    std::string_view name_of(std::size_t entry) const {
        return names_ ? (*names_)[entry] : std::string_view(math_names_[entry]);
    }

    // The encodable entries that draw `glyph` (glyph and entry pairs, in
    // the entries' order).
    std::pair<const GlyphEntry*, const GlyphEntry*> drawing(GlyphId glyph) const {
        if (glyph + 1u >= drawing_starts_.size()) return {nullptr, nullptr};
        return {by_glyph_.data() + drawing_starts_[glyph], by_glyph_.data() + drawing_starts_[glyph + 1u]};
    }
    std::vector<std::size_t> entries_of(GlyphId glyph) const {
        std::vector<std::size_t> found;
        const auto range = drawing(glyph);
        for (auto it = range.first; it != range.second; ++it) found.push_back(it->second);
        return found;
    }

    // The encodable entries by the glyph they draw, once the features have
    // chosen it.
    void index_entries() {
        by_glyph_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].encodable && entries_[i].wanted) by_glyph_.emplace_back(entries_[i].glyph, i);
        std::sort(by_glyph_.begin(), by_glyph_.end());
        // Where each glyph's entries begin in by_glyph_.
        drawing_starts_.assign(glyphs_.size() + 1, 0);
        for (const GlyphEntry& drawn : by_glyph_) ++drawing_starts_[drawn.first + 1u];
        for (std::size_t g = 0; g < glyphs_.size(); ++g) drawing_starts_[g + 1] += drawing_starts_[g];
    }

    // Ligatures of two glyphs as they are; one of three or more as the
    // ligature of its first ones followed by its last (f f i: ff, then i),
    // when the font has that shorter ligature.
    void find_ligatures(const GlyphSet& encodable) {
        const SfntView gsub = font_.table("GSUB");
        const FeatureLookups feature = feature_lookups(gsub, "liga");
        if (feature.script.empty()) return;
        const std::vector<Ligature> ligatures = gsub_ligatures(gsub, feature.lookups, encodable);
        std::map<std::vector<GlyphId>, GlyphId> result_of;
        for (const Ligature& ligature : ligatures) result_of.emplace(ligature.components, ligature.result);
        std::size_t written = 0;
        std::size_t unchained = 0;
        for (const Ligature& ligature : ligatures) {
            GlyphId first = ligature.components[0];
            if (ligature.components.size() > 2) {
                const std::vector<GlyphId> prefix(ligature.components.begin(), ligature.components.end() - 1);
                const auto found = result_of.find(prefix);
                if (found == result_of.end()) {
                    ++unchained;
                    continue;
                }
                first = found->second;
            }
            const GlyphId successor = ligature.components.back();
            const std::string result(name_of(result_entry(ligature.result)));
            for (const std::size_t e1 : entries_of(first)) {
                auto& list = ligatures_[e1];
                for (const std::size_t e2 : entries_of(successor)) {
                    const std::string_view second = name_of(e2);
                    const bool taken = std::any_of(list.begin(), list.end(), [&](const auto& l) { return l.first == second; });
                    if (taken) continue;
                    list.emplace_back(second, result);
                    ++written;
                }
            }
        }
        comments_.push_back("Ligatures from GSUB feature liga (script " + feature.script + "): " +
                            std::to_string(written));
        if (unchained > 0)
            comments_.push_back("Left out: ligatures of three or more glyphs without the ligature of their first ones: " +
                                std::to_string(unchained));
        std::set<int> other = lookup_types(gsub, feature.lookups, 7);
        other.erase(4);
        if (!other.empty()) comments_.push_back("Left out of feature liga: GSUB lookups of type " + joined(other));
    }

    // The entry that names a ligature's result: the glyph's own, else one
    // that draws it.
    std::size_t result_entry(GlyphId glyph) const {
        if (entries_[glyph].encodable && entries_[glyph].wanted && entries_[glyph].glyph == glyph) return glyph;
        return entries_of(glyph).front();
    }

    void find_kerning(const GlyphSet& encodable) {
        // The pairs of entries, in one vector (a row per entry would be a
        // block of memory each), a first glyph's pairs at a time.
        const auto take_row = [this](KernPairs::const_iterator pair, KernPairs::const_iterator end) {
            while (pair != end) {
                const GlyphId first = pair->first.first;
                const auto firsts = drawing(first);
                for (; pair != end && pair->first.first == first; ++pair) {
                    const long amount = thousandths(static_cast<double>(pair->second * font_.unit_factor()));
                    if (amount == 0) continue;
                    const auto seconds = drawing(pair->first.second);
                    for (auto e1 = firsts.first; e1 != firsts.second; ++e1)
                        for (auto e2 = seconds.first; e2 != seconds.second; ++e2)
                            kerns_.push_back(EntryKern{static_cast<uint32_t>(e1->second),
                                                       static_cast<uint32_t>(e2->second), amount});
                }
            }
        };
        const SfntView gpos = font_.table("GPOS");
        const FeatureLookups feature = feature_lookups(gpos, "kern");
        if (!feature.script.empty()) {
            const std::vector<double> coordinates = font_.normalized_coordinates();
            visit_gpos_pair_rows(gpos, feature.lookups, encodable, VariationDeltas(font_.table("GDEF"), coordinates),
                                 [&](const KernPairs& row) { take_row(row.begin(), row.end()); });
            comments_.push_back("Kerning from GPOS feature kern (script " + feature.script + ")");
            std::set<int> other = lookup_types(gpos, feature.lookups, 9);
            other.erase(2);
            if (!other.empty()) comments_.push_back("Left out of feature kern: GPOS lookups of type " + joined(other));
        } else if (font_.table("kern").size() > 0) {
            const KernPairs pairs = kern_table_pairs(font_.table("kern"), encodable);
            take_row(pairs.begin(), pairs.end());
            comments_.push_back("Kerning from the kern table");
        } else {
            comments_.push_back("No kerning: the font has neither a GPOS kern feature nor a kern table");
        }
        const std::set<std::string> tags = feature_tags(gpos);
        std::string marks;
        for (const char* tag : {"mark", "mkmk", "dist", "cpsp"})
            if (tags.count(tag) != 0) marks += std::string(marks.empty() ? "" : ", ") + tag;
        if (!marks.empty()) comments_.push_back("Left out: GPOS features " + marks + " (no AFM can say them)");
        // In order already unless features made entries draw other glyphs.
        const auto by_entries = [](const EntryKern& a, const EntryKern& b) {
            return a.first < b.first || (a.first == b.first && a.second < b.second);
        };
        if (!std::is_sorted(kerns_.begin(), kerns_.end(), by_entries))
            std::sort(kerns_.begin(), kerns_.end(), by_entries);
    }

    // Whether the glyphs that are not written are bounded too: where the
    // font's box is made from every glyph's, or a feature may choose them.
    bool bounds_unwritten() const { return !declared_box_ || !request_.features.empty(); }

    // The box the font gives, where the AFM's numbers can hold it.
    std::optional<afmgen::Box> declared_box() const {
        const std::optional<std::array<long, 4>> declared = font_.declared_box();
        if (!declared) return std::nullopt;
        const afmgen::Box box{static_cast<double>((*declared)[0]), static_cast<double>((*declared)[1]),
                              static_cast<double>((*declared)[2]), static_cast<double>((*declared)[3])};
        if (!box_fits_afm(box)) return std::nullopt;
        return box;
    }

    // The font's box: the one it gives, widened to hold every glyph
    // written. Where it gives none (and for a math layout, whose glyphs are
    // moved), the union of the boxes of every glyph an entry draws, written
    // or not: the exact boxes first, then a glyph known by its bound only
    // where the bound reaches beyond that union (most lie within it).
    afmgen::Box font_box() {
        std::optional<afmgen::Box> box;
        if (declared_box_) {
            box = declared_box_;
            for (const Entry& entry : entries_)
                if (entry.listed && entry.wanted)
                    if (const auto& glyph = exact_box(entry.glyph)) box = box->united(*glyph);
            return *box;
        }
        for (const Entry& entry : entries_) {
            const GlyphData& glyph = glyphs_[entry.glyph];
            if (entry.listed && glyph.exact && glyph.box) box = box ? box->united(*glyph.box) : *glyph.box;
        }
        const auto within = [&box](const afmgen::Box& b) {
            return box && b.llx >= box->llx && b.lly >= box->lly && b.urx <= box->urx && b.ury <= box->ury;
        };
        for (const Entry& entry : entries_) {
            const GlyphData& glyph = glyphs_[entry.glyph];
            if (!entry.listed || glyph.exact || !glyph.box || within(*glyph.box)) continue;
            if (const auto& exact = exact_box(entry.glyph)) box = box ? box->united(*exact) : *exact;
        }
        return box.value_or(afmgen::Box{});
    }

    // The listing; takes the charstrings along, as the last step of the
    // conversion.
    FontListing listing() {
        FontListing listing;
        ListingHead& head = listing.head;
        head.facts = facts();
        head.units_per_em = font_.units_per_em();
        const afmgen::Box& box = font_box_;
        head.font_bbox[0] = afmgen::lower_edge(box.llx);
        head.font_bbox[1] = afmgen::lower_edge(box.lly);
        head.font_bbox[2] = afmgen::upper_edge(box.urx);
        head.font_bbox[3] = afmgen::upper_edge(box.ury);
        head.source = "Font program listing of " + request_.font_file + " by otfprep " + kVersion;
        if (const FontHints* hints = font_.font_hints()) head.hints = *hints;
        // A hinted font's listing has the Subrs whether or not the glyphs
        // listed replace hints, so that a subset's head is the whole font's.
        head.hint_replacement = hint_replacement_ || !head.hints.blue_values.empty();
        listing.glyphs.reserve(static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.listed && e.wanted; })));
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& entry = entries_[i];
            if (entry.listed && entry.wanted)
                listing.glyphs.push_back(ListedGlyph{std::string(name_of(i)), glyphs_[entry.glyph].charstring_at,
                                                     glyphs_[entry.glyph].charstring_size});
        }
        listing.charstrings = std::move(charstrings_);
        return listing;
    }

    FontFacts facts() const {
        FontFacts facts = font_.facts();
        if (facts.postscript_name.empty() || facts.postscript_name.find_first_of(" ()[]{}<>/%") != std::string::npos) {
            std::string base = replace_extension(request_.font_file, "");
            base = base.substr(base.find_last_of('/') + 1);
            std::string name;
            for (const char c : base)
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') name += c;
            facts.postscript_name = name.empty() ? "Untitled" : name;
        }
        return facts;
    }

    std::array<long, 4> rounded_box(const afmgen::Box& box) const {
        return {afmgen::lower_edge(in_thousandths(box.llx)), afmgen::lower_edge(in_thousandths(box.lly)),
                afmgen::upper_edge(in_thousandths(box.urx)), afmgen::upper_edge(in_thousandths(box.ury))};
    }

    std::string afm() const {
        AfmContent content;
        content.facts = facts();
        FontFacts& f = content.facts;
        const auto scaled = [this](std::optional<long>& value) {
            if (value) value = thousandths(static_cast<double>(*value));
        };
        scaled(f.underline_position);
        scaled(f.underline_thickness);
        scaled(f.cap_height);
        scaled(f.x_height);
        f.ascender = thousandths(static_cast<double>(f.ascender));
        f.descender = thousandths(static_cast<double>(f.descender));
        content.font_bbox = rounded_box(font_box_);
        content.comments = comments_;
        if (request_.math_layout) content.encoding_scheme = math_coding_scheme(*request_.math_layout);

        // The entries written (kerning pairs and ligatures name only these),
        // by their codes.
        std::vector<std::size_t> order;
        std::vector<int> codes(entries_.size(), -1);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (!entries_[i].listed || !entries_[i].wanted) continue;
            order.push_back(i);
            codes[i] = codes_.empty() ? charstrings::standard_code(name_of(i)) : codes_[i];
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return static_cast<unsigned>(codes[a]) < static_cast<unsigned>(codes[b]);  // -1 sorts last
        });
        content.glyphs.reserve(order.size());
        std::vector<uint32_t> written_at(entries_.size());  // an entry's place among the glyphs written
        for (const std::size_t i : order) {
            written_at[i] = static_cast<uint32_t>(content.glyphs.size());
            const Entry& entry = entries_[i];
            AfmGlyph glyph;
            glyph.name = name_of(i);
            glyph.code = codes[i];
            glyph.width = thousandths(units_of(glyphs_[entry.glyph].advance));
            if (const auto& box = glyphs_[entry.glyph].box) glyph.box = rounded_box(*box);
            const auto ligatures = ligatures_.find(i);
            if (ligatures != ligatures_.end()) glyph.ligatures = ligatures->second;
            content.glyphs.push_back(std::move(glyph));
        }
        // Measured heights where the font's OS/2 table gives none.
        const auto measured = [&](const char* name, std::optional<long>& value) {
            if (value) return;
            for (const AfmGlyph& glyph : content.glyphs)
                if (glyph.name == name && glyph.box) value = (*glyph.box)[3];
        };
        measured("H", f.cap_height);
        measured("x", f.x_height);
        content.kern_pairs.reserve(kerns_.size());
        std::vector<EntryKern> pairs;
        for (const std::size_t i : order) {
            const auto kerns = std::equal_range(kerns_.begin(), kerns_.end(), EntryKern{static_cast<uint32_t>(i), 0, 0},
                                                [](const EntryKern& a, const EntryKern& b) { return a.first < b.first; });
            if (kerns.first == kerns.second) continue;
            pairs.assign(kerns.first, kerns.second);
            // A total order: an entry's seconds are distinct.
            std::sort(pairs.begin(), pairs.end(), [&](const EntryKern& a, const EntryKern& b) {
                return static_cast<unsigned>(codes[a.second]) < static_cast<unsigned>(codes[b.second]) ||
                       (codes[a.second] == codes[b.second] && a.second < b.second);
            });
            for (const EntryKern& pair : pairs)
                content.kern_pairs.push_back(AfmKernPair{written_at[i], written_at[pair.second], pair.amount});
        }
        return afm_text(content);
    }

    const ConversionRequest& request_;
    SfntFont font_;
    double units_per_em_ = 1000;
    GlyphTable glyphs_;
    GlyphOutline outline_;           // one for all glyphs: its storage is reused
    std::string charstrings_;        // the glyphs' charstrings, one after the other
    bool hint_replacement_ = false;  // one of them replaces its hints
    afmgen::Box font_box_;
    std::optional<afmgen::Box> declared_box_;  // the font's own, where it gives one (not for a math layout)
    std::vector<Entry> entries_;
    std::unique_ptr<GlyphNames> names_;    // the font's, an entry's by its glyph (text fonts)
    std::vector<std::string> math_names_;  // the layout's, an entry's by its place (math fonts)
    std::vector<int> codes_;  // each entry's code, with a math layout (else StandardEncoding's)
    std::vector<GlyphEntry> by_glyph_;        // sorted
    std::vector<uint32_t> drawing_starts_;  // per glyph, and the end
    std::map<std::size_t, std::vector<std::pair<std::string, std::string>>> ligatures_;
    std::vector<EntryKern> kerns_;  // by first entry, then second
    std::vector<std::string> comments_;
    std::vector<std::string> warnings_;
};

// Writes `file` through a staging file that `fill` writes to.
void write_output(const std::string& file, const std::function<void(StagedFile&)>& fill) {
    try {
        StagedFile staged(file);
        fill(staged);
        staged.commit();
    } catch (const std::system_error& error) {
        fatal("! Cannot write " + file + ": " + error.code().message());
    }
}

double axis_value(const std::string& text, const std::string& argument) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value))
        fatal("! --axis " + argument + ": the value is no number");
    return value;
}

}  // namespace

std::string read_font_file(const std::string& file) {
    FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr) fatal("! Cannot open " + file + ": " + std::strerror(errno));
    std::string data;
    // Room for the whole file at once: growing as it is read would copy it.
    struct stat status;
    if (fstat(fileno(stream), &status) == 0 && status.st_size > 0) data.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) data.append(buffer, got);
    const bool failed = std::ferror(stream) != 0;
    const int error = errno;
    std::fclose(stream);
    if (failed) fatal("! Cannot read " + file + ": " + std::strerror(error));
    return data;
}

std::vector<bool> wanted_glyph_names(const std::vector<std::string>& configured, const GlyphNames& font_names) {
    // The names asked for, each with whether its alternative names count
    // too: StandardEncoding's by their own names, the configured glyphs and
    // their parts by their alternative names as well.
    NameMap<bool> asked(2 * configured.size() + 256);
    std::deque<std::string> parts_named;  // the parts' names, in place while `asked` views them
    for (int code = 0; code < 256; ++code) {
        const std::string_view name = charstrings::standard_name(static_cast<int16_t>(code));
        if (!name.empty()) asked.emplace(name, false);
    }
    std::vector<std::string> accented;
    for (const std::string& name : configured) {
        if (name.empty()) continue;  // names no glyph
        asked[name] = true;
        const std::optional<glyph_parts::Decomposition> parts = glyph_parts::decompose(name);
        if (!parts) continue;
        for (const std::string& part : {parts->base, parts->part})
            if (!part.empty()) asked[parts_named.emplace_back(part)] = true;
        if (parts->is_accent()) accented.push_back(name);
    }
    // A font none of whose names is an alternative name of a table glyph
    // (a small logo font) is spared making the alternatives of every name.
    bool font_has_alternatives = false;
    for (std::size_t g = 0; g < font_names.size() && !font_has_alternatives; ++g)
        font_has_alternatives = glyph_aliases::glyph_of_alternative(font_names[g]) != nullptr;
    // From the names asked for to the font's glyphs (the font's names are
    // unique): a name itself, and its alternative names (each leads back
    // to that name's glyph alone).
    std::vector<bool> wanted(font_names.size());
    const auto want = [&](std::string_view name) {
        if (const std::optional<GlyphId> glyph = font_names.find(name)) wanted[*glyph] = true;
    };
    asked.for_each([&](std::string_view name, bool with_alternatives) {
        want(name);
        if (with_alternatives && font_has_alternatives) glyph_aliases::visit_alternative_names(name, want);
    });
    // A configured glyph and its alternative names are all among those.
    const auto font_has = [&](const std::string& name) {
        const auto wanted_glyph = [&](std::string_view n) {
            const std::optional<GlyphId> glyph = font_names.find(n);
            return glyph && wanted[*glyph];
        };
        bool has = wanted_glyph(name);
        if (font_has_alternatives)
            glyph_aliases::visit_alternative_names(name, [&](std::string_view alternative) {
                has = has || wanted_glyph(alternative);
            });
        return has;
    };
    const bool composes_accents =
        std::any_of(accented.begin(), accented.end(), [&](const std::string& name) { return !font_has(name); });
    if (!composes_accents) return wanted;
    for (std::size_t g = 0; g < font_names.size(); ++g) {
        if (wanted[g]) continue;
        const std::optional<glyph_parts::Decomposition> parts = glyph_parts::decompose(std::string(font_names[g]));
        wanted[g] = parts && parts->is_accent();
    }
    return wanted;
}

std::vector<std::string> configured_glyph_names(const std::string& file, const std::string& text) {
    kurvo::Configuration configuration;
    try {
        charstrings::LineScanner scanner(std::make_unique<charstrings::InputText>(text));
        configuration = kurvo::read_configuration(scanner);
    } catch (const ProgramStop& stop) {
        throw ProgramStop(stop.status(), "\n! " + file + " is no configuration that kurvo reads:" + stop.console_text());
    }
    std::vector<std::string> names;
    for (const kurvo::ConfigEntry& entry : configuration.entries) {
        names.push_back(entry.name);
        for (const kurvo::LigatureEntry& ligature : entry.ligatures) {
            names.push_back(ligature.successor);
            names.push_back(ligature.ligature);
        }
    }
    return names;
}

bool encodable_name(std::string_view name) {
    return charstrings::standard_code(name) >= 0 || glyph_aliases::named_glyph(name) != nullptr ||
           glyph_aliases::glyph_of_alternative(name) != nullptr;
}

Conversion convert_font(const ConversionRequest& request) { return Converter(request).run(); }

int otfprep_main(int argc, char** argv) {
    std::fprintf(stderr, "This is otfprep, version: %s\n", kVersion);
    ConversionRequest request;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool takes_value = argument == "--index" || argument == "--instance" || argument == "--axis" ||
                                 argument == "-f" || argument == "--config" || argument == "--math";
        if (takes_value && i + 1 >= argc) usage();
        if (argument == "--index") {
            const std::string value = argv[++i];
            char* end = nullptr;
            request.choice.index = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || request.choice.index < 0) fatal("! --index " + value + ": no font number");
        } else if (argument == "--instance") {
            request.choice.instance = argv[++i];
        } else if (argument == "--axis") {
            const std::string value = argv[++i];
            const std::size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0 || equals > 4)
                fatal("! --axis " + value + ": give an axis tag and a value, such as wght=650");
            std::string tag = value.substr(0, equals);
            tag.resize(4, ' ');
            request.choice.axes.emplace_back(tag, axis_value(value.substr(equals + 1), value));
        } else if (argument == "--config") {
            request.configuration_files.push_back(argv[++i]);
        } else if (argument == "-f") {
            std::string tag = argv[++i];
            if (tag.empty() || tag.size() > 4) fatal("! -f " + tag + ": a feature tag has one to four letters");
            tag.resize(4, ' ');
            request.features.push_back(tag);
        } else if (argument == "--math") {
            const std::string value = argv[++i];
            if (value != "sy" && value != "ex")
                fatal("! --math " + value + ": the layout is sy (TeX's symbol font) or ex (its extension font)");
            request.math_layout = value == "sy" ? MathLayout::kSymbols : MathLayout::kExtension;
        } else if (argument.size() > 1 && argument[0] == '-') {
            usage();
        } else {
            names.push_back(argument);
        }
    }
    if (names.empty() || names.size() > 2) usage();
    // A math layout names its glyphs itself.
    if (request.math_layout && !request.configuration_files.empty())
        fatal("! --math lists the glyphs of TeX's symbol or extension font: it takes no --config");
    request.font_file = names[0];
    std::string base = names.size() == 2 ? names[1] : replace_extension(names[0], "");
    // Beside a collection, each font's files get its number.
    const bool collection_name = names.size() == 1 && (replace_extension(names[0], ".ttc") == names[0] ||
                                                       replace_extension(names[0], ".otc") == names[0]);
    if (collection_name) base += "-" + std::to_string(request.choice.index);
    const std::string listing_file = base + ".ps";
    const std::string afm_file = base + ".afm";
    refuse_to_overwrite(request.font_file, listing_file);
    refuse_to_overwrite(request.font_file, afm_file);
    const std::string metrics_file = base + ".pl";
    if (request.math_layout) refuse_to_overwrite(request.font_file, metrics_file);

    for (const std::string& file : request.configuration_files) {
        if (!request.configured_names) request.configured_names.emplace();
        for (std::string& name : configured_glyph_names(file, read_font_file(file)))
            request.configured_names->push_back(std::move(name));
    }
    const MappedFile font_bytes(request.font_file);
    request.font_data = font_bytes.bytes();
    const Conversion conversion = convert_font(request);
    for (const std::string& warning : conversion.warnings) std::fprintf(stderr, "%s\n", warning.c_str());
    write_output(listing_file, [&conversion](StagedFile& staged) {
        conversion.listing.write([&staged](const std::string& piece) { staged.write(piece); });
    });
    write_output(afm_file, [&conversion](StagedFile& staged) { staged.write(conversion.afm); });
    if (request.math_layout) {
        write_output(metrics_file, [&conversion](StagedFile& staged) { staged.write(conversion.math_metrics); });
        std::fprintf(stderr, "Wrote %s, %s and %s\n", listing_file.c_str(), afm_file.c_str(), metrics_file.c_str());
    } else {
        std::fprintf(stderr, "Wrote %s and %s\n", listing_file.c_str(), afm_file.c_str());
    }
    return 0;
}

}  // namespace otfprep
