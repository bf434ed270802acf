// The METAFONT glyph writer: one beginchar ... endchar block per glyph, with
// a definition per point, the contours as FuF path statements (held until the
// glyph ends, so that all point definitions come first), a chp picture line
// for the glyphs that the font's composites use, and the progress line on the
// console. Composites become a call of the base file's seac macro; a part of
// a composite that is no character of the font gets a beginpart ... endpart
// block, which keeps its picture without shipping it.
#pragma once

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "afm_reader.h"
#include "variant.h"
#include "checked_streams.h"
#include "font_program_reader.h"
#include "glyph_writer.h"
#include "slanted_stems.h"
#include "stem_counters.h"
#include "text_buffer.h"

namespace kurvo {

// Standard-encoding codes, of the glyphs that composites use as their parts.
using PartCodes = std::bitset<256>;

// A composite that another composite uses as its base or accent.
struct CompositePart {
    int16_t base_code;
    int16_t accent_code;
    charstrings::Point accent_offset;  // in the glyph programs' units
};

// What the composites of a font use: the codes of their parts, and those
// parts that are composites themselves, by code.
struct CompositeParts {
    PartCodes codes;
    std::map<int16_t, CompositePart> composites;
};

class MfGlyphWriter : public charstrings::GlyphWriter {
public:
    // The text of a glyph is put together in memory and goes to the file
    // when the glyph ends; a run stopped inside a glyph drops it with the
    // whole output.
    // `units` converts the glyph programs' coordinates to the file's unit;
    // the glyphs at the standard codes `parts.codes` keep their pictures,
    // and a composite built on one of `parts.composites` is written with
    // that composite's own parts.
    // Each glyph's text goes to `mf` when the glyph ends, and a failed write
    // stops the run then.
    // With `hinted`, each glyph gets the table of its stems after its title
    // (hs, vs, hg, each stem once, numbered from 1 in the order the program
    // gives them), the set in force before the points it governs (hm with
    // the stems' numbers, again after each hint replacement), and each
    // point is written as hz(x, y), which the base file places on the pixel
    // grid by those stems.
    MfGlyphWriter(OutputFile& mf, bool curl_mode, UnitScale units = UnitScale(),
                  CompositeParts parts = CompositeParts{PartCodes().set(), {}}, bool hinted = false)
        : mf_(mf),
          curl_mode_(curl_mode),
          hinted_(hinted),
          units_(units),
          parts_(parts.codes),
          composite_parts_(parts.composites) {}
    MfGlyphWriter(const MfGlyphWriter&) = delete;
    MfGlyphWriter& operator=(const MfGlyphWriter&) = delete;

    // The variant whose widths and italic corrections the characters get.
    void set_variant(const Variant& variant) { variant_ = variant; }

    // In the hinted form, the stems of the glyphs' strokes along `slope`
    // (x per y, in the file's unit: an italic font's slant) go into each
    // stem table as ss(lo, hi), in x - slope * y; pieces of at least
    // `shortest` count, stems of at most `widest`.
    void set_slanted_stems(double slope, double shortest, double widest) {
        stem_slope_ = slope;
        shortest_slanted_ = shortest;
        widest_slanted_ = widest;
    }

    // In the hinted form of an upright font, a glyph whose hints name no
    // vertical stem gets those of its upright straight strokes as vs(lo, hi)
    // (unhinted fonts, and fonts whose hints leave glyphs out): pieces of at
    // least `shortest` count, stems of at most `widest`.
    void set_upright_stems(double shortest, double widest) {
        shortest_upright_ = shortest;
        widest_upright_ = widest;
    }

    // The widths (hi - lo) of the slanted stems, or of the upright stems
    // found in the outline, of the glyphs named by one capital letter
    // (`capitals`) or one lower-case letter, as written.
    const std::vector<double>& letter_stroke_widths(bool capitals) const { return letter_stroke_widths_[capitals]; }

    // Starts the block of `record`'s glyph, announces it on the progress
    // line and marks the record written.
    void begin_glyph(GlyphRecord& record);

    // Starts the block of a glyph that only composites use: the glyph
    // `name` at the standard code `code`. Not shipped, not announced.
    void begin_part(std::string_view name, int16_t code);

    void move_to(charstrings::Point p) override;
    void line_to(charstrings::Point p) override;
    void curve_to(charstrings::Point from, charstrings::Point c1, charstrings::Point c2,
                  charstrings::Point to) override;
    void close_path() override;
    void end_glyph() override;
    void end_composite(int16_t base_code, int16_t accent_code, charstrings::Point accent_offset) override;
    void stem(bool vertical, double edge, double width) override;
    void replace_hints() override;

private:
    // "(xFX,yFY)", or in the hinted form "hz(x,y)", at `p`; returns the end.
    char* put_point(char* p, double x, double y) const;
    // "hm(...);", before the first point that a new set of stems governs.
    void write_stem_set();
    // The glyph's text as it goes to the file: the stem table after the title.
    void insert_stem_table();
    struct Counters {
        std::vector<std::pair<double, bool>> edges;  // "he(y,top);": y, and whether a top
        std::vector<std::pair<int, int>> pairs;      // "ctr(i,j);"
        std::vector<std::pair<int, double>> stem_ends;    // "vf(i,x);"
        std::vector<std::pair<int, double>> stroke_ends;  // "sf(k,u);"
    };
    // `strokes` the glyph's slanted stems along `slope`.
    Counters find_counters(const std::vector<std::pair<double, double>>& strokes, double slope) const;
    void start_glyph_text();
    // Notes the piece from the current point to `to` for the slanted or
    // upright strokes' stems, and makes `to` the current point.
    void note_piece(charstrings::Point to, bool straight);
    struct Stem {
        char kind;  // 'h', 'v', or 'g' for a ghost
        double a, b;
        bool operator<(const Stem& o) const {
            return kind != o.kind ? kind < o.kind : a != o.a ? a < o.a : b < o.b;
        }
    };
    // Writes the glyph text held so far to the file.
    void write_pending_text();
    // The definition of point `number` ("z12" or, for a control point, "z12b").
    void write_point(int number, bool control, double x, double y);
    // Adds `before`, the next point and `after` to the path text: the
    // point's name ("z12", "z12b" for a control point), defined among the
    // glyph's points; beyond the names METAFONT reads (a subscript is a
    // constant below 4096) the coordinates themselves.
    void path_point(std::string_view before, bool control, charstrings::Point at, std::string_view after);
    struct PlacedPart {
        int16_t code;
        charstrings::Point offset;
    };
    // The glyph at `code`, or the parts it is built of, moved by `offset`;
    // `within` holds the composites being taken apart.
    void add_parts(int16_t code, charstrings::Point offset, PartCodes& within, std::vector<PlacedPart>& parts) const;
    static constexpr int kMaxPointName = 4095;

    // A point of the glyph program in the file's unit.
    charstrings::Point in_units(charstrings::Point p) const {
        return units_.x == 1 && units_.y == 1 ? p : charstrings::Point{p.x * units_.x, p.y * units_.y};
    }

    OutputFile& mf_;
    bool curl_mode_;
    bool hinted_;
    std::vector<Stem> stems_;             // the glyph's stems, each once
    std::map<Stem, int> stem_numbers_;    // their numbers, from 1
    std::vector<int> stem_set_;           // the numbers of those in force
    std::vector<bool> in_stem_set_;       // by number - 1: in force
    bool stem_set_pending_ = false;  // a new set is not written yet
    std::size_t title_end_ = 0;      // where the stem table goes in glyph_text_
    UnitScale units_;
    double stem_slope_ = 0;  // 0: no slanted stems
    double shortest_slanted_ = 0, widest_slanted_ = 0;
    double shortest_upright_ = 0, widest_upright_ = 0;  // 0: no stems found in upright strokes
    std::vector<OutlineSegment> pieces_;  // the glyph's pieces so far (for the strokes' stems)
    Polylines contours_;  // hinted form: the contours, curves flattened
    int letter_case_ = -1;  // the glyph is named by one letter: 1 a capital, 0 lower-case; else -1
    std::vector<double> letter_stroke_widths_[2];
    charstrings::Point current_{0, 0}, contour_start_{0, 0};
    Variant variant_;
    int points_ = 0;
    TextBuffer glyph_text_;  // the glyph's lines not yet in the file
    TextBuffer path_text_;   // its path statements, which follow all its points
    PartCodes parts_;
    std::map<int16_t, CompositePart> composite_parts_;
    int16_t picture_index_ = -1;  // -1: the glyph keeps no picture
    bool part_ = false;           // the glyph is a part only
    bool first_glyph_ = true;
    unsigned progress_column_ = 0;
};

}  // namespace kurvo
