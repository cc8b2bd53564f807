/*
 * Drives the printer dialogs with scripted answers and checks what reaches the caller, the printer
 * keeper and the global options. A test installs a keeper, queues an answer and calls the window;
 * the scripted dialogs record the settings each dialog was opened with. The failure tests use a
 * keeper that throws when a printer is chosen, and read the message boxes to see how the error was
 * reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/kernel/errors.h"
#include "draw/printer_keeper.h"
#include "options/graph_options.h"
#include "runtime/controls/common_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::DialogAnswer;

// The printer dialogs over the program's printer and the global options.
class PrinterDialogTest : public test::ProgramTest {
protected:
    // The keeper is global, so it is taken out here and the next test does not start with this
    // one's printer.
    void TearDown() override { SetPrinterKeeper(nullptr); }
    DialogAnswer Chosen(const std::string& file) {
        DialogAnswer a;
        a.fileName = file;
        return a;
    }
    DialogAnswer Error(long number) {
        DialogAnswer a;
        a.error = number;
        return a;
    }
    // Copies the texts shown so far, in order. The result does not follow later boxes, so call it
    // again after a further step.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& m : program.Messages().shown) texts.push_back(m.text);
        return texts;
    }

    // Answers must be queued before the window opens a dialog. The window is a reference to a
    // shared object, not one made for the test.
    test::ScriptedDialogs dialogs;
    Frm_CommonDialog& window = CommonDialogWindow();
};

// A printer that refuses to be made current.
class RefusingPrinter : public MemoryPrinterKeeper {
public:
    // Only choosing a printer fails; the rest behaves like the memory keeper. The error therefore
    // comes after the dialog has been confirmed.
    void SetPrinter(std::string_view) override { throw VbError(484, "Printer not available"); }
};

TEST_F(PrinterDialogTest, PrinterChoiceReachesKeeperAndOptions) {
    auto keeper = std::make_unique<MemoryPrinterKeeper>();
    keeper->printerName = "Office";
    // The keeper is about to be moved away, so a plain pointer is kept to look at it afterwards.
    // It does not own the printer and holds only while that keeper stays installed.
    MemoryPrinterKeeper* printer = keeper.get();
    SetPrinterKeeper(std::move(keeper));
    DialogAnswer answer;
    PrinterDialogSettings chosen;
    chosen.deviceName = "Plotter";
    chosen.copies = 3;
    chosen.orientation = 2;
    chosen.paperSize = 8;
    chosen.flags = PrinterDialogFlags | PrintToFileFlag;
    chosen.fromPage = 2;
    chosen.toPage = 5;
    answer.printer = chosen;
    dialogs.answers.push_back(answer);

    std::int16_t copies = 0;
    bool toFile = false;
    std::int16_t from = 0;
    std::int16_t to = 0;
    ASSERT_TRUE(window.GetPrinter(0, copies, toFile, from, to));
    // What the dialog was opened with, not what it answered: the current printer "Office" is
    // filled in beforehand, while "Plotter" arrives with the answer.
    EXPECT_EQ(dialogs.shown[0].printer.flags, 0x8010C);
    EXPECT_EQ(dialogs.shown[0].printer.deviceName, "Office");
    EXPECT_FALSE(printer->trackDefault);
    EXPECT_EQ(copies, 3);
    // Comes from PrintToFileFlag in the flags of the answer.
    EXPECT_TRUE(toFile);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 5);
    // The choice has to land in two places: in the keeper, which prints, and in the global
    // options.
    EXPECT_EQ(printer->printerName, "Plotter");
    EXPECT_EQ(printer->copies, 3);
    EXPECT_EQ(GOptions().PrinterName(), "Plotter");
    EXPECT_EQ(GOptions().Orientation(), 2);
    EXPECT_EQ(GOptions().PaperSize(), 8);
}

TEST_F(PrinterDialogTest, KeeperFailureAfterAConfirmedPrinterChoiceIsSaidAndStillAnswersTrue) {
    SetPrinterKeeper(std::make_unique<RefusingPrinter>());
    DialogAnswer answer;
    PrinterDialogSettings chosen;
    chosen.copies = 2;
    answer.printer = chosen;
    dialogs.answers.push_back(answer);
    std::int16_t copies = 0;
    // Starts as true so that the check below shows GetPrinter writing it, not merely leaving the
    // caller's value.
    bool toFile = true;
    std::int16_t from = 0;
    std::int16_t to = 0;
    // The copies and the file flag are still handed out although the keeper refused the printer,
    // so the caller gets a complete answer.
    EXPECT_TRUE(window.GetPrinter(0, copies, toFile, from, to));
    EXPECT_EQ(copies, 2);
    EXPECT_FALSE(toFile);
    // The print goes on, on a printer other than the one chosen: said once.
    ASSERT_EQ(Boxes().size(), 1U);
    EXPECT_NE(Boxes()[0].find("FCommonDialogue:OpenPrinter"), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find("Printer not available"), std::string::npos) << Boxes()[0];
}

TEST_F(PrinterDialogTest, PrintSetupReportsAKeeperFailure) {
    SetPrinterKeeper(std::make_unique<RefusingPrinter>());
    DialogAnswer answer;
    // Even with all defaults, a value here counts as a confirmed dialog, so the code goes on to
    // the keeper and meets its refusal.
    answer.printer = PrinterDialogSettings{};
    dialogs.answers.push_back(answer);
    // Unlike GetPrinter, the setup answers false on the same failure, since changing the printer
    // was all it had to do.
    EXPECT_FALSE(window.GetPrinterSetup(0));
    EXPECT_EQ(dialogs.shown[0].printer.flags, 0x40);
    ASSERT_EQ(Boxes().size(), 1U);
    EXPECT_NE(Boxes()[0].find("FCommonDialogue:PrintSetup"), std::string::npos);
}

}  // namespace
}  // namespace terva
