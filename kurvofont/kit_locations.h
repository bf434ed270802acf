// Where kurvofont finds the kit's programs, the base file kurvobas.mf, the
// standard configurations and the TeX tools. The build tree has the layout of
// an installation (bin/, share/kurvo/cfg/, share/texmf/metafont/kurvo/), so
// one rule relative to kurvofont's own folder serves both.
#pragma once

#include <string>
#include <vector>

#include "child_process.h"

namespace kurvofont {

// The settings from outside that the search reads.
struct SearchSettings {
    std::string own_folder;    // the folder that holds the kurvofont program
    std::string kurvo_bindir;  // $KURVO_BINDIR
    std::string kurvo_mfdir;   // $KURVO_MFDIR
    std::string path;          // $PATH
};

// The standard configurations, besides "afm" and files named by path.
extern const std::vector<std::string> kStandardConfigurations;

// A kit program: in `bindir` when given; otherwise in $KURVO_BINDIR, beside
// kurvofont, then on the PATH. Throws RoadError naming where it looked.
std::string find_kit_program(const std::string& name, const std::string& bindir, const SearchSettings& settings);

// A program on the PATH (mf, gftopk, afm2tfm, kpsewhich); empty when none.
std::string find_on_path(const std::string& name, const std::string& path);

// The folder of kurvobas.mf: `mfdir` when given; otherwise $KURVO_MFDIR,
// ../share/texmf/metafont/kurvo beside kurvofont, then kpsewhich.
std::string find_kurvobas_folder(const std::string& mfdir, const SearchSettings& settings,
                                 const SignalWatch& watch);

// The file of a standard configuration (../share/kurvo/cfg beside
// kurvofont), or of one named by path.
std::string find_configuration(const std::string& config, const SearchSettings& settings);

// `path` made absolute against the current folder, with "." and ".."
// resolved by name (as the user wrote it, links kept).
std::string absolute_path(const std::string& path);

// `path` relative to the current folder when that is shorter to read.
std::string shown_path(const std::string& path);

}  // namespace kurvofont
