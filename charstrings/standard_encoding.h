// Codes of Adobe's StandardEncoding, the encoding in which seac names the
// base and accent glyphs of a composite.
#pragma once

#include <cstdint>
#include <string_view>

namespace charstrings {

// The code of `name` in StandardEncoding, or -1 when it has none.
int16_t standard_code(std::string_view name);

// The name StandardEncoding gives `code`, or an empty view for a code it
// leaves undefined.
std::string_view standard_name(int code);

}  // namespace charstrings
