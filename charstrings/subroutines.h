// The stored subroutines of a font program: the "dup n { ... } NP" entries
// that follow its "/Subrs" line, kept as token lists for the interpreter.
#pragma once

#include <string>
#include <vector>

#include "line_scanner.h"

namespace charstrings {

// Highest subroutine number that can be stored.
constexpr long kMaxSubroutineNumber = 65535;

// The tokens of one entry from the first one after its number up to and
// including "return" or "}". An entry that was never read is not `defined`.
struct Subroutine {
    bool defined = false;
    std::vector<std::string> tokens;
};

using Subroutines = std::vector<Subroutine>;

// Reads the entries that begin on the lines after the "/Subrs" line: each
// line that holds "dup" is an entry ("dup", the number, its tokens, which may
// run over further lines); the first line without "dup" ends them and is
// dropped. An entry read twice replaces the earlier one.
void read_subroutines(LineScanner& ps, Subroutines& subroutines);

}  // namespace charstrings
