/*
 * Builds synthetic Type 1 fonts and their companion files from a FontDescription. clear_head
 * writes the cleartext header, or the head_lines as given. private_text writes the Private
 * dictionary with Subrs and CharStrings, each charstring encrypted through encrypt_charstring.
 * pfa_file, pfb_file and t1_file put the eexec-encrypted private text into hexadecimal lines, PFB
 * segments or inline binary, while chr_file keeps it unencrypted. afm_file and cfg_file describe
 * the same glyph list as metrics and as configuration. synthetic_font fills a FontDescription from
 * options with its own seeded generator, so one seed gives one font.
 */
#include "font_builder.h"

#include <cstdio>
#include <stdexcept>

namespace fontbuilder {

namespace {

// "%g" gives 0 as "0" and -12.5 as "-12.5", without trailing zeros.
std::string format_real(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The lenIV leading bytes of every charstring: any values will do.
Bytes leading_bytes(int count) {
    Bytes b;
    // Bytes cycle through 0x71 to 0x7d.
    for (int i = 0; i < count; ++i) b.push_back(static_cast<unsigned char>(0x71 + i % 13));
    return b;
}

bool is_hex_digit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A PFB segment header: the byte 128, the segment type, and the data length as four little-endian
// bytes; a length of 300 gives 2C 01 00 00.
std::string segment(int type, const std::string& data) {
    std::string s;
    s += static_cast<char>(128);
    s += static_cast<char>(type);
    std::uint32_t n = static_cast<std::uint32_t>(data.size());
    for (int shift = 0; shift < 32; shift += 8) s += static_cast<char>((n >> shift) & 0xff);
    return s + data;
}

// A small deterministic generator, so that a seed always gives the same font.
class Random {
public:
    // The seed is multiplied so that neighbouring seeds start far apart; unsigned arithmetic
    // wraps.
    explicit Random(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
    int below(int n) {
        // A linear congruential step; the low 8 bits are dropped because they repeat with short
        // periods, and n must be at least 1.
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 8) % static_cast<unsigned>(n));
    }

private:
    unsigned state_;
};

// Indices 0 to 25 give A to Z, 26 to 51 give a to z, and from 52 on "g52" and so on.
std::string glyph_name(int i) {
    if (i < 26) return std::string(1, static_cast<char>('A' + i));
    if (i < 52) return std::string(1, static_cast<char>('a' + i - 26));
    return "g" + std::to_string(i);
}

// Letters keep their ASCII codes, indices 52 to 179 take codes 128 to 255 (index 60 gives 136),
// and later glyphs get -1 and stay unencoded.
int glyph_code(int i) {
    if (i < 26) return 'A' + i;
    if (i < 52) return 'a' + i - 26;
    if (i - 52 < 128) return 128 + (i - 52);
    return -1;
}

}  // namespace

Markers dash_markers() {
    Markers m;
    m.read = "-|";
    m.put = "|";
    m.def = "|-";
    return m;
}

// The four subroutines that Type 1 fonts conventionally carry at indices 0 to 3; synthetic_font
// places its hint subroutines from index 4 on.
std::vector<Bytes> standard_subrs() {
    return {assemble_charstring("3 0 callothersubr pop pop setcurrentpoint return"),
            assemble_charstring("0 1 callothersubr return"), assemble_charstring("0 2 callothersubr return"),
            assemble_charstring("return")};
}

Bytes encrypt_charstring(const Bytes& plain, int len_iv) {
    // A negative lenIV means charstrings are written plain, with no leading bytes and no
    // encryption.
    if (len_iv < 0) return plain;
    Bytes full = leading_bytes(len_iv);
    full.insert(full.end(), plain.begin(), plain.end());
    return encrypt(full, kCharstringKey);
}

std::string subr_entry(int index, const Bytes& plain, int len_iv, const Markers& markers,
                       const std::string& line_end) {
    Bytes cipher = encrypt_charstring(plain, len_iv);
    // The length written counts the encrypted bytes, the lenIV leading bytes included, because the
    // reading procedure takes exactly that many.
    return "dup " + std::to_string(index) + " " + std::to_string(cipher.size()) + " " + markers.read + " " +
           to_string(cipher) + " " + markers.put + line_end;
}

std::string glyph_entry(const std::string& name, const Bytes& plain, int len_iv, const Markers& markers,
                        const std::string& line_end) {
    Bytes cipher = encrypt_charstring(plain, len_iv);
    return "/" + name + " " + std::to_string(cipher.size()) + " " + markers.read + " " + to_string(cipher) + " " +
           markers.def + line_end;
}

std::string clear_head(const FontDescription& font) {
    // Given head_lines replace the whole generated header, so a test can supply any header of its
    // own.
    if (!font.head_lines.empty()) {
        std::string text;
        for (const std::string& line : font.head_lines) text += line + "\n";
        return text;
    }
    std::string h;
    h += "%!PS-AdobeFont-1.0: " + font.font_name + " 001.000\n";
    h += "%%Title: " + font.font_name + "\n";
    h += "11 dict begin\n";
    h += "/FontInfo 9 dict dup begin\n";
    h += "/version (001.000) readonly def\n";
    h += "/Notice (Synthetic font for the kurvo kit's tests) readonly def\n";
    h += "/FullName (" + font.family_name + " Regular) readonly def\n";
    h += "/FamilyName (" + font.family_name + ") readonly def\n";
    h += "/Weight (Regular) readonly def\n";
    h += "/ItalicAngle " + format_real(font.italic_angle) + " def\n";
    h += std::string("/isFixedPitch ") + (font.fixed_pitch ? "true" : "false") + " def\n";
    h += "/UnderlinePosition -100 def\n";
    h += "/UnderlineThickness 50 def\n";
    h += "end readonly def\n";
    h += "/FontName /" + font.font_name + " def\n";
    h += "/Encoding 256 array\n";
    h += "0 1 255 {1 index exch /.notdef put} for\n";
    // Only codes 0 to 255 enter the Encoding; glyphs with code -1 are reachable only through
    // CharStrings.
    for (const Glyph& g : font.glyphs)
        if (g.code >= 0 && g.code <= 255) h += "dup " + std::to_string(g.code) + " /" + g.name + " put\n";
    h += "readonly def\n";
    h += "/PaintType 0 def\n";
    h += "/FontType 1 def\n";
    h += "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n";
    h += "/FontBBox {-50 -250 1050 950} readonly def\n";
    h += "currentdict end\n";
    return h;
}

std::string private_text(const FontDescription& font) {
    const std::string& e = font.line_end;
    const Markers& m = font.markers;
    std::string p;
    p += "dup /Private 8 dict dup begin" + e;
    p += "/" + m.read + "{string currentfile exch readstring pop}executeonly def" + e;
    p += "/" + m.def + "{noaccess def}executeonly def" + e;
    p += "/" + m.put + "{noaccess put}executeonly def" + e;
    p += "/BlueValues [-20 0 450 470 700 720] def" + e;
    p += "/MinFeature{16 16}def" + e;
    p += "/password 5839 def" + e;
    for (const std::string& line : font.private_lines) p += line + e;
    // 4 is the format's default, so the line is written only when asked for or when the value
    // differs; a negative value is written out as well.
    if (font.write_len_iv || font.len_iv != 4) p += "/lenIV " + std::to_string(font.len_iv) + " def" + e;
    if (font.with_subrs) {
        p += "/Subrs " + std::to_string(font.subrs.size()) + " array" + e;
        for (std::size_t i = 0; i < font.subrs.size(); ++i)
            p += subr_entry(static_cast<int>(i), font.subrs[i], font.len_iv, m, e);
        p += m.def + e;
    }
    p += "2 index /CharStrings " + std::to_string(font.glyphs.size()) + " dict dup begin" + e;
    for (const Glyph& g : font.glyphs) p += glyph_entry(g.name, g.charstring, font.len_iv, m, e);
    p += "end" + e;
    p += "end" + e;
    p += "readonly put" + e;
    p += "noaccess put" + e;
    p += "dup/FontName get exch definefont pop" + e;
    p += "mark currentfile closefile\n";
    return p;
}

Bytes eexec_encrypt(const std::string& text) {
    // Each k gives a different pair of leading bytes; the first k whose encrypted start does not
    // begin with a blank and is not four hexadecimal digits is kept, so a reader cannot take the
    // binary section for hexadecimal. A reader drops the four leading bytes again after
    // decrypting.
    for (unsigned k = 0; k < 65536; ++k) {
        Bytes plain{static_cast<unsigned char>(k & 0xff), static_cast<unsigned char>(k >> 8), 0x2a, 0x5c};
        Bytes head = encrypt(plain, kEexecKey);
        bool all_hex = true;
        for (unsigned char c : head) all_hex = all_hex && is_hex_digit(c);
        if (is_blank(head[0]) || all_hex) continue;
        plain.insert(plain.end(), text.begin(), text.end());
        return encrypt(plain, kEexecKey);
    }
    // Reached only if none of the 65536 pairs qualifies.
    throw std::logic_error("no leading bytes found");
}

std::string trailer() {
    std::string t;
    // 512 zeros in eight lines of 64, ahead of cleartomark.
    for (int i = 0; i < 8; ++i) t += std::string(64, '0') + "\n";
    return t + "cleartomark\n";
}

std::string pfa_from(const std::string& head, const std::string& text, std::size_t digits_per_line) {
    return head + "currentfile eexec\n" + to_hex_lines(eexec_encrypt(text), digits_per_line) + trailer();
}

std::string pfb_from(const std::string& head, const std::string& text) {
    // A text segment, the binary eexec segment, the trailer as text, then 0x80 0x03 to mark the
    // end of the file.
    return segment(1, head + "currentfile eexec\n") + segment(2, to_string(eexec_encrypt(text))) +
           segment(1, trailer()) + std::string("\x80\x03", 2);
}

std::string t1_from(const std::string& head, const std::string& text) {
    // The binary section follows the carriage return directly, with no segment headers.
    return head + "currentfile eexec\r" + to_string(eexec_encrypt(text)) + "\n" + trailer();
}

std::string chr_file(const FontDescription& font) { return clear_head(font) + private_text(font); }

std::string pfa_file(const FontDescription& font, std::size_t digits_per_line) {
    return pfa_from(clear_head(font), private_text(font), digits_per_line);
}

std::string pfb_file(const FontDescription& font) { return pfb_from(clear_head(font), private_text(font)); }

std::string t1_file(const FontDescription& font) { return t1_from(clear_head(font), private_text(font)); }

std::string afm_file(const FontDescription& font) {
    std::string a;
    a += "StartFontMetrics 2.0\n";
    a += "Comment Generated by the kit's test font builder\n";
    a += "FontName " + font.font_name + "\n";
    a += "FullName " + font.family_name + " Regular\n";
    a += "FamilyName " + font.family_name + "\n";
    a += "Weight Regular\n";
    a += "ItalicAngle " + format_real(font.italic_angle) + "\n";
    a += std::string("IsFixedPitch ") + (font.fixed_pitch ? "true" : "false") + "\n";
    a += "FontBBox -50 -250 1050 950\n";
    a += "UnderlinePosition -100\n";
    a += "UnderlineThickness 50\n";
    a += "EncodingScheme FontSpecific\n";
    a += "XHeight " + std::to_string(font.x_height) + "\n";
    a += "StartCharMetrics " + std::to_string(font.glyphs.size()) + "\n";
    for (const Glyph& g : font.glyphs) {
        // Unencoded glyphs carry code -1 in their metrics line.
        a += "C " + std::to_string(g.code) + " ; WX " + std::to_string(g.width) + " ; N " + g.name + " ; B " +
             std::to_string(g.llx) + " " + std::to_string(g.lly) + " " + std::to_string(g.urx) + " " +
             std::to_string(g.ury) + " ;\n";
    }
    a += "EndCharMetrics\n";
    // The kerning section is written only when there are pairs.
    if (!font.kerns.empty()) {
        a += "StartKernData\n";
        a += "StartKernPairs " + std::to_string(font.kerns.size()) + "\n";
        for (const KernPair& k : font.kerns)
            a += "KPX " + k.first + " " + k.second + " " + std::to_string(k.amount) + "\n";
        a += "EndKernPairs\n";
        a += "EndKernData\n";
    }
    a += "EndFontMetrics\n";
    return a;
}

std::string cfg_file(const FontDescription& font) {
    std::string c = "% Configuration written by the kit's test font builder\n";
    c += "Encoding " + font.family_name + " ;\n";
    for (const Glyph& g : font.glyphs) {
        // tex_code -2 means the glyph's own code; any other negative value leaves the glyph out of
        // the configuration.
        int code = g.tex_code == -2 ? g.code : g.tex_code;
        if (code >= 0) c += "C " + std::to_string(code) + " ; N " + g.name + " ;\n";
    }
    return c;
}

FontDescription synthetic_font(const SyntheticOptions& options) {
    Random random(options.seed);
    FontDescription font;
    font.len_iv = options.len_iv;
    if (options.dash_markers) font.markers = dash_markers();
    std::vector<Bytes> standard = standard_subrs();
    // The first four subroutines, or as many as asked for, are the standard ones; the rest are
    // random hint subroutines.
    for (int i = 0; i < options.subrs; ++i) {
        if (i < static_cast<int>(standard.size())) {
            font.subrs.push_back(standard[static_cast<std::size_t>(i)]);
        } else {
            // Hint subroutines, as glyphs call them for hint replacement.
            int y = random.below(600), x = 20 + random.below(300);
            font.subrs.push_back(assemble_charstring(std::to_string(y) + " " + std::to_string(20 + random.below(60)) +
                                                     " hstem " + std::to_string(x) + " " +
                                                     std::to_string(30 + random.below(80)) + " vstem return"));
        }
    }
    // At least one step per side: 10 segments give 2 steps, and 3 give 1.
    const int per_side = options.segments / 4 > 0 ? options.segments / 4 : 1;
    for (int i = 0; i < options.glyphs; ++i) {
        Glyph g;
        g.name = glyph_name(i);
        g.code = glyph_code(i);
        g.width = 400 + random.below(400);
        const int height = 400 + random.below(300);
        const int left = 40, right = g.width - 40;
        g.llx = left - 20;
        g.lly = -20;
        g.urx = right + 20;
        g.ury = height + 20;
        std::string t = "0 " + std::to_string(g.width) + " hsbw";
        // Glyphs call a hint subroutine only when there are any beyond the four standard ones,
        // picking index 4 to subrs - 1.
        if (options.subrs > 4) t += " " + std::to_string(4 + random.below(options.subrs - 4)) + " callsubr";
        t += " " + std::to_string(left) + " 0 rmoveto";
        // Four sides, each in per_side steps; curves bulge outwards, so the
        // outline never crosses itself.
        const int side_dx[4] = {1, 0, -1, 0}, side_dy[4] = {0, 1, 0, -1};
        const int length[4] = {right - left, height, right - left, height};
        for (int side = 0; side < 4; ++side) {
            int done = 0;
            for (int s = 0; s < per_side; ++s) {
                // The last step takes what is left, so the steps sum to the side's length: 500 in
                // 3 steps gives 166, 166 and 168.
                int step = s == per_side - 1 ? length[side] - done : length[side] / per_side;
                done += step;
                int dx = side_dx[side] * step, dy = side_dy[side] * step;
                // The last step of the fourth side would lead back to the start, which closepath
                // already joins.
                if (side == 3 && s == per_side - 1) break;  // closepath draws the last step
                // Steps shorter than 9 units are always drawn as lines.
                if (random.below(2) == 0 || step < 9) {
                    t += " " + std::to_string(dx) + " " + std::to_string(dy) + " rlineto";
                } else {
                    // Control points a third and two thirds along, pushed outwards.
                    int bulge = 1 + random.below(step / 4 + 1);
                    // (ox, oy) points outward from the side: down on the bottom side and to the
                    // right on the right side.
                    int ox = side_dy[side] * bulge, oy = -side_dx[side] * bulge;
                    int ax = dx / 3, ay = dy / 3;
                    int bx = dx / 3, by = dy / 3;
                    // The three deltas sum to (dx, dy), and the outward push on the first control
                    // point is taken back on the last. A step of 90 along the bottom with a bulge
                    // of 5 gives (30,-5) (30,0) (30,5).
                    int cx = dx - ax - bx, cy = dy - ay - by;
                    t += " " + std::to_string(ax + ox) + " " + std::to_string(ay + oy) + " " + std::to_string(bx) +
                         " " + std::to_string(by) + " " + std::to_string(cx - ox) + " " + std::to_string(cy - oy) +
                         " rrcurveto";
                }
            }
        }
        t += " closepath endchar";
        g.charstring = assemble_charstring(t);
        font.glyphs.push_back(g);
    }
    // Names are drawn at random, so pairs can repeat or pair a glyph with itself; amounts run from
    // -5 to -84, and no pairs are made for a font without glyphs.
    for (int k = 0; k < options.kerns && options.glyphs > 0; ++k) {
        KernPair pair;
        pair.first = glyph_name(random.below(options.glyphs));
        pair.second = glyph_name(random.below(options.glyphs));
        pair.amount = -5 - random.below(80);
        font.kerns.push_back(pair);
    }
    return font;
}

}  // namespace fontbuilder
