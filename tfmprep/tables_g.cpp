// Build G: AFM files written by ghostscript's getafm, in which the grave
// accent stands at code 193.
#include "build_tables.h"

namespace tfmprep {

// Here the lists hold 24 entries each and the order is a permutation of 1 to 24: the first
// collected line goes to slot 22 (target 125), the second to slot 17 (target 60). Compared with
// build A, there is no target 95, position 1 is dropped instead of position 3, and position 64 is
// copied. The steps therefore run positions 62 to 91 straight through and then put slots 20 to 24
// (targets 123 to 127) after them, so each position from 1 to 91 is used once.
const BuildTables build_g_tables = {
    {
        "     --* Conversion of .afm fontdefinitions to TeX      -  V1.5  1994 *--",
        "                 for the use with afm2tfm",
        "",
        "              Encoded for postscript-fonts made by ",
        "                     ghostscript`s getafm ",
        "",
        "          ** check font.afm for \"C 193 ... grave \" **",
        "                 else use tfmprepA.exe",
        "",
    },
    " Name of font (with suffix .afm): ",
    "Comment Converted with tfmprep-G  to TeX  at ",
    {"34", "161", "170", "174", "175", "177", "186", "191", "193", "194", "195", "196",
     "198", "200", "202", "208", "225", "233", "234", "241", "245", "249", "250", "251"},
    {"12", "13", "16", "18", "19", "21", "23", "24", "25", "26", "27", "28",
     "29", "30", "31", "34", "60", "62", "92", "123", "124", "125", "126", "127"},
    {22, 17, 19, 1, 2, 20, 16, 18, 4, 5, 8, 23, 6, 24, 7, 21, 13, 15, 14, 10, 3, 12, 11, 9},
    {
        {CopyStep::kSlotLines, 1, 15},
        {CopyStep::kDropLines, 1, 1},         // code 32
        {CopyStep::kCharacterLines, 2, 3},    // codes 33 and 34
        {CopyStep::kSlotLines, 16, 16},
        {CopyStep::kCharacterLines, 4, 28},   // codes 35 to 59
        {CopyStep::kDropLines, 29, 29},       // code 60
        {CopyStep::kSlotLines, 17, 17},
        {CopyStep::kCharacterLines, 30, 30},  // code 61
        {CopyStep::kDropLines, 31, 31},       // code 62
        {CopyStep::kSlotLines, 18, 18},
        {CopyStep::kCharacterLines, 32, 60},  // codes 63 to 91
        {CopyStep::kDropLines, 61, 61},       // code 92
        {CopyStep::kSlotLines, 19, 19},
        {CopyStep::kCharacterLines, 62, 91},  // codes 93 to 122
        {CopyStep::kSlotLines, 20, 24},
    },
};

}  // namespace tfmprep
