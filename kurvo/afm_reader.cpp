#include "afm_reader.h"

#include <deque>
#include <vector>

#include "glyph_aliases.h"

namespace kurvo {

using charstrings::LineScanner;
using charstrings::same_text;

GlyphRecord& GlyphList::add_front() {
    records_.emplace_front(&nodes_);
    return records_.front();
}

void GlyphList::index(GlyphRecord& record) { by_name_[std::string_view(record.name)] = &record; }

void GlyphList::add_stand_in(std::string_view configured_name, GlyphRecord& record) {
    stand_ins_[std::string(configured_name)] = &record;
}

namespace {

// Code entries of the configuration by glyph name, in list order (the file's
// last entry first), so that looking a name up costs no walk of the list. The
// keys are views of the entries' names, which stay until the index is gone.
using EntryIndex = std::unordered_map<std::string_view, std::vector<const ConfigEntry*>, NameHash>;

class AfmReader {
public:
    AfmReader(LineScanner& afm, const Configuration& configuration, AfmMetrics& metrics)
        : afm_(afm), metrics_(metrics) {
        for (const ConfigEntry& entry : configuration.entries)
            configured_[std::string_view(entry.name)].push_back(&entry);
        for (const auto& [name, entries] : configured_)
            for (std::string& alternative : glyph_aliases::alternative_names(name))
                alternatives_.emplace(alternative_names_.emplace_back(std::move(alternative)), name);
    }

    void read() {
        FontValues& font = metrics_.font;
        while (afm_.read_line()) {
            const char* key = afm_.next_token();
            // The kerning and glyph lines, nearly all of the file, first.
            if (same_text(key, "KPX")) {
                read_kerning_pair();
            } else if (same_text(key, "C")) {
                read_glyph_line();
            } else if (same_text(key, "FontName")) {
                font.font_name = afm_.next_token();
            } else if (same_text(key, "ItalicAngle")) {
                font.italic_angle = afm_.read_real();
            } else if (same_text(key, "IsFixedPitch")) {
                const char c = afm_.scan_char();
                font.fixed_pitch = (c == 't' || c == 'T');
            } else if (same_text(key, "XHeight")) {
                font.x_height = afm_.read_int();
                font.x_height_given = true;
            } else if (same_text(key, "CC")) {
                read_composite();
            }
            // "EncodingScheme" and every other key: the line is passed over
        }
        give_entries_to_stand_ins();
    }

private:
    // KPX lines come grouped by their first glyph: the record found for the
    // last line's first name is found again without a look-up, as long as no
    // C line has come between (a C line may index another record under the
    // name).
    GlyphRecord* find_first_glyph(const char* name) {
        if (last_first_glyph_ != nullptr && same_text(name, last_first_name_.c_str())) return last_first_glyph_;
        GlyphRecord* record = metrics_.glyphs.find(name);
        if (record != nullptr) last_first_name_.assign(name);
        last_first_glyph_ = record;
        return record;
    }

    // "C" code ";" "WX" width ";" "N" name ";" "B" llx lly urx ury ";" { "L" successor ligature ";" }
    void read_glyph_line() {
        last_first_glyph_ = nullptr;
        GlyphRecord& glyph = metrics_.glyphs.add_front();
        glyph.afm_code = afm_.read_int();
        afm_.expect_word(";");
        afm_.expect_word("WX");
        glyph.width = afm_.read_int();
        afm_.expect_word(";");
        afm_.expect_word("N");
        glyph.name = afm_.copy_token();
        metrics_.glyphs.index(glyph);
        afm_.expect_word(";");
        afm_.expect_word("B");
        glyph.llx = afm_.read_int();
        glyph.lly = afm_.read_int();
        glyph.urx = afm_.read_int();
        glyph.ury = afm_.read_int();
        if (glyph.lly > 0) glyph.lly = 0;
        if (glyph.ury < 0) glyph.ury = 0;

        FontValues& font = metrics_.font;
        const char* name = glyph.name.c_str();
        if (same_text(name, "space")) font.space_width = glyph.width;
        if (same_text(name, "M")) font.quad_width = glyph.width;
        if (same_text(name, "x") && !font.x_height_given) font.x_height = glyph.ury;

        afm_.expect_word(";");
        read_ligature_groups(afm_, glyph.ligatures);

        // Configured ligatures go in front of the line's own, in file order.
        // The last code entry of the configuration that names the glyph
        // decides its TeX code; that is the first of the index's list.
        const auto entries = configured_.find(std::string_view(glyph.name));
        if (entries != configured_.end()) take_entries(glyph, entries->second);
        else glyph.may_stand_in = alternatives_.count(std::string_view(glyph.name)) != 0;
    }

    // Configured ligatures go in front of the line's own, in file order.
    // The last code entry of the configuration that names the glyph decides
    // its TeX code; that is the first of the list.
    static void take_entries(GlyphRecord& glyph, const std::vector<const ConfigEntry*>& entries) {
        for (const ConfigEntry* entry : entries)
            for (const LigatureEntry& ligature : entry->ligatures) glyph.ligatures.push_front(ligature);
        glyph.tex_code = entries.front()->tex_code;
    }

    // Each configured glyph that no "C" line has by its name goes to the
    // first of its alternative names that one has (f_f for ff), unless that
    // name is configured itself. No alternative belongs to two configured
    // glyphs, so the order in which they are served does not matter.
    void give_entries_to_stand_ins() {
        for (const auto& [name, entries] : configured_) {
            if (metrics_.glyphs.find(name) != nullptr) continue;
            for (const std::string& alternative : glyph_aliases::alternative_names(name)) {
                GlyphRecord* record = metrics_.glyphs.find(alternative);
                if (record == nullptr || !record->may_stand_in) continue;
                take_entries(*record, entries);
                record->may_stand_in = false;
                metrics_.glyphs.add_stand_in(name, *record);
                break;
            }
        }
    }

    // "KPX" first second amount
    void read_kerning_pair() {
        const char* first = afm_.next_token();
        if (same_text(first, "space")) return;
        GlyphRecord* glyph = find_first_glyph(first);
        if (glyph == nullptr) afm_.fail("! kern char not found");
        if (glyph->afm_code >= 48 && glyph->afm_code <= 57) return;  // no kerning after digits
        const char* successor = afm_.next_token();
        if (same_text(successor, "space")) return;
        const int16_t amount = afm_.read_int();  // the successor's text stays in the line
        // A glyph without a TeX code is never written, and neither are its
        // kerns: most pairs of a large AFM file need not be kept.
        if (glyph->tex_code == -1 && !glyph->may_stand_in) return;
        KernEntry& kern = glyph->kerns.emplace_front();
        kern.successor.assign(successor);
        kern.amount = amount;
    }

    // "CC" name count ";" { "PCC" part dx dy ";" }: only checked, nothing kept.
    void read_composite() {
        if (metrics_.glyphs.find(afm_.next_token()) == nullptr) afm_.fail("! composite character name not found");
        int remaining = afm_.read_int();
        afm_.expect_word(";");
        // A negative count keeps asking for parts until the line runs out.
        while (remaining != 0) {
            afm_.expect_word("PCC");
            if (metrics_.glyphs.find(afm_.next_token()) == nullptr) return;
            afm_.read_int();
            afm_.read_int();
            afm_.expect_word(";");
            if (remaining > 0) --remaining;
        }
    }

    LineScanner& afm_;
    AfmMetrics& metrics_;
    EntryIndex configured_;
    // Alternative names of the configured glyphs, each with its glyph's name
    // (the keys are views of `alternative_names_`).
    std::deque<std::string> alternative_names_;
    std::unordered_map<std::string_view, std::string_view, NameHash> alternatives_;
    std::string last_first_name_;
    GlyphRecord* last_first_glyph_ = nullptr;  // nullptr: nothing kept
};

}  // namespace

void read_afm(LineScanner& afm, Configuration& configuration, AfmMetrics& metrics) {
    AfmReader(afm, configuration, metrics).read();
    configuration.entries.clear();
}

}  // namespace kurvo
