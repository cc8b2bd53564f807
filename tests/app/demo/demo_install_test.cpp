// The starting set's install at the start: when it is due, and what an
// install cut short leaves for the next start.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/quillon.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "support/test_program.h"

namespace terva::demo {
namespace {

namespace fs = std::filesystem;
using test::ProgramTest;

class DemoInstall : public ProgramTest {
protected:
    std::string Path(const char* name) const { return program.Home() + name; }
    bool Exists(const char* name) const { return fs::exists(Path(name)); }
    void Write(const char* name, const std::string& text) const { std::ofstream(Path(name), std::ios::binary) << text; }
    std::string Read(const char* name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(DemoInstall, IsDueAtAFirstStartIntoAFolderWithoutTheSetOrWhileAnEarlierOneIsUnfinished) {
    struct Case {
        const char* name;
        bool firstStart;
        const char* present;  // a file already in the folder
        bool due;
        bool marked;  // the marker stands afterwards
    };
    const Case cases[] = {
        {"a first start into an empty folder", true, nullptr, true, true},
        {"a later start", false, nullptr, false, false},
        {"a user's own crops file", true, "CROPS.MDB", false, false},
        {"a user's own register", true, "ALLSEAS.MDB", false, false},
        {"an install cut short", false, kInstallMarker, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(program.Home())) fs::remove_all(e.path());
        if (c.present) Write(c.present, "mine");
        EXPECT_EQ(StartingSetDue(c.firstStart), c.due);
        EXPECT_EQ(Exists(kInstallMarker), c.marked);
        if (c.present && std::string(c.present) != kInstallMarker) {
            EXPECT_EQ(Read(c.present), "mine");
        }
    }
}

TEST_F(DemoInstall, WithoutItsMarkerAFolderHoldingAFileOfTheSetIsLeftAsItIs) {
    Write("VQLOCAL.MDB", "mine");
    EXPECT_FALSE(InstallDemoSeason());
    EXPECT_EQ(Read("VQLOCAL.MDB"), "mine");
    EXPECT_FALSE(Exists("ALLSEAS.MDB"));
    EXPECT_FALSE(Exists(kInstallMarker));

    // Something else at the marker's name is no marker of ours: a first
    // start says so once, in words, and is due, so that it opens nothing in
    // the set's place; the install then makes nothing. A later one only
    // traces it.
    fs::remove(Path("VQLOCAL.MDB"));
    fs::create_directory(Path(kInstallMarker));
    EXPECT_FALSE(StartingSetDue(false));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_TRUE(StartingSetDue(true));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "The demonstration season is not installed: " + Path(kInstallMarker) +
                  " should be the program's mark file, but a folder stands at its name. Remove it and the "
                  "settings file TERVA2.INI beside it, then start again to have the season made.");
    EXPECT_FALSE(InstallDemoSeason());
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_FALSE(Exists("ALLSEAS.MDB"));
    EXPECT_TRUE(fs::is_directory(Path(kInstallMarker)));
}

// A first start that cannot make its marker (here its folder is gone) says
// why once, is due so that nothing is opened in the set's place, and makes
// nothing.
TEST_F(DemoInstall, AFirstStartThatCannotMakeItsMarkerSaysWhyOnceAndMakesNothing) {
    const std::string home = program.Home();
    fs::remove_all(home);
    EXPECT_TRUE(StartingSetDue(true));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& text = program.Messages().shown[0].text;
    EXPECT_NE(text.find("cannot make " + Path(kInstallMarker) + ": No such file or directory"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("The next start makes it again"), std::string::npos) << text;
    EXPECT_FALSE(InstallDemoSeason());
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_FALSE(fs::exists(home));
    fs::create_directories(home);
}

TEST_F(DemoInstall, AnInstallCutShortIsMadeAgainWhole) {
    // What a killed install leaves: its marker, a torn register and the
    // journal of a season file whose transaction never ended. Kept, that
    // journal would be rolled back into the new season file.
    Write(kInstallMarker, "");
    Write("ALLSEAS.MDB", "torn");
    Write("2025DATA.MDB-journal", std::string(4096, '\x5a'));
    ASSERT_TRUE(InstallDemoSeason());
    EXPECT_FALSE(Exists(kInstallMarker));
    EXPECT_FALSE(Exists("2025DATA.MDB-journal"));
    EXPECT_EQ(DCount(Path("ALLSEAS.MDB"), "ID", "YEARS"), 1);
    EXPECT_EQ(DCount(Path("2025DATA.MDB"), "SITE", "SITES"), 12);
    EXPECT_GT(DCount(Path("2025DATA.MDB"), "ID", "SITE12"), 20);
    for (const auto& line : program.Trace().lines) EXPECT_EQ(line.find("Error="), std::string::npos) << line;
    EXPECT_TRUE(program.Messages().shown.empty());

    // Installed, the set is the user's: no later start makes it again.
    EXPECT_FALSE(StartingSetDue(false));
    EXPECT_FALSE(StartingSetDue(true));
}

TEST_F(DemoInstall, AnInstallOnAFullDiskKeepsItsMarkerSaysWhyOnceAndIsMadeAtTheNextStart) {
    ASSERT_TRUE(StartingSetDue(true));
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Files cannot grow past 64 KB: the season file fills the disk.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit full{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &full);
        const bool failed = !InstallDemoSeason();
        const auto& shown = program.Messages().shown;
        const bool toldOnce = shown.size() == 1 &&
                              shown[0].text.rfind("The demonstration season could not be made:", 0) == 0 &&
                              shown[0].text.find("File too large") != std::string::npos;
        if (!toldOnce) {
            for (const auto& m : shown) std::fprintf(stderr, "shown: %s\n", m.text.c_str());
        }
        bool nothingLeft = true;
        for (const char* file : {"ALLSEAS.MDB", "2025DATA.MDB", "CROPS.MDB", "VQLOCAL.MDB"}) {
            nothingLeft = nothingLeft && !Exists(file);
        }
        ::_exit(failed && toldOnce && nothingLeft && Exists(kInstallMarker) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The next start finds the marker and makes the whole set.
    EXPECT_TRUE(StartingSetDue(false));
    ASSERT_TRUE(InstallDemoSeason());
    EXPECT_FALSE(Exists(kInstallMarker));
    EXPECT_EQ(DCount(Path("2025DATA.MDB"), "SITE", "SITES"), 12);
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva::demo
