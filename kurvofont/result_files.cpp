/*
 * Manages the run's private work folder and the moving of its files into the output folder.
 * check_output_folder runs first and refuses run file names that are folders or are the user's
 * inputs. WorkFolder then makes a locked folder that the steps write into; move_logs and
 * move_results rename its contents out, and the destructor removes what is left. The flock held on
 * the open folder is what lets remove_dead_work_folders tell dead runs from live ones. input_at
 * and is_own_input let a run leave BASE.afm and BASE.cfg alone when they are the very input files.
 */
#include "result_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "road_error.h"
#include "road_files.h"
#include "tool_support.h"

namespace kurvofont {

namespace fs = std::filesystem;

// move_logs walks this list, so a log whose step is not named here stays in the work folder and is
// removed with it.
const std::vector<std::string> kLogNames = {"afm-check", "afmgen",  "unclasp", "glyfop",        "kurvo",
                                            "mf",        "gftopk",  "tfmprep", "afm2tfm-lines", "afm2tfm"};

namespace {

const char* const kWorkFolderPrefix = ".kurvofont-";

bool is_digits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool is_folder(const std::string& path) {
    struct stat s;
    // lstat does not follow symbolic links, so a link to a folder is not a folder, and a dangling
    // link still exists.
    return lstat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool exists(const std::string& path) {
    struct stat s;
    return lstat(path.c_str(), &s) == 0;
}

// The user's file (an input, or the AFM beside the font) that `path` is, or nullptr.
const std::string* input_at(const std::string& path, const RunInputs& inputs) {
    // Empty inputs, such as a run without --math, are skipped, and a path that does not exist
    // matches nothing. The pointer returned is the matching field itself, so callers compare it
    // with &inputs.afm and the like.
    for (const std::string* input : {&inputs.font, &inputs.afm, &inputs.configuration, &inputs.font_afm, &inputs.math})
        if (!input->empty() && exists(path) && same_file(path, *input)) return input;
    return nullptr;
}

// True when `file_name` in the output folder is the input that the run copies to that name.
bool is_own_input(const std::string& file_name, const std::string& path, const std::string& base_name,
                  const RunInputs& inputs) {
    const std::string* input = input_at(path, inputs);
    if (input == nullptr) return false;
    // Only the AFM as BASE.afm and the configuration as BASE.cfg are allowed copies; the font, the
    // AFM beside it or the math file at a run file name is not.
    return (input == &inputs.afm && file_name == base_name + ".afm") ||
           (input == &inputs.configuration && file_name == base_name + ".cfg");
}

void move(const std::string& from, const std::string& to) {
    // rename works within one file system; this holds here because the work folder lies inside the
    // output folder.
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw RoadError("cannot move " + fs::path(from).filename().string() + " into " +
                        fs::path(to).parent_path().string() + ": " + std::strerror(errno));
}

}  // namespace

bool is_run_file(const std::string& file_name, const std::string& base_name) {
    // For base name cmr: cmr-afm.tfm, cmr.tfm and cmr.600pk are run files, but cmr.pk (no digits),
    // cmr.x.mf and cmrx.mf are not.
    if (file_name == base_name + "-afm.tfm") return true;
    if (file_name.size() <= base_name.size() + 1 || file_name.compare(0, base_name.size(), base_name) != 0 ||
        file_name[base_name.size()] != '.')
        return false;
    const std::string extension = file_name.substr(base_name.size() + 1);
    static const std::set<std::string> fixed = {"afm", "cfg", "chr", "ps", "mf", "log", "tfm", "aft"};
    if (fixed.count(extension) != 0) return true;
    if (extension.size() > 2) {
        const std::string kind = extension.substr(extension.size() - 2);
        if ((kind == "gf" || kind == "pk") && is_digits(extension.substr(0, extension.size() - 2))) return true;
    }
    return false;
}

void check_output_folder(const std::string& output_folder, const std::string& base_name, const RunInputs& inputs) {
    const std::string logs = output_folder + "/logs";
    if (exists(logs) && !is_folder(logs))
        throw RoadError("the output folder " + output_folder + " has a file named logs where the logs go");
    for (const std::string& name : folder_entries(output_folder)) {
        if (!is_run_file(name, base_name)) continue;
        const std::string path = output_folder + "/" + name;
        if (is_folder(path))
            throw RoadError("the output folder " + output_folder + " has a folder named " + name +
                            " where a file of the run goes");
        const std::string* input = input_at(path, inputs);
        // An input found at a run file name throws unless it is an allowed copy; the message names
        // the AFM beside the font separately, because the user did not give that file.
        if (input != nullptr && !is_own_input(name, path, base_name, inputs))
            throw RoadError("the output " + path + " would overwrite " +
                            (input == &inputs.font_afm ? "the AFM file beside the font, " : "the input ") + *input +
                            " (choose another base name with -n or another folder with -o)");
    }
}

WorkFolder::WorkFolder(const std::string& output_folder, const std::string& base_name) {
    const auto fail = [&](int error) {
        throw RoadError("cannot write in the output folder " + output_folder + ": " + std::strerror(error));
    };
    // Another run that looks for dead folders may lock and remove this one
    // between its making and its locking: the lock then waits for that run,
    // and a folder gone meanwhile is made anew.
    for (;;) {
        std::string pattern = output_folder + "/" + kWorkFolderPrefix + base_name + "-XXXXXX";
        // mkdtemp replaces the six X's with a unique suffix and creates the folder with mode 0700.
        if (mkdtemp(pattern.data()) == nullptr) fail(errno);
        const int folder = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            const int error = errno;
            // ENOENT means the folder was removed between its making and its opening, so a new one
            // is made.
            if (error == ENOENT) continue;
            rmdir(pattern.c_str());
            fail(error);
        }
        struct stat s;
        int locked;
        // The blocking lock is retried after signal interruptions; it waits for any run that is
        // removing this folder as dead.
        while ((locked = flock(folder, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0 || fstat(folder, &s) != 0) {
            const int error = errno;
            close(folder);
            rmdir(pattern.c_str());
            fail(error);
        }
        // A link count of 0 means another run removed the folder while this one waited for the
        // lock; the descriptor is dropped and a new folder is made.
        if (s.st_nlink == 0) {
            close(folder);
            continue;
        }
        path_ = pattern;
        lock_ = folder;
        break;
    }
    // A constructor that throws gets no destructor call, so the folder is removed and its lock
    // released here by hand.
    if (mkdir((path_ + "/logs").c_str(), 0777) != 0) {
        const int error = errno;
        rmdir(path_.c_str());
        close(lock_);
        fail(error);
    }
}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    // Removal errors are ignored so that the destructor cannot throw; the lock is released only
    // after removal, so no other run treats the folder as dead while it is still being removed.
    fs::remove_all(path_, ignored);
    close(lock_);
}

std::vector<std::string> remove_dead_work_folders(const std::string& output_folder) {
    std::vector<std::string> removed;
    for (const std::string& name : folder_entries(output_folder)) {
        // .kurvofont-BASE-XXXXXX, as mkdtemp makes it.
        const std::size_t prefix = std::strlen(kWorkFolderPrefix);
        // For example, .kurvofont-cmr-a1B2c3 passes: the prefix matches, the name is long enough,
        // and the seventh character from the end is the dash before mkdtemp's six characters.
        if (name.compare(0, prefix, kWorkFolderPrefix) != 0 || name.size() < prefix + 8 ||
            name[name.size() - 7] != '-')
            continue;
        const std::string path = output_folder + "/" + name;
        // O_NOFOLLOW keeps a symbolic link with such a name from being opened, and so from being
        // removed.
        const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        // A run that is still going holds the lock, and keeps its folder.
        if (flock(folder, LOCK_EX | LOCK_NB) == 0) {
            std::error_code error;
            fs::remove_all(path, error);
            // Only folders that were removed without error are reported; a failed removal leaves
            // the name out.
            if (!error) removed.push_back(name);
        }
        close(folder);
    }
    return removed;
}

std::string final_log_path(const std::string& output_folder, const std::string& step) {
    return output_folder + "/logs/" + step + ".log";
}

void move_logs(const WorkFolder& work, const std::string& output_folder, const std::string& base_name,
               bool keep_transcript) {
    const std::string logs = output_folder + "/logs";
    // An existing logs/ is accepted; check_output_folder has already refused a file named logs.
    if (mkdir(logs.c_str(), 0777) != 0 && errno != EEXIST)
        throw RoadError("cannot make the folder " + logs + ": " + std::strerror(errno));
    for (const std::string& step : kLogNames) {
        const std::string written = work.log(step);
        // The logs of steps that did not run this time are removed, so logs/ holds only this run's
        // logs; removing an absent file does no harm.
        if (exists(written)) move(written, final_log_path(output_folder, step));
        else std::remove(final_log_path(output_folder, step).c_str());
    }
    const std::string transcript = work.file(base_name + ".log");
    if (keep_transcript && exists(transcript)) move(transcript, final_log_path(output_folder, base_name));
    else std::remove(final_log_path(output_folder, base_name).c_str());
}

void move_results(const WorkFolder& work, const std::string& output_folder, const std::string& base_name,
                  const RunInputs& inputs) {
    std::set<std::string> made;
    for (const std::string& name : folder_entries(work.path())) {
        // Subfolders of the work folder, such as logs/, are not moved here; move_logs handles the
        // logs.
        if (is_folder(work.file(name))) continue;
        made.insert(name);
        const std::string target = output_folder + "/" + name;
        // A name whose target is the user's own input under its copy name is recorded as made but
        // not moved, so the input file stays as it is.
        if (is_own_input(name, target, base_name, inputs)) continue;
        move(work.file(name), target);
    }
    // A second pass removes the earlier run files of this base name that the run did not make.
    // Names just moved in are kept, and any file that is one of the user's inputs is never
    // removed.
    for (const std::string& name : folder_entries(output_folder)) {
        const std::string path = output_folder + "/" + name;
        if (made.count(name) != 0 || !is_run_file(name, base_name) || input_at(path, inputs) != nullptr) continue;
        if (std::remove(path.c_str()) != 0)
            throw RoadError("cannot remove " + path + ", a file of an earlier run: " + std::strerror(errno));
    }
}

}  // namespace kurvofont
