/*
 * Checks how CApplication forms its version text and number, its identity as seen through App(),
 * and its path. The static helpers and directly built objects need no running program; App() is
 * read while a TestProgram is alive.
 */
#include <gtest/gtest.h>

#include "base/kernel/program_context.h"
#include "base/vb/application.h"
#include "support/test_program.h"

namespace terva {
namespace {

// The number is major * 10000 + minor + revision / 10000, so 3.1.233 gives 30001.0233. The text
// pads the revision to three digits: 5 becomes "005".
TEST(Application, VersionTexts) {
    struct Case {
        int major, minor, revision;
        const char* text;
        double number;
    } cases[] = {
        {3, 1, 233, "Version: 3.1.233h", 30001.0233},
        {3, 2, 5, "Version: 3.2.005h", 30002.0005},
        {3, 1, 7, "Version: 3.1.007h", 30001.0007},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CApplication::VersionText(c.major, c.minor, c.revision), c.text);
        EXPECT_DOUBLE_EQ(CApplication::VersionNumberOf(c.major, c.minor, c.revision), c.number);
    }
    // Later versions compare greater.
    EXPECT_LT(CApplication::VersionNumberOf(3, 1, 233), CApplication::VersionNumberOf(3, 2, 5));
}

TEST(Application, IdentityOfThisBuild) {
    test::TestProgram program;
    EXPECT_EQ(App().Version(), "Version: 3.1.233h");
    EXPECT_EQ(App().Title(), "Veldamo");
    EXPECT_EQ(App().ExeName(), "terva3");
    EXPECT_EQ(App().Path(), program.Home());
}

// A final "/" or "\" counts as the separator, so nothing is added after "C:\".
TEST(Application, PathEndsInOneSeparator) {
    EXPECT_EQ(CApplication("/").Path(), "/");
    EXPECT_EQ(CApplication("/opt/terva").Path(), "/opt/terva/");
    EXPECT_EQ(CApplication("/opt/terva/").Path(), "/opt/terva/");
    EXPECT_EQ(CApplication("C:\\").Path(), "C:\\");
}

}  // namespace
}  // namespace terva
