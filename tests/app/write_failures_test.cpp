// The real program on a disk that fills or fails: one write, sync or rename
// of a first start fails (a library put before the C library fails it), and
// the start says what could not be saved and why, leaves no empty database,
// and the next start makes the whole starting set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/child_process.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

class WriteFailures : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() / ("terva-fail-" + std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
    }
    void TearDown() override { fs::remove_all(home); }

    // The shim before the C library; the sanitizers let it stand first.
    static std::vector<std::string> ShimEnv(const std::vector<std::string>& settings) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> env = {
            std::string("LD_PRELOAD=") + TERVA_WRITE_FAIL_SHIM,
            std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
        env.insert(env.end(), settings.begin(), settings.end());
        return env;
    }

    // A first start in a folder of its own, under the settings given.
    static Child FirstStart(const fs::path& folder, const std::vector<std::string>& env) {
        fs::create_directories(folder);
        return StartProgram({"--home", folder.string(), "/X"}, folder.string() + ".err", env);
    }

    fs::path home;
};

// The boxes a run showed: without a screen each goes to standard error as
// the title, ": " and the text.
std::vector<std::string> Messages(const std::string& err) {
    std::vector<std::string> boxes;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Veldamo: ", 0) == 0) {
            boxes.push_back(line.substr(9));
        } else if (!boxes.empty()) {
            boxes.back() += "\n" + line;
        }
    }
    return boxes;
}

TEST_F(WriteFailures, AFirstStartThatCannotWriteSaysWhyAndTheNextStartMakesTheWholeSet) {
    // How many calls of each kind an undisturbed first start makes, so that
    // the failures below fall early, in the middle and late in the run.
    std::map<std::string, long> calls;
    {
        const fs::path counts = home / "counts.txt";
        const Child clean = FirstStart(home / "clean", ShimEnv({"TERVA_FAIL_COUNTS=" + counts.string()}));
        ASSERT_EQ(WaitExit(clean.pid, std::chrono::seconds(600)), 0) << ReadAll(clean.errFile);
        std::istringstream in(ReadAll(counts.string()));
        std::string kind;
        long n = 0;
        while (in >> kind >> n) calls[kind] = n;
    }
    ASSERT_GT(calls["write"], 100);
    ASSERT_GT(calls["sync"], 10);
    ASSERT_GT(calls["rename"], 0);

    struct Case {
        const char* kind;
        double share;  // of the calls of the kind, where the failing one falls
        const char* error;
        const char* reason;  // the system's words; settings and file writers say a full disk plainly
    };
    const Case cases[] = {
        {"write", 0.02, "ENOSPC", "No space left on device"}, {"write", 0.3, "EIO", "Input/output error"},
        {"write", 0.7, "ENOSPC", "No space left on device"},  {"sync", 0.1, "EIO", "Input/output error"},
        {"sync", 0.6, "ENOSPC", "No space left on device"},   {"rename", 0.0, "EIO", "Input/output error"},
        {"rename", 1.0, "ENOSPC", "No space left on device"},
    };
    // The starts of the cases run side by side, then the starts after them.
    std::vector<std::string> names;
    std::vector<Child> failed;
    for (const Case& c : cases) {
        const long at = std::clamp(static_cast<long>(c.share * static_cast<double>(calls[c.kind])), 1L, calls[c.kind]);
        names.push_back(std::string(c.kind) + "-" + std::to_string(at) + "-" + c.error);
        failed.push_back(
            FirstStart(home / ("case" + std::to_string(names.size())),
                       ShimEnv({std::string("TERVA_FAIL_CALL=") + c.kind, "TERVA_FAIL_AT=" + std::to_string(at),
                                std::string("TERVA_FAIL_ERRNO=") + c.error})));
    }
    int boxes = 0;
    std::vector<Child> again;
    for (std::size_t i = 0; i < failed.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const fs::path folder = home / ("case" + std::to_string(i + 1));
        ASSERT_EQ(WaitExit(failed[i].pid, std::chrono::seconds(600)), 0) << ReadAll(failed[i].errFile);
        // Each box says which file and why; the last may point to the
        // message log, once a box before it has said why.
        int saidWhy = 0;
        for (const std::string& box : Messages(ReadAll(failed[i].errFile))) {
            ++boxes;
            EXPECT_NE(box.find(folder.string()), std::string::npos) << box;
            if (box == "There are messages in the file: " + (folder / "TRACE.TXT").string()) {
                EXPECT_GT(saidWhy, 0) << box;
                continue;
            }
            const bool full =
                std::string(cases[i].error) == "ENOSPC" && box.find("the disk is full") != std::string::npos;
            EXPECT_TRUE(full || box.find(cases[i].reason) != std::string::npos) << box;
            ++saidWhy;
        }
        // A database whose making failed leaves nothing that stands for one.
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().extension() == ".MDB") {
                EXPECT_GT(fs::file_size(e.path()), 0u) << e.path();
            }
        }
        again.push_back(StartProgram({"--home", folder.string(), "/X"}, folder.string() + ".again.err"));
    }
    // Some of the failures fall where the user must be told.
    EXPECT_GT(boxes, 0);

    const std::string clean = (home / "clean").string();
    for (std::size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const fs::path folder = home / ("case" + std::to_string(i + 1));
        ASSERT_EQ(WaitExit(again[i].pid, std::chrono::seconds(600)), 0) << ReadAll(again[i].errFile);
        EXPECT_EQ(ReadAll(again[i].errFile).find("Veldamo:"), std::string::npos) << ReadAll(again[i].errFile);
        const std::string trace = ReadAll((folder / "TRACE.TXT").string());
        EXPECT_NE(trace.find(":Seasons=1:Season=Demo season 2025-26:Sites=12"), std::string::npos) << trace;
        EXPECT_FALSE(fs::exists(folder / "STARTSET.UNFINISHED"));
        for (const char* file : kStartingSet) {
            // The season as an undisturbed first start makes it (the files
            // name each other by full path).
            std::string expected = Rows(home / "clean" / file);
            for (auto p = expected.find(clean); p != std::string::npos; p = expected.find(clean, p + 1)) {
                expected.replace(p, clean.size(), folder.string());
            }
            EXPECT_TRUE(Rows(folder / file) == expected) << file << " differs from an undisturbed start";
        }
    }
}

}  // namespace
}  // namespace terva::test
