// The printer of a printed run: the dialog's choice, copies, the job ended
// or abandoned.
#include "reports/print/print_fixture.h"

namespace terva::test {
namespace {

// Tests queue the dialog's answer, call PrintReport, then read what happened from the calls
// recorded by Paper(). The answer must be in the list before the run, since the dialog takes it
// from there while PrintReport is working.
class PrinterRunTest : public PrintTest {
protected:
    draw::RecordingDevice& Paper() { return printer->page; }
};

TEST_F(PrinterRunTest, ACancelledDialogPrintsNothingAndKeepsTheSettings) {
    ReportDefinition& d = writer.Definition();
    d.PrinterName = "Laser1";
    d.PaperSize = "9";
    dialogs.answers.push_back(DialogAnswer::Cancel());
    writer.PrintReport(page, 0, 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].printer.flags, 0x8010C);
    EXPECT_EQ(Calls(Paper(), "StartDoc"), 0);
    EXPECT_FALSE(Paper().DocumentOpen());
    EXPECT_EQ(d.PrinterChoice, 0);
    EXPECT_EQ(d.PrinterName, "Laser1");
    EXPECT_EQ(writer.Run().ActiveRun, 0);
}

TEST_F(PrinterRunTest, TheChosenPrinterIsWrittenBackIntoTheDefinition) {
    struct Case {
        const char* device;
        int choice;
    };
    // The keeper is put back to Laser1 on each pass while the definition carries over. The first
    // case therefore proves a change of device, and the second that the choice returns from 1 to
    // 0.
    for (const Case& c : {Case{"Terva-PDF", 1}, Case{"Laser1", 0}}) {
        SCOPED_TRACE(c.device);
        printer->printerName = "Laser1";
        dialogs.answers.push_back(Copies(1, c.device));
        writer.PrintReport(page, 0, 1);
        EXPECT_EQ(writer.Definition().PrinterChoice, c.choice);
        EXPECT_EQ(writer.Definition().PrinterName, c.device);
        EXPECT_EQ(printer->printerName, c.device);
    }
}

TEST_F(PrinterRunTest, EachCopyIsOnePassAndThePrinterMakesNoCopiesOfItsOwn) {
    dialogs.answers.push_back(Copies(2));
    writer.PrintReport(page, 0, 1);
    // Two pages a pass: one document of four pages.
    EXPECT_EQ(Calls(Paper(), "StartDoc"), 1);
    // The first page opens with the document, so four pages need three page breaks: 4 - 1 = 3.
    EXPECT_EQ(Calls(Paper(), "NewPage"), 3);
    EXPECT_EQ(Calls(Paper(), "EndDoc"), 1);
    // The two copies are already in the document as two passes; a printer left at 2 would turn
    // them into four.
    EXPECT_EQ(printer->copies, 1);
    EXPECT_EQ(writer.Run().Copies, 2);
    EXPECT_EQ(Texts(Paper()), (std::vector<std::string>{"Page 1", "Page 2", "Page 1", "Page 2"}));
}

// The shipped report prints its page header, as its web page shows it.
TEST_F(PrinterRunTest, TheShippedReportPrintsItsPageHeader) {
    const std::string file = program.WriteFile("Reports/Soil water.rpt",
                                               ReadFile(std::string(TERVA_RESOURCES_DIR) + "/Reports/Soil water.rpt"));
    ASSERT_TRUE(writer.LoadReportDefinition(file));
    // Set after the load, so that values read from the file can't replace them.
    writer.Definition().WhichSeason = 2;
    writer.Definition().WhichSite = 0;
    dialogs.answers.push_back(Copies(1));
    writer.PrintReport(page, 0, 1);
    const std::vector<std::string> texts = Texts(Paper());
    ASSERT_FALSE(texts.empty());
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix.
    EXPECT_EQ(texts.front().rfind("Soil water ", 0), 0u) << ::testing::PrintToString(texts);
}

TEST_F(PrinterRunTest, AnErrorDuringTheRunAbandonsTheJobAndStopsTheCopies) {
    dialogs.answers.push_back(Copies(2));
    // The first page break comes after Page 1 is drawn, so the failure leaves just that one text
    // on paper. With two copies asked for, a second Page 1 would show that the loop went on.
    Paper().FailOn("NewPage", VbError(vberr::DeviceIO, "Device I/O error"));
    writer.PrintReport(page, 0, 1);
    EXPECT_TRUE(writer.Run().RunError);
    EXPECT_EQ(Calls(Paper(), "AbortDoc"), 1);
    EXPECT_EQ(Calls(Paper(), "EndDoc"), 0);
    EXPECT_FALSE(Paper().DocumentOpen());
    EXPECT_EQ(Texts(Paper()), std::vector<std::string>{"Page 1"}) << "the second copy never starts";
    EXPECT_NE(Shown().find("DoGDINewPage"), std::string::npos) << Shown();
}

TEST_F(PrinterRunTest, ThePageIsLaidOutOnThePaperChosenInTheDialog) {
    DialogAnswer answer = Copies(1);
    answer.printer->orientation = 2;
    dialogs.answers.push_back(answer);
    writer.PrintReport(page, 0, 1);
    EXPECT_EQ(writer.Definition().Orientation, 2);
    // Landscape A4: 21 cm less the margins is 16 cm of net height, room for
    // eight details under a 2 cm header and above a 1 cm footer.
    EXPECT_NEAR(writer.Run().MiniCanvas.NetHeight(), 16.0F, 1e-2);
    // The same report takes two pages in the copies test, so four shows that the page breaks
    // follow the dialog's orientation.
    EXPECT_EQ(writer.Run().TotalPages, 4);
}

TEST_F(PrinterRunTest, PrintToFileIsRefusedWithAMessage) {
    DialogAnswer answer = Copies(1);
    answer.printer->flags = 0x20;
    dialogs.answers.push_back(answer);
    writer.PrintReport(page, 0, 1);
    EXPECT_TRUE(program.Shown("Use Export-to-File"));
    // The refusal comes before the document is started, so there is no job to abandon.
    EXPECT_EQ(Calls(Paper(), "StartDoc"), 0);
}

TEST_F(PrinterRunTest, ThePrintToFileRefusalReadsTheLanguageFile) {
    // Written before the run so that the message lookup can find it. The entry's number comes
    // first and its text last, split by tildes.
    program.WriteFile("ENG.LNG", "header~\r\n23265~0~Exportez vers un fichier\r\n");
    DialogAnswer answer = Copies(1);
    answer.printer->flags = 0x20;
    dialogs.answers.push_back(answer);
    writer.PrintReport(page, 0, 1);
    EXPECT_TRUE(program.Shown("Exportez vers un fichier"));
}

}  // namespace
}  // namespace terva::test
