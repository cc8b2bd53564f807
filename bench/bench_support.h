#pragma once
// What benchmarks share: a trace sink that builds only error lines and keeps
// none, message boxes answered unseen, the program started in a folder of
// its own, a site of one season file with fixed answers, and a file
// written plainly as the program writes one.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "options/system_options.h"
#include "seasons/sites/site_source.h"

namespace terva::bench {

// Written as the program writes a file, and nothing more: a fresh
// temporary, synced, renamed over the name, then the folder synced.
inline void WriteSynced(const std::string& folder, const std::string& name, std::string_view data) {
    const std::string path = folder + name;
    const std::string temp = folder + "." + name + ".part";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()) || ::fsync(fd) != 0 ||
        ::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        std::abort();
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) std::abort();
    ::close(dir);
}

// The process's CPU time, for a benchmark that times its sides in turns.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Two sides of one measure taking turns, the one to go first changing every
// round, so both meet the same speed of a host whose speed changes from one
// second to the next. Each side adds the CPU time of its timed part.
class Turns {
public:
    template <class Ours, class Floor>
    void Round(Ours&& oursTurn, Floor&& floorTurn) {
        if (oursFirst_) {
            oursTurn();
            floorTurn();
        } else {
            floorTurn();
            oursTurn();
        }
        oursFirst_ = !oursFirst_;
    }
    // A round whose two turns are timed whole.
    template <class Ours, class Floor>
    void TimedRound(Ours&& oursWork, Floor&& floorWork) {
        Round([&] { Time(ours, oursWork); }, [&] { Time(floor, floorWork); });
    }
    template <class Work>
    static void Time(double& seconds, Work&& work) {
        const double start = ProcessCpuSeconds();
        work();
        seconds += ProcessCpuSeconds() - start;
    }
    double Ratio() const { return floor > 0 ? ours / floor : 0.0; }

    double ours = 0;
    double floor = 0;

private:
    bool oursFirst_ = true;
};

class QuietTrace : public ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int lineType) const override { return lineType == TraceError; }
};

// Yes to every question and OK to every other box, nothing shown.
class QuietUi : public IMessageUi {
public:
    int ShowMessage(std::string_view, int buttons, std::string_view) override {
        return (buttons & 7) == vbYesNo || (buttons & 7) == vbYesNoCancel ? vbYes : vbOK;
    }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}
};

// A new folder "terva-bench-<pid>-XXXXXX" under `under`, removed with all
// it holds when the program ends (by returning from main or std::exit):
// a season per run soon fills a shared disk, and the pid lets scripts/bench
// find a folder a run left. The program context ends first, so nothing it
// holds writes there afterwards; remove_all takes a link in it away, not
// what the link points to. The folder, without a closing "/".
inline std::string FreshFolder(const std::filesystem::path& under = "/tmp") {
    static auto* made = new std::vector<std::string>;  // outlives every exit handler
    std::string name = (under / ("terva-bench-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(name.data())) std::abort();
    if (made->empty()) {
        std::atexit([] {
            // Still current only when it was started before the first folder.
            if (detail::currentProgram) EndProgramContext();
            for (const std::string& folder : *made) {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        });
    }
    made->push_back(name);
    return name;
}

// The program started once per run in a new temporary folder, its trace
// quiet and its boxes answered by QuietUi; the folder, ending in "/".
inline const std::string& QuietProgramFolder() {
    static const std::string folder = [] {
        const std::string name = FreshFolder();
        StartProgram(name);
        Program().SetTraceSink(std::make_unique<QuietTrace>());
        Program().SetUi(std::make_unique<QuietUi>());
        return name + "/";
    }();
    return folder;
}

// One site in the file; its fields are what the benchmark puts in.
class BenchSite : public ISiteSource {
public:
    std::string file;
    std::map<std::string, std::string> fields;
    long CurrentRID() override { return 1; }
    long Season() override { return 1; }
    bool FindRID(long) override { return true; }
    std::string GetFieldS(std::string_view f) override {
        const auto it = fields.find(std::string(f));
        return it == fields.end() ? std::string() : it->second;
    }
    long GetFieldL(std::string_view) override { return 1; }
    std::string RName() override { return "Bench"; }
    std::string RDatabaseName() override { return file; }
    std::string RFrom() override { return "R1"; }
    int SiteOption(int) override { return 0; }
    bool OkToImport() override { return false; }
    std::string ImportDefinition() override { return {}; }
    std::string ImportDataFile() override { return {}; }
    bool GetAssociated(int, long&, long&) override { return false; }
};

// The settings reader looks at a file again on every read while it is
// seconds old (another write may follow within the same tick); a user's
// files come from an earlier session. Dates a fixture's files a minute back.
inline void AgeFiles(const std::string& dir) {
    namespace fs = std::filesystem;
    const auto then = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) fs::last_write_time(entry.path(), then);
    }
}

// The program started in a fresh folder under /tmp, its Shared folder made,
// with a quiet trace; `home` gets the folder, ending in "/".
inline ProgramContext& StartInFreshFolder(std::string& home) {
    home = FreshFolder() + "/";
    std::filesystem::create_directories(home + "Shared");
    ProgramContext& program = StartProgram(home);
    program.SetTraceSink(std::make_unique<QuietTrace>());
    return program;
}

// The database, or the benchmark stops.
inline Database OpenOrStop(const std::string& file) {
    Database db;
    if (!OpenDatabase(file, db)) std::abort();
    return db;
}

// A table made from its definition, or the benchmark stops.
inline void Table(const std::string& file, const char* table, const char* def) {
    if (!CheckTableAndDatabase(table, def, file)) std::abort();
}

// The program started in a new temporary folder holding the shared files and
// an all-seasons file with empty YEARS and FARMS; the folder, ending in "/".
inline std::string StartSeasonsFolder() {
    const std::string home = FreshFolder() + "/";
    StartProgram(home);
    SystemOptions().dataFolder = home;
    Table(home + "VQLOCAL.MDB", "GROUPNAMES", "GROUPNAMES.DEF");
    Table(home + "VQLOCAL.MDB", "GROUPITEMS", "GROUPITEMS.DEF");
    Table(home + "CROPS.MDB", "CROPS", "CROPS.DEF");
    Table(home + "ALLSEAS.MDB", "YEARS", "YEARS.DEF");
    Table(home + "ALLSEAS.MDB", "FARMS", "FARMS.DEF");
    return home;
}

// A season file's own tables.
inline void SeasonTables(const std::string& file) {
    Table(file, "SITES", "SITES2.DEF");
    Table(file, "SCHEDULE", "SCHEDULE.DEF");
    Table(file, "SCHDETAIL", "SCHDETAIL.DEF");
}

}  // namespace terva::bench
