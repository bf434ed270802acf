// Prints the glyph alias table for the test against the Adobe Glyph List:
// per glyph its name, its Unicode values in hexadecimal (0: none) and its
// other names.
#include <cstdio>
#include <string>

#include "glyph_aliases.h"

int main() {
    for (const auto& glyph : glyph_aliases::named_glyphs()) {
        std::printf("%s %X %X", glyph.name, static_cast<unsigned>(glyph.unicode),
                    static_cast<unsigned>(glyph.letter_unicode));
        if (*glyph.other_names) std::printf(" %s", glyph.other_names);
        std::printf("\n");
    }
}
