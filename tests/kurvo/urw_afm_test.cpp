// kurvo's configuration and AFM readers on every AFM file of fonts-urw-base35.
#include <filesystem>
#include <iterator>

#include "afm_reader.h"
#include "cli_runner.h"
#include "config_reader.h"
#include "kurvo_fixture.h"

using namespace kurvo;
using kurvo_test::KurvoTest;
using kurvo_test::Outcome;

namespace {

class AfmReader : public KurvoTest {
protected:
    Outcome read(const std::string& afm) {
        files.configuration = text("");
        files.afm = text(afm);
        return run([] {
            read_configuration();
            read_afm();
        });
    }
};

TEST_F(AfmReader, EveryUrwAfmReadsWithoutAMessage) {
    namespace fs = std::filesystem;
    const fs::path dir = "/usr/share/fonts/type1/urw-base35";
    ASSERT_TRUE(fs::is_directory(dir)) << "fonts-urw-base35 is not installed";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".afm") continue;
        SetUp();
        Outcome o = read(kit_test::read_file(entry.path()));
        EXPECT_FALSE(o.stopped) << entry.path() << o.console;
        EXPECT_EQ(o.console, "");
        EXPECT_GT(std::distance(glyphs.records.begin(), glyphs.records.end()), 100) << entry.path();
        EXPECT_NE(font.font_name, "Unknown");
        ++count;
    }
    EXPECT_EQ(count, 35);
}

}  // namespace
