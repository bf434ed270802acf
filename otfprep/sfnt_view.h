// Bounds-checked reading of big-endian sfnt data: a view of some bytes of a
// font file that stops the program, naming the file and the table, when a
// read or an offset would leave them. Every table of a font file is read
// through one, so a cut or corrupt font is refused, never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace otfprep {

class SfntView {
public:
    // `bytes` are the bytes of `part` ("GPOS table", "table directory") of
    // `file`; both only name them in messages.
    SfntView(std::string_view bytes, std::string file, std::string part);

    std::size_t size() const { return bytes_.size(); }
    std::string_view bytes() const { return bytes_; }

    // Inline: the layout tables read millions of these.
    uint8_t u8(std::size_t offset) const {
        need(offset, 1);
        return static_cast<uint8_t>(bytes_[offset]);
    }
    uint16_t u16(std::size_t offset) const {
        need(offset, 2);
        return u16_found_within(offset);
    }
    // The same, at an offset the caller has found within the view (a run
    // of records checked once, read by the thousand).
    uint16_t u16_found_within(std::size_t offset) const {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
        return static_cast<uint16_t>(p[0] << 8 | p[1]);
    }
    int16_t s16(std::size_t offset) const { return static_cast<int16_t>(u16(offset)); }
    uint32_t u32(std::size_t offset) const {
        need(offset, 4);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    }

    // The bytes from `offset` to the end (a structure that an offset points to).
    SfntView from(std::size_t offset) const;
    // `length` bytes from `offset`.
    SfntView part(std::size_t offset, std::size_t length) const;

    // Stops with "! <file> is cut or corrupt: its <part> <what>".
    [[noreturn]] void corrupt(const std::string& what) const;

private:
    void need(std::size_t offset, std::size_t length) const {
        if (offset > bytes_.size() || length > bytes_.size() - offset) past_end(offset, length);
    }
    [[noreturn]] void past_end(std::size_t offset, std::size_t length) const;

    std::string_view bytes_;
    std::size_t origin_ = 0;     // where the view begins in its part
    std::shared_ptr<const std::string> file_;
    std::shared_ptr<const std::string> part_;
};

}  // namespace otfprep
