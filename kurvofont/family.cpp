/*
 * Runs the single-font conversion, or installation, once for each font of a family, after folders
 * are expanded into the Type 1 fonts they hold. Each run's exit status and summary go into a row,
 * and family_table renders the rows as one aligned table with a closing tally. The variant column
 * is worked out once from the shared options, since every font runs with the same options apart
 * from its font and AFM paths. A status above 128 ends the loop early.
 */
#include "family.h"

#include <algorithm>
#include <filesystem>

#include "install.h"

namespace kurvofont {

namespace fs = std::filesystem;

namespace {

bool is_type1_font_name(const fs::path& path) {
    std::string extension = path.extension().string();
    // Lowers ASCII letters by hand, so .PFB and .T1 match as well, without depending on the
    // locale.
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".pfb" || extension == ".pfa" || extension == ".t1";
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

}  // namespace

std::vector<FontArgument> expand_font_folders(const std::vector<FontArgument>& fonts) {
    std::vector<FontArgument> result;
    for (const FontArgument& argument : fonts) {
        std::error_code error;
        std::vector<std::string> found;
        // Only an argument without an AFM of its own is tried as a folder. Filesystem errors land
        // in `error` instead of throwing, so an unreadable folder yields no fonts and the argument
        // passes through unchanged.
        if (argument.afm.empty() && fs::is_directory(argument.font, error)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(argument.font, error))
                if (entry.is_regular_file(error) && is_type1_font_name(entry.path())) found.push_back(entry.path().string());
        }
        if (found.empty()) {
            result.push_back(argument);
            continue;
        }
        // Directory iteration order is unspecified, so sorting by full path gives a stable order.
        std::sort(found.begin(), found.end());
        for (const std::string& font : found) result.push_back({font, ""});
    }
    return result;
}

std::string family_table(const std::vector<FamilyRow>& rows) {
    // Starts at 4, the width of the heading "font", so the heading never spills past its column.
    std::size_t width = 4;
    for (const FamilyRow& row : rows) width = std::max(width, row.font.size());
    std::string text = "kurvofont: " + std::to_string(rows.size()) + " fonts:\n    " + padded("font", width) +
                       "  converted  composed  variant       status\n";
    std::size_t failed = 0;
    for (const FamilyRow& row : rows) {
        const bool ok = row.status == 0;
        if (!ok) ++failed;
        const std::string converted =
            ok ? std::to_string(row.summary.glyphs.converted) + "/" + std::to_string(row.summary.glyphs.configured) : "-";
        const std::string composed = ok ? std::to_string(row.summary.composed) : "-";
        // A status above 128 shows as stopped and any other nonzero status as failed. Those rows
        // show dashes instead of their summary counts.
        text += "    " + padded(row.font, width) + "  " + padded(converted, 9) + "  " + padded(composed, 8) + "  " +
                padded(row.variant.empty() ? "-" : row.variant, 12) + "  " +
                (ok ? "ok" : row.status > 128 ? "stopped" : "failed") + "\n";
    }
    if (failed == 0) return text + "kurvofont: all " + std::to_string(rows.size()) + " fonts converted.\n";
    return text + "kurvofont: " + std::to_string(rows.size() - failed) + " of " + std::to_string(rows.size()) +
           " fonts converted; " + std::to_string(failed) + " failed (see above).\n";
}

int run_family(const CommandLine& command_line, const std::vector<FontArgument>& fonts,
               const SearchSettings& settings, FILE* out, FILE* err) {
    std::vector<FamilyRow> rows;
    std::string variant;
    if (!command_line.options.slant.empty()) variant = "slanted " + command_line.options.slant;
    if (!command_line.options.extend.empty())
        variant += (variant.empty() ? "" : ", ") + std::string("extended ") + command_line.options.extend;
    if (command_line.options.smallcaps) variant += (variant.empty() ? "" : ", ") + std::string("small caps");
    if (!command_line.options.embolden.empty())
        variant += (variant.empty() ? "" : ", ") + std::string("bold ") + command_line.options.embolden;
    int status = 0;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        RoadOptions options = command_line.options;
        options.font = fonts[i].font;
        options.afm = fonts[i].afm;
        std::fprintf(out, "kurvofont: font %zu of %zu: %s\n", i + 1, fonts.size(), options.font.c_str());
        // Flushed so the heading line appears before anything the run writes.
        std::fflush(out);
        FamilyRow row{fs::path(options.font).filename().string(), 0, {}, variant};
        row.status = command_line.action == CommandLine::Action::Install
                         ? run_install(options, command_line.tree, settings, out, err, &row.summary)
                         : run_road(options, settings, out, err, nullptr, &row.summary);
        rows.push_back(row);
        // A status above 128 ends the whole family run with that status and skips the remaining
        // fonts, but the table still lists the rows so far.
        if (row.status > 128) {
            status = row.status;
            break;
        }
        if (row.status != 0) status = 1;
    }
    std::fputs(family_table(rows).c_str(), out);
    std::fflush(out);
    return status;
}

}  // namespace kurvofont
