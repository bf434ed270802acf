#include "file_names.h"

#include <sys/stat.h>

#include <cerrno>

namespace tfmprep {

std::string base_name_of(const std::string& font_name) {
    std::size_t slash = font_name.rfind('/');
    std::size_t file_start = (slash == std::string::npos) ? 0 : slash + 1;
    std::size_t dot = font_name.find('.', file_start);
    std::size_t file_end = (dot == std::string::npos) ? font_name.size() : dot;
    if (file_end == file_start) return "";
    return font_name.substr(0, file_end);
}

bool directory_of_exists(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true;  // the current directory
    std::string directory = (slash == 0) ? "/" : path.substr(0, slash);
    struct stat info;
    return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool same_existing_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string open_problem(const std::string& path, int error, bool for_writing) {
    if ((error == ENOENT || error == ENOTDIR) && !directory_of_exists(path))
        return " Problem! Path of " + path + " not found...";
    if (!for_writing && error == ENOENT) return " Problem! " + path + " not found...";
    return " Problem! " + path + (for_writing ? " cannot be created..." : " cannot be read...");
}

}  // namespace tfmprep
