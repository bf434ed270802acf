/*
 * Computes what an install or removal changes in a TeX tree, from the install record alone.
 * latex_files derives each family's .fd and .sty files from the record's fonts, and owned_files
 * lists every path the record accounts for. plan_install and plan_uninstall build the next record
 * and hand it to change_to. change_to writes the new files and removes each path the old record
 * owned that the new one does not.
 */
#include "install_plan.h"

#include <algorithm>

#include "latex_files.h"

namespace kurvofont {

// Shared by every installed font. owned_files claims it only while the record holds at least one
// font.
const char kBaseFile[] = "metafont/kurvo/kurvobas.mf";

namespace {

const char kLatexFolder[] = "tex/latex/kurvo";

// The change from `current` to `next`: the LaTeX files `next` calls for
// (with `writes`), and the removal of what only `current` called for.
TreeChange change_to(const InstallRecord& current, InstallRecord next, std::map<std::string, std::string> writes) {
    // LaTeX files of next replace any entry of the same path in writes. Uninstalling a family's
    // last font removes its .fd and .sty, and uninstalling the last font of all removes
    // kurvobas.mf, since owned_files(next) is then empty.
    TreeChange change;
    for (auto& [relative, content] : latex_files(next)) writes[relative] = std::move(content);
    const std::set<std::string> wanted = owned_files(next);
    for (const std::string& relative : owned_files(current))
        if (wanted.count(relative) == 0) change.removals.push_back(relative);
    change.writes = std::move(writes);
    change.record = std::move(next);
    return change;
}

}  // namespace

// A family's title comes from the first of its fonts in record order, because emplace keeps the
// first one. The result has one .fd per encoding the family uses, and a .sty only when
// package_text is not empty.
std::map<std::string, std::string> latex_files(const InstallRecord& record) {
    std::map<std::string, std::vector<FamilyMember>> members;
    std::map<std::string, std::string> titles;
    for (const InstalledFont& f : record.fonts) {
        members[f.family].push_back({f.tex_name, f.encoding, f.series, f.shape});
        titles.emplace(f.family, f.title);
    }
    std::map<std::string, std::string> files;
    for (const auto& [family, list] : members) {
        std::set<std::string> encodings;
        for (const FamilyMember& m : list) encodings.insert(m.encoding);
        for (const std::string& encoding : encodings)
            files[std::string(kLatexFolder) + "/" + font_definition_file_name(encoding, family)] =
                font_definition_text(family, encoding, titles[family], list);
        const std::string package = package_text(family, titles[family], list);
        if (!package.empty()) files[std::string(kLatexFolder) + "/" + package_file_name(family)] = package;
    }
    return files;
}

// Checks every known LaTeX encoding, not only the family's, so a stray .fd of another encoding
// still matches.
bool is_latex_file_of(const std::string& relative, const std::string& family) {
    const std::string folder = std::string(kLatexFolder) + "/";
    if (relative == folder + package_file_name(family)) return true;
    for (const std::string& encoding : latex_encodings())
        if (relative == folder + font_definition_file_name(encoding, family)) return true;
    return false;
}

std::set<std::string> owned_files(const InstallRecord& record) {
    std::set<std::string> owned;
    for (const InstalledFont& f : record.fonts)
        for (const std::string& file : f.files()) owned.insert(file);
    for (const auto& [path, content] : latex_files(record)) owned.insert(path);
    if (!record.fonts.empty()) owned.insert(kBaseFile);
    return owned;
}

// A font of the same TeX name is replaced, not duplicated. Sorting by TeX name keeps the record
// order, and with it each family's title, the same whatever the install order.
TreeChange plan_install(const InstallRecord& current, const InstalledFont& font, const FontFiles& files) {
    InstallRecord next = current;
    next.fonts.erase(std::remove_if(next.fonts.begin(), next.fonts.end(),
                                    [&](const InstalledFont& f) { return f.tex_name == font.tex_name; }),
                     next.fonts.end());
    next.fonts.push_back(font);
    std::sort(next.fonts.begin(), next.fonts.end(),
              [](const InstalledFont& a, const InstalledFont& b) { return a.tex_name < b.tex_name; });
    return change_to(current, std::move(next),
                     {{font.mf_file(), files.mf}, {font.tfm_file(), files.tfm}, {kBaseFile, files.base_file}});
}

// Names the record lacks are simply not removed, and writes stay empty apart from the LaTeX files
// of the remaining fonts.
TreeChange plan_uninstall(const InstallRecord& current, const std::vector<std::string>& tex_names) {
    InstallRecord next = current;
    next.fonts.erase(std::remove_if(next.fonts.begin(), next.fonts.end(),
                                    [&](const InstalledFont& f) {
                                        return std::find(tex_names.begin(), tex_names.end(), f.tex_name) !=
                                               tex_names.end();
                                    }),
                     next.fonts.end());
    return change_to(current, std::move(next), {});
}

}  // namespace kurvofont
