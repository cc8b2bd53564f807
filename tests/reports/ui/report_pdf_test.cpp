// A printed report through a PDF queue of a private print server: the
// document's pages and a page to look at.
#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "draw/program_printer.h"
#include "draw/ui/qt_printer_keeper.h"
#include "reports/print/print_fixture.h"
#include "support/ui/artefacts.h"
#include "support/ui/cups_daemon.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

class ReportPdfTest : public PrintTest {
protected:
    void SetUp() override {
        if (CommandOutput("command -v pdfinfo").empty()) GTEST_SKIP() << "pdfinfo is not installed";
        // The print server before any printer is made.
        std::string why;
        cups = CupsDaemon::Get(&why);
        if (cups == nullptr) GTEST_SKIP() << "no print server: " << why;
        static const bool added = cups->AddQueue("Terva-PDF");
        ASSERT_TRUE(added);
        PrintTest::SetUp();
        SetPrinterKeeper(std::make_unique<QtPrinterKeeper>());
        ProgramPrinter().SetPrinter("Terva-PDF");
        ASSERT_EQ(PrinterKeeper().PrinterName(), "Terva-PDF");
        pdf = cups->Output("Terva-PDF");
        fs::remove(pdf);
        // A box round each detail, so the pages have ink to look at.
        ReportItem& box = Add(report_section::Detail, 31);
        box.X2 = 16;
        box.Y1 = 0.1F;
        box.Y2 = 1.4F;
        box.Size = 1;
        dialogs.answers.push_back(Copies(1, "Terva-PDF"));
    }
    CupsDaemon* cups = nullptr;
    std::string pdf;
};

TEST_F(ReportPdfTest, TwentyFiveSitesMakeTwoPages) {
    writer.PrintReport(page, 0, 1);
    EXPECT_FALSE(writer.Run().RunError);
    ASSERT_TRUE(cups->WaitForOutput("Terva-PDF")) << "the queue wrote no document";
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages: +([0-9]+)"))) << info;
    EXPECT_EQ(std::stoi(m[1]), 2) << info;
    EXPECT_NE(CommandOutput("pdftotext -f 2 -l 2 '" + pdf + "' -").find("Page 2"), std::string::npos);
    if (CommandOutput("command -v pdftoppm").empty()) return;
    const std::string stem = ArtefactFolder() + "/report-pdf-page";
    ASSERT_EQ(std::system(("pdftoppm -png -r 40 -f 1 -l 1 '" + pdf + "' '" + stem + "'").c_str()), 0);
    QImage first(QString::fromStdString(stem + "-1.png"));
    ASSERT_FALSE(first.isNull());
    // Fourteen boxes from below the header down to the footer.
    EXPECT_GT(DarkPixels(first, QRect(0, first.height() / 5, first.width(), first.height() * 3 / 5)), 500);
}

}  // namespace
}  // namespace terva::test
