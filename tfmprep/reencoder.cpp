#include "reencoder.h"

#include <cerrno>

#include "afm_lines.h"
#include "checked_streams.h"
#include "code_lines.h"
#include "file_names.h"
#include "output_stream.h"
#include "tool_support.h"

namespace tfmprep {

namespace {

void write_line(FILE* out, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
}

// One line of the answer to the prompt, of any length, without its line end.
std::string read_answer(FILE* answers) {
    std::string answer;
    int c;
    while ((c = std::fgetc(answers)) != EOF && c != '\n') answer.push_back(static_cast<char>(c));
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return answer;
}

// The console shows one "." for every line that the header and tail
// readings take from the input.
bool next_with_dot(AfmInput& input, std::string& line, FILE* console) {
    if (!input.next(line)) return false;
    std::fputc('.', console);
    return true;
}

bool is_source_code(const BuildTables& build, const std::string& code) {
    for (const std::string& source : build.source_codes)
        if (code == source) return true;
    return false;
}

// First pass: the header with the comment line put in after the input's
// second line, then the collection of the lines with a source code, from the
// first character line to the end.
std::vector<std::string> first_pass(const BuildTables& build, AfmInput& input, FILE* aft,
                                    FILE* console, const ClockReading& now) {
    bool line_flag = false;
    std::string line;
    for (int i = 0; i < 2 && !line_flag && next_with_dot(input, line, console); ++i) {
        if (is_character_line(line))
            line_flag = true;
        else
            write_line(aft, line);
    }
    write_line(aft, build.comment_text + format_date(now) + " -- " + format_time(now));
    while (!line_flag && next_with_dot(input, line, console)) {
        if (is_character_line(line))
            line_flag = true;
        else
            write_line(aft, line);
    }

    std::vector<std::string> collected;
    if (!line_flag) return collected;
    do {
        std::optional<std::string> code = extract_code(line);
        if (code && is_source_code(build, *code) && collected.size() < build.order.size())
            collected.push_back(line);
    } while (input.next(line));
    return collected;
}

// Second pass: the header skipped, the character lines copied by position
// with the slot lines put in, then the tail without the character lines and
// the other lines that begin with "C" or have a space second.
void second_pass(const BuildTables& build, AfmInput& input, const std::vector<std::string>& slots,
                 FILE* aft, FILE* console) {
    std::string line;
    bool have_first = false;
    while (next_with_dot(input, line, console)) {
        if (is_character_line(line)) {
            have_first = true;
            break;
        }
    }

    // Position 1 is the line found above; the later ones are read as they
    // come, whatever they hold. An input that ends early gives no more lines.
    int position = 0;
    auto next_character_line = [&](std::string& text) {
        ++position;
        if (position == 1) {
            text = line;
            return have_first;
        }
        return input.next(text);
    };

    std::string text;
    for (const CopyStep& step : build.second_pass) {
        for (int n = step.first; n <= step.last; ++n) {
            switch (step.kind) {
            case CopyStep::kSlotLines:
                if (!slots[n - 1].empty()) write_line(aft, slots[n - 1]);
                break;
            case CopyStep::kCharacterLines:
                if (next_character_line(text)) write_line(aft, text);
                break;
            case CopyStep::kDropLines:
                next_character_line(text);
                break;
            }
        }
    }

    while (next_with_dot(input, line, console))
        if (is_kept_in_tail(line)) write_line(aft, line);
}

void write_closing_text(FILE* console, const std::string& name) {
    const std::string lines[] = {
        "",
        "   Ready .",
        "",
        "   Now convert " + name + ".aft with afm2tfm like",
        "",
        "          afm2tfm " + name + ".aft",
        "",
        "   to get the TeX-encoded tfm-file. Convert the Postscript-font",
        "   with kurvo. Now you can use the font like the standard",
        "   computer-modern fonts (cm-encoding-scheme).",
        "",
        "   Have fun!",
    };
    for (const std::string& text : lines) write_line(console, text);
}

// Writes a problem message; the run has failed.
int problem(FILE* console, const std::string& message) {
    write_line(console, message);
    return 1;
}

// Opens the AFM for reading and reads its first byte, so that a name that
// opens but cannot be read (a directory, say) is refused before the .aft is
// created. On failure returns nullptr with the cause in `error`.
FILE* open_afm(const std::string& name, int& error) {
    FILE* afm = std::fopen(name.c_str(), "r");
    if (afm == nullptr) {
        error = errno;
        return nullptr;
    }
    int c = std::fgetc(afm);
    if (c == EOF && std::ferror(afm)) {
        error = errno;
        std::fclose(afm);
        return nullptr;
    }
    if (c == EOF)
        std::rewind(afm);
    else
        std::ungetc(c, afm);
    return afm;
}

}  // namespace

std::vector<std::string> fill_slots(const BuildTables& build, const std::vector<std::string>& collected) {
    std::vector<std::string> slots(build.target_codes.size());
    for (std::size_t k = 0; k < collected.size() && k < build.order.size(); ++k)
        slots[build.order[k] - 1] = collected[k];
    for (std::size_t j = 0; j < slots.size(); ++j)
        if (!slots[j].empty()) slots[j] = rewrite_line(build, slots[j], static_cast<int>(j + 1));
    return slots;
}

void reencode(const BuildTables& build, const std::vector<std::string>& afm, FILE* aft, FILE* console,
              const ClockReading& now) {
    AfmInput first(afm);
    std::vector<std::string> collected = first_pass(build, first, aft, console, now);
    std::vector<std::string> slots = fill_slots(build, collected);
    AfmInput second(afm);
    second_pass(build, second, slots, aft, console);
}

int run_tfmprep(const BuildTables& build, const std::vector<std::string>& args, FILE* answers,
                FILE* console, ClockReading (*clock)()) {
    for (const std::string& text : build.banner) write_line(console, text);

    std::string font_name;
    if (!args.empty()) {
        font_name = args[0];
    } else {
        std::fputs(build.prompt.c_str(), console);
        std::fflush(console);
        font_name = read_answer(answers);
    }
    const std::string name = base_name_of(font_name);
    if (name.empty()) return 0;
    const std::string afm_name = name + ".afm";
    const std::string aft_name = name + ".aft";

    int error = 0;
    FILE* afm = open_afm(afm_name, error);
    if (afm == nullptr) return problem(console, open_problem(afm_name, error, false));
    std::fputs("\n\n\n", console);
    std::vector<std::string> lines;
    error = read_afm_lines(afm, lines);
    std::fclose(afm);
    if (error == EFBIG)
        return problem(console, " Problem! " + afm_name + " is larger than any AFM file (over 64 MiB)...");
    if (error != 0) return problem(console, open_problem(afm_name, EIO, false));

    // The .aft is never the AFM itself (one a link to the other): it is then
    // not created, as when creating it fails.
    if (same_file(afm_name, aft_name)) return problem(console, open_problem(aft_name, EEXIST, true));
    // The .aft appears, or replaces an earlier one, only when it is complete.
    OutputStream aft;
    if (!aft.open(aft_name, "w")) return problem(console, open_problem(aft_name, errno, true));
    std::fputs("Conversion in process ", console);

    reencode(build, lines, aft.stream(), console, clock());
    if (int failure = aft.finish()) {
        std::fputs("\n", console);
        return problem(console, " Problem! " + cannot_write_text(aft_name, failure));
    }
    write_closing_text(console, name);
    return 0;
}

}  // namespace tfmprep
