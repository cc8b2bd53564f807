// The shipped files go into the program folder only where nothing stands.
#include "base/paths/program_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

TEST(ProgramHome, ShippedFilesFillOnlyEmptyNames) {
    test::TestProgram program;
    const std::string resources = program.Home() + "resources/";
    const std::string home = program.Home() + "home/";
    fs::create_directories(resources + "sub");
    std::ofstream(resources + "ENG.LNG") << "shipped";
    std::ofstream(resources + "KEEP.TXT") << "shipped";
    std::ofstream(resources + "sub/NEW.TXT") << "shipped";
    fs::create_directories(home);
    std::ofstream(home + "KEEP.TXT") << "mine";
    // A link pointing where nothing is yet: a copy would make that file.
    fs::create_symlink(program.Home() + "elsewhere.txt", home + "ENG.LNG");

    EXPECT_EQ(InstallResources(home, resources), 1);
    EXPECT_EQ(test::ReadFile(home + "sub/NEW.TXT"), "shipped");
    EXPECT_EQ(test::ReadFile(home + "KEEP.TXT"), "mine");
    EXPECT_TRUE(fs::is_symlink(home + "ENG.LNG"));
    EXPECT_FALSE(fs::exists(program.Home() + "elsewhere.txt"));
}

}  // namespace
}  // namespace terva
