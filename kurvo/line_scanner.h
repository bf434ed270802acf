// The line scanner that every reader of kurvo uses: one line at a time,
// blank and comment lines skipped, tokens cut out of the line in place, and
// number and word checks that stop the run with a message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kurvo {

// One state for all inputs: reading a line from any file replaces it.
struct ScannerState {
    std::string current;     // the line being cut into tokens (NULs written in)
    std::string line_copy;   // the same line, unchanged; empty at the start and after an end of input
    std::size_t scan_position = 0;
};

extern ScannerState scanner;

// Back to the state of a new run (no line read).
void reset_scanner();

// Reads the next line that is neither blank nor a comment ("%" first).
// False at the end of the input; the line and its copy are then empty.
// Lines of any length are read whole.
bool read_line(FILE* input);

// True when a token is available, reading the next line of `input` when the
// current one is used up.
bool more_tokens(FILE* input);

// Marks the current line as used up; the line copy stays.
void drop_rest_of_line();

bool is_delimiter(int c);

// The next token, cut out of the current line in place; valid until the next
// line is read. The character behind a token is always consumed.
const char* next_token();

// As next_token, as a copy that the caller owns.
std::string copy_token();

// The character at the scan position (0 at the end of the line), not taken.
char scan_char();

// Moves the scan position past the character there and the blanks behind it.
void skip_char_and_blanks();

// Number readers: the next token converted from its first character on, as
// scanf's "%o", "%x", "%d" and "%f" would; the rest of the token is ignored.
// A token that is no such number stops the run with the reader's message;
// an integer outside the signed 16-bit range, or a real too large for a
// single-precision value, stops it with "! number out of range".
int16_t read_octal();
int16_t read_hex();
int16_t read_int();
float read_real();

// The real that "%f" reads from the start of `token` (sign, digits, an
// optional point, an optional exponent): false when there is none. The value
// is the nearest single-precision number; it may be infinite.
bool parse_real_prefix(const char* token, float* value);

// The next token must be `word`; otherwise "%s expected." and "! syntax error".
void expect_word(const char* word);

// Writes the line copy and the marker line under a report (kurvo's form).
void write_line_context(FILE* console);

}  // namespace kurvo
