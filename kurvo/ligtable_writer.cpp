#include "ligtable_writer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "decimal_text.h"
#include "mf_number.h"

namespace kurvo {

namespace {

// One mark per TeX code 0 to 254, at the successor's code: a successor gets
// the first of the glyph's ligatures with it, and kerns with a successor that
// already has a ligature are dropped (TeX would never reach them).
struct RepeatMarks {
    bool set[255];
    void clear() { std::memset(set, 0, sizeof set); }
    bool test(int code) const { return code >= 0 && code <= 254 && set[code]; }
    void mark(int code) {
        if (code >= 0 && code <= 254) set[code] = true;
    }
};

// Names from the configuration may be those of a stand-in (ff for f_f).
const GlyphRecord* written_glyph(const GlyphList& glyphs, std::string_view name) {
    const GlyphRecord* record = glyphs.find_with_stand_ins(name);
    return record != nullptr && record->written ? record : nullptr;
}

}  // namespace

void write_ligtable(FILE* mf, GlyphList& glyphs, const Variant& variant) {
    std::fputs("Generating a ligaturetable\n", stderr);
    RepeatMarks marks;
    std::string entry_text;  // one glyph's statement, written at once
    for (GlyphRecord& glyph : glyphs.records()) {
        marks.clear();
        if (glyph.written && (!glyph.ligatures.empty() || !glyph.kerns.empty())) {
            entry_text.clear();
            // Puts "\nligtable %d:\n" before the first entry, ",\n" before the others.
            auto open_entry = [&] {
                char text[32];
                char* end = text;
                if (entry_text.empty()) {
                    std::memcpy(end, "\nligtable ", 10);
                    end = put_decimal(end + 10, glyph.tex_code);
                    std::memcpy(end, ":\n", 2);
                    end += 2;
                } else {
                    std::memcpy(end, ",\n", 2);
                    end += 2;
                }
                entry_text.append(text, static_cast<std::size_t>(end - text));
            };
            for (const LigatureEntry& entry : glyph.ligatures) {
                const GlyphRecord* successor = written_glyph(glyphs, entry.successor);
                const GlyphRecord* ligature = written_glyph(glyphs, entry.ligature);
                if (successor == nullptr || ligature == nullptr) continue;
                if (marks.test(successor->tex_code)) continue;
                open_entry();
                // "%d=:%d"
                char text[48];
                char* end = put_decimal(text, successor->tex_code);
                std::memcpy(end, "=:", 2);
                end = put_decimal(end + 2, ligature->tex_code);
                entry_text.append(text, static_cast<std::size_t>(end - text));
                marks.mark(successor->tex_code);
            }
            for (const KernEntry& entry : glyph.kerns) {
                const GlyphRecord* successor = written_glyph(glyphs, entry.successor);
                if (successor == nullptr) continue;
                if (marks.test(successor->tex_code)) continue;
                open_entry();
                // "%d kern %dFX#", the most frequent line of the file.
                char text[96];
                char* end = put_decimal(text, successor->tex_code);
                std::memcpy(end, " kern ", 6);
                end = put_mf_number(end + 6, variant.length(entry.amount));
                std::memcpy(end, "FX#", 3);
                entry_text.append(text, static_cast<std::size_t>(end + 3 - text));
            }
            if (!entry_text.empty()) {
                entry_text += ";\n";
                std::fwrite(entry_text.data(), 1, entry_text.size(), mf);
            }
        }
        glyph.ligatures.clear();
        glyph.kerns.clear();
    }
}

}  // namespace kurvo
