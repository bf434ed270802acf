// The stored subroutines of a font program: the "dup n { ... } NP" entries
// that follow its "/Subrs" line, kept as token lists for the interpreter.
#pragma once

#include <string>
#include <vector>

#include "charstring_token.h"
#include "line_scanner.h"

namespace charstrings {

// Highest subroutine number that can be stored.
constexpr long kMaxSubroutineNumber = 65535;

// One entry: in the text, its tokens from the first one after its number up
// to and including "return" or "}" (`texts`), each also as the interpreter
// takes it; from a charstring's bytes, only the latter. An entry that was
// never read is not `defined`.
struct Subroutine {
    // The tokens' names are views of `texts`: an entry moves, it is not copied.
    Subroutine() = default;
    Subroutine(Subroutine&&) = default;
    Subroutine& operator=(Subroutine&&) = default;
    Subroutine(const Subroutine&) = delete;
    Subroutine& operator=(const Subroutine&) = delete;

    bool defined = false;
    std::vector<std::string> texts;
    std::vector<Token> tokens;
};

// An entry of text tokens, and one from a charstring's bytes.
Subroutine subroutine_of_texts(std::vector<std::string> texts);
Subroutine subroutine_of_tokens(std::vector<Token> tokens);

using Subroutines = std::vector<Subroutine>;

// Reads the entries that begin on the lines after the "/Subrs" line: each
// line that holds "dup" is an entry ("dup", the number, its tokens, which may
// run over further lines); the first line without "dup" ends them and is
// dropped. An entry read twice replaces the earlier one.
void read_subroutines(LineScanner& ps, Subroutines& subroutines);

}  // namespace charstrings
