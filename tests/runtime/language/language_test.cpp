/*
 * Checks how language files are loaded, how texts are looked up by ID and how captions reach
 * windows, with windows and controls held in memory. A test writes a language file into the
 * program folder of a test program, asks for a text or loads a window's captions, and compares the
 * texts, the messages shown and the LanguageState of that program. The first request loads the
 * file and later ones reuse it, so a test writes its file before the first lookup, and a file
 * changed afterwards shows up after a reload. Two tests also read the shipped file directly, to
 * compare it with the program's own texts and to check the order of its IDs.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "runtime/controls/controls.h"
#include "runtime/language/language.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "runtime/units/code_tables.h"
#include "support/test_program.h"

namespace terva {
namespace {

// A control in memory. Without a caption (hasCaption false) the caption
// calls throw, as for a control that has none.
struct FakeCaptioned : ICaptionedControl {
    FakeCaptioned(terva::ControlType type, std::string name, std::string tag, std::string caption = {})
        : type(type), name(std::move(name)), tag(std::move(tag)), caption(std::move(caption)) {}

    terva::ControlType Type() const override { return type; }
    std::string Name() const override { return name; }
    int Index() const override { return index; }
    std::string Tag() const override { return tag; }
    std::string Caption() const override {
        // Raising here lets a test prove that LoadCaptions goes on to the tooltip of a control
        // that has no caption.
        if (!hasCaption) Raise(438);
        return caption;
    }
    void SetCaption(std::string_view text) override {
        if (!hasCaption) Raise(438);
        caption = text;
    }
    std::string ToolTipText() const override { return tip; }
    void SetToolTipText(std::string_view text) override { tip = text; }
    int TabCount() const override { return static_cast<int>(tabs.size()); }
    // at() throws for a tab outside the list; a negative tab becomes a huge index in the cast and
    // throws too.
    std::string TabCaption(int tab) const override { return tabs.at(static_cast<std::size_t>(tab)); }
    void SetTabCaption(int tab, std::string_view text) override { tabs.at(static_cast<std::size_t>(tab)) = text; }
    void SetAppearance(int a) override { appearance = a; }
    void SetBackStyle(int s) override { backStyle = s; }
    void SetBorderStyle(int s) override { borderStyle = s; }
    void SetBackColor(std::int32_t c) override { backColour = c; }

    terva::ControlType type;
    std::string name;
    std::string tag;
    std::string caption;
    std::string tip;
    // In MISSING_FRM.LNG an index of -1 is written as "Index=" with nothing after it, while 2
    // gives "Index=2".
    int index = -1;
    bool hasCaption = true;
    std::vector<std::string> tabs;
    // The look values start at -1, which the tests read as "never set": a plain label must still
    // have it after LoadCaptions.
    int appearance = -1;
    int backStyle = -1;
    int borderStyle = -1;
    std::int32_t backColour = -1;
};

struct FakeWindow : IControlTree {
    FakeWindow(std::string name, std::string tag, std::string caption)
        : name(std::move(name)), tag(std::move(tag)), caption(std::move(caption)) {}

    std::string Name() const override { return name; }
    std::string Tag() const override { return tag; }
    std::string Caption() const override { return caption; }
    void SetCaption(std::string_view text) override { caption = text; }
    std::int32_t BackColor() const override { return backColour; }
    int ControlCount() const override { return static_cast<int>(controls.size()); }
    ICaptionedControl& Control(int i) override { return *controls.at(static_cast<std::size_t>(i)); }

    // The control lives on the heap, so the returned reference stays good when later calls make
    // the vector grow. It ends with the window.
    FakeCaptioned& Add(terva::ControlType type, std::string controlName, std::string controlTag,
                       std::string controlCaption = {}) {
        controls.push_back(std::make_unique<FakeCaptioned>(type, std::move(controlName), std::move(controlTag),
                                                           std::move(controlCaption)));
        return *controls.back();
    }

    std::string name;
    std::string tag;
    std::string caption;
    std::int32_t backColour = 0xE0F0FF;
    std::vector<std::unique_ptr<FakeCaptioned>> controls;
};

// An ID's caption and help as the loaded language gives them.
struct TextCase {
    std::int32_t id;
    // When false, the loaded file has no such ID and the texts expected are "NT" and "NH" followed
    // by the number.
    bool found;
    const char* caption;
    const char* help;
};

void ExpectTexts(std::span<const TextCase> cases) {
    for (const auto& c : cases) {
        // Both strings start as "x", so an expected empty text proves that the call cleared them
        // and did not just leave them alone.
        std::string caption = "x";
        std::string help = "x";
        EXPECT_EQ(GetLanguageTextAndHelp(c.id, caption, help), c.found) << c.id;
        EXPECT_EQ(caption, c.caption) << c.id;
        EXPECT_EQ(help, c.help) << c.id;
    }
}

class LanguageTest : public test::ProgramTest {
protected:
    // The hooks hold lambdas set by single tests; assigning an empty set drops them, so no chosen
    // file or trace level outlives its test.
    void TearDown() override { RuntimeOptionHooks() = {}; }
    // Writes the language file of the program folder: a header, then the lines.
    void WriteLanguage(const std::vector<std::string>& lines, const std::string& name = "ENG.LNG") {
        // The load skips the first line of a file, so without this header the first entry of each
        // test would be lost.
        std::string text = "Language~header\r\n";
        for (const auto& l : lines) text += l + "\r\n";
        program.WriteFile(name, text);
    }

    std::string Contents(const std::string& name) {
        // Binary mode keeps "\r\n" as it was written, which the comparisons rely on. A file that
        // cannot be opened gives an empty string.
        std::ifstream in(program.Home() + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    size_t Shown() { return program.Messages().shown.size(); }
};

TEST_F(LanguageTest, EntriesAreReadFieldByField) {
    // The separator changes from line to line: tilde, comma, tab or blank. In entry 8 the quotes
    // keep the comma and the tilde inside the caption, and the blanks around the quoted help are
    // dropped, whereas the unquoted fields of entry 17 keep theirs.
    WriteLanguage({
        "7~3~Close",
        "8~3~\"Save, then ~ close\"~  \"Saves the file\"  ",
        "9,4,Open,Open a file",
        "10\t5\tTabbed\tTab help",
        "11 6 \"Two words\" help",
        "512~3~&Post~Post readings from a file",
        "abc~3~No number",
        "",
        "13~3~First",
        "13~3~Second",
        "14.6~7~Rounded",
        "16~0~The data go into the datafile of the season ",
        "17~4~ Irrigations:~ its help ",
        "18~0~Choose \"Add to existing\" and a season",
        "19~0~\"Farms+Sites\" and \"Readings\" add to a season~Use \"Add\"",
        "20~0~\"Open quote~help",
    });
    const TextCase cases[] = {
        {7, true, "Close", ""},
        {8, true, "Save, then ~ close", "Saves the file"},
        {9, true, "Open", "Open a file"},
        {10, true, "Tabbed", "Tab help"},
        {11, true, "Two words", "help"},
        {512, true, "&Post", "Post readings from a file"},
        {13, true, "First", ""},    // the first of two entries wins
        {15, true, "Rounded", ""},  // 14.6 rounds to 15
        // A text keeps its blanks: a message joins a name after the last.
        {16, true, "The data go into the datafile of the season ", ""},
        {17, true, " Irrigations:", " its help "},
        // A quote inside a text is a character of it; only a field wholly in
        // quotes loses them.
        {18, true, "Choose \"Add to existing\" and a season", ""},
        {19, true, "\"Farms+Sites\" and \"Readings\" add to a season", "Use \"Add\""},
        {20, true, "\"Open quote", "help"},
        {0, true, "No number", ""},  // a field that is not a number reads as 0; first wins over the blank line
        {99999, false, "NT99999", "NH99999"},
    };
    EXPECT_EQ(GetLanguageText(7), "Close");  // loads the file
    ExpectTexts(cases);
    EXPECT_EQ(GetLanguageText(99999), "NT99999");
    // Neither an unknown ID nor an ID field that is not a number is worth a message.
    EXPECT_EQ(Shown(), 0u);
}

TEST_F(LanguageTest, FirstLineIsAlwaysAHeader) {
    // The first line has the shape of an entry and is skipped all the same, so 5 is not found
    // while 6 is.
    program.WriteFile("ENG.LNG", "5~0~Lost\r\n6~0~Kept\r\n");
    EXPECT_EQ(GetLanguageText(5), "NT5");
    EXPECT_EQ(GetLanguageText(6), "Kept");
}

// No file is written here, so the lookups have to fall back on the shipped one, without a message.
TEST_F(LanguageTest, TheShippedFileServesAProgramFolderWithoutOne) {
    // The messages' own IDs are all in the shipped file.
    EXPECT_EQ(GetLanguageText(113), "Save changes");
    // The load names the column types.
    EXPECT_EQ(ColumnTypeName(Variant(2)), "Irrigation");
    // A column type without a name gives an empty text, not an "NT" placeholder.
    EXPECT_EQ(ColumnTypeName(Variant(19)), "");
    for (std::int32_t id : {113, 122, 124, 134, 137, 142, 145, 146, 210}) {
        std::string caption;
        std::string help;
        EXPECT_TRUE(GetLanguageTextAndHelp(id, caption, help)) << id;
    }
    EXPECT_EQ(Shown(), 0u);
}

TEST_F(LanguageTest, MissingFileIsReportedOnceAndTheProgramsTextsAnswer) {
    // The hook hands over a full path and keeps its own copy of the name. FRA.LNG is never
    // written, so this choice fails to load, unlike the default choice in the test above.
    RuntimeOptionHooks().languageFile = [v = std::string("FRA.LNG")] { return AppFullPath(v); };
    FakeWindow a("frmA", "1000", "Design A");
    FakeWindow b("frmB", "1000", "Design B");
    LoadCaptions(a);
    LoadCaptions(b);
    EXPECT_EQ(GetLanguageText(134), "Please confirm:");
    // After a failed load an ID the program has no text for gives an empty string. "NT99999" is
    // the answer when a file is loaded but lacks the ID.
    EXPECT_EQ(GetLanguageText(99999), "");
    // Two windows and two lookups have asked for texts by now, yet there is one message. The
    // assertion stops the test before shown[0] could be read from an empty list.
    ASSERT_EQ(Shown(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("MLanguage:LoadLanguageFile:"), std::string::npos);
    EXPECT_NE(program.Messages().shown[0].text.find("FRA.LNG"), std::string::npos);
    EXPECT_EQ(a.caption, "Design A");
    EXPECT_EQ(b.caption, "Design B");

    // The same file chosen again is not tried again; another file is.
    ReLoadLanguage({&a});
    EXPECT_EQ(Shown(), 1u);
    WriteLanguage({"20~2~Deutsch"}, "DEU.LNG");
    RuntimeOptionHooks().languageFile = [v = std::string("DEU.LNG")] { return AppFullPath(v); };
    EXPECT_EQ(GetLanguageText(20), "Deutsch");
    EXPECT_EQ(Shown(), 1u);
}

// Without a language file the program's own texts answer, and each is the
// shipped file's text of its ID.
TEST_F(LanguageTest, TheProgramsOwnTextsAreTheShippedFilesTexts) {
    // The shipped file is taken apart here by hand, not by the loader under test, so a fault in
    // the loader cannot hide in both sides of the comparison.
    std::ifstream in(std::string(TERVA_RESOURCES_DIR) + "/ENG.LNG");
    ASSERT_TRUE(in);
    std::map<long, std::string> shipped;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        // getline cuts at "\n" and leaves the "\r" of a "\r\n" ending, which would otherwise
        // become part of the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find('~');
        // If there is no first tilde, first + 1 wraps round to 0 and the search is harmless; the
        // next line then skips the entry.
        const auto second = line.find('~', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const auto third = line.find('~', second + 1);
        // For "7~3~Close~Help" the tildes stand at 1, 3 and 9, so the text starts at 4 and has 9 -
        // 3 - 1 = 5 characters, "Close". Without a third tilde it runs to the end of the line.
        shipped[std::stol(line.substr(0, first))] =
            line.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    }
    RuntimeOptionHooks().languageFile = [v = std::string("FRA.LNG")] { return AppFullPath(v); };
    int own = 0;
    for (const auto& [id, text] : shipped) {
        const std::string answer = GetLanguageText(static_cast<std::int32_t>(id));
        // Empty means the program carries no text of its own for this ID, so there is nothing to
        // compare.
        if (answer.empty()) continue;
        ++own;
        EXPECT_EQ(answer, text) << id;
    }
    // The season question and the refused farms box read whole.
    for (long id : {155, 156, 157, 12640, 12645, 46192})
        EXPECT_EQ(GetLanguageText(static_cast<std::int32_t>(id)), shipped[id]) << id;
    // If the program's own texts were never reached, the loop would skip each ID and pass; this
    // count catches that.
    EXPECT_GT(own, 10);
}

// Each case in a program of its own.
TEST(LanguageFile, MalformedFilesFailTheLoadWithOneReport) {
    const std::string manyBlanks = "1 2 3 4 5 6 7 8 9";
    // The first three cases turn on how many fields a line may have: nine separated by blanks fail
    // alone but load after a tilde line with ten. The last two turn on range: 70000 is above 65535
    // and 3000000000 above 2147483647.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool loads;
    } cases[] = {
        {"blank-separated line with nine fields", {"7~3~Close", manyBlanks}, false},
        {"a wider line before it makes room", {"1~2~3~4~5~6~7~8~9~10", manyBlanks}, true},
        {"eight blank-separated fields fit", {"1 2 3 4 5 6 7 8"}, true},
        {"kind beyond 16 bits", {"7~70000~Close"}, false},
        {"ID beyond 32 bits", {"3000000000~3~Close"}, false},
    };
    for (const auto& c : cases) {
        // A fresh program for each case, so that neither a loaded table nor a message from the
        // case before is counted.
        test::TestProgram program;
        std::string text = "Language~header\r\n";
        for (const auto& l : c.lines) text += l + "\r\n";
        program.WriteFile("ENG.LNG", text);
        // The two answers tell the outcomes apart. A loaded file lacks 113 and gives "NT113";
        // after a failed load the program's own text answers.
        EXPECT_EQ(GetLanguageText(113), c.loads ? "NT113" : "Save changes") << c.name;
        // A second request after a failed load must not bring a second report.
        GetLanguageText(114);
        EXPECT_EQ(program.Messages().shown.size(), c.loads ? 0u : 1u) << c.name;
        EXPECT_EQ(Program().Object<LanguageState>().fileOK, c.loads ? 1 : 0) << c.name;
    }
}

// A damaged file loads what it holds and says once which file it is and
// that texts will be missing, however many texts are asked for.
TEST(LanguageFile, ADamagedFileIsSaidOnce) {
    test::TestProgram program;
    std::string text = "Language~header\r\n113~0~Save changes\r\n";
    text += std::string("\x01\x9c\xff\x00~\x13garbage", 14) + "\r\n46\r\n" + "46004~0~Files\r\n";
    program.WriteFile("ENG.LNG", text);
    EXPECT_EQ(GetLanguageText(113), "Save changes");
    EXPECT_EQ(GetLanguageText(46004), "Files");
    // The file counts as loaded despite the damage, so a missing text gives the "NT" form.
    EXPECT_EQ(GetLanguageText(46005), "NT46005");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, program.Home() +
                                                    "ENG.LNG is damaged: line 3 and 1 other line(s) are no "
                                                    "texts of a language file, so some of the program's "
                                                    "texts will be missing");
}

namespace fs = std::filesystem;

TEST(LanguageFile, AFileThatIsNoTextFailsAtOnce) {
    struct Case {
        const char* name;
        // Puts the unreadable thing in place of ENG.LNG: a link to a device that never ends, a
        // pipe that nobody writes to, or 1048576 zero bytes without a line end.
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"/dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }},
        {"a FIFO", [](const std::string& f) { ::mkfifo(f.c_str(), 0600); }},
        {"zeros without a line break",
         [](const std::string& f) { std::ofstream(f, std::ios::binary) << std::string(1 << 20, '\0'); }},
    };
    for (const auto& c : cases) {
        test::TestProgram program;
        const std::string file = program.Home() + "ENG.LNG";
        c.make(file);
        const auto start = std::chrono::steady_clock::now();
        // The load runs in a thread of its own, so a load that hangs shows up as a timeout here
        // and does not stall the test at this call.
        auto loaded = std::async(std::launch::async, [] { return LoadLanguageFile(); });
        if (loaded.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
            ADD_FAILURE() << "blocked on " << c.name;
            const int peer = ::open(file.c_str(), O_RDWR | O_NONBLOCK);
            loaded.wait();
            ::close(peer);
        }
        EXPECT_FALSE(loaded.get()) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.name;
        EXPECT_EQ(program.Messages().shown.size(), 1u) << c.name;
    }
}

TEST(LanguageFile, EntryCountIsLimitedTo16Bits) {
    // With extra 0 the table is exactly full and its last entry can be read. One entry more fails
    // the whole load, so even an ID that would have fitted gives an empty text, with one message.
    for (int extra : {0, 1}) {
        test::TestProgram program;
        std::string text = "header\r\n";
        for (int i = 1; i <= MaxLanguageEntries + extra; ++i) text += std::to_string(i) + "~0~t\r\n";
        program.WriteFile("ENG.LNG", text);
        EXPECT_EQ(GetLanguageText(MaxLanguageEntries), extra ? "" : "t");
        EXPECT_EQ(program.Messages().shown.size(), extra ? 1u : 0u);
    }
}

TEST_F(LanguageTest, LoadCaptionsTranslatesTheWindowAndItsControls) {
    // Entry 42 has a caption although its control is a text box: the typed text must survive and
    // just the tooltip be set. There is no entry 303, so the third tab keeps its caption.
    WriteLanguage({
        "40~2~Sites",
        "41~3~&OK~Accept the changes",
        "42~11~Ignored~Type a name",
        "43~7~Lonely label",
        "300~9~Tabs",
        "301~9~General",
        "302~9~Units~tab help",
        "44~8~Menu~Menu help",
    });
    FakeWindow w("frmSites", "40", "Design");
    auto& ok = w.Add(ControlType::CommandButton, "cmdOK", "41", "Design OK");
    auto& box = w.Add(ControlType::TextBox, "txtName", "42", "typed text");
    // The tag belongs to the dialog, and its tabs take the IDs that follow: tab 0 gets 301 and tab
    // 1 gets 302.
    auto& tabs = w.Add(ControlType::TabbedDialog, "tabMain", "300");
    tabs.tabs = {"t0", "t1", "t2"};
    // A tag that is not a number is no caption ID, and the control is left as it is. The same goes
    // for the next label, whose ID 49 is not in the file; neither brings a message.
    auto& other = w.Add(ControlType::Label, "lblFile", "RPT~Reports", "keep");
    auto& unknown = w.Add(ControlType::Label, "lblX", "49", "stays");
    auto& noCaption = w.Add(ControlType::MenuItem, "mnuX", "44");
    noCaption.hasCaption = false;

    LoadCaptions(w);
    EXPECT_EQ(w.caption, "Terva: Sites");
    EXPECT_EQ(ok.caption, "&OK");
    EXPECT_EQ(ok.tip, "Accept the changes");
    EXPECT_EQ(box.caption, "typed text");
    EXPECT_EQ(box.tip, "Type a name");
    EXPECT_EQ(tabs.tabs, (std::vector<std::string>{"General", "Units", "t2"}));
    EXPECT_EQ(other.caption, "keep");
    EXPECT_EQ(unknown.caption, "stays");
    EXPECT_EQ(noCaption.tip, "Menu help");  // the missing caption does not stop the tooltip
    EXPECT_EQ(Shown(), 0u);
}

TEST_F(LanguageTest, WindowTitles) {
    WriteLanguage({"1000~2~From the file", "40~2~Sites"});
    // This window gets a fixed title, although the file has an entry for its tag.
    FakeWindow mdi("MDITerva", "1000", "Design");
    LoadCaptions(mdi);
    EXPECT_EQ(mdi.caption, "Veldamo");

    FakeWindow lost("frmLost", "77", "Design");
    LoadCaptions(lost);
    LoadCaptions(lost);
    EXPECT_EQ(lost.caption, "Design");
    // A window whose tag has no entry is reported at each load, so two loads give two messages. A
    // control with an unknown ID is passed over in silence.
    ASSERT_EQ(Shown(), 2u);
    EXPECT_EQ(program.Messages().shown[0].text, "Cannot find form ID=77");

    FakeWindow untagged("frmFree", "", "Free");
    LoadCaptions(untagged);
    EXPECT_EQ(untagged.caption, "Free");
}

TEST_F(LanguageTest, UniformLook) {
    WriteLanguage({"1~2~W"});
    FakeWindow w("frm", "", "W");
    // The name singles this label out: it gets the tooltip look, while lblPlain, of the same type,
    // is left untouched.
    auto& tip = w.Add(ControlType::Label, "LBL_TOOLTIP(2)", "");
    auto& plain = w.Add(ControlType::Label, "lblPlain", "");
    auto& check = w.Add(ControlType::CheckBox, "chkA", "");
    auto& text = w.Add(ControlType::TextBox, "txtA", "");
    LoadCaptions(w);
    EXPECT_EQ(tip.appearance, 0);
    EXPECT_EQ(tip.backStyle, 1);
    EXPECT_EQ(tip.borderStyle, 1);
    // The sum is 12648447, or 0xC0FFFF: 192 in the high byte and 255 in each of the two below.
    EXPECT_EQ(tip.backColour, 255 + 256 * 255 + 65536 * 192);
    EXPECT_EQ(plain.appearance, -1);
    EXPECT_EQ(check.appearance, 1);
    // A check box takes the back colour of its window, here the 0xE0F0FF that FakeWindow starts
    // with.
    EXPECT_EQ(check.backColour, w.backColour);
    EXPECT_EQ(text.appearance, 1);
}

TEST_F(LanguageTest, DeveloperModeHandsOutFreeIDsAndWritesMissingCaptions) {
    WriteLanguage({"500~2~Window", "501~3~A", "502~3~B", "520~2~Next window"});
    // Developer mode needs both this trace level and the development run set on the next line; the
    // test after this one sets the level alone and expects no file.
    RuntimeOptionHooks().languageTrace = [] { return 1; };
    SetLanguageDevelopmentRun(true);
    FakeWindow w("frmDev", "500", "Design");
    auto& button = w.Add(ControlType::CommandButton, "cmdGo", "", "&Go");
    button.tip = "Go now";
    button.index = 2;
    w.Add(ControlType::Label, "lblEmpty", "", "");  // no caption: nothing to write
    auto& tabs = w.Add(ControlType::TabbedDialog, "tabMain", "");
    tabs.tabs = {"One", "Two"};
    w.Add(ControlType::MenuItem, "mnuFile", "", "&File").tip = "not written";
    LoadCaptions(w);

    // The window's block is 500 to 519 and its highest used ID is 502, so the button gets 503. The
    // dialog takes 504 and its tabs 505 and 506. The menu item then gets 517, not 507, because the
    // IDs up to 516 are left to the dialog. The empty label uses up none.
    EXPECT_EQ(Contents("MISSING.LNG"),
              "503~3~&Go~Go now\r\n"
              "505~9~One~\r\n"
              "506~9~Two~\r\n"
              "517~8~&File~\r\n");
    // The tag given here for a dialog is the dialog's own ID, 504, while MISSING.LNG lists the IDs
    // of its tabs.
    EXPECT_EQ(Contents("MISSING_FRM.LNG"),
              "Form: frmDev\r\n"
              "Begin QPushButton cmdGo,Index=2,Caption=&Go, Tag=\"503\"\r\n"
              "Control: tabMain, Index=, Caption(0)=One, Tag=\"504\"\r\n"
              "Begin QAction mnuFile,Index=,Caption=&File, Tag=\"517\"\r\n");
    EXPECT_EQ(Program().Object<LanguageState>().missingFile, 0);  // closed again
    EXPECT_EQ(Shown(), 0u);
}

TEST_F(LanguageTest, DeveloperModeIsOffOutsideADevelopmentRun) {
    WriteLanguage({"500~2~Window"});
    RuntimeOptionHooks().languageTrace = [] { return 1; };
    FakeWindow w("frm", "", "Design");
    w.Add(ControlType::CommandButton, "cmdGo", "", "&Go");
    LoadCaptions(w);
    std::ifstream missing(program.Home() + "MISSING.LNG");
    // The stream is good only if the file exists, so this shows that no file was written.
    EXPECT_FALSE(missing.good());
}

TEST_F(LanguageTest, FreeIDsEndBeforeTheNextWindow) {
    WriteLanguage({"500~2~Window", "501~3~A", "502~3~B", "520~2~Next window"});
    // Called for its side effect: it loads the table that FindNextID searches.
    GetLanguageText(500);
    ASSERT_TRUE(FindNextID(500));
    std::vector<std::int32_t> handed;
    // The block has 519 - 503 + 1 = 17 free IDs, so each of these calls must succeed and the next
    // one must fail.
    for (int i = 0; i < 17; ++i) {
        EXPECT_TRUE(GetNextTag());
        handed.push_back(Program().Object<LanguageState>().nextTagID);
    }
    EXPECT_EQ(handed.front(), 503);
    EXPECT_EQ(handed.back(), 519);
    EXPECT_FALSE(GetNextTag());
    // A refused call leaves the last ID in place and does not run on into the next window's 520.
    EXPECT_EQ(Program().Object<LanguageState>().nextTagID, 519);
    ASSERT_EQ(Shown(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "{GetNextTag():NO space:ID=519:NextFormID=520");

    // The last window's block runs to the end of the table.
    ASSERT_TRUE(FindNextID(520));
    EXPECT_EQ(Program().Object<LanguageState>().nextFormID, 9999);
    EXPECT_EQ(Program().Object<LanguageState>().nextTagID, 520);
    // There is no entry 600, so there is no block to search.
    EXPECT_FALSE(FindNextID(600));
}

TEST_F(LanguageTest, ReLoadLanguageReadsTheFileAgain) {
    WriteLanguage({"40~2~Sites"});
    FakeWindow w("frmSites", "40", "Design");
    LoadCaptions(w);
    EXPECT_EQ(w.caption, "Terva: Sites");
    WriteLanguage({"40~2~Standorte"});
    // The file has changed on disk, but the table in memory still answers.
    LoadCaptions(w);
    EXPECT_EQ(w.caption, "Terva: Sites");  // loaded once
    // Sets a known pointer first, so that the check at the end shows the reload leaves it as it
    // was.
    program.Messages().pointer = vbDefault;
    ReLoadLanguage({&w});
    EXPECT_EQ(w.caption, "Terva: Standorte");
    EXPECT_EQ(program.Messages().pointer, vbDefault);
}

// A reload writes over the entries of the last load: nothing of a longer
// file read before may show through a shorter one.
TEST_F(LanguageTest, AReloadOfAShorterFileKeepsNothingOfTheLastOne) {
    WriteLanguage({"40~2~Sites of the season~Every site of the season", "41~3~Close~Closes the window",
                   "42~3~\"Save, then close\"~\"Saves it\"", "43~3~Open"});
    EXPECT_EQ(GetLanguageText(43), "Open");
    // The line "40" has an ID and nothing else. It still counts as an entry: found, with an empty
    // caption and help.
    WriteLanguage({"41~3~\"Zu\"", "40", "44~3~Neu"});
    // Clearing the flag makes the next lookup read the file again, without going through
    // ReLoadLanguage.
    Program().Object<LanguageState>().loaded = false;
    EXPECT_EQ(GetLanguageText(44), "Neu");  // loads the file again
    const TextCase cases[] = {
        {41, true, "Zu", ""},        {40, true, "", ""},          {44, true, "Neu", ""},
        {42, false, "NT42", "NH42"}, {43, false, "NT43", "NH43"},
    };
    ExpectTexts(cases);
    const LanguageState& s = Program().Object<LanguageState>();
    ASSERT_EQ(s.entries.size(), 3u);
    // Entries stand in file order, so index 1 is the bare "40". In the first file that place held
    // ID 41 with kind 3, which would show here if the reload did not reset the field.
    EXPECT_EQ(s.entries[1].kind, 0);
}

TEST_F(LanguageTest, LoadIsTraced) {
    // Tracing has to be on before LoadCaptions, because the load and its trace lines happen inside
    // that call.
    program.TraceEverything();
    WriteLanguage({"40~2~Sites"});
    FakeWindow w("frmSites", "40", "Design");
    LoadCaptions(w);
    std::string all;
    for (const auto& l : program.Trace().lines) all += l + "\n";
    EXPECT_NE(all.find("LoadCaptions():Form.Name=frmSites"), std::string::npos);
    EXPECT_NE(all.find("/LoadLanguageFile():LanguageFileOK=1"), std::string::npos);
    EXPECT_NE(all.find("/GetLanguageTextAndHelp():caption=Sites :help=:found=True"), std::string::npos);
}

// One ID, one text: the shipped file names each ID once, and within a
// window's block (its kind-2 entry to the next) the IDs rise.
TEST(ShippedLanguageFile, EachIDOnceAndRisingWithinEachWindow) {
    std::ifstream in(std::string(TERVA_RESOURCES_DIR) + "/ENG.LNG");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    std::map<long, int> seen;
    long previous = -1;
    int lineNumber = 1;
    int entries = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const auto tilde = line.find('~');
        ASSERT_NE(tilde, std::string::npos) << "line " << lineNumber << ": " << line;
        const long id = std::stol(line.substr(0, tilde));
        // Compares three characters from the first tilde on: "40~2~Sites" matches, while a kind of
        // 22 gives "~22" and does not.
        const bool window = line.compare(tilde, 3, "~2~") == 0;
        // emplace leaves an ID seen before as it is, so for a repeated ID the iterator points to
        // the line that had it first, and the failure can name both.
        const auto [at, first] = seen.emplace(id, lineNumber);
        EXPECT_TRUE(first) << "line " << lineNumber << ": " << line << " (also line " << at->second << ")";
        // A window's entry may go back below the ID before it, since it opens a new block. It
        // still becomes the previous ID, so the entries after it must lie above it.
        if (!window) {
            EXPECT_GT(id, previous) << "line " << lineNumber << ": " << line;
        }
        previous = id;
        ++entries;
    }
    EXPECT_GT(entries, 2000);
}

}  // namespace
}  // namespace terva
