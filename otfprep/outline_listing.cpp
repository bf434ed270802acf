#include "outline_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "charstring_lister.h"
#include "program_stop.h"

namespace otfprep {

namespace {

enum Operator {
    kHstem = 1,
    kVstem = 3,
    kRlineto = 5,
    kRrcurveto = 8,
    kClosepath = 9,
    kCallsubr = 10,
    kHsbw = 13,
    kEndchar = 14,
    kRmoveto = 21
};
// The subroutine that says "hint replacement" (3 1 3 callothersubr pop
// callsubr): the stems that follow its call are the new set.
constexpr long kHintReplacementSubr = 4;
constexpr int kEscape = 12;
constexpr int kDiv = 12;

// Charstring bytes in the number forms of Type 1 charstrings, appended to
// `bytes`.
class CharstringBytes {
public:
    explicit CharstringBytes(std::string& bytes) : bytes_(bytes) {}
    void number(long value) {
        if (value >= -107 && value <= 107) {
            byte(value + 139);
        } else if (value >= 108 && value <= 1131) {
            byte((value - 108) / 256 + 247);
            byte((value - 108) % 256);
        } else if (value <= -108 && value >= -1131) {
            byte((-value - 108) / 256 + 251);
            byte((-value - 108) % 256);
        } else {
            byte(255);
            const uint32_t bits = static_cast<uint32_t>(static_cast<int32_t>(value));
            for (int shift = 24; shift >= 0; shift -= 8) byte(static_cast<long>(bits >> shift & 0xFF));
        }
    }
    // A length in ticks: a whole number of units, or the exact fraction
    // "p q div" in lowest terms.
    void ticks(int64_t value) {
        if (value % kTicksPerUnit == 0) {
            number(static_cast<long>(value / kTicksPerUnit));
            return;
        }
        const int64_t divisor = common_divisor(value);
        number(static_cast<long>(value / divisor));
        number(static_cast<long>(kTicksPerUnit / divisor));
        byte(kEscape);
        byte(kDiv);
    }
    void op(int code) { byte(code); }

private:
    // The greatest common divisor of `value` (not a multiple of it) and
    // kTicksPerUnit = 2^7 * 3, without std::gcd's loop of divisions: this
    // runs for every coordinate of every glyph.
    static int64_t common_divisor(int64_t value) {
        static_assert(kTicksPerUnit == 128 * 3, "common_divisor knows the factors of kTicksPerUnit");
        const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
        const int twos = std::min(__builtin_ctzll(magnitude), 7);
        return (int64_t{1} << twos) * (magnitude % 3 == 0 ? 3 : 1);
    }
    void byte(long value) { bytes_ += static_cast<char>(static_cast<unsigned char>(value)); }
    std::string& bytes_;
};

std::string escaped_string(const std::string& text) {
    std::string out = "(";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += u < 32 || u == 127 ? ' ' : c;
    }
    return out + ")";
}

std::string decimal(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value == 0 ? 0.0 : value);
    return text;
}

// The font's zones and standard widths as a Type 1 Private dictionary
// gives them; a zone's edges in whole units.
void write_font_hints(const FontHints& hints, std::string& text) {
    const auto numbers = [&text](const char* key, const std::vector<double>& values, bool rounded) {
        if (values.empty()) return;
        text += key;
        text += " [";
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (k > 0) text += ' ';
            text += rounded ? std::to_string(std::lround(values[k])) : decimal(values[k]);
        }
        text += "] def\n";
    };
    // Zones come in pairs; a cut list says nothing.
    if (hints.blue_values.size() % 2 == 0) numbers("/BlueValues", hints.blue_values, true);
    if (hints.other_blues.size() % 2 == 0) numbers("/OtherBlues", hints.other_blues, true);
    if (hints.blue_scale && *hints.blue_scale > 0) text += "/BlueScale " + decimal(*hints.blue_scale) + " def\n";
    if (hints.blue_shift) text += "/BlueShift " + std::to_string(std::lround(*hints.blue_shift)) + " def\n";
    if (hints.blue_fuzz) text += "/BlueFuzz " + std::to_string(std::lround(*hints.blue_fuzz)) + " def\n";
    numbers("/StdHW", hints.std_hw, false);
    numbers("/StdVW", hints.std_vw, false);
    numbers("/StemSnapH", hints.stem_snap_h, false);
    numbers("/StemSnapV", hints.stem_snap_v, false);
}

// A stem's span along its axis, lower end first (a ghost's too).
std::pair<double, double> stem_span(const OutlineStem& stem) {
    return std::minmax(stem.edge, stem.edge + stem.width);
}

bool whole(double value) { return value == std::floor(value) && std::abs(value) < 32000; }

// Of a set of stems in force at once, those of whole units that overlap no
// other of their direction, each once.
std::vector<OutlineStem> lasting_stems(const std::vector<OutlineStem>& stems) {
    std::vector<OutlineStem> kept;
    for (std::size_t i = 0; i < stems.size(); ++i) {
        const OutlineStem& stem = stems[i];
        if (!whole(stem.edge) || !whole(stem.width)) continue;
        const auto [lo, hi] = stem_span(stem);
        bool alone = true;
        for (std::size_t j = 0; j < stems.size() && alone; ++j) {
            if (j == i || stems[j].vertical != stem.vertical) continue;
            const bool same = stems[j].edge == stem.edge && stems[j].width == stem.width;
            const auto [other_lo, other_hi] = stem_span(stems[j]);
            if (same ? j < i : (lo < other_hi && other_lo < hi)) alone = false;
        }
        if (alone) kept.push_back(stem);
    }
    return kept;
}

}  // namespace

bool append_glyph_charstring(const GlyphOutline& outline, std::string& bytes) {
    CharstringBytes out(bytes);
    out.number(0);
    out.ticks(outline.advance);
    out.op(kHsbw);
    const auto put_stems = [&out](const std::vector<OutlineStem>& stems) {
        for (const OutlineStem& stem : lasting_stems(stems)) {
            out.number(static_cast<long>(stem.edge));
            out.number(static_cast<long>(stem.width));
            out.op(stem.vertical ? kVstem : kHstem);
        }
    };
    const auto set_of = [&outline](const OutlineHintSet& set) {
        std::vector<OutlineStem> stems;
        for (const std::size_t k : set.stems) stems.push_back(outline.stems[k]);
        return stems;
    };
    // Every stem holds until the first hint mask, unless that mask comes
    // before the drawing; each later mask replaces the set where it comes.
    const std::vector<OutlineHintSet>& sets = outline.hint_sets;
    std::size_t next_set = 0;
    if (!sets.empty() && sets[0].before_drawing) {
        while (next_set + 1 < sets.size() && sets[next_set + 1].before_drawing) ++next_set;
        put_stems(set_of(sets[next_set++]));
    } else {
        put_stems(outline.stems);
    }
    bool replaced = false;
    const auto replace_up_to = [&](std::size_t segment) {
        // Of masks that come together, the last holds.
        std::size_t last = sets.size();
        for (; next_set < sets.size() && sets[next_set].at_segment <= segment; ++next_set) last = next_set;
        if (last == sets.size()) return;
        out.number(kHintReplacementSubr);
        out.op(kCallsubr);
        put_stems(set_of(sets[last]));
        replaced = true;
    };
    TickPoint current;  // hsbw puts the current point at the origin
    for (const OutlineContour& contour : outline.contours) {
        replace_up_to(contour.first);
        out.ticks(contour.start.x - current.x);
        out.ticks(contour.start.y - current.y);
        out.op(kRmoveto);
        current = contour.start;
        for (std::size_t s = contour.first; s < contour.end; ++s) {
            if (s > contour.first) replace_up_to(s);
            const OutlineSegment& segment = outline.segments[s];
            if (segment.curve) {
                out.ticks(segment.c1.x - current.x);
                out.ticks(segment.c1.y - current.y);
                out.ticks(segment.c2.x - segment.c1.x);
                out.ticks(segment.c2.y - segment.c1.y);
                out.ticks(segment.to.x - segment.c2.x);
                out.ticks(segment.to.y - segment.c2.y);
                out.op(kRrcurveto);
            } else {
                out.ticks(segment.to.x - current.x);
                out.ticks(segment.to.y - current.y);
                out.op(kRlineto);
            }
            current = segment.to;
        }
        // closepath draws the line back to the start and leaves the current
        // point where the last segment ended.
        out.op(kClosepath);
    }
    out.op(kEndchar);
    return replaced;
}

void FontListing::write(const std::function<void(const std::string&)>& write) const {
    // Pieces small enough for the heap the conversion freed (a larger
    // block would be fresh memory, every page of it a fault).
    constexpr std::size_t kPiece = 16 * 1024;
    const FontFacts& f = head.facts;
    std::string text;
    text += "%!PS-AdobeFont-1.0: " + f.postscript_name + " " + f.version + "\n";
    text += "% " + head.source + "\n";
    text += "11 dict begin\n";
    text += "/FontInfo 8 dict dup begin\n";
    text += "/version " + escaped_string(f.version) + " readonly def\n";
    text += "/Notice " + escaped_string(f.notice) + " readonly def\n";
    text += "/FullName " + escaped_string(f.full_name) + " readonly def\n";
    text += "/FamilyName " + escaped_string(f.family_name) + " readonly def\n";
    text += "/Weight " + escaped_string(f.weight) + " readonly def\n";
    text += "/ItalicAngle " + decimal(f.italic_angle) + " def\n";
    text += std::string("/isFixedPitch ") + (f.fixed_pitch ? "true" : "false") + " def\n";
    text += "end readonly def\n";
    text += "/FontName /" + f.postscript_name + " def\n";
    text += "/PaintType 0 def\n";
    text += "/FontType 1 def\n";
    const std::string scale = decimal(1.0 / static_cast<double>(head.units_per_em));
    text += "/FontMatrix [" + scale + " 0 0 " + scale + " 0 0] readonly def\n";
    text += "/Encoding StandardEncoding def\n";
    text += "/FontBBox {" + std::to_string(head.font_bbox[0]) + " " + std::to_string(head.font_bbox[1]) + " " +
            std::to_string(head.font_bbox[2]) + " " + std::to_string(head.font_bbox[3]) + "} readonly def\n";
    text += "currentdict end\n";
    text += "currentfile eexec\n";
    text += "dup /Private 8 dict dup begin\n";
    text += "/RD {string currentfile exch readstring pop} executeonly def\n";
    text += "/ND {noaccess def} executeonly def\n";
    text += "/NP {noaccess put} executeonly def\n";
    text += "/MinFeature {16 16} def\n";
    write_font_hints(head.hints, text);
    if (head.hint_replacement) {
        // Flex's othersubrs 0 to 2, an empty subroutine, and hint replacement.
        text += "/Subrs 5 array\n";
        text += "dup 0 {  3 0 callothersubr pop pop setcurrentpoint return } NP\n";
        text += "dup 1 {  0 1 callothersubr return } NP\n";
        text += "dup 2 {  0 2 callothersubr return } NP\n";
        text += "dup 3 {  return } NP\n";
        text += "dup 4 {  3 1 3 callothersubr pop callsubr return } NP\n";
        text += "ND\n";
    }
    text += "/password 5839 def\n";
    text += "2 index /CharStrings " + std::to_string(glyphs.size()) + " dict dup begin\n";

    text.reserve(2 * kPiece);
    std::string bytes;  // the lister takes bytes it may change
    for (const ListedGlyph& glyph : glyphs) {
        text += '/';
        text += glyph.name;
        text += ' ';
        bytes.assign(charstrings, glyph.charstring_at, glyph.charstring_size);
        glyfop::list_charstring(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<long>(bytes.size()), -1, text);
        text += "ND\n";
        if (text.size() >= kPiece) {
            write(text);
            text.clear();
        }
    }

    text += "end\n";
    text += "end\n";
    text += "readonly put\n";
    text += "noaccess put\n";
    text += "dup /FontName get exch definefont pop\n";
    text += "mark currentfile closefile\n";
    write(text);
}

std::string FontListing::text() const {
    std::string text;
    write([&text](const std::string& piece) { text += piece; });
    return text;
}

}  // namespace otfprep
