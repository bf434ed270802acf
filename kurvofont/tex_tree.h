// A TeX tree that kurvofont writes into, and the one way it changes one.
//
// A tree may be shared (a group's TEXMFLOCAL, a home tree that other
// programs write into), so every path into it is made from a checked
// relative path and reached only through the tree's own folders, never
// through a symbolic link; files are written under exclusive, unguessable
// staging names and renamed into place; and one kurvofont at a time reads,
// changes and writes the record of what is installed, under the tree's lock.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "install_record.h"

namespace kurvofont {

class SignalWatch;

class TexTree {
public:
    // `folder`: the tree's folder, absolute.
    explicit TexTree(std::string folder) : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }

    // The path of `relative` (a tree path; "." is the tree itself). Throws
    // RoadError when `relative` is none, or when a folder on its way is a
    // symbolic link or no folder: nothing is written or removed through it.
    std::string path_of(const std::string& relative) const;

    // The content of the regular file at `relative`; nothing when there is
    // no file there, or something else than a regular file.
    std::optional<std::string> content_of(const std::string& relative) const;

    // True when anything (a file, a folder, a link) is at `relative`.
    bool holds(const std::string& relative) const;

    // Makes the missing folders of `relative_folder`, shallowest first, and
    // returns those it made.
    std::vector<std::string> make_folders(const std::string& relative_folder) const;

private:
    std::string folder_;
};

// The record of the fonts installed in `tree`; an empty one when there is
// none. Throws RoadError when it is damaged or not a regular file.
InstallRecord load_record(const TexTree& tree);

// The tree's lock, held while it lives: an flock on the tree's folder,
// which the system releases when the process ends, however it ends. Makes
// the folder when it is missing.
class TreeLock {
public:
    // Waits for the lock, looking for stop signals meanwhile; says on `err`
    // that it waits when another kurvofont holds it.
    TreeLock(const std::string& folder, const SignalWatch& watch, FILE* err);
    ~TreeLock();
    TreeLock(const TreeLock&) = delete;
    TreeLock& operator=(const TreeLock&) = delete;

    // True when this lock made the tree's folder.
    bool made_folder() const { return made_folder_; }

private:
    std::string folder_;
    int fd_ = -1;
    bool made_folder_ = false;
};

// A change of the tree: the files to write (relative path to content), the
// record after the change, and the files that are no longer called for.
struct TreeChange {
    std::map<std::string, std::string> writes;
    InstallRecord record;
    std::vector<std::string> removals;
    std::vector<std::string> made_folders;  // made already for this change (the tree's folder)
};

struct AppliedChange {
    std::vector<std::string> written;  // the files whose content changed
    std::vector<std::string> removed;
    std::vector<std::string> left;      // removals that failed, with their cause
    InstallRecord record;               // as it stands in the tree now
};

// Applies `change` whole or not at all: the folders it needs are made and
// every file is staged; a stop signal is taken last before anything lands;
// then the files are renamed into place and the record is written last (or
// removed when it lists no font). A failure up to there puts back what had
// landed and removes the folders it made, and throws RoadError saying that
// the tree is as it was. After that the old files are removed and the
// emptied folders that installs made are pruned: a failure there no longer
// undoes the change and is reported in `left`. `once_landed` runs between
// the two, for files that follow from the change (PK files of a font gone).
AppliedChange apply_change(const TexTree& tree, TreeChange change, const SignalWatch& watch,
                           const std::function<void()>& once_landed = [] {});

}  // namespace kurvofont
