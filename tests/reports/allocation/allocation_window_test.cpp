// The allocation window's logic: its settings and defaults, the date range
// search and the date buttons, and the commands.
#include "reports/allocation/allocation_window.h"

#include <array>

#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "draw/recording_device.h"
#include "reports/allocation/fake_allocation_source.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "support/decimal_comma.h"
#include "support/month_names.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

using allocation::AllocationWindowLogic;

class AllocationWindowTest : public ProgramTest {
protected:
    AllocationWindowTest() { program.SetNow(DateSerial(2026, 3, 15) + 0.5); }

    FakeAllocationSite& AddSite(std::string name, double seasonStart, Variant lastReading) {
        FakeAllocationSite site;
        site.name = std::move(name);
        site.seasonStart = seasonStart;
        site.fields["CRNTDATE"] = std::move(lastReading);
        source.sites.push_back(site);
        return source.sites.back();
    }

    FakeAllocationSource source;
    AllocationWindowLogic logic{{}, source};
};

TEST_F(AllocationWindowTest, ANewUserGetsTheDefaults) {
    logic.Load();
    const auto& v = logic.Values();
    EXPECT_EQ(v.ReportType, 0);
    EXPECT_EQ(v.FromDate[0], "15 Mar 2026");
    EXPECT_EQ(v.ToDate[0], "29 Mar 2026");
    EXPECT_EQ(v.DeltaDate[0], "1");
    EXPECT_EQ(v.FromDate[1], "15 Dec 2025");
    EXPECT_EQ(v.ToDate[1], "15 Mar 2026");
    EXPECT_EQ(v.DeltaDate[1], "7");
    EXPECT_EQ(logic.WindowValues().Font, "Arial");
    EXPECT_EQ(logic.WindowValues().FontSize, "8");
    EXPECT_EQ(logic.WindowValues().Margin[0], allocation::MarginText(1.0));
    EXPECT_DOUBLE_EQ(allocation::MarginCm(logic.WindowValues().Margin[0]), 1.0);
    EXPECT_DOUBLE_EQ(allocation::MarginCm(logic.WindowValues().Margin[6]), 20.0);
    EXPECT_EQ(v.File, "TEST.TXT");
    EXPECT_EQ(v.Delimiter, ",");
    EXPECT_EQ(v.WhichSite, 2);
    for (bool ticked : v.Option) EXPECT_TRUE(ticked);
    for (std::size_t i = 1; i < v.ShowGuides.size(); ++i) EXPECT_FALSE(v.ShowGuides[i]);
    // No run yet: the symbol boxes wait for one at exact times.
    EXPECT_FALSE(logic.View().symbolsEnabled);
}

TEST_F(AllocationWindowTest, ChoicesSurviveASaveAndALoad) {
    logic.Load();
    logic.Values().ReportType = 1;
    logic.Values().FromDate[1] = "2 Jan 2026";
    logic.Values().Option[3] = false;
    logic.Values().HTMLFileMode = 0;
    logic.Values().FarmRainUnits = 11;
    logic.DoCommand(0);
    AllocationWindowLogic again{{}, source};
    again.Load();
    EXPECT_EQ(again.Values().ReportType, 1);
    EXPECT_EQ(again.Values().FromDate[1], "2 Jan 2026");
    EXPECT_FALSE(again.Values().Option[3]);
    EXPECT_EQ(again.Values().FarmRainUnits, 11);
    // The web file mode is kept like the rest.
    EXPECT_EQ(again.Values().HTMLFileMode, 0);
}

TEST_F(AllocationWindowTest, UseDatesTakesTheFoundRangeByReportType) {
    AddSite("A", DateSerial(2025, 9, 1), Variant(DateSerial(2026, 3, 10)));
    // The site register holds the last reading as a date.
    AddSite("B", DateSerial(2025, 10, 1), Variant::Date(DateSerial(2026, 3, 12)));
    FakeAllocationSite& c = AddSite("C", DateSerial(2025, 11, 1), Variant(DateSerial(2026, 3, 11)));
    c.scheduleDate = DateSerial(2026, 3, 20);
    c.maxDelivery = 50;
    logic.Load();
    EXPECT_EQ(logic.View().dateText[0], "1 Sep 2025");
    EXPECT_EQ(logic.View().dateText[2], "12 Mar 2026");
    EXPECT_EQ(logic.View().siteCount, "3");
    // Opening reads the site records only.
    EXPECT_EQ(source.refreshedReadings, 0);

    logic.Values().ReportType = 1;
    logic.Cmd_Date_Click(2);
    EXPECT_EQ(logic.Values().FromDate[1], "31 Aug 2025");
    EXPECT_EQ(logic.Values().ToDate[1], "13 Mar 2026");

    logic.Values().ReportType = 0;
    logic.Cmd_Date_Click(3);  // "Get dates" consults the schedules
    EXPECT_EQ(source.refreshedReadings, 3);
    EXPECT_EQ(logic.State().MaxDelivery, 50);
    logic.Cmd_Date_Click(2);
    EXPECT_EQ(logic.Values().FromDate[0], "10 Mar 2026");
    EXPECT_EQ(logic.Values().ToDate[0], "21 Mar 2026");
}

TEST_F(AllocationWindowTest, DatesNeverChosenFollowASeasonThatTodayLiesOutside) {
    AddSite("A", DateSerial(2024, 9, 1), Variant(DateSerial(2025, 2, 20)));
    AddSite("B", DateSerial(2024, 9, 1), Variant(DateSerial(2025, 2, 18)));
    logic.Load();
    EXPECT_EQ(logic.Values().FromDate[0], "18 Feb 2025");
    EXPECT_EQ(logic.Values().ToDate[0], "4 Mar 2025");
    EXPECT_EQ(logic.Values().FromDate[1], "23 Nov 2024");
    EXPECT_EQ(logic.Values().ToDate[1], "21 Feb 2025");

    // A range the user chose stays; the other type's untouched boxes still follow.
    SaveLocalSetting("Allocation", "FromDate1", Variant(std::string("1 Oct 2024")));
    SaveLocalSetting("Allocation", "ToDate1", Variant(std::string("1 Nov 2024")));
    AllocationWindowLogic again{{}, source};
    again.Load();
    EXPECT_EQ(again.Values().FromDate[1], "1 Oct 2024");
    EXPECT_EQ(again.Values().ToDate[1], "1 Nov 2024");
    EXPECT_EQ(again.Values().FromDate[0], "18 Feb 2025");
}

// The four date boxes are kept with English month names: what a French,
// German or English user saved shows as the same dates to each of them, in
// their own words.
TEST_F(AllocationWindowTest, DateBoxesReadTheSameUnderEveryLanguage) {
    const double dates[4] = {DateSerial(2026, 2, 20), DateSerial(2026, 9, 1), DateSerial(2025, 12, 3),
                             DateSerial(2026, 3, 3)};
    const auto boxes = [](AllocationWindowLogic& l) {
        auto& v = l.Values();
        return std::array<std::string*, 4>{&v.FromDate[0], &v.ToDate[0], &v.FromDate[1], &v.ToDate[1]};
    };
    const char* keys[4] = {"FromDate0", "ToDate0", "FromDate1", "ToDate1"};
    AddSite("A", DateSerial(2025, 9, 1), Variant(DateSerial(2026, 3, 10)));
    for (const test::Language& writer : test::Languages()) {
        for (const test::Language& reader : test::Languages()) {
            SCOPED_TRACE(std::string(writer.name) + " then " + reader.name);
            SetLocale(writer.profile);
            AllocationWindowLogic saving{{}, source};
            saving.Load();
            for (std::size_t i = 0; i < 4; ++i) *boxes(saving)[i] = Format(Variant::Date(dates[i]), "d mmm yyyy");
            saving.DoCommand(0);
            EXPECT_EQ(GetLocalSetting("Allocation", "FromDate0", Variant("")).ToText(), "20 Feb 2026");
            SetLocale(reader.profile);
            AllocationWindowLogic again{{}, source};
            again.Load();
            for (std::size_t i = 0; i < 4; ++i) {
                SCOPED_TRACE(keys[i]);
                EXPECT_EQ(*boxes(again)[i], Format(Variant::Date(dates[i]), "d mmm yyyy"));
            }
        }
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

// The margin and image width boxes are kept in cm with a point, so a user
// of the other decimal mark reads the same figures; a comma text an earlier
// build kept is read as its decimal, where "2,5" came back as 2 cm.
TEST_F(AllocationWindowTest, MarginsSavedUnderOneDecimalMarkReadTheSameUnderTheOther) {
    const LocaleProfile point = Locale();
    struct Case {
        char writer;  // 0: the comma texts are stored as they stand
        char reader;
    };
    for (const Case c : {Case{',', '.'}, Case{'.', ','}, Case{0, '.'}, Case{0, ','}}) {
        SCOPED_TRACE(std::string("written under '") + c.writer + "', read under '" + c.reader + "'");
        if (c.writer != 0) {
            SetLocale(test::WithDecimalMark(point, c.writer));
            AllocationWindowLogic saving{{}, source};
            saving.Load();
            saving.WindowValues().Margin[0] = allocation::MarginText(2.5);
            saving.WindowValues().Margin[6] = allocation::MarginText(12.5);
            saving.DoCommand(0);
            EXPECT_EQ(GetLocalSetting("Allocation", "LeftMargin", Variant("")).ToText(), "2.5");
            EXPECT_EQ(GetLocalSetting("Allocation", "ImageWidth", Variant("")).ToText(), "12.5");
        } else {
            SaveLocalSetting("Allocation", "LeftMargin", Variant("2,5"));
            SaveLocalSetting("Allocation", "ImageWidth", Variant("12,5"));
        }
        SetLocale(test::WithDecimalMark(point, c.reader));
        AllocationWindowLogic again{{}, source};
        again.Load();
        EXPECT_DOUBLE_EQ(allocation::MarginCm(again.WindowValues().Margin[0]), 2.5);
        EXPECT_DOUBLE_EQ(allocation::MarginCm(again.WindowValues().Margin[6]), 12.5);
    }
    SetLocale(point);
}

// The gauge scale and the row heights are kept with a point and shown with
// the user's mark, so the run reads the figure the box shows under either
// mark; the stored "0.01" read under a decimal comma as no number, and every
// gauge and symbol of the report lay flat.
TEST_F(AllocationWindowTest, ScaleAndHeightFiguresReadTheSameUnderEitherDecimalMark) {
    const LocaleProfile point = Locale();
    const test::LocaleRestored restored(point);
    struct Case {
        char writer;  // 0: nothing stored yet; ' ': the texts are stored as they stand
        const char* scale;
        const char* height;
        char reader;
        double scaleRead, heightRead;
        const char* scaleShown;
    };
    const Case cases[] = {
        {0, "", "", ',', 0.01, 2, "0,01"},
        {0, "", "", '.', 0.01, 2, "0.01"},
        {',', "0,02", "1,5", '.', 0.02, 1.5, "0.02"},
        {'.', "0.02", "1.5", ',', 0.02, 1.5, "0,02"},
        {' ', "0,02", "1,5", '.', 0.02, 1.5, "0.02"},
        {' ', "0,02", "1,5", ',', 0.02, 1.5, "0,02"},
    };
    AddSite("A", DateSerial(2025, 9, 1), Variant(DateSerial(2026, 3, 10)));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("written '") + c.writer + "' " + c.scale + ", read under '" + c.reader + "'");
        if (c.writer == ' ') {
            SaveLocalSetting("Allocation", "SymbolScaleFactor", Variant(std::string(c.scale)));
            SaveLocalSetting("Allocation", "HeightFactor0", Variant(std::string(c.height)));
        } else if (c.writer != 0) {
            SetLocale(test::WithDecimalMark(point, c.writer));
            AllocationWindowLogic saving{{}, source};
            saving.Load();
            saving.Values().SymbolScaleFactor = c.scale;
            saving.Values().HeightFactor[0] = c.height;
            saving.DoCommand(0);
            EXPECT_EQ(GetLocalSetting("Allocation", "SymbolScaleFactor", Variant("")).ToText(), "0.02");
            EXPECT_EQ(GetLocalSetting("Allocation", "HeightFactor0", Variant("")).ToText(), "1.5");
        }
        SetLocale(test::WithDecimalMark(point, c.reader));
        AllocationWindowLogic again{{}, source};
        again.Load();
        EXPECT_EQ(again.Values().SymbolScaleFactor, c.scaleShown);
        ASSERT_TRUE(again.Model().Initialise());
        EXPECT_FLOAT_EQ(again.State().SymbolScaleFactor, static_cast<float>(c.scaleRead));
        EXPECT_FLOAT_EQ(again.State().HeightFactor[0], static_cast<float>(c.heightRead));
        EXPECT_FLOAT_EQ(again.State().HeightFactor[2], 4.0F);
    }
}

TEST_F(AllocationWindowTest, AnUnreadableDateIsToldByItsKeyAndKept) {
    AddSite("A", DateSerial(2025, 9, 1), Variant(DateSerial(2026, 3, 10)));
    SaveLocalSetting("Allocation", "ToDate1", Variant(std::string("3 brumaire")));
    logic.Load();
    EXPECT_EQ(logic.Values().ToDate[1], "3 brumaire");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("ToDate1 in [Allocation] cannot be read: \"3 brumaire\""),
              std::string::npos)
        << program.Messages().shown[0].text;
    logic.DoCommand(0);
    EXPECT_EQ(GetLocalSetting("Allocation", "ToDate1", Variant("")).ToText(), "3 brumaire");
}

TEST_F(AllocationWindowTest, AnEmptyLastReadingCountsAsDayZero) {
    AddSite("A", DateSerial(2025, 9, 1), Variant(DateSerial(2026, 3, 10)));
    AddSite("B", DateSerial(2025, 9, 1), Variant(""));
    logic.Load();
    EXPECT_EQ(logic.State().EndEarliest, 0);
    EXPECT_EQ(logic.View().dateText[2], "10 Mar 2026");
}

TEST_F(AllocationWindowTest, NothingFoundShowsDashesWithTheirTips) {
    source.createFails = true;
    logic.Load();
    for (const std::string& text : logic.View().dateText) EXPECT_EQ(text, "-");
    EXPECT_EQ(logic.View().dateTip[0], "no 'start earliest' date");
    EXPECT_EQ(logic.View().dateTip[2], "no 'end latest' date");
}

// A season without sites makes no batch: a run says so in one box, the
// current site's name asked for without a site; a batch the user stopped to
// keep the current site's readings adds no box.
TEST_F(AllocationWindowTest, ARunOverNoSiteSaysSoOnce) {
    const struct {
        const char* what;
        bool readingsKept;
        std::vector<std::string> boxes;
    } cases[] = {
        {"no site", false, {"No sites to report: choose the seasons and sites on the Main tab"}},
        {"readings kept", true, {}},
    };
    for (const auto& c : cases) {
        for (const int command : {4, 6}) {
            SCOPED_TRACE(std::string(c.what) + ", command " + std::to_string(command));
            source.createFails = true;
            source.readingsKept = c.readingsKept;
            logic.Load();
            program.Messages().shown.clear();
            if (command == 4) {
                logic.showPreview = [](allocation::AllocationReport& report) {
                    draw::RecordingSurface page{"Pic_HiddenPicture", 2100, 2970, 254};
                    report.Run(&page.Dev(), 1, allocation::OutputPreview);
                };
            }
            logic.DoCommand(command);
            std::vector<std::string> shown;
            for (const ShownMessage& box : program.Messages().shown) shown.push_back(box.text);
            EXPECT_EQ(shown, c.boxes);
        }
    }
}

TEST_F(AllocationWindowTest, TodayButtonsAndArrows) {
    logic.Load();
    auto& v = logic.Values();
    v.FromDate[0] = "1 Apr 2026";
    logic.Cmd_Date_Click(1);  // from the start box, not from today
    EXPECT_EQ(v.ToDate[0], "15 Apr 2026");
    logic.Cmd_Date_Click(0);
    EXPECT_EQ(v.FromDate[0], "15 Mar 2026");
    logic.Cmd_DateChange_Click(0);
    EXPECT_EQ(v.FromDate[0], "14 Mar 2026");
    logic.Cmd_DateChange_Click(3);
    EXPECT_EQ(v.ToDate[0], "16 Apr 2026");
    EXPECT_EQ(logic.View().arrowTip[1], "Change to Sunday, 15 Mar 2026");
    logic.Cmd_DateChange_Click(4);
    EXPECT_EQ(v.DeltaDate[0], "0");
    // Text that is no date leaves the box and its tips alone.
    v.FromDate[0] = "31 Feb";
    logic.Cmd_DateChange_Click(1);
    logic.UpdateDateToolTips();
    EXPECT_EQ(v.FromDate[0], "31 Feb");
    EXPECT_EQ(logic.View().arrowTip[1], "Change to Sunday, 15 Mar 2026");
}

// A search lets the window's events in between sites; a second search or a
// run started from there must wait.
TEST_F(AllocationWindowTest, ASearchAndARunNeverOverlap) {
    for (int i = 0; i < 3; ++i)
        AddSite("S" + std::to_string(i), DateSerial(2025, 9, 1), Variant(DateSerial(2026, 3, 1)));
    logic.Load();
    int nested = 0;
    source.onMove = [&] {
        if (nested++ == 0) {
            logic.GetDateRange(1);
            logic.DoCommand(6);
        }
    };
    std::vector<std::string> clipboard;
    logic.TextRun().setClipboard = [&](const std::string& text) { clipboard.push_back(text); };
    logic.Cmd_Date_Click(3);
    EXPECT_EQ(nested, 3);
    EXPECT_TRUE(clipboard.empty());
    EXPECT_TRUE(logic.View().commandsEnabled);
}

TEST_F(AllocationWindowTest, CloseDuringARunCancelsIt) {
    for (int i = 0; i < 4; ++i)
        AddSite("S" + std::to_string(i), DateSerial(2025, 9, 1), Variant(DateSerial(2026, 3, 1)));
    logic.Load();
    std::vector<std::string> clipboard;
    logic.TextRun().setClipboard = [&](const std::string& text) { clipboard.push_back(text); };
    source.onMove = [&] {
        if (source.position == 2) {
            EXPECT_EQ(logic.View().closeCaption, GetLanguageText(109));
            EXPECT_FALSE(logic.View().commandsEnabled);
            logic.DoCommand(0);
        }
    };
    logic.DoCommand(6);
    ASSERT_EQ(clipboard.size(), 2u);
    EXPECT_EQ(clipboard[1].find("S2"), std::string::npos);
    EXPECT_NE(clipboard[1].find("S1"), std::string::npos);
    EXPECT_EQ(logic.View().closeCaption, GetLanguageText(107));
    EXPECT_TRUE(logic.View().commandsEnabled);
}

// Print asks the printer dialog; three copies are three passes of the
// report in one document, and the printer keeps a count of one so that it
// does not print each pass three times again.
TEST_F(AllocationWindowTest, PrintMakesOnePassPerCopyOnAPrinterSetToOne) {
    auto keeper = std::make_unique<MemoryPrinterKeeper>();
    keeper->printers = {{"Laser1", "Generic PCL", "CUPS"}};
    keeper->printerName = "Laser1";
    MemoryPrinterKeeper* printer = keeper.get();
    SetPrinterKeeper(std::move(keeper));
    ScriptedDialogs dialogs;
    DialogAnswer answer;
    PrinterDialogSettings chosen;
    chosen.deviceName = "Laser1";
    chosen.copies = 3;
    answer.printer = chosen;
    dialogs.answers.push_back(answer);
    AddSite("S1", DateSerial(2025, 9, 1), Variant(DateSerial(2026, 3, 1))).fields["FarmName"] = Variant("Riverbend");
    logic.Load();
    logic.Values().ReportType = allocation::Historical;
    logic.Values().FromDate[1] = "1 Mar 2026";
    logic.Values().ToDate[1] = "14 Mar 2026";
    logic.DoCommand(1);
    EXPECT_EQ(printer->Copies(), 1);
    const std::string log = printer->page.Text();
    std::size_t sheets = 0, ends = 0;
    for (std::size_t at = log.find("NewPage"); at != std::string::npos; at = log.find("NewPage", at + 1)) ++sheets;
    for (std::size_t at = log.find("EndDoc"); at != std::string::npos; at = log.find("EndDoc", at + 1)) ++ends;
    EXPECT_EQ(sheets, 2U) << "three one-page passes";
    EXPECT_EQ(ends, 1U);
    ReleaseProgramPrinter();
    SetPrinterKeeper(nullptr);
}

}  // namespace
}  // namespace terva::test
