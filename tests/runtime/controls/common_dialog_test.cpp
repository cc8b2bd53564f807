/*
 * Checks the dialog window that the choosers build on: its open, save, colour and font calls, run
 * against scripted answers. Settings go in as arguments and are read back from the control
 * recorded for each dialog; results return through the same arguments, passed by reference. The
 * tests keep two unhappy ends apart. A cancel is silent and, for files and colours, overwrites the
 * arguments, while a failed file dialog shows one message box and leaves the name and flags alone.
 */
#include "runtime/controls/common_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::DialogAnswer;

class CommonDialogTest : public test::ProgramTest {
protected:
    DialogAnswer Chosen(const std::string& file) {
        DialogAnswer a;
        a.fileName = file;
        return a;
    }
    // An answer that makes the dialog raise this error number instead of returning a choice.
    DialogAnswer Error(long number) {
        DialogAnswer a;
        a.error = number;
        return a;
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& m : program.Messages().shown) texts.push_back(m.text);
        return texts;
    }

    test::ScriptedDialogs dialogs;
    // A reference to the window CommonDialogWindow() hands out, not a window owned by the fixture.
    Frm_CommonDialog& window = CommonDialogWindow();
};

TEST_F(CommonDialogTest, OpenDialogGetsTheCallersSettingsWithHookBitsDroppedAndExplorerBitsAdded) {
    dialogs.answers.push_back(Chosen("/data/site.mdb"));
    std::string name = "old.mdb";
    std::string title;
    // Of these four bits, 0x20 and 0x20000 must be gone when the dialog opens, while 0x1000 and
    // 0x4 pass through. With 0x280000 added, the control sees 0x281004.
    std::int32_t flags = 0x20 | 0x20000 | 0x1000 | 0x4;
    ASSERT_TRUE(window.GetOpenFileName(name, title, flags, "Locate it", "A (*.a)|*.a", 2, "/data", "MDB"));
    const CommonDialogControl& shown = dialogs.shown.at(0).control;
    EXPECT_EQ(dialogs.shown[0].kind, "open");
    EXPECT_EQ(shown.flags, 0x1000 | 0x4 | 0x280000);
    EXPECT_EQ(shown.filter, "A (*.a)|*.a");
    EXPECT_EQ(shown.filterIndex, 2);
    EXPECT_EQ(shown.fileName, "old.mdb");
    EXPECT_EQ(shown.maxFileSize, 10240);
    EXPECT_EQ(shown.dialogTitle, "Locate it");
    EXPECT_EQ(shown.initDir, "/data");
    EXPECT_EQ(shown.defaultExt, "MDB");
    EXPECT_EQ(name, "/data/site.mdb");
    // The title is an output too: the chosen name without its folder.
    EXPECT_EQ(title, "site.mdb");
    // The caller gets back the flags as the dialog used them, not as it passed them.
    EXPECT_EQ(flags, 0x1000 | 0x4 | 0x280000);
}

TEST_F(CommonDialogTest, CancelledFileDialogsEmptyTheArguments) {
    // Answered as a cancel, and raised as the control's cancel error.
    dialogs.answers.push_back(DialogAnswer::Cancel());
    dialogs.answers.push_back(Error(cdlCancel));
    // The answers are used in order, so the open dialog meets the plain cancel and the save dialog
    // the raised cdlCancel. Both must end the same way.
    for (bool save : {false, true}) {
        std::string name = "kept.txt";
        std::string title = "kept";
        std::int32_t flags = 0x1000;
        const bool ok = save ? window.GetSaveFileName(name, title, flags, "t", "", 1, "", "")
                             : window.GetOpenFileName(name, title, flags, "t", "", 1, "", "");
        EXPECT_FALSE(ok);
        // Callers that want to keep their old name after a cancel must hold their own copy,
        // because this one is emptied.
        EXPECT_EQ(name, "");
        EXPECT_EQ(title, "");
        EXPECT_EQ(flags, 0);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CommonDialogTest, FileDialogFailuresShowTheirMessagesAndChangeNothing) {
    // An open names the file in its box only for cdlInvalidFileName; another error, such as 5,
    // gives the bare "LocateFile". A save has the name in its box in both tests that make it fail.
    struct {
        bool save;
        long error;
        const char* message;
    } cases[] = {
        {false, cdlInvalidFileName, "Error in file name: bad|name"},
        {false, 5, "LocateFile"},
        {true, cdlInvalidFileName, "SaveFileName:bad|name"},
    };
    for (const auto& c : cases) {
        // Emptied for each row, so that the count of one below refers to this row's box alone.
        program.Messages().shown.clear();
        dialogs.answers.push_back(Error(c.error));
        std::string name = "bad|name";
        std::string title = "t";
        std::int32_t flags = 7;
        const bool ok = c.save ? window.GetSaveFileName(name, title, flags, "t", "", 1, "", "")
                               : window.GetOpenFileName(name, title, flags, "t", "", 1, "", "");
        EXPECT_FALSE(ok);
        ASSERT_EQ(Boxes().size(), 1U);
        EXPECT_EQ(Boxes()[0], c.message);
        EXPECT_EQ(name, "bad|name");
        // The extra bits were meant for the dialog only: after a failure the caller still has its
        // own 7, where a cancel would have left 0.
        EXPECT_EQ(flags, 7);
    }
}

// A failed dialog's box is in the words of the language file, around the
// name passed in.
TEST_F(CommonDialogTest, TheFailuresBoxesReadTheLanguageFile) {
    // Each line is a number, a 0 and the text, parted by "~". The box for 178 puts a space between
    // the text and the name, the one for 180 does not, which is why the two expected texts differ
    // in spacing.
    program.WriteFile("ENG.LNG",
                      "header~\r\n178~0~Nom de fichier errone :\r\n179~0~Ouverture impossible\r\n"
                      "180~0~Enregistrement impossible :\r\n181~0~Couleur impossible\r\n");
    // Shared by the cases through their captures. That works because a failure leaves the name as
    // it was: the save still finds "bad|name" after two failed opens, where a cancel would have
    // emptied it.
    std::string name = "bad|name";
    std::string title;
    std::int32_t flags = 0;
    std::int32_t colour = 0;
    const test::SaysCase cases[] = {
        {"a bad name to open",
         [&] {
             dialogs.answers.push_back(Error(cdlInvalidFileName));
             window.GetOpenFileName(name, title, flags, "t", "", 1, "", "");
         },
         "Nom de fichier errone : bad|name"},
        {"an open that failed",
         [&] {
             dialogs.answers.push_back(Error(5));
             window.GetOpenFileName(name, title, flags, "t", "", 1, "", "");
         },
         "Ouverture impossible"},
        {"a save that failed",
         [&] {
             dialogs.answers.push_back(Error(5));
             window.GetSaveFileName(name, title, flags, "t", "", 1, "", "");
         },
         "Enregistrement impossible :bad|name"},
        {"a colour that failed",
         [&] {
             // Each case queues its own answer just before its call, so no case depends on answers
             // left by another.
             dialogs.answers.push_back(Error(5));
             window.ChooseColor(colour, 0);
         },
         "Couleur impossible"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

TEST_F(CommonDialogTest, NoDialogUiIsAFailureNotACancel) {
    // With no dialogs to show, the call must not look like a user's cancel, which would be silent.
    // It returns false but also shows the box of a failed open.
    SetCommonDialogUi(nullptr);
    std::string name;
    std::string title;
    std::int32_t flags = 0;
    EXPECT_FALSE(window.GetOpenFileName(name, title, flags, "t", "", 1, "", ""));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"LocateFile"});
}

TEST_F(CommonDialogTest, ColourDialogIgnoresTheFlagsArgument) {
    DialogAnswer red;
    red.color = 0x0000FF;
    dialogs.answers.push_back(red);
    std::int32_t colour = 0x123456;
    ASSERT_TRUE(window.ChooseColor(colour, 0x7777));
    // The control gets the window's own 0x181, with nothing of the 0x7777 passed in.
    EXPECT_EQ(dialogs.shown[0].control.flags, 0x181);
    EXPECT_EQ(dialogs.shown[0].control.color, 0x123456);
    EXPECT_EQ(colour, 0x0000FF);

    colour = 0x123456;
    EXPECT_FALSE(window.ChooseColor(colour, 0));  // cancelled
    // 0 would be a real colour, black, so a cancel is marked with -1. A caller has to test the
    // result before using the colour.
    EXPECT_EQ(colour, -1);
}

TEST_F(CommonDialogTest, FontDialogDefaultsToPrinterFontsAndRoundsSizesToEven) {
    struct {
        float chosen;
        // Halves go to the even neighbour: 10.5 falls to 10 but 11.5 rises to 12. 9.4 is no half
        // and goes to the nearest, 9.
        int size;
    } cases[] = {{10.5F, 10}, {11.5F, 12}, {9.4F, 9}};
    for (const auto& c : cases) {
        DialogAnswer font;
        font.fontName = "Arial";
        font.fontSize = c.chosen;
        dialogs.answers.push_back(font);
        std::string name = "Courier";
        std::int16_t size = 8;
        std::int32_t flags = 0;
        ASSERT_TRUE(window.ChooseFont(name, size, flags, 6, 16));
        // The flags passed are 0, so the 2 is the window's own default. back() is this row's
        // dialog, as the list grows by one each time round.
        EXPECT_EQ(dialogs.shown.back().control.flags & 3, 2);
        EXPECT_EQ(dialogs.shown.back().control.fontName, "Courier");
        EXPECT_EQ(dialogs.shown.back().control.fontSize, 8.0F);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(name, "Arial");
    }
}

// Unlike the file and colour dialogs, a cancelled font dialog leaves the name and size as they
// were, so the caller may go on using them.
TEST_F(CommonDialogTest, CancelledFontDialogKeepsNameAndSize) {
    std::string name = "Courier";
    std::int16_t size = 8;
    std::int32_t flags = 0;
    EXPECT_FALSE(window.ChooseFont(name, size, flags, 6, 16));
    EXPECT_EQ(name, "Courier");
    EXPECT_EQ(size, 8);
    EXPECT_EQ(flags, 2);  // already changed before the dialog opened
}

}  // namespace
}  // namespace terva
