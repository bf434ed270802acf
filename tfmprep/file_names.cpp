/*
 * Derives the base name from the given font name and builds the console message for a file that
 * failed to open, checking whether its directory exists.
 */
#include "file_names.h"

#include <sys/stat.h>

#include <cerrno>

#include "tool_support.h"

namespace tfmprep {

std::string base_name_of(const std::string& font_name) {
    const std::string base = replace_extension(font_name, "");
    if (base.empty() || base.back() == '/') return "";
    return base;
}

bool directory_of_exists(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true;  // the current directory
    // A slash at position 0 means the root, so "/times.afm" checks "/".
    std::string directory = (slash == 0) ? "/" : path.substr(0, slash);
    struct stat info;
    return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string open_problem(const std::string& path, int error, bool for_writing) {
    // A missing directory is reported before a missing file, for reading and writing alike.
    if ((error == ENOENT || error == ENOTDIR) && !directory_of_exists(path))
        return " Problem! Path of " + path + " not found...";
    if (!for_writing && error == ENOENT) return " Problem! " + path + " not found...";
    return " Problem! " + path + (for_writing ? " cannot be created..." : " cannot be read...");
}

}  // namespace tfmprep
