// The schedule's previewed pages and its web pages per farm, on the fake
// window: a printer layout of name, diagram and notes over season S1,
// pictures written by a codec that records their size, files queued in a
// recording outbox.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/image_codec.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "schedule/outbox.h"
#include "schedule/schedule_commands.h"
#include "schedule/schedule_web_files.h"
#include "schedule_fixture.h"
#include "seasons/seasons.h"
#include "support/decimal_comma.h"
#include "support/html5_check.h"

namespace terva::test {
namespace {

namespace fs = std::filesystem;

// A picture file holds "PNG <width>x<height>".
class SizeCodec : public draw::IImageCodec {
public:
    draw::Picture Decode(const std::string&) const override { return {}; }
    // Writes the size text in place of a real picture, so a test can read a picture's width and
    // height from its file. The stream opens the file but makes no folder; the farm's folder must
    // be there by now.
    void Encode(const draw::Pixels& p, const std::string& path, std::string_view, int) const override {
        std::ofstream(path) << Bytes(p);
    }
    std::string EncodeBytes(const draw::Pixels& p, std::string_view, int) const override { return Bytes(p); }
    static std::string Bytes(const draw::Pixels& p) {
        return "PNG " + std::to_string(p.width) + "x" + std::to_string(p.height);
    }
};

// Keeps the names in the order they are queued, which the tests compare with the order the files
// are needed in. FileCount follows that list, unlike a stub that would answer 0.
class RecordingOutbox : public IOutbox {
public:
    void SetWebDataRoot(std::string_view) override {}
    void SetLocalDataRoot(std::string_view) override {}
    void SetLocalCSSFile(std::string_view) override {}
    void AddFile(std::string_view name) override { files.emplace_back(name); }
    void AddEmail(long, long, std::string_view, std::string_view) override {}
    void AddSMS(long, long, std::string_view) override {}
    int FileCount() const override { return static_cast<int>(files.size()); }
    void DoSendFiles() override {}
    void ShowModal() override { ++shown; }
    void SetUserCancel(bool) override {}
    std::vector<std::string> files;
    int shown = 0;
};

// Read in binary, so the CR LF line ends stay as written and pages can be compared byte for byte.
// A missing file gives an empty string, so a check that some text is absent needs another one
// showing that the page exists.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The screen layout of the program, and a printer layout of the site's
// name, the diagram and a notes column (the site's import name).
std::string Layouts(float recordHeight) {
    // The one height goes into both ROWHEIGHT and LAYOUTSIZE below, so the two entries agree.
    const std::string rh = StrText(recordHeight);
    std::string screen = ReadFile(std::string(TERVA_RESOURCES_DIR) + "/Reports/SCHEDULE.SPT");
    // Keeps the shipped text up to the second layout's title and drops the rest, so that the
    // layout added below is the one the name SchedulingPrinter finds. Its columns take 3.6 + 9 + 2
    // = 14.6 cm, within the 18.5 cm between the margins.
    screen = screen.substr(0, screen.find(" 2 ,0,REPORTTITLE"));
    return screen +
           " 2 ,0,REPORTTITLE,SchedulingPrinter, 1 \r\n"
           " 2 ,0,FIXEDCOLUMN, 1 \r\n"
           " 2 ,0,ROWHEIGHT, " +
           rh +
           " \r\n"
           " 2 ,0,RATESHEIGHT, 2.5 \r\n"
           "2,0,PRINTERMARGIN,1.5,1.5,1,1.5\r\n"
           "2,0,LAYOUTSIZE,0," +
           rh +
           ",1.5,1,1,2,2.5,-1,-1,-1,15,15,-1\r\n"
           " 2 ,1,Text,NAME, 3.6 ,,Left,GGGGGGGGGGGGGGGGGGGG,Site|name 'The name\r\n"
           " 2 ,2,ScheduleDiagram,-, 9 ,,Left,GGGGGGGGGGGGGGGGGGGG,Predicted soil water 'Diagram\r\n"
           " 2 ,3,Text,FROM, 2 ,,Left,GGGGGGGGGGGGGGGGGGGG,Notes 'Notes\r\n";
}

class ScheduleOutputTest : public ScheduleWindowTest {
protected:
    // The base set-up comes first, then its layout file is replaced, before a test's Load builds
    // the window. The added fractions of a day make the clock 09:05, the time the page footers
    // print. Creek gets the folder north7 and Hillside is left without one, so Hillside's pages
    // lie in the web root itself.
    void SetUp() override {
        ScheduleWindowTest::SetUp();
        program.WriteFile("Reports/SCHEDULE.SPT", Layouts(1.2F));
        // The sites have no readings: the date window starts today and runs 20 days.
        program.SetNow(DateSerial(2026, 2, 10) + 9.0 / 24 + 5.0 / 1440);
        Run(all, "UPDATE FARMS SET Folder='north7' WHERE ID=3");
        webRoot = program.Home() + "web/";
        SaveSharedSetting("Export", "LocalDataRoot", Variant(webRoot));
        auto codec = std::make_unique<SizeCodec>();
        draw::SetImageCodec(std::move(codec));
        // The shared pointer now leads to a member of this fixture, so TearDown must clear it
        // before the fixture is destroyed.
        Outbox() = &outbox;
    }
    // Takes off the outbox and the codec while the fixture still stands, and only then lets the
    // base class clean up.
    void TearDown() override {
        Outbox() = nullptr;
        draw::SetImageCodec(nullptr);
        ScheduleWindowTest::TearDown();
    }
    // Loads the window and picks the date modes that give twenty days from the day set above.
    // Tests that change the layout, the farms or the settings do so before this call, since
    // loading reads them.
    ScheduleWindowLogic& Ready() {
        ScheduleWindowLogic& w = Load();
        options->ChooseFromDate(4);
        options->ChooseToDate(2);
        return w;
    }
    // Tuesday 10 to Thursday 12 February: three periods.
    ScheduleWindowLogic& ReadyThreeDays() {
        // Types both dates and raises the two events of an edit for each box, then picks the same
        // date modes as Ready. The short window keeps the worked-out pages small enough to list
        // whole.
        ScheduleWindowLogic& w = Load();
        for (const auto& [box, date] : {std::pair{0, "10 Feb 2026"}, std::pair{1, "12 Feb 2026"}}) {
            optionsView.dates[static_cast<std::size_t>(box)].text = date;
            options->DateChanged(box);
            options->DateLostFocus(box);
        }
        options->ChooseFromDate(4);
        options->ChooseToDate(2);
        return w;
    }
    // The pane the previews are drawn on. Its log also holds earlier drawing, so tests clear it
    // just before the call they look at.
    draw::RecordingDevice& Page() { return *view.panes[0]; }
    // Reads a written file by its path under the web root, such as "north7/sch.htm".
    std::string Web(const std::string& relative) { return Slurp(webRoot + relative); }

    RecordingOutbox outbox;
    std::string webRoot;
};

// A page as the lines it must hold, each ended by CR LF.
std::string PageText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

void Append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

// Everything a farm's page holds before its column headers.
std::vector<std::string> PageTop(const std::string& farm, const std::string& dateWindow) {
    // The style sheet is linked one folder up, which fits a farm with a folder of its own:
    // north7/sch.htm reaches the terva.css of the web root. The farm's name is put in as it
    // stands, so a name with markup characters would have to be passed escaped.
    return {
        "<!DOCTYPE html>",
        "<html>",
        " <head>",
        " <meta charset=\"utf-8\">",
        "<title>" + farm + " SCHEDULE</title>",
        " <link rel=\"stylesheet\" href=\"../terva.css\" type=\"text/css\">",
        " <style>",
        " th.scheduleday {",
        "  font-size:x-small;",
        "  font-size:0.6em;",
        "  font-weight:normal;",
        "  background-color:gray !important;",
        " }",
        ".weekend {background-color:pink !important;}",
        " </style>",
        "</head>",
        "<body>",
        "<div class=\"grower\">" + farm + "</div>",
        "<p>" + dateWindow + "</p>",
        "<table class=\"report\">",
    };
}

// One link per style that has a menu entry. A page carries the links of the other styles in its
// run and not its own, so page 0 ends with the by-day and by-site links.
const std::string kMainLink = "<span class=\"menu\"><a href=\"sch.htm\" title=\"Details\" >Main</a></span>";
const std::string kByDayLink =
    "<span class=\"menu\"><a href=\"sch_dh.htm\" title=\"Summary with Days horizontal, Sites vertical\" >Summary by "
    "Day</a></span>";
const std::string kBySiteLink =
    "<span class=\"menu\"><a href=\"sch_sh.htm\" title=\"Summary with Sites horizontal, Days vertical\" >Summary by "
    "Site</a></span>";

// The end of a page printed at 09:05 on 10 Feb 2026, with its links to the
// other styles' pages the run builds.
std::vector<std::string> PageEnd(const std::vector<std::string>& styleLinks) {
    // The links stand between the printed time and the end of the footer, in style order. With an
    // empty list the two simply follow each other, as on a page built by itself.
    std::vector<std::string> lines = {
        "</table>",
        "<div class=\"footer\">",
        "<span class=\"right\">Printed: 10 Feb 2026 09:05</span>",
    };
    Append(lines, styleLinks);
    Append(lines, {"</div> <!-- footer -->", "</body>", "</html>"});
    return lines;
}

// --- Names and lines -----------------------------------------------------------

TEST(ScheduleWebFiles, NamesClassesAndLines) {
    EXPECT_EQ(WebPageBase(0), "sch");
    EXPECT_EQ(WebPageBase(1), "sch_dh");
    EXPECT_EQ(WebPageBase(2), "sch_sh");
    EXPECT_EQ(WebPageBase(3), "xyz");
    // Rows count from 1, and the first row gets the class "evenrow"; the expected pages below
    // depend on this.
    EXPECT_EQ(WebRowClass(1), "evenrow");
    EXPECT_EQ(WebRowClass(2), "oddrow");
    EXPECT_EQ(WebLine("</div>", "footer"), "</div> <!-- footer -->");
    EXPECT_EQ(WebLine("</div>", ""), "</div>");
    EXPECT_EQ(WebElementText("td", "Qty", ""), "<td>Qty</td>");
    EXPECT_EQ(WebElementText("div", "x", "grower"), "<div class=\"grower\">x</div>");
    // The 0.4 is a time of day and leaves the date text unchanged. A date of 0 means there is none
    // and gives no suffix.
    EXPECT_EQ(WebDateSuffix(DateSerial(2026, 2, 17) + 0.4), "_20260217");
    EXPECT_EQ(WebDateSuffix(0), "");
}

TEST(ScheduleWebFiles, PictureBasesByOperationCode) {
    // One operation code with its source and report number, and the file name base and suffix kind
    // expected back. The report number shows up in one base here, "gr3_" for report 3.
    struct Case {
        int op;
        const char* source;
        int report;
        const char* base;
        int suffix;
    };
    // The source is matched whatever its case: "CRNTAMT" and "prevamt" are both known. Code 45
    // with the source "none" gives an empty base but still sets the suffix to 0, while code 1
    // gives an empty base and -1.
    for (const Case c : {Case{36, "CRNTAMT", -1, "g", 1}, Case{36, "prevamt", -1, "gp", 1},
                         Case{38, "-", -1, "sch", -1}, Case{41, "", -1, "pg", 1}, Case{45, "Weekly", 3, "gr3_", 0},
                         Case{45, "none", -1, "", 0}, Case{52, "", -1, "b", 1}, Case{1, "NAME", -1, "", -1}}) {
        // None of the cases expects 99, so a call that left the suffix unset would show.
        int suffix = 99;
        EXPECT_EQ(WebPictureBase(c.op, c.source, c.report, suffix), c.base) << c.op << c.source;
        EXPECT_EQ(suffix, c.suffix) << c.op;
    }
}

TEST(ScheduleWebFiles, FolderNamesAndFarmIDsAreCheckedBeforeUse) {
    // The empty name passes, as a farm without a folder writes into the web root. Digits, letters
    // and an inner space pass too.
    for (const char* good : {"", "north7", "12g", "Farm one"}) EXPECT_TRUE(IsPlainFolderName(good)) << good;
    // Refused are steps upwards, separators of both kinds, a drive and a control character (the
    // last has a tab in it). One such name could lead the pages out of the web folder.
    for (const char* bad : {"..", ".", "..\\x", "../x", "/tmp/x", "a/b", "C:", "x\ty"}) {
        EXPECT_FALSE(IsPlainFolderName(bad)) << bad;
    }
    std::vector<std::string> refused;
    // Blanks around a number and empty parts are skipped without being reported, so four parts
    // give three IDs.
    EXPECT_EQ(ParseFarmIDs(" 3, 4 ,,12", &refused), (std::vector<std::int32_t>{3, 4, 12}));
    EXPECT_TRUE(refused.empty());
    // A part must be a number as a whole. The leading 3 is not taken out of this one: it yields no
    // ID and goes as a single entry into the refused list.
    EXPECT_EQ(ParseFarmIDs("3) OR (1=1", &refused), std::vector<std::int32_t>{});
    EXPECT_EQ(refused.size(), 1u);
    EXPECT_TRUE(ParseFarmIDs("").empty());
}

// --- Previewed pages ----------------------------------------------------------

TEST_F(ScheduleOutputTest, PreviewPageHasItsFrameHeaderRuleAndFooter) {
    ScheduleWindowLogic& w = Ready();
    ASSERT_TRUE(w.SetCurrentRecord(1));
    // Drops what loading and refreshing drew, so the text searched below is the print's own.
    Page().ClearLog();
    w.PrintReport(0, kOutputPreview);
    const std::string log = Page().Text();
    const std::string window = FormatDateTime(w.fd_ScheduleStartDate, "ddd, d mmm") + " to " +
                               FormatDateTime(w.fd_ScheduleEndDate, "ddd, d mmm yyyy");
    // The box starts 57 pixels down, which is the top margin: 1.5 cm at 96 dpi is 56.7 pixels.
    EXPECT_NE(log.find("DrawText 59,57-754,113 \"Creek   " + window + "\" flags=32 font=MS Sans Serif/13/700"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Printed: 10 Feb 2026 09:05"), std::string::npos);
    EXPECT_NE(log.find("beta"), std::string::npos);
    EXPECT_NE(log.find("delta"), std::string::npos);
    EXPECT_EQ(w.PreviewPageCount(), 1);
    // The sheet is 21.0 by 29.7 cm. The layout's margins of 1.5 and 1 leave 18.5 cm across, and
    // 1.5 at top and bottom leave 26.7 cm down.
    EXPECT_NEAR(w.PrintableWidthCm, 21.0 - 1.5 - 1.0, 0.01);
    EXPECT_NEAR(w.PrintableHeightCm, 29.7 - 3.0, 0.01);
    EXPECT_TRUE(w.fb_Previewing);
    EXPECT_FALSE(view.paneShown[2]);
    // Refresh gives the schedule back.
    w.DoCommand(3);
    EXPECT_FALSE(w.fb_Previewing);
    EXPECT_TRUE(view.paneShown[2]);
    // The preview draws on the header's pane, so leaving it must also give that pane its own
    // height back.
    EXPECT_EQ(view.placed[0].height, w.fi_HeaderHeight);
}

// The schedule of one farm previewed while a site of another farm is
// current (another run left it so): the page is headed by the farm it
// lists, and the key names the irrigation of the rows on it, drip and
// other, not that of the current site. The web pages' keys do the same.
TEST_F(ScheduleOutputTest, PagesAreHeadedAndKeyedByTheFarmTheyList) {
    // Creek's beta and delta drip; of Hillside's sites only Alpha.
    for (const long site : {1, 2, 5}) {
        // FindRID makes the site current, and the mode is then set on that current record, so the
        // two calls belong together.
        ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
        Seasons().Sites().SetIrrigationMode(2);
    }
    ScheduleWindowLogic& w = Ready();
    w.LetWhereID(kWhereFarm, 4);
    ASSERT_EQ(Sites(), (std::vector<int>{4, 2, 3}));
    // Makes a Creek site current while the window lists Hillside, the state in which a heading or
    // key taken from the current site would come out wrong.
    ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
    // Collects the first quoted text of each text call, in drawing order. Calls without a quote
    // are left out, so lines and fills do not appear.
    const auto texts = [](const draw::RecordingDevice& device) {
        std::vector<std::string> out;
        for (const draw::DeviceCall& call : device.Calls()) {
            const auto open = call.args.find('"');
            if ((call.op == "DrawText" || call.op == "TextOut") && open != std::string::npos)
                out.push_back(call.args.substr(open + 1, call.args.find('"', open + 1) - open - 1));
        }
        return out;
    };
    // Counts whole texts that are equal, so "Irrigation" inside a longer text does not count.
    const auto count = [](const std::vector<std::string>& all, const std::string& text) {
        return std::count(all.begin(), all.end(), text);
    };
    Page().ClearLog();
    w.PrintReport(0, kOutputPreview);
    const std::vector<std::string> page = texts(Page());
    const std::string window = FormatDateTime(w.fd_ScheduleStartDate, "ddd, d mmm") + " to " +
                               FormatDateTime(w.fd_ScheduleEndDate, "ddd, d mmm yyyy");
    EXPECT_EQ(count(page, "Hillside   " + window), 1) << ::testing::PrintToString(page);
    EXPECT_EQ(count(page, "Creek   " + window), 0);
    // Alpha is the one drip site listed and Gamma and x are not drip, so the key needs both
    // entries, each once.
    EXPECT_EQ(count(page, "Drip"), 1) << "Alpha";
    EXPECT_EQ(count(page, "Irrigation"), 1) << "Gamma and x";
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 1) << "the current site stays";
    // A group's page by the group's name.
    w.LetWhereID(kWhereGroup, 21);
    Page().ClearLog();
    w.PrintReport(0, kOutputPreview);
    EXPECT_EQ(count(texts(Page()), "North   " + window), 1);

    // Creek's page on the web, with a Hillside site current that is not drip.
    ASSERT_TRUE(Seasons().Sites().FindRID(3, false));
    // The pane on which the pictures of the web pages are drawn, as against pane 0 for the
    // previews.
    draw::RecordingDevice& picture = *view.panes[6];
    picture.ClearLog();
    ASSERT_GT(w.WebReport(0, "3"), 0);
    const std::vector<std::string> pictures = texts(picture);
    // Both of Creek's sites drip, so its key has the drip entry alone, although the current site
    // is of the other kind.
    EXPECT_EQ(count(pictures, "Drip"), 1) << ::testing::PrintToString(pictures);
    EXPECT_EQ(count(pictures, "Irrigation"), 0);
}

TEST_F(ScheduleOutputTest, RowsKeepClearOfTheFooterBand) {
    ScheduleWindowLogic& w = Ready();
    // The spare style has no rows, so this run sets the page sizes and leaves nothing else to
    // disturb the cases.
    w.PrintReport(3, kOutputPreview);
    // The lowest point a row may reach: the printable height less the footer band.
    const float bottom = w.PrintableHeightCm - w.LayoutSizes[3];
    struct Case {
        float pageY, height;
        bool fits;
    };
    // Exactly to the footer's top stays; into the footer does not.
    for (const Case c : {Case{0.5F, bottom - 0.5F, true}, Case{0.5F, bottom - 0.4F, false},
                         Case{w.PrintableHeightCm - 1.2F, 1.2F, false}}) {
        w.Canvas().PageY = c.pageY;
        EXPECT_EQ(w.FitsOnPage(c.height), c.fits) << c.pageY << "+" << c.height;
    }
}

TEST_F(ScheduleOutputTest, RowsThatDoNotFitOpenPagesAndEveryPageIsKept) {
    // Six-centimetre rows: three to a page, the five sites on two.
    program.WriteFile("Reports/SCHEDULE.SPT", Layouts(6));
    ScheduleWindowLogic& w = Ready();
    w.LetWhereID(kWhereAll, 0);
    Page().ClearLog();
    w.PrintReport(0, kOutputPreview);
    ASSERT_EQ(w.RecordCount(), 5);
    EXPECT_EQ(w.PreviewPageCount(), 2);
    const std::string log = Page().Text();
    std::size_t headers = 0;
    // Each page's footer prints this text once, so the number of matches is the number of pages
    // drawn.
    for (std::size_t at = log.find("Printed: "); at != std::string::npos; at = log.find("Printed: ", at + 1)) ++headers;
    EXPECT_EQ(headers, 2u);
    EXPECT_EQ(w.PreviewPageShown(), 1);
    EXPECT_TRUE(w.ShowPreviewPage(2));
    // A page past the last is refused and page 2 stays in view, as the status line shows.
    EXPECT_FALSE(w.ShowPreviewPage(3));
    EXPECT_EQ(view.status, "Page 2 of 2");
}

// The output dialog's answer, the reports run by the window itself.
class WindowCommands : public NoScheduleOutput {
public:
    // Holds the answer that AskOutput gives back, so DoOutput runs as though the user had closed
    // the dialog with it. The reports then go back to the window, which is why the window pointer
    // must be set before DoOutput is called.
    explicit WindowCommands(ScheduleOutputChoice choice) : choice_(std::move(choice)) {}
    ScheduleOutputChoice AskOutput(std::int32_t, std::int32_t, int) override { return choice_; }
    void PrintReport(int style, int destination) override { window->PrintReport(style, destination); }
    int WebReport(int style, const std::string& ids) override { return window->WebReport(style, ids); }
    ScheduleWindowLogic* window = nullptr;

private:
    ScheduleOutputChoice choice_;
};

TEST_F(ScheduleOutputTest, PreviewOfAllStylesKeepsThePagesOfEach) {
    ScheduleWindowLogic& w = Ready();
    // Each style on its own: twenty days across do not fit one page's
    // width, and go on pages of their own, a page's width at a time.
    int own = 0;
    for (int style : {0, 1, 2}) {
        // Each print starts its own set of pages, so the count is added up after every style.
        w.PrintReport(style, kOutputPreview);
        if (style == 1) {
            EXPECT_GE(w.PreviewPageCount(), 2);
        }
        own += w.PreviewPageCount();
    }
    // Style 4 stands for all styles: one DoOutput runs 0, 1 and 2. Its pages must add up to the
    // same number as the three separate prints above.
    WindowCommands commands({4, kOutputPreview, "", 1});
    commands.window = &w;
    w.SetCommands(&commands);
    w.DoOutput(kOutputPreview);
    EXPECT_EQ(w.PreviewPageCount(), own) << "every style's pages kept together";
    EXPECT_EQ(w.PreviewPageShown(), 1);
    EXPECT_TRUE(w.fb_Previewing);
    EXPECT_EQ(w.Canvas().fi_Destination, kOutputScreen);
    // The commands object is a local, so the window must let go of it before the test ends.
    w.SetCommands(nullptr);
}

// The print's box is in the language file's words.
TEST_F(ScheduleOutputTest, ThePrintBoxReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n12039~0~Pas encore d'impression\r\n");
    // The words may already be in memory, so the file just written is read again before the window
    // uses them.
    ReLoadLanguage({});
    ScheduleWindowLogic& w = Ready();
    w.PrintReport(0, kOutputPrinter);
    EXPECT_TRUE(program.Shown("Pas encore d'impression"));
}

TEST_F(ScheduleOutputTest, PrintSaysSoAndDrawsNothing) {
    ScheduleWindowLogic& w = Ready();
    Page().ClearLog();
    w.PrintReport(0, kOutputPrinter);
    EXPECT_TRUE(program.Shown("No Printing yet !"));
    // The box is all that a print gives: the pane stays untouched and no preview page is kept.
    EXPECT_EQ(Page().Text(), "");
    EXPECT_EQ(w.PreviewPageCount(), 0);
}

TEST_F(ScheduleOutputTest, SpareStyleDrawsOnlyFrameHeaderRuleAndFooter) {
    ScheduleWindowLogic& w = Ready();
    Page().ClearLog();
    w.PrintReport(3, kOutputPreview);
    const std::string log = Page().Text();
    EXPECT_NE(log.find("Printed: "), std::string::npos);
    EXPECT_EQ(log.find("beta"), std::string::npos);
    // "Site" is the start of the first column's heading, so its absence shows that the column
    // headers were left out as well as the rows.
    EXPECT_EQ(log.find("Site"), std::string::npos);
}

// The summaries' one-line cells hold their texts whole where the language
// writes longer day and month names: the first column of the sites-across
// style held "Tue, 10 Feb" but cut "mar., 10 févr." at its left.
TEST_F(ScheduleOutputTest, SummaryCellsHoldTheirTextsWholeUnderLongerNames) {
    // Puts the former locale back when the test ends, also when it ends early, so the French names
    // do not reach other tests.
    LocaleRestored restored(Locale());
    LocaleProfile french = Locale();
    french.dayShort = {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."};
    french.monthShort = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                         "juil.", "août",  "sept.", "oct.", "nov.", "déc."};
    SetLocale(french);
    ScheduleWindowLogic& w = ReadyThreeDays();
    for (const int style : {1, 2}) {
        Page().ClearLog();
        w.PrintReport(style, kOutputPreview);
        int dated = 0;
        for (const draw::DeviceCall& c : Page().Calls()) {
            int l = 0, t = 0, r = 0, b = 0;
            // The text runs from the first quote to the last one that stands before the flags, so
            // a quote inside the text does not cut it short.
            const std::size_t open = c.args.find('"'), close = c.args.rfind("\" flags=");
            // Passes over whatever is not a text call with a readable rectangle of left, top,
            // right and bottom.
            if (c.op != "DrawText" || open == std::string::npos || close == std::string::npos ||
                std::sscanf(c.args.c_str(), "%d,%d-%d,%d", &l, &t, &r, &b) != 4)
                continue;
            const std::string text = c.args.substr(open + 1, close - open - 1);
            // The 8 steps over the closing quote, the blank and "flags=" to the number itself.
            const int flags = std::atoi(c.args.c_str() + close + 8);
            // A text that may break goes over several lines, so its length says nothing about the
            // width it needs.
            if (flags & draw::DtWordBreak) continue;
            // The recording page's font: each character 0.6 of its height wide.
            const int height = std::atoi(c.args.c_str() + c.args.find('/', c.args.find("font=")) + 1);
            // Counts characters, not bytes, by skipping the bytes that continue a UTF-8 character:
            // "févr." has six bytes but five characters.
            const auto chars = std::count_if(text.begin(), text.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
            // At a height of 13 a character counts as 8 pixels (7.8 rounded), so the 14 characters
            // of "mar., 10 févr." need a cell at least 112 pixels wide.
            EXPECT_LE(chars * static_cast<int>(std::lround(0.6 * height)), r - l)
                << "style " << style << ": \"" << text << "\" cut by its cell " << c.args;
            if (text.find("févr.") != std::string::npos) ++dated;
        }
        if (style == 2) {
            // Shows that the dated cells were really measured: one in the heading and three for
            // the days. Without it, a style that drew no dates would pass.
            EXPECT_EQ(dated, 4) << "the heading and a row per day";
        }
    }
}

// --- Web pages ------------------------------------------------------------------

TEST_F(ScheduleOutputTest, BuildWebWritesAFarmsPicturesAndPageQueuedInOrder) {
    ScheduleWindowLogic& w = Ready();
    const std::vector<int> before = Sites();
    // The answer is the number of files queued, and the style sheet counts: eight names are listed
    // below. The page comes last, after the pictures it shows.
    EXPECT_EQ(w.WebReport(0, "3"), 8);
    // The style sheet the page links goes with it.
    EXPECT_EQ(outbox.files,
              (std::vector<std::string>{"terva.css", "north7/sch_periods.png", "north7/sch1.png", "north7/sch5.png",
                                        "north7/sch_rates.png", "north7/sch_periodtotals.png", "north7/sch_legend.png",
                                        "north7/sch.htm"}));
    for (const std::string& f : outbox.files) EXPECT_TRUE(fs::exists(webRoot + f)) << f;
    // The window lists what it listed before.
    EXPECT_EQ(Sites(), before);
    const std::string page = Web("north7/sch.htm");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // page begins with the text.
    EXPECT_EQ(
        page.rfind(
            "<!DOCTYPE html>\r\n<html>\r\n <head>\r\n <meta charset=\"utf-8\">\r\n<title>Creek SCHEDULE</title>\r\n",
            0),
        0u);
    EXPECT_NE(page.find("<th>Site<br>name</th>"), std::string::npos);
    EXPECT_NE(page.find("<tr class=\"evenrow\" >\r\n<td>beta</td>\r\n<td><img src=\"sch1.png\""), std::string::npos);
    EXPECT_NE(page.find("<td colspan=\"1\" align=\"right\" >Period totals:</td>"), std::string::npos);
    EXPECT_EQ(page.find("Alpha"), std::string::npos);
    // The two closing tags of 7 characters with their two line ends of 2 make 18, so nothing may
    // follow them.
    EXPECT_EQ(page.substr(page.size() - 18), "</body>\r\n</html>\r\n");
}

TEST_F(ScheduleOutputTest, WebPicturesHaveTheSizesOfWhatTheyShow) {
    ScheduleWindowLogic& w = Ready();
    w.WebReport(0, "3");
    const auto size = [&](const std::string& name) { return Web("north7/" + name); };
    // The diagram, its dates, its totals and its rates share one width, so that they line up in
    // the page's table column; the heights come from the window's own sizes.
    const std::string diagram = std::to_string(w.fl_ScheduleWidth);
    EXPECT_EQ(size("sch1.png"), "PNG " + diagram + "x" + std::to_string(w.fl_RowHeight));
    EXPECT_EQ(size("sch_periods.png"), "PNG " + diagram + "x" + std::to_string(w.fi_DatesHeight));
    EXPECT_EQ(size("sch_periodtotals.png"), "PNG " + diagram + "x" + std::to_string(w.fi_HalfCm));
    EXPECT_EQ(size("sch_rates.png"), "PNG " + diagram + "x" + std::to_string(w.fl_RatesHeight));
    EXPECT_EQ(w.fl_ScheduleWidth, 340);  // 9 cm at 96 dpi
    // Half a centimetre at 96 dpi is 18.9 pixels, rounded to 19.
    EXPECT_EQ(w.fi_HalfCm, 19);
}

TEST_F(ScheduleOutputTest, AllStylesGivePagesPerFarmWithTheirLinks) {
    ScheduleWindowLogic& w = Ready();
    int queued = 0;
    // Names the styles of the run, from which each page takes its links to the others. It is set
    // before the first page is written, since a page is not changed once later styles follow.
    w.WebRunStyles = {0, 1, 2, 3};
    for (int style : {0, 1, 2, 3}) queued += w.WebReport(style, "3,4");
    for (const char* page : {"sch.htm", "sch_dh.htm", "sch_sh.htm", "xyz.htm"}) {
        EXPECT_TRUE(fs::exists(webRoot + "north7/" + page)) << page;
        EXPECT_TRUE(fs::exists(webRoot + page)) << page;  // Hillside has no folder
    }
    // The returned counts add up to the queue's length over all styles and farms, so no file is
    // queued uncounted or counted unqueued.
    EXPECT_EQ(queued, static_cast<int>(outbox.files.size()));
    const std::string spare = Web("xyz.htm");
    EXPECT_NE(spare.find("<tr> <!-- column headers:reportstyle=3 -->\r\n</tr> <!-- column headers -->"),
              std::string::npos);
    for (const char* link : {"href=\"sch.htm\"", "href=\"sch_dh.htm\"", "href=\"sch_sh.htm\""}) {
        EXPECT_NE(spare.find(link), std::string::npos) << link;
    }
    // A page does not link to itself. That the page exists was checked above; an absent file would
    // pass here too.
    EXPECT_EQ(Web("sch_dh.htm").find("href=\"sch_dh.htm\""), std::string::npos);
}

TEST_F(ScheduleOutputTest, SpareStylePageIsTheFrameOnly) {
    ScheduleWindowLogic& w = Ready();
    w.WebReport(3, "3");
    std::vector<std::string> lines = PageTop("Creek", FormatDateTime(w.fd_ScheduleStartDate, "ddd, d mmm") + " to " +
                                                          FormatDateTime(w.fd_ScheduleEndDate, "ddd, d mmm yyyy"));
    Append(lines, {"<tr> <!-- column headers:reportstyle=3 -->", "</tr> <!-- column headers -->"});
    // No run styles were set, so the footer has no links.
    Append(lines, PageEnd({}));
    EXPECT_EQ(Web("north7/xyz.htm"), PageText(lines));
    // With no diagram there are no pictures: the style sheet and the page are the whole queue.
    EXPECT_EQ(outbox.files, (std::vector<std::string>{"terva.css", "north7/xyz.htm"}));
}

// Each style's page of Creek (beta, site 1, and delta, site 5) over three
// days with nothing scheduled, whole and byte for byte.
TEST_F(ScheduleOutputTest, EachStylesPageIsWholeAsWorkedOut) {
    ScheduleWindowLogic& w = ReadyThreeDays();
    // A picture's alt text says what it shows, never where it lies here.
    const auto img = [&](const std::string& name, const std::string& alt) {
        return "<img src=\"" + name + "\" alt=\"" + alt + "\" >";
    };
    // The table of style 0. Pictures are named by site number and rows by position, so delta shows
    // sch5.png in the row that ends with record=2. The period picture is used twice, under the
    // heading and in the last footer row, from the same file.
    const std::vector<std::string> diagram = {
        "<tr> <!-- column headers:reportstyle=0 -->",
        "<th>Site<br>name</th>",
        "<th>Predicted soil water<br>" + img("sch_periods.png", "Periods") + "</th>",
        "<th>Notes</th>",
        "</tr> <!-- column headers -->",
        "<tr class=\"evenrow\" >",
        "<td>beta</td>",
        "<td>" + img("sch1.png", "Predicted soil water: beta") + "</td>",
        "<td>R1</td>",
        "</tr> <!-- /record=1 -->",
        "<tr class=\"oddrow\" >",
        "<td>delta</td>",
        "<td>" + img("sch5.png", "Predicted soil water: delta") + "</td>",
        "<td>R5</td>",
        "</tr> <!-- /record=2 -->",
        "<tr class=\"groupfooter\" > <!-- groupfooter row 1 -->",
        "<td colspan=\"1\" align=\"right\" >Period totals:</td>",
        "<td>" + img("sch_periodtotals.png", "Period totals") + "</td>",
        " <td colspan=\"1\" ></td>",
        "</tr> <!-- groupfooter row 1 -->",
        "<tr class=\"groupfooter\" > <!-- groupfooter row 2 -->",
        "<td colspan=\"1\" align=\"right\" >Delivery rate Kl/hr</td>",
        "<td colspan=\"1\" >" + img("sch_rates.png", "Delivery rates") + "</td>",
        "<td colspan=\"1\" align=\"left\" >" + img("sch_legend.png", "Legend") + "</td>",
        "</tr> <!-- rates groupfooter -->",
        "<tr class=\"groupfooter\" > <!-- groupfooter -->",
        " <td colspan=\"1\" align=\"right\" >Periods:</td>",
        " <td colspan=\"1\" >" + img("sch_periods.png", "Periods") + "</td>",
        " <td colspan=\"1\" ></td>",
        "</tr> <!-- periods groupfooter -->",
    };
    // Nothing scheduled: no start, the empty quantity, no volume.
    const std::vector<std::string> noDelivery = {"<td></td>", "<td>[-]</td>"};
    // The table of style 1: a row per site and two cells per day. Site and Total span both header
    // rows, so the second header row holds only the Start and Qty pairs.
    std::vector<std::string> datesAcross = {
        "<tr> <!-- column headers:reportstyle=1 -->",
        "<th rowspan=\"2\">Site</th>",
        "<td colspan=\"2\">10 Feb</td>",
        "<td colspan=\"2\">11 Feb</td>",
        "<td colspan=\"2\">12 Feb</td>",
        "<th rowspan=\"2\">Total</th>",
        "</tr> <!-- header columns, row 1 -->",
        "<tr> <!-- header columns row 2 -->",
    };
    for (int p = 0; p < 3; ++p) Append(datesAcross, {"<td>Start</td>", "<td>Qty</td>"});
    Append(datesAcross, {"</tr> <!-- column headers -->"});
    // The row number gives both the class and the number in the row's comment, so beta is
    // "evenrow" and delta "oddrow".
    for (const auto& [r, site] : {std::pair{1, "beta"}, std::pair{2, "delta"}}) {
        Append(datesAcross,
               {"<tr class=\"" + WebRowClass(r) + "\" > <!-- WebTotalsRecord:Style=1/" + std::to_string(r) + " -->",
                std::string("<td>") + site + "</td>"});
        for (int p = 0; p < 3; ++p) Append(datesAcross, noDelivery);
        Append(datesAcross, {"<td>-</td>", "</tr>"});
    }
    Append(datesAcross, {"<tr class=\"groupfooter\" > <!-- groupfooter -->", "<td align=\"right\" >Totals:</td>",
                         "<td colspan=\"2\" >-</td>", "<td colspan=\"2\" >-</td>", "<td colspan=\"2\" >-</td>",
                         "<td>-</td>", "</tr> <!-- groupfooter -->"});
    // The table of style 2, turned round: a row per day and two cells per site. Unlike style 1,
    // its Total heading and its totals are aligned right.
    std::vector<std::string> sitesAcross = {
        "<tr> <!-- column headers:reportstyle=2 -->",
        "<th rowspan=\"2\">Date</th>",
        "<td colspan=\"2\">beta</td>",
        "<td colspan=\"2\">delta</td>",
        "<th rowspan=\"2\" align=\"right\">Total</th>",
        "</tr> <!-- header row 1 -->",
        "<tr> <!-- header row 2 -->",
        "<td>Start</td>",
        "<td>Qty</td>",
        "<td>Start</td>",
        "<td>Qty</td>",
        "</tr> <!-- column headers -->",
    };
    for (const auto& [p, day] :
         {std::pair{1, "Tue, 10 Feb"}, std::pair{2, "Wed, 11 Feb"}, std::pair{3, "Thu, 12 Feb"}}) {
        Append(sitesAcross,
               {"<tr class=\"" + WebRowClass(p) + "\" > <!-- WebTotalsRecord:Style=2/" + std::to_string(p) + " -->",
                std::string("<td>") + day + "</td>"});
        // Two sites here, against three days in style 1, so the cells without a delivery repeat
        // twice.
        for (int r = 0; r < 2; ++r) Append(sitesAcross, noDelivery);
        Append(sitesAcross, {"<td>-</td>", "</tr>"});
    }
    Append(sitesAcross, {"<tr class=\"groupfooter\" > <!-- groupfooter -->", "<td align=\"right\" >Totals:</td>",
                         "<td colspan=\"2\" align=\"right\">-</td>", "<td colspan=\"2\" align=\"right\">-</td>",
                         "<td>-</td>", "</tr> <!-- groupfooter -->"});
    struct Case {
        int style;
        std::string page;
        std::vector<std::string> table;
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {0, "sch.htm", diagram, {kByDayLink, kBySiteLink}},
        {1, "sch_dh.htm", datesAcross, {kMainLink, kBySiteLink}},
        {2, "sch_sh.htm", sitesAcross, {kMainLink, kByDayLink}},
    };
    // The three real styles without the spare one, which is why each page below expects exactly
    // the two links to the others.
    w.WebRunStyles = {0, 1, 2};
    for (const Case& c : cases) {
        w.WebReport(c.style, "3");
        std::vector<std::string> lines = PageTop("Creek", "Tue, 10 Feb to Thu, 12 Feb 2026");
        Append(lines, c.table);
        Append(lines, PageEnd(c.links));
        EXPECT_EQ(Web("north7/" + c.page), PageText(lines)) << c.page;
    }
}

// A strict HTML5 parser finds nothing in any page the schedule builds.
TEST_F(ScheduleOutputTest, EveryStylesPageParsesAsHtml5WithoutAnError) {
    // A name with an ampersand and angle brackets, which would break the markup if it were written
    // unescaped.
    Run(all, "UPDATE FARMS SET FarmName='A&B <x>' WHERE ID=3");
    ScheduleWindowLogic& w = Ready();
    w.WebRunStyles = {0, 1, 2, 3};
    for (int style : {0, 1, 2, 3}) w.WebReport(style, "3,4");
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(webRoot)) {
        if (entry.path().extension() != ".htm") continue;
        ++pages;
        EXPECT_EQ(test::Html5Errors(entry.path().string()), "") << entry.path();
    }
    // Four styles for two farms. It also catches a run that wrote no pages, which the loop alone
    // would let pass.
    EXPECT_EQ(pages, 8);
}

// Every link and picture of every page names a file the run wrote and
// handed to the outbox, and no page shows a placeholder.
TEST_F(ScheduleOutputTest, EveryLinkOfEveryPageIsAFileTheRunSends) {
    ScheduleWindowLogic& w = Ready();
    w.WebRunStyles = {0, 1, 2};
    for (int style : {0, 1, 2}) w.WebReport(style, "3,4");
    const std::set<std::string> sent(outbox.files.begin(), outbox.files.end());
    // Takes the quoted value of an href or a src. The raw string has a delimiter of its own
    // because the pattern itself contains a bracket followed by a quote.
    const std::regex reference(R"re((?:href|src)="([^"]*)")re");
    int links = 0;
    for (const std::string& page : outbox.files) {
        if (fs::path(page).extension() != ".htm") continue;
        const std::string text = Web(page);
        // The style block has braces of its own, so the search for a placeholder starts after it.
        const std::string body = text.substr(text.find("</style>"));
        EXPECT_EQ(body.find('{'), std::string::npos) << page;
        const fs::path folder = fs::path(page).parent_path();
        for (auto m = std::sregex_iterator(text.begin(), text.end(), reference); m != std::sregex_iterator(); ++m) {
            // Resolves the link from the page's folder, as a browser would: "../terva.css" in
            // north7/sch.htm becomes "terva.css". From a page in the web root the same link would
            // stay "../terva.css", which is not in the queue, so such a page must link the sheet
            // without the step up.
            const std::string target = (folder / (*m)[1].str()).lexically_normal().generic_string();
            EXPECT_EQ(sent.count(target), 1u) << page << " links " << (*m)[1].str();
            ++links;
        }
    }
    // A pattern that matched nothing would make the loop pass without a check; this lower bound
    // rules that out.
    EXPECT_GT(links, 20);
}

TEST_F(ScheduleOutputTest, EveryStylesPagePassesTheHtmlChecker) {
    // The tool is an outside program, so the test is skipped where the shell cannot find it.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    Run(all, "UPDATE FARMS SET FarmName='A&B <x>' WHERE ID=3");
    ScheduleWindowLogic& w = Ready();
    for (int style : {0, 1, 2, 3}) w.WebReport(style, "3");
    for (const char* page : {"sch.htm", "sch_dh.htm", "sch_sh.htm", "xyz.htm"}) {
        const std::string path = webRoot + "north7/" + page;
        // The messages go into a file beside the page, so that a failure can show them and a
        // complaint is noticed even with an exit code of 0.
        const std::string command = "xmllint --html --noout '" + path + "' 2>'" + path + ".lint'";
        EXPECT_EQ(std::system(command.c_str()), 0) << page;
        EXPECT_EQ(Slurp(path + ".lint"), "") << page;
    }
}

TEST_F(ScheduleOutputTest, SummaryQuantitiesAreFormattedInBothStyles) {
    ScheduleWindowLogic& w = Ready();
    w.WebReport(1, "3");
    w.WebReport(2, "3");
    // Nothing is scheduled in the window: both styles show the empty quantity.
    const std::string dates = Web("north7/sch_dh.htm");
    const std::string sites = Web("north7/sch_sh.htm");
    EXPECT_NE(sites.find("<td>[-]</td>"), std::string::npos);
    EXPECT_NE(dates.find("<td>[-]</td>"), std::string::npos);
    // A bare 0 would mean that the by-day style printed the number without its format.
    EXPECT_EQ(dates.find("<td>0</td>"), std::string::npos);
}

TEST_F(ScheduleOutputTest, FarmAndSiteNamesAreEscapedButLineBreaksStay) {
    Run(all, "UPDATE FARMS SET FarmName='A&B <x>' WHERE ID=3");
    Run(season, "UPDATE SITES SET NAME='<b>beta</b>' WHERE SITE=1");
    // The names were changed in the files behind the program's back, so the databases are closed
    // and the season is opened again before the window reads them.
    CloseAllDatabases();
    ASSERT_TRUE(Open(1));
    ScheduleWindowLogic& w = Ready();
    w.WebReport(0, "3");
    w.WebReport(2, "3");
    const std::string page = Web("north7/sch.htm");
    EXPECT_NE(page.find("<title>A&amp;B &lt;x&gt; SCHEDULE</title>"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"grower\">A&amp;B &lt;x&gt;</div>"), std::string::npos);
    EXPECT_NE(page.find("<td>&lt;b&gt;beta&lt;/b&gt;</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("<th>Site<br>name</th>"), std::string::npos);
    // The name's tag must not come through as markup. The heading's "<br>", which the layout
    // writes as a bar, does not match this text and is checked just above.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(Web("north7/sch_sh.htm").find("<td colspan=\"2\">&lt;b&gt;beta&lt;/b&gt;</td>"), std::string::npos);
}

TEST_F(ScheduleOutputTest, FarmFoldersOutsideTheWebFolderAreRefused) {
    // One folder that steps up with a backslash and one that is an absolute path: neither may
    // become a place to write to.
    for (const char* folder : {"..\\x", "/tmp/terva-north7"}) {
        Run(all, std::string("UPDATE FARMS SET Folder='") + folder + "' WHERE ID=3");
        Run(all, "UPDATE FARMS SET Folder='hill' WHERE ID=4");
        ScheduleWindowLogic& w = Ready();
        outbox.files.clear();
        const std::size_t shown = program.Messages().shown.size();
        w.WebReport(0, "3,4");
        // One box for the refused farm, and the run goes on with the other.
        EXPECT_EQ(program.Messages().shown.size(), shown + 1) << folder;
        EXPECT_TRUE(program.Shown("is not a plain folder name")) << folder;
        // Only the other farm's files, and the web root's style sheet.
        for (const std::string& f : outbox.files) {
            if (f != "terva.css") {
                EXPECT_EQ(f.rfind("hill/", 0), 0u) << f;
            }
        }
        EXPECT_TRUE(fs::exists(webRoot + "hill/sch.htm"));
        EXPECT_FALSE(fs::exists("/tmp/terva-north7"));
        // Where "..\x" would lead if it were followed: the web root is the folder web in the
        // program's home, so one step up from it is the home.
        EXPECT_FALSE(fs::exists(program.Home() + "x"));
        // Each pass changes the farms, so the window is dropped and the next Ready builds a new
        // one.
        window.reset();
    }
}

// The box naming refused farms reads its words from the language file.
TEST_F(ScheduleOutputTest, RefusedFarmsAreToldInTheLanguageFilesWords) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n12640~0~Der Webordner\r\n12641~0~des Betriebs\r\n12642~0~ist kein Ordnername.\r\n"
                      "12643~0~Seine Seiten fehlen.\r\n12644~0~Betriebe haben keinen Ordnernamen.\r\n"
                      "12645~0~Ihre Seiten fehlen:\r\n");
    struct Case {
        const char* hillFolder;
        const char* starts;
        const char* ends;
    };
    // With "hill" only Creek is refused, and the box names that farm in a sentence. With both
    // refused it gives the number and lists them, so the second text starts with "2" and ends with
    // Hillside's folder.
    const Case cases[] = {
        {"hill", "Der Webordner \"..\\x\" des Betriebs \"", "\" ist kein Ordnername.\r\nSeine Seiten fehlen."},
        {"/tmp/terva-hill", "2 Betriebe haben keinen Ordnernamen.\r\nIhre Seiten fehlen:\r\n", "(\"/tmp/terva-hill\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hillFolder);
        Run(all, "UPDATE FARMS SET Folder='..\\x' WHERE ID=3");
        Run(all, std::string("UPDATE FARMS SET Folder='") + c.hillFolder + "' WHERE ID=4");
        ScheduleWindowLogic& w = Ready();
        // Emptied after loading, so the first message below is the report's own.
        program.Messages().shown.clear();
        w.WebReport(0, "3,4");
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        const std::string& text = program.Messages().shown[0].text;
        EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
        // Compares the end of the text. The smaller length is taken because a text shorter than
        // the expected end would otherwise put the start position out of range.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), std::strlen(c.ends))), c.ends) << text;
        window.reset();
    }
}

// "All" builds three styles over the same farms: what is wrong with the
// farms or the web folder is told once for the run, not once a farm and style.
TEST_F(ScheduleOutputTest, AllStylesTellRefusedFarmsAndAnUnwritableFolderOnce) {
    // The folders of both farms, whether the web root cannot be made, a part of the one message
    // expected and whether Hillside's pages are written.
    struct Case {
        const char* northFolder;
        const char* hillFolder;
        bool blockedRoot;
        const char* told;
        bool hillWritten;
    };
    const Case cases[] = {
        {"..\\x", "hill", false, "The web folder \"..\\x\" of the farm", true},
        {"..\\x", "/tmp/terva-hill", false, "2 farms have a web folder that is not a plain folder name", false},
        {"north7", "hill", true, "blocked", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        Run(all, std::string("UPDATE FARMS SET Folder='") + c.northFolder + "' WHERE ID=3");
        Run(all, std::string("UPDATE FARMS SET Folder='") + c.hillFolder + "' WHERE ID=4");
        // Clears the pages of the pass before; otherwise Hillside's from the first case would
        // still be found in the second, which expects none.
        fs::remove_all(webRoot);
        // A plain file stands where a folder is needed, so the web folder below it cannot be made.
        // The setting is not put back, so this case has to come last.
        if (c.blockedRoot) {
            program.WriteFile("blocked", "x");
            SaveSharedSetting("Export", "LocalDataRoot", Variant(program.Home() + "blocked/web/"));
        }
        ScheduleWindowLogic& w = Ready();
        WindowCommands commands({4, kOutputWeb, "3,4", 1});
        commands.window = &w;
        w.SetCommands(&commands);
        outbox.files.clear();
        program.Messages().shown.clear();
        // The question whether to send what was written is the run's own.
        program.Messages().answers = {vbNo, vbNo};
        w.DoOutput(kOutputWeb);
        std::vector<std::string> told;
        for (const test::ShownMessage& m : program.Messages().shown) {
            // Leaves out the question about sending, so what remains is what the run had to tell
            // about farms and folders.
            if (m.text.rfind("Send ", 0) != 0) told.push_back(m.text);
        }
        // Three styles over two farms could tell the same thing up to six times; one box is
        // expected.
        EXPECT_EQ(told.size(), 1u) << (told.empty() ? "" : told.back());
        const std::string first = told.empty() ? std::string() : told.front();
        EXPECT_NE(first.find(c.told), std::string::npos) << first;
        // When several farms are refused, the list gives each by its name with the folder in
        // quotes.
        if (std::string(c.hillFolder) == "/tmp/terva-hill") {
            EXPECT_NE(first.find("Hillside (\"/tmp/terva-hill\")"), std::string::npos) << first;
        }
        for (const char* page : {"sch.htm", "sch_dh.htm", "sch_sh.htm"}) {
            EXPECT_EQ(fs::exists(webRoot + "hill/" + page), c.hillWritten) << page;
        }
        for (const std::string& f : outbox.files) {
            if (f != "terva.css") {
                EXPECT_EQ(f.rfind("hill/", 0), 0u) << f;
            }
        }
        EXPECT_FALSE(fs::exists("/tmp/terva-hill"));
        w.SetCommands(nullptr);
        window.reset();
    }
}

TEST_F(ScheduleOutputTest, NullNamesAndFoldersDoNotStopTheOtherFarms) {
    Run(all, "UPDATE FARMS SET Folder=NULL, FarmName=NULL WHERE ID=3");
    Run(all, "UPDATE FARMS SET Folder='hill' WHERE ID=4");
    ScheduleWindowLogic& w = Ready();
    w.WebReport(0, "3,4");
    // A farm with a NULL folder is treated like one with an empty folder: its page goes into the
    // web root.
    EXPECT_TRUE(fs::exists(webRoot + "sch.htm"));
    EXPECT_TRUE(fs::exists(webRoot + "hill/sch.htm"));
    // The NULL name counts as empty, which leaves the blank before SCHEDULE at the start of the
    // title.
    EXPECT_NE(Web("sch.htm").find("<title> SCHEDULE</title>"), std::string::npos);
}

TEST_F(ScheduleOutputTest, NoFarmChosenAsksForOneAndRunsNoQuery) {
    ScheduleWindowLogic& w = Ready();
    const std::size_t shown = program.Messages().shown.size();
    EXPECT_EQ(w.WebReport(0, ""), 0);
    // One box saying what to do, no failed query behind it.
    ASSERT_EQ(program.Messages().shown.size(), shown + 1);
    EXPECT_EQ(program.Messages().shown.back().text, "Choose at least one farm");
    EXPECT_TRUE(outbox.files.empty());
    // The check for a farm comes before the web folder is made, so not even the empty folder is
    // left behind.
    EXPECT_FALSE(fs::exists(webRoot));
}

TEST_F(ScheduleOutputTest, AnUnwritableWebFolderIsReportedOnceAndNothingIsQueued) {
    // A file where the web folder should be.
    program.WriteFile("blocked", "x");
    // The path leads through the plain file just written, so the folder cannot be created.
    SaveSharedSetting("Export", "LocalDataRoot", Variant(program.Home() + "blocked/web/"));
    ScheduleWindowLogic& w = Ready();
    const std::size_t shown = program.Messages().shown.size();
    program.Messages().answers = {vbCancel};
    // Two farms would meet the same failure; the run gives 0 files and, as the next check shows,
    // one box.
    EXPECT_EQ(w.WebReport(0, "3,4"), 0);
    EXPECT_EQ(program.Messages().shown.size(), shown + 1);
    EXPECT_TRUE(outbox.files.empty());
}

TEST_F(ScheduleOutputTest, GaugePicturesCarryTheLatestReadingDateWhenAsked) {
    SaveSharedSetting("Export", "FileDateSuffix1", Variant("1"));
    // Site 1 alone gets this reading date. Its gauges are therefore expected with the suffix and
    // those of site 5 without one, in the same run.
    Run(season, "UPDATE SITES SET LPRBDATE=" + StrText(DateSerial(2026, 2, 17)) + " WHERE SITE=1");
    // The reading date went straight into the season's file, so the season is opened again to read
    // it.
    CloseAllDatabases();
    ASSERT_TRUE(Open(1));
    program.WriteFile("Reports/SCHEDULE.SPT",
                      Layouts(1.2F) + " 2 ,4,Gauge,CRNTAMT, 1.3 ,,Centre,GGGGGGGGGGGGGGGGGGGG,Now 'Gauge\r\n" +
                          " 2 ,5,Gauge,PREVAMT, 1.3 ,,Centre,GGGGGGGGGGGGGGGGGGGG,Before 'Gauge\r\n");
    // Made after the two gauge columns are in the layout file, since the window takes its columns
    // from there when it loads.
    ScheduleWindowLogic& w = Ready();
    w.WebReport(0, "3");
    for (const char* name : {"north7/g1_20260217.png", "north7/gp1_20260217.png", "north7/g5.png", "north7/gp5.png"}) {
        EXPECT_NE(std::find(outbox.files.begin(), outbox.files.end(), name), outbox.files.end())
            << name << " among " << ::testing::PrintToString(outbox.files);
    }
    // A gauge is as wide as its column: 1.3 cm at 96 dpi is 49.1 pixels, rounded to 49. Its height
    // is that of the row.
    const float gauge = 1.3F * 96 / 2.54F;
    EXPECT_EQ(Web("north7/g5.png"),
              "PNG " + std::to_string(static_cast<int>(std::lround(gauge))) + "x" + std::to_string(w.fl_RowHeight));
}

}  // namespace
}  // namespace terva::test
