// Starts the real program as a separate process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/child_process.h"

namespace {

namespace fs = std::filesystem;
using terva::test::Child;
using terva::test::Count;
using terva::test::kStartingSet;
using terva::test::ReadAll;
using terva::test::Rows;
using terva::test::WaitExit;

Child Start(const std::vector<std::string>& args, const std::string& errFile) {
    return terva::test::StartProgram(args, errFile);
}

// Waits until a process holds the program folder's lock; false after the limit.
bool WaitUntilLocked(const fs::path& lockFile, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const int fd = open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (!held) flock(fd, LOCK_UN);
            close(fd);
            if (held) return true;
        }
        // A lock taken sends no event to wait on: looked at often instead.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() / ("terva-proc-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home);
        fs::create_directories(home);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    void TearDown() override { fs::remove_all(home); }
    fs::path home;
};

TEST_F(ProgramProcess, SwitchXLeavesAfterStartUp) {
    Child c = Start({"--home", home.string(), "/X"}, (home / "err.txt").string());
    ASSERT_GT(c.pid, 0);
    EXPECT_EQ(WaitExit(c.pid, std::chrono::seconds(60)), 0) << ReadAll(c.errFile);
    // A first start in an empty folder is quiet: no message, no error traced.
    EXPECT_EQ(ReadAll(c.errFile).find("Veldamo:"), std::string::npos) << ReadAll(c.errFile);
    const std::string trace = ReadAll((home / "TRACE.TXT").string());
    EXPECT_NE(trace.find("Upgrading to version 3"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Error="), std::string::npos) << trace;
    // The run ends by saving its graph settings.
    EXPECT_NE(ReadAll((home / "TERVA2.INI").string()).find("[GraphOptions]"), std::string::npos);
}

TEST_F(ProgramProcess, SecondCopySaysAlreadyRunningAndEnds) {
    Child first = Start({"--home", home.string()}, (home / "first.txt").string());
    ASSERT_GT(first.pid, 0);
    // The first copy holds the lock once its program folder is set up.
    ASSERT_TRUE(WaitUntilLocked(home / "terva.lock", std::chrono::seconds(60))) << ReadAll(first.errFile);
    ASSERT_EQ(WaitExit(first.pid, std::chrono::seconds(0)), -1) << ReadAll(first.errFile);

    Child second = Start({"--home", home.string()}, (home / "second.txt").string());
    ASSERT_GT(second.pid, 0);
    EXPECT_EQ(WaitExit(second.pid, std::chrono::seconds(60)), 0);
    EXPECT_NE(ReadAll(second.errFile).find("terva3 is already running"), std::string::npos) << ReadAll(second.errFile);

    // The first runs on.
    EXPECT_EQ(WaitExit(first.pid, std::chrono::seconds(0)), -1);
    kill(first.pid, SIGTERM);
    WaitExit(first.pid, std::chrono::seconds(30));
}

TEST_F(ProgramProcess, LockDiesWithItsProcess) {
    Child first = Start({"--home", home.string()}, (home / "first.txt").string());
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(WaitUntilLocked(home / "terva.lock", std::chrono::seconds(60))) << ReadAll(first.errFile);
    kill(first.pid, SIGKILL);
    WaitExit(first.pid, std::chrono::seconds(30));
    Child next = Start({"--home", home.string(), "/X"}, (home / "next.txt").string());
    EXPECT_EQ(WaitExit(next.pid, std::chrono::seconds(60)), 0) << ReadAll(next.errFile);
    EXPECT_EQ(ReadAll(next.errFile).find("already running"), std::string::npos);
}

TEST_F(ProgramProcess, ALockThatCannotBeTakenStopsTheStart) {
    // A folder where the lock file belongs: no copy can hold the lock, so
    // none may run.
    fs::create_directories(home / "terva.lock");
    Child c = Start({"--home", home.string(), "/X"}, (home / "err.txt").string());
    ASSERT_GT(c.pid, 0);
    EXPECT_EQ(WaitExit(c.pid, std::chrono::seconds(60)), 1);
    EXPECT_NE(ReadAll(c.errFile).find("cannot start: the lock file " + (home / "terva.lock").string()),
              std::string::npos)
        << ReadAll(c.errFile);
    EXPECT_FALSE(fs::exists(home / "TERVA2.INI"));
}

TEST_F(ProgramProcess, TerminateAndInterruptEndTheRunWithItsSettingsSaved) {
    for (int signal : {SIGTERM, SIGINT}) {
        fs::remove_all(home);
        fs::create_directories(home);
        Child c = Start({"--home", home.string()}, (home / "err.txt").string());
        ASSERT_GT(c.pid, 0);
        ASSERT_TRUE(WaitUntilLocked(home / "terva.lock", std::chrono::seconds(60))) << ReadAll(c.errFile);
        kill(c.pid, signal);
        EXPECT_EQ(WaitExit(c.pid, std::chrono::seconds(60)), 0) << signal << ReadAll(c.errFile);
        // What the run saves at its end: the window, the graph settings and the global variables.
        const std::string ini = ReadAll((home / "TERVA2.INI").string());
        for (const char* saved : {"[MDITerva]", "[GraphOptions]", "DisplayMode="}) {
            EXPECT_NE(ini.find(saved), std::string::npos) << signal << " " << saved << "\n" << ini;
        }
    }
}

// Waits until the file holds the text; false after the limit.
bool WaitForText(const fs::path& file, const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadAll(file.string()).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Every closing runs the one shut-down, whatever starts it: once it has
// released the program's objects nothing makes new ones (the seasons
// window's going made the seasons again, with their sites and readings,
// and wrote them into a trace file opened anew).
TEST_F(ProgramProcess, AClosingBySignalOrSwitchMakesNoStoreObjectOnItsWayOut) {
    Child first = Start({"--home", home.string(), "/X"}, (home / "first.txt").string());
    ASSERT_EQ(WaitExit(first.pid, std::chrono::seconds(60)), 0) << ReadAll(first.errFile);
    // The objects' making is traced with the window events.
    const fs::path ini = home / "TERVA2.INI";
    std::string settings = ReadAll(ini.string());
    const std::size_t general = settings.find("[General]");
    ASSERT_NE(general, std::string::npos) << settings;
    settings.insert(settings.find('\n', general) + 1, "Synchronise_TraceLog=9\r\n");
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << settings;
    const fs::path traceFile = home / "TRACE.TXT";
    for (const int signal : {SIGTERM, SIGINT, 0}) {
        SCOPED_TRACE(signal == 0 ? std::string("/X") : "signal " + std::to_string(signal));
        fs::remove(traceFile);
        Child c = Start(signal == 0 ? std::vector<std::string>{"--home", home.string(), "/X"}
                                    : std::vector<std::string>{"--home", home.string()},
                        (home / "err.txt").string());
        ASSERT_GT(c.pid, 0);
        if (signal != 0) {
            // Started whole, the seasons window open.
            ASSERT_TRUE(WaitForText(traceFile, "MDIForm\t/Load()", std::chrono::seconds(60))) << ReadAll(c.errFile);
            kill(c.pid, signal);
        }
        EXPECT_EQ(WaitExit(c.pid, std::chrono::seconds(60)), 0) << ReadAll(c.errFile);
        const std::string trace = ReadAll(traceFile.string());
        const std::size_t closing = trace.find("MDIForm\tQueryUnload()");
        // An event line itself: the events are traced.
        ASSERT_NE(closing, std::string::npos) << trace;
        const std::string after = trace.substr(closing);
        for (const char* made : {"CSites\tClass_Initialize()", "CReadings\tClass_Initialize()", "Messages on:"}) {
            EXPECT_EQ(after.find(made), std::string::npos) << made << "\n" << after;
        }
        EXPECT_EQ(trace.find("Error="), std::string::npos) << trace;
    }
}

// Without a display Qt aborts its start advising a reinstall; the program
// says in one line what is missing and what to run instead, and ends with 1.
TEST_F(ProgramProcess, WithoutADisplayOneLineSaysSoAndNamesWhatToRunInstead) {
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        unsetenv(name);
    }
    Child c = Start({"--home", (home / "terva").string()}, (home / "err.txt").string());
    const int code = WaitExit(c.pid, std::chrono::seconds(60));
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    const std::string said = ReadAll(c.errFile);
    EXPECT_EQ(code, 1) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    for (const char* named : {"no display", "xvfb-run -a", "QT_QPA_PLATFORM=offscreen"})
        EXPECT_NE(said.find(named), std::string::npos) << named << " in " << said;
    EXPECT_FALSE(fs::exists(home / "terva"));
}

TEST_F(ProgramProcess, AProgramFolderThatCannotBeMadeIsSaidAndEnds) {
    // A plain file stands where the folder's parent should be.
    std::ofstream(home / "file") << "x";
    Child c = Start({"--home", (home / "file" / "terva").string(), "/X"}, (home / "err.txt").string());
    EXPECT_EQ(WaitExit(c.pid, std::chrono::seconds(60)), 1);
    EXPECT_NE(ReadAll(c.errFile).find("cannot be created"), std::string::npos) << ReadAll(c.errFile);
}

}  // namespace

namespace {

TEST_F(ProgramProcess, FirstStartInstallsTheStartingSetAndOpensItOnce) {
    Child c = Start({"--home", home.string(), "/X"}, (home / "err.txt").string());
    ASSERT_GT(c.pid, 0);
    ASSERT_EQ(WaitExit(c.pid, std::chrono::seconds(300)), 0) << ReadAll(c.errFile);
    EXPECT_EQ(ReadAll(c.errFile).find("Veldamo:"), std::string::npos) << ReadAll(c.errFile);
    std::string trace = ReadAll((home / "TRACE.TXT").string());
    EXPECT_EQ(Count(trace, "Installed the starting set"), 1) << trace;
    EXPECT_NE(trace.find("OpenFile1:" + (home / "ALLSEAS.MDB").string()), std::string::npos) << trace;
    EXPECT_NE(trace.find(":Seasons=1:Season=Demo season 2025-26:Sites=12"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Error="), std::string::npos) << trace;
    std::vector<std::string> before;
    for (const char* file : kStartingSet) {
        ASSERT_TRUE(fs::exists(home / file)) << file;
        before.push_back(Rows(home / file));
    }

    Child again = Start({"--home", home.string(), "/X"}, (home / "again.txt").string());
    ASSERT_GT(again.pid, 0);
    ASSERT_EQ(WaitExit(again.pid, std::chrono::seconds(120)), 0) << ReadAll(again.errFile);
    EXPECT_EQ(ReadAll(again.errFile).find("Veldamo:"), std::string::npos) << ReadAll(again.errFile);
    trace = ReadAll((home / "TRACE.TXT").string());
    EXPECT_EQ(Count(trace, "Installed the starting set"), 1);
    EXPECT_EQ(trace.find("Error="), std::string::npos) << trace;
    for (std::size_t i = 0; i < std::size(kStartingSet); ++i) {
        EXPECT_TRUE(Rows(home / kStartingSet[i]) == before[i]) << kStartingSet[i] << " changed";
        EXPECT_GT(before[i].size(), 100u) << kStartingSet[i];
    }
}

// A folder already in use, or with a file of the set, gets nothing: the set
// comes whole or not at all.
TEST_F(ProgramProcess, TheStartingSetGoesOnlyIntoAnUnusedFolder) {
    struct Case {
        const char* file;
        const char* text;
    };
    for (const Case& c : {Case{"TERVA2.INI", "[GENERAL]\n"}, Case{"CROPS.MDB", ""}}) {
        SCOPED_TRACE(c.file);
        fs::remove_all(home);
        fs::create_directories(home);
        std::ofstream(home / c.file) << c.text;
        Child child = Start({"--home", home.string(), "/X"}, (home / "err.txt").string());
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(WaitExit(child.pid, std::chrono::seconds(120)), 0) << ReadAll(child.errFile);
        EXPECT_FALSE(fs::exists(home / "2025DATA.MDB"));
        EXPECT_FALSE(fs::exists(home / "STARTSET.UNFINISHED"));
        // The program's own settings file it writes to; any other file stays.
        if (std::string(c.file) != "TERVA2.INI") {
            EXPECT_EQ(ReadAll((home / c.file).string()), c.text);
        }
        EXPECT_EQ(ReadAll((home / "TRACE.TXT").string()).find("Installed the starting set"), std::string::npos);
    }
}

// The boxes a run showed: without a screen each goes to standard error as
// the title, ": " and the text.
int Boxes(const std::string& err) { return Count("\n" + err, "\nVeldamo: "); }

// A folder where the start's mark file should go: one box says why, and no
// register is opened (or made) in the set's place.
TEST_F(ProgramProcess, AFirstStartWhoseMarkCannotStandSaysWhyOnceAndOpensNothing) {
    fs::create_directories(home / "STARTSET.UNFINISHED");
    Child c = Start({"--home", home.string(), "/X"}, (home / "err.txt").string());
    ASSERT_GT(c.pid, 0);
    ASSERT_EQ(WaitExit(c.pid, std::chrono::seconds(120)), 0) << ReadAll(c.errFile);
    const std::string err = ReadAll(c.errFile);
    EXPECT_EQ(Boxes(err), 1) << err;
    EXPECT_NE(err.find("should be the program's mark file, but a folder stands at its name"), std::string::npos) << err;
    const std::string trace = ReadAll((home / "TRACE.TXT").string());
    EXPECT_NE(trace.find("OpenFile1: not opened"), std::string::npos) << trace;
    for (const char* file : kStartingSet) EXPECT_FALSE(fs::exists(home / file)) << file;
}

// The set's files removed as the guide says: the next start tells once that
// the register is gone and how to make or open one, and makes nothing.
TEST_F(ProgramProcess, AStartAfterTheSetWasRemovedSaysSoOnce) {
    Child first = Start({"--home", home.string(), "/X"}, (home / "err.txt").string());
    ASSERT_GT(first.pid, 0);
    ASSERT_EQ(WaitExit(first.pid, std::chrono::seconds(300)), 0) << ReadAll(first.errFile);
    for (const char* file : kStartingSet) ASSERT_TRUE(fs::remove(home / file)) << file;
    Child c = Start({"--home", home.string(), "/X"}, (home / "again.txt").string());
    ASSERT_GT(c.pid, 0);
    ASSERT_EQ(WaitExit(c.pid, std::chrono::seconds(120)), 0) << ReadAll(c.errFile);
    const std::string err = ReadAll(c.errFile);
    EXPECT_EQ(Boxes(err), 1) << err;
    EXPECT_NE(err.find("Veldamo: Cannot find " + (home / "ALLSEAS.MDB").string()), std::string::npos) << err;
    EXPECT_NE(err.find("File > New... makes a new season file; File > Open... opens one"), std::string::npos) << err;
    for (const char* file : kStartingSet) EXPECT_FALSE(fs::exists(home / file)) << file;
}

// The settings a first start makes reach their file in one rewrite.
TEST_F(ProgramProcess, AFirstStartWritesItsSettingsFileOnce) {
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, home.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    Child c = Start({"--home", home.string(), "/X"}, (home / "err.txt").string());
    ASSERT_GT(c.pid, 0);
    int written = 0;
    const auto drain = [&] {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(at);
                if (e->len > 0 && std::string(e->name) == "TERVA2.INI") ++written;
                at += sizeof(inotify_event) + e->len;
            }
        }
    };
    int code = -1;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
         code < 0 && std::chrono::steady_clock::now() < end;) {
        drain();
        int status = 0;
        if (waitpid(c.pid, &status, WNOHANG) == c.pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    drain();
    close(watch);
    ASSERT_EQ(code, 0) << ReadAll(c.errFile);
    ASSERT_TRUE(fs::exists(home / "TERVA2.INI"));
    // Once at the end of the start and once at the end of the run.
    EXPECT_LE(written, 2);
}

// The names a start leaves in its program folder.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// A first start killed at any point of the install: the next start makes the
// whole set, row for row as an uncut start does, and leaves nothing of the
// cut one.
TEST_F(ProgramProcess, AnInstallCutShortIsMadeWholeAtTheNextStart) {
    // An uncut first start, timed from the marker's coming to its going, so
    // the kills below fall inside the install on a fast machine as on a slow one.
    const fs::path clean = home / "clean";
    const fs::path cleanMarker = clean / "STARTSET.UNFINISHED";
    fs::create_directories(clean);
    Child first = Start({"--home", clean.string(), "/X"}, (home / "clean.txt").string());
    ASSERT_GT(first.pid, 0);
    std::chrono::steady_clock::time_point marked{}, unmarked{};
    int code = -1;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
         std::chrono::steady_clock::now() < end;) {
        const bool standing = fs::exists(cleanMarker);
        const auto now = std::chrono::steady_clock::now();
        if (standing && marked == std::chrono::steady_clock::time_point{}) marked = now;
        if (!standing && marked != std::chrono::steady_clock::time_point{} &&
            unmarked == std::chrono::steady_clock::time_point{})
            unmarked = now;
        int status = 0;
        if (waitpid(first.pid, &status, WNOHANG) == first.pid) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(code, 0) << ReadAll(first.errFile);
    ASSERT_NE(marked, std::chrono::steady_clock::time_point{}) << "the install left no marker while it ran";
    ASSERT_NE(unmarked, std::chrono::steady_clock::time_point{});
    const auto install = std::chrono::duration_cast<std::chrono::milliseconds>(unmarked - marked);
    std::vector<std::string> rows;
    for (const char* file : kStartingSet) rows.push_back(Rows(clean / file));
    const std::set<std::string> names = Names(clean);

    // Where the kill comes, as a share of the install's time after its marker.
    // A cut run can be faster than the timed one (another load on the machine
    // came and went): a kill that found the install over cut nothing, so that
    // cut is tried again in a fresh folder with half the wait, then none.
    const double shares[] = {0, 0.15, 0.3, 0.5};
    int n = 0, inside = 0;
    for (const double share : shares) {
        auto wait = std::chrono::milliseconds(static_cast<long>(share * static_cast<double>(install.count())));
        for (int attempt = 1; attempt <= 4; ++attempt) {
            const std::string name = "cut" + std::to_string(++n);
            SCOPED_TRACE(name + ": " + std::to_string(wait.count()) + " ms of " + std::to_string(install.count()) +
                         " ms");
            const fs::path folder = home / name;
            fs::create_directories(folder);
            Child cut = Start({"--home", folder.string(), "/X"}, (home / (name + "-cut.txt")).string());
            ASSERT_GT(cut.pid, 0);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!fs::exists(folder / "STARTSET.UNFINISHED") && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(wait);
            kill(cut.pid, SIGKILL);
            int status = 0;
            waitpid(cut.pid, &status, 0);
            // A run faster than the timed one may have finished: that kill cut nothing.
            ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << ReadAll(cut.errFile);
            const bool cutInside = fs::exists(folder / "STARTSET.UNFINISHED");
            if (cutInside) ++inside;
            // What a killed writer left beside a file goes at its next write once
            // it is old enough that no writer can still be starting on it.
            for (const auto& e : fs::directory_iterator(folder)) {
                if (e.path().filename().string().rfind('.', 0) == 0) {
                    fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::minutes(1));
                }
            }

            Child again = Start({"--home", folder.string(), "/X"}, (home / (name + ".txt")).string());
            ASSERT_GT(again.pid, 0);
            ASSERT_EQ(WaitExit(again.pid, std::chrono::seconds(300)), 0) << ReadAll(again.errFile);
            EXPECT_EQ(ReadAll(again.errFile).find("Veldamo:"), std::string::npos) << ReadAll(again.errFile);
            const std::string trace = ReadAll((folder / "TRACE.TXT").string());
            EXPECT_EQ(Count(trace, "Installed the starting set"), 1) << trace;
            EXPECT_NE(trace.find(":Seasons=1:Season=Demo season 2025-26:Sites=12"), std::string::npos) << trace;
            EXPECT_EQ(trace.find("Error="), std::string::npos) << trace;
            for (std::size_t i = 0; i < std::size(kStartingSet); ++i) {
                // The files link to each other by full path.
                std::string expected = rows[i];
                for (auto at = expected.find(clean.string()); at != std::string::npos;
                     at = expected.find(clean.string(), at + folder.string().size())) {
                    expected.replace(at, clean.string().size(), folder.string());
                }
                EXPECT_TRUE(Rows(folder / kStartingSet[i]) == expected)
                    << kStartingSet[i] << " differs from an uncut install";
            }
            EXPECT_EQ(Names(folder), names);
            if (cutInside) break;
            wait /= 2;
            if (attempt == 3) wait = std::chrono::milliseconds(0);
        }
    }
    EXPECT_GE(inside, 3) << "too few kills fell inside the install";
}

}  // namespace
