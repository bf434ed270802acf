// Text from a font in the METAFONT file: strings that no name can end, and
// comments that no name can leave.
#include "mf_text.h"

#include <gtest/gtest.h>

using kurvo::mf_comment_text;
using kurvo::mf_string;

namespace {

TEST(MfText, NamesBecomeStringsThatNoCharacterEnds) {
    const std::pair<std::string, std::string> cases[] = {
        {"A", "\"A\""},
        {"Times-Roman", "\"Times-Roman\""},
        {"", "\"\""},
        // Ends the string and loops for ever.
        {"Evil\";message\"INJECTED\";forever:endfor;\"",
         "\"Evil\" & char 34 & \";message\" & char 34 & \"INJECTED\" & char 34 & \";forever:endfor;\" & char 34"},
        {"\"", "char 34"},
        {"\"\"x", "char 34 & char 34 & \"x\""},
        // A line end would leave the string unended.
        {"a\nb", "\"a\" & char 10 & \"b\""},
        {"\r\"", "char 13 & char 34"},
        {std::string("a\0b", 3), "\"a\" & char 0 & \"b\""},
        {"tab\t\x7f", "\"tab\" & char 9 & char 127"},
        // Inside a string these are text.
        {"50%;end.", "\"50%;end.\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
    };
    for (const auto& [text, expression] : cases) EXPECT_EQ(mf_string(text), expression) << text;
}

TEST(MfText, CommentTextStaysOnItsLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"Times-Roman", "Times-Roman"},
        // METAFONT ends a line at a CR as well as at a LF.
        {"Evil\rmessage \"INJECTED\";", "Evil?message \"INJECTED\";"},
        {"a\nb\x0c" "c\x7f", "a?b?c?"},
        {std::string("a\0b", 3), "a?b"},
        {"\"%\xff", "\"%\xff"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(mf_comment_text(text), shown) << text;
}

}  // namespace
