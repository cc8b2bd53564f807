// The allocation report printed through a PDF queue of a private print
// server: two copies are one document of both passes, and a print cancelled
// from the window leaves no document at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "base/vb/vb_date.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "draw/ui/qt_printer_keeper.h"
#include "reports/allocation/allocation_window.h"
#include "reports/allocation/fake_allocation_source.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/cups_daemon.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// The same name is added to the print server, set as the program's printer and given back by the
// print dialog.
constexpr const char* kQueue = "Terva-Allocation-PDF";

class AllocationPdfTest : public ProgramTest {
protected:
    void SetUp() override {
        if (CommandOutput("command -v pdfinfo").empty()) GTEST_SKIP() << "pdfinfo is not installed";
        std::string why;
        cups = CupsDaemon::Get(&why);
        if (cups == nullptr) GTEST_SKIP() << "no print server: " << why;
        // Static, so the queue is added once per process and later tests reuse the result. The
        // null check has to come first, as this calls through the pointer.
        static const bool added = cups->AddQueue(kQueue);
        ASSERT_TRUE(added);
        SetPrinterKeeper(std::make_unique<QtPrinterKeeper>());
        ProgramPrinter().SetPrinter(kQueue);
        ASSERT_EQ(PrinterKeeper().PrinterName(), kQueue);
        pdf = cups->Output(kQueue);
        // A document left by an earlier test would be taken for this one's, and would fail the
        // check that a cancelled print leaves none.
        fs::remove(pdf);
        // One site on each of two farms, so a pass prints two pages, Riverbend's before Hilltop's.
        for (const auto& [name, farm] : {std::pair{"North 1", 1L}, std::pair{"Hill 1", 2L}}) {
            FakeAllocationSite site;
            site.name = name;
            site.farm = farm;
            site.seasonStart = DateSerial(2025, 9, 1);
            site.fields = {{"FarmName", Variant(farm == 1 ? "Riverbend" : "Hilltop")},
                           {"CRNTDATE", Variant(DateSerial(2026, 3, 1))}};
            source.sites.push_back(site);
        }
        logic.Load();
        logic.Values().ReportType = allocation::Historical;
        logic.Values().FromDate[1] = "1 Mar 2026";
        logic.Values().ToDate[1] = "14 Mar 2026";
    }
    void TearDown() override {
        // The printer is released while the keeper it was chosen under is still in place.
        ReleaseProgramPrinter();
        SetPrinterKeeper(nullptr);
    }
    // Queues the answer to the print dialog, so it must be called before the command that prints.
    void AnswerCopies(int copies) {
        DialogAnswer answer;
        PrinterDialogSettings chosen;
        chosen.deviceName = kQueue;
        chosen.copies = static_cast<std::int16_t>(copies);
        answer.printer = chosen;
        dialogs.answers.push_back(answer);
    }

    CupsDaemon* cups = nullptr;
    std::string pdf;
    ScriptedDialogs dialogs;
    // Declared before the logic that is constructed on it, so it is built first and destroyed
    // last.
    FakeAllocationSource source;
    allocation::AllocationWindowLogic logic{{}, source};
};

TEST_F(AllocationPdfTest, TwoCopiesAreOneDocumentOfBothPasses) {
    AnswerCopies(2);
    logic.DoCommand(1);
    ASSERT_TRUE(cups->WaitForOutput(kQueue)) << "the queue wrote no document";
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages: +([0-9]+)"))) << info;
    EXPECT_EQ(std::stoi(m[1]), 4) << "two farms a pass, two passes";
    // With two pages a pass, page 3 is the first of the second copy. Reading that page alone shows
    // the order is 1, 2, 1, 2 and not 1, 1, 2, 2.
    const std::string text = CommandOutput("pdftotext -f 3 -l 3 '" + pdf + "' -");
    EXPECT_NE(text.find("Riverbend"), std::string::npos) << "the second pass starts again: " << text;
}

TEST_F(AllocationPdfTest, ACancelledPrintLeavesNoDocument) {
    AnswerCopies(1);
    // The source calls this as it moves through the sites, so the closing command arrives while
    // the printing command below is still running.
    source.onMove = [&] {
        if (source.position == 2) logic.DoCommand(0);
    };
    logic.DoCommand(1);
    EXPECT_FALSE(cups->WaitForOutput(kQueue, 5)) << "Close during the run discards the document";
    // Looked for only after the wait, since the queue writes on its own time and a late document
    // would be missed by an immediate check.
    EXPECT_FALSE(fs::exists(pdf));
}

}  // namespace
}  // namespace terva::test
