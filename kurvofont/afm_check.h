// The check of the AFM before the road. kurvo stops at a kerning pair whose
// first glyph no "C" line above defines ("! kern char not found"), at a
// composite of an undefined glyph and at an amount or offset that is no
// integer; afm2tfm warns about such lines and goes on. kurvofont's working
// copy of the AFM leaves them out, so that one bad line of a large AFM does
// not stop the conversion, and lists each of them in logs/afm-check.log.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kurvofont {

struct LeftOutLine {
    std::size_t number;  // counted from 1, as an editor counts
    std::string text;    // without its line end
    std::string cause;
};

struct CheckedAfm {
    std::string text;  // the AFM less the left-out lines, otherwise byte for byte
    std::vector<LeftOutLine> left_out;
};

// Leaves out the "KPX" lines (KPX first second amount) and "CC" lines
// (CC name count ; PCC part dx dy ; ...) that name a glyph which no "C"
// line above them defines, or whose numbers are no integers as kurvo reads
// them (an optional sign and a digit first, within -32768 to 32767), or that
// lack a part of that form. Lines may end in LF, CR LF or CR.
CheckedAfm check_afm(const std::string& text);

// The text of logs/afm-check.log: what was left out of `copy_name`, the
// working copy of `afm_path`, line by line with the cause.
std::string afm_check_log(const CheckedAfm& checked, const std::string& afm_path, const std::string& copy_name);

// The console line about the left-out lines.
std::string afm_check_note(const CheckedAfm& checked, const std::string& log_path);

// afm2tfm stops at a line of more than 1,023 characters (semaphor's digits
// list a ligature for every letter: lines of 3,482; afmgen copies a font's
// /Notice, Coelacanth's of 4,434). The copy that afm2tfm reads keeps every
// line; a "C" line that is longer leaves out as many of its last ligatures
// ("L next result ;") as it takes to fit, and a Notice or Comment line,
// which no TFM holds, is cut to fit. METAFONT's TFM, from kurvo, keeps every
// ligature. afm2tfm also stops at a glyph name with a byte beyond printable
// ASCII (Gudea's "Círculo0" in UTF-8): such a C line is left out.
constexpr std::size_t kAfm2tfmLongestLine = 1023;

struct ShortenedLine {
    std::size_t number;  // counted from 1
    std::string glyph;
    std::size_t ligatures;  // on the line
    std::size_t left_out;   // of them
};

struct UnreadableName {
    std::size_t number;  // of the line, counted from 1
    std::string glyph;
};

struct Afm2tfmInput {
    std::string text;
    std::vector<ShortenedLine> shortened;
    std::vector<std::size_t> cut_text_lines;  // the numbers of the Notice and Comment lines cut
    std::vector<UnreadableName> unreadable_names;  // C lines left out
};

Afm2tfmInput fit_afm2tfm_lines(const std::string& text);

// The log of the shortened and cut lines of `file`, and the console line
// about the ligatures left out.
std::string afm2tfm_lines_log(const Afm2tfmInput& input, const std::string& file);
std::string afm2tfm_lines_note(const Afm2tfmInput& input, const std::string& file, const std::string& log_path);

}  // namespace kurvofont
