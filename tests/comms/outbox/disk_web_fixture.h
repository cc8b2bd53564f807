#pragma once
// Web builds whose pages go to the disk through the page writer the comms
// layer registered: a folder per grower, tables, RSS, KML and map pages; a
// heading on every page, the grower's name per group, the sites' names in
// the feeds and a gauge whose graph has a page of its own.
#include "reports/web/web_fixture.h"

namespace terva::test {

class DiskWebTest : public WebTest {
protected:
    void SetUp() override {
        auto real = ReportsHooksOf().makePageWriter;
        WebTest::SetUp();
        ReportsHooksOf().makePageWriter = real;
        ReportDefinition& d = writer.Definition();
        d.HTMLFileMode = 1;
        d.CanDoTables = 1;
        d.BreakOnChange[1] = 1;
        for (int kind : {web_output::Rss, web_output::GoogleMap, web_output::Map}) {
            d.WebOutput[static_cast<std::size_t>(kind)] = 1;
        }
        Add(report_section::PageHeader, 21, "Weekly irrigation");
        heading = d.ItemCount;
        Add(report_section::Group1Header, 21, "%FarmName%");
        ReportItem& name = Add(report_section::Columns, 20, "NAME", "Site");
        siteName = d.ItemCount;
        for (int option : {item_option::Rss, item_option::Kml}) SetItemOption(name.Options, option, 1);
        ReportItem& gauge = Add(report_section::Columns, 36, "", "Gauge");
        gauge.RunX2 = gauge.X2 = 1;
        gauge.RunY2 = gauge.Y2 = 2;
        gauge.LinkText = "Graph";
        SetItemOption(gauge.Options, item_option::SeparateImage, 1);
    }

    // The items' numbers in the definition.
    int heading = 0;
    int siteName = 0;
};

}  // namespace terva::test
