/*
 * Builds the text of a family's LaTeX files from its members. Series and shapes are ranked by
 * their place in two fixed lists, so font_definition_text declares the members lightest first and
 * then adds ssub substitutions for the slots LaTeX's defaults ask for and the family lacks.
 * package_text makes the family the rm, sf or tt default, chosen by package option, and appends
 * math_declarations. That text is built with math_member and declares symbol fonts from the
 * members in OML, OMS and OMX, with an OT1 member for the operators.
 */
#include "latex_files.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "tex_names.h"

namespace kurvofont {

namespace {

// The series from lightest to heaviest.
const std::vector<std::string> kSeries = {"ul", "el", "l", "sl", "m", "sb", "b", "eb", "ub"};
const std::vector<std::string> kShapes = {"n", "it", "sl", "sc"};

}  // namespace

const std::vector<std::string>& latex_encodings() {
    static const std::vector<std::string> encodings = {"OT1", "T1", "U", "OML", "OMS", "OMX"};
    return encodings;
}
const std::vector<std::string>& latex_series_order() { return kSeries; }
const std::vector<std::string>& latex_shape_order() { return kShapes; }

namespace {

// The index of item in order, so comparing ranks compares lightness, or the order of shapes.
int rank(const std::vector<std::string>& order, const std::string& item) {
    const auto at = std::find(order.begin(), order.end(), item);
    return static_cast<int>(at - order.begin());
}

// The title as the files describe the family: what TeX reads as text of
// the font's name, or the family's own name when that leaves nothing.
std::string described(const std::string& title, const std::string& family) {
    // Falls back to the family so the description in comments and \ProvidesFile is never empty
    // when the family is not.
    const std::string text = tex_text(title);
    return text.empty() ? family : text;
}

// Math accents sit over a letter by its kern with the skew character, as
// plain TeX and LaTeX set it for cmmi and cmsy.
std::string skew_character(const std::string& encoding) {
    if (encoding == "OML") return "\\skewchar\\font=127 ";
    if (encoding == "OMS") return "\\skewchar\\font=48 ";
    return "";
}

// The member of `encoding` for a math version: of the series `series` when
// there is one, else the first; for the operators (OT1) only the upright
// shape of that series.
const FamilyMember* math_member(const std::vector<FamilyMember>& members, const std::string& encoding,
                                const std::string& series) {
    const FamilyMember* chosen = nullptr;
    for (const FamilyMember& m : members) {
        if (m.encoding != encoding) continue;
        if (encoding == "OT1" && (m.series != series || m.shape != "n")) continue;
        if (m.series == series) return &m;
        if (chosen == nullptr) chosen = &m;
    }
    return chosen;
}

// LaTeX's math set up with the family's members in TeX's math encodings
// (and its OT1 roman for the operators): \DeclareSymbolFont for the normal
// math version, \SetSymbolFont for bold where a bold member exists. Empty
// for a family without members in a math encoding.
std::string math_declarations(const std::string& family, const std::vector<FamilyMember>& members) {
    bool math = false;
    // Only OML, OMS or OMX members make math; a family with only OT1 or T1 gets no math set-up,
    // since it lacks the OML letters.
    for (const FamilyMember& m : members) math = math || m.encoding == "OML" || m.encoding == "OMS" || m.encoding == "OMX";
    if (!math) return "";
    struct Role {
        const char* symbol_font;
        const char* encoding;
    };
    static const Role roles[] = {{"operators", "OT1"}, {"letters", "OML"}, {"symbols", "OMS"}, {"largesymbols", "OMX"}};
    std::string text;
    for (const Role& role : roles) {
        // A role is declared only when its encoding has a member; the operators need an upright
        // OT1 member of series m.
        const FamilyMember* normal = math_member(members, role.encoding, "m");
        if (normal == nullptr) continue;
        const auto declared = [&](const FamilyMember& m) {
            return std::string("{") + role.encoding + "}{" + family + "}{" + m.series + "}{" + m.shape + "}\n";
        };
        text += std::string("\\DeclareSymbolFont{") + role.symbol_font + "}" + declared(*normal);
        const FamilyMember* bold = math_member(members, role.encoding, "b");
        // math_member falls back to any series, so the bold version is declared only when the
        // member found really is bold and matches the normal member's shape. An OMX family with
        // only m/n gets no \SetSymbolFont line.
        if (bold != nullptr && bold->series == "b" && bold->shape == normal->shape)
            text += std::string("\\SetSymbolFont{") + role.symbol_font + "}{bold}" + declared(*bold);
    }
    return text;
}

std::string lower(const std::string& text) {
    std::string result = text;
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace

std::string font_definition_file_name(const std::string& encoding, const std::string& family) {
    // "T1" with family "abc" gives "t1abc.fd".
    return lower(encoding) + family + ".fd";
}

std::string font_definition_text(const std::string& family, const std::string& encoding, const std::string& title,
                                 const std::vector<FamilyMember>& members) {
    // The map keyed by ranks sorts the declarations lightest series first; two members in the same
    // slot leave only the later one.
    std::map<std::pair<int, int>, std::string> fonts;  // (series rank, shape rank) -> TeX name
    for (const FamilyMember& m : members)
        if (m.encoding == encoding) fonts[{rank(kSeries, m.series), rank(kShapes, m.shape)}] = m.tex_name;

    const std::string file = font_definition_file_name(encoding, family);
    const std::string description = described(title, family);
    const std::string declare = "\\DeclareFontShape{" + encoding + "}{" + family + "}";
    std::string text = "% " + file + ": " + description + " in " + encoding +
                       ", METAFONT fonts of the kurvo kit.\n"
                       "% Written by kurvofont --install from the fonts installed in this tree;\n"
                       "% each install and uninstall of a member writes it anew.\n"
                       "\\ProvidesFile{" + file + "}[kurvo kit: " + description + ", METAFONT fonts]\n"
                       "\\DeclareFontFamily{" + encoding + "}{" + family + "}{" + skew_character(encoding) + "}\n";
    for (const auto& [slot, name] : fonts)
        text += declare + "{" + kSeries[slot.first] + "}{" + kShapes[slot.second] + "}{<-> " + name + "}{}\n";

    // What LaTeX's defaults ask for and the family lacks: the other slanted
    // shape in the same series; for medium the heaviest lighter series, the
    // family's text weight (Bookman's light), else the lightest heavier one;
    // for bold extended bold, else the heaviest series.
    std::map<std::pair<int, int>, std::pair<int, int>> substitutes;
    std::set<int> series_present;
    for (const auto& [slot, name] : fonts) series_present.insert(slot.first);
    std::map<std::pair<int, int>, bool> available;
    for (const auto& [slot, name] : fonts) available[slot] = true;
    const int italic = rank(kShapes, "it"), slanted = rank(kShapes, "sl");
    // Within each series present, a missing italic points to the slanted shape and a missing
    // slanted to the italic, and never the other way when both exist.
    for (int series : series_present) {
        if (available.count({series, italic}) && !available.count({series, slanted}))
            substitutes[{series, slanted}] = {series, italic};
        if (available.count({series, slanted}) && !available.count({series, italic}))
            substitutes[{series, italic}] = {series, slanted};
    }
    std::set<int> shapes;
    for (const auto& [slot, name] : fonts) shapes.insert(slot.second);
    // Shapes reached only by a substitute also get medium and bx entries, so they are added to the
    // shapes loop.
    for (const auto& [slot, target] : substitutes) shapes.insert(slot.second);
    const int medium = rank(kSeries, "m"), bold = rank(kSeries, "b");
    std::string bold_extended;
    for (int shape : shapes) {
        std::vector<int> series_of_shape;
        for (int series : series_present)
            if (available.count({series, shape}) || substitutes.count({series, shape})) series_of_shape.push_back(series);
        if (series_of_shape.empty()) continue;
        if (std::find(series_of_shape.begin(), series_of_shape.end(), medium) == series_of_shape.end()) {
            // series_of_shape is in ascending rank, so the loop keeps the heaviest series lighter
            // than medium. If none is lighter, the front, the lightest heavier one, remains.
            // Series l and b give m -> l; series sb and b give m -> sb.
            int text_weight = series_of_shape.front();
            for (int series : series_of_shape)
                if (series < medium) text_weight = series;
            substitutes[{medium, shape}] = {text_weight, shape};
        }
        // bx goes to b when the shape has it, else to the heaviest series of that shape.
        const bool has_bold = std::find(series_of_shape.begin(), series_of_shape.end(), bold) != series_of_shape.end();
        bold_extended += declare + "{bx}{" + kShapes[shape] + "}{<-> ssub * " + family + "/" +
                         kSeries[has_bold ? bold : series_of_shape.back()] + "/" + kShapes[shape] + "}{}\n";
    }
    if (!substitutes.empty() || !bold_extended.empty())
        text += "% Substitutes for the series and shapes that LaTeX asks for and the family lacks.\n";
    for (const auto& [slot, target] : substitutes)
        text += declare + "{" + kSeries[slot.first] + "}{" + kShapes[slot.second] + "}{<-> ssub * " + family + "/" +
                kSeries[target.first] + "/" + kShapes[target.second] + "}{}\n";
    return text + bold_extended;
}

std::string package_file_name(const std::string& family) { return family + ".sty"; }

std::string package_text(const std::string& family, const std::string& title,
                         const std::vector<FamilyMember>& members) {
    bool text_encoding = false, cork = false;
    for (const FamilyMember& m : members) {
        text_encoding = text_encoding || m.encoding == "OT1" || m.encoding == "T1";
        cork = cork || m.encoding == "T1";
    }
    const std::string math = math_declarations(family, members);
    const std::string description = described(title, family);
    // A family with members only in U gets no package.
    if (!text_encoding && math.empty()) return "";
    if (!text_encoding)
        return "% " + package_file_name(family) + ": " + description +
               " as METAFONT fonts of the kurvo kit,\n"
               "% written by kurvofont --install. \\usepackage{" + family + "} makes its math fonts\n"
               "% the document's math fonts.\n"
               "\\NeedsTeXFormat{LaTeX2e}\n"
               "\\ProvidesPackage{" + family + "}[kurvo kit: " + description + ", METAFONT fonts]\n" +
               math;
    std::string text = "% " + package_file_name(family) + ": " + description +
                       " as METAFONT fonts of the kurvo kit,\n"
                       "% written by kurvofont --install. \\usepackage{" + family + "} makes it the\n"
                       "% roman family, the document's main family; with the option sf or tt it\n"
                       "% becomes the sans serif or the typewriter family instead.\n"
                       "\\NeedsTeXFormat{LaTeX2e}\n"
                       "\\ProvidesPackage{" + family + "}[kurvo kit: " + description + ", METAFONT fonts]\n"
                       "\\def\\kurvo@role{rm}\n"
                       "\\DeclareOption{rm}{\\def\\kurvo@role{rm}}\n"
                       "\\DeclareOption{sf}{\\def\\kurvo@role{sf}}\n"
                       "\\DeclareOption{tt}{\\def\\kurvo@role{tt}}\n"
                       "\\ProcessOptions\\relax\n";
    // fontenc is loaded with T1 whenever any member is in T1, so the family's T1 shapes are
    // reachable.
    if (cork) text += "\\RequirePackage[T1]{fontenc}\n";
    // \csname builds \rmdefault, \sfdefault or \ttdefault from the chosen option, and the
    // \expandafter chain builds that name before \renewcommand* reads it.
    text += "\\expandafter\\renewcommand\\expandafter*\\csname\\kurvo@role default\\endcsname{" + family + "}\n";
    if (!math.empty()) text += "% The family's math fonts become the document's math fonts.\n" + math;
    return text;
}

}  // namespace kurvofont
