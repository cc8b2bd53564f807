/*
 * Drives the file, folder, colour and font choosers and the text editor launcher without a real
 * dialog. A test queues answers in a ScriptedDialogs, calls a chooser, then checks two ends: the
 * settings the dialog was opened with, kept in dialogs.shown, and the value left in the caller's
 * variable or control. A dialog opened with no answer queued counts as cancelled, and many tests
 * rely on that instead of queuing a cancel. The option hooks, the locale and the environment
 * variables outlive a single test, so whatever changes them has to put them back.
 */
#include "runtime/controls/choosers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_folders.h"
#include "base/vb/locale_profile.h"
#include "runtime/controls/common_dialog.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "runtime/units/colours.h"
#include "support/decimal_comma.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::DialogAnswer;
using test::FakeTextControl;

class ChoosersTest : public test::ProgramTest {
protected:
    // The hooks are reached through a function and stay set after a test body ends. Without this
    // reset, a later test would still get the editor command an earlier one installed.
    void TearDown() override { RuntimeOptionHooks() = {}; }
    DialogAnswer Chosen(const std::string& file) {
        DialogAnswer a;
        a.fileName = file;
        return a;
    }
    // Copies out the texts of the message boxes shown so far. An empty result is how the tests
    // state that a cancel or a success stayed silent.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& m : program.Messages().shown) texts.push_back(m.text);
        return texts;
    }
    // Uses at(), so asking for a dialog that was never opened throws and fails the test instead of
    // reading past the end.
    const CommonDialogControl& Shown(std::size_t i = 0) { return dialogs.shown.at(i).control; }

    test::ScriptedDialogs dialogs;
};

TEST(BrowseFilterTest, PairsForTheFileKinds) {
    struct {
        const char* label;
        const char* types;
        const char* filter;
    } cases[] = {
        {"Farm map file", "kml;kmz;jpg;png",
         "Farm map file (*.kml;*.kmz;*.jpg;*.png)|*.kml;*.kmz;*.jpg;*.png|KML files (*.kml)|*.kml|KMZ files "
         "(*.kmz)|*.kmz|JPG files (*.jpg)|*.jpg|PNG files (*.png)|*.png|All files (*.*)|*.*"},
        {"AllSeasons", "ALL*.MDB", "AllSeasons (all*.mdb)|all*.mdb|All files (*.*)|*.*"},
        {"Season data file", "MDB", "Season data file (*.mdb)|*.mdb|All files (*.*)|*.*"},
        {"Post", "P?\?", "Post (*.p?\?)|*.p?\?|All files (*.*)|*.*"},
        {"Season", "RDI;HI*;forecast*.txt",
         "Season (*.rdi;*.hi*;forecast*.txt)|*.rdi;*.hi*;forecast*.txt|RDI files (*.rdi)|*.rdi|HI* files "
         "(*.hi*)|*.hi*|FORECAST*.TXT files (forecast*.txt)|forecast*.txt|All files (*.*)|*.*"},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowseFilter(c.label, c.types), c.filter) << c.types;
}

TEST(BrowseTitleTest, ModesGiveTheirTitles) {
    // The word "file" is added whatever the label ends in, hence "file file" here.
    EXPECT_EQ(BrowseTitle(0, "Season data file"), "Locate Season data file file");
    EXPECT_EQ(BrowseTitle(1, "RPT report definition"), "New RPT report definition file");
    EXPECT_EQ(BrowseTitle(2, "Log"), "Append to Log file");
    // A mode outside 0 to 2 gives an empty title rather than an error.
    EXPECT_EQ(BrowseTitle(3, "Log"), "");
}

TEST_F(ChoosersTest, ModesOpenTheirDialogsWithTheirFlags) {
    dialogs.answers.push_back(Chosen("/x/a.txt"));
    dialogs.answers.push_back(Chosen("/x/b.txt"));
    std::string name = "a.txt";
    ASSERT_TRUE(BrowseFile(0, name, "Global formula", "TXT"));
    EXPECT_EQ(name, "/x/a.txt");
    // The name passed in is now the first answer, /x/a.txt, and is overwritten in turn by the
    // second.
    ASSERT_TRUE(BrowseFile(2, name, "Log", "log"));
    EXPECT_EQ(name, "/x/b.txt");
    ASSERT_EQ(dialogs.shown.size(), 2U);
    EXPECT_EQ(dialogs.shown[0].kind, "open");
    // Mode 0 asks for 0x1000 and mode 2 for 0x4. The 0x280000 in both is added by the dialog
    // window, as CommonDialogTest shows.
    EXPECT_EQ(Shown(0).flags, 0x1000 | 0x280000);
    EXPECT_EQ(Shown(0).dialogTitle, "Locate Global formula file");
    // "a.txt" names no folder, so the dialog starts in the process's current folder.
    EXPECT_EQ(Shown(0).initDir, std::filesystem::current_path().string());
    EXPECT_EQ(Shown(0).fileName, "a.txt");
    EXPECT_EQ(dialogs.shown[1].kind, "save");
    EXPECT_EQ(Shown(1).flags, 0x4 | 0x280000);
    EXPECT_EQ(Shown(1).dialogTitle, "Append to Log file");
    EXPECT_EQ(Shown(1).defaultExt, "log");
}

TEST_F(ChoosersTest, UnknownModeOpensNothingAndEmptyTypesGiveNoFilter) {
    std::string name = "keep.txt";
    // Mode 3 has to be turned down before a dialog opens: the empty list shows that the false
    // result is not just a cancel.
    EXPECT_FALSE(BrowseFile(3, name, "Log", "log"));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(name, "keep.txt");

    dialogs.answers.push_back(Chosen("/x/any"));
    // With no types the dialog still opens and its choice is taken; it just has no filter, not
    // even "All files". BrowseFiles differs here and keeps that entry.
    ASSERT_TRUE(BrowseFile(1, name, "Any", ""));
    EXPECT_EQ(Shown().filter, "");
    EXPECT_EQ(Shown().defaultExt, "");
}

// No answers are queued, so each dialog below is cancelled. The dialog window's own file calls
// empty their arguments on a cancel (see CommonDialogTest), and the choosers must not pass that on
// to the caller.
TEST_F(ChoosersTest, CancelLeavesTheCallersValuesUnchanged) {
    std::string name = "site.mdb";
    EXPECT_FALSE(BrowseFile(0, name, "Season data file", "MDB"));
    EXPECT_EQ(name, "site.mdb");

    std::string relative = "rpt/sites.rpt";
    EXPECT_FALSE(BrowseReportFile(1, relative, "RPT"));
    EXPECT_EQ(relative, "rpt/sites.rpt");

    FakeTextControl box(TextControlKind::TextBox, "txt_File", "MDB~Season data file");
    box.text = "ALLSEAS.MDB";
    EXPECT_FALSE(BrowseFileIntoControl(0, box));
    EXPECT_EQ(box.text, "ALLSEAS.MDB");

    // A cancelled ChooseColor hands back -1, which must not reach the control as a colour, nor as
    // its text or tool tip.
    FakeTextControl colour(TextControlKind::Label, "lbl_Colour");
    colour.backColor = 0x00FF00;
    colour.text = "caption";
    EXPECT_FALSE(ChooseColourIntoControl(colour));
    EXPECT_EQ(colour.backColor, 0x00FF00);
    EXPECT_EQ(colour.text, "caption");
    EXPECT_EQ(colour.toolTip, "");

    // A list from an earlier choice survives a cancel; only a successful choice replaces it.
    std::vector<std::string> files = {"earlier"};
    EXPECT_FALSE(BrowseFiles(files, "Post", "p*"));
    EXPECT_EQ(files, std::vector<std::string>{"earlier"});

    std::string folder = "Shared";
    EXPECT_FALSE(ChooseFolder(0, folder, "archive"));
    EXPECT_EQ(folder, "Shared");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ChoosersTest, RelativeFileInsideTheBaseFolderComesBackRelative) {
    // Home() ends in a separator but this base does not, so the paths below add their own "/".
    const std::string base = program.Home() + "Reports";
    dialogs.answers.push_back(Chosen(base + "/sub/sites.rpt"));
    dialogs.answers.push_back(Chosen("/elsewhere/sites.rpt"));

    std::string name = "sites.rpt";
    ASSERT_TRUE(BrowseReportFile(1, name, "RPT"));
    EXPECT_EQ(name, "sub/sites.rpt");
    EXPECT_EQ(Shown(0).fileName, base + "/sites.rpt");  // resolved against the base
    EXPECT_EQ(Shown(0).initDir, base);
    EXPECT_EQ(Shown(0).dialogTitle, "New RPT report definition file");

    // The name is now "sub/sites.rpt" from the first round, and is resolved against the base again
    // before the dialog opens. The answer lies outside the base, so it comes back as a full path.
    ASSERT_TRUE(BrowseReportFile(1, name, "RPT"));
    EXPECT_EQ(name, "/elsewhere/sites.rpt");
    EXPECT_EQ(Shown(1).fileName, base + "/sub/sites.rpt");
}

TEST_F(ChoosersTest, ControlTagGivesTypesAndKindAndTheChoiceIsStoredRelativeToTheProgramFolder) {
    // The tag holds the types before the "~" and the kind of file after it; the types feed the
    // filter and the default extension, the kind feeds the title and the filter's label.
    FakeTextControl box(TextControlKind::TextBox, "txt_File", "MDB~Season data file");
    dialogs.answers.push_back(Chosen(program.Home() + "data/ALLSEAS.MDB"));
    dialogs.answers.push_back(Chosen("/mnt/other/ALLSEAS.MDB"));
    ASSERT_TRUE(BrowseFileIntoControl(0, box));
    EXPECT_EQ(Shown().dialogTitle, "Locate Season data file file");
    EXPECT_EQ(Shown().filter, "Season data file (*.mdb)|*.mdb|All files (*.*)|*.*");
    EXPECT_EQ(Shown().defaultExt, "MDB");
    EXPECT_EQ(Shown().filterIndex, 1);
    EXPECT_EQ(box.text, "data/ALLSEAS.MDB");

    // An empty tag still opens a dialog: the extension falls back to "*", and the empty kind
    // leaves two spaces in the title.
    FakeTextControl label(TextControlKind::Label, "lbl_File", "");
    ASSERT_TRUE(BrowseFileIntoControl(0, label));
    EXPECT_EQ(Shown(1).defaultExt, "*");
    EXPECT_EQ(Shown(1).dialogTitle, "Locate  file");
    EXPECT_EQ(label.text, "/mnt/other/ALLSEAS.MDB");
}

TEST_F(ChoosersTest, DatabaseFileGoesIntoTheControlAsAFullPath) {
    FakeTextControl box(TextControlKind::TextBox, "txt_Calibrations");
    dialogs.answers.push_back(Chosen(program.Home() + "CALIBS.MDB"));
    ASSERT_TRUE(BrowseMDBFileIntoControl(0, box, "Calibrations"));
    // The file lies in the program folder, where BrowseFileIntoControl would have stored just
    // "CALIBS.MDB"; this call keeps the full path.
    EXPECT_EQ(box.text, program.Home() + "CALIBS.MDB");
    EXPECT_EQ(Shown().filter, "Calibrations (*.mdb)|*.mdb|All files (*.*)|*.*");
}

TEST_F(ChoosersTest, SeveralFilesGiveTheirFullPathsInOrder) {
    // The answer for several files is the folder and then the names, parted by null characters.
    // The length has to be given, since a plain literal would stop at the first null: 8 + 1 + 5 +
    // 1 + 5 = 20.
    dialogs.answers.push_back(Chosen(std::string("/post/in\0a.p01\0b.p02", 20)));
    dialogs.answers.push_back(Chosen("/post/in/c.p03"));
    std::vector<std::string> files;
    ASSERT_TRUE(BrowseFiles(files, "Post", ""));
    EXPECT_EQ(files, (std::vector<std::string>{"/post/in/a.p01", "/post/in/b.p02"}));
    EXPECT_EQ(Shown().filter, "All files (*.*)|*.*");
    EXPECT_EQ(Shown().flags, 0x200 | 0x280000);
    EXPECT_EQ(Shown().dialogTitle, "Locate Post file(s)");
    // A single choice arrives as one full path with no nulls in it. It replaces the two earlier
    // entries and is not added to them.
    ASSERT_TRUE(BrowseFiles(files, "Post", "p*"));
    EXPECT_EQ(files, std::vector<std::string>{"/post/in/c.p03"});
    EXPECT_EQ(Shown(1).filter, "Post files (*.p*)|*.p*|All files (*.*)|*.*");
}

TEST_F(ChoosersTest, ColourChooserStartsFromTheControlAndPaintsIt) {
    DialogAnswer blue;
    blue.color = 0xFF0000;
    dialogs.answers.push_back(blue);
    dialogs.answers.push_back(blue);

    FakeTextControl text(TextControlKind::TextBox, "txt_Colour");
    text.text = "not a number";
    ASSERT_TRUE(ChooseColourIntoControl(text));
    // Text that is not a number starts the dialog at 0 instead of raising an error.
    EXPECT_EQ(Shown(0).color, 0);
    // The text box gets the colour in decimal: 0xFF0000 is 255 * 65536 = 16711680.
    EXPECT_EQ(text.text, "16711680");
    EXPECT_EQ(text.backColor, 0xFF0000);
    EXPECT_EQ(text.toolTip, ColourDescription(0xFF0000));

    FakeTextControl picture(TextControlKind::PictureBox, "pic_Colour");
    // With no text to read, the picture box's starting colour comes from its back colour.
    picture.backColor = 0x00C0C0;
    ASSERT_TRUE(ChooseColourIntoControl(picture));
    EXPECT_EQ(Shown(1).color, 0x00C0C0);
    EXPECT_EQ(picture.text, "");  // a picture box has no text
    EXPECT_EQ(picture.backColor, 0xFF0000);
}

TEST_F(ChoosersTest, FontChooserFillsNameAndSize) {
    DialogAnswer font;
    font.fontName = "DejaVu Sans";
    font.fontSize = 12;
    dialogs.answers.push_back(font);
    FakeTextControl name(TextControlKind::TextBox, "txt_Font");
    FakeTextControl size(TextControlKind::TextBox, "txt_Size");
    name.text = "Arial";
    size.text = "9.5";
    ChooseFontIntoControl(name, size, 0, 6, 16);
    // The chooser is given 0 for its flags, yet both low bits are set when the dialog opens.
    // Calling ChooseFont directly with 0 sets just the 2.
    EXPECT_EQ(Shown().flags & 3, 3);
    EXPECT_EQ(Shown().fontSize, 10.0F);  // 9.5 rounds to the even 10
    EXPECT_EQ(Shown().fontMin, 6);
    EXPECT_EQ(Shown().fontMax, 16);
    EXPECT_EQ(name.text, "DejaVu Sans");
    EXPECT_EQ(size.text, "12");
}

// The colour and font-size boxes start their dialogs from the figure typed,
// read as the user writes it: a decimal comma or thousands separators no
// longer cut it at the separator, and a unit after it is passed over.
TEST_F(ChoosersTest, ChoosersStartFromTheFigureAsTyped) {
    LocaleProfile comma = test::DecimalComma(Locale());
    struct Case {
        bool decimalComma;
        bool colour;  // else the font size
        const char* typed;
        double shown;
    };
    // Sizes are rounded to a whole number, halves to the even one: "11,5" is read as 11.5 and
    // starts at 12, under either locale. Text with no figure gives 0. In the colour rows the
    // separators are dropped, so "16,711,680" is 16711680, or 0xFF0000.
    const Case cases[] = {
        {false, false, "11,5", 12},
        {false, false, "12pt", 12},
        {false, false, "big", 0},
        {true, false, "11,5", 12},
        {true, false, "11.5", 12},
        {true, false, "9,4 pt", 9},
        {false, true, "255", 255},
        {false, true, "16,711,680", 0xFF0000},
        {true, true, "16.711.680", 0xFF0000},
    };
    const LocaleProfile english = Locale();
    // The last row leaves the decimal comma set, and a failed ASSERT returns at once, so putting
    // the locale back is left to a destructor.
    const test::LocaleRestored restore(english);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.decimalComma ? " under a decimal comma" : ""));
        SetLocale(c.decimalComma ? comma : english);
        // Emptying both lists makes Shown() mean this row's dialog and makes that dialog a cancel.
        dialogs.shown.clear();
        dialogs.answers.clear();
        FakeTextControl box(TextControlKind::TextBox, "txt_Box");
        box.text = c.typed;
        if (c.colour) {
            EXPECT_FALSE(ChooseColourIntoControl(box));
            ASSERT_EQ(dialogs.shown.size(), 1u);
            // A double holds every 32-bit integer exactly, so one column can serve both colours
            // and sizes.
            EXPECT_EQ(Shown().color, static_cast<std::int32_t>(c.shown));
        } else {
            FakeTextControl name(TextControlKind::TextBox, "txt_Font");
            ChooseFontIntoControl(name, box, 0, 6, 16);
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(Shown().fontSize, c.shown);
        }
        // Cancelled: the box keeps what was typed.
        EXPECT_EQ(box.text, c.typed);
    }
}

TEST_F(ChoosersTest, FolderBrowserStartsAtTheCurrentFolderWhenGivenNone) {
    DialogAnswer chosen;
    chosen.folder = "/srv/archive";
    dialogs.answers.push_back(chosen);
    std::string folder;
    ASSERT_TRUE(ChooseFolder(0, folder, "archive"));
    EXPECT_EQ(dialogs.shown[0].title, "Choose archive folder");
    EXPECT_EQ(dialogs.shown[0].startFolder, std::filesystem::current_path().string());
    EXPECT_EQ(folder, "/srv/archive");

    folder = "Shared";
    EXPECT_FALSE(ChooseFolder(0, folder, "archive"));
    // A relative folder is resolved against the program folder, not the current one used above for
    // an empty name.
    EXPECT_EQ(dialogs.shown[1].startFolder, program.Home() + "Shared");
    // The start folder is remembered even though this browser was cancelled.
    EXPECT_EQ(FolderBrowserStart(), program.Home() + "Shared");
}

TEST_F(ChoosersTest, FormulaTermsGoInAtTheCaret) {
    const std::string shared = SharedFolder();
    // Three answers for four calls: the last call finds none and is the cancelled one.
    for (int i = 0; i < 3; ++i) dialogs.answers.push_back(Chosen(shared + "/site.dwu"));
    FakeTextControl combo(TextControlKind::ComboBox, "cbo_Formula");
    BrowseForFormulaTerms("DWU;FAC;ET?;KC?", combo);
    EXPECT_EQ(Shown().dialogTitle, "Locate Season file");
    // A file in the shared folder goes in by its bare name. In an empty box it gets no spaces
    // around it.
    EXPECT_EQ(combo.text, "site.dwu");

    combo.text = "*1.2";
    // Inserted at the start of existing text, the term gets a space after it but none before.
    combo.selStart = 0;
    BrowseForFormulaTerms("DWU", combo);
    EXPECT_EQ(combo.text, "site.dwu *1.2");

    combo.text = "GDWU*";
    // 5 is the end of "GDWU*". Here the term gets a space on both sides, the last one trailing.
    combo.selStart = 5;
    BrowseForFormulaTerms("DWU", combo);
    EXPECT_EQ(combo.text, "GDWU* site.dwu ");

    // Nothing chosen: nothing changes.
    BrowseForFormulaTerms("DWU", combo);
    EXPECT_EQ(combo.text, "GDWU* site.dwu ");
}

TEST(SplitCommandLineTest, QuotedPartsStayWhole) {
    EXPECT_EQ(SplitCommandLine("gedit"), std::vector<std::string>{"gedit"});
    EXPECT_EQ(SplitCommandLine("\"/opt/my editor/ed\" -n  --wait"),
              (std::vector<std::string>{"/opt/my editor/ed", "-n", "--wait"}));
    EXPECT_EQ(SplitCommandLine("  "), std::vector<std::string>{});
    // A pair of quotes with nothing between them is an empty argument, whereas runs of spaces, as
    // in the two cases above, give none.
    EXPECT_EQ(SplitCommandLine("ed \"\""), (std::vector<std::string>{"ed", ""}));
}

TEST_F(ChoosersTest, ShellEditGivesTheFileAsOneArgumentWithoutAShell) {
    // An "editor" that writes the arguments it got, one a line.
    const std::string editor =
        program.WriteFile("my editor.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.out\"\n");
    ::chmod(editor.c_str(), 0755);
    // The path has a space in it, so it is quoted in the command. The hook holds its own copy of
    // the string, because it stays set until TearDown, after this function's locals are gone.
    RuntimeOptionHooks().textEditor = [v = std::string("\"" + editor + "\" --wait")] { return v; };
    ShellEdit("notes; touch hacked.txt.txt");
    std::ifstream in(editor + ".out");
    std::stringstream got;
    got << in.rdbuf();
    // The editor's own arguments come first, then the file's full path as one argument, semicolon
    // and spaces included. The output is read straight after the call, so the test relies on the
    // script having ended by then.
    EXPECT_EQ(got.str(), "--wait\n" + program.Home() + "notes; touch hacked.txt.txt\n");
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "hacked.txt.txt"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ChoosersTest, ShellEditReportsAnEditorThatCannotStart) {
    RuntimeOptionHooks().textEditor = [v = std::string("/no/such/editor")] { return v; };
    ShellEdit("TRACE.TXT");
    ASSERT_EQ(Boxes().size(), 1U);
    // The box names the file as the caller gave it, not resolved against the program folder.
    EXPECT_NE(Boxes()[0].find("MMessages:ShellEdit:TRACE.TXT"), std::string::npos);
}

// An environment variable set (or unset, for nullptr) while the object lives.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before the change, since the pointer from getenv
        // may not survive a setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvironmentValue() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set at all, which the destructor must tell apart from set to
    // an empty text.
    std::optional<std::string> old_;
};

// "NOTEPAD", the option's default, stands for the desktop's editor.
TEST_F(ChoosersTest, TheDefaultEditorIsTheDesktopsOwn) {
    const std::string editor = program.WriteFile("visual.sh", "#!/bin/sh\necho \"$1\" > \"$0.out\"\n");
    ::chmod(editor.c_str(), 0755);
    RuntimeOptionHooks().textEditor = [] { return std::string("NOTEPAD"); };
    {
        // The inner block ends this setting before the next part, which needs VISUAL to be absent.
        const EnvironmentValue visual("VISUAL", editor.c_str());
        ShellEdit("notes.txt");
    }
    EXPECT_EQ(test::ReadFile(editor + ".out"), program.Home() + "notes.txt\n");
    EXPECT_TRUE(Boxes().empty());

    // Neither VISUAL nor EDITOR: the desktop's opener, given a file the user
    // picks, as it opens no empty editor.
    const EnvironmentValue visual("VISUAL", nullptr);
    const EnvironmentValue editorVariable("EDITOR", nullptr);
    const std::string opener = program.WriteFile("bin/xdg-open", "#!/bin/sh\necho \"$1\" > \"$0.out\"\n");
    ::chmod(opener.c_str(), 0755);
    {
        const EnvironmentValue path("PATH", (program.Home() + "bin").c_str());
        ShellEdit("");
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(Boxes().empty()) << "a cancelled choice starts nothing and says nothing";
    EXPECT_FALSE(std::filesystem::exists(opener + ".out"));

    // No opener on this desktop: one plain box that says what to do, before
    // any file is asked for.
    const EnvironmentValue path("PATH", (program.Home() + "no-programs").c_str());
    ShellEdit("");
    // Still the one dialog from the previous step: the search for an opener failed before a file
    // was asked for.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("No text editor is set up on this computer"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(Boxes()[0].find("Number:"), std::string::npos) << Boxes()[0];
}

}  // namespace
}  // namespace terva
