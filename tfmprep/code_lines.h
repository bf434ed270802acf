// The character code in an AFM line, found as text, and the rewriting of a
// moved line with the code of its slot.
#pragma once

#include <optional>
#include <string>

#include "build_tables.h"

namespace tfmprep {

// The code text of a line: from its first digit or "-" up to the next space
// or the end of the line. A "-" and the character after it read as "0", so a
// negative code ("-1" gives "00") matches no source code. No code when the
// line holds neither a digit nor a "-".
std::optional<std::string> extract_code(const std::string& line);

// The line moved to `slot` (counted from 1) with that slot's target code:
// "C ", the code, the old line from the first space after its code (its first
// digit) up to two characters before its end, and " ;". A line too short for
// that (nothing of its old text would stay) gives the empty line: the slot
// then stays empty and is not written.
std::string rewrite_line(const BuildTables& build, const std::string& line, int slot);

}  // namespace tfmprep
