// Every writer of the program's files against what a user's folder may hold
// at the file's name: a link pointing elsewhere, a folder, or a folder the
// user may not write. Nothing outside is written, nothing half-written stays,
// and what the user is told names the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "db/data_hooks.h"
#include "draw/axes/axis_grids.h"
#include "draw/canvas/picture_files.h"
#include "draw/recording_device.h"
#include "editors/farms/frm_farms.h"
#include "forecast/forecast.h"
#include "formulas/global_formulas.h"
#include "options/system_options.h"
#include "readings/gains/mir5000.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// Runs a table of writers against three states of the target folder: a link at the file's name, a
// folder at that name, and a folder without write permission. Each test takes the rows from
// Writers(), builds the state afresh, notes the folder's entries, clears the messages, calls the
// writer with the full path, and compares entries, contents and messages afterwards. The messages
// belong to the shared program object, so they have to be cleared just before the write for
// ToldAbout to judge that write alone. The read-only case runs the writer in a child process and
// gets its verdict through a pipe.
struct Writer {
    const char* name;
    // The file's name in the folder it is written to.
    const char* file;
    // What a good file of its kind holds: what the link points at.
    const char* content;
    // The writer reads its file before it writes it: in the read-only
    // folder the file is there, else the writer has to make it.
    bool readsFirst;
    std::function<void(const std::string& path)> write;
};

// A billing file: valve in characters 1-5, total in 48-57.
std::string Billing(const std::string& total) {
    // Index 4 is character 5. The total is right-aligned to end at character 57: "40" lands on
    // indexes 55-56 and "46.5" on 53-56, the rest staying blank.
    std::string line(57, ' ');
    line[4] = '7';
    line.replace(57 - total.size(), total.size(), total);
    return "MIR5000\r\nh2\r\nh3\r\nh4\r\n" + line + "\r\n";
}

// Gives names only, so a change inside a file does not show here. A folder that cannot be opened
// gives an empty set instead of an exception, and the set's order makes two results comparable.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename());
    return names;
}

class FileWriters : public test::ProgramTest {
protected:
    void SetUp() override {
        SystemOptions().dataFolder = program.Home();
        SaveLocalSetting("GENERAL", "FarmFile", Variant("FARMS.MDB"));
        ASSERT_TRUE(Farms().CheckFarmsTable(4, 0)) << Farms().LastError();
        Farms().CloseFarmsRecordset();
        fs::create_directories(program.Home() + "billing");
        // Both files speak of valve 7, with the total going from 40 to 46.5. The irrigation writer
        // takes this folder as its input.
        std::ofstream(program.Home() + "billing/BL230310.071", std::ios::binary) << Billing("40");
        std::ofstream(program.Home() + "billing/BL230310.153", std::ios::binary) << Billing("46.5");
        program.Messages().shown.clear();
    }

    std::vector<Writer> Writers() {
        const std::string home = program.Home();
        return {
            {"settings file", "TERVA.INI", "[S]\r\nK=1\r\n", false,
             [](const std::string& path) { SaveINI("S", "K", "2", path); }},
            {"graph settings", "GRAPH.INI", "[General]\r\nNumPeriods=1\r\n", false,
             [](const std::string& path) {
                 CAxisGrids grids(path);
                 grids.Save();
             }},
            {"users file", "users.dat", "ID, Username, Password, Folder, Fullname, Email\r\n", false,
             [](const std::string& path) { Farms().OutputUsers(path); }},
            {"forecasts file", "forecasts.txt", "LOCATION,1,3,A\r\n", true,
             [](const std::string& path) {
                 CForecast f;
                 if (!f.LoadForecastsFile(path)) return;
                 f.SetDirty();
                 f.SaveForecastFileIfDirty();
             }},
            {"global formulas", "FORMULAS.TXT", "Selected,Formula,Format,StyleNumber,Name,Number,Spare\r\n", true,
             [](const std::string& path) {
                 CGlobalFormulas g;
                 if (!g.LoadFormulasFile(path)) return;
                 g.Add();
                 g.SaveFormulas();
             }},
            {"picture", "site.bmp", "BM", false,
             [](const std::string& path) {
                 draw::RecordingSurface surface("picSite", 5, 3);
                 SavePNGFile(surface, path);
             }},
            {"irrigation file", "BL230310.IRR", "Valve, Year, Month, Day, Hour, Minute, Amount\r\n", false,
             [home](const std::string& path) {
                 // This writer is given only the folder and picks the file name itself, so the
                 // row's name must be the one it picks, or the obstacle would stand at the wrong
                 // place.
                 std::string last, output;
                 MMIR5000 mir;
                 mir.DoMir5000(home + "billing/", fs::path(path).parent_path().string(), last, output);
             }},
            {"appended file", "UPDATE.TXT", "earlier run\r\n", false,
             [](const std::string& path) {
                 int number = 0;
                 if (!OpenFile(path, number, OpenAppend)) return;
                 PrintLine(number, "a line");
                 CloseFileNumber(number);
             }},
        };
    }

    // "" when what the user was told names the file, else what is wrong.
    std::string ToldAbout(const std::string& path, bool mustTell) {
        // Collects every complaint instead of stopping at the first. The path must appear in full
        // in each message that counts; a message with the bare file name is reported.
        std::string wrong;
        int told = 0;
        for (const auto& m : program.Messages().shown) {
            // The irrigation run says what it starts before it writes.
            if (m.text.rfind("Processing: ", 0) == 0) continue;
            ++told;
            if (m.text.find(path) == std::string::npos) wrong += "a message without the file: " + m.text + "\n";
        }
        if (mustTell && told == 0) wrong += "nothing was said\n";
        return wrong;
    }
};

TEST_F(FileWriters, ALinkAtTheNameIsNeverWrittenThrough) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const std::string folder = program.Home() + "w/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string outside = program.WriteFile(std::string("outside/") + w.file, w.content);
        const std::string path = folder + w.file;
        fs::create_symlink(outside, path);
        // Holds just the link, so a temporary file left beside it would make the later comparison
        // fail.
        const auto before = Entries(folder);
        program.Messages().shown.clear();
        w.write(path);
        EXPECT_EQ(test::ReadFile(outside), w.content);
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(Entries(folder), before);
        EXPECT_EQ(ToldAbout(path, true), "");
    }
}

TEST_F(FileWriters, AFolderAtTheNameIsLeftAsItIs) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const std::string folder = program.Home() + "w/";
        fs::remove_all(folder);
        const std::string path = folder + w.file;
        // The folder is given a file of its own, so replacing or emptying the folder would show as
        // a lost keep.txt.
        const std::string inside = program.WriteFile(std::string("w/") + w.file + "/keep.txt", "mine");
        const auto before = Entries(folder);
        program.Messages().shown.clear();
        w.write(path);
        EXPECT_EQ(test::ReadFile(inside), "mine");
        EXPECT_EQ(Entries(folder), before);
        EXPECT_EQ(ToldAbout(path, true), "");
    }
}

TEST_F(FileWriters, AFolderTheUserMayNotWriteKeepsItsFileWhole) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const std::string folder = program.Home() + "ro/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string path = folder + w.file;
        if (w.readsFirst) program.WriteFile(std::string("ro/") + w.file, w.content);
        // Everything else is open to the ordinary user the writer runs as.
        for (const auto& e : fs::recursive_directory_iterator(program.Home())) {
            ::chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
        }
        ::chmod(program.Home().c_str(), 0777);
        ::chmod(folder.c_str(), 0555);
        const auto before = Entries(folder);
        int verdict[2];
        ASSERT_EQ(::pipe(verdict), 0);
        // Giving up root cannot be undone within a process, so a child does it and the parent
        // keeps the rights it needs to restore the folder and go on to the next writer.
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(verdict[0]);
            // Root is not held back by permission bits, so the test would prove nothing as root.
            // The group goes first, because setgid is no longer allowed once the user has changed.
            // A run that is not root keeps its own user.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
            program.Messages().shown.clear();
            w.write(path);
            std::string wrong = ToldAbout(path, true);
            if (w.readsFirst && test::ReadFile(path) != w.content) wrong += "the file changed\n";
            if (Entries(folder) != before) wrong += "the folder changed\n";
            // Expectations failing in the child would not reach the parent's test result, so the
            // findings travel as text; an empty text means all went well.
            [[maybe_unused]] const ssize_t n = ::write(verdict[1], wrong.data(), wrong.size());
            ::_exit(0);
        }
        ::close(verdict[1]);
        std::string wrong;
        char buffer[4096];
        // Reading ends when the last write end closes, which is why the parent closed its own copy
        // first. It reads before it waits, so a verdict larger than the pipe's buffer cannot leave
        // both processes waiting for each other.
        for (ssize_t n; (n = ::read(verdict[0], buffer, sizeof buffer)) > 0;)
            wrong.append(buffer, static_cast<std::size_t>(n));
        ::close(verdict[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::chmod(folder.c_str(), 0777);
        // An empty verdict alone is not enough: a child that crashed or left with 99 sends nothing
        // either.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(wrong, "");
    }
}

}  // namespace
}  // namespace terva
