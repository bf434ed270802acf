// The re-encoder's run from the banner to the closing text: it rewrites
// <name>.afm into <name>.aft, whose special characters carry the codes of
// the TeX text encoding, for afm2tfm.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "build_tables.h"
#include "date_time.h"

namespace tfmprep {

// The collected lines put into their slots and rewritten with the slots'
// codes: slot j (from 1) at index j - 1, empty where no line was moved.
// Collected lines beyond the order table are not used.
std::vector<std::string> fill_slots(const BuildTables& build, const std::vector<std::string>& collected);

// The conversion proper, once the AFM has been read (`afm`, its lines) and
// the .aft created: the first pass writes the header and the comment line
// with the date and time of `now` to `aft` and collects the lines to move;
// the second pass, over the same lines, writes the rest. The dots of the
// progress line go to `console`.
void reencode(const BuildTables& build, const std::vector<std::string>& afm, FILE* aft, FILE* console,
              const ClockReading& now);

// Runs the program: `args` are the command-line arguments after the program
// name (the first is the font name, the rest are ignored); without one the
// font name is read as a line from `answers`. Every message goes to
// `console`; `clock` gives the comment line's date and time. Returns the
// exit status: 1 after a problem message (an .afm that cannot be opened or
// read, or is too large; an .aft that cannot be created or written), 0
// otherwise.
int run_tfmprep(const BuildTables& build, const std::vector<std::string>& args, FILE* answers,
                FILE* console, ClockReading (*clock)() = read_clock);

}  // namespace tfmprep
