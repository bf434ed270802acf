// kurvofont: the whole road from a Type 1 font to METAFONT, TFM and PK files
// in one command (see road.h).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "family.h"
#include "install.h"
#include "road.h"

namespace {

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The folder of the running program, links resolved, so that an installed
// kurvofont called through a link finds the kit beside its real file.
std::string own_folder(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = std::filesystem::weakly_canonical(argv0, error);
    return self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    const kurvofont::CommandLine command_line =
        kurvofont::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (command_line.outcome) {
        case kurvofont::CommandLine::Outcome::Help:
            std::fputs(kurvofont::help_text().c_str(), stdout);
            return 0;
        case kurvofont::CommandLine::Outcome::Error:
            std::fprintf(stderr, "%skurvofont: error: %s\n", kurvofont::usage_text().c_str(),
                         command_line.error.c_str());
            return 2;
        case kurvofont::CommandLine::Outcome::Run:
            break;
    }
    const kurvofont::SearchSettings settings = {own_folder(argv[0]), environment_value("KURVO_BINDIR"),
                                                environment_value("KURVO_MFDIR"), environment_value("PATH")};
    if (command_line.action != kurvofont::CommandLine::Action::Uninstall) {
        // Several fonts, or a folder of them: each on its own, then one table.
        const std::vector<kurvofont::FontArgument> fonts = kurvofont::expand_font_folders(command_line.fonts);
        if (fonts.size() > 1) return kurvofont::run_family(command_line, fonts, settings, stdout, stderr);
        if (fonts.size() == 1 && fonts[0].font != command_line.options.font) {
            kurvofont::RoadOptions options = command_line.options;
            options.font = fonts[0].font;
            return command_line.action == kurvofont::CommandLine::Action::Install
                       ? kurvofont::run_install(options, command_line.tree, settings, stdout, stderr)
                       : kurvofont::run_road(options, settings, stdout, stderr);
        }
    }
    switch (command_line.action) {
        case kurvofont::CommandLine::Action::Install:
            return kurvofont::run_install(command_line.options, command_line.tree, settings, stdout, stderr);
        case kurvofont::CommandLine::Action::Uninstall:
            return kurvofont::run_uninstall(command_line.names, command_line.tree, settings, stdout, stderr);
        case kurvofont::CommandLine::Action::Convert:
            break;
    }
    return kurvofont::run_road(command_line.options, settings, stdout, stderr);
}
