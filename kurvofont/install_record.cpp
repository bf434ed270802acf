#include "install_record.h"

#include <sstream>

#include "road_error.h"
#include "tex_names.h"

namespace kurvofont {

const char kRecordPath[] = "fonts/source/kurvo/kurvofont-installed.txt";

namespace {

// A path the record may name: relative, and inside the tree.
bool is_inside_tree(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == "..") return false;
    return true;
}

const char kHeading[] =
    "% The fonts that kurvofont --install put into this TeX tree, and the folders\n"
    "% it made; kurvofont --uninstall NAME removes them by this record.\n";

}  // namespace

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
        for (const std::string& file : f.files) text += "  file " + file + "\n";
    }
    return text;
}

InstallRecord read_record(const std::string& text, const std::string& path) {
    InstallRecord record;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '%') continue;
        const bool inner = line.compare(0, 2, "  ") == 0;
        const std::string item = inner ? line.substr(2) : line;
        const std::size_t space = item.find(' ');
        const std::string key = item.substr(0, space);
        const std::string value = space == std::string::npos ? "" : item.substr(space + 1);
        const auto fail = [&]() {
            throw RoadError("the record " + path + " of the installed fonts is damaged at line " +
                            std::to_string(number) + ": " + line);
        };
        if (value.empty() && key != "title") fail();
        // What the LaTeX files and the folders of the tree are made of.
        const bool name = key == "font" || key == "base-name" || key == "folder" || key == "family" ||
                          key == "encoding" || key == "series" || key == "shape";
        if (name && !is_tex_name(value)) fail();
        if (!inner) {
            if (key == "made-folder" && is_inside_tree(value)) record.made_folders.push_back(value);
            else if (key == "font") record.fonts.push_back({value, {}, {}, {}, {}, {}, {}, {}, {}, {}});
            else fail();
            continue;
        }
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
        else if (key == "file" && is_inside_tree(value) && value != ".") font.files.push_back(value);
        else fail();
    }
    for (const InstalledFont& font : record.fonts)
        if (font.folder.empty() || font.family.empty() || font.encoding.empty() || font.series.empty() ||
            font.shape.empty())
            throw RoadError("the record " + path + " of the installed fonts is damaged: the entry of " +
                            font.tex_name + " is incomplete");
    return record;
}

}  // namespace kurvofont
