#pragma once
// Report runs over a season of two farms of three sites each, stored
// interleaved (farm 8 "Hill": sites 1, 3, 5 named A..; farm 9 "Vale": sites
// 2, 4, 6 named B..), printed on a recording picture of the memory
// printer's paper.
#include <string>
#include <vector>

#include "db/table_procedures.h"
#include "draw/recording_device.h"
#include "reports/reports_fixture.h"

namespace terva::test {

// Records what each despatched record would print.
class RecordedWriter : public ReportWriter {
public:
    std::vector<int> sections;

protected:
    bool OutputGDISectionIfSpace(int section) override {
        sections.push_back(section);
        return true;
    }
};

class RunTest : public ReportsTestOf<SeasonsTest> {
protected:
    void SetUp() override {
        ReportsTestOf<SeasonsTest>::SetUp();
        SeasonFile("S1.MDB", {{1, "A1", 8}, {2, "B2", 9}, {3, "A3", 8}, {4, "B4", 9}, {5, "A5", 8}, {6, "B6", 9}});
        for (int site = 1; site <= 6; ++site) {
            const std::string table = "R" + std::to_string(site);
            ASSERT_TRUE(CheckTableAndDatabase(table, "READINGS.DEF", program.Home() + "S1.MDB")) << table;
        }
        AddSeason(1, "One", "S1.MDB");
        ASSERT_TRUE(Open(1));
        for (ReportWriter* w : {&writer, static_cast<ReportWriter*>(&recorded)}) {
            w->Run().MiniCanvas.SetCanvas(&page);
            w->SetScratchPicture(&scratch);
            ReportDefinition& d = w->Definition();
            d.RecordSourceType = 1;
            d.WhichSeason = 2;
            d.WhichSite = 0;
            d.SortField[1] = "FARM";
            d.FontSize = "10";
        }
    }

    // The records of a printed pass: for each, the levels that broke.
    std::vector<std::vector<int>> Pass(ReportWriter& w) {
        std::vector<std::vector<int>> breaks;
        bool more = true;
        while (more) {
            std::vector<int> levels;
            for (int level = 1; level <= 2; ++level) {
                if (w.GroupBreak(level)) levels.push_back(level);
            }
            breaks.push_back(levels);
            w.DoDespatch(0);
            more = w.MoveNext();
        }
        return breaks;
    }

    draw::RecordingSurface page{"Pic_Preview", 100, 100};
    draw::RecordingSurface scratch{"Pic_Temp", 100, 100};
    RecordedWriter recorded;
};

}  // namespace terva::test
