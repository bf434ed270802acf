// The record of installed fonts, as kurvofont reads it from a TeX tree that
// others may write into: a record is refused, or every value it gives is one
// that leads only into the tree, the LaTeX files it calls for can be
// written, and writing it again reads back the same.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "install_plan.h"
#include "install_record.h"
#include "road_error.h"

int fuzz_install_record(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kurvofont::InstallRecord record;
    try {
        record = kurvofont::read_record(text, "record");
    } catch (const kurvofont::RoadError&) {
        return 0;
    }
    for (const std::string& folder : record.made_folders)
        if (!kurvofont::is_tree_path(folder)) std::abort();
    for (const std::string& file : kurvofont::owned_files(record))
        if (!kurvofont::is_tree_path(file) || file == ".") std::abort();
    const std::string written = kurvofont::record_text(record);
    if (kurvofont::record_text(kurvofont::read_record(written, "record")) != written) std::abort();
    return 0;
}
