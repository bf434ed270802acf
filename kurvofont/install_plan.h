// What an install or an uninstall changes in a TeX tree, worked out from the
// record alone, without looking at the tree: the files the fonts then call
// for, the files no longer called for, and the record after it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "install_record.h"
#include "tex_tree.h"

namespace kurvofont {

// kurvobas.mf, shared by every installed font.
extern const char kBaseFile[];

// The contents an install puts into the tree for one font.
struct FontFiles {
    std::string mf;
    std::string tfm;
    std::string base_file;  // kurvobas.mf
};

// The LaTeX files that the record's fonts call for, by path in the tree.
std::map<std::string, std::string> latex_files(const InstallRecord& record);

// True when `relative` is one of the LaTeX files of `family`.
bool is_latex_file_of(const std::string& relative, const std::string& family);

// The files in the tree that the record accounts for.
std::set<std::string> owned_files(const InstallRecord& record);

// Installs `font` into a tree that holds `current`, replacing a font of the
// same TeX name.
TreeChange plan_install(const InstallRecord& current, const InstalledFont& font, const FontFiles& files);

// Removes the fonts named `tex_names` from a tree that holds `current`.
TreeChange plan_uninstall(const InstallRecord& current, const std::vector<std::string>& tex_names);

}  // namespace kurvofont
