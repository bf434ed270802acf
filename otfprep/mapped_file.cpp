/*
 * Gives a font file's bytes either from a read-only private mapping or, where the file is not a
 * nonempty regular file or mmap fails, from one whole read by read_font_file. The constructor
 * picks one of the two, the destructor unmaps only a mapping, and bytes() returns a view of
 * whichever holds the data. That view lives only as long as the MappedFile.
 */
#include "mapped_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "otfprep_main.h"
#include "program_stop.h"

namespace otfprep {

MappedFile::MappedFile(const std::string& file) {
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) fatal("! Cannot open " + file + ": " + std::strerror(errno));
    struct stat status;
    // A failed fstat, a pipe or an empty file skips mmap, whose length must be nonzero, and is
    // read instead.
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        void* mapped = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (mapped != MAP_FAILED) {
            mapped_ = mapped;
            size_ = static_cast<std::size_t>(status.st_size);
        }
    }
    // A mapping stays valid after its descriptor is closed, so the descriptor is never kept.
    close(descriptor);
    if (mapped_ == nullptr) read_ = read_font_file(file);
}

MappedFile::~MappedFile() {
    // read_ frees itself; only a mapping needs releasing.
    if (mapped_ != nullptr) munmap(mapped_, size_);
}

std::string_view MappedFile::bytes() const {
    if (mapped_ != nullptr) return std::string_view(static_cast<const char*>(mapped_), size_);
    return read_;
}

}  // namespace otfprep
