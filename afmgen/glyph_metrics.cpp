#include "glyph_metrics.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unordered_map>

#include "charstring_bytes.h"
#include "charstring_interpreter.h"
#include "charstring_token.h"
#include "program_stop.h"
#include "subroutines.h"
#include "tool_support.h"

namespace afmgen {

using charstrings::CharstringInterpreter;
using charstrings::LineScanner;

namespace {

std::string no_glyphs(const std::string& font_file) {
    return "! The font program " + font_file + " has no /CharStrings line: it holds no glyphs";
}

std::string ends_inside(const std::string& font_file) {
    return "! The font program " + font_file + " ends inside its glyph programs";
}

// Puts the scanner on the first line of the glyph programs, the line after
// the one that holds "/CharStrings", and reads the subroutines on the way.
void find_glyph_programs(LineScanner& ps, const FontDictionary& font, const std::string& font_file,
                         charstrings::Subroutines& subroutines) {
    if (font.subrs_line) {
        ps.seek(*font.subrs_line);
        ps.read_line();
        charstrings::read_subroutines(ps, subroutines);
        // The line that ended the subroutines may be the /CharStrings line.
        if (std::string_view(ps.line_copy().c_str()).find("/CharStrings") != std::string_view::npos) return;
        if (!ps.read_line_holding("/CharStrings", 1)) fatal(no_glyphs(font_file));
    } else if (font.charstrings_line) {
        ps.seek(*font.charstrings_line);
        ps.read_line();
    } else {
        fatal(no_glyphs(font_file));
    }
}

// The glyphs measured so far, in the order of the font program, and the one
// being drawn.
class Measurements {
public:
    Measurements(CharstringInterpreter& interpreter, const std::string& font_file)
        : interpreter_(interpreter), font_file_(font_file) {}

    // The glyph program named `name` begins: the one before has ended. A name
    // defined twice keeps its place and takes the later program.
    void begin(std::string_view name) {
        finish();
        const auto [place, added] = index_.emplace(std::string(name), glyphs_.size());
        if (added) glyphs_.push_back(GlyphMeasure{place->first, 0, std::nullopt, std::nullopt});
        drawn_ = place->second;
        pen_ = BoundsPen();
        interpreter_.begin_glyph(pen_);
    }

    // The glyph drawn last has ended (at endchar or seac, or where the next
    // glyph begins): its measures are taken.
    void finish() {
        if (drawn_ == kNone) return;
        GlyphMeasure& glyph = glyphs_[drawn_];
        drawn_ = kNone;
        interpreter_.end_unended_glyph();
        if (!interpreter_.has_width())
            fatal("! The glyph " + glyph.name + " of " + font_file_ + " has no hsbw or sbw: its width is unknown");
        glyph.width = interpreter_.width();
        glyph.box = pen_.box();
        glyph.composite = pen_.composite();
        if (glyph.composite) glyph.box.reset();
    }

    // The name of the glyph being drawn; empty before the first.
    std::string_view drawn_name() const { return drawn_ == kNone ? std::string_view() : glyphs_[drawn_].name; }

    std::vector<GlyphMeasure> take() {
        finish();
        return std::move(glyphs_);
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    CharstringInterpreter& interpreter_;
    const std::string& font_file_;
    std::vector<GlyphMeasure> glyphs_;
    std::unordered_map<std::string, std::size_t> index_;
    std::size_t drawn_ = kNone;
    BoundsPen pen_;
};

// The words of a piece of PostScript text as the line scanner cuts them: a
// delimiter ( ) [ ] { } is a word of its own, other words end at a blank,
// a control character or a delimiter.
class Words {
public:
    explicit Words(std::string_view text) : text_(text) {}
    bool next(std::string_view& word) {
        while (next_ < text_.size() && static_cast<unsigned char>(text_[next_]) <= ' ') ++next_;
        if (next_ == text_.size()) return false;
        const std::size_t start = next_++;
        if (!charstrings::is_delimiter(static_cast<unsigned char>(text_[start])))
            while (next_ < text_.size() && static_cast<unsigned char>(text_[next_]) > ' ' &&
                   !charstrings::is_delimiter(static_cast<unsigned char>(text_[next_])))
                ++next_;
        word = text_.substr(start, next_ - start);
        return true;
    }

private:
    std::string_view text_;
    std::size_t next_ = 0;
};

// Where the line that holds `position` ends: behind its LF or CR.
std::size_t line_end(const std::string& text, std::size_t position) {
    const std::size_t end = text.find_first_of("\r\n", position);
    return end == std::string::npos ? text.size() : end + 1;
}

// Where the next line that is neither blank nor a comment begins, from
// `position` on, as the line scanner reads lines.
std::size_t next_line(const std::string& text, std::size_t position) {
    for (;;) {
        while (position < text.size() && (text[position] == ' ' || text[position] == '\r' || text[position] == '\n'))
            ++position;
        if (position == text.size() || text[position] != '%') return position;
        position = line_end(text, position);
    }
}

// The number of the subroutine entry that `line` begins ("dup" and the
// number); none when the line holds no "dup", which ends the entries.
std::optional<long> subroutine_number(std::string_view line, const std::string& context) {
    if (line.find("dup") == std::string_view::npos) return std::nullopt;
    Words words(line);
    std::string_view word;
    if (!words.next(word) || word != "dup") fatal("dup expected.\n! syntax error", context);
    const std::string digits = words.next(word) ? std::string(word) : std::string();
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(digits.c_str(), &end, 10);
    if (end == digits.c_str()) fatal("! integer expected", context);
    if (n < 0) fatal("! Negative subroutine number", context);
    if (errno == ERANGE || n > charstrings::kMaxSubroutineNumber) fatal("! Too many Subrs", context);
    return n;
}

}  // namespace

std::vector<GlyphMeasure> measure_glyphs(LineScanner& ps, const FontDictionary& font, const std::string& font_file) {
    charstrings::Subroutines subroutines;
    find_glyph_programs(ps, font, font_file, subroutines);
    ps.drop_rest_of_line();

    CharstringInterpreter interpreter(subroutines);
    interpreter.start_pass();
    Measurements measurements(interpreter, font_file);
    CharstringInterpreter::Stop stop = interpreter.run(ps);
    while (stop.boundary == CharstringInterpreter::Boundary::kGlyphName) {
        measurements.begin(stop.glyph_name);
        stop = interpreter.run(ps);
    }
    if (stop.boundary != CharstringInterpreter::Boundary::kEnd) ps.fail(ends_inside(font_file));
    return measurements.take();
}

std::vector<GlyphMeasure> measure_glyphs(glyfop::SplitFontProgram& split, const FontDictionary& font,
                                         const std::string& font_file) {
    using Charstring = glyfop::SplitFontProgram::Charstring;
    const std::string& text = split.text;
    auto bytes_of = [&](const Charstring& charstring) {
        return reinterpret_cast<unsigned char*>(&split.bytes[charstring.offset]);
    };
    const std::string subroutine_context = "In the subroutines of " + font_file;

    // The subroutines: on the lines after the /Subrs line, each line that
    // holds "dup" begins an entry ("dup", its number, the next charstring);
    // the first line without ends them. The rest of the line where an
    // entry's charstring ends is passed over.
    charstrings::Subroutines subroutines;
    std::size_t next = 0;  // the first charstring not taken yet
    std::size_t glyphs_line;  // where the /CharStrings line begins
    if (font.subrs_line) {
        std::size_t from = next_line(text, line_end(text, *font.subrs_line));
        while (next < split.charstrings.size() && split.charstrings[next].position < from) ++next;
        for (; next < split.charstrings.size(); ++next) {
            const Charstring& charstring = split.charstrings[next];
            const std::size_t to = std::min(line_end(text, from), charstring.position);
            const std::optional<long> n =
                subroutine_number(std::string_view(text).substr(from, to - from), subroutine_context);
            if (!n) break;
            if (subroutines.size() <= static_cast<std::size_t>(*n)) subroutines.resize(static_cast<std::size_t>(*n) + 1);
            subroutines[static_cast<std::size_t>(*n)] = charstrings::subroutine_of_tokens(
                charstrings::charstring_tokens(bytes_of(charstring), static_cast<long>(charstring.length), split.len_iv));
            from = next_line(text, line_end(text, charstring.position));
        }
        glyphs_line = text.find("/CharStrings", from);
        if (glyphs_line == std::string::npos) fatal(no_glyphs(font_file));
    } else if (font.charstrings_line) {
        glyphs_line = *font.charstrings_line;
    } else {
        fatal(no_glyphs(font_file));
    }

    // The glyph programs: each charstring after the /CharStrings line belongs
    // to the glyph named last before it; the word "end" ends them.
    CharstringInterpreter interpreter(subroutines);
    interpreter.start_pass();
    Measurements measurements(interpreter, font_file);
    std::size_t from = line_end(text, glyphs_line);
    std::string context;  // under a fatal message of the interpreter
    while (next < split.charstrings.size() && split.charstrings[next].position < from) ++next;
    for (;; ++next) {
        const std::size_t to = next < split.charstrings.size() ? split.charstrings[next].position : text.size();
        Words words(std::string_view(text).substr(from, to - from));
        std::string_view word;
        while (words.next(word)) {
            if (word == "end") return measurements.take();
            if (word[0] == '/') measurements.begin(word.substr(1));
        }
        if (next == split.charstrings.size()) break;
        context.assign("In the glyph program /").append(measurements.drawn_name()).append(" of ").append(font_file);
        const Charstring& charstring = split.charstrings[next];
        unsigned char* bytes = bytes_of(charstring);
        const long length = static_cast<long>(charstring.length);
        interpreter.run_charstring(decrypt_charstring(bytes, length, split.len_iv), bytes + length, context);
        from = to;
    }
    fatal(ends_inside(font_file));
}

}  // namespace afmgen
