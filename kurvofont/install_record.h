// The record of what kurvofont installed in a TeX tree, kept in the tree
// (fonts/source/kurvo/kurvofont-installed.txt): each font with its LaTeX
// classes, and the folders the installs made. Uninstalling removes what the
// record names, and the files shared by several fonts (kurvobas.mf, the
// LaTeX files of a family) follow from it.
//
// The record lies in a tree that others may write into, so every value is
// checked when it is read: a name is a name, a folder one plain part, the
// LaTeX classes from their short lists, and a font's files follow from its
// folder and TeX name instead of being taken from the text.
#pragma once

#include <string>
#include <vector>

namespace kurvofont {

// The record's place, relative to the tree.
extern const char kRecordPath[];

struct InstalledFont {
    std::string tex_name;
    std::string base_name;
    std::string folder;    // the family's folder name under fonts/source/kurvo
    std::string family;    // the LaTeX family
    std::string title;     // the family's name for people (the AFM's FamilyName)
    std::string encoding;  // one of latex_encodings(): OT1, T1, U, and OML, OMS, OMX for math
    std::string series;
    std::string shape;
    std::string source;  // the font file it was made from

    // Its files, relative to the tree.
    std::string mf_file() const;
    std::string tfm_file() const;
    std::vector<std::string> files() const { return {mf_file(), tfm_file()}; }
};

struct InstallRecord {
    std::vector<std::string> made_folders;  // relative to the tree ("." for the tree itself)
    std::vector<InstalledFont> fonts;
};

// A path the tree may hold: relative, its parts neither empty nor "." nor
// "..", and no control characters; "." alone is the tree itself.
bool is_tree_path(const std::string& relative);

std::string record_text(const InstallRecord& record);

// Reads a record; throws RoadError naming `path` and the line when the text
// is not one that record_text writes or a value is not one an install gives.
InstallRecord read_record(const std::string& text, const std::string& path);

}  // namespace kurvofont
