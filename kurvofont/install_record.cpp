/*
 * Writes the record of installed fonts as lines of text and reads it back, checking every value.
 * record_text puts the heading first, then one made-folder line per folder, then each font as an
 * unindented font line followed by two-space-indented key and value lines, with its file lines
 * derived from folder and TeX name. read_record parses in two passes: the first attaches each
 * indented line to the latest font, and the second checks each entry for completeness, for
 * problem_of's rules, for duplicates, and that its file lines match the derived files. Any failure
 * throws RoadError naming the record's path.
 */
#include "install_record.h"

#include <algorithm>
#include <sstream>

#include "latex_files.h"
#include "road_error.h"
#include "tex_names.h"
#include "text_lines.h"

namespace kurvofont {

const char kRecordPath[] = "fonts/source/kurvo/kurvofont-installed.txt";

// Both paths follow from folder and tex_name alone; folder "nimbus" and TeX name "abc" give
// fonts/source/kurvo/nimbus/abc.mf and fonts/tfm/kurvo/nimbus/abc.tfm.
std::string InstalledFont::mf_file() const { return "fonts/source/kurvo/" + folder + "/" + tex_name + ".mf"; }
std::string InstalledFont::tfm_file() const { return "fonts/tfm/kurvo/" + folder + "/" + tex_name + ".tfm"; }

// "." must be accepted before the part loop, which rejects a "." part. A trailing slash is checked
// here because getline yields no empty last part for "a/", while "a//b" fails in the loop on its
// empty part.
bool is_tree_path(const std::string& relative) {
    if (relative == ".") return true;
    if (relative.empty() || relative.front() == '/' || relative.back() == '/') return false;
    for (char c : relative)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    std::istringstream parts(relative);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

namespace {

const char kHeading[] =
    "% The fonts that kurvofont --install put into this TeX tree, and the folders\n"
    "% it made; kurvofont --uninstall NAME removes them by this record.\n";

bool is_one_of(const std::string& value, const std::vector<std::string>& allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Only lower-case ASCII letters and digits, so a folder is one plain part and can hold neither '/'
// nor '.'.
bool is_folder_name(const std::string& folder) {
    return !folder.empty() && std::all_of(folder.begin(), folder.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// Each value is written after its key on one line, so a newline, carriage return or NUL in title
// or source would break the line apart when the text is read back.
bool is_single_line(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\0'; });
}

// What is wrong with an entry, or "" when nothing is.
std::string problem_of(const InstalledFont& font) {
    // Checks run in order and the first failure is returned; the TeX name and family must equal
    // what tex_font_name and latex_family derive, not merely be well formed.
    if (!is_tex_name(font.base_name)) return "base-name is not a base name";
    if (font.tex_name != tex_font_name(font.base_name)) return "the TeX name is not the base name's";
    if (!is_folder_name(font.folder)) return "folder is not a folder name";
    if (font.family != latex_family(font.folder)) return "family is not the folder's";
    if (!is_one_of(font.encoding, latex_encodings())) return "encoding is unknown";
    if (!is_one_of(font.series, latex_series_order())) return "series is unknown";
    if (!is_one_of(font.shape, latex_shape_order())) return "shape is unknown";
    if (!is_single_line(font.title) || !is_single_line(font.source)) return "a value runs over its line";
    return "";
}

}  // namespace

// An empty title is written as "  title " with nothing after the space, which read_record accepts
// for that key alone.
std::string record_text(const InstallRecord& record) {
    std::string text = kHeading;
    for (const std::string& folder : record.made_folders) text += "made-folder " + folder + "\n";
    for (const InstalledFont& f : record.fonts) {
        text += "font " + f.tex_name + "\n";
        text += "  base-name " + f.base_name + "\n";
        text += "  folder " + f.folder + "\n";
        text += "  family " + f.family + "\n";
        text += "  title " + f.title + "\n";
        text += "  encoding " + f.encoding + "\n";
        text += "  series " + f.series + "\n";
        text += "  shape " + f.shape + "\n";
        text += "  source " + f.source + "\n";
        for (const std::string& file : f.files()) text += "  file " + file + "\n";
    }
    return text;
}

InstallRecord read_record(const std::string& text, const std::string& path) {
    InstallRecord record;
    std::vector<std::vector<std::string>> file_lines;  // for each font, as the text names them
    int number = 0;
    for (const TextLine& text_line : split_lines(text)) {
        const std::string line(text_line.text);
        // The count includes blank and % lines, so a message names the line as it stands in the
        // text.
        ++number;
        if (line.empty() || line[0] == '%') continue;
        const bool inner = line.compare(0, 2, "  ") == 0;
        const std::string item = inner ? line.substr(2) : line;
        const std::size_t space = item.find(' ');
        const std::string key = item.substr(0, space);
        // The value is everything after the first space, so it may itself hold spaces; a line with
        // no space has an empty value.
        const std::string value = space == std::string::npos ? "" : item.substr(space + 1);
        const auto fail = [&]() {
            throw RoadError("the record " + path + " of the installed fonts is damaged at line " +
                            std::to_string(number) + ": " + line);
        };
        if (value.empty() && key != "title") fail();
        if (!inner) {
            // A made-folder value that is no tree path falls through to fail() rather than being
            // dropped.
            if (key == "made-folder" && is_tree_path(value)) record.made_folders.push_back(value);
            else if (key == "font") {
                // The entry starts with only its TeX name; later indented lines fill the rest.
                // file_lines grows alongside, so file_lines[i] belongs to fonts[i]. A repeated key
                // overwrites the earlier value.
                record.fonts.push_back({value, {}, {}, {}, {}, {}, {}, {}, {}});
                file_lines.emplace_back();
            } else fail();
            continue;
        }
        // An indented line before any font line has no entry to belong to.
        if (record.fonts.empty()) fail();
        InstalledFont& font = record.fonts.back();
        if (key == "base-name") font.base_name = value;
        else if (key == "folder") font.folder = value;
        else if (key == "family") font.family = value;
        else if (key == "title") font.title = value;
        else if (key == "encoding") font.encoding = value;
        else if (key == "series") font.series = value;
        else if (key == "shape") font.shape = value;
        else if (key == "source") font.source = value;
        else if (key == "file") file_lines.back().push_back(value);
        else fail();
    }
    // The second pass runs after all lines are read, so an entry's keys may come in any order.
    // Title alone may stay empty.
    for (std::size_t i = 0; i < record.fonts.size(); ++i) {
        const InstalledFont& font = record.fonts[i];
        if (font.base_name.empty() || font.folder.empty() || font.family.empty() || font.encoding.empty() ||
            font.series.empty() || font.shape.empty() || font.source.empty())
            throw RoadError("the record " + path + " of the installed fonts is damaged: the entry of " +
                            font.tex_name + " is incomplete");
        std::string problem = problem_of(font);
        // Only earlier entries are compared, so a duplicate is reported at its second occurrence.
        for (std::size_t j = 0; j < i && problem.empty(); ++j)
            if (record.fonts[j].tex_name == font.tex_name) problem = "it is there twice";
        // File lines are only checked against files(), never stored; an entry with no file lines
        // is accepted and its files still follow from folder and TeX name.
        if (problem.empty())
            for (const std::string& file : file_lines[i])
                if (!is_one_of(file, font.files())) problem = "file " + file + " is none of the font's files";
        if (!problem.empty())
            throw RoadError("the record " + path + " of the installed fonts is damaged: the entry of " +
                            font.tex_name + " is wrong (" + problem + ")");
    }
    return record;
}

}  // namespace kurvofont
