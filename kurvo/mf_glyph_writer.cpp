#include "mf_glyph_writer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "decimal_text.h"
#include "standard_encoding.h"

namespace kurvo {

namespace {

char* put_text(char* p, const char* text) {
    while (*text != '\0') *p++ = *text++;
    return p;
}

// Whole numbers below a million, the usual coordinates, are what "%g" writes
// for them: their digits. (-0 keeps printf's sign, and goes the long way.)
bool is_whole_coordinate(double value) {
    return value == std::trunc(value) && std::fabs(value) < 1e6 && !(value == 0 && std::signbit(value));
}

}  // namespace

void format_mf_number(double value, char* buffer, std::size_t size) {
    if (size >= 8 && is_whole_coordinate(value)) {
        *put_decimal(buffer, static_cast<long>(value)) = '\0';
        return;
    }
    std::snprintf(buffer, size, "%g", value);
    if (std::strchr(buffer, 'e') == nullptr) return;
    // "1.49012e-08FX" would read as 1.49012 times e minus 08FX.
    if (std::fabs(value) >= 1) {
        std::snprintf(buffer, size, "%.0f", value);
        return;
    }
    std::snprintf(buffer, size, "%.6f", value);
    char* end = buffer + std::strlen(buffer);
    while (end[-1] == '0') *--end = '\0';
    if (end[-1] == '.') *--end = '\0';
    if (std::strcmp(buffer, "-0") == 0) std::snprintf(buffer, size, "0");
}

namespace {

// A coordinate as format_mf_number writes it, put at `p` (room for 47
// characters); returns the end.
char* put_mf_number(char* p, double value) {
    if (is_whole_coordinate(value)) return put_decimal(p, static_cast<long>(value));
    char text[48];
    format_mf_number(value, text, sizeof text);
    return put_text(p, text);
}

}  // namespace

void MfGlyphWriter::write_pending_text() {
    if (glyph_text_.empty()) return;
    std::fwrite(glyph_text_.data(), 1, glyph_text_.size(), mf_);
    glyph_text_.clear();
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

    // "\nbeginchar(%d,%dFX#,%dFY#,%dFY#);\n\"%s\";\n", put together without printf.
    char numbers[96];
    char* p = put_text(numbers, "\nbeginchar(");
    p = put_decimal(p, record.tex_code);
    *p++ = ',';
    p = put_decimal(p, record.width);
    p = put_text(p, "FX#,");
    p = put_decimal(p, record.ury);
    p = put_text(p, "FY#,");
    p = put_decimal(p, -record.lly);
    p = put_text(p, "FY#);\n\"");
    glyph_text_.append(numbers, static_cast<std::size_t>(p - numbers));
    glyph_text_.append(record.name.data(), record.name.size());
    glyph_text_.append("\";\n", 3);
    record.written = true;
    const int16_t code = charstrings::standard_code(record.name);
    picture_index_ = code >= 0 && parts_[static_cast<std::size_t>(code)] ? code : -1;
    part_ = false;
    points_ = 0;
    path_text_.clear();
}

void MfGlyphWriter::begin_part(std::string_view name, int16_t code) {
    glyph_text_.append("\nbeginpart; % ", 14);
    glyph_text_.append(name.data(), name.size());
    glyph_text_.append("\n", 1);
    picture_index_ = code;
    part_ = true;
    points_ = 0;
    path_text_.clear();
}

void MfGlyphWriter::write_point(int number, bool control, double x, double y) {
    // "z%d%s=(%sFX,%sFY);\n" (suffix "b" for a control point), put together
    // without printf. Each number takes at most 47 characters.
    char* p = glyph_text_.room(24 + 2 * 48 + 16);
    *p++ = 'z';
    p = put_decimal(p, number);
    if (control) *p++ = 'b';
    *p++ = '=';
    *p++ = '(';
    p = put_mf_number(p, x);
    p = put_text(p, "FX,");
    p = put_mf_number(p, y);
    p = put_text(p, "FY);\n");
    glyph_text_.commit(p);
}

void MfGlyphWriter::append(const char* before, std::size_t before_length, int number, const char* after,
                           std::size_t after_length) {
    char* p = path_text_.room(before_length + 16 + after_length);
    std::memcpy(p, before, before_length);
    p = put_decimal(p + before_length, number);
    std::memcpy(p, after, after_length);
    path_text_.commit(p + after_length);
}

void MfGlyphWriter::move_to(charstrings::Point p) {
    p = in_units(p);
    const int n = ++points_;
    append("FuF (z", n, "\n");
    write_point(n, false, p.x, p.y);
}

void MfGlyphWriter::line_to(charstrings::Point p) {
    p = in_units(p);
    const int n = ++points_;
    append("-- z", n, "\n");
    write_point(n, false, p.x, p.y);
}

void MfGlyphWriter::curve_to(charstrings::Point from, charstrings::Point c1, charstrings::Point c2,
                             charstrings::Point to) {
    from = in_units(from);
    c1 = in_units(c1);
    c2 = in_units(c2);
    to = in_units(to);
    if (!curl_mode_) {
        int n = ++points_;
        append(" .. controls z", n, "b");
        write_point(n, true, c1.x, c1.y);
        n = ++points_;
        append(" and z", n, "b");
        write_point(n, true, c2.x, c2.y);
        n = ++points_;
        append(" .. z", n, "\n");
        write_point(n, false, to.x, to.y);
        return;
    }
    // The directions at the two ends instead of the control points.
    char s1[48], s2[48], s3[48], s4[48];
    format_mf_number(c1.x - from.x, s1, sizeof s1);
    format_mf_number(c1.y - from.y, s2, sizeof s2);
    format_mf_number(to.x - c2.x, s3, sizeof s3);
    format_mf_number(to.y - c2.y, s4, sizeof s4);
    const int n = ++points_;
    char piece[256];
    std::snprintf(piece, sizeof piece, "{%s,%s} .. {%s,%s}z%d\n", s1, s2, s3, s4, n);
    path_text_.append(piece, std::strlen(piece));
    write_point(n, false, to.x, to.y);
}

void MfGlyphWriter::close_path() { path_text_.append(");\n", 3); }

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
        p = put_decimal(p, points_);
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
    accent_offset = in_units(accent_offset);
    char xs[48], ys[48];
    format_mf_number(accent_offset.x, xs, sizeof xs);
    format_mf_number(accent_offset.y, ys, sizeof ys);
    write_pending_text();
    std::fprintf(mf_, "seac(%d,%d,%s,%s)\n", accent_code, base_code, xs, ys);
    std::fputs("endchar;\n", mf_);
}

}  // namespace kurvo
