/*
 * Changes files under a TeX tree folder so that each change lands whole or not at all, and only
 * through the tree's own folders. path_of checks every relative path, TreeLock holds an exclusive
 * flock on the tree folder so runs wait for each other, and apply_change checks removals, drops
 * unchanged writes, makes folders, stages writes and the record, then commits them, restoring old
 * contents if a commit fails. Only after once_landed does it remove files and empty folders,
 * gathering failures in left instead of throwing. The record keeps the folders made, so a later
 * change can remove them once empty.
 */
#include "tex_tree.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <system_error>

#include "child_process.h"
#include "road_error.h"
#include "staged_file.h"

namespace kurvofont {

namespace {

std::string folder_of(const std::string& relative) {
    const std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? "." : relative.substr(0, slash);
}

// The tree itself is -1, so it sorts after all its folders; "a" is 0 and "a/b" is 1.
int depth(const std::string& relative) {
    return relative == "." ? -1 : static_cast<int>(std::count(relative.begin(), relative.end(), '/'));
}

// Children come before parents, since rmdir takes a parent only once its children are gone; the
// sort is stable, so equal depths keep their order.
void sort_deepest_first(std::vector<std::string>& folders) {
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return depth(a) > depth(b); });
}

// Removes the folders (deepest first) that are empty; true for each gone.
std::vector<std::string> remove_empty_folders(const TexTree& tree, std::vector<std::string> folders) {
    sort_deepest_first(folders);
    std::vector<std::string> gone;
    for (const std::string& folder : folders) {
        // A folder that still holds anything stays; one already missing counts as gone.
        if (rmdir(tree.path_of(folder).c_str()) == 0 || errno == ENOENT) gone.push_back(folder);
    }
    return gone;
}

}  // namespace

std::string TexTree::path_of(const std::string& relative) const {
    if (!is_tree_path(relative)) throw RoadError("the path '" + relative + "' does not lead into the TeX tree");
    if (relative == ".") return folder_;
    // Every folder on the way must be the tree's own: a folder there that is
    // a link would let a write or a removal land outside the tree.
    for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        const std::string folder = folder_ + "/" + relative.substr(0, slash);
        struct stat s;
        if (lstat(folder.c_str(), &s) != 0) {
            // Below the first missing folder nothing exists yet, so nothing there can be a link.
            if (errno == ENOENT) break;
            throw RoadError("cannot reach " + folder + ": " + std::strerror(errno));
        }
        if (S_ISLNK(s.st_mode))
            throw RoadError("the folder " + folder +
                            " of the TeX tree is a symbolic link; kurvofont writes and removes files only "
                            "through the tree's own folders");
        if (!S_ISDIR(s.st_mode)) throw RoadError(folder + " is in the way of a folder of the TeX tree");
    }
    return folder_ + "/" + relative;
}

std::optional<std::string> TexTree::content_of(const std::string& relative) const {
    const std::string path = path_of(relative);
    // O_NOFOLLOW fails on a link and O_NONBLOCK keeps a FIFO from blocking the open; missing,
    // unopenable or non-regular files give none, while a read error throws.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat s;
    if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) content.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0) break;
        else if (errno != EINTR) {
            const int error = errno;
            close(fd);
            throw RoadError("cannot read " + path + ": " + std::strerror(error));
        }
    }
    close(fd);
    return content;
}

bool TexTree::holds(const std::string& relative) const {
    struct stat s;
    // lstat counts anything at the path, a link included, so load_record can tell a missing record
    // from one content_of refused.
    return lstat(path_of(relative).c_str(), &s) == 0;
}

std::vector<std::string> TexTree::make_folders(const std::string& relative_folder) const {
    std::vector<std::string> chain;
    // Parents come first: "a/b" gives a, then a/b.
    for (std::string folder = relative_folder; folder != "."; folder = folder_of(folder)) chain.push_back(folder);
    std::reverse(chain.begin(), chain.end());
    std::vector<std::string> made;
    for (const std::string& folder : chain) {
        const std::string path = path_of(folder);
        if (mkdir(path.c_str(), 0777) == 0) {
            made.push_back(folder);
            continue;
        }
        struct stat s;
        // An existing directory is accepted and not reported as made; on any other failure the
        // folders this call made go again before the throw.
        if (errno == EEXIST && lstat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode)) continue;
        const int error = errno;
        std::vector<std::string> undo = made;
        remove_empty_folders(*this, undo);
        if (error == EEXIST) throw RoadError(path + " is in the way of a folder of the TeX tree");
        throw RoadError("cannot make the folder " + path + ": " + std::strerror(error));
    }
    return made;
}

InstallRecord load_record(const TexTree& tree) {
    const std::optional<std::string> text = tree.content_of(kRecordPath);
    if (!text) {
        if (tree.holds(kRecordPath))
            throw RoadError("the record " + tree.path_of(kRecordPath) + " of the installed fonts is not a regular file");
        return {};
    }
    return read_record(*text, tree.path_of(kRecordPath));
}

// Repeats from the mkdir until the locked folder is still the one at the path; made_folder_ tells
// the destructor this run created the tree.
TreeLock::TreeLock(const std::string& folder, const SignalWatch& watch, FILE* err) : folder_(folder) {
    bool said = false;
    for (;;) {
        if (mkdir(folder.c_str(), 0777) == 0) made_folder_ = true;
        else if (errno != EEXIST)
            throw RoadError("cannot make the TeX tree " + folder + ": " + std::strerror(errno));
        fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) throw RoadError("cannot open the TeX tree " + folder + ": " + std::strerror(errno));
        // Retried every 50 ms with one waiting message; watch.check lets a signal end the wait,
        // closing the descriptor before the exception goes on.
        while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                const int error = errno;
                close(fd_);
                throw RoadError("cannot lock the TeX tree " + folder + ": " + std::strerror(error));
            }
            if (!said) {
                std::fprintf(err, "kurvofont: waiting for another kurvofont that changes %s\n", folder.c_str());
                std::fflush(err);
                said = true;
            }
            try {
                watch.check();
            } catch (...) {
                close(fd_);
                throw;
            }
            const timespec pause = {0, 50000000};
            nanosleep(&pause, nullptr);
        }
        // The holder before us may have removed the folder (its last font
        // gone): then the lock is on a folder that is no longer the tree.
        struct stat locked, named;
        if (fstat(fd_, &locked) == 0 && stat(folder.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino)
            return;
        close(fd_);
        fd_ = -1;
    }
}

TreeLock::~TreeLock() {
    // A tree folder made for a change that did not land goes again; rmdir
    // leaves a folder that holds anything.
    if (made_folder_) rmdir(folder_.c_str());
    // The descriptor closes only after the rmdir, so the folder goes while still locked, and a
    // waiter that then gets the lock finds its folder's inode gone from the path and starts over.
    if (fd_ >= 0) close(fd_);
}

AppliedChange apply_change(const TexTree& tree, TreeChange change, const SignalWatch& watch,
                           const std::function<void()>& once_landed) {
    AppliedChange applied;
    // Every path is checked before anything changes.
    for (const std::string& relative : change.removals) tree.path_of(relative);
    std::vector<std::string>& made = change.made_folders;
    // What stands in the tree now: writes of the same content are left out.
    std::map<std::string, std::optional<std::string>> before;
    // before keeps each remaining target's old content, none where no file stands, so a failed
    // commit can restore or remove it.
    for (auto it = change.writes.begin(); it != change.writes.end();) {
        std::optional<std::string> current = tree.content_of(it->first);
        if (current && *current == it->second) it = change.writes.erase(it);
        else before[it->first] = std::move(current), ++it;
    }
    // A record with no fonts is not written; its file is removed after the commits instead.
    const bool keeps_record = !change.record.fonts.empty();
    if (keeps_record) before[kRecordPath] = tree.content_of(kRecordPath);
    const auto undo_folders = [&]() { remove_empty_folders(tree, made); };

    std::vector<std::pair<std::string, std::unique_ptr<StagedFile>>> staged;
    try {
        std::vector<std::string> targets;
        for (const auto& [relative, content] : change.writes) targets.push_back(relative);
        if (keeps_record) targets.push_back(kRecordPath);
        for (const std::string& relative : targets) {
            // made is the change's own made_folders; every new folder also goes into the record,
            // so a later change can remove it once empty.
            const std::vector<std::string> now = tree.make_folders(folder_of(relative));
            made.insert(made.end(), now.begin(), now.end());
        }
        for (const std::string& folder : made) change.record.made_folders.push_back(folder);
        for (const auto& [relative, content] : change.writes) {
            staged.emplace_back(relative, std::make_unique<StagedFile>(tree.path_of(relative)));
            staged.back().second->write(content);
        }
        if (keeps_record) {
            staged.emplace_back(kRecordPath, std::make_unique<StagedFile>(tree.path_of(kRecordPath)));
            staged.back().second->write(record_text(change.record));
        }
        watch.check();  // the last moment a stop leaves the tree as it was
    } catch (const std::system_error& e) {
        // On any exception the staged files are dropped and the folders made here removed; a
        // system error becomes a RoadError saying the tree is unchanged.
        staged.clear();
        undo_folders();
        throw RoadError(std::string(e.what()) + "; the tree is as it was");
    } catch (...) {
        staged.clear();
        undo_folders();
        throw;
    }

    std::vector<std::string> landed;
    try {
        // landed grows commit by commit, so a failure restores just those files, newest first,
        // from before, unlinking what did not exist; a restore that fails is passed over so the
        // rest still run.
        for (auto& [relative, file] : staged) {
            file->commit();
            landed.push_back(relative);
        }
        // A failed removal of the record rolls back the landed writes too; a missing record is
        // fine.
        if (!keeps_record && unlink(tree.path_of(kRecordPath).c_str()) != 0 && errno != ENOENT)
            throw std::system_error(errno, std::generic_category(), "cannot remove " + tree.path_of(kRecordPath));
    } catch (const std::exception& e) {
        // Back to the tree as it was: what landed gets its old content back.
        for (auto it = landed.rbegin(); it != landed.rend(); ++it) {
            try {
                const std::string path = tree.path_of(*it);
                const std::optional<std::string>& old = before[*it];
                if (old) replace_file(path, *old);
                else unlink(path.c_str());
            } catch (const std::exception&) {
            }
        }
        staged.clear();
        undo_folders();
        throw RoadError(std::string(e.what()) + "; the tree is as it was");
    }
    // written leaves out the unchanged files dropped earlier and the record.
    for (const auto& [relative, file] : staged)
        if (relative != kRecordPath) applied.written.push_back(relative);

    // The change has landed; what follows only tidies up.
    once_landed();
    for (const std::string& relative : change.removals) {
        try {
            // From here nothing throws: a failed removal goes into left, and a file already gone
            // is neither removed nor left.
            if (unlink(tree.path_of(relative).c_str()) == 0) applied.removed.push_back(relative);
            else if (errno != ENOENT) applied.left.push_back(tree.path_of(relative) + ": " + std::strerror(errno));
        } catch (const RoadError& e) {
            applied.left.push_back(e.what());
        }
    }
    InstallRecord& record = change.record;
    std::vector<std::string> gone;
    try {
        // Every folder the record has made is tried, not only this change's, so folders emptied by
        // the removals go too.
        gone = remove_empty_folders(tree, record.made_folders);
    } catch (const RoadError& e) {
        applied.left.push_back(e.what());
    }
    if (!gone.empty()) {
        std::vector<std::string> kept;
        for (const std::string& folder : record.made_folders)
            if (std::find(gone.begin(), gone.end(), folder) == gone.end()) kept.push_back(folder);
        record.made_folders = kept;
        // Rewritten without the folders gone; with no record kept its file was already removed, so
        // it is not written again.
        if (keeps_record) {
            try {
                replace_file(tree.path_of(kRecordPath), record_text(record));
            } catch (const std::exception& e) {
                applied.left.push_back(e.what());
            }
        }
    }
    applied.record = record;
    return applied;
}

}  // namespace kurvofont
