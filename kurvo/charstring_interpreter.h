// The charstring interpreter: runs the glyph programs of the decoded font
// program text, token by token, and hands their outlines to a GlyphWriter.
//
// One operand stack serves the whole run (the driver empties it once); stored
// subroutines run from their token lists; Flex (othersubrs 0, 1, 2) is drawn
// as its two curves; hint replacement (othersubr 3) and all hints do nothing;
// seac goes to the writer as a composite. Composite glyphs wait for a second
// pass, so that the pictures of their parts exist when they are used.
#pragma once

#include <string>

#include "glyph_writer.h"

namespace kurvo {

constexpr int kOperandStackSize = 1500;
constexpr int kMaxSubroutineNesting = 11;

// Codes of classify_token besides the operator numbers 0 to 25.
constexpr int kTokenNothing = -1;
constexpr int kTokenNumber = -2;
constexpr int kTokenGlyphStart = -3;
constexpr int kTokenEndOfGlyphs = -4;

// The operator names in dispatch order (index = operator number).
extern const char* const kOperatorNames[26];

// Operand stack of single-precision values, shared by all glyphs of a run.
void empty_operand_stack();
void push_operand(float value);  // "! stack overflow" when full
float pop_operand();             // "! stack underflow" when empty
int operand_depth();

// Back to the state at program start: empty stack, no Flex under way, no
// subroutine active, no glyph open.
void reset_interpreter();

// Classifies one token: an operator number 0 to 25, or one of the kToken
// codes. A number becomes last_number(); a glyph name token ("/name") becomes
// current_glyph_name(), or is passed over with skip_glyph (ignored names, and
// composites in the first pass / other glyphs in the second), setting
// flags.second_pass_needed.
int classify_token(const char* token);
float last_number();
const std::string& current_glyph_name();

// Drops tokens of the font program up to and including "ND" or "|-", or to the
// end of the file.
void skip_glyph();

// Runs glyph programs from the current reading position of files.font_program
// until the token "end" or the end of the file.
void run_glyph_pass(GlyphWriter& writer);

}  // namespace kurvo
