/*
 * Prints through the Qt printer keeper and examines what comes out, either from a private CUPS
 * server or as PDF files written directly. A test installs its keeper with SetPrinterKeeper, which
 * takes ownership, and then works through ProgramPrinter, a CPrinter or the keeper's own device.
 * The results are judged with outside tools such as pdfinfo, pdftoppm and lpstat. The server's
 * queues and their output files outlive a single test, so a test that waits for output on a queue
 * used more than once removes the old file first. Tests that need the server are skipped when
 * there is none.
 */
#include "draw/ui/qt_printer_keeper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "cups_daemon.h"
#include "draw/cprinter.h"
#include "draw/program_printer.h"
#include "draw/season_report_print.h"
#include "draw/ui/qt_device.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// Chosen to cover the printer kinds: fax, PDF and ordinary. "FaxPdf-2" carries both words and must
// count as a fax.
const char* const Queues[] = {"Office-Fax", "Terva-PDF", "Laser1", "FaxPdf-2"};

// Holds the helpers the tests share: one to install a keeper over the print server and two to
// examine a finished PDF.
class QtPrinterKeeperTest : public test::ProgramTest {
protected:
    // Both are held program-wide, so a test would otherwise leave them to the next. The program
    // printer works through the keeper and is let go first.
    void TearDown() override {
        ReleaseProgramPrinter();
        SetPrinterKeeper(nullptr);
    }
    // A keeper over the private print server with the four queues.
    QtPrinterKeeper* OverCups() {
        // Gives null when the server cannot be had, and callers then skip. The server is shared by
        // the tests of this process, so the static flag has the queues added once, while each call
        // installs a new keeper.
        std::string why;
        test::CupsDaemon* cups = test::CupsDaemon::Get(&why);
        if (cups == nullptr) return nullptr;
        static bool added = false;
        if (!added) {
            for (const char* q : Queues) EXPECT_TRUE(cups->AddQueue(q)) << q;
            added = true;
        }
        auto keeper = std::make_unique<QtPrinterKeeper>();
        // The pointer is taken before the move, which empties the unique_ptr. It stays good until
        // another keeper is installed or TearDown removes this one.
        QtPrinterKeeper* raw = keeper.get();
        SetPrinterKeeper(std::move(keeper));
        return raw;
    }
    static std::string Info(const std::string& pdf) {
        std::string out;
        // The exit status is not looked at: when pdfinfo fails, its lines are missing from the
        // text and the callers' searches fail, showing what was printed.
        test::RunCommand({"pdfinfo", pdf}, &out);
        return out;
    }
    // Expects a two-page landscape A4 document with the report's title, and leaves its pages as
    // pictures among the artefacts under the given stem.
    static void CheckSeasonReport(const std::string& pdf, const std::string& stem) {
        const std::string info = Info(pdf);
        EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
        // A4 is 841.89 points long, which may be printed with decimals or rounded, so the pattern
        // below accepts 841 and 842.
        EXPECT_TRUE(std::regex_search(info, std::regex("Title: +Season report\n"))) << info;
        // Landscape A4: 842 x 595 points.
        EXPECT_TRUE(
            std::regex_search(info, std::regex("Page size: +84[12](\\.[0-9]+)? x 595(\\.[0-9]+)? pts \\(A4\\)")))
            << info;
        const std::string prefix = test::ArtefactFolder() + "/" + stem;
        // At 50 dots per inch the pictures are small. pdftoppm adds the page number to the prefix,
        // one digit wide for a document of under ten pages.
        EXPECT_EQ(test::RunCommand({"pdftoppm", "-png", "-r", "50", pdf, prefix}), 0);
        EXPECT_TRUE(fs::exists(prefix + "-1.png"));
        EXPECT_TRUE(fs::exists(prefix + "-2.png"));
    }
};

TEST_F(QtPrinterKeeperTest, KindsOfThePrivateQueues) {
    std::string why;
    QtPrinterKeeper* keeper = OverCups();
    if (keeper == nullptr) {
        // OverCups keeps the reason to itself, so the server is asked once more to have it for the
        // skip message.
        test::CupsDaemon::Get(&why);
        GTEST_SKIP() << "no print server: " << why;
    }
    const std::vector<PrinterInfo> printers = keeper->Printers();
    // Four queues and the PDF file. It has to be an assert, since the lines below index up to 4.
    // "FaxPdf-2" was added last and is listed first, so the list is not in the order of adding.
    ASSERT_EQ(printers.size(), 5U);
    EXPECT_EQ(printers[0].deviceName, "FaxPdf-2");
    EXPECT_EQ(printers[0].port, "CUPS");
    // The print server's queues, then the PDF file a user can always print into.
    EXPECT_EQ(printers[4].deviceName, "PDF file");
    EXPECT_EQ(printers[4].port, "PDF");
    struct Case {
        const char* name;
        std::int16_t kind;
    } cases[] = {{"Office-Fax", 2}, {"Terva-PDF", 3}, {"Laser1", 1}, {"FaxPdf-2", 2}};
    CPrinter p;
    for (const Case& c : cases) {
        ProgramPrinter().SetPrinter(c.name);
        ASSERT_EQ(keeper->PrinterName(), c.name);
        // One CPrinter serves all four cases, so it must be pointed at the printer again after
        // each selection to take on the new kind and name.
        p.SetCanvasPrinter();
        EXPECT_EQ(p.Kind(), c.kind) << c.name;
        EXPECT_TRUE(p.IsPrinter());
        EXPECT_EQ(p.Dc().DeviceName(), c.name);
    }
}

TEST_F(QtPrinterKeeperTest, SelectionAndRestoreOverCups) {
    QtPrinterKeeper* keeper = OverCups();
    if (keeper == nullptr) GTEST_SKIP() << "no print server";
    CSetDefaultPrinter& g = ProgramPrinter();
    // Sets the state that is saved on the next line: Laser1, orientation 1, paper 9. The changes
    // that follow touch all three, so the restore has something to undo in each.
    g.SetPrinterAsDefault("Laser1", 1, 9);
    g.SaveCurrentPrinter();
    // Names are matched without regard to case, and the queue's own spelling is what comes back.
    // An unknown name leaves the selection as it was.
    g.SetPrinter("terva-pdf");
    EXPECT_EQ(g.PrinterName(), "Terva-PDF");
    g.SetPrinter("nope");
    EXPECT_EQ(g.PrinterName(), "Terva-PDF");
    g.SetOrientation(2);
    g.SetPaperSize(11);
    EXPECT_EQ(keeper->PaperSize(), 11);
    g.RestoreOriginalPrinter();
    EXPECT_EQ(g.PrinterName(), "Laser1");
    EXPECT_EQ(g.Orientation(), 1);
    EXPECT_EQ(g.PaperSize(), 9);
    // An unsupported paper size is reported in a message and the old size, 9, stays in force.
    g.SetPaperSize(42);
    EXPECT_TRUE(program.Shown("Problem setting PaperSize = PaperSize=42(42)"));
    EXPECT_EQ(g.PaperSize(), 9);
}

TEST_F(QtPrinterKeeperTest, RealPrintThroughCupsGivesATitledTwoPagePdf) {
    QtPrinterKeeper* keeper = OverCups();
    if (keeper == nullptr) GTEST_SKIP() << "no print server";
    test::CupsDaemon* cups = test::CupsDaemon::Get();
    ProgramPrinter().SetPrinter("Terva-PDF");
    ProgramPrinter().SetOrientation(1);
    ProgramPrinter().SetPaperSize(1);  // not A4, so A4 below is the test's doing
    CPrinter p;
    test::PrintSeasonReport(p);
    // The text after << is evaluated only when the check fails, and then there is a first message
    // to show.
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown[0].text;
    // The server works on the job in its own time, so the file may not be there yet when printing
    // returns.
    ASSERT_TRUE(cups->WaitForOutput("Terva-PDF"));
    CheckSeasonReport(cups->Output("Terva-PDF"), "cups-season-report");
    EXPECT_EQ(keeper->DocName(), "Season report");
}

TEST_F(QtPrinterKeeperTest, ThePdfFilePrinterAsksForEachDocumentsFile) {
    QtPrinterKeeper* keeper = OverCups();
    if (keeper == nullptr) GTEST_SKIP() << "no print server";
    // Offered last, beside the print server's queues, and so with no queue at all.
    ASSERT_FALSE(keeper->Printers().empty());
    EXPECT_EQ(keeper->Printers().back().deviceName, "PDF file");
    test::ScriptedDialogs dialogs;
    const std::string out = program.Home() + "report.pdf";
    test::DialogAnswer chosen;
    chosen.fileName = out;
    // Answers are used up in order, one for each box shown. This one serves the first document,
    // and the cancelled one is added only before the second.
    dialogs.answers.push_back(chosen);
    ProgramPrinter().SetPrinter("PDF file");
    ProgramPrinter().SetOrientation(1);
    ProgramPrinter().SetPaperSize(1);
    CPrinter p;
    test::PrintSeasonReport(p);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown[0].text;
    ASSERT_EQ(dialogs.shown.size(), 1u);
    ASSERT_TRUE(fs::exists(out));
    CheckSeasonReport(out, "pdf-file-season-report");
    // The next document asks again; a cancelled choice prints nothing and says so.
    fs::remove(out);
    test::DialogAnswer cancelled;
    cancelled.ok = false;
    dialogs.answers.push_back(cancelled);
    CPrinter again;
    // Cancelling raises an error in the caller instead of passing silently, and no document may be
    // left open, or later page settings would be refused.
    EXPECT_EQ(test::ErrorOf([&] { test::PrintSeasonReport(again); }), draw::PrinterJobError);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(PrinterKeeper().DocumentOpen());
}

TEST_F(QtPrinterKeeperTest, TheBinTheQualityAndTheDriversOptionsGoToTheQueueWithTheJob) {
    QtPrinterKeeper* keeper = OverCups();
    if (keeper == nullptr) GTEST_SKIP() << "no print server";
    test::CupsDaemon* cups = test::CupsDaemon::Get();
    ProgramPrinter().SetPrinter("Laser1");
    // Output left by an earlier job would satisfy the wait below at once, and its options would be
    // read in place of this job's.
    fs::remove(cups->Output("Laser1"));
    ProgramPrinter().SetPaperBin(2);
    ProgramPrinter().SetPrintQuality(-4);
    keeper->SetDriverOptions({{"InkSaver", "On"}});
    CPrinter p;
    test::PrintSeasonReport(p);
    ASSERT_TRUE(cups->WaitForOutput("Laser1"));
    const std::string options = test::ReadFile(cups->Output("Laser1") + ".options");
    // The keeper translates bin 2 to media-source=bottom and quality -4 to print-quality=5. The
    // driver's own option goes through with its name and value unchanged.
    for (const char* expected : {"media-source=bottom", "print-quality=5", "InkSaver=On"}) {
        EXPECT_NE(options.find(expected), std::string::npos) << expected << " in " << options;
    }
    // Pages asked for go with the next document only (the print server's
    // filters take them, so the queue's backend never sees them).
    keeper->SetPageRanges("2-2");
    // The cast is unchecked and relies on this keeper's device being a QtDevice. It is needed to
    // see the options waiting for the next document.
    auto& device = static_cast<draw::QtDevice&>(keeper->PrinterDevice());
    ASSERT_EQ(device.documentOptions.size(), 1u);
    EXPECT_EQ(device.documentOptions.front(), (std::pair<std::string, std::string>{"page-ranges", "2-2"}));
    fs::remove(cups->Output("Laser1"));
    CPrinter ranged;
    test::PrintSeasonReport(ranged);
    ASSERT_TRUE(cups->WaitForOutput("Laser1"));
    // Printing has used up the page range, so the document after this one would be printed whole.
    EXPECT_TRUE(device.documentOptions.empty());
    // Another queue does not get the first one's driver options.
    ProgramPrinter().SetPrinter("Terva-PDF");
    for (const auto& [name, value] : keeper->JobOptions()) EXPECT_NE(name, "InkSaver");
}

TEST_F(QtPrinterKeeperTest, RealPrintOnThePdfFallback) {
    const std::string out = program.Home() + "fallback.pdf";
    // Given pairs of a name and a file, the keeper offers those printers and writes each one's
    // output straight to its file, with no print server involved.
    SetPrinterKeeper(
        std::make_unique<QtPrinterKeeper>(std::vector<std::pair<std::string, std::string>>{{"Terva-PDF", out}}));
    EXPECT_EQ(PrinterKeeper().PrinterName(), "Terva-PDF");
    EXPECT_EQ(PrinterKeeper().PrinterDevice().DpiX(), 600);
    CPrinter p;
    test::PrintSeasonReport(p);
    EXPECT_TRUE(program.Messages().shown.empty());
    ASSERT_TRUE(fs::exists(out));
    CheckSeasonReport(out, "pdf-season-report");
}

// The jobs the print server holds for a queue, finished or not.
int JobsOf(const std::string& queue) {
    std::string out;
    // With -o lpstat writes one line per job, and -W all includes the completed ones, so counting
    // line ends counts jobs. No output gives 0.
    test::RunCommand({"lpstat", "-W", "all", "-o", queue}, &out);
    int jobs = 0;
    for (char c : out) jobs += c == '\n';
    return jobs;
}

// A line and a page break, then the document abandoned or finished.
void DrawTwoPages(draw::Device& page, bool finish) {
    // The first drawing call opens the document; nothing has to be started beforehand.
    page.Line(100, 100, 2000, 2000);
    page.NewPage();
    page.Print("second page");
    if (finish) {
        page.EndDoc();
    } else {
        page.AbortDoc();
    }
}

TEST_F(QtPrinterKeeperTest, AnAbandonedJobNeverReachesTheQueue) {
    QtPrinterKeeper* keeper = OverCups();
    if (keeper == nullptr) GTEST_SKIP() << "no print server";
    // Without lpstat JobsOf would answer 0 every time, and the count after the abandoned job would
    // match for no good reason.
    if (test::RunCommand({"sh", "-c", "command -v lpstat"}) != 0) GTEST_SKIP() << "lpstat is not installed";
    test::CupsDaemon* cups = test::CupsDaemon::Get();
    ProgramPrinter().SetPrinter("Laser1");
    ProgramPrinter().SetOrientation(2);
    const std::string output = cups->Output("Laser1");
    fs::remove(output);
    // Finished jobs of earlier tests are counted too, so only the difference from this number
    // means anything: none more after the abandoned document, one more after the finished one.
    const int before = JobsOf("Laser1");
    DrawTwoPages(keeper->PrinterDevice(), false);
    EXPECT_FALSE(keeper->DocumentOpen());
    // Qt's own engine hands the job over as the painter ends: give it time to show.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(JobsOf("Laser1"), before);
    EXPECT_FALSE(fs::exists(output));
    // The printer is as it was: the next document is sent whole, landscape.
    DrawTwoPages(keeper->PrinterDevice(), true);
    ASSERT_TRUE(cups->WaitForOutput("Laser1"));
    EXPECT_EQ(JobsOf("Laser1"), before + 1);
    const std::string info = Info(output);
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
    EXPECT_EQ(keeper->PrinterName(), "Laser1");
    // Abandoning the document must not reset the printer: name and orientation are still those
    // chosen before it.
    EXPECT_EQ(ProgramPrinter().Orientation(), 2);
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(QtPrinterKeeperTest, AnAbandonedJobLeavesTheChosenFileAsItWas) {
    const std::string out = program.Home() + "kept.pdf";
    program.WriteFile("kept.pdf", "an earlier document");
    SetPrinterKeeper(
        std::make_unique<QtPrinterKeeper>(std::vector<std::pair<std::string, std::string>>{{"Terva-PDF", out}}));
    DrawTwoPages(PrinterKeeper().PrinterDevice(), false);
    // The old text must survive whole, which it could not if the new document were drawn straight
    // into the chosen file.
    EXPECT_EQ(test::ReadFile(out), "an earlier document");
    // Nothing drawn aside is left in the folder.
    for (const auto& entry : fs::directory_iterator(program.Home())) {
        // The first check looks at the whole path, the second at the file name alone, for a name
        // built from that of the target.
        EXPECT_EQ(entry.path().string().find(".terva-print"), std::string::npos) << entry.path();
        EXPECT_EQ(entry.path().filename().string().find(".kept.pdf."), std::string::npos) << entry.path();
    }
    // Finished this time, the document replaces the earlier text, which was not a PDF at all.
    DrawTwoPages(PrinterKeeper().PrinterDevice(), true);
    const std::string info = Info(out);
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
}

// A PDF is the user's to hand on: a new one takes the umask's mode (before,
// the owner's alone, as the drawing's private temporary was), and one it
// replaces keeps its own.
TEST_F(QtPrinterKeeperTest, APdfFileKeepsTheUmaskOrTheModeOfTheFileItReplaces) {
    // Fixes the mask so that the result is known: 0666 without 022 is 0644. It belongs to the
    // whole process and is put back at the end, which an ASSERT returning early would skip.
    const mode_t mask = ::umask(022);
    const std::string out = program.Home() + "modes.pdf";
    SetPrinterKeeper(
        std::make_unique<QtPrinterKeeper>(std::vector<std::pair<std::string, std::string>>{{"Terva-PDF", out}}));
    const auto mode = [&] {
        struct stat st {};
        // The mask drops the file type bits and keeps the permissions. A missing file gives 07777,
        // which neither expected mode equals.
        return ::stat(out.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
    };
    DrawTwoPages(PrinterKeeper().PrinterDevice(), true);
    EXPECT_EQ(mode(), 0644u);
    ::chmod(out.c_str(), 0640);
    // 0640 differs from what the umask would give, so the second print shows that the mode came
    // from the file replaced.
    DrawTwoPages(PrinterKeeper().PrinterDevice(), true);
    EXPECT_EQ(mode(), 0640u);
    EXPECT_TRUE(std::regex_search(Info(out), std::regex("Pages: +2\n")));
    ::umask(mask);
}

// A report's PDF carries the report's and the season's names as its title,
// and its file box proposes the report's name in the folder the last PDF
// went to, after a new start too.
TEST_F(QtPrinterKeeperTest, APdfIsTitledByItsReportAndProposedInTheFolderLastWrittenTo) {
    test::ScriptedDialogs dialogs;
    const std::string folder = program.Home() + "filed";
    fs::create_directories(folder);
    // Two answers for two documents, both in the same folder. The chosen names differ from the
    // proposed ones, so a proposal cannot be mistaken for the answer.
    for (const char* file : {"/history.pdf", "/readings.pdf"}) {
        test::DialogAnswer chosen;
        chosen.fileName = folder + file;
        dialogs.answers.push_back(chosen);
    }
    const auto print = [](const char* report) {
        // Each time as the program starts: a keeper of its own.
        SetPrinterKeeper(std::make_unique<QtPrinterKeeper>());
        PrinterKeeper().SetPrinter("PDF file");
        // Has to come before the drawing, since the name is taken for the document that is opened
        // next.
        NameNextDocument(report, "Demo season 2025-26");
        DrawTwoPages(PrinterKeeper().PrinterDevice(), true);
    };
    print("Irrigation History");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // Only the file name is checked for the first box, as the test has not settled which folder is
    // proposed before a PDF has been written.
    EXPECT_EQ(fs::path(dialogs.shown[0].control.fileName).filename(), "Irrigation History.pdf");
    const std::string info = Info(folder + "/history.pdf");
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +Irrigation History: Demo season 2025-26\n"))) << info;
    print("Readings");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    // The keeper is a new one by now, so the folder of the first PDF must have been remembered
    // outside the keeper object. The name proposed comes from the report, not from the file chosen
    // last time.
    EXPECT_EQ(fs::path(dialogs.shown[1].control.fileName), fs::path(folder) / "Readings.pdf");
    EXPECT_EQ(fs::path(dialogs.shown[1].control.initDir), fs::path(folder));
    EXPECT_TRUE(fs::exists(folder + "/readings.pdf"));
}

TEST_F(QtPrinterKeeperTest, PageCannotChangeWhileAJobIsOpen) {
    const std::string out = program.Home() + "busy.pdf";
    SetPrinterKeeper(
        std::make_unique<QtPrinterKeeper>(std::vector<std::pair<std::string, std::string>>{{"Laser1", out}}));
    CPrinter p;
    p.SetCanvasPrinter();
    // The line opens the job. From here until EndDoc a change of orientation is refused with a
    // message and the old value, 1, stays.
    p.PlotLine(0, 0, 1440, 1440);
    ASSERT_TRUE(PrinterKeeper().DocumentOpen());
    p.SetOrientation(2);
    EXPECT_TRUE(program.Shown("CPrinterLetOrientation=2"));
    EXPECT_EQ(PrinterKeeper().Orientation(), 1);
    p.EndDoc();
    EXPECT_TRUE(fs::exists(out));
}

TEST_F(QtPrinterKeeperTest, NoPrinterAtAllAnswersEmptyAndReportsPrinting) {
    // An empty list gives a keeper with no printers at all, not even the PDF file.
    SetPrinterKeeper(std::make_unique<QtPrinterKeeper>(std::vector<std::pair<std::string, std::string>>{}));
    CSetDefaultPrinter& g = ProgramPrinter();
    g.SaveCurrentPrinter();
    // Selecting a printer that does not exist passes quietly, and the names that follow are empty
    // strings, not errors.
    g.SetPrinterAsDefault("Laser1", 2, 9);
    EXPECT_EQ(g.PrinterName(), "");
    EXPECT_EQ(g.DriverName(), "");
    EXPECT_EQ(g.Port(), "");
    test::FakeListControl list(ListKind::ComboBox);
    g.LoadPrinterNames(list);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(test::ErrorOf([] { (void)PrinterKeeper().FontNames(0); }), 9);
    CPrinter p;
    p.SetCanvasPrinter();
    // Without a printer the kind falls back to 1, the same as for an ordinary one, so the kind
    // does not tell whether printing is possible.
    EXPECT_EQ(p.Kind(), 1);
    // Drawing raises the job error to its caller, while NewPage below shows a message and returns.
    EXPECT_EQ(test::ErrorOf([&] { p.PlotLine(0, 0, 10, 10); }), draw::PrinterJobError);
    p.NewPage();
    EXPECT_TRUE(program.Shown("CPrinterNewPage:fi_IsPrinter=1"));
    // What was saved at the start was no printer, and restoring that must neither fail nor open a
    // document.
    g.RestoreOriginalPrinter();
    EXPECT_FALSE(PrinterKeeper().DocumentOpen());
}

}  // namespace
}  // namespace terva
