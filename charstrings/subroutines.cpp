/*
 * Subrs entries are read from the scanner into a vector indexed by subroutine number. Each entry's
 * tokens are copied out line by line and then classified once into interpreter tokens.
 */
#include "subroutines.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace charstrings {

namespace {

// A subroutine number: 0 to kMaxSubroutineNumber.
long read_subroutine_number(LineScanner& ps) {
    const char* token = ps.next_token();
    char* end = nullptr;
    // errno is cleared first, so an ERANGE afterwards can only come from this strtol. The sign is
    // tested before the range: an overflowing "-99999999999999999999" gives LONG_MIN and fails as
    // negative.
    errno = 0;
    const long n = std::strtol(token, &end, 10);
    if (end == token) ps.fail("! integer expected");
    if (n < 0) ps.fail("! Negative subroutine number");
    if (errno == ERANGE || n > kMaxSubroutineNumber) ps.fail("! Too many Subrs");
    return n;
}

}  // namespace

Subroutine subroutine_of_texts(std::vector<std::string> texts) {
    Subroutine subroutine;
    subroutine.defined = true;
    subroutine.texts = std::move(texts);
    // Classified once here, not at every call; names stay views of `texts`,
    // whose strings do not move from here on.
    subroutine.tokens.reserve(subroutine.texts.size());
    for (const std::string& text : subroutine.texts) subroutine.tokens.push_back(text_token(text.c_str()));
    return subroutine;
}

Subroutine subroutine_of_tokens(std::vector<Token> tokens) {
    Subroutine subroutine;
    subroutine.defined = true;
    subroutine.tokens = std::move(tokens);
    return subroutine;
}

void read_subroutines(LineScanner& ps, Subroutines& subroutines) {
    for (;;) {
        // The line that ends the entries has already been read at this point, so it is consumed
        // and dropped.
        if (!ps.read_line() || std::strstr(ps.line_copy().c_str(), "dup") == nullptr) return;
        ps.expect_word("dup");
        const long n = read_subroutine_number(ps);
        std::vector<std::string> texts;
        for (;;) {
            // The tokens are copied, because next_token's text is valid only until the next line
            // is read.
            texts.push_back(ps.copy_token());
            const std::string& token = texts.back();
            if (token == "return" || token == "}") break;
            // A scan character of 0 means the line is used up, so an entry continues on the next
            // line.
            if (ps.scan_char() == '\0' && !ps.read_line()) ps.fail("! End of file inside a subroutine entry");
        }
        // The vector grows to hold index n. Entries 0 and 5 alone give a size of 6, with 1 to 4
        // left undefined.
        if (subroutines.size() <= static_cast<std::size_t>(n)) subroutines.resize(static_cast<std::size_t>(n) + 1);
        subroutines[static_cast<std::size_t>(n)] = subroutine_of_texts(std::move(texts));
    }
}

}  // namespace charstrings
