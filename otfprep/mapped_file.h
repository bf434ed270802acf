// A font file's bytes for the conversion: mapped read-only where it is a
// regular file, so that only the pages the conversion reads are loaded (a
// font's tables are read in part; copying the whole file into memory cost
// more page faults than all the rest of a run on a small font), else read
// whole (a pipe, an empty file). As FreeType's own streams do, the mapping
// assumes that the file is not cut while it is read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace otfprep {

class MappedFile {
public:
    // Stops with "! Cannot open FILE: ..." or "! Cannot read FILE: ...".
    explicit MappedFile(const std::string& file);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const;

private:
    void* mapped_ = nullptr;
    std::size_t size_ = 0;
    std::string read_;  // the bytes, where the file is not mapped
};

}  // namespace otfprep
