// Integers written as decimal text without printf, for the programs' hot
// output paths.
#pragma once

// Writes the decimal digits of `value` at `p`, with a "-" in front when it is
// negative, as "%ld" would (no NUL); returns the end. `p` needs room for 21
// characters.
char* put_decimal(char* p, long value);
