/*
 * Writes font text as METAFONT string expressions or comment text, so that no quote or control
 * character can end a string or comment early.
 */
#include "mf_text.h"

namespace kurvo {

namespace {

bool is_control(char c) {
    // The unsigned cast keeps bytes above 127, negative as char, from counting as control
    // characters.
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
}

}  // namespace

std::string mf_string(std::string_view text) {
    std::string expression;
    bool quoted = false;  // a quoted run is open
    for (char c : text) {
        const bool as_code = c == '"' || is_control(c);
        // A '"' or control character closes the open run first: a"b gives "a" & char 34 & "b".
        if (as_code && quoted) {
            expression += '"';
            quoted = false;
        }
        if (as_code || !quoted) {
            if (!expression.empty()) expression += " & ";
            if (as_code) {
                expression += "char " + std::to_string(static_cast<unsigned char>(c));
                continue;
            }
            expression += '"';
            quoted = true;
        }
        expression += c;
    }
    if (quoted) expression += '"';
    // Empty text opens no run, so it yields "".
    return expression.empty() ? "\"\"" : expression;
}

std::string mf_comment_text(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (is_control(c)) c = '?';
    return line;
}

}  // namespace kurvo
