#include "sfnt_view.h"

#include "program_stop.h"

namespace otfprep {

SfntView::SfntView(std::string_view bytes, std::string file, std::string part)
    : bytes_(bytes),
      file_(std::make_shared<const std::string>(std::move(file))),
      part_(std::make_shared<const std::string>(std::move(part))) {}

void SfntView::corrupt(const std::string& what) const {
    fatal("! " + *file_ + " is cut or corrupt: its " + *part_ + " " + what);
}

void SfntView::need(std::size_t offset, std::size_t length) const {
    if (offset > bytes_.size() || length > bytes_.size() - offset)
        corrupt("is read at byte " + std::to_string(origin_ + offset) + " (" + std::to_string(length) +
                " bytes) past the end of its " + std::to_string(origin_ + bytes_.size()) + " bytes");
}

uint8_t SfntView::u8(std::size_t offset) const {
    need(offset, 1);
    return static_cast<uint8_t>(bytes_[offset]);
}

uint16_t SfntView::u16(std::size_t offset) const {
    need(offset, 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t SfntView::u32(std::size_t offset) const {
    need(offset, 4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

SfntView SfntView::from(std::size_t offset) const {
    need(offset, 0);
    SfntView view = *this;
    view.bytes_ = bytes_.substr(offset);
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
