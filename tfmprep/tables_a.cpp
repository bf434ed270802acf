// Build A: AFM files in which the grave accent stands at code 128 or 96.
#include "build_tables.h"

namespace tfmprep {

// Lines with a source code, from the first character line on, are collected in input order, and
// the k-th goes to slot order[k]: the first to slot 23, whose target is the 23rd, 125. All three
// lists hold 25 entries, and the order is a permutation of 1 to 25, so each slot gets at most one
// line. The steps write slots 1 to 15 before character position 1, each of slots 16 to 20 (targets
// 34, 60, 62, 92, 95) right after a dropped position, and slots 21 to 25 (123 to 127) after
// position 91; each position from 1 to 91 is used once.
const BuildTables build_a_tables = {
    {
        "     --* Conversion of .afm fontdefinitions to TeX      -  V1.6  1994 *--",
        "                 for the use with afm2tfm",
        "",
        "              Encoded for postscript-fonts made by ",
        "                 Adobe (tm), Corel`s Wfnboss (tm)  ",
        "                   and Fontographer-Apple (tm) ",
        "                            ** **              ",
        "",
        "                   check font.afm for          ",
        "                      \"C 128 ... grave\" or     ",
        "                      \"C 96  ... grave\"         ",
        "",
        "                    else use tfmprepG.exe        ",
        "",
    },
    " Name of font (with extension .afm): ",
    "Comment Converted with tfmprep-A  to TeX  at ",
    {"34", "128", "129", "130", "131", "133", "134", "137", "138", "141", "143", "161", "168",
     "173", "176", "180", "183", "191", "198", "215", "216", "223", "230", "247", "248"},
    {"12", "13", "16", "18", "19", "21", "23", "24", "25", "26", "27", "28", "29",
     "30", "31", "34", "60", "62", "92", "95", "123", "124", "125", "126", "127"},
    {23, 4, 8, 24, 3, 19, 16, 1, 2, 21, 6, 17, 25, 22, 7, 5, 20, 18, 13, 14, 15, 9, 10, 11, 12},
    {
        {CopyStep::kSlotLines, 1, 15},
        {CopyStep::kCharacterLines, 1, 2},    // codes 32 and 33
        {CopyStep::kDropLines, 3, 3},         // code 34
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
        {CopyStep::kCharacterLines, 62, 63},  // codes 93 and 94
        {CopyStep::kDropLines, 64, 64},       // code 95
        {CopyStep::kSlotLines, 20, 20},
        {CopyStep::kCharacterLines, 65, 91},  // codes 96 to 122
        {CopyStep::kSlotLines, 21, 25},
    },
};

}  // namespace tfmprep
