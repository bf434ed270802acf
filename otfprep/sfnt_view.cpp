/*
 * Bounded views of a font's bytes: each view made by from or part shares its parent's file and
 * part names and adds its offset to origin_, so corrupt and past_end report byte positions counted
 * from the outermost view.
 */
#include "sfnt_view.h"

#include "program_stop.h"

namespace otfprep {

// The names are held through shared pointers, so each view copied by from and part shares them.
SfntView::SfntView(std::string_view bytes, std::string file, std::string part)
    : bytes_(bytes),
      file_(std::make_shared<const std::string>(std::move(file))),
      part_(std::make_shared<const std::string>(std::move(part))) {}

void SfntView::corrupt(const std::string& what) const {
    fatal("! " + *file_ + " is cut or corrupt: its " + *part_ + " " + what);
}

void SfntView::past_end(std::size_t offset, std::size_t length) const {
    corrupt("is read at byte " + std::to_string(origin_ + offset) + " (" + std::to_string(length) +
            " bytes) past the end of its " + std::to_string(origin_ + bytes_.size()) + " bytes");
}

SfntView SfntView::from(std::size_t offset) const {
    need(offset, 0);
    SfntView view = *this;
    view.bytes_ = bytes_.substr(offset);
    // For example, part(100, 50) of a view at origin 0, then from(8), gives origin 108.
    view.origin_ = origin_ + offset;
    return view;
}

SfntView SfntView::part(std::size_t offset, std::size_t length) const {
    need(offset, length);
    SfntView view = *this;
    view.bytes_ = bytes_.substr(offset, length);
    view.origin_ = origin_ + offset;
    return view;
}

}  // namespace otfprep
