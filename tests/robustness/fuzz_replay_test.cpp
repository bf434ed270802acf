// Every committed input of the fuzz targets (the seeds and the inputs of
// earlier findings) goes once more through the target's routine: a finding
// that comes back fails here, in the plain and in the sanitized build, and
// not only in the fuzz run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "capture.h"
#include "cli_runner.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    int (*entry)(const uint8_t*, std::size_t);
};

class FuzzReplay : public ::testing::TestWithParam<Target> {};

std::vector<fs::path> inputs_of(const std::string& target, const char* kind) {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(KIT_FUZZ_DIR) / kind / target;
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const Target& target, const fs::path& file) {
    SCOPED_TRACE(file.string());
    const std::string content = kit_test::read_file(file);
    kit_test::Capture console_err(stderr);
    kit_test::Capture console_out(stdout);
    EXPECT_EQ(target.entry(reinterpret_cast<const uint8_t*>(content.data()), content.size()), 0);
}

TEST_P(FuzzReplay, Seeds) {
    const std::vector<fs::path> seeds = inputs_of(GetParam().name, "corpus");
    EXPECT_GE(seeds.size(), 3u) << "the target has lost its seeds";
    for (const fs::path& file : seeds) replay(GetParam(), file);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values(Target{"kurvo", fuzz_kurvo}, Target{"unclasp", fuzz_unclasp},
                                           Target{"glyfop", fuzz_glyfop}, Target{"tfmprep", fuzz_tfmprep},
                                           Target{"afmgen", fuzz_afmgen}, Target{"otfprep", fuzz_otfprep},
                                           Target{"install_record", fuzz_install_record}),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

// The inputs of earlier findings, for the targets that have had findings.
class EarlierFindings : public ::testing::TestWithParam<Target> {};

TEST_P(EarlierFindings, StayFixed) {
    const std::vector<fs::path> findings = inputs_of(GetParam().name, "regressions");
    EXPECT_FALSE(findings.empty()) << "the regression inputs of the target are gone";
    for (const fs::path& file : findings) replay(GetParam(), file);
}

INSTANTIATE_TEST_SUITE_P(Targets, EarlierFindings,
                         ::testing::Values(Target{"unclasp", fuzz_unclasp}, Target{"glyfop", fuzz_glyfop},
                                           Target{"afmgen", fuzz_afmgen}),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
