#include "mf_glyph_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "decimal_text.h"
#include "mf_number.h"
#include "mf_text.h"
#include "standard_encoding.h"

namespace kurvo {

namespace {

char* put_text(char* p, const char* text) {
    while (*text != '\0') *p++ = *text++;
    return p;
}

}  // namespace

void MfGlyphWriter::start_glyph_text() {
    title_end_ = glyph_text_.size();
    stems_.clear();
    stem_numbers_.clear();
    stem_set_.clear();
    in_stem_set_.clear();
    stem_set_pending_ = false;
    pieces_.clear();
    contours_.clear();
}

void MfGlyphWriter::insert_stem_table() {
    // The pieces are noted in the hinted form only, of a slanted font, or of
    // an upright one that finds the stems its hints lack.
    // The strokes' stems: a slanted font's (ss lines), or the upright ones
    // an upright glyph's hints lack (vs lines, after the font's own stems,
    // whose numbers the stem sets name).
    double slope = stem_slope_;
    std::vector<std::pair<double, double>> strokes;
    if (!pieces_.empty() && stem_slope_ != 0) {
        slope = glyph_stroke_slope(pieces_, stem_slope_, shortest_slanted_);
        strokes = find_slanted_stems(pieces_, slope, shortest_slanted_, widest_slanted_);
    } else if (!pieces_.empty() &&
               std::none_of(stems_.begin(), stems_.end(), [](const Stem& stem) { return stem.kind == 'v'; })) {
        strokes = find_slanted_stems(pieces_, 0, shortest_upright_, widest_upright_);
        for (const auto& [lo, hi] : strokes) stems_.push_back(Stem{'v', lo, hi});
    }
    pieces_.clear();
    if (letter_case_ >= 0)
        for (const auto& [lo, hi] : strokes) letter_stroke_widths_[letter_case_].push_back(hi - lo);
    const Counters counters = find_counters(stem_slope_ != 0 ? strokes : decltype(strokes){}, slope);
    if (stems_.empty() && strokes.empty() && counters.pairs.empty()) return;
    TextBuffer table;
    if (!strokes.empty() && slope != stem_slope_) {
        char* p = table.room(16 + 64);
        p = put_text(p, "strokeslope(");
        p = put_mf_number(p, slope);
        p = put_text(p, ");\n");
        table.commit(p);
    }
    const auto put_stem = [&table](const char* kind, double a, double b) {
        char* p = table.room(8 + 2 * 64 + 8);
        p = put_text(p, kind);
        p = put_mf_number(p, a);
        *p++ = ',';
        p = put_mf_number(p, b);
        p = put_text(p, ");\n");
        table.commit(p);
    };
    for (const Stem& stem : stems_) put_stem(stem.kind == 'g' ? "hg(" : stem.kind == 'v' ? "vs(" : "hs(", stem.a, stem.b);
    if (stem_slope_ != 0)
        for (const auto& [lo, hi] : strokes) put_stem("ss(", lo, hi);
    for (const auto& [y, top] : counters.edges) put_stem("he(", y, top ? 1 : 0);
    for (const auto& [i, j] : counters.pairs) put_stem("ctr(", i, j);
    for (const auto& [i, x] : counters.stem_ends) put_stem("vf(", i, x);
    for (const auto& [k, u] : counters.stroke_ends) put_stem("sf(", k, u);
    TextBuffer rest;
    rest.append(glyph_text_.data() + title_end_, glyph_text_.size() - title_end_);
    glyph_text_.commit(glyph_text_.room(0) - rest.size());
    glyph_text_.append(table);
    glyph_text_.append(rest);
    stems_.clear();
    stem_numbers_.clear();
}

// The glyph's stems that face each other across white, and the pieces
// that do where the font has no stem at their facing ends: those ends
// become edges of their own, numbered after the stems.
MfGlyphWriter::Counters MfGlyphWriter::find_counters(const std::vector<std::pair<double, double>>& strokes,
                                                     double slope) const {
    Counters found;
    if (!hinted_) return found;
    const int stem_count = static_cast<int>(stems_.size());
    const auto number_of = [&](double y, bool top) {
        for (std::size_t k = 0; k < stems_.size(); ++k)
            if (stems_[k].kind == 'h' && std::fabs((top ? stems_[k].b : stems_[k].a) - y) <= 1)
                return static_cast<int>(k) + 1;
        const std::size_t known = static_cast<std::size_t>(
            std::find(found.edges.begin(), found.edges.end(), std::make_pair(y, top)) - found.edges.begin());
        if (known == found.edges.size()) found.edges.emplace_back(y, top);
        return stem_count + 1 + static_cast<int>(known);
    };
    // The stems of each axis (0: horizontal, 1: vertical) and their numbers.
    std::vector<StemSpan> spans[2];
    std::vector<int> numbers[2];
    for (std::size_t k = 0; k < stems_.size(); ++k)
        if (stems_[k].kind == 'h' || stems_[k].kind == 'v') {
            const int axis = stems_[k].kind == 'v' ? 1 : 0;
            spans[axis].push_back(StemSpan{stems_[k].a, stems_[k].b});
            numbers[axis].push_back(static_cast<int>(k) + 1);
        }
    if (spans[0].size() >= 2)
        for (const auto& [i, j] : find_stem_counters(InkLines(contours_, false), spans[0]))
            found.pairs.emplace_back(numbers[0][static_cast<std::size_t>(i)], numbers[0][static_cast<std::size_t>(j)]);
    const InkLines across_x = spans[1].empty() ? InkLines(Polylines{}, true) : InkLines(contours_, true);
    if (spans[1].size() >= 2)
        for (const auto& [i, j] : find_stem_counters(across_x, spans[1]))
            found.pairs.emplace_back(numbers[1][static_cast<std::size_t>(i)], numbers[1][static_cast<std::size_t>(j)]);
    for (const PieceGap& gap : find_piece_gaps(contours_)) {
        const std::pair<int, int> pair{number_of(gap.below, true), number_of(gap.above, false)};
        if (std::find(found.pairs.begin(), found.pairs.end(), pair) == found.pairs.end()) found.pairs.push_back(pair);
    }
    // Other pieces' ends that face a stem across narrow white: of a
    // slanted stroke, where the glyph has them (its points are placed
    // along the slope alone), else of an upright stem.
    if (!strokes.empty()) {
        std::vector<StemSpan> stroke_spans;
        for (const auto& [lo, hi] : strokes) stroke_spans.push_back(StemSpan{lo, hi});
        for (const SideGap& gap : find_side_gaps(contours_, InkLines(contours_, true, slope), stroke_spans))
            found.stroke_ends.emplace_back(gap.stem + 1, gap.end);
    } else {
        for (const SideGap& gap : find_side_gaps(contours_, across_x, spans[1]))
            found.stem_ends.emplace_back(numbers[1][static_cast<std::size_t>(gap.stem)], gap.end);
    }
    return found;
}

void MfGlyphWriter::write_pending_text() {
    insert_stem_table();
    if (glyph_text_.empty()) return;
    std::fwrite(glyph_text_.data(), 1, glyph_text_.size(), mf_.stream());
    glyph_text_.clear();
    mf_.check();
}

void MfGlyphWriter::begin_glyph(GlyphRecord& record) {
    const std::string& name = record.name;
    // The progress line: "Generating MF code for A, B,", broken before a
    // name that would reach column 79.
    const unsigned length = static_cast<unsigned>(name.size());
    if (first_glyph_) {
        std::fputs("Generating MF code for ", stderr);
        progress_column_ = 23 + length;
        first_glyph_ = false;
    } else if (length + progress_column_ + 3 >= 79) {
        std::fputs(",\n  ", stderr);
        progress_column_ = length + 2;
    } else {
        std::fputs(", ", stderr);
        progress_column_ += length + 3;
    }
    std::fwrite(name.data(), 1, name.size(), stderr);

    // "\nbeginchar(%d,%dFX#,%dFY#,%dFY#);\n" and the name as a METAFONT string
    // ("\"%s\";\n" for a name with no '"' or control character), put
    // together without printf.
    char numbers[96];
    char* p = put_text(numbers, "\nbeginchar(");
    p = put_decimal(p, record.tex_code);
    *p++ = ',';
    p = put_mf_number(p, variant_.advance(record.width));
    p = put_text(p, "FX#,");
    p = put_mf_number(p, variant_.height(record.ury));
    p = put_text(p, "FY#,");
    p = put_mf_number(p, variant_.height(-record.lly));
    p = put_text(p, "FY#);\n");
    glyph_text_.append(numbers, static_cast<std::size_t>(p - numbers));
    const std::string title = mf_string(record.name);
    glyph_text_.append(title.data(), title.size());
    glyph_text_.append(";\n", 2);
    const double italic_correction = variant_.italic_correction(record.width, record.urx, record.ury);
    if (italic_correction > 0) {
        // "italcorr %sFX#;\n"
        p = put_text(numbers, "italcorr ");
        p = put_mf_number(p, italic_correction);
        p = put_text(p, "FX#;\n");
        glyph_text_.append(numbers, static_cast<std::size_t>(p - numbers));
    }
    record.written = true;
    start_glyph_text();
    const bool letter = name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]));
    letter_case_ = letter ? std::isupper(static_cast<unsigned char>(name[0])) != 0 : -1;
    const int16_t code = charstrings::standard_code(record.name);
    picture_index_ = code >= 0 && parts_[static_cast<std::size_t>(code)] ? code : -1;
    part_ = false;
    points_ = 0;
    path_text_.clear();
}

void MfGlyphWriter::begin_part(std::string_view name, int16_t code) {
    glyph_text_.append("\nbeginpart; % ", 14);
    const std::string shown = mf_comment_text(name);
    glyph_text_.append(shown.data(), shown.size());
    glyph_text_.append("\n", 1);
    start_glyph_text();
    letter_case_ = -1;
    picture_index_ = code;
    part_ = true;
    points_ = 0;
    path_text_.clear();
}

char* MfGlyphWriter::put_point(char* p, double x, double y) const {
    if (hinted_) {
        p = put_text(p, "hz(");
        p = put_mf_number(p, x);
        *p++ = ',';
        p = put_mf_number(p, y);
        *p++ = ')';
        return p;
    }
    *p++ = '(';
    p = put_mf_number(p, x);
    p = put_text(p, "FX,");
    p = put_mf_number(p, y);
    p = put_text(p, "FY)");
    return p;
}

void MfGlyphWriter::write_point(int number, bool control, double x, double y) {
    if (stem_set_pending_) write_stem_set();
    // "z%d%s=(%sFX,%sFY);\n" (suffix "b" for a control point), put together
    // without printf. Each number takes at most 64 characters.
    char* p = glyph_text_.room(24 + 2 * 64 + 16);
    *p++ = 'z';
    p = put_decimal(p, number);
    if (control) *p++ = 'b';
    *p++ = '=';
    p = put_point(p, x, y);
    p = put_text(p, ";\n");
    glyph_text_.commit(p);
}

// A stem as its two edges, lower first: "hs(lo,hi);" (horizontal) or
// "vs(lo,hi);". A ghost stem (width -20 or -21) marks one edge, at one of its
// two ends: "hg(a,b);", and the base file takes the end that lies in an
// alignment zone.
void MfGlyphWriter::stem(bool vertical, double edge, double width) {
    if (!hinted_) return;
    const bool ghost = !vertical && (width == -20 || width == -21);
    double a = vertical ? edge * units_.x : edge * units_.y;
    double b = vertical ? (edge + width) * units_.x : (edge + width) * units_.y;
    if (!ghost && b < a) std::swap(a, b);
    // Found by a map and marked in a flag list, so that a glyph program of
    // many stems costs no more than their number.
    const Stem stem{ghost ? 'g' : vertical ? 'v' : 'h', a, b};
    const auto known = stem_numbers_.emplace(stem, static_cast<int>(stems_.size()) + 1);
    const int number = known.first->second;
    if (known.second) {
        stems_.push_back(stem);
        in_stem_set_.push_back(false);
    }
    if (!in_stem_set_[static_cast<std::size_t>(number - 1)]) {
        in_stem_set_[static_cast<std::size_t>(number - 1)] = true;
        stem_set_.push_back(number);
    }
    stem_set_pending_ = true;
}

void MfGlyphWriter::replace_hints() {
    if (!hinted_) return;
    for (int number : stem_set_) in_stem_set_[static_cast<std::size_t>(number - 1)] = false;
    stem_set_.clear();
    stem_set_pending_ = true;
}

// "hm(1,2,3);": the stems in force for the points that follow.
void MfGlyphWriter::write_stem_set() {
    stem_set_pending_ = false;
    glyph_text_.append("hm(", 3);
    for (std::size_t k = 0; k < stem_set_.size(); ++k) {
        char* p = glyph_text_.room(16);
        if (k > 0) *p++ = ',';
        glyph_text_.commit(put_decimal(p, stem_set_[k]));
    }
    glyph_text_.append(");\n", 3);
}

void MfGlyphWriter::path_point(std::string_view before, bool control, charstrings::Point at,
                               std::string_view after) {
    const int n = ++points_;
    char* p = path_text_.room(before.size() + 2 * 64 + 32 + after.size());
    std::memcpy(p, before.data(), before.size());
    p += before.size();
    if (n <= kMaxPointName) {
        *p++ = 'z';
        p = put_decimal(p, n);
        if (control) *p++ = 'b';
        write_point(n, control, at.x, at.y);
    } else {
        p = put_point(p, at.x, at.y);
    }
    std::memcpy(p, after.data(), after.size());
    path_text_.commit(p + after.size());
}

void MfGlyphWriter::note_piece(charstrings::Point to, bool straight) {
    if ((stem_slope_ != 0 || shortest_upright_ > 0) && hinted_) pieces_.push_back(OutlineSegment{current_, to, straight});
    current_ = to;
}

void MfGlyphWriter::move_to(charstrings::Point p) {
    p = in_units(p);
    current_ = contour_start_ = p;
    if (hinted_) contours_.start_contour(p);
    path_point("FuF (", false, p, "\n");
}

void MfGlyphWriter::line_to(charstrings::Point p) {
    p = in_units(p);
    if (hinted_) contours_.add(p);
    note_piece(p, true);
    path_point("-- ", false, p, "\n");
}

void MfGlyphWriter::curve_to(charstrings::Point from, charstrings::Point c1, charstrings::Point c2,
                             charstrings::Point to) {
    from = in_units(from);
    c1 = in_units(c1);
    c2 = in_units(c2);
    to = in_units(to);
    if (hinted_) contours_.add_curve(c1, c2, to);
    // A curve whose control points lie near its chord (a stroke bowed a
    // little, as in Computer Modern's italics) counts as a straight piece.
    const double chord = std::hypot(to.x - from.x, to.y - from.y);
    const auto off_chord = [&](charstrings::Point c) {
        return chord == 0 ? 0.0 : std::fabs((to.x - from.x) * (c.y - from.y) - (to.y - from.y) * (c.x - from.x)) / chord;
    };
    note_piece(to, std::max(off_chord(c1), off_chord(c2)) <= std::max(1.0, 0.08 * chord));
    if (!curl_mode_) {
        path_point(" .. controls ", true, c1, "");
        path_point(" and ", true, c2, "");
        path_point(" .. ", false, to, "\n");
        return;
    }
    // The directions at the two ends instead of the control points.
    char s1[64], s2[64], s3[64], s4[64];
    format_mf_number(c1.x - from.x, s1, sizeof s1);
    format_mf_number(c1.y - from.y, s2, sizeof s2);
    format_mf_number(to.x - c2.x, s3, sizeof s3);
    format_mf_number(to.y - c2.y, s4, sizeof s4);
    char piece[320];
    std::snprintf(piece, sizeof piece, "{%s,%s} .. {%s,%s}", s1, s2, s3, s4);
    path_point(piece, false, to, "\n");
}

void MfGlyphWriter::close_path() {
    if (current_.x != contour_start_.x || current_.y != contour_start_.y) note_piece(contour_start_, true);
    path_text_.append(");\n", 3);
}

void MfGlyphWriter::end_glyph() {
    // The paths, "chp[%d]:=currentpicture;\n", "lbl (range 1 thru %d);\n"
    // and "endchar;\n" in one piece; a part has no labels to show.
    char tail[96];
    char* p = tail;
    if (picture_index_ >= 0) {
        p = put_text(p, "chp[");
        p = put_decimal(p, picture_index_);
        p = put_text(p, "]:=currentpicture;\n");
    }
    if (part_) {
        p = put_text(p, "endpart;\n");
    } else {
        p = put_text(p, "lbl (range 1 thru ");
        p = put_decimal(p, std::min(points_, kMaxPointName));
        p = put_text(p, ");\nendchar;\n");
    }
    glyph_text_.append(path_text_);
    glyph_text_.append(tail, static_cast<std::size_t>(p - tail));
    path_text_.clear();
    write_pending_text();
}

// The points drawn before seac are defined, but the composite is the seac
// call alone: its path text is not written.
void MfGlyphWriter::end_composite(int16_t base_code, int16_t accent_code, charstrings::Point accent_offset) {
    write_pending_text();
    // The seac of the first two parts; a composite built on a composite has
    // more, one seacpart each. The base's first part stands at the origin.
    std::vector<PlacedPart> parts;
    PartCodes within;
    add_parts(base_code, charstrings::Point{0, 0}, within, parts);
    add_parts(accent_code, accent_offset, within, parts);
    for (std::size_t k = 1; k < parts.size(); ++k) {
        const charstrings::Point offset = in_units(parts[k].offset);
        char xs[64], ys[64];
        format_mf_number(offset.x, xs, sizeof xs);
        format_mf_number(offset.y, ys, sizeof ys);
        if (k == 1)
            std::fprintf(mf_.stream(), "seac(%d,%d,%s,%s)\n", parts[1].code, parts[0].code, xs, ys);
        else
            std::fprintf(mf_.stream(), "seacpart(%d,%s,%s)\n", parts[k].code, xs, ys);
    }
    std::fputs("endchar;\n", mf_.stream());
    mf_.check();
}

void MfGlyphWriter::add_parts(int16_t code, charstrings::Point offset, PartCodes& within,
                              std::vector<PlacedPart>& parts) const {
    // A composite built of itself stays one part there: METAFONT then
    // names its code as a part without a picture.
    const auto composite = composite_parts_.find(code);
    if (composite == composite_parts_.end() || within[static_cast<std::size_t>(code)]) {
        parts.push_back(PlacedPart{code, offset});
        return;
    }
    within.set(static_cast<std::size_t>(code));
    add_parts(composite->second.base_code, offset, within, parts);
    const charstrings::Point accent{offset.x + composite->second.accent_offset.x,
                                    offset.y + composite->second.accent_offset.y};
    add_parts(composite->second.accent_code, accent, within, parts);
    within.reset(static_cast<std::size_t>(code));
}

}  // namespace kurvo
