// Installing a converted font into a TeX tree (TDS), and removing it again.
//
// kurvofont --install converts the font as usual and then puts into the tree
//   fonts/source/kurvo/FAMILY/TEXNAME.mf    (mktexpk makes the PK files from it)
//   fonts/tfm/kurvo/FAMILY/TEXNAME.tfm
//   metafont/kurvo/kurvobas.mf              (shared by all installed fonts)
//   tex/latex/kurvo/ENCFAMILY-kurvo.fd      (one per family and encoding)
//   tex/latex/kurvo/FAMILY-kurvo.sty        (one per family)
// and keeps a record of it (install_record.h), refreshes the tree's ls-R
// when it has one, and says how to use the font. The TeX name is the base
// name with "-kurvo" (tex_names.h). --uninstall removes what the record
// names, with the PK files mktexpk made of the font.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "kit_locations.h"
#include "road.h"

namespace kurvofont {

// Converts the font as run_road does, then installs it. Returns the exit
// status: 0 after both, 1 after a failure (message on `err`), the road's
// status when the conversion did not succeed.
int run_install(const RoadOptions& road, const TreeOptions& tree, const SearchSettings& settings, FILE* out,
                FILE* err, RoadSummary* summary = nullptr);

// Removes the installed fonts `names` (TeX names, or the base names they
// were made from) from the tree. Returns 0, or 1 after a failure.
int run_uninstall(const std::vector<std::string>& names, const TreeOptions& tree, const SearchSettings& settings,
                  FILE* out, FILE* err);

}  // namespace kurvofont
