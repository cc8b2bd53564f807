// The benchmarks' judge on small results of its own: a line over its goal
// is listed to be run again, and met only when its second run meets it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the judge, a separate program whose path is TERVA_BENCH_CHECK, on result files written for
// each test, and checks what it leaves behind. SetUp makes a folder with the goals and two result
// folders, Results fills one of these with JSON, and Judge starts the program and keeps its status
// and output. Text then reads back the rerun list or the Markdown table. Results must come before
// Judge, since the program sees only what is on disk.
class BenchCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the six X's, so it needs a string of its own that can
        // be changed.
        std::string name = (fs::temp_directory_path() / "terva-bench-check-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir_ = name;
        fs::create_directory(dir_ / "first");
        fs::create_directory(dir_ / "again");
        // The unnamed stream closes at the end of the statement, so the goals are on disk before a
        // judge starts.
        std::ofstream(dir_ / "goals.txt") << "# What | program:benchmark | program:floor or - | goal\n"
                                             "Adding files | demo:BM_Add | demo:BM_AddFloor | 4x\n"
                                             "Reading files | demo:BM_Read | demo:BM_ReadFloor | 4x\n"
                                             "Sorting | demo:BM_Sort | demo:BM_SortFloor | 4x\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // One program's medians, CPU time in milliseconds by benchmark; a
    // benchmark in `counters` also reports times_floor.
    void Results(const std::string& folder, const std::map<std::string, double>& ms,
                 const std::map<std::string, double>& counters = {}) {
        // Opening truncates the file: a later call for the same folder replaces its results rather
        // than adding to them.
        std::ofstream out(dir_ / folder / "bench_demo_bench.json");
        out << "{\"context\": {}, \"benchmarks\": [";
        bool first = true;
        for (const auto& [name, cpu] : ms) {
            out << (first ? "" : ",") << "{\"name\": \"" << name << "_median\", \"run_name\": \"" << name
                << "\", \"run_type\": \"aggregate\", \"aggregate_name\": \"median\", \"cpu_time\": " << cpu
                << ", \"time_unit\": \"ms\"";
            // A counter is written only for a name that is also in `ms`; one given for another
            // name is dropped.
            if (const auto c = counters.find(name); c != counters.end()) out << ", \"times_floor\": " << c->second;
            out << "}";
            first = false;
        }
        out << "]}";
    }

    // Runs the judge; its exit status, its output in `printed`.
    int Judge(const std::string& options) {
        // The first run's folder is passed each time; `options` adds --over or --again. Standard
        // error joins the output, so `printed` holds both.
        const std::string command = std::string(TERVA_BENCH_CHECK) + " " + (dir_ / "goals.txt").string() + " " +
                                    (dir_ / "first").string() + " --markdown " + (dir_ / "table.md").string() + " " +
                                    options + " 2>&1";
        printed.clear();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return -1;
        std::array<char, 4096> buffer{};
        // Reads until the judge closes its output, so it cannot stall on a full pipe before pclose
        // waits for it.
        while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
            printed.append(buffer.data(), got);
        const int status = ::pclose(pipe);
        // A judge ended by a signal gives -1, so a crash does not pass for the status 1 of goals
        // not met.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A file that cannot be opened reads as empty text, so the comparison in the test fails and
    // shows it.
    std::string Text(const std::string& file) const {
        std::ifstream in(dir_ / file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
    std::string printed;
};

TEST_F(BenchCheck, ListsTheBenchmarksOfLinesOverOnTheirFiguresToRunAgain) {
    // Sort has no floor result: missing, not slow, and not run again.
    Results("first", {{"BM_Add", 50}, {"BM_AddFloor", 10}, {"BM_Read", 20}, {"BM_ReadFloor", 10}, {"BM_Sort", 5}});
    EXPECT_EQ(Judge("--over " + (dir_ / "over.txt").string()), 1);
    EXPECT_EQ(Text("over.txt"), "demo\tBM_Add\ndemo\tBM_AddFloor\n");
    // The two are Adding files, 50 / 10 = 5x over 4x, and Sorting, which has no floor; Reading
    // files is met at 20 / 10 = 2x.
    EXPECT_NE(printed.find("2 of 3 goals not met"), std::string::npos) << printed;
}

TEST_F(BenchCheck, JudgesALineOverItsGoalOnItsSecondRun) {
    struct Case {
        const char* what;
        double again, againFloor;
        int status;
        const char* printed;  // in the judge's output
        const char* row;      // the Markdown row's cells after the What
    };
    // The second runs give 30 / 10 = 3x, within 4x, and 45 / 10 = 4.5x, still over. The row shows
    // the second figures when met, but keeps the first ones when over.
    const Case cases[] = {
        {"met again", 30, 10, 0, "All 3 goals met, 1 of them on a second run",
         "| 30.0 ms | 10.0 ms | 3.00× | 4x (met on a second run; first 5.00×) |"},
        {"over again", 45, 10, 1, "over in two runs: 5.00× over 4x; then 4.50× over 4x",
         "| 50.0 ms | 10.0 ms | 5.00× | 4x (**over**) |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Results("first", {{"BM_Add", 50},
                          {"BM_AddFloor", 10},
                          {"BM_Read", 20},
                          {"BM_ReadFloor", 10},
                          {"BM_Sort", 5},
                          {"BM_SortFloor", 5}});
        // A second run holds only the lines that were over.
        Results("again", {{"BM_Add", c.again}, {"BM_AddFloor", c.againFloor}});
        EXPECT_EQ(Judge("--again " + (dir_ / "again").string()), c.status);
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        EXPECT_NE(Text("table.md").find("| Adding files " + std::string(c.row)), std::string::npos) << Text("table.md");
        // The lines met at first keep their first figures.
        EXPECT_NE(Text("table.md").find("| Reading files | 20.0 ms | 10.0 ms | 2.00× | 4x |"), std::string::npos);
    }
}

TEST_F(BenchCheck, ALineHeldToACounterShowsItsFirstCounterWhenMetOnASecondRun) {
    // Replaces the goals from SetUp with one line that has no floor benchmark and is judged by its
    // counter: 1.6 is over 1.3, and 1.1 is within it.
    std::ofstream(dir_ / "goals.txt") << "Taking turns | demo:BM_Turns | - | times_floor<=1.3\n";
    Results("first", {{"BM_Turns", 40}}, {{"BM_Turns", 1.6}});
    EXPECT_EQ(Judge("--over " + (dir_ / "over.txt").string()), 1);
    // With no floor to measure again, only the benchmark itself is listed.
    EXPECT_EQ(Text("over.txt"), "demo\tBM_Turns\n");
    Results("again", {{"BM_Turns", 30}}, {{"BM_Turns", 1.1}});
    EXPECT_EQ(Judge("--again " + (dir_ / "again").string()), 0) << printed;
    EXPECT_NE(Text("table.md")
                  .find("| Taking turns | 30.0 ms, times_floor=1.1 | — | — | times_floor<=1.3 (met on a "
                        "second run; first 40.0 ms, times_floor=1.6) |"),
              std::string::npos)
        << Text("table.md");
}

TEST_F(BenchCheck, ALineMissingAResultIsNotMetOnASecondRun) {
    Results("first", {{"BM_Add", 20}, {"BM_AddFloor", 10}, {"BM_Read", 20}, {"BM_ReadFloor", 10}, {"BM_Sort", 5}});
    Results("again", {{"BM_Sort", 5}, {"BM_SortFloor", 5}});
    // Adding and Reading files are both met at 2x, so the status comes from Sorting alone: its
    // complete second run does not stand in for the floor missing from the first.
    EXPECT_EQ(Judge("--again " + (dir_ / "again").string()), 1);
    EXPECT_NE(printed.find("no result for demo:BM_SortFloor"), std::string::npos) << printed;
}

}  // namespace
