/*
 * Checks how CDoPrinter chooses and changes the printer, directly or through the print dialogs.
 * Answers are queued in the scripted dialogs before the call that uses them, and are taken in
 * order. The dialogs keep what they were shown, so a test can compare both the settings offered
 * and those taken over. The printer state belongs to the fixture and is shared: a test may change
 * it behind the object's back to see what the object makes of it. Refusals show up as messages,
 * while cancelling and ignored values stay silent.
 */
#include "draw/do_printer.h"

#include <gtest/gtest.h>

#include "draw/printer_fixture.h"
#include "support/scripted_dialogs.h"

namespace terva {
namespace {

using test::DialogAnswer;

class DoPrinterTest : public test::PrinterTest {
protected:
    // Builds the answer of a user who confirmed the dialog. The fixed copies, page range, colour
    // and duplex differ from the values the tests start with, so a field that was not taken over
    // is noticed.
    DialogAnswer Choose(const char* name, std::int16_t orientation, std::int16_t paper) {
        DialogAnswer a;
        PrinterDialogSettings s;
        s.deviceName = name;
        s.orientation = orientation;
        s.paperSize = paper;
        s.colorMode = 2;
        s.duplex = 3;
        s.copies = 4;
        s.fromPage = 2;
        s.toPage = 3;
        // GetPrinter reports this flag to its caller as toFile being true.
        s.flags = 0x20;
        a.printer = s;
        return a;
    }
    test::ScriptedDialogs dialogs;
    CDoPrinter d;
};

TEST_F(DoPrinterTest, ChangePrinterSelectsOnlyASpecificNamedPrinter) {
    struct Case {
        std::int16_t specific;
        const char* name;
        const char* expected;
    } cases[] = {{0, "Terva-PDF", "Laser1"}, {1, "", "Laser1"}, {1, "terva-pdf", "Terva-PDF"}, {1, "nope", "Laser1"}};
    for (const Case& c : cases) {
        // Each case starts from the same state. Otherwise the printer chosen in the third case
        // would still be selected in the fourth, where an unknown name must leave Laser1 alone.
        printer->printerName = "Laser1";
        printer->orientation = 1;
        printer->paperSize = 9;
        d.ChangePrinter(c.specific, c.name, 2, 11);
        EXPECT_EQ(printer->printerName, c.expected) << c.name;
        // Orientation and paper are applied in every case, even where the name is ignored or
        // unknown.
        EXPECT_EQ(printer->orientation, 2);
        EXPECT_EQ(printer->paperSize, 11);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(DoPrinterTest, OutOfRangePageValuesAreIgnoredSilently) {
    // One pair lies below and one above what is accepted; both leave orientation 1 and paper 9
    // standing.
    for (auto [orientation, paper] : {std::pair{0, 0}, std::pair{3, 42}}) {
        d.ChangePrinter(0, "", static_cast<std::int16_t>(orientation), static_cast<std::int16_t>(paper));
        EXPECT_EQ(printer->orientation, 1);
        EXPECT_EQ(printer->paperSize, 9);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(DoPrinterTest, NameThatDiffersOnlyInCaseIsTheSamePrinter) {
    d.ChangePrinter(1, "LASER1", 1, 9);
    EXPECT_EQ(d.SpecificPrinter2(), 0);
    EXPECT_EQ(d.SpecificName2(), "");
    d.ChangePrinter(1, "Laser1", 1, 9);
    // Selects a printer without going through d, which finds the difference by comparing the
    // current printer with the one it kept. The name it returns is spelt as the printer's own.
    printer->SetPrinter("office-fax");
    EXPECT_EQ(d.SpecificPrinter2(), 1);
    EXPECT_EQ(d.SpecificName2(), "Office-Fax");
}

// Print queues are named case-sensitively: a printer whose name differs
// from the kept one only in letter case is another printer.
TEST_F(DoPrinterTest, APrinterNamedLikeTheKeptOneButForLetterCaseIsSpecific) {
    printer->printers.push_back({"laser1", "Generic PCL", "CUPS"});
    d.ChangePrinter(0, "", 1, 9);
    // Assigned directly, because a lookup that ignores letter case could settle on Laser1 instead.
    printer->printerName = "laser1";
    EXPECT_EQ(d.SpecificPrinter2(), 1);
    EXPECT_EQ(d.SpecificName2(), "laser1");
    printer->printerName = "Laser1";
    EXPECT_EQ(d.SpecificPrinter2(), 0);
    EXPECT_EQ(d.SpecificName2(), "");
}

TEST_F(DoPrinterTest, ConfirmedPrintSetupAppliesAndNotesTheChoice) {
    dialogs.answers.push_back(Choose("Terva-PDF", 2, 8));
    // The arguments fill in the dialog beforehand: Office-Fax is offered, but the answer names
    // Terva-PDF, and the answer wins.
    EXPECT_TRUE(d.DoPrinterSetup(7, 1, "Office-Fax", 2, 11));
    ASSERT_EQ(dialogs.shown.size(), 1U);
    const PrinterDialogSettings& shown = dialogs.shown[0].printer;
    EXPECT_EQ(shown.flags, 64);
    EXPECT_EQ(shown.deviceName, "Office-Fax");
    EXPECT_EQ(shown.orientation, 2);
    EXPECT_EQ(shown.paperSize, 11);
    EXPECT_EQ(printer->printerName, "Terva-PDF");
    EXPECT_EQ(printer->colorMode, 2);
    EXPECT_EQ(printer->duplex, 3);
    EXPECT_EQ(d.SpecificPrinter(), 1);
    EXPECT_EQ(d.SpecificName(), "Terva-PDF");
    EXPECT_EQ(d.SpecificOrientation(), 2);
    EXPECT_EQ(d.SpecificPaperSize(), 8);
    // Brings back the printer, orientation and paper that were in force before the setup.
    EXPECT_TRUE(d.RestorePrinter());
    EXPECT_EQ(printer->printerName, "Laser1");
    EXPECT_EQ(printer->orientation, 1);
    EXPECT_EQ(printer->paperSize, 9);
}

TEST_F(DoPrinterTest, CancelledPrintSetupLeavesTheNotedChoice) {
    dialogs.answers.push_back(Choose("Terva-PDF", 2, 8));
    ASSERT_TRUE(d.DoPrinterSetup(0, 0, "", 1, 9));
    // Cancelling can arrive in two forms, as an error number in the answer or as a plain cancel.
    // Both must give false without a message, and the choice noted from the first dialog must
    // stay.
    DialogAnswer cancel;
    cancel.error = cdlCancel;
    dialogs.answers.push_back(cancel);
    dialogs.answers.push_back(DialogAnswer::Cancel());
    EXPECT_FALSE(d.DoPrinterSetup(0, 1, "Laser1", 1, 9));
    EXPECT_FALSE(d.DoPrinterSetup(0, 1, "Laser1", 1, 9));
    EXPECT_EQ(d.SpecificName(), "Terva-PDF");
    EXPECT_EQ(d.SpecificPaperSize(), 8);
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The box says what failed, in the language file's words; the procedure's
// name alone was all it said.
TEST_F(DoPrinterTest, PrintSetupWithoutADialogSaysSo) {
    // A French sentence in the English file cannot be a built-in text, so finding it in the box
    // proves that the words come from the language file.
    program.WriteFile("ENG.LNG", "header~\r\n35112~0~Pas de boite d'impression\r\n");
    SetCommonDialogUi(nullptr);
    EXPECT_FALSE(d.DoPrinterSetup(0, 0, "", 1, 9));
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text.rfind("Pas de boite d'impression\r\nCDoPrinter:PrintSetup\r\n", 0), 0U)
        << program.Messages().shown[0].text;
}

TEST_F(DoPrinterTest, GetPrinterHandsBackTheChoice) {
    // These variables are both input and output. A cancelled dialog must leave them as they were,
    // so the caller can go on using its own values.
    std::int16_t copies = 1, from = 1, to = 9999;
    bool toFile = false;
    dialogs.answers.push_back(DialogAnswer::Cancel());
    EXPECT_FALSE(d.GetPrinter(0, 524556, copies, toFile, from, to));
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(to, 9999);
    dialogs.answers.push_back(Choose("office-fax", 2, 11));
    EXPECT_TRUE(d.GetPrinter(0, 524556, copies, toFile, from, to));
    // The cancelled dialog was the first one shown, hence index 1 for the confirmed one.
    EXPECT_EQ(dialogs.shown[1].printer.flags, 524556);
    EXPECT_EQ(copies, 4);
    EXPECT_TRUE(toFile);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);
    EXPECT_EQ(printer->printerName, "Office-Fax");
    EXPECT_EQ(printer->copies, 4);
    EXPECT_EQ(printer->orientation, 2);
    EXPECT_FALSE(printer->trackDefault);
}

TEST_F(DoPrinterTest, GetPrinterSaysOnceWhatThePrinterRefusedAndPrintsOn) {
    std::int16_t copies = 1, from = 1, to = 9999;
    bool toFile = false;
    // An open document keeps its orientation and paper.
    printer->PrinterDevice().LineTo(3, 3);
    dialogs.answers.push_back(Choose("Laser1", 2, 11));
    // The refused settings do not stop the printing: the call still succeeds and the copies are
    // taken over.
    EXPECT_TRUE(d.GetPrinter(0, 524556, copies, toFile, from, to));
    EXPECT_EQ(copies, 4);
    EXPECT_EQ(printer->copies, 4);
    EXPECT_EQ(printer->orientation, 1);
    // The answer asks for another orientation and another paper, yet one box covers both.
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_NE(program.Messages().shown[0].text.find("CDoPrinter:GetPrinter"), std::string::npos)
        << program.Messages().shown[0].text;
}

TEST_F(DoPrinterTest, OrientationIsRefusedNotKilledWhileADocumentIsOpen) {
    printer->PrinterDevice().LineTo(3, 3);
    d.ChangePrinter(0, "", 2, 9);
    // The refusal must come as a message, with the document still open and the orientation
    // untouched.
    EXPECT_TRUE(program.Shown("CDoPrinter:Let Orientation:2"));
    EXPECT_TRUE(printer->DocumentOpen());
    EXPECT_EQ(printer->orientation, 1);
    // The same orientation needs no change and is no error.
    program.Messages().shown.clear();
    d.ChangePrinter(0, "", 1, 9);
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva
