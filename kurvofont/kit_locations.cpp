/*
 * Finds the kit's programs, the folder of kurvobas.mf and configuration files. Each search tries
 * an explicit option first, then the environment values in SearchSettings, then folders relative
 * to kurvofont's own folder, and last PATH or kpsewhich. Every folder tried is kept so the
 * RoadError thrown when nothing is found lists them. Results are made absolute by name through
 * absolute_path; shown_path gives paths relative to the current folder for messages.
 */
#include "kit_locations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "child_process.h"
#include "road_error.h"
#include "road_files.h"
#include "text_lines.h"

namespace kurvofont {

namespace fs = std::filesystem;

const std::vector<std::string> kStandardConfigurations = {"textext", "cork"};

namespace {

// S_ISREG is needed because access with X_OK also succeeds on a searchable folder.
bool is_executable_file(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : separator) + items[i];
    return text;
}

// What a file that is no regular file is, for messages.
std::string file_kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

std::string in_folder(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

}  // namespace

std::string absolute_path(const std::string& path) {
    std::error_code ignored;
    fs::path result = fs::absolute(path, ignored).lexically_normal();
    // lexically_normal keeps a trailing slash as an empty file name, so "/x/dir/" would stay
    // "/x/dir/"; taking the parent gives "/x/dir". The root "/" has no relative path and is left
    // as is.
    if (!result.has_filename() && result.has_relative_path()) result = result.parent_path();  // "dir/" -> "dir"
    return result.string();
}

// With the current folder /home/u, "/home/u/a/b" shows as "a/b" and "/etc/c" as "../../etc/c".
// When the current folder cannot be read, or no relative path can be formed, the path is returned
// unchanged.
std::string shown_path(const std::string& path) {
    std::error_code error;
    const fs::path here = fs::current_path(error);
    if (error) return path;
    const fs::path relative = fs::path(path).lexically_relative(here);
    return relative.empty() ? path : relative.string();
}

// Entries are split at ':'. Because the loop runs while start <= size, an empty entry after a
// final colon, or a wholly empty PATH, is visited too, and an empty entry searches the current
// folder. "/bin::/usr/bin" tries /bin, then ".", then /usr/bin.
std::string find_on_path(const std::string& name, const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(start, end - start);
        const std::string candidate = in_folder(folder.empty() ? "." : folder, name);
        if (is_executable_file(candidate)) return absolute_path(candidate);
        start = end + 1;
    }
    return "";
}

// A given bindir is the only place searched: the environment, kurvofont's own folder and PATH are
// then skipped, and the message mentions PATH only when it was searched.
std::string find_kit_program(const std::string& name, const std::string& bindir, const SearchSettings& settings) {
    std::vector<std::string> folders;
    if (!bindir.empty()) {
        folders.push_back(bindir);
    } else {
        if (!settings.kurvo_bindir.empty()) folders.push_back(settings.kurvo_bindir);
        folders.push_back(settings.own_folder);
    }
    std::vector<std::string> looked;
    for (const std::string& folder : folders) {
        const std::string candidate = absolute_path(in_folder(folder, name));
        if (is_executable_file(candidate)) return candidate;
        looked.push_back(absolute_path(folder));
    }
    if (bindir.empty()) {
        const std::string found = find_on_path(name, settings.path);
        if (!found.empty()) return found;
    }
    throw RoadError("cannot find the program " + name + " (looked in " + joined(looked, ", ") +
                    (bindir.empty() ? " and PATH)" : ")"));
}

std::string find_kurvobas_folder(const std::string& mfdir, const SearchSettings& settings,
                                 const SignalWatch& watch) {
    std::vector<std::string> folders;
    if (!mfdir.empty()) {
        folders.push_back(mfdir);
    } else {
        if (!settings.kurvo_mfdir.empty()) folders.push_back(settings.kurvo_mfdir);
        folders.push_back(in_folder(settings.own_folder, "../share/texmf/metafont/kurvo"));
    }
    std::vector<std::string> looked;
    for (const std::string& folder : folders) {
        if (is_regular_file(in_folder(folder, "kurvobas.mf"))) return absolute_path(folder);
        looked.push_back(absolute_path(folder));
    }
    if (mfdir.empty()) {
        // kpsewhich is found on PATH. The first line of its output is taken as the path of
        // kurvobas.mf, and the folder returned is that file's parent.
        const std::string kpsewhich = find_on_path("kpsewhich", settings.path);
        if (!kpsewhich.empty()) {
            const std::string found(
                single_line(output_of({kpsewhich, {"kpsewhich", "kurvobas.mf"}, "", current_environment()}, watch)));
            if (!found.empty()) return absolute_path(fs::path(found).parent_path().string());
        }
        looked.push_back("kpsewhich's folders");
    }
    throw RoadError("cannot find kurvobas.mf (looked in " + joined(looked, ", ") + ")");
}

std::string find_configuration(const std::string& config, const SearchSettings& settings) {
    // A standard name is looked for only in the kit's share/kurvo/cfg. If it is missing there,
    // this throws rather than trying a file of that name in the current folder.
    for (const std::string& standard : kStandardConfigurations) {
        if (config != standard) continue;
        const std::string path = in_folder(settings.own_folder, "../share/kurvo/cfg/" + config + ".cfg");
        if (is_regular_file(path)) return absolute_path(path);
        throw RoadError("cannot find the standard configuration " + config + ".cfg (looked in " +
                        absolute_path(fs::path(path).parent_path().string()) + ")");
    }
    struct stat s;
    // errno is tested right after stat. A missing file, or a path running through a non-folder,
    // gives the "no such file" message listing the standard names; any other failure reports the
    // system's reason.
    if (stat(config.c_str(), &s) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            throw RoadError("cannot read the configuration " + config + ": " + std::strerror(errno));
        throw RoadError("configuration " + config + ": no such file (the standard ones: " +
                        joined(kStandardConfigurations, ", ") + ", afm)");
    }
    // A path that exists but is no regular file is named by its kind, such as "a folder".
    if (!S_ISREG(s.st_mode))
        throw RoadError("configuration " + config + ": " + file_kind(s.st_mode) +
                        ", not a configuration file (-c takes textext, cork, afm or the path of a .cfg file)");
    return absolute_path(config);
}

}  // namespace kurvofont
