#include "install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "child_process.h"
#include "install_record.h"
#include "latex_files.h"
#include "road.h"
#include "road_error.h"
#include "road_files.h"
#include "tex_names.h"
#include "tool_support.h"

namespace kurvofont {

namespace fs = std::filesystem;

namespace {

const char kBaseFile[] = "metafont/kurvo/kurvobas.mf";
const char kLatexFolder[] = "tex/latex/kurvo";

bool exists(const std::string& path) {
    struct stat s;
    return lstat(path.c_str(), &s) == 0;
}

bool is_folder(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// True when the file was there and is gone.
bool remove_file(const std::string& path) {
    if (unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    throw RoadError("cannot remove " + path + ": " + std::strerror(errno));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : separator) + items[i];
    return text;
}

// kpsewhich, the way to ask the TeX installation where its files are.
class Kpathsea {
public:
    Kpathsea(const SearchSettings& settings, const SignalWatch& watch)
        : program_(find_on_path("kpsewhich", settings.path)), watch_(watch) {
        if (program_.empty())
            throw RoadError("cannot find the program kpsewhich on the PATH (Debian package texlive-binaries)");
    }

    // Every file of each name that TeX's searches find, in any tree.
    std::vector<std::string> find_all(const std::vector<std::string>& names) const {
        std::vector<std::string> args = {"-all"};
        args.insert(args.end(), names.begin(), names.end());
        return lines_of(run(args).output);
    }

    // The file that TeX takes for `name`, or "".
    std::string find(const std::string& name) const {
        const std::vector<std::string> found = lines_of(run({name}).output);
        return found.empty() ? "" : found.front();
    }

    std::string variable(const std::string& name) const {
        const std::vector<std::string> value = lines_of(run({"-var-value", name}).output);
        return value.empty() ? "" : value.front();
    }

private:
    // In "/", so that no file of the current folder counts as installed.
    ChildOutput run(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {"kpsewhich"};
        argv.insert(argv.end(), args.begin(), args.end());
        return capture_output({program_, argv, "/", current_environment()}, watch_);
    }

    std::string program_;
    const SignalWatch& watch_;
};

std::string resolve_tree(const TreeOptions& options, const Kpathsea& kpathsea) {
    std::string tree = options.tree;
    if (tree.empty()) {
        tree = kpathsea.variable("TEXMFHOME");
        if (tree.empty())
            throw RoadError("kpsewhich gives no TEXMFHOME, the tree of your own TeX files; name a tree with "
                            "--install=TREE");
        if (tree.find_first_of("{},:;") != std::string::npos)
            throw RoadError("TEXMFHOME is " + tree + ", more than one tree; name one with --install=TREE");
    }
    tree = absolute_path(tree);
    if (exists(tree) && !is_folder(tree)) throw RoadError("the TeX tree " + tree + " is a file, not a folder");
    return tree;
}

std::string in_tree(const std::string& tree, const std::string& relative) {
    return relative == "." ? tree : tree + "/" + relative;
}

InstallRecord load_record(const std::string& tree) {
    const std::string path = in_tree(tree, kRecordPath);
    if (!exists(path)) return {};
    return read_record(read_file(path, "the record of the installed fonts"), path);
}

std::string folder_of(const std::string& relative) {
    const std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? "." : relative.substr(0, slash);
}

// The LaTeX files that the record's fonts call for, by path in the tree.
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

bool is_latex_file_of(const std::string& relative, const std::string& family) {
    const std::string folder = std::string(kLatexFolder) + "/";
    for (const std::string& name : {package_file_name(family), font_definition_file_name("OT1", family),
                                    font_definition_file_name("T1", family), font_definition_file_name("U", family)})
        if (relative == folder + name) return true;
    return false;
}

// The files in the tree that the record accounts for.
std::set<std::string> owned_files(const InstallRecord& record) {
    std::set<std::string> owned;
    for (const InstalledFont& f : record.fonts) owned.insert(f.files.begin(), f.files.end());
    for (const auto& [path, content] : latex_files(record)) owned.insert(path);
    if (!record.fonts.empty()) owned.insert(kBaseFile);
    return owned;
}

// Makes `relative` and the folders above it in the tree, noting each one it
// makes in the record.
void make_folders(const std::string& tree, const std::string& relative, InstallRecord& record) {
    std::vector<std::string> chain;
    for (std::string folder = relative; folder != "."; folder = folder_of(folder)) chain.push_back(folder);
    chain.push_back(".");
    std::reverse(chain.begin(), chain.end());
    for (const std::string& folder : chain) {
        const std::string path = in_tree(tree, folder);
        if (is_folder(path)) continue;
        if (mkdir(path.c_str(), 0777) != 0)
            throw RoadError("cannot make the folder " + path + ": " + std::strerror(errno));
        record.made_folders.push_back(folder);
    }
}

int depth(const std::string& relative) {
    return relative == "." ? -1 : static_cast<int>(std::count(relative.begin(), relative.end(), '/'));
}

// Removes the folders the installs made that are empty now, deepest first,
// and drops them from the record.
void prune_made_folders(const std::string& tree, InstallRecord& record) {
    std::vector<std::string> folders = record.made_folders;
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return depth(a) > depth(b); });
    for (const std::string& folder : folders) {
        if (rmdir(in_tree(tree, folder).c_str()) != 0 && errno != ENOENT) continue;
        record.made_folders.erase(std::find(record.made_folders.begin(), record.made_folders.end(), folder));
    }
}

void save_record(const std::string& tree, const InstallRecord& record) {
    const std::string path = in_tree(tree, kRecordPath);
    if (record.fonts.empty()) remove_file(path);
    else write_atomically(path, record_text(record));
}

bool is_pk_of(const std::string& file, const std::string& tex_name) {
    if (file.size() <= tex_name.size() + 3 || file.compare(0, tex_name.size() + 1, tex_name + ".") != 0 ||
        file.compare(file.size() - 2, 2, "pk") != 0)
        return false;
    const std::string digits = file.substr(tex_name.size() + 1, file.size() - tex_name.size() - 3);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the PK files that mktexpk made of the font below `pk_root`
// (MODE/kurvo/FOLDER/TEXNAME.DPIpk), and the folders this leaves empty up
// to the mode's. Returns how many it removed.
int remove_pk_files(const std::string& pk_root, const InstalledFont& font) {
    std::vector<std::string> modes;
    std::error_code error;
    for (fs::directory_iterator mode(pk_root, error), end; !error && mode != end; mode.increment(error))
        modes.push_back(mode->path().string());
    int removed = 0;
    for (const std::string& mode : modes) {
        const std::string supplier = mode + "/kurvo";
        const std::string folder = supplier + "/" + font.folder;
        std::error_code inner;
        std::vector<std::string> files;
        for (fs::directory_iterator f(folder, inner), e; !inner && f != e; f.increment(inner))
            if (is_pk_of(f->path().filename().string(), font.tex_name)) files.push_back(f->path().string());
        for (const std::string& file : files) removed += remove_file(file) ? 1 : 0;
        if (!files.empty())
            for (const std::string& emptied : {folder, supplier, mode})
                if (rmdir(emptied.c_str()) != 0) break;
    }
    return removed;
}

// mktexpk puts the PK files of a font in a tree it can write into that
// tree, else into TEXMFVAR, else into VARTEXFONTS.
std::vector<std::string> pk_roots(const std::string& tree, const Kpathsea& kpathsea) {
    std::vector<std::string> roots = {tree + "/fonts/pk"};
    const std::string var = kpathsea.variable("TEXMFVAR");
    if (!var.empty() && absolute_path(var) != tree) roots.push_back(absolute_path(var) + "/fonts/pk");
    const std::string var_fonts = kpathsea.variable("VARTEXFONTS");
    if (!var_fonts.empty()) roots.push_back(absolute_path(var_fonts) + "/pk");
    return roots;
}

// The tree of a PK root: the folder whose ls-R lists it.
std::string tree_of_pk_root(const std::string& pk_root) {
    return fs::path(pk_root).parent_path().filename() == "fonts" ? fs::path(pk_root).parent_path().parent_path().string()
                                                                   : fs::path(pk_root).parent_path().string();
}

class TreeWork {
public:
    TreeWork(const TreeOptions& options, const SearchSettings& settings, FILE* out, FILE* err)
        : options_(options), settings_(settings), out_(out), err_(err), kpathsea_(settings, watch_),
          tree_(resolve_tree(options, kpathsea_)), record_(load_record(tree_)) {}

    const std::string& tree() const { return tree_; }
    const InstallRecord& record() const { return record_; }

    // Refuses a TeX name that another font of the installation has: a TFM,
    // METAFONT source or Type 1 font of that name outside the record, or a
    // map file entry.
    void check_tex_name(const std::string& tex_name) const {
        std::vector<std::string> clashes;
        const std::set<std::string> owned = owned_files(record_);
        for (const std::string& found : kpathsea_.find_all({tex_name + ".tfm", tex_name + ".mf", tex_name + ".pfb",
                                                             tex_name + ".pfa"})) {
            const std::string relative = fs::path(found).lexically_normal().lexically_relative(tree_).string();
            const bool ours = is_inside(found) && owned.count(relative) != 0;
            if (!ours) clashes.push_back(found);
        }
        for (const std::string& map : kpathsea_.find_all({"psfonts.map", "pdftex.map", "ps2pk.map"}))
            if (mapped_font_names(read_file(map, "the map file")).count(tex_name) != 0)
                clashes.push_back(map + " (maps it to an outline font)");
        if (clashes.empty()) return;
        const std::string text = "the TeX name " + tex_name + " is another font's: " + joined(clashes, ", ");
        if (!options_.force)
            throw RoadError(text + ". Nothing was converted or installed; choose another base name with -n, or "
                                   "give --force to install all the same.");
        warn(text + "; installed all the same (--force)");
    }

    // Puts the font converted into `output_folder` into the tree.
    void install(const RoadOptions& road, const std::string& configuration, const std::string& base_name,
                 const std::string& output_folder) {
        const std::string tex_name = tex_font_name(base_name);
        const FontFacts facts =
            read_font_facts(read_file(output_folder + "/" + base_name + ".afm", "the AFM file"));
        InstalledFont font;
        font.tex_name = tex_name;
        font.base_name = base_name;
        font.folder = family_folder(facts, base_name);
        font.family = latex_family(font.folder);
        font.title = facts.family_name.empty() ? font.folder : facts.family_name;
        font.encoding = latex_encoding(configuration);
        font.series = latex_series(facts.weight);
        font.shape = latex_shape(facts, base_name);
        font.source = absolute_path(road.font);
        font.files = {"fonts/source/kurvo/" + font.folder + "/" + tex_name + ".mf",
                      "fonts/tfm/kurvo/" + font.folder + "/" + tex_name + ".tfm"};

        InstallRecord updated = record_;
        updated.fonts.erase(std::remove_if(updated.fonts.begin(), updated.fonts.end(),
                                           [&](const InstalledFont& f) { return f.tex_name == tex_name; }),
                            updated.fonts.end());
        for (const InstalledFont& other : updated.fonts)
            if (other.family == font.family && other.encoding == font.encoding && other.series == font.series &&
                other.shape == font.shape)
                throw RoadError("the LaTeX family " + font.family + " has a font in " + font.encoding + ", series " +
                                font.series + ", shape " + font.shape + " already: " + other.tex_name + " (from " +
                                other.source + "); remove it first with " + uninstall_command(other.tex_name) +
                                ". The converted font is in " + output_folder + "; nothing was installed.");
        updated.fonts.push_back(font);
        std::sort(updated.fonts.begin(), updated.fonts.end(),
                  [](const InstalledFont& a, const InstalledFont& b) { return a.tex_name < b.tex_name; });

        std::map<std::string, std::string> writes = latex_files(updated);
        writes[font.files[0]] = read_file(output_folder + "/" + base_name + ".mf", "the METAFONT file");
        writes[font.files[1]] = read_file(output_folder + "/" + base_name + ".tfm", "the TFM file");
        const std::string base_file =
            find_kurvobas_folder(road.mfdir, settings_, watch_) + "/kurvobas.mf";
        writes[kBaseFile] = read_file(base_file, "the base file");

        check_targets(writes, font);
        watch_.check();
        // PK files of an earlier install are from its METAFONT file.
        const std::vector<InstalledFont> earlier = installed(tex_name);
        const int stale = earlier.empty() ? 0 : remove_pk_files_of(earlier.front());
        apply(updated, writes);
        refresh_databases();
        report_install(font, stale);
    }

    int stopped_by() const { return stopped_by_; }

    void uninstall(const std::vector<std::string>& names) {
        std::vector<InstalledFont> leaving;
        for (const std::string& name : names) {
            const InstalledFont* found = nullptr;
            for (const InstalledFont& f : record_.fonts)
                if (f.tex_name == name) found = &f;
            if (found == nullptr)
                for (const InstalledFont& f : record_.fonts)
                    if (f.base_name == name) found = &f;
            if (found == nullptr) {
                std::vector<std::string> installed;
                for (const InstalledFont& f : record_.fonts) installed.push_back(f.tex_name);
                throw RoadError("no font " + name + " is installed in " + tree_ +
                                (installed.empty() ? " (it holds none of kurvofont's fonts)"
                                                   : "; installed there: " + joined(installed, ", ")) +
                                ". Nothing was removed.");
            }
            const bool listed = std::any_of(leaving.begin(), leaving.end(),
                                            [&](const InstalledFont& f) { return f.tex_name == found->tex_name; });
            if (!listed) leaving.push_back(*found);
        }
        watch_.check();
        InstallRecord updated = record_;
        for (const InstalledFont& gone : leaving)
            updated.fonts.erase(std::remove_if(updated.fonts.begin(), updated.fonts.end(),
                                               [&](const InstalledFont& f) { return f.tex_name == gone.tex_name; }),
                                updated.fonts.end());
        int pk_files = 0;
        for (const InstalledFont& gone : leaving) pk_files += remove_pk_files_of(gone);
        apply(updated, latex_files(updated));
        refresh_databases();
        std::vector<std::string> gone_names;
        for (const InstalledFont& gone : leaving) gone_names.push_back(gone.tex_name);
        std::fputs(("kurvofont: removed " + joined(gone_names, ", ") + " from " + tree_ + "\n").c_str(), out_);
        for (const std::string& path : removed_) std::fputs(("    " + path + "\n").c_str(), out_);
        if (pk_files > 0)
            std::fputs(("    and " + std::to_string(pk_files) + " PK file" + (pk_files == 1 ? "" : "s") +
                        " that mktexpk had made\n")
                           .c_str(),
                       out_);
        std::fflush(out_);
    }

private:
    bool is_inside(const std::string& path) const {
        const std::string normal = fs::path(path).lexically_normal().string();
        return normal.compare(0, tree_.size() + 1, tree_ + "/") == 0;
    }

    std::vector<InstalledFont> installed(const std::string& tex_name) const {
        std::vector<InstalledFont> found;
        for (const InstalledFont& f : record_.fonts)
            if (f.tex_name == tex_name) found.push_back(f);
        return found;
    }

    std::string uninstall_command(const std::string& tex_name) const {
        return "kurvofont --uninstall" + (options_.tree.empty() ? std::string() : "=" + tree_) + " " + tex_name;
    }

    void warn(const std::string& text) const {
        std::fprintf(err_, "kurvofont: warning: %s\n", text.c_str());
        std::fflush(err_);
    }

    // Refuses to write over a file in the tree that no install of kurvofont
    // put there, unless it holds the same already, and a LaTeX file of the
    // family's name in another tree.
    void check_targets(const std::map<std::string, std::string>& writes, const InstalledFont& font) const {
        const std::set<std::string> owned = owned_files(record_);
        std::vector<std::string> clashes;
        for (const auto& [relative, content] : writes) {
            const std::string path = in_tree(tree_, relative);
            if (!exists(path) || owned.count(relative) != 0) continue;
            if (is_folder(path) || read_file(path, "the file") != content) clashes.push_back(path);
        }
        std::vector<std::string> latex_names;
        for (const auto& [relative, content] : writes)
            if (is_latex_file_of(relative, font.family)) latex_names.push_back(fs::path(relative).filename().string());
        for (const std::string& found : kpathsea_.find_all(latex_names))
            if (!is_inside(found)) clashes.push_back(found);
        if (clashes.empty()) return;
        const std::string text = "files of the install are there already and are not kurvofont's: " +
                                 joined(clashes, ", ");
        if (!options_.force)
            throw RoadError(text + ". Nothing was installed (the converted font is in its output folder); give "
                                   "--force to replace them.");
        warn(text + "; replaced (--force)");
    }

    // Brings the tree to `updated`: writes the record, then the files that
    // differ, then removes the files that only the old record called for.
    void apply(InstallRecord updated, const std::map<std::string, std::string>& writes) {
        std::set<std::string> wanted;
        for (const InstalledFont& f : updated.fonts) wanted.insert(f.files.begin(), f.files.end());
        for (const auto& [relative, content] : writes) wanted.insert(relative);
        if (updated.fonts.empty()) wanted.erase(kBaseFile);
        else wanted.insert(kBaseFile);
        std::vector<std::string> removals;
        for (const std::string& relative : owned_files(record_))
            if (wanted.count(relative) == 0) removals.push_back(relative);
        if (!updated.fonts.empty()) {
            make_folders(tree_, folder_of(kRecordPath), updated);
            for (const auto& [relative, content] : writes) make_folders(tree_, folder_of(relative), updated);
            save_record(tree_, updated);
        }
        for (const auto& [relative, content] : writes) {
            const std::string path = in_tree(tree_, relative);
            if (exists(path) && !is_folder(path) && read_file(path, "the file") == content) continue;
            write_atomically(path, content);
        }
        for (const std::string& relative : removals)
            if (remove_file(in_tree(tree_, relative))) removed_.push_back(relative);
        if (updated.fonts.empty()) save_record(tree_, updated);
        const std::vector<std::string> made_before = updated.made_folders;
        prune_made_folders(tree_, updated);
        if (!updated.fonts.empty() && updated.made_folders != made_before) save_record(tree_, updated);
        record_ = updated;
    }

    int remove_pk_files_of(const InstalledFont& font) {
        int removed = 0;
        for (const std::string& root : pk_roots(tree_, kpathsea_)) {
            const int here = remove_pk_files(root, font);
            if (here == 0) continue;
            if (root == tree_ + "/fonts/pk") rmdir(root.c_str());
            touched_trees_.insert(tree_of_pk_root(root));
            removed += here;
        }
        return removed;
    }

    // Refreshes the ls-R file name databases of the trees that have one and
    // that this run changed.
    void refresh_databases() {
        touched_trees_.insert(tree_);
        for (const std::string& tree : touched_trees_) {
            if (!exists(tree + "/ls-R")) continue;
            const std::string mktexlsr = find_on_path("mktexlsr", settings_.path);
            if (mktexlsr.empty()) {
                warn("cannot find mktexlsr to refresh " + tree + "/ls-R; run mktexlsr " + tree + " by hand");
                continue;
            }
            ChildOutput result{0, ""};
            try {
                result = capture_output({mktexlsr, {"mktexlsr", tree}, "/", current_environment()}, watch_);
            } catch (const Interrupted& stop) {
                // The files are in place already; the database lags behind.
                stopped_by_ = stop.signal;
                warn("stopped before mktexlsr refreshed " + tree + "/ls-R; run mktexlsr " + tree + " by hand");
                return;
            }
            if (result.status != 0)
                warn("mktexlsr " + tree + " failed (exit status " + std::to_string(result.status) +
                     "); TeX may not find the changed files until it is run again");
        }
    }

    void report_install(const InstalledFont& font, int stale_pk_files) const {
        std::string text = "kurvofont: installed " + font.tex_name + " in " + tree_ + ":\n";
        std::vector<std::string> files = font.files;
        files.push_back(kBaseFile);
        for (const auto& [relative, content] : latex_files(record_))
            if (is_latex_file_of(relative, font.family)) files.push_back(relative);
        for (const std::string& f : files) text += "    " + f + "\n";
        if (stale_pk_files > 0)
            text += "    (removed " + std::to_string(stale_pk_files) + " PK file" + (stale_pk_files == 1 ? "" : "s") +
                    " of the earlier install)\n";
        text += "Plain TeX: \\font\\x=" + font.tex_name + "\n";
        if (font.encoding == "U")
            text += "LaTeX: \\usefont{U}{" + font.family + "}{" + font.series + "}{" + font.shape + "}\n";
        else
            text += "LaTeX: \\usepackage{" + font.family + "} (family " + font.family + ", " + font.encoding +
                    ", series " + font.series + ", shape " + font.shape + ")\n";
        text += "dvips, dvipng and xdvi have mktexpk make its PK files from " + font.tex_name +
                ".mf at the resolution they need.\n";
        text += "To remove it: " + uninstall_command(font.tex_name) + "\n";
        std::fputs(text.c_str(), out_);
        std::fflush(out_);
        check_found(font);
    }

    // Warns when TeX does not take the installed files: the tree is none of
    // TeX's, or another tree has a file of the same name first.
    void check_found(const InstalledFont& font) const {
        std::vector<std::string> files = font.files;
        files.push_back(kBaseFile);
        for (const std::string& relative : files) {
            const std::string name = fs::path(relative).filename().string();
            const std::string found = kpathsea_.find(name);
            if (!found.empty() && same_file(found, in_tree(tree_, relative))) continue;
            if (found.empty())
                warn("TeX does not find " + name + ": " + tree_ +
                     " is none of the trees TeX searches (TEXMFHOME=" + tree_ + " makes it one)");
            else
                warn("TeX finds " + name + " at " + found + ", not the one in " + tree_);
        }
    }

    const TreeOptions& options_;
    const SearchSettings& settings_;
    FILE* out_;
    FILE* err_;
    SignalWatch watch_;
    Kpathsea kpathsea_;
    std::string tree_;
    InstallRecord record_;
    std::vector<std::string> removed_;
    std::set<std::string> touched_trees_;
    int stopped_by_ = 0;
};

}  // namespace

int run_install(const RoadOptions& road, const TreeOptions& tree, const SearchSettings& settings, FILE* out,
                FILE* err) {
    return status_of_run(err, "nothing was installed", [&] {
        if (is_folder(road.font))
            throw RoadError("font file " + road.font + " is a folder (a tree for --install goes after '=': --install=" +
                            road.font + ")");
        const std::string base_name = run_base_name(road);
        {
            TreeWork check(tree, settings, out, err);
            check.check_tex_name(tex_font_name(base_name));
        }
        std::string configuration;
        const int status = run_road(road, settings, out, err, &configuration);
        if (status != 0) return status;
        TreeWork work(tree, settings, out, err);
        work.install(road, configuration, base_name, run_output_folder(road, base_name));
        return work.stopped_by() == 0 ? 0 : 128 + work.stopped_by();
    });
}

int run_uninstall(const std::vector<std::string>& names, const TreeOptions& tree, const SearchSettings& settings,
                  FILE* out, FILE* err) {
    return status_of_run(err, "nothing was removed", [&] {
        TreeWork work(tree, settings, out, err);
        work.uninstall(names);
        return work.stopped_by() == 0 ? 0 : 128 + work.stopped_by();
    });
}

}  // namespace kurvofont
