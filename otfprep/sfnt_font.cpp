/*
 * Opens one font of an sfnt file or collection, checks its table directory and glyph places
 * against the file's bytes, and hands the font to a FreeType library built from only the psnames,
 * sfnt, psaux, TrueType and CFF modules. The constructor sets the state the other methods share:
 * the table places, the FreeType face with any chosen instance or axis values, the unit factor for
 * fonts of few units per em, and, for static fonts in their own units, quick CFF and glyf readers.
 * Outlines, control boxes and advances come out in ticks, from those readers when they serve, else
 * from FreeType's unhinted outlines, which FreeTypeContours turns into lines and cubics. Glyph
 * names and font facts come from the font's own tables, with made-up names for glyphs left
 * unnamed.
 */
#include "sfnt_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_CID_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H
#include FT_MODULE_H
#include FT_SYSTEM_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_set>

#include "program_stop.h"

// The classes of the FreeType modules otfprep uses (its archive defines
// them; each begins with its FT_Module_Class).
extern "C" const FT_Module_Class psnames_module_class, sfnt_module_class, psaux_module_class;
// The asm label binds this declaration to the archive's symbol tt_driver_class, so the name used
// here can differ from the one the archive defines; the next line does the same for
// cff_driver_class.
extern "C" const FT_Module_Class truetype_module_class __asm__("tt_driver_class");
extern "C" const FT_Module_Class cff_module_class __asm__("cff_driver_class");

namespace otfprep {

namespace {

// FreeType's words for its error codes.
std::string freetype_error_text(FT_Error error) {
#undef FTERRORS_H_
// FT_ERRORS_H expands each of FreeType's errors through FT_ERRORDEF into a {code, text} entry
// between these braces; undefining its guard first lets it be included again even where another
// header already took it. The closing {0, nullptr} entry ends the list, and the loop skips it by
// its null text.
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
    static const struct {
        int code;
        const char* text;
    } kErrors[] =
#include FT_ERRORS_H
    for (const auto& e : kErrors)
        if (e.text != nullptr && e.code == error) return e.text;
    // A code missing from the list is given by number: an unlisted code N gives "FreeType error
    // N".
    return "FreeType error " + std::to_string(error);
}

bool has_sfnt_signature(std::string_view data) {
    // Fewer than four bytes hold no signature at all, so the comparison never reads past the data.
    if (data.size() < 4) return false;
    const std::string_view start = data.substr(0, 4);
    return start == std::string_view("\0\1\0\0", 4) || start == "OTTO" || start == "true" || start == "ttcf";
}

// Whether a character may stand in a glyph name, by its code (a table: every
// glyph name of the font passes it).
constexpr std::array<bool, 256> kNameCharacters = [] {
    // Starts all false, then admits codes 33 to 126 and takes back the listed delimiters; space,
    // control codes, DEL and every byte above 127 stay out.
    std::array<bool, 256> table{};
    for (int c = 33; c < 127; ++c) table[static_cast<std::size_t>(c)] = true;
    for (const char c : std::string_view("()[]{}<>/%\";"))
        table[static_cast<unsigned char>(c)] = false;
    return table;
}();

// A glyph name that every reader of the kit takes as one word: printable
// ASCII without the delimiters of PostScript, of the line scanner and of
// METAFONT's strings.
bool usable_glyph_name(std::string_view name) {
    // Empty names and names longer than 127 bytes are refused before any character is looked at.
    if (name.empty() || name.size() > 127) return false;
    for (const unsigned char c : name)
        if (!kNameCharacters[c]) return false;
    return true;
}

// The value in upper-case hex, zero-padded to at least `digits` digits after the prefix: 0x41 with
// "uni" and 4 gives uni0041, 0x1F600 with "u" and 5 gives u1F600.
std::string hex_name(const char* prefix, unsigned long value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%0*lX", prefix, digits, value);
    return text;
}

// UTF-16BE (or a one-byte encoding, whose bytes above 127 become "?") as UTF-8.
std::string name_text(std::string_view bytes, bool utf16) {
    std::string text;
    if (!utf16) {
        // The one-byte path keeps ASCII as it is; no code page is applied.
        for (const char c : bytes) text += static_cast<unsigned char>(c) < 128 ? c : '?';
        return text;
    }
    const auto unit = [&](std::size_t i) {
        return static_cast<unsigned long>(static_cast<unsigned char>(bytes[i])) << 8 | static_cast<unsigned char>(bytes[i + 1]);
    };
    // Reads big-endian 16-bit units; an odd last byte has no partner and is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned long c = unit(i);
        // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the loop then steps past both units.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        }
        // UTF-8 in one byte below 0x80, two below 0x800, three below 0x10000, four above.
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | c >> 12);
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | c >> 18);
            text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The name table's string `id`: English of Windows first, then any of
// Windows or Unicode, then Macintosh Roman English, then any.
std::optional<std::string> sfnt_name(const SfntView& names, unsigned id) {
    // A missing table yields no string, so callers fall back with value_or.
    if (names.size() == 0) return std::nullopt;
    // The header holds the record count at byte 2 and the offset of the string storage at byte 4;
    // 12-byte records follow from byte 6 (platform, encoding, language, name ID, length, offset),
    // so record 2 starts at byte 30.
    const uint16_t count = names.u16(2);
    const SfntView strings = names.from(names.u16(4));
    int best_rank = 99;
    std::optional<std::string> best;
    for (uint16_t i = 0; i < count; ++i) {
        const std::size_t record = 6 + 12u * i;
        if (names.u16(record + 6) != id) continue;
        const uint16_t platform = names.u16(record);
        const uint16_t encoding = names.u16(record + 2);
        const uint16_t language = names.u16(record + 4);
        // Lower ranks are better: 0 for Windows US English, 1 for other Windows or Unicode
        // records, 2 for Macintosh Roman English, 4 for the rest.
        int rank = 4;
        if (platform == TT_PLATFORM_MICROSOFT && language == TT_MS_LANGID_ENGLISH_UNITED_STATES) rank = 0;
        else if (platform == TT_PLATFORM_MICROSOFT || platform == TT_PLATFORM_APPLE_UNICODE) rank = 1;
        else if (platform == TT_PLATFORM_MACINTOSH && language == 0 && encoding == 0) rank = 2;
        // Only a strictly better rank replaces the choice, so among records of one rank the first
        // in the table wins, and a record is decoded only when it beats the choice so far.
        if (rank >= best_rank) continue;
        best_rank = rank;
        // A record's offset counts from the string storage; Windows and Unicode records are read
        // as UTF-16BE, all others one byte to a character.
        const SfntView text = strings.part(names.u16(record + 10), names.u16(record + 8));
        best = name_text(text.bytes(), platform == TT_PLATFORM_MICROSOFT || platform == TT_PLATFORM_APPLE_UNICODE);
    }
    return best;
}

std::string tag_text(FT_ULong tag) {
    std::string text;
    // The highest byte first, as tags are stored, giving four characters.
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>(tag >> shift & 0xFF);
    return text;
}

}  // namespace

// Owns FreeType's library and the one face opened in it; FreeType's allocations go through this
// struct's memory record to malloc, free and realloc, so the record must live as long as the
// library, which it does as a member of the same struct.
struct SfntFont::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_MemoryRec_ memory{nullptr, [](FT_Memory, long size) { return std::malloc(static_cast<std::size_t>(size)); },
                         [](FT_Memory, void* block) { std::free(block); },
                         [](FT_Memory, long, long size, void* block) {
                             return std::realloc(block, static_cast<std::size_t>(size));
                         }};
    // The face is released before the library it belongs to.
    ~Library() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_Library(library);
    }
};

// Stops with a fatal message at the first check that fails: signature, table directory, outlines
// present, FreeType's reading, loca places, then the chosen instance and axes.
SfntFont::SfntFont(const std::string& file, std::string_view data, const FontChoice& choice)
    : file_(file), data_(data), library_(std::make_unique<Library>()) {
    // data_ is only a view: the caller keeps the bytes alive for as long as this font, since
    // FreeType reads the face from them in place.
    if (data_.empty()) fatal("! " + file_ + " is not an OpenType or TrueType font: it is empty");
    if (!has_sfnt_signature(data_))
        fatal("! " + file_ + " is not an OpenType or TrueType font: it begins with none of 00010000, OTTO, true, ttcf");
    collection_ = data_.compare(0, 4, "ttcf") == 0;

    // The table directory of the chosen font: every table must lie within
    // the file (FreeType reads a table cut short as a shorter one).
    const SfntView whole(data_, file_, "table directory");
    std::size_t directory = 0;
    if (collection_) {
        // A collection's header gives its font count at byte 8 and each font's directory offset
        // from byte 12, 4 bytes each; with --index 2 the offset is the u32 at byte 20. A single
        // font's directory starts at byte 0.
        const uint32_t fonts = whole.u32(8);
        if (choice.index < 0 || static_cast<unsigned long>(choice.index) >= fonts)
            fatal("! " + file_ + " is a collection of " + std::to_string(fonts) + " fonts: there is no font " +
                  std::to_string(choice.index) + " (--index counts from 0)");
        directory = whole.u32(12 + 4 * static_cast<std::size_t>(choice.index));
    } else if (choice.index != 0) {
        fatal("! " + file_ + " is a single font, not a collection: --index " + std::to_string(choice.index) +
              " names none");
    }
    // The directory holds its table count at byte 4 and 16-byte records from byte 12: tag,
    // checksum, offset at +8, length at +12.
    const uint16_t table_count = whole.u16(directory + 4);
    for (uint16_t i = 0; i < table_count; ++i) {
        const std::size_t record = directory + 12 + 16u * i;
        // Offset and length are widened to 64 bits, so their sum cannot wrap around and pass the
        // check: two u32 values near 4 GB add to about 8 GB, above any file's size.
        const uint64_t offset = whole.u32(record + 8);
        const uint64_t length = whole.u32(record + 12);
        if (offset + length <= data_.size()) {
            table_places_.emplace(tag_text(whole.u32(record)), std::make_pair(offset, length));
            continue;
        }
        fatal("! " + file_ + " is cut or corrupt: its " + tag_text(whole.u32(record)) + " table (bytes " +
                  std::to_string(offset) + " to " + std::to_string(offset + length) + ") runs past the end of the file (" +
                  std::to_string(data_.size()) + " bytes)");
    }

    // Bitmap and colour fonts (sbix, CBDT, SVG only) have neither glyf nor CFF.
    if (table("glyf").size() == 0 && table("CFF ").size() == 0 && table("CFF2").size() == 0)
        fatal("! " + file_ + " has no outlines (a bitmap or colour font): there is nothing to convert");

    // Only the modules that read sfnt, TrueType and CFF fonts: starting all
    // of FreeType's (FT_Init_FreeType) cost a small font's run a twentieth
    // of its time, and the link takes only these from the archive. The
    // TrueType module's variation code also serves CFF2 fonts.
    if (FT_Error error = FT_New_Library(&library_->memory, &library_->library))
        fatal("! FreeType cannot start: " + freetype_error_text(error));
    // FreeType can open a face only through a module added here; each failure names the module.
    for (const FT_Module_Class* module :
         {&psnames_module_class, &sfnt_module_class, &psaux_module_class, &truetype_module_class, &cff_module_class})
        if (FT_Error error = FT_Add_Module(library_->library, module))
            fatal("! FreeType cannot start its " + std::string(module->module_name) + " module: " +
                  freetype_error_text(error));
    // choice.index goes to FreeType as the face index: in a collection, the font whose directory
    // was checked above.
    if (FT_Error error = FT_New_Memory_Face(library_->library, reinterpret_cast<const FT_Byte*>(data_.data()),
                                           static_cast<FT_Long>(data_.size()), choice.index, &library_->face))
        fatal("! " + file_ + " is cut or corrupt: FreeType cannot read it (" + freetype_error_text(error) + ")");
    FT_Face face = library_->face;
    if (!FT_IS_SFNT(face))
        fatal("! " + file_ + " is not an OpenType or TrueType font: FreeType reads it as another format");
    if (!FT_IS_SCALABLE(face))
        fatal("! " + file_ + " has no outlines (a bitmap or colour font): there is nothing to convert");
    // FT_Get_CID_Is_Internally_CID_Keyed returns 0 on success, so a font whose query fails passes
    // this test.
    FT_Bool cid_keyed = 0;
    if (FT_Get_CID_Is_Internally_CID_Keyed(face, &cid_keyed) == 0 && cid_keyed)
        fatal("! " + file_ + " is a CID-keyed CFF font, which otfprep does not take");

    glyph_count_ = static_cast<unsigned>(face->num_glyphs);
    units_per_em_ = face->units_per_EM;
    // Zero or negative units per em are refused before unit_factor_ divides by them; the factor is
    // 100 divided by units per em, rounded up: 1000 and 100 units give 1, 50 give 2, 16 give 7.
    if (units_per_em_ <= 0) fatal("! " + file_ + " is cut or corrupt: its units per em are " + std::to_string(units_per_em_));
    // The listing's font matrix is 1/units per em, and kurvo takes a matrix
    // above 0.01 for none: fewer units per em are counted in a finer unit.
    unit_factor_ = (100 + units_per_em_ - 1) / units_per_em_;

    // TrueType: every glyph's place in the glyf table must lie within it
    // (FreeType reads a glyph past its end as an empty one).
    const SfntView glyf = table("glyf");
    const SfntView loca = table("loca");
    const SfntView head = table("head");
    if (glyf.size() > 0) {
        // head's byte 50 is the loca format: nonzero means 32-bit offsets, zero means 16-bit
        // offsets stored halved, so a short entry of 500 places a glyph at byte 1000.
        const bool long_offsets = head.s16(50) != 0;
        // loca has one more entry than there are glyphs, the last marking the end of the final
        // glyph, hence g runs through glyph_count_ inclusive.
        for (unsigned g = 0; g <= glyph_count_; ++g) {
            const uint64_t at = long_offsets ? loca.u32(4u * g) : 2u * static_cast<uint64_t>(loca.u16(2u * g));
            if (at > glyf.size())
                loca.corrupt("places glyph " + std::to_string(g) + " at byte " + std::to_string(at) +
                             ", past the end of the glyf table (" + std::to_string(glyf.size()) + " bytes)");
        }
    }

    // The default's PostScript name is kept before any instance is set: facts() builds an
    // instance's name from its family part when FreeType gives none.
    const char* postscript_name = FT_Get_Postscript_Name(face);
    default_postscript_name_ = postscript_name != nullptr ? postscript_name : "";
    // Instances and axes apply only to variable fonts; a static font asked for either stops.
    if (choice.instance || !choice.axes.empty()) {
        FT_MM_Var* variation = nullptr;
        if (!FT_HAS_MULTIPLE_MASTERS(face) || FT_Get_MM_Var(face, &variation) != 0)
            fatal("! " + file_ + " is not a variable font: it has no instances or axes to choose");
        // Frees FreeType's variation description on leaving this block.
        struct Release {
            FT_Library library;
            FT_MM_Var* variation;
            ~Release() { FT_Done_MM_Var(library, variation); }
        } release{library_->library, variation};
        if (choice.instance) {
            std::string known;
            FT_UInt chosen = 0;
            // Named instances are searched in order; chosen holds the found index plus one,
            // because FT_Set_Named_Instance counts instances from 1, 0 being the default, and it
            // doubles as the loop's found flag. `known` gathers the names for the message.
            for (FT_UInt i = 0; i < variation->num_namedstyles && chosen == 0; ++i) {
                const std::string name = sfnt_name(table("name"), variation->namedstyle[i].strid).value_or("");
                if (name == *choice.instance) chosen = i + 1;
                known += (known.empty() ? "" : ", ") + name;
            }
            if (chosen == 0)
                fatal("! " + file_ + " has no instance named " + *choice.instance + " (it has: " + known + ")");
            instance_style_ = *choice.instance;
            if (FT_Error error = FT_Set_Named_Instance(face, chosen))
                fatal("! " + file_ + ": FreeType cannot set the instance " + *choice.instance + " (" +
                      freetype_error_text(error) + ")");
        }
        if (!choice.axes.empty()) {
            // Axis values start from the face's current design coordinates, so after a named
            // instance only the axes given on the command line change; when FreeType cannot give
            // them, each axis's default is used.
            std::vector<FT_Fixed> coordinates(variation->num_axis);
            if (FT_Get_Var_Design_Coordinates(face, variation->num_axis, coordinates.data()) != 0)
                for (FT_UInt a = 0; a < variation->num_axis; ++a) coordinates[a] = variation->axis[a].def;
            for (const auto& [tag, value] : choice.axes) {
                FT_UInt a = 0;
                std::string known;
                for (; a < variation->num_axis; ++a) {
                    if (tag_text(variation->axis[a].tag) == tag) break;
                    known += (known.empty() ? "" : ", ") + tag_text(variation->axis[a].tag);
                }
                if (a == variation->num_axis) fatal("! " + file_ + " has no axis " + tag + " (it has: " + known + ")");
                const double low = variation->axis[a].minimum / 65536.0;
                const double high = variation->axis[a].maximum / 65536.0;
                // The check is inclusive and in design units, converted from FreeType's 16.16
                // fixed point.
                if (value < low || value > high) {
                    char range[96];
                    std::snprintf(range, sizeof range, "%g to %g: %g is outside", low, high, value);
                    fatal("! " + file_ + ": the axis " + tag + " runs from " + range);
                }
                // Design values go to FreeType in 16.16: 650.5 becomes 42631168.
                coordinates[a] = static_cast<FT_Fixed>(std::lround(value * 65536.0));
                // The style suffix keeps only letters and digits of tag and value: wght 650.5 adds
                // wght6505, and several axes append in the order given.
                char suffix[64];
                std::snprintf(suffix, sizeof suffix, "%s%g", tag.c_str(), value);
                for (const char c : std::string(suffix))
                    if (std::isalnum(static_cast<unsigned char>(c))) axes_style_ += c;
            }
            if (FT_Error error = FT_Set_Var_Design_Coordinates(face, variation->num_axis, coordinates.data()))
                fatal("! " + file_ + ": FreeType cannot set the axis values (" + freetype_error_text(error) + ")");
        }
    }

    // Bounds read without FreeType: static fonts in their own units.
    const SfntView cff = table("CFF ");
    const SfntView hhea = table("hhea");
    // The quick readers work in the font's own units with no variation applied, so they are built
    // only for static fonts with a unit factor of 1; other fonts go through FreeType for every
    // glyph.
    if (!FT_HAS_MULTIPLE_MASTERS(face) && unit_factor_ == 1) {
        if (cff.size() > 0) cff_charstrings_ = std::make_unique<CffCharstrings>(cff.bytes(), units_per_em_);
        // hhea's byte 34 holds the count of full hmtx entries, which needs a table of at least 36
        // bytes.
        if (glyf.size() > 0 && hhea.size() >= 36)
            glyf_bounds_ = std::make_unique<GlyfBounds>(glyf.bytes(), loca.bytes(), head.s16(50) != 0,
                                                        table("hmtx").bytes(), hhea.u16(34), glyph_count_);
    }

    // One font unit is 64 of FreeType's 26.6 units: the outlines come
    // unhinted and unrounded, exact for whole units, their halves and finer
    // variation deltas.
    if (FT_Error error = FT_Set_Char_Size(face, 0, units_per_em_ * 64, 72, 72))
        fatal("! " + file_ + ": FreeType cannot scale it to its units (" + freetype_error_text(error) + ")");
}

SfntFont::~SfntFont() = default;

std::optional<std::array<long, 4>> SfntFont::declared_box() const {
    // head stores xMin, yMin, xMax and yMax as signed 16-bit values at bytes 36 to 42; each is
    // scaled to the finer unit, and a box with no width or no height counts as undeclared.
    const SfntView head = table("head");
    const std::array<long, 4> box = {head.s16(36) * unit_factor_, head.s16(38) * unit_factor_,
                                     head.s16(40) * unit_factor_, head.s16(42) * unit_factor_};
    if (box[0] >= box[2] || box[1] >= box[3]) return std::nullopt;
    return box;
}

SfntView SfntFont::table(const char* tag) const {
    // A tag with no table gives an empty view, which callers test by its size of 0; the view's
    // name appears in its messages.
    const auto found = table_places_.find(tag);
    const std::string part = std::string(tag) + " table";
    if (found == table_places_.end()) return SfntView({}, file_, part);
    return SfntView(data_.substr(found->second.first, found->second.second), file_, part);
}

namespace {

// FreeType's outline of one contour as lines and cubics in ticks: implied
// on-curve points of quadratic pieces are the exact midpoints, quadratic
// pieces their exact cubics.
class FreeTypeContours {
public:
    // Converts one outline's 26.6 points to ticks by ticks_per_point and passes each contour to
    // `builder` as a start, lines, cubics and a close; the outline, file name and builder are held
    // by reference and must outlive it.
    FreeTypeContours(const FT_Outline& outline, int64_t ticks_per_point, const std::string& file, unsigned glyph,
                     ContourBuilder& builder)
        : outline_(outline), scale_(ticks_per_point), file_(file), glyph_(glyph), builder_(builder) {}

    // `first` and `last` index the contour's first and last points. A first conic control starts
    // the contour at the last point when that is on the curve, which is then left out of the loop,
    // else at the midpoint of the first and last controls: conic A, on B, conic C start midway
    // between A and C, draw A to B and close with C back to the start.
    void contour(int first, int last) {
        int limit = last;
        int at = first;
        TickPoint start = point(first);
        const int first_tag = tag(first);
        if (first_tag == FT_CURVE_TAG_CUBIC) broken();
        if (first_tag == FT_CURVE_TAG_CONIC) {
            if (tag(last) == FT_CURVE_TAG_ON) {
                start = point(last);
                limit = last - 1;
            } else {
                start = middle(start, point(last));
            }
            at = first - 1;  // the first point is a control point, taken in the loop
        }
        builder_.start(start);
        while (at < limit) {
            ++at;
            const int t = tag(at);
            if (t == FT_CURVE_TAG_ON) {
                builder_.line(point(at));
            } else if (t == FT_CURVE_TAG_CONIC) {
                TickPoint control = point(at);
                // Consecutive conic controls imply an on-curve point midway between them; the run
                // ends at an on-curve point or, at the contour's end, at the start.
                for (;;) {
                    if (at >= limit) {
                        conic(control, start);
                        break;
                    }
                    ++at;
                    const int next = tag(at);
                    if (next == FT_CURVE_TAG_ON) {
                        conic(control, point(at));
                        break;
                    }
                    if (next != FT_CURVE_TAG_CONIC) broken();
                    const TickPoint following = point(at);
                    conic(control, middle(control, following));
                    control = following;
                }
            } else {
                // A cubic needs two control points in a row; the point after them ends it, or,
                // past the contour's end, the start does and the loop ends.
                if (at + 1 > limit || tag(at + 1) != FT_CURVE_TAG_CUBIC) broken();
                const TickPoint c1 = point(at);
                const TickPoint c2 = point(at + 1);
                at += 2;
                if (at <= limit) {
                    builder_.cubic(c1, c2, point(at));
                } else {
                    builder_.cubic(c1, c2, start);
                    break;
                }
            }
        }
        builder_.close();
    }

private:
    // Each 26.6 coordinate is 6 × unit_factor_ ticks, so every point is a multiple of 6 ticks.
    TickPoint point(int i) const {
        return TickPoint{outline_.points[i].x * scale_, outline_.points[i].y * scale_};
    }
    int tag(int i) const { return FT_CURVE_TAG(outline_.tags[i]); }
    // Integer halves stay exact: two multiples of 6 ticks have a midpoint that is a multiple of 3.
    static TickPoint middle(TickPoint a, TickPoint b) { return TickPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

    // The cubic of a quadratic piece: its control points two thirds of the
    // way from each end to the quadratic's control point.
    void conic(TickPoint control, TickPoint to) {
        const TickPoint from = builder_.current();
        // `from` is a point or a midpoint, a multiple of 3 ticks, and the control a multiple of 6,
        // so from + 2 × control divides by 3 exactly: from 0 and control 6 give 4.
        const TickPoint c1{(from.x + 2 * control.x) / 3, (from.y + 2 * control.y) / 3};
        const TickPoint c2{(to.x + 2 * control.x) / 3, (to.y + 2 * control.y) / 3};
        builder_.cubic(c1, c2, to);
    }
    // Every point-tag order the reader does not take ends here with a fatal message.
    [[noreturn]] void broken() const {
        fatal("! " + file_ + " is cut or corrupt: the outline of glyph " + std::to_string(glyph_) +
              " has cubic control points out of order");
    }

    const FT_Outline& outline_;
    const int64_t scale_;
    const std::string& file_;
    const unsigned glyph_;
    ContourBuilder& builder_;
};

}  // namespace

FT_GlyphSlot SfntFont::load_glyph(GlyphId glyph) const {
    FT_Face face = library_->face;
    // No hinting, bitmaps or autohinting: the slot gets the glyph's unhinted outline, scaled by
    // the char size set in the constructor to 64 per font unit.
    if (FT_Error error = FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT))
        fatal("! " + file_ + " is cut or corrupt: FreeType cannot load glyph " + std::to_string(glyph) + " (" +
              freetype_error_text(error) + ")");
    const FT_GlyphSlot slot = face->glyph;
    // A glyph that loads but is not an outline is refused rather than read as empty.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        fatal("! " + file_ + ": glyph " + std::to_string(glyph) + " is no outline (a bitmap or colour glyph)");
    return slot;
}

// 26.6 points at 64 to the unit: 6 ticks each, and `unit_factor_` times as
// many in a finer unit.
int64_t SfntFont::ticks_per_point() const { return 6 * unit_factor_; }

// The advance is FreeType's unhinted one in 16.16 font units.
int64_t SfntFont::advance_ticks(FT_GlyphSlot slot) const {
    // With one pixel per font unit the 16.16 advance is in font units: 500 units arrive as
    // 32768000 and become 500 × 384 = 192000 ticks at unit factor 1; llround keeps fractional
    // variation advances to the nearest tick.
    return std::llround(static_cast<double>(slot->linearHoriAdvance) * kTicksPerUnit * unit_factor_ / 65536.0);
}

SfntFont::ControlBox SfntFont::read_control_box(GlyphId glyph) const {
    const FT_GlyphSlot slot = load_glyph(glyph);
    ControlBox result;
    result.advance = advance_ticks(slot);
    // An outline with no points, such as a blank glyph, gives an advance and no box.
    if (slot->outline.n_points == 0) return result;
    FT_BBox box;
    // The control box includes off-curve points, so it encloses the outline without being tight;
    // its 26.6 edges scale to ticks like the points.
    FT_Outline_Get_CBox(&slot->outline, &box);
    const int64_t scale = ticks_per_point();
    result.box = std::make_pair(TickPoint{box.xMin * scale, box.yMin * scale}, TickPoint{box.xMax * scale, box.yMax * scale});
    return result;
}

std::optional<int64_t> SfntFont::unscaled_advance(GlyphId glyph) const {
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE gives the advance in whole font units, not 16.16; its callers use it only
    // with the quick readers, whose fonts have unit factor 1.
    if (FT_Get_Advance(library_->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT,
                       &advance) != 0)
        return std::nullopt;
    return static_cast<int64_t>(advance);
}

std::optional<SfntFont::ControlBox> SfntFont::quick_control_box(GlyphId glyph) const {
    GlyphBound bound;
    // The CFF reader is asked first when it can read this font, the glyf reader otherwise; an
    // unknown bound or a missing advance gives no result, and nothing is read through FreeType.
    if (cff_charstrings_ && cff_charstrings_->usable()) bound = cff_charstrings_->bound(glyph);
    else if (glyf_bounds_) bound = glyf_bounds_->bound(glyph);
    if (!bound.known) return std::nullopt;
    const std::optional<int64_t> advance = unscaled_advance(glyph);
    if (!advance) return std::nullopt;
    ControlBox result;
    result.advance = *advance * kTicksPerUnit;
    // A known bound without a box is an empty glyph: the result has its advance and no box.
    if (bound.box) {
        // Ticks, rounded outward: a bound stays a bound.
        const auto low = [](double units) { return static_cast<int64_t>(std::floor(units * kTicksPerUnit)); };
        // Flooring the low corner and ceiling the high one: llx 10.3 units gives floor(3955.2) =
        // 3955 ticks, urx 10.3 gives 3956.
        const auto high = [](double units) { return static_cast<int64_t>(std::ceil(units * kTicksPerUnit)); };
        result.box = std::make_pair(TickPoint{low(bound.box->llx), low(bound.box->lly)},
                                    TickPoint{high(bound.box->urx), high(bound.box->ury)});
    }
    return result;
}

void SfntFont::read_outline(GlyphId glyph, GlyphOutline& result) const {
    // The CFF reader's outline stands only when FreeType also gives the unscaled advance;
    // otherwise the glyph is read through FreeType.
    if (cff_charstrings_ && cff_charstrings_->outline(glyph, result)) {
        if (const std::optional<int64_t> advance = unscaled_advance(glyph)) {
            result.advance = *advance * kTicksPerUnit;
            return;
        }
    }
    read_freetype_outline(glyph, result);
}

void SfntFont::read_freetype_outline(GlyphId glyph, GlyphOutline& result) const {
    const FT_GlyphSlot slot = load_glyph(glyph);
    result.advance = advance_ticks(slot);
    const FT_Outline& outline = slot->outline;
    ContourBuilder builder(result);
    FreeTypeContours contours(outline, ticks_per_point(), file_, glyph, builder);
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        // Each entry is a contour's last point index; it must lie at or after the contour's first
        // point and inside the outline before any of its points is read.
        const int last = outline.contours[c];
        if (last < first || last >= outline.n_points)
            fatal("! " + file_ + " is cut or corrupt: the outline of glyph " + std::to_string(glyph) +
                  " has contour ends out of order");
        contours.contour(first, last);
        first = last + 1;
    }
}

std::vector<double> SfntFont::normalized_coordinates() const {
    FT_Face face = library_->face;
    std::vector<double> coordinates;
    FT_MM_Var* variation = nullptr;
    // A static font, or one whose variation description FreeType cannot give, has no coordinates:
    // the result is empty.
    if (!FT_HAS_MULTIPLE_MASTERS(face) || FT_Get_MM_Var(face, &variation) != 0) return coordinates;
    std::vector<FT_Fixed> blend(variation->num_axis, 0);
    const FT_UInt axes = variation->num_axis;
    // Only the axis count is needed, so the description is freed before the blend values are read.
    FT_Done_MM_Var(library_->library, variation);
    if (axes > 0 && FT_Get_Var_Blend_Coordinates(face, axes, blend.data()) != 0)
        fatal("! " + file_ + ": FreeType cannot give the instance's normalized axis values");
    // FreeType's normalized values are 16.16, each from -1 to 1 with 0 at the default: 0.5 arrives
    // as 32768.
    for (const FT_Fixed value : blend) coordinates.push_back(static_cast<double>(value) / 65536.0);
    return coordinates;
}

std::optional<GlyphId> SfntFont::glyph_of_unicode(char32_t code) const {
    FT_Face face = library_->face;
    // Without a Unicode cmap no code has a glyph.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return std::nullopt;
    const FT_UInt glyph = FT_Get_Char_Index(face, code);
    // FreeType gives glyph 0 for an unmapped code, so it counts as none; an index at or past the
    // glyph count is refused too.
    if (glyph == 0 || glyph >= glyph_count_) return std::nullopt;
    return static_cast<GlyphId>(glyph);
}

GlyphNames SfntFont::glyph_names() const {
    FT_Face face = library_->face;
    GlyphNames names(glyph_count_);
    if (glyph_count_ == 0) return names;
    // Own names first, so that a made-up name never takes one the font gives;
    // of two glyphs of one name the first keeps it.
    names.give(0, ".notdef");
    // Records whether any glyph is left without a name, so the filling below runs only then.
    bool unnamed = false;
    const auto take = [&](unsigned g, std::string_view name) {
        // A name is refused when it is .notdef, fails usable_glyph_name, or is not taken by give,
        // as for a second glyph of a name already given.
        if (name == ".notdef" || !usable_glyph_name(name) || !names.give(static_cast<GlyphId>(g), name)) unnamed = true;
    };
    if (cff_charstrings_ && cff_charstrings_->has_glyph_names()) {
        // The charset's names, read in place (FreeType copies each).
        for (unsigned g = 1; g < glyph_count_; ++g) take(g, cff_charstrings_->glyph_name(g));
    } else if (FT_HAS_GLYPH_NAMES(face)) {
        char buffer[256];
        for (unsigned g = 1; g < glyph_count_; ++g) {
            // FreeType copies each post-table name into the buffer; a glyph it cannot name is left
            // for the filling below.
            if (FT_Get_Glyph_Name(face, g, buffer, sizeof buffer) != 0) {
                unnamed = true;
                continue;
            }
            take(g, buffer);
        }
    } else {
        // A font with no names leaves every glyph but .notdef to be filled; a font of one glyph
        // needs none.
        unnamed = glyph_count_ > 1;
    }
    if (!unnamed) return names;

    // The others: uniXXXX (uXXXXX) of the glyph's lowest Unicode value, else glyphN.
    std::vector<unsigned long> unicode(glyph_count_, 0);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
        FT_UInt glyph = 0;
        // The walk ends when FreeType returns glyph 0; codes come in increasing order, so each
        // glyph keeps its lowest code, and glyphs past the count are ignored.
        for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0; code = FT_Get_Next_Char(face, code, &glyph))
            if (glyph < glyph_count_ && (unicode[glyph] == 0 || code < unicode[glyph])) unicode[glyph] = code;
    }
    for (unsigned g = 0; g < glyph_count_; ++g) {
        const GlyphId glyph = static_cast<GlyphId>(g);
        if (names.has_name(glyph)) continue;
        // A Unicode name may already belong to a glyph the font names, so give can refuse it; the
        // glyph then gets glyphN.
        if (unicode[g] != 0 &&
            names.give(glyph, unicode[g] <= 0xFFFF ? hex_name("uni", unicode[g], 4) : hex_name("u", unicode[g], 5)))
            continue;
        std::string name = "glyph" + std::to_string(g);
        // glyphN itself may be taken: glyph 7 then tries glyph7.1, glyph7.2 and so on until one is
        // free.
        for (int n = 1; names.taken(name); ++n) name = "glyph" + std::to_string(g) + "." + std::to_string(n);
        names.give(glyph, name);
    }
    return names;
}

FontFacts SfntFont::facts() const {
    FT_Face face = library_->face;
    FontFacts facts;
    // Metrics scale by unit_factor_ to the listing's finer unit and round to whole units.
    const auto units = [this](double value) { return std::lround(value * static_cast<double>(unit_factor_)); };
    // FreeType names an instance's font itself, or gives no name: then the
    // default's family part with the instance's style or the axis values.
    const char* postscript_name = FT_Get_Postscript_Name(face);
    facts.postscript_name = postscript_name != nullptr ? postscript_name : "";
    // A nameless instance borrows the default name's part before its first hyphen: a default of
    // Sans-Regular with the instance Semi Bold gives Sans-SemiBold, and axis values alone give,
    // say, Sans-wght650.
    if (facts.postscript_name.empty() && (!instance_style_.empty() || !axes_style_.empty())) {
        std::string style;
        for (const char c : instance_style_ + axes_style_)
            if (std::isalnum(static_cast<unsigned char>(c))) style += c;
        facts.postscript_name = default_postscript_name_.substr(0, default_postscript_name_.find('-')) + "-" + style;
    }
    const SfntView names = table("name");
    // The typographic family (name ID 16) comes before the family (ID 1), and FreeType's family
    // name is the last resort; value_or builds each fallback even when it is not used.
    facts.family_name = sfnt_name(names, TT_NAME_ID_TYPOGRAPHIC_FAMILY)
                            .value_or(sfnt_name(names, TT_NAME_ID_FONT_FAMILY).value_or(face->family_name ? face->family_name : ""));
    facts.weight = !instance_style_.empty() ? instance_style_ : face->style_name != nullptr ? face->style_name : "";
    facts.full_name = sfnt_name(names, TT_NAME_ID_FULL_NAME).value_or(facts.family_name + " " + facts.weight);
    // A named instance or axis values make another style than the file's own.
    if ((face->face_index >> 16) != 0 || FT_IS_VARIATION(face)) facts.full_name = facts.family_name + " " + facts.weight;
    if (!axes_style_.empty()) facts.full_name += " " + axes_style_;
    facts.version = sfnt_name(names, TT_NAME_ID_VERSION_STRING).value_or("");
    facts.notice = sfnt_name(names, TT_NAME_ID_COPYRIGHT).value_or(sfnt_name(names, TT_NAME_ID_TRADEMARK).value_or(""));
    if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
        // post's italic angle is 16.16 degrees: -12.5 arrives as -819200.
        facts.italic_angle = static_cast<double>(post->italicAngle) / 65536.0;
        facts.fixed_pitch = post->isFixedPitch != 0;
        facts.underline_position = units(post->underlinePosition);
        facts.underline_thickness = units(post->underlineThickness);
    }
    // FreeType's ascender and descender serve when the font has no usable OS/2 table.
    facts.ascender = units(face->ascender);
    facts.descender = units(face->descender);
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        // FreeType marks a font without an OS/2 table by version 0xFFFF; otherwise the typographic
        // ascender and descender take precedence.
        if (os2->version != 0xFFFF) {
            facts.ascender = units(os2->sTypoAscender);
            facts.descender = units(os2->sTypoDescender);
            // Cap and x heights exist only from OS/2 version 2 and count only when positive;
            // otherwise the facts keep their defaults.
            if (os2->version >= 2 && os2->sCapHeight > 0) facts.cap_height = units(os2->sCapHeight);
            if (os2->version >= 2 && os2->sxHeight > 0) facts.x_height = units(os2->sxHeight);
        }
    }
    return facts;
}

}  // namespace otfprep
