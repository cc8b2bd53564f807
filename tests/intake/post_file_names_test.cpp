// Post-file folders and the names of new and rewritten post files.
#include <gtest/gtest.h>

#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "intake/posting/post_file_names.h"
#include "runtime/files/file_ops.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Checks the naming rules for post files: where their folder lies, which name a new file gets, how
// a rewritten file is named after its source, and what the file list shows. The path and sibling
// checks work on text alone, while the others create files under the test program's home folder,
// since names already on disk decide the result. The clock is passed in as a function, so the
// dated names are fixed.
class PostFileNamesTest : public test::ProgramTest {};

TEST_F(PostFileNamesTest, FoldersAndPaths) {
    EXPECT_EQ(PostFileFolder("C:\\Data\\PostFile", "2026"), "C:\\Data\\PostFile\\2026");
    // A folder with its own drive replaces the base folder; a bare name such as a year goes below
    // it.
    EXPECT_EQ(PostFileFolder("C:\\Data\\PostFile", "D:\\Other"), "D:\\Other");
    EXPECT_EQ(PostFilePath("C:\\Data\\PostFile\\2026", "A.PST"), "C:\\Data\\PostFile\\2026\\A.PST");
    EXPECT_EQ(OutputFilePath("SORTED.DAT", "C:\\Data"), "C:\\Data\\SORTED.DAT");
    // The reverse of OutputFilePath: the base folder is dropped and the subfolder kept.
    EXPECT_EQ(OutputFileText("C:\\Data\\sub\\X.PSA", "C:\\Data"), "sub\\X.PSA");
}

TEST_F(PostFileNamesTest, NextFileNameTriesLettersAndRefusesWhenAllExist) {
    const std::string folder = program.Home() + "post";
    const auto now = [] { return DateSerial(2026, 3, 3) + TimeSerial(14, 5, 0); };
    const std::string first = NextFileName(folder, "yyyy_mmm_dd", "PSD", now);
    EXPECT_EQ(first, folder + "/2026_MAR_03.PSD");
    // NextFileName finds a free name by looking at the disk, so the file must exist before the
    // next call moves on to letter A.
    program.WriteFile("post/2026_MAR_03.PSD", "x");
    EXPECT_EQ(NextFileName(folder, "yyyy_mmm_dd", "PSD", now), folder + "/2026_MAR_03A.PSD");
    EXPECT_EQ(NextFileName(folder, "yymmmddHHNN", "PST", now), folder + "/26MAR031405.PST");
    // With the plain name and A to Y all present, no name is left: the result is empty and the
    // message names the last one tried.
    for (char c = 'A'; c <= 'Y'; ++c) program.WriteFile(std::string("post/2026_MAR_03") + c + ".PSD", "x");
    EXPECT_EQ(NextFileName(folder, "yyyy_mmm_dd", "PSD", now), "");
    EXPECT_TRUE(program.Shown("2026_MAR_03Y.PSD"));
}

// Computers of two languages posting into one folder: a name taken under
// French is seen as taken under English, not written again as "15DÉC.26".
TEST_F(PostFileNamesTest, NextFileNameKeepsEnglishMonthsUnderAnotherLanguage) {
    const LocaleProfile english = Locale();
    LocaleProfile french = english;
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    const std::string folder = program.Home() + "post";
    const auto now = [] { return DateSerial(2026, 12, 15) + TimeSerial(14, 5, 0); };
    SetLocale(french);
    const std::string first = NextFileName(folder, "ddmmmyy", "PST", now);
    EXPECT_EQ(first, folder + "/15DEC26.PST");
    program.WriteFile("post/15DEC26.PST", "x");
    // The name is now taken on disk. Going back to English here also restores the locale that the
    // test found.
    SetLocale(english);
    EXPECT_EQ(NextFileName(folder, "ddmmmyy", "PST", now), folder + "/15DEC26A.PST");
}

TEST_F(PostFileNamesTest, SiblingFileNames) {
    EXPECT_EQ(SiblingFileName("C:\\P\\05MAR15.PST", "PAA"), "C:\\P\\05MAR15.PAA");
    // A source that already has the wanted extension moves on to the next last letter, so it is
    // not overwritten. Y goes round to A, and case does not matter.
    EXPECT_EQ(SiblingFileName("C:\\P\\X.PAA", "PAA"), "C:\\P\\X.PAB");
    EXPECT_EQ(SiblingFileName("X.psy", "PSY"), "X.PSA");
    EXPECT_EQ(SiblingFileName("X.PSA", "PSA"), "X.PSB");
}

TEST_F(PostFileNamesTest, PostFileListShowsPFilesNewestFirst) {
    const std::string folder = program.Home() + "pf";
    program.WriteFile("pf/a.PST", "1");
    program.WriteFile("pf/c.txt", "1");
    program.WriteFile("pf/b.psd", "1");
    // Set after all files are written, as writing would change the times again. The dates run
    // against the order of names, so sorting by name would fail here.
    SetFileModifiedDate(folder + "/a.PST", DateSerial(2026, 1, 1));
    SetFileModifiedDate(folder + "/b.psd", DateSerial(2026, 2, 1));
    test::FakeListControl list;
    EXPECT_EQ(RefreshPostFilesDropdown(list, folder), 2);
    EXPECT_EQ(list.List(0), "b.psd");
    EXPECT_EQ(list.List(1), "a.PST");
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(RefreshPostFilesDropdown(list, program.Home() + "none"), 0);
}

}  // namespace
}  // namespace terva
