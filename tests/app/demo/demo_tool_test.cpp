// What the generator tool reads and leaves behind: a description file is
// read without blocking and no further than a sensible line, and a killed
// run's work folder goes at the next run.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "demo/demo_description.h"
#include "demo/demo_work_folder.h"
#include "support/test_program.h"

namespace terva::demo {
namespace {

namespace fs = std::filesystem;

// Puts the two readers and the work-folder sweep to files and strings they have to refuse or leave
// alone. The file cases share one path, cleared before each is built, and each must fail within a
// second with its exact message. The sweep test sets folders for dead and living processes beside
// a target, runs RemoveStaleWorkFolders once, and checks what went and what stayed.
class DemoTool : public test::ProgramTest {};

TEST_F(DemoTool, ADescriptionFileThatCannotBeOneIsRefusedAtOnce) {
    const std::string path = program.Home() + "description.txt";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* error;
    } cases[] = {
        {"a FIFO", [&] { ::mkfifo(path.c_str(), 0600); }, "cannot read: not a plain file"},
        {"a folder", [&] { fs::create_directories(path); }, "cannot read: not a plain file"},
        {"a 200 MB line",
         [&] {
             std::ofstream(path) << "SEASON~1~Demo~X.MDB~2025-07-01~2026-06-30\n";
             ASSERT_EQ(::truncate(path.c_str(), 200 << 20), 0);  // sparse: no disk taken
         },
         "cannot read: larger than 1048576 bytes"},
        {"a long line",
         [&] {
             // Some 900 KB stays under the 1048576 limit, so only the line rule can refuse this
             // file. Lines count from 1.
             std::ofstream(path) << "SEASON~1~Demo~X.MDB~2025-07-01~2026-06-30\nFARM~1~" << std::string(900000, 'x');
         },
         "cannot read: line 2 is longer than 1000 characters"},
        {"too large a file",
         [&] {
             std::string lines;
             while (lines.size() <= kMaxDescriptionBytes) lines += "' a comment of no consequence at all\n";
             std::ofstream(path) << lines;
         },
         "cannot read: larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the name free: mkfifo fails on a name in use, and a stream cannot open a
        // folder for writing.
        fs::remove_all(path);
        c.make();
        DemoDescription d;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadDemoDescriptionFile(path, d, error));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(error, c.error);
    }
}

TEST(DemoDescriptionText, ALongLineOrFieldIsNamedShortly) {
    DemoDescription d;
    std::string error;
    EXPECT_FALSE(
        ReadDemoDescription("SEASON~1~Demo~X.MDB~2025-07-01~2026-06-30\n" + std::string(5000, 'x') + "\n", d, error));
    EXPECT_EQ(error, "line 2: longer than 1000 characters");
    // SERIAL~ and its value make 7 + 901 = 908 characters, under the line limit, so the field
    // check answers. It quotes the first 40 characters and gives the full length.
    EXPECT_FALSE(ReadDemoDescription("SERIAL~" + std::string(900, '9') + "x\n", d, error));
    EXPECT_EQ(error, "line 1: serial is not a number: \"" + std::string(40, '9') + "...\" (901 characters)");
}

TEST_F(DemoTool, AKilledRunsWorkFolderGoesAtTheNextRun) {
    const fs::path target = program.Home() + "set";
    fs::create_directories(target);
    // No process has a number this high.
    const fs::path stale = WorkFolderFor(target, 999999999);
    // The parent runs on while the test does, so its folder counts as in use.
    const fs::path alive = WorkFolderFor(target, ::getppid());
    fs::create_directories(stale / "inner");
    std::ofstream(stale / "inner" / "ALLSEAS.MDB") << "half made";
    fs::create_directories(alive);
    fs::create_directories(program.Home() + "elsewhere");
    std::ofstream(program.Home() + "elsewhere/keep.txt") << "mine";
    // This number is as dead as the stale folder's, so being a link is all that keeps it.
    const fs::path link = WorkFolderFor(target, 999999998);
    fs::create_directory_symlink(program.Home() + "elsewhere", link);
    fs::create_directories(program.Home() + "set.part-notanumber");

    EXPECT_EQ(RemoveStaleWorkFolders(target), 1);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::is_directory(alive));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::ReadFile(program.Home() + "elsewhere/keep.txt"), "mine");
    EXPECT_TRUE(fs::is_directory(program.Home() + "set.part-notanumber"));
    EXPECT_TRUE(fs::is_directory(target));
}

}  // namespace
}  // namespace terva::demo
