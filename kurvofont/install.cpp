/*
 * Installs a converted font into a TeX tree and removes installed fonts again, asking kpsewhich
 * where TeX finds its files. run_install and run_uninstall each make one SignalWatch and one
 * TreeWork, which resolves the tree through the Kpathsea wrapper and checks TeX names, sources and
 * target files against the tree's install record. It then applies, under a TreeLock, a TreeChange
 * from plan_install or plan_uninstall. Around that change it removes PK files that mktexpk made,
 * in the tree and in TEXMFVAR or VARTEXFONTS, and collects the trees it touched so that mktexlsr
 * refreshes those that have an ls-R. A stop signal that lands after the change is kept in
 * stopped_by_ and becomes exit status 128 plus the signal.
 */
#include "install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "child_process.h"
#include "install_plan.h"
#include "math_metrics.h"
#include "install_record.h"
#include "road.h"
#include "road_error.h"
#include "road_files.h"
#include "tex_names.h"
#include "tex_tree.h"
#include "text_lines.h"
#include "tool_support.h"

namespace kurvofont {

namespace fs = std::filesystem;

namespace {

// stat follows links, so a link to a folder counts as a folder. A path that does not exist gives
// false. run_install uses this to catch a tree given without the '='.
bool is_folder(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// The lines of a program's answer that say anything.
std::vector<std::string> lines_of(const std::string& text) {
    // Empty lines are dropped, so an answer of only newlines gives an empty list. The callers then
    // read that as "not found" or "unset".
    std::vector<std::string> lines;
    for (const TextLine& line : split_lines(text))
        if (!line.text.empty()) lines.emplace_back(line.text);
    return lines;
}

// The separator goes only between items: {"a","b"} with ", " gives "a, b", and an empty list gives
// "".
std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : separator) + items[i];
    return text;
}

// kpsewhich, the way to ask the TeX installation where its files are.
class Kpathsea {
public:
    // The lookup happens once, here, so a missing kpsewhich stops the run before any conversion or
    // tree check. Each later query runs the same resolved path.
    Kpathsea(const SearchSettings& settings, const SignalWatch& watch)
        : program_(find_on_path("kpsewhich", settings.path)), watch_(watch) {
        if (program_.empty())
            throw RoadError("cannot find the program kpsewhich on the PATH (Debian package texlive-binaries)");
    }

    // Every file of each name that TeX's searches find, in any tree.
    std::vector<std::string> find_all(const std::vector<std::string>& names) const {
        // "-all" comes before the names, so kpsewhich reports every match in every tree rather
        // than only the first one. That is what lets check_tex_name see clashes hidden behind a
        // file that TeX takes first.
        std::vector<std::string> args = {"-all"};
        args.insert(args.end(), names.begin(), names.end());
        return lines_of(run(args).output);
    }

    // The file that TeX takes for `name`, or "".
    std::string find(const std::string& name) const {
        // Only the first non-empty line counts; that is the file TeX itself would open.
        const std::vector<std::string> found = lines_of(run({name}).output);
        return found.empty() ? "" : found.front();
    }

    // kpsewhich -var-value prints the expanded variable; an unset or empty variable yields "". The
    // callers treat "" as "no such setting".
    std::string variable(const std::string& name) const {
        const std::vector<std::string> value = lines_of(run({"-var-value", name}).output);
        return value.empty() ? "" : value.front();
    }

private:
    // In "/", so that no file of the current folder counts as installed.
    ChildOutput run(const std::vector<std::string>& args) const {
        // argv[0] is the bare name "kpsewhich", while program_ is the path found on the PATH. The
        // child gets the current environment, so TEXMFHOME and similar settings reach it.
        std::vector<std::string> argv = {"kpsewhich"};
        argv.insert(argv.end(), args.begin(), args.end());
        return capture_output({program_, argv, "/", current_environment()}, watch_);
    }

    std::string program_;
    const SignalWatch& watch_;
};

// An explicit --install=TREE wins; otherwise TEXMFHOME must be a single absolute folder. A value
// with braces, commas, colons or semicolons is a list of trees and is refused. The result is made
// absolute, and a tree that does not exist yet passes; only an existing non-folder is refused.
std::string resolve_tree(const TreeOptions& options, const Kpathsea& kpathsea) {
    std::string tree = options.tree;
    if (tree.empty()) {
        tree = kpathsea.variable("TEXMFHOME");
        if (tree.empty())
            throw RoadError("kpsewhich gives no TEXMFHOME, the tree of your own TeX files; name a tree with "
                            "--install=TREE");
        if (tree.find_first_of("{},:;") != std::string::npos)
            throw RoadError("TEXMFHOME is " + tree + ", more than one tree; name one with --install=TREE");
        // Without HOME, kpathsea makes ~/texmf a folder of the current one
        // (or of "/" when HOME is empty).
        const char* home = std::getenv("HOME");
        // The home check only matters when TEXMFHOME is not set in the environment. An explicit
        // TEXMFHOME makes the value independent of HOME.
        const bool homeless = (home == nullptr || *home == '\0') && std::getenv("TEXMFHOME") == nullptr;
        if (homeless || tree[0] != '/')
            throw RoadError("TEXMFHOME is " + tree + ", not a tree of your own" +
                            (homeless ? " (HOME is not set)" : "") +
                            "; set TEXMFHOME or HOME, or name a tree with --install=TREE");
    }
    tree = absolute_path(tree);
    struct stat s;
    if (stat(tree.c_str(), &s) == 0 && !S_ISDIR(s.st_mode))
        throw RoadError("the TeX tree " + tree + " is a file, not a folder");
    return tree;
}

// Accepts exactly TEXNAME.DIGITSpk with at least one digit. With tex_name "abc-kurvo" (9
// characters), "abc-kurvo.600pk" (15) passes the length test 15 > 12, matches the prefix
// "abc-kurvo." and the "pk" end, and gives digits substr(10, 3) = "600". "abc-kurvo.pk" (12) fails
// the length test.
bool is_pk_of(const std::string& file, const std::string& tex_name) {
    if (file.size() <= tex_name.size() + 3 || file.compare(0, tex_name.size() + 1, tex_name + ".") != 0 ||
        file.compare(file.size() - 2, 2, "pk") != 0)
        return false;
    const std::string digits = file.substr(tex_name.size() + 1, file.size() - tex_name.size() - 3);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the PK files that mktexpk made of the font below `pk_root`
// (MODE/kurvo/FOLDER/TEXNAME.DPIpk), and the folders this leaves empty up
// to the mode's, reaching them only through the root's own folders.
// Returns how many it removed.
int remove_pk_files(const std::string& pk_root, const InstalledFont& font) {
    // Paths go through TexTree::path_of. Any RoadError inside one mode, from a link, a file or the
    // lookup, skips only that mode and goes on with the next.
    const TexTree root(pk_root);
    int removed = 0;
    for (const std::string& mode : folder_entries(pk_root)) {
        const std::string supplier = mode + "/kurvo";
        const std::string folder = supplier + "/" + font.folder;
        try {
            std::vector<std::string> files;
            for (const std::string& name : folder_entries(root.path_of(folder)))
                if (is_pk_of(name, font.tex_name)) files.push_back(folder + "/" + name);
            // Only successful unlinks are counted, so the reported number matches the files
            // actually gone.
            for (const std::string& file : files) removed += unlink(root.path_of(file).c_str()) == 0 ? 1 : 0;
            // rmdir removes only empty folders, and the loop stops at the first one that fails. A
            // font folder still holding another font's PK files therefore keeps itself and its
            // kurvo and mode parents.
            if (!files.empty())
                for (const std::string& emptied : {folder, supplier, mode})
                    if (rmdir(root.path_of(emptied).c_str()) != 0) break;
        } catch (const RoadError&) {
            // A mode folder that is a link or a file: none of mktexpk's.
        }
    }
    return removed;
}

// mktexpk puts the PK files of a font in a tree it can write into that
// tree, else into TEXMFVAR, else into VARTEXFONTS.
std::vector<std::string> pk_roots(const std::string& tree, const Kpathsea& kpathsea) {
    // The tree's own root comes first. TEXMFVAR is skipped when it is the tree itself, so the same
    // root is not searched twice. VARTEXFONTS holds pk directly, not fonts/pk.
    std::vector<std::string> roots = {tree + "/fonts/pk"};
    const std::string var = kpathsea.variable("TEXMFVAR");
    if (!var.empty() && absolute_path(var) != tree) roots.push_back(absolute_path(var) + "/fonts/pk");
    const std::string var_fonts = kpathsea.variable("VARTEXFONTS");
    if (!var_fonts.empty()) roots.push_back(absolute_path(var_fonts) + "/pk");
    return roots;
}

// The tree of a PK root: the folder whose ls-R lists it.
std::string tree_of_pk_root(const std::string& pk_root) {
    // Undoes the two shapes pk_roots builds. "/home/u/texmf/fonts/pk" gives "/home/u/texmf", and
    // "/var/tmp/texfonts/pk" (a VARTEXFONTS root) gives "/var/tmp/texfonts".
    return fs::path(pk_root).parent_path().filename() == "fonts" ? fs::path(pk_root).parent_path().parent_path().string()
                                                                   : fs::path(pk_root).parent_path().string();
}

// One run's work on one tree. The references it keeps (options, settings, watch) come from
// run_install or run_uninstall and must outlive it.
class TreeWork {
public:
    // kpathsea_ is declared before tree_, so it is already built when resolve_tree uses it here.
    // Reordering those two fields would hand resolve_tree an unconstructed object.
    TreeWork(const TreeOptions& options, const SearchSettings& settings, const SignalWatch& watch, FILE* out,
             FILE* err)
        : options_(options), settings_(settings), watch_(watch), out_(out), err_(err), kpathsea_(settings, watch),
          tree_(resolve_tree(options, kpathsea_)) {}

    // The checks that can be made before the conversion, so that a name
    // that is taken stops the run before its longest part. They are made
    // again under the lock, where they count.
    void check_before_conversion(const std::string& tex_name, const std::string& source) const {
        // Read without the lock, so the record may change before install. A result here only saves
        // a conversion that install would refuse anyway.
        const InstallRecord record = load_record();
        check_tex_name(record, tex_name);
        check_source(record, tex_name, source);
    }

    // Puts the font converted into `output_folder` into the tree.
    void install(const RoadOptions& road, const std::string& configuration, const std::string& base_name,
                 const std::string& output_folder) {
        // The TeX name comes from the base name alone, matching what check_before_conversion was
        // given.
        const std::string tex_name = tex_font_name(base_name);
        // The facts come from the AFM that the conversion wrote into the output folder, not from
        // the source font.
        const FontFacts facts =
            read_font_facts(read_file(output_folder + "/" + base_name + ".afm", "the AFM file"));
        InstalledFont font;
        font.tex_name = tex_name;
        font.base_name = base_name;
        font.folder = family_folder(facts, base_name);
        font.family = latex_family(font.folder);
        font.title = facts.family_name.empty() ? font.folder : facts.family_name;
        font.encoding = latex_encoding(configuration);
        // An emboldened variant is the family's bold.
        font.series = road.embolden.empty() ? latex_series(facts.weight) : "b";
        // A font slanted by kurvofont is the family's slanted shape.
        const bool slanted = !road.slant.empty() && std::strtod(road.slant.c_str(), nullptr) != 0;
        // Small caps take precedence over a slant.
        font.shape = road.smallcaps ? "sc" : slanted ? "sl" : latex_shape(facts, base_name);
        // Stored absolute, so check_source compares the same font file as equal from whatever
        // folder kurvofont is run.
        font.source = absolute_path(road.font);
        FontFiles files;
        files.mf = read_file(output_folder + "/" + base_name + ".mf", "the METAFONT file");
        // A math font in TeX's layout takes its math encoding (OML, OMS, OMX).
        const std::string math_encoding = latex_math_encoding(files.mf);
        if (!math_encoding.empty()) font.encoding = math_encoding;
        files.tfm = read_file(output_folder + "/" + base_name + ".tfm", "the TFM file");
        // The shared base file comes from the kurvobas folder in use. Each install writes it into
        // the tree, so the last install's copy is the one that stays.
        files.base_file =
            read_file(find_kurvobas_folder(road.mfdir, settings_, watch_) + "/kurvobas.mf", "the base file");

        // Everything from here on holds the lock. The record is loaded again and rechecked because
        // another run may have changed it since check_before_conversion.
        const TreeLock lock(tree_.folder(), watch_, err_);
        const InstallRecord record = load_record();
        check_tex_name(record, tex_name);
        check_source(record, tex_name, font.source);
        // A different TeX name in the same family, encoding, series and shape would make the .fd
        // files ambiguous. This refusal has no --force, and reinstalling the same TeX name is
        // excluded from it.
        for (const InstalledFont& other : record.fonts)
            if (other.tex_name != tex_name && other.family == font.family && other.encoding == font.encoding &&
                other.series == font.series && other.shape == font.shape)
                throw RoadError("the LaTeX family " + font.family + " has a font in " + font.encoding + ", series " +
                                font.series + ", shape " + font.shape + " already: " + other.tex_name + " (from " +
                                other.source + "); remove it first with " + uninstall_command(other.tex_name) +
                                ". The converted font is in " + output_folder + "; nothing was installed.");
        TreeChange change = plan_install(record, font, files);
        // When the lock had to create the tree folder, the change lists "." among the folders it
        // made.
        if (lock.made_folder()) change.made_folders.push_back(".");
        // Runs after planning, so the check sees the exact files the change will write.
        check_targets(record, change, font);
        // PK files of an earlier install are from its METAFONT file.
        const bool earlier = std::any_of(record.fonts.begin(), record.fonts.end(),
                                         [&](const InstalledFont& f) { return f.tex_name == tex_name; });
        int stale = 0;
        const AppliedChange applied = apply_change(tree_, std::move(change), watch_, [&] {
            if (earlier) stale = remove_pk_files_of(font);
        });
        // Order: warnings about leftovers, then ls-R refresh (which also records the tree itself),
        // then the report, and only then the late-stop check. The report therefore lists files
        // that are already findable.
        warn_left(applied);
        refresh_databases();
        report_install(font, applied.record, stale);
        take_late_stop();
    }

    // Every name is resolved before anything changes, so one unknown name stops the whole removal.
    void uninstall(const std::vector<std::string>& names) {
        // A tree that is not there holds no font, and is not made for that.
        struct stat s;
        // A tree that does not exist gets no lock, because taking one could create the folder. Its
        // record is empty, so each name fails with "holds none".
        const bool tree_exists = stat(tree_.folder().c_str(), &s) == 0;
        std::optional<TreeLock> lock;
        if (tree_exists) lock.emplace(tree_.folder(), watch_, err_);
        const InstallRecord record = tree_exists ? load_record() : InstallRecord{};
        std::vector<InstalledFont> leaving;
        for (const std::string& name : names) {
            const InstalledFont* found = nullptr;
            // A match on the TeX name is preferred. The base name is tried only when no TeX name
            // matches.
            for (const InstalledFont& f : record.fonts)
                if (f.tex_name == name) found = &f;
            if (found == nullptr)
                for (const InstalledFont& f : record.fonts)
                    if (f.base_name == name) found = &f;
            if (found == nullptr) {
                std::vector<std::string> installed;
                for (const InstalledFont& f : record.fonts) installed.push_back(f.tex_name);
                throw RoadError("no font " + name + " is installed in " + tree_.folder() +
                                (installed.empty() ? " (it holds none of kurvofont's fonts)"
                                                   : "; installed there: " + joined(installed, ", ")) +
                                ". Nothing was removed.");
            }
            // Giving both the TeX name and the base name of one font lists it once, so it is
            // planned and reported once.
            const bool listed = std::any_of(leaving.begin(), leaving.end(),
                                            [&](const InstalledFont& f) { return f.tex_name == found->tex_name; });
            if (!listed) leaving.push_back(*found);
        }
        std::vector<std::string> gone_names;
        for (const InstalledFont& gone : leaving) gone_names.push_back(gone.tex_name);
        int pk_files = 0;
        // The lambda removes the PK files of each leaving font, in every root that pk_roots
        // yields.
        const AppliedChange applied = apply_change(tree_, plan_uninstall(record, gone_names), watch_, [&] {
            for (const InstalledFont& gone : leaving) pk_files += remove_pk_files_of(gone);
        });
        warn_left(applied);
        refresh_databases();
        std::fputs(("kurvofont: removed " + joined(gone_names, ", ") + " from " + tree_.folder() + "\n").c_str(),
                   out_);
        for (const std::string& path : applied.removed) std::fputs(("    " + path + "\n").c_str(), out_);
        if (pk_files > 0)
            std::fputs(("    and " + std::to_string(pk_files) + " PK file" + (pk_files == 1 ? "" : "s") +
                        " that mktexpk had made\n")
                           .c_str(),
                       out_);
        std::fflush(out_);
        take_late_stop();
    }

    // The number of a stop signal that was taken late, or 0 when there was none.
    int stopped_by() const { return stopped_by_; }

private:
    // Reads the record from tree_.
    InstallRecord load_record() const { return kurvofont::load_record(tree_); }

    // Purely lexical: links are not resolved, and the tree folder itself is not inside. With tree
    // "/t", "/t/a/../b" normalizes to "/t/b" and is inside, while "/tx/b" fails the "/t/" prefix.
    bool is_inside(const std::string& path) const {
        const std::string normal = fs::path(path).lexically_normal().string();
        return normal.compare(0, tree_.folder().size() + 1, tree_.folder() + "/") == 0;
    }

    // "=TREE" is added only when the user named a tree. Otherwise the plain command finds the same
    // TEXMFHOME tree again.
    std::string uninstall_command(const std::string& tex_name) const {
        return "kurvofont --uninstall" + (options_.tree.empty() ? std::string() : "=" + tree_.folder()) + " " +
               tex_name;
    }

    void warn(const std::string& text) const {
        std::fprintf(err_, "kurvofont: warning: %s\n", text.c_str());
        std::fflush(err_);
    }

    // Refuses a TeX name that another font of the installation has: a TFM,
    // METAFONT source or Type 1 font of that name outside the record, or a
    // map file entry.
    void check_tex_name(const InstallRecord& record, const std::string& tex_name) const {
        // A found file clashes unless it lies in this tree and the record owns it. A reinstall
        // therefore does not clash with its own TFM or METAFONT file.
        std::vector<std::string> clashes;
        const std::set<std::string> owned = owned_files(record);
        for (const std::string& found : kpathsea_.find_all({tex_name + ".tfm", tex_name + ".mf", tex_name + ".pfb",
                                                             tex_name + ".pfa"})) {
            // The relative path is what owned_files lists, such as
            // fonts/tfm/kurvo/FAMILY/TEXNAME.tfm.
            const std::string relative =
                fs::path(found).lexically_normal().lexically_relative(tree_.folder()).string();
            const bool ours = is_inside(found) && owned.count(relative) != 0;
            if (!ours) clashes.push_back(found);
        }
        // A map entry for the name means dvips or pdfTeX would use an outline font instead of the
        // PK files.
        for (const std::string& map : kpathsea_.find_all({"psfonts.map", "pdftex.map", "ps2pk.map"}))
            if (mapped_font_names(read_file(map, "the map file")).count(tex_name) != 0)
                clashes.push_back(map + " (maps it to an outline font)");
        if (clashes.empty()) return;
        const std::string text = "the TeX name " + tex_name + " is another font's: " + joined(clashes, ", ");
        // With --force the clash is only a warning and the run goes on.
        if (!options_.force)
            throw RoadError(text + ". Nothing was converted or installed; choose another base name with -n, or "
                                   "give --force to install all the same.");
        warn(text + "; installed all the same (--force)");
    }

    // Refuses to replace an installed font by one made from another font
    // file: a different source is a different font.
    void check_source(const InstallRecord& record, const std::string& tex_name, const std::string& source) const {
        // Only an entry with the same TeX name and a different absolute source counts.
        // Reinstalling from the same file passes silently.
        for (const InstalledFont& f : record.fonts) {
            if (f.tex_name != tex_name || f.source == source) continue;
            const std::string text = "the TeX name " + tex_name + " is installed in " + tree_.folder() +
                                     " already, made from another font file: " + f.source;
            if (!options_.force)
                throw RoadError(text + ". Nothing was installed; choose another base name with -n, remove it "
                                       "first with " + uninstall_command(tex_name) + ", or give --force to "
                                       "replace it.");
            warn(text + "; replaced (--force)");
        }
    }

    // Refuses to write over a file in the tree that no install of kurvofont
    // put there, unless it holds the same already, and a LaTeX file of the
    // family's name in another tree.
    void check_targets(const InstallRecord& record, const TreeChange& change, const InstalledFont& font) const {
        // A write clashes only when the file exists in the tree, the record does not own it and
        // its content differs. Identical content, owned files and absent files all pass.
        const std::set<std::string> owned = owned_files(record);
        std::vector<std::string> clashes;
        for (const auto& [relative, content] : change.writes) {
            if (owned.count(relative) != 0 || !tree_.holds(relative)) continue;
            if (tree_.content_of(relative) != content) clashes.push_back(tree_.path_of(relative));
        }
        // LaTeX finds .sty and .fd files by name in any tree. A file of the family's name outside
        // this tree would shadow or be shadowed by the installed one.
        std::vector<std::string> latex_names;
        for (const auto& [relative, content] : change.writes)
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

    void warn_left(const AppliedChange& applied) const {
        for (const std::string& left : applied.left) warn("left in the tree: " + left);
    }

    // The tree's own fonts/pk is removed when it became empty; rmdir fails harmlessly otherwise.
    // Each root that lost files adds its tree to touched_trees_ so that its ls-R is refreshed.
    int remove_pk_files_of(const InstalledFont& font) {
        int removed = 0;
        for (const std::string& root : pk_roots(tree_.folder(), kpathsea_)) {
            const int here = remove_pk_files(root, font);
            if (here == 0) continue;
            if (root == tree_.folder() + "/fonts/pk") rmdir(root.c_str());
            touched_trees_.insert(tree_of_pk_root(root));
            removed += here;
        }
        return removed;
    }

    // Refreshes the ls-R file name databases of the trees that have one and
    // that this run changed.
    void refresh_databases() {
        // The target tree is always refreshed, besides the PK roots' trees.
        touched_trees_.insert(tree_.folder());
        for (const std::string& tree : touched_trees_) {
            struct stat s;
            // Trees without an ls-R are skipped, since kpathsea then searches their folders
            // directly. lstat counts a link named ls-R too.
            if (lstat((tree + "/ls-R").c_str(), &s) != 0) continue;
            const std::string mktexlsr = find_on_path("mktexlsr", settings_.path);
            if (mktexlsr.empty()) {
                warn("cannot find mktexlsr to refresh " + tree + "/ls-R; run mktexlsr " + tree + " by hand");
                continue;
            }
            ChildOutput result{0, ""};
            try {
                // Run in "/" like kpsewhich, with the current environment.
                result = capture_output({mktexlsr, {"mktexlsr", tree}, "/", current_environment()}, watch_);
            } catch (const Interrupted& stop) {
                // The files are in place already; the database lags behind.
                stopped_by_ = stop.signal;
                warn("stopped before mktexlsr refreshed " + tree + "/ls-R; run mktexlsr " + tree + " by hand");
                return;
            }
            // A failed mktexlsr only warns, because the change has already landed.
            if (result.status != 0)
                warn("mktexlsr " + tree + " failed (exit status " + std::to_string(result.status) +
                     "); TeX may not find the changed files until it is run again");
        }
    }

    // A stop signal that came after the change had landed ends the run with
    // its status, but the change stands, and the console says so.
    void take_late_stop() {
        // A stop already taken, as from mktexlsr's interruption, is not checked again, so only one
        // warning is given.
        if (stopped_by_ != 0) return;
        try {
            watch_.check();
        } catch (const Interrupted& stop) {
            stopped_by_ = stop.signal;
            warn("a stop signal came after the change to " + tree_.folder() + " had landed; it stands as reported");
        }
    }

    // The listed LaTeX files come from the record after the change, so they are the family's files
    // as they now stand.
    void report_install(const InstalledFont& font, const InstallRecord& record, int stale_pk_files) const {
        std::string text = "kurvofont: installed " + font.tex_name + " in " + tree_.folder() + ":\n";
        std::vector<std::string> files = font.files();
        files.push_back(kBaseFile);
        for (const auto& [relative, content] : latex_files(record))
            if (is_latex_file_of(relative, font.family)) files.push_back(relative);
        for (const std::string& f : files) text += "    " + f + "\n";
        if (stale_pk_files > 0)
            text += "    (removed " + std::to_string(stale_pk_files) + " PK file" + (stale_pk_files == 1 ? "" : "s") +
                    " of the earlier install)\n";
        text += "Plain TeX: \\font\\x=" + font.tex_name + "\n";
        if (font.encoding == "OML" || font.encoding == "OMS" || font.encoding == "OMX")
            text += "LaTeX: \\usepackage{" + font.family + "} makes it the math " +
                    (font.encoding == "OML" ? "letters" : font.encoding == "OMS" ? "symbols" : "large symbols") +
                    " (" + font.encoding + ", series " + font.series + ", shape " + font.shape + ")\n";
        else if (font.encoding == "U")
            text += "LaTeX: \\usefont{U}{" + font.family + "}{" + font.series + "}{" + font.shape + "}\n";
        else
            text += "LaTeX: \\usepackage{" + font.family + "} (family " + font.family + ", " + font.encoding +
                    ", series " + font.series + ", shape " + font.shape + ")\n";
        text += "dvips, dvipng and xdvi have mktexpk make its PK files from " + font.tex_name +
                ".mf at the resolution they need.\n";
        text += "To remove it: " + uninstall_command(font.tex_name) + "\n";
        std::fputs(text.c_str(), out_);
        std::fflush(out_);
        // Runs after the report, so the warnings follow the list of installed files.
        check_found(font);
    }

    // Warns when TeX does not take the installed files: the tree is none of
    // TeX's, or another tree has a file of the same name first.
    void check_found(const InstalledFont& font) const {
        // kpsewhich's first match for each file name must be the installed file itself, compared
        // by same_file rather than by path text.
        std::vector<std::string> files = font.files();
        files.push_back(kBaseFile);
        for (const std::string& relative : files) {
            const std::string name = fs::path(relative).filename().string();
            const std::string found = kpathsea_.find(name);
            if (!found.empty() && same_file(found, tree_.path_of(relative))) continue;
            if (found.empty())
                warn("TeX does not find " + name + ": " + tree_.folder() +
                     " is none of the trees TeX searches (TEXMFHOME=" + tree_.folder() + " makes it one)");
            else
                warn("TeX finds " + name + " at " + found + ", not the one in " + tree_.folder());
        }
    }

    // options_, settings_ and watch_ are references that need the run's own objects to live longer
    // than this TreeWork.
    const TreeOptions& options_;
    const SearchSettings& settings_;
    const SignalWatch& watch_;
    FILE* out_;
    FILE* err_;
    Kpathsea kpathsea_;
    TexTree tree_;
    // Trees whose ls-R refresh_databases must run mktexlsr on.
    std::set<std::string> touched_trees_;
    // 0 means no stop signal has been taken.
    int stopped_by_ = 0;
};

}  // namespace

// The order matters: the folder check and TreeWork's construction (finding kpsewhich and resolving
// the tree) fail before any conversion. The pre-check then refuses a taken name before the
// conversion's long run. run_road's non-zero status is returned unchanged, and watch.check stops
// before installing if a signal came during the conversion. A late signal such as SIGINT (2) gives
// 128 + 2 = 130.
int run_install(const RoadOptions& road, const TreeOptions& tree, const SearchSettings& settings, FILE* out,
                FILE* err, RoadSummary* summary) {
    // One watch for the whole run: a stop signal between the conversion and
    // the install is taken, not dropped.
    const SignalWatch watch;
    // status_of_run turns errors into a message on err with "nothing was installed".
    return status_of_run(err, "nothing was installed", [&] {
        if (is_folder(road.font))
            throw RoadError("font file " + road.font + " is a folder (a tree for --install goes after '=': --install=" +
                            road.font + ")");
        const std::string base_name = run_base_name(road);
        TreeWork work(tree, settings, watch, out, err);
        work.check_before_conversion(tex_font_name(base_name), absolute_path(road.font));
        std::string configuration;
        const int status = run_road(road, settings, out, err, &configuration, summary);
        if (status != 0) return status;
        watch.check();
        work.install(road, configuration, base_name, run_output_folder(road, base_name));
        return work.stopped_by() == 0 ? 0 : 128 + work.stopped_by();
    });
}

// Uses the same shape as run_install but has no conversion: a failure reports "nothing was
// removed", and a late signal gives 128 plus its number.
int run_uninstall(const std::vector<std::string>& names, const TreeOptions& tree, const SearchSettings& settings,
                  FILE* out, FILE* err) {
    const SignalWatch watch;
    return status_of_run(err, "nothing was removed", [&] {
        TreeWork work(tree, settings, watch, out, err);
        work.uninstall(names);
        return work.stopped_by() == 0 ? 0 : 128 + work.stopped_by();
    });
}

}  // namespace kurvofont
