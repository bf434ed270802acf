// What afmgen takes from a font program's dictionaries, read from the
// decoded font program text up to its subroutines or glyph programs: the
// names and FontInfo values, the font matrix and bounding box, the encoding,
// and where the subroutines and glyph programs begin.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace afmgen {

struct FontDictionary {
    std::optional<std::string> font_name;  // /FontName, without the "/"
    std::optional<std::string> full_name;
    std::optional<std::string> family_name;
    std::optional<std::string> weight;
    std::optional<std::string> version;
    std::optional<std::string> notice;
    std::optional<std::string> copyright;
    std::optional<double> italic_angle;
    std::optional<bool> fixed_pitch;
    std::optional<double> underline_position;
    std::optional<double> underline_thickness;
    std::optional<std::array<double, 4>> font_bbox;
    std::optional<int> font_type;
    std::optional<int> paint_type;
    float matrix_x_scale = 0.001f;  // the font matrix's first and fourth entries
    float matrix_y_scale = 0.001f;

    // /Encoding StandardEncoding, or an array filled by "dup code /name put";
    // a font without /Encoding has none (standard_encoding false, no codes).
    bool standard_encoding = false;
    std::optional<std::string> other_encoding;  // a named encoding other than StandardEncoding
    std::array<std::string, 256> encoding;      // the array's names by code; empty: .notdef

    // Offsets in the text of the lines that hold the /Subrs and /CharStrings
    // tokens; the first one found ends the reading, so that a font whose
    // /Subrs come first has no `charstrings_line` here.
    std::optional<std::size_t> subrs_line;
    std::optional<std::size_t> charstrings_line;
};

// Reads the dictionaries from the start of `text` up to the /Subrs or
// /CharStrings token, whichever comes first. Strings may hold parentheses
// (balanced or escaped) and the escapes of PostScript; the first definition
// of a key counts.
FontDictionary read_font_dictionary(std::string_view text);

}  // namespace afmgen
