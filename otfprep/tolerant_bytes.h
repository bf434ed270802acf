// Big-endian reads of a table that note a read past its end instead of
// stopping the run: cff_charstrings and glyf_bounds leave a glyph whose bound
// they cannot make to FreeType, which reads it with every check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace otfprep {

struct TolerantBytes {
    std::string_view data;
    bool failed = false;

    unsigned u8(std::size_t at) {
        if (at >= data.size()) {
            failed = true;
            return 0;
        }
        return static_cast<unsigned char>(data[at]);
    }
    // An unsigned number of `size` bytes.
    unsigned long number(std::size_t at, unsigned size) {
        unsigned long value = 0;
        for (unsigned i = 0; i < size; ++i) value = value << 8 | u8(at + i);
        return value;
    }
    unsigned u16(std::size_t at) { return static_cast<unsigned>(number(at, 2)); }
    int s16(std::size_t at) { return static_cast<int16_t>(u16(at)); }
    unsigned long u32(std::size_t at) { return number(at, 4); }
};

}  // namespace otfprep
