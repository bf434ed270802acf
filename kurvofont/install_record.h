// The record of what kurvofont installed in a TeX tree, kept in the tree
// (fonts/source/kurvo/kurvofont-installed.txt): each font with its LaTeX
// classes and the files it put there, and the folders the installs made.
// Uninstalling removes what the record names, and the files shared by
// several fonts (kurvobas.mf, the LaTeX files of a family) follow from it.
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
    std::string encoding;  // OT1, T1, U
    std::string series;
    std::string shape;
    std::string source;              // the font file it was made from
    std::vector<std::string> files;  // relative to the tree
};

struct InstallRecord {
    std::vector<std::string> made_folders;  // relative to the tree ("." for the tree itself)
    std::vector<InstalledFont> fonts;
};

std::string record_text(const InstallRecord& record);

// Reads a record; throws RoadError naming `path` and the line when the text
// is not one that record_text writes.
InstallRecord read_record(const std::string& text, const std::string& path);

}  // namespace kurvofont
