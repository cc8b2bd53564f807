// The shared standard comments file: stored and shown forms, its lines, and
// additions that keep what other computers wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editors/comments/comments_fakes.h"
#include "editors/comments/standard_comments.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;
using comments::AppendStandardComment;
using comments::DecodeStandardComment;
using comments::EncodeStandardComment;
using comments::ReadStandardComments;
using comments::SplitCommentLines;
using comments::StandardCommentsRead;

// Binary mode keeps "\r\n" exactly as given on every platform. Opening truncates, so a second call
// replaces the whole file, and the temporary stream closes at the end of the statement, so the
// next line of a test can already read the bytes.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(StandardCommentForms, StoredAndShownForms) {
    struct Case {
        std::string text, stored, back;
    };
    // Only a tab and the pair "\r\n" have a stored form: "Pump\ton\r\ncheck filter" becomes
    // "Pump@on|check filter". A "\r" or "\n" on its own passes through both ways unchanged.
    const Case cases[] = {
        {"Pump\ton\r\ncheck filter", "Pump@on|check filter", "Pump\ton\r\ncheck filter"},
        {"a@b|c", "a@b|c", "a\tb\r\nc"},  // "@" and "|" come back as tab and break
        {"lone\rcr and\nlf", "lone\rcr and\nlf", "lone\rcr and\nlf"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeStandardComment(c.text), c.stored) << c.text;
        // Decoding starts from the expected stored text, not from the encoder's result, so a fault
        // in one direction does not hide or cause one in the other.
        EXPECT_EQ(DecodeStandardComment(c.stored), c.back) << c.stored;
    }
}

TEST(StandardCommentForms, LinesEndAtCrLfAndALoneCrButNotALoneLf) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A break ends a line and does not open another: "one\r\ntwo\r\n" gives two lines, not three.
    // So "\r\n" is one empty line, while empty text has no lines at all.
    const Case cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\r\n\r\nthree", {"one", "", "three"}},
        {"a\rb", {"a", "b"}},
        {"a\nb\r\n", {"a\nb"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommentLines(c.text), c.lines) << c.text;
}

class StandardCommentsFileTest : public ProgramTest {
protected:
    // Only the path is set here, and no file is made. The base class is built before this member,
    // so program can already be used.
    std::string file = program.Home() + "comments.txt";
};

TEST_F(StandardCommentsFileTest, AnAdditionKeepsLinesAnotherComputerAddedMeanwhile) {
    Write(file, "Pump@on|check filter\r\n");
    const StandardCommentsRead first = ReadStandardComments(file);
    ASSERT_EQ(first.lines, (std::vector<std::string>{"Pump@on|check filter"}));
    // This stands for another computer's save between the read and the addition. An addition built
    // from the lines in first would drop the second line.
    Write(file, "Pump@on|check filter\r\nfrom the other office\r\n");
    std::string why;
    ASSERT_TRUE(AppendStandardComment(file, "mine", why)) << why;
    EXPECT_EQ(ReadFile(file), "Pump@on|check filter\r\nfrom the other office\r\nmine\r\n");
}

// A comment saved again that the file holds, from this computer or another,
// leaves the file as the first save did.
TEST_F(StandardCommentsFileTest, ACommentSavedTwiceIsHeldOnce) {
    // The last line has no break, so the first addition must supply one before "mine", or the two
    // would join into one line.
    Write(file, "Pump@on|check filter\r\nfrom the other office");
    std::string why;
    ASSERT_TRUE(AppendStandardComment(file, "mine", why)) << why;
    const std::string once = ReadFile(file);
    // The last entry is already in stored form. Encoding leaves "@" and "|" alone, so it still
    // equals the held line.
    for (const char* again : {"mine", "from the other office", "Pump@on|check filter"}) {
        ASSERT_TRUE(AppendStandardComment(file, again, why)) << why;
        EXPECT_EQ(ReadFile(file), once) << again;
    }
    // Part of a held comment is a comment of its own.
    ASSERT_TRUE(AppendStandardComment(file, "Pump", why)) << why;
    // Duplicates are judged by whole lines: "Pump" is only the start of a held line, so it is
    // added.
    EXPECT_EQ(ReadFile(file), once + "Pump\r\n");
}

TEST_F(StandardCommentsFileTest, AMissingFileIsAnEmptyListAndTheFirstAdditionMakesIt) {
    EXPECT_EQ(ReadStandardComments(file).status, StandardCommentsRead::Missing);
    std::string why;
    ASSERT_TRUE(AppendStandardComment(file, "first", why)) << why;
    EXPECT_EQ(ReadFile(file), "first\r\n");
    Write(file, "no break at the end");
    ASSERT_TRUE(AppendStandardComment(file, "next", why)) << why;
    // Without a break added first, this would read back as the single line "no break at the
    // endnext".
    EXPECT_EQ(ReadStandardComments(file).lines, (std::vector<std::string>{"no break at the end", "next"}));
}

TEST_F(StandardCommentsFileTest, AWindows1252FileKeepsItsBytes) {
    Write(file, "Caf\xE9 visit\r\n");
    const StandardCommentsRead read = ReadStandardComments(file);
    // The byte E9 is é in Windows-1252 and is not valid UTF-8 before a space. The reader hands it
    // on as UTF-8, C3 A9.
    ASSERT_EQ(read.lines, (std::vector<std::string>{"Caf\xC3\xA9 visit"}));
    std::string why;
    ASSERT_TRUE(AppendStandardComment(file, "na\xC3\xAFve", why)) << why;
    // The addition is converted the other way, ï from C3 AF to EF, so the file does not end up
    // holding two encodings.
    EXPECT_EQ(ReadFile(file), "Caf\xE9 visit\r\nna\xEFve\r\n");
}

TEST_F(StandardCommentsFileTest, ALineStartingWithAByteOrderMarkKeepsIt) {
    // The file's own mark goes, the one that starts the first line stays.
    Write(file, "\xEF\xBB\xBF\xEF\xBB\xBFPump@on|check fi\xC3\xB2luel g\n");
    const StandardCommentsRead before = ReadStandardComments(file);
    ASSERT_EQ(before.lines.size(), 1u);
    std::string why;
    ASSERT_TRUE(AppendStandardComment(file, "next", why)) << why;
    const StandardCommentsRead after = ReadStandardComments(file);
    ASSERT_EQ(after.lines.size(), 2u);
    // If the rewrite wrote only one mark, the next read would take it as the file's own and the
    // first line would change.
    EXPECT_EQ(after.lines[0], before.lines[0]);
}

TEST_F(StandardCommentsFileTest, AOneMegabyteLineStaysInTheFileButNotInTheList) {
    const std::string huge(1024 * 1024, 'x');
    Write(file, "short\r\n" + huge);
    const StandardCommentsRead read = ReadStandardComments(file);
    EXPECT_EQ(read.lines, (std::vector<std::string>{"short"}));
    // Line numbers count from 1, so the long line after "short" is reported as 2.
    EXPECT_EQ(read.tooLong, (std::vector<std::size_t>{2}));
    std::string why;
    ASSERT_TRUE(AppendStandardComment(file, "added", why)) << why;
    // The long line is missing from read.lines, so an addition that wrote that list back would
    // delete it from the file.
    EXPECT_EQ(ReadFile(file), "short\r\n" + huge + "\r\nadded\r\n");
}

TEST_F(StandardCommentsFileTest, AFileThatCannotBeReplacedStaysAsItWas) {
    // A link at the name is never written through.
    const std::string target = program.Home() + "elsewhere.txt";
    Write(target, "kept\r\n");
    fs::create_symlink(target, file);
    std::string why;
    EXPECT_FALSE(AppendStandardComment(file, "lost?", why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadFile(target), "kept\r\n");
    // Replacing the link itself with a new file would leave the target intact too, so the link is
    // checked separately.
    EXPECT_TRUE(fs::is_symlink(file));
}

// The window's side of the file.
class StandardCommentsWindowTest : public ProgramTest {
protected:
    void SetUp() override {
        data.commentsFile = program.Home() + "comments.txt";
        data.sites[12].name = "North";
        data.site = 12;
    }
    // The click handler takes no index, so the selection has to be set in the view before it runs.
    void Choose(int index) {
        view.standard.listIndex = index;
        logic.Cmb_Comments_Click();
    }
    // Members are built in the order declared: data must come before bar, and all three before
    // logic, which is also destroyed first.
    FakeCommentsProgram data;
    FakeSiteBar bar{data};
    FakeCommentsView view;
    CommentsLogic logic{view, bar, data};
};

TEST_F(StandardCommentsWindowTest, AStandardCommentGoesToTheFileAsOneLineAndComesBackWhole) {
    logic.Load();
    EXPECT_EQ(view.standard.ListCount(), 0);
    view.editor = "Pump\ton\ncheck filter";
    logic.DoCommand(3);
    EXPECT_EQ(ReadFile(data.commentsFile), "Pump@on|check filter\r\n");
    ASSERT_EQ(view.standard.ListCount(), 1);
    // Emptied so that the text checked below can only have come from the list.
    view.editor.clear();
    Choose(0);
    EXPECT_EQ(view.editor, "Pump\ton\ncheck filter");
    // The editor holds bare "\n" breaks and Text() gives "\r\n", the form that encoding turns into
    // "|".
    EXPECT_EQ(logic.Text(), "Pump\ton\r\ncheck filter");
    EXPECT_EQ(logic.EditStatus(), StatusStandard);
    EXPECT_EQ(view.status, "standard");
}

TEST_F(StandardCommentsWindowTest, ChoosingExpandsPlaceholdersAndAnEmptyLineEmptiesTheText) {
    Write(data.commentsFile, "Next irrigation %IRRDATE%\r\n\r\nsplit\rin two\r\n");
    data.variables["IRRDATE"] = "12 Jan";
    logic.Load();
    // Four entries: the placeholder line, the empty line, and two from "split\rin two", since a
    // lone "\r" ends a line as well.
    ASSERT_EQ(view.standard.ListCount(), 4);
    Choose(0);
    EXPECT_EQ(view.editor, "Next irrigation 12 Jan");
    Choose(1);
    EXPECT_EQ(view.editor, "");
    EXPECT_EQ(logic.EditStatus(), StatusStandard);
    EXPECT_FALSE(view.Enabled("Cmd_DoCommand", 3)) << "nothing to add";
    EXPECT_EQ(view.standard.List(3), "in two");
}

TEST_F(StandardCommentsWindowTest, AnEditorThatAddsALineReloadsTheList) {
    Write(data.commentsFile, "one\r\n");
    // This editor writes before it returns, so the reload right after the click finds the new
    // line.
    data.editor = [](const std::string& path) { std::ofstream(path, std::ios::app | std::ios::binary) << "two\r\n"; };
    logic.Load();
    logic.Cmd_EditStandard_Click();
    EXPECT_EQ(data.edited, (std::vector<std::string>{data.commentsFile}));
    EXPECT_EQ(view.standard.ListCount(), 2);
}

TEST_F(StandardCommentsWindowTest, AnEditorThatReturnsAtOnceIsCaughtUpAtTheNextActivation) {
    Write(data.commentsFile, "one\r\n");
    logic.Load();
    logic.Cmd_EditStandard_Click();  // returned before the user saved
    // The click has already returned by now, so only Activate() can pick up this change.
    Write(data.commentsFile, "one\r\ntwo, saved later\r\n");
    logic.Activate();
    ASSERT_EQ(view.standard.ListCount(), 2);
    EXPECT_EQ(view.standard.List(1), "two, saved later");
}

// Saved twice, a standard comment is one entry, whether the file takes it
// or it stays in the list only.
TEST_F(StandardCommentsWindowTest, ACommentSavedTwiceIsOneEntry) {
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "file" : "list only");
        // The second folder does not exist, so saving fails there and the list alone has to refuse
        // the duplicate.
        data.commentsFile = program.Home() + (writable ? "comments.txt" : "no such folder/comments.txt");
        if (writable) Write(data.commentsFile, "");
        logic.Load();
        view.editor = "Pump\ton";
        logic.DoCommand(3);
        logic.DoCommand(3);
        ASSERT_EQ(view.standard.ListCount(), 1);
        // List entries are kept in stored form, with "@" for the tab.
        EXPECT_EQ(view.standard.List(0), "Pump@on");
        if (writable) {
            EXPECT_EQ(ReadFile(data.commentsFile), "Pump@on\r\n");
        }
    }
}

TEST_F(StandardCommentsWindowTest, AnUnwritableFileKeepsTheEntryInTheListAndSaysSoOnce) {
    data.commentsFile = program.Home() + "no such folder/comments.txt";
    logic.Load();
    view.editor = "first try";
    logic.DoCommand(3);
    view.editor = "second try";
    logic.DoCommand(3);
    ASSERT_EQ(view.standard.ListCount(), 2);
    EXPECT_EQ(view.standard.List(1), "second try");
    // Each matching message adds 1, as the comparison converts to a number. Two saves fail, yet
    // the total must be 1.
    int told = 0;
    for (const ShownMessage& m : program.Messages().shown)
        told += m.text.find("kept in the list only") != std::string::npos;
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace terva::test
