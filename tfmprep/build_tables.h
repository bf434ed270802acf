// The tables and texts that tell the two builds of the re-encoder apart:
// tfmprepA for AFM files of Adobe's tools, Corel's Wfnboss and Fontographer,
// tfmprepG for AFM files written by ghostscript's getafm.
#pragma once

#include <string>
#include <vector>

namespace tfmprep {

// One step of the second pass, which copies the character lines by their
// position (the first character line is position 1) and puts the slot lines
// in between.
struct CopyStep {
    enum Kind {
        kSlotLines,       // write the slot lines first..last (the non-empty ones)
        kCharacterLines,  // read and write the character lines first..last
        kDropLines,       // read the character lines first..last and drop them
    };
    Kind kind;
    int first;
    int last;
};

struct BuildTables {
    std::vector<std::string> banner;  // each line is written with a newline
    std::string prompt;               // written without a newline
    std::string comment_text;         // the comment line up to the date
    // The codes whose lines are collected, as text: "034" is not "34".
    std::vector<std::string> source_codes;
    // target_codes[j - 1] is the code that slot j gives its line.
    std::vector<std::string> target_codes;
    // order[k - 1] is the slot that receives the k-th collected line; only as
    // many collected lines are used as the table has entries.
    std::vector<int> order;
    // The second pass: steps in order, character positions counted from 1
    // without gaps.
    std::vector<CopyStep> second_pass;
};

extern const BuildTables build_a_tables;
extern const BuildTables build_g_tables;

}  // namespace tfmprep
