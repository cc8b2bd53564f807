#pragma once
// Printed and previewed runs over a season of 25 sites (farm 8 the odd ones,
// farm 9 the even ones) on A4 with 2.5 cm margins (net height 24.7 cm): a
// page header of 2 cm, a detail band of 1.5 cm and a page footer of 1 cm
// holding "Page %PAGE%"; every other band inactive. The bands a run
// printed are read back from its trace lines: an empty band draws nothing,
// and the page's whole pixels are coarser than the band tops compared.
#include <string>
#include <vector>

#include "db/table_procedures.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "draw/recording_device.h"
#include "reports/reports_fixture.h"
#include "support/scripted_dialogs.h"

namespace terva::test {

struct PrintedBand {
    std::string caption;
    float top = 0;
};

class PrintTest : public ReportsTestOf<SeasonsTest> {
protected:
    void SetUp() override {
        ReportsTestOf<SeasonsTest>::SetUp();
        auto keeper = std::make_unique<MemoryPrinterKeeper>();
        keeper->printers = {{"Laser1", "Generic PCL", "CUPS"}, {"Terva-PDF", "Raw", "CUPS"}};
        keeper->printerName = "Laser1";
        printer = keeper.get();
        SetPrinterKeeper(std::move(keeper));

        std::vector<SiteRow> sites;
        for (int site = 1; site <= 25; ++site) sites.push_back({site, "S" + std::to_string(site), site % 2 ? 8 : 9});
        SeasonFile("S1.MDB", sites);
        for (int site = 1; site <= 25; ++site) {
            const std::string table = "R" + std::to_string(site);
            ASSERT_TRUE(CheckTableAndDatabase(table, "READINGS.DEF", program.Home() + "S1.MDB")) << table;
        }
        AddSeason(1, "One", "S1.MDB");
        ASSERT_TRUE(Open(1));

        // The section lines, in the quiet run too.
        program.TraceEverything();
        writer.SetScratchPicture(&scratch);
        ReportDefinition& d = writer.Definition();
        d.RecordSourceType = 1;
        d.WhichSeason = 2;
        d.WhichSite = 0;
        d.SortField[1] = "SITE";
        d.FontSize = "10";
        for (int n = 1; n <= kReportSections; ++n) d.Section(n).Active = false;
        Band(report_section::PageHeader, 2.0F);
        Band(report_section::Detail, 1.5F);
        Band(report_section::PageFooter, 1.0F);
        ReportItem& number = Add(report_section::PageFooter, 21, "Page %PAGE%");
        number.X2 = 5;
        number.Y2 = 0.8F;
    }
    void TearDown() override {
        writer.EndBatch();
        ReleaseProgramPrinter();
        SetPrinterKeeper(nullptr);
        ReportsTestOf<SeasonsTest>::TearDown();
    }

    ReportSection& Band(int section, float height) {
        ReportSection& s = writer.Definition().Section(section);
        s.Active = true;
        s.Height = height;
        return s;
    }
    void SetOption(int section, int option) { SetItemOption(writer.Definition().Section(section).Options, option, 1); }

    // The bands output since the last call, as the trace tells them.
    std::vector<PrintedBand> Bands() {
        std::vector<PrintedBand> bands;
        auto& lines = program.Trace().lines;
        for (std::size_t i = read_; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const auto at = line.find("Section=");
            const auto height = line.find(":Actualheight=");
            const auto top = line.find(":CurrentSectionY=");
            if (at == std::string::npos || height == std::string::npos || top == std::string::npos) continue;
            bands.push_back({line.substr(at + 8, height - at - 8), std::stof(line.substr(top + 17))});
        }
        read_ = lines.size();
        return bands;
    }
    // The bands of each page: a page starts at each page header.
    static std::vector<std::vector<PrintedBand>> Pages(const std::vector<PrintedBand>& bands) {
        std::vector<std::vector<PrintedBand>> pages;
        for (const PrintedBand& b : bands) {
            if (b.caption == "Page Header" || pages.empty()) pages.emplace_back();
            pages.back().push_back(b);
        }
        return pages;
    }
    static int Count(const std::vector<PrintedBand>& bands, const std::string& caption) {
        int n = 0;
        for (const PrintedBand& b : bands) n += b.caption == caption ? 1 : 0;
        return n;
    }
    // The texts drawn on a device, in order.
    static std::vector<std::string> Texts(const draw::RecordingDevice& device, const std::string& op = "DrawText") {
        std::vector<std::string> texts;
        for (const draw::DeviceCall& call : device.Calls()) {
            if (call.op != op) continue;
            const auto open = call.args.find('"');
            const auto close = call.args.find('"', open + 1);
            texts.push_back(call.args.substr(open + 1, close - open - 1));
        }
        return texts;
    }
    static int Calls(const draw::RecordingDevice& device, const std::string& op) {
        int n = 0;
        for (const draw::DeviceCall& call : device.Calls()) n += call.op == op ? 1 : 0;
        return n;
    }

    // The print dialog's answer: OK with the copies on that printer.
    static DialogAnswer Copies(int copies, const std::string& device = "Laser1") {
        DialogAnswer answer;
        PrinterDialogSettings chosen;
        chosen.deviceName = device;
        chosen.copies = static_cast<std::int16_t>(copies);
        answer.printer = chosen;
        return answer;
    }

    ScriptedDialogs dialogs;
    MemoryPrinterKeeper* printer = nullptr;
    draw::RecordingSurface page{"Pic_HiddenPicture", 100, 100};
    draw::RecordingSurface scratch{"Pic_Temp", 100, 100};
    std::size_t read_ = 0;
};

}  // namespace terva::test
