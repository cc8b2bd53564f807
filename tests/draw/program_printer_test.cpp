/*
 * Checks the program's shared printer object: choosing a printer, noting and restoring it, page
 * settings, job titles and the texts shown for codes. Calls go through the object and their effect
 * is read from the fixture's memory keeper. Refusals appear either as a message box or as no
 * change at all, so many tests check the list of boxes as well as the printer. Drawing on the
 * keeper's device opens a document, which blocks page changes until EndDoc.
 */
#include "draw/program_printer.h"

#include <gtest/gtest.h>

#include "draw/do_printer.h"
#include "draw/printer_fixture.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

class ProgramPrinterTest : public test::PrinterTest {
protected:
    // Bound while the fixture is constructed, before SetUp installs the keeper. After
    // ReleaseProgramPrinter() look at the keeper instead, as the restore test does.
    CSetDefaultPrinter& g = ProgramPrinter();
};

TEST_F(ProgramPrinterTest, SetPrinterMatchesNamesWithoutCaseAndIgnoresUnknownOnes) {
    // The cases build on each other: "nope" and "" leave the printer the first case chose. A match
    // takes the catalogue's spelling, so "LASER1" becomes "Laser1".
    struct Case {
        const char* asked;
        const char* current;
    } cases[] = {{"terva-pdf", "Terva-PDF"}, {"nope", "Terva-PDF"}, {"", "Terva-PDF"}, {"LASER1", "Laser1"}};
    for (const Case& c : cases) {
        // Set again for each case, because even an unknown or empty name must switch the tracking
        // of the default off.
        printer->trackDefault = true;
        g.SetPrinter(c.asked);
        EXPECT_EQ(g.PrinterName(), c.current) << c.asked;
        EXPECT_FALSE(printer->trackDefault) << c.asked;
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ProgramPrinterTest, RestoreGivesBackTheNotedPrinterAndPage) {
    printer->orientation = 1;
    printer->paperSize = 9;
    g.SaveCurrentPrinter();
    EXPECT_EQ(g.PreviousName(), "Laser1");
    // Name, orientation and paper size are changed together, so the restore has three values to
    // bring back.
    g.SetPrinterAsDefault("Office-Fax", 2, 11);
    EXPECT_EQ(printer->printerName, "Office-Fax");
    EXPECT_EQ(printer->orientation, 2);
    EXPECT_EQ(printer->paperSize, 11);
    g.RestoreOriginalPrinter();
    EXPECT_EQ(printer->printerName, "Laser1");
    EXPECT_EQ(printer->orientation, 1);
    EXPECT_EQ(printer->paperSize, 9);
    // Releasing restores once more and finds nothing to change.
    g.SetPrinter("Terva-PDF");
    // The printer is Terva-PDF at this point, and the release puts Laser1 back: the noted printer
    // is still known after the first restore.
    ReleaseProgramPrinter();
    EXPECT_EQ(printer->printerName, "Laser1");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ProgramPrinterTest, TextsAndMessages) {
    // Unknown codes still give a text that holds the number. The two classes word this
    // differently: paper code 3 becomes "PaperSize=3" in one, and code 23 just "23" in the other.
    struct Text {
        std::string got, expected;
    } texts[] = {
        {CSetDefaultPrinter::ColorModeText(4), "ColorMode:4"},
        {CSetDefaultPrinter::ColorModeText(1), "monochrome"},
        {CSetDefaultPrinter::ColorModeText(2), "colour"},
        {CSetDefaultPrinter::PaperBinText(4), "manual feed"},
        {CSetDefaultPrinter::PaperBinText(7), "Bin 7"},
        {CSetDefaultPrinter::OrientationText(0), "Portrait"},
        {CSetDefaultPrinter::OrientationText(2), "Landscape"},
        {CSetDefaultPrinter::PapersizeText(11), "A5, 148 x 210 mm"},
        {CSetDefaultPrinter::PapersizeText(3), "PaperSize=3"},
        {CDoPrinter::PapersizeText(23), "23"},
        {CDoPrinter::PapersizeText(27), "Envelope DL, 110 x 220 mm"},
    };
    for (const Text& t : texts) EXPECT_EQ(t.got, t.expected);

    // Only refused paper sizes are reported. The message is built from fixed words, the paper text
    // and the code in brackets, so 42 gives "PaperSize=42(42)". Orientations 0 and 3 and colour
    // mode 3 pass without a box.
    struct Let {
        std::function<void()> step;
        const char* message;  // "" for none
    } lets[] = {
        {[&] { g.SetPaperSize(0); }, "Problem setting PaperSize = PaperSize=0(0)"},
        {[&] { g.SetPaperSize(42); }, "Problem setting PaperSize = PaperSize=42(42)"},
        {[&] { g.SetPaperSize(9); }, ""},
        {[&] { g.SetOrientation(0); }, ""},
        {[&] { g.SetOrientation(3); }, ""},
        {[&] { g.SetColorMode(3); }, ""},
    };
    for (const Let& l : lets) {
        // Boxes pile up over the steps, so the list is emptied to count only this step's.
        program.Messages().shown.clear();
        l.step();
        if (*l.message == 0) {
            EXPECT_TRUE(program.Messages().shown.empty());
        } else {
            ASSERT_EQ(program.Messages().shown.size(), 1U) << l.message;
            EXPECT_EQ(program.Messages().shown[0].text, l.message);
        }
    }
    EXPECT_EQ(printer->paperSize, 9);
    // The orientations 0 and 3 were dropped: the printer still has the 1 it started with.
    EXPECT_EQ(printer->orientation, 1);
    EXPECT_EQ(printer->colorMode, 1);
}

// The paper names and the boxes of a paper size refused are the language
// file's; a code without a name is no text of it.
TEST_F(ProgramPrinterTest, PaperNamesAndTheirBoxesReadTheLanguageFile) {
    // The paper lines are numbered 35120 plus the paper code: A4 is code 9 and so 35129, A5 is 11
    // and 35131, and the DL envelope is 27 and 35147.
    program.WriteFile("ENG.LNG",
                      "header~\r\n35113~0~Format refuse:\r\n35114~0~pour le format\r\n35129~0~A4 (21 x 29,7 cm)\r\n"
                      "35131~0~A5 (14,8 x 21 cm)\r\n35147~0~Enveloppe DL\r\n");
    // Code 27 has a line in the file, but only CDoPrinter uses it; CSetDefaultPrinter does not
    // know that code and shows the number.
    const std::pair<std::string, std::string> texts[] = {
        {CDoPrinter::PapersizeText(9), "A4 (21 x 29,7 cm)"},
        {CDoPrinter::PapersizeText(27), "Enveloppe DL"},
        {CDoPrinter::PapersizeText(23), "23"},
        {CSetDefaultPrinter::PapersizeText(11), "A5 (14,8 x 21 cm)"},
        {CSetDefaultPrinter::PapersizeText(27), "PaperSize=27"},
    };
    for (const auto& [got, expected] : texts) EXPECT_EQ(got, expected);
    g.SetPaperSize(42);
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text, "Format refuse: PaperSize=42(42)");
    // Drawing opens a document. The next size, 11, is a valid one and is refused only for that
    // reason, which brings up the other box.
    printer->PrinterDevice().LineTo(1, 1);
    g.SetPaperSize(11);
    ASSERT_EQ(program.Messages().shown.size(), 2U);
    // No blank stands between the words of the file and the paper name, so the expected text has
    // none either.
    EXPECT_NE(program.Messages().shown[1].text.find(" pour le formatA5 (14,8 x 21 cm)"), std::string::npos)
        << program.Messages().shown[1].text;
    g.EndDoc();
}

TEST_F(ProgramPrinterTest, PageCannotChangeWhileADocumentIsPrinting) {
    printer->PrinterDevice().LineTo(1, 1);
    ASSERT_TRUE(printer->DocumentOpen());
    g.SetOrientation(2);
    g.SetPaperSize(11);
    EXPECT_EQ(printer->orientation, 1);
    EXPECT_EQ(printer->paperSize, 9);
    ASSERT_EQ(program.Messages().shown.size(), 2U);
    // rfind with position 0 tests that the text starts this way; what follows the line break is
    // left open.
    EXPECT_EQ(program.Messages().shown[0].text.rfind("Laser1:Orientation=2\r\n", 0), 0U);
    EXPECT_NE(program.Messages().shown[1].text.find(" setting PaperSize to:A5, 148 x 210 mm"), std::string::npos);
    // The pages drawn so far are kept.
    EXPECT_TRUE(printer->DocumentOpen());
    // Once the document has ended, the same orientation that was refused above is accepted.
    g.EndDoc();
    g.SetOrientation(2);
    EXPECT_EQ(printer->orientation, 2);
}

TEST_F(ProgramPrinterTest, FilenameTitlesTheJobAndRestoreTakesItBack) {
    printer->docName = "Veldamo";
    // An empty name is ignored and does not blank the title.
    g.SetFilename("");
    EXPECT_EQ(printer->docName, "Veldamo");
    g.SetFilename("Season report");
    // The second title must not replace the one noted at the first call: the restore goes back to
    // the title from before both.
    g.SetFilename("Second report");
    EXPECT_EQ(printer->docName, "Second report");
    MyMsgBox("hello");
    // Message boxes keep the program's title although the print job is named differently by now.
    EXPECT_EQ(program.Messages().shown.back().title, "Veldamo");
    // No SaveCurrentPrinter() came before; the job title is restored all the same.
    g.RestoreOriginalPrinter();
    EXPECT_EQ(printer->docName, "Veldamo");
}

TEST_F(ProgramPrinterTest, RestoreWithoutSaveChangesAndShowsNothing) {
    // Differs from the starting value 1, so a restore that wrote something without a saved state
    // would show here.
    printer->orientation = 2;
    g.RestoreOriginalPrinter();
    EXPECT_EQ(printer->printerName, "Laser1");
    EXPECT_EQ(printer->orientation, 2);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ProgramPrinterTest, PrinterListLeavesOutTheRenderingSubsystem) {
    // Put at the front, so that an entry wrongly kept would shift the whole list.
    printer->printers.insert(printer->printers.begin(), PrinterInfo{"Rendering Subsystem", "", ""});
    test::FakeListControl list(ListKind::ComboBox);
    // An old entry, to show that the list is emptied before it is filled. Unlike in the print
    // setup, the entries are bare names without " on CUPS".
    list.AddItem("old");
    g.LoadPrinterNames(list);
    ASSERT_EQ(list.items.size(), 4U);
    EXPECT_EQ(list.items[0].text, "FaxPdf-2");
    EXPECT_EQ(list.items[3].text, "Terva-PDF");
    // The mouse pointer is back to normal once the list is loaded.
    EXPECT_EQ(program.Messages().pointer, vbDefault);
}

TEST_F(ProgramPrinterTest, NoPrinterAtAllAnswersEmptyAndChangesNothing) {
    // Both are emptied: no catalogue to search and no current name to note. Saving, choosing,
    // listing and restoring must all get through this without a box.
    printer->printers.clear();
    printer->printerName.clear();
    g.SaveCurrentPrinter();
    g.SetPrinterAsDefault("Laser1", 2, 9);
    EXPECT_EQ(g.PrinterName(), "");
    test::FakeListControl list(ListKind::ComboBox);
    g.LoadPrinterNames(list);
    EXPECT_TRUE(list.items.empty());
    g.RestoreOriginalPrinter();
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva
