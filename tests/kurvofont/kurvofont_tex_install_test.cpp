// Real fonts installed with kurvofont --install into the TEXMFHOME of a home
// folder of the test's own, used from another working folder by plain TeX
// and LaTeX, and printed by dvips at 300 dpi, by dvips at 1200 dpi in mode
// ljfour and by dvipng with its default options. Each driver must have
// mktexpk make the PK files from the installed METAFONT source, fall back on
// no other font, and put on the page exactly what the same driver puts there
// from the PK files that kurvofont makes in its own folder at that
// resolution. Uninstalling leaves the home folder empty, and no file is
// left outside the home and the working folder.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "cli_runner.h"

using kit_test::read_file;
using kit_test::RunResult;
using kit_test::Scratch;
namespace fs = std::filesystem;

namespace {

// Nothing of the caller's TeX settings may reach the programs.
const std::vector<std::string> kCleanEnvironment = {
    "-u", "TEXMFHOME", "-u", "TEXMFVAR",  "-u", "TEXMFCONFIG", "-u", "TEXINPUTS", "-u", "TEXFONTS", "-u", "TFMFONTS",
    "-u", "PKFONTS",   "-u", "MFINPUTS",  "-u", "MKTEXPK",     "-u", "KURVO_MFDIR"};

struct Font {
    std::string file, afm, tex_name;
};

// How a driver prints a document, and the METAFONT mode and magnification
// that mktexpk takes for the resolution it asks for.
struct Driver {
    std::string name;
    std::vector<std::string> args;  // the document's DVI file follows
    std::string output;             // the file it writes, with DOC for the document's name
    std::string mode, mag;
    int dpi;
};

const Driver kDrivers[] = {
    {"dvips -D 300", {"dvips", "-D", "300", "-o", "DOC.ps"}, "DOC.ps", "cx", "1", 300},
    {"dvips -D 1200 -mode ljfour", {"dvips", "-D", "1200", "-mode", "ljfour", "-o", "DOC.ps"}, "DOC.ps", "ultre", "1",
     1200},
    // dvipng's defaults: 100 dpi shown, four times that in the font.
    {"dvipng", {"dvipng"}, "DOC1.png", "cx", "1.33333", 400},
};

std::string with_document(std::string text, const std::string& document) {
    for (std::size_t at = text.find("DOC"); at != std::string::npos; at = text.find("DOC", at))
        text.replace(at, 3, document);
    return text;
}

// The files below `folder` changed after `since`.
std::vector<std::string> changed_since(const fs::path& folder, fs::file_time_type since) {
    std::vector<std::string> changed;
    std::error_code error;
    if (!fs::exists(folder, error)) return changed;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        if (fs::last_write_time(it->path(), error) > since) changed.push_back(it->path().string());
    return changed;
}

class KurvofontTexInstall : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"home", "work", "reference-home"}) fs::create_directories(scratch_.path(folder));
        // Folders outside the test's own where TeX's tools could leave files.
        for (const char* variable : {"TEXMFVAR", "TEXMFSYSVAR", "VARTEXFONTS", "TEXMFCONFIG", "TEXMFLOCAL"}) {
            const RunResult r = kit_test::run_program("/usr/bin/kpsewhich", {"-var-value", variable}, "", "/");
            std::string value = r.out.substr(0, r.out.find('\n'));
            if (!value.empty()) watched_.push_back(value);
        }
        watched_.push_back(fs::temp_directory_path().string() + "/texfonts");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        start_ = fs::file_time_type::clock::now();
    }

    // A program in `folder` with HOME at `home`.
    RunResult run(const std::string& home, const std::vector<std::string>& command, const fs::path& folder,
                  const std::vector<std::string>& settings = {}) const {
        std::vector<std::string> args = kCleanEnvironment;
        args.push_back("HOME=" + home);
        args.insert(args.end(), settings.begin(), settings.end());
        args.insert(args.end(), command.begin(), command.end());
        return kit_test::run_program("/usr/bin/env", args, "", folder, 600);
    }

    RunResult in_work(const std::vector<std::string>& command) const {
        return run(scratch_.path("home").string(), command, scratch_.path("work"));
    }

    // Installs the fonts, typesets `documents` (name -> TeX source, "latex"
    // or "tex" by its first line), prints them with each driver and compares
    // the pages with those from kurvofont's own PK files; then uninstalls.
    void check(const std::vector<Font>& fonts, const std::string& folder,
               const std::vector<std::pair<std::string, std::string>>& documents) {
        const std::string tree = scratch_.path("home/texmf").string();
        const std::string family = folder + "-kurvo";
        for (const Font& f : fonts) {
            const RunResult r = in_work({kit_test::program_path("kurvofont"), "-q", "--install", f.file, f.afm});
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(r.err, "");
            ASSERT_NE(r.out.find("kurvofont: installed " + f.tex_name), std::string::npos) << r.out;
        }
        for (const auto& [document, source] : documents) {
            scratch_.write("work/" + document + ".tex", source);
            const std::string format = source.find("\\documentclass") != std::string::npos ? "latex" : "tex";
            const RunResult r = in_work({format, "-interaction=nonstopmode", document + ".tex"});
            ASSERT_EQ(r.status, 0) << r.out;
            const std::string log = scratch_.read("work/" + document + ".log");
            EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
            if (format == "latex") {
                EXPECT_NE(log.find("ot1" + family + ".fd"), std::string::npos) << log;
            }
        }

        std::set<std::string> made;
        for (const Driver& driver : kDrivers) {
            SCOPED_TRACE(driver.name);
            // kurvofont's own PK files at the driver's resolution, named as installed.
            const std::string reference = scratch_.path("reference-" + std::to_string(driver.dpi)).string();
            for (const Font& f : fonts) {
                const RunResult r = in_work({kit_test::program_path("kurvofont"), "-q", "--no-metrics", "-n",
                                             f.tex_name, "--mode", driver.mode, "--mag", driver.mag, "-o", reference,
                                             f.file, f.afm});
                ASSERT_EQ(r.status, 0) << r.err;
                ASSERT_TRUE(fs::exists(reference + "/" + f.tex_name + "." + std::to_string(driver.dpi) + "pk"));
            }
            for (const auto& [document, source] : documents) {
                SCOPED_TRACE(document);
                std::vector<std::string> command;
                for (const std::string& a : driver.args) command.push_back(with_document(a, document));
                command.push_back(document + ".dvi");
                const RunResult printed = in_work(command);
                ASSERT_EQ(printed.status, 0) << printed.err;
                for (const char* fallback : {"not found", "instead", "missfont", "Error", "failed"})
                    EXPECT_EQ(printed.err.find(fallback), std::string::npos) << printed.err;
                EXPECT_FALSE(scratch_.exists("work/missfont.log"));
                for (const Font& f : fonts) {
                    // mktexpk made it from the installed .mf, the first time a driver asked for it.
                    const std::string pk = tree + "/fonts/pk/" + driver.mode + "/kurvo/" + folder + "/" + f.tex_name +
                                           "." + std::to_string(driver.dpi) + "pk";
                    if (made.insert(pk).second) {
                        EXPECT_NE(printed.err.find("mktexpk: " + pk + ": successfully generated."), std::string::npos)
                            << printed.err;
                    }
                    EXPECT_TRUE(fs::exists(pk)) << pk;
                }
                const std::string output = with_document(driver.output, document);
                const std::string page = scratch_.read("work/" + output);
                if (output.size() > 3 && output.compare(output.size() - 3, 3, ".ps") == 0) {
                    for (const Font& f : fonts) EXPECT_NE(page.find(" " + f.tex_name + " 10 "), std::string::npos);
                    EXPECT_EQ(page.find("%%BeginFont"), std::string::npos) << "an outline font on the page";
                }

                // The same driver on the same DVI file, with kurvofont's PK files only.
                const fs::path again = scratch_.path("reference-work");
                fs::remove_all(again);
                fs::create_directories(again);
                fs::copy_file(scratch_.path("work/" + document + ".dvi"), again / (document + ".dvi"));
                const RunResult ref = run(scratch_.path("reference-home").string(), command, again,
                                          {"TEXFONTS=" + reference + ":", "MKTEXPK=0"});
                ASSERT_EQ(ref.status, 0) << ref.err;
                EXPECT_EQ(without_date(page), without_date(read_file(again / output)))
                    << "the page differs from the one with kurvofont's own " << driver.dpi << " dpi PK files";
            }
        }
        for (const Font& f : fonts) {
            const RunResult r = in_work({kit_test::program_path("kurvofont"), "--uninstall", f.tex_name});
            ASSERT_EQ(r.status, 0) << r.err;
        }
        std::vector<std::string> home;
        for (const auto& e : fs::recursive_directory_iterator(scratch_.path("home"))) home.push_back(e.path().string());
        EXPECT_EQ(home, std::vector<std::string>{});
        for (const std::string& folder : watched_) EXPECT_EQ(changed_since(folder, start_), std::vector<std::string>{});
        std::vector<std::string> top;
        for (const auto& e : fs::directory_iterator(scratch_.dir())) top.push_back(e.path().filename().string());
        std::sort(top.begin(), top.end());
        EXPECT_EQ(top, (std::vector<std::string>{"home", "reference-1200", "reference-300", "reference-400",
                                                 "reference-home", "reference-work", "work"}));
        EXPECT_EQ(changed_since(scratch_.path("reference-home"), start_), std::vector<std::string>{});
    }

    // dvips writes the time of the run into the PostScript file.
    static std::string without_date(const std::string& page) {
        const std::size_t at = page.find("%%CreationDate:");
        if (at == std::string::npos) return page;
        return page.substr(0, at) + page.substr(page.find('\n', at));
    }

    Scratch scratch_;
    std::vector<std::string> watched_;
    fs::file_time_type start_;
};

const std::string kUrw = "/usr/share/fonts/type1/urw-base35/";

TEST_F(KurvofontTexInstall, AFamilyOfTwoInPlainTexAndLatex) {
    const std::vector<Font> fonts = {
        {kUrw + "NimbusSans-Regular.t1", kUrw + "NimbusSans-Regular.afm", "NimbusSans-Regular-kurvo"},
        {kUrw + "NimbusSans-Bold.t1", kUrw + "NimbusSans-Bold.afm", "NimbusSans-Bold-kurvo"},
    };
    check(fonts, "nimbussans",
          {{"plain", "\\nopagenumbers\n\\font\\r=NimbusSans-Regular-kurvo \\font\\b=NimbusSans-Bold-kurvo\n"
                     "\\r Office ``quotes'' --- AVAST fi. \\b Bold office, 1--9.\n\\bye\n"},
           {"article", "\\documentclass{article}\n\\usepackage{nimbussans-kurvo}\n\\pagestyle{empty}\n"
                       "\\begin{document}\nOffice ``quotes'' --- \\textbf{bold office}, 1--9.\n\\end{document}\n"}});
}

// The Type 1 original is mapped (psfonts.map has utmr8a.pfb for utmr8r)
// and found by its own name, which dvipng would take without the -kurvo.
TEST_F(KurvofontTexInstall, AFontWhoseOriginalTheInstallationMaps) {
    const std::string times = "/usr/share/texlive/texmf-dist/fonts/";
    const RunResult pfb = kit_test::run_program("/usr/bin/kpsewhich", {"utmr8a.pfb"}, "", "/");
    ASSERT_EQ(pfb.out, times + "type1/urw/times/utmr8a.pfb\n") << "texlive-fonts-recommended is needed";
    const RunResult map = kit_test::run_program("/usr/bin/kpsewhich", {"psfonts.map"}, "", "/");
    ASSERT_NE(read_file(map.out.substr(0, map.out.find('\n'))).find("<utmr8a.pfb"), std::string::npos);
    check({{times + "type1/urw/times/utmr8a.pfb", times + "afm/urw/times/utmr8a.afm", "utmr8a-kurvo"}},
          "nimbusromanno9l",
          {{"plain", "\\nopagenumbers\n\\font\\t=utmr8a-kurvo \\t Office ``quotes'' --- AVAST fi, 1--9.\n\\bye\n"},
           {"article", "\\documentclass{article}\n\\usepackage{nimbusromanno9l-kurvo}\n\\pagestyle{empty}\n"
                       "\\begin{document}\nOffice ``quotes'' --- fine, 1--9.\n\\end{document}\n"}});
}

}  // namespace
