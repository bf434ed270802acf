// kurvo's configuration and AFM readers on every AFM file of fonts-urw-base35.
#include <filesystem>
#include <iterator>
#include <memory>

#include "afm_reader.h"
#include "cli_runner.h"
#include "config_reader.h"
#include "kurvo_fixture.h"

using namespace kurvo;
using kurvo_test::Outcome;

namespace {

// Each AFM file is read into its own configuration and metrics, so no file's values carry into the
// next.
TEST(UrwAfm, EveryUrwAfmReadsWithoutAMessage) {
    namespace fs = std::filesystem;
    const fs::path dir = "/usr/share/fonts/type1/urw-base35";
    // ASSERT stops the test here, so a missing directory is one failure rather than a zero count
    // below.
    ASSERT_TRUE(fs::is_directory(dir)) << "fonts-urw-base35 is not installed";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Only files ending in .afm are read and counted; anything else in the directory is passed
        // over.
        if (entry.path().extension() != ".afm") continue;
        Configuration configuration;
        AfmMetrics metrics;
        charstrings::LineScanner afm = kurvo_test::scanner_over(kit_test::read_file(entry.path()));
        // The outcome tells whether reading stopped and what it wrote to the console; both must
        // come out empty.
        const Outcome o = kurvo_test::run([&] { read_afm(afm, configuration, metrics); });
        EXPECT_FALSE(o.stopped) << entry.path() << o.console;
        EXPECT_EQ(o.console, "");
        EXPECT_GT(std::distance(metrics.glyphs.records().begin(), metrics.glyphs.records().end()), 100)
            << entry.path();
        EXPECT_NE(metrics.font.font_name, "Unknown");
        ++count;
    }
    // The package ships 35 AFM files, so a different count means some were not found or read.
    EXPECT_EQ(count, 35);
}

}  // namespace
