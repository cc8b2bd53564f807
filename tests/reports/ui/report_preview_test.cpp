// A site report on the demonstration season previewed as a new user would
// see it, and the example pictures of the gauge, profile and bucket frames.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

#include <filesystem>

#include "draw/draw_keys.h"
#include "draw/printer_keeper.h"
#include "draw/ui/frm_preview_reports.h"
#include "draw/ui/qt_printer_keeper.h"
#include "draw/ui/qt_surfaces.h"
#include "options/graph_options.h"
#include "reports/report_writer.h"
#include "reports/ui/example_pictures_panel.h"
#include "runtime/units/code_tables.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"

namespace terva::test {
namespace {

// Each test lays out its report on the writer below and hands that writer to a preview window, or
// shows the example pictures panel alone. The demonstration season has twelve sites, and the page
// counts and pixel positions in the tests rest on that number.
class ReportPreviewTest : public ProgramTest {
protected:
    void SetUp() override {
        SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
        ASSERT_TRUE(UseDemoSeason(program));
        program.WriteFile("OPCODES2.TXT", ReadFile(std::string(TERVA_RESOURCES_DIR) + "/OPCODES2.TXT"));
        LoadAlignCodes();
    }
    void TearDown() override {
        // The writer is a member and outlives TearDown, so its batch is ended here, while the
        // printer keeper of SetUp or of the test is still in place.
        writer.EndBatch();
        SetPrinterKeeper(nullptr);
    }
    // Items count from 1, so the one just added stands at ItemCount. Coordinates are centimetres
    // from the top left of the section. The reference is returned so that a caller can set one
    // more field, as SiteReport does with Size.
    ReportItem& Add(int section, int opCode, const std::string& source, float x1, float y1, float x2, float y2) {
        writer.AddPrintObject();
        ReportItem& item = writer.Definition().Item(writer.Definition().ItemCount);
        // Fields not set below hold the defaults of ReportItem, whatever AddPrintObject put there.
        item = ReportItem{};
        item.Active = true;
        item.Section = section;
        item.OpCode = opCode;
        item.Source = source;
        item.Options = kDefaultItemOptions;
        item.X1 = x1;
        item.Y1 = y1;
        item.X2 = x2;
        item.Y2 = y2;
        return item;
    }
    // Every site of the current season: a title over a rule, each site's
    // name and gauge, and the page number at the foot.
    void SiteReport() {
        ReportDefinition& d = writer.Definition();
        d.RecordSourceType = 1;
        d.WhichSeason = 2;
        d.WhichSite = 0;
        d.FontName = "Arial";
        d.FontSize = "10";
        // All sections go off first, so only the three switched on below take up room: 2 cm of
        // header, 1.5 cm a site and 1 cm of footer.
        for (int n = 1; n <= kReportSections; ++n) d.Section(n).Active = false;
        for (auto [section, height] :
             {std::pair{report_section::PageHeader, 2.0F}, std::pair{report_section::Detail, 1.5F},
              std::pair{report_section::PageFooter, 1.0F}}) {
            d.Section(section).Active = true;
            d.Section(section).Height = height;
        }
        Add(report_section::PageHeader, 21, "Soil water by site", 0, 0.2F, 12, 1.2F).Size = 16;
        // Y1 equals Y2, so the rule lies flat, 1.6 cm down in the 2 cm header, and spans the 16 cm
        // between the margins.
        Add(report_section::PageHeader, 30, "", 0, 1.6F, 16, 1.6F).Size = 2;
        Add(report_section::Detail, 21, "%NAME%", 0.5F, 0.3F, 9, 1.1F);
        // The gauge keeps its height of 1.3 cm when a test makes the section taller; only the gap
        // to the next site grows.
        Add(report_section::Detail, 36, "", 12, 0.1F, 13, 1.4F);
        Add(report_section::PageFooter, 21, "Page %PAGE%", 0, 0.2F, 5, 0.8F);
    }
    ReportWriter writer;
};

TEST_F(ReportPreviewTest, ASiteReportOfTheDemonstrationSeasonInThePreview) {
    SiteReport();
    Frm_PreviewReports window;
    window.SetParent(&writer);
    window.resize(900, 700);
    window.show();
    // No event loop runs between show() and this check, so the first page must be ready by now.
    EXPECT_EQ(window.lbl_Page->text(), "Page 1");
    EXPECT_FALSE(window.Cmd_DoCmd[4]->isEnabled()) << "Previous on page 1";
    // Twelve sites fit on one page: there is no next page to go to.
    EXPECT_FALSE(window.Cmd_DoCmd[5]->isEnabled()) << "Next on the only page";
    EXPECT_FALSE(window.Cmd_DoCmd[2]->isEnabled()) << "the report writer allows no print setup here";
    ASSERT_TRUE(window.grab().toImage().save(QString::fromStdString(ArtefactFolder() + "/report-preview-window.png")));

    // The page's own pixmap is measured, not the picture of the window, so the window's size does
    // not enter into the positions below.
    const QImage page = window.Pic_HiddenPicture->pixmap().toImage();
    ASSERT_FALSE(page.isNull());
    ASSERT_TRUE(page.save(QString::fromStdString(ArtefactFolder() + "/report-preview-page.png")));
    // Centimetres of the net page (2.5 cm margins) to pixels of the page.
    const double perCm = page.width() / 21.0;
    // Turns a strip of the net page into pixels, shifting it by the 2.5 cm margin. The second site
    // starts at 2.0 + 1.5 = 3.5 cm, which is 6.0 cm down the paper, and its strip is 1.5 cm high
    // and 16 cm wide.
    auto band = [&](double top, double height) {
        return QRect(static_cast<int>(2.5 * perCm), static_cast<int>((2.5 + top) * perCm), static_cast<int>(16 * perCm),
                     static_cast<int>(height * perCm));
    };
    EXPECT_GT(DarkPixels(page, band(0, 2.0)), 200) << "the title and its rule";
    // The strips join without a gap: the first starts at 2 cm and the twelfth at 18.5 cm, ending
    // at 20 cm.
    for (int site = 0; site < 12; ++site) {
        EXPECT_GT(DarkPixels(page, band(2.0 + 1.5 * site, 1.5)), 50) << "site " << site + 1;
    }
    // The strip from 20 to 23 cm stops short of the footer, so a single dark pixel here means a
    // stray item or a thirteenth site.
    EXPECT_EQ(DarkPixels(page, band(2.0 + 1.5 * 12, 3.0)), 0) << "nothing below the last site";
    // The footer stands at the foot of the page and not under the last site: 29.7 cm less two
    // margins is 24.7, less its own 1 cm is 23.7.
    EXPECT_GT(DarkPixels(page, band(23.7, 1.0)), 20) << "the page number";
    // Left of the margin stays white.
    EXPECT_EQ(DarkPixels(page, QRect(0, 0, static_cast<int>(2.4 * perCm), page.height())), 0);

    EXPECT_EQ(writer.Run().TotalPages, 1);
}

// Sites four times as tall fill several pages: Next leads on page by page as
// the preview walks further over the sites, and goes off on the last.
TEST_F(ReportPreviewTest, NextAndPreviousFollowThePagesAsThePreviewWalksOn) {
    SiteReport();
    // Of the 24.7 cm, header and footer leave 21.7, which holds three whole sites of 6 cm; twelve
    // sites so need four pages.
    writer.Definition().Section(report_section::Detail).Height = 6;
    Frm_PreviewReports window;
    window.SetParent(&writer);
    window.resize(900, 700);
    window.show();
    QPushButton* previous = window.Cmd_DoCmd[4];
    QPushButton* next = window.Cmd_DoCmd[5];
    EXPECT_FALSE(previous->isEnabled());
    int page = 1;
    // The bound of 20 ends the loop should Next never go off; the page count below then fails
    // instead of the test hanging.
    while (next->isEnabled() && page < 20) {
        test::Press(window, "Next");
        ++page;
        EXPECT_EQ(window.lbl_Page->text(), QString("Page %1").arg(page));
        EXPECT_TRUE(previous->isEnabled()) << "page " << page;
    }
    // Three 6 cm sites a page of 24.7 cm under a 2 cm header and above a 1 cm footer.
    EXPECT_EQ(page, 4);
    EXPECT_FALSE(next->isEnabled()) << "Next on the last page";
    EXPECT_EQ(writer.Run().TotalPages, 4);
    // Printing from the last page, done or cancelled, leaves the page shown the last.
    for (const bool printed : {false, true}) {
        // A new script for each pass, so the one dialog counted below belongs to this print. The
        // answer must be queued before Print is pressed. The first pass cancels, the second
        // prints.
        test::ScriptedDialogs dialogs;
        dialogs.answers.push_back(printed ? test::DialogAnswer{} : test::DialogAnswer::Cancel());
        test::Press(window, "Print");
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_FALSE(next->isEnabled()) << "Next after a print, printed " << printed;
        EXPECT_EQ(window.lbl_Page->text(), "Page 4");
    }
    test::Press(window, "Previous");
    EXPECT_EQ(window.lbl_Page->text(), "Page 3");
    EXPECT_TRUE(next->isEnabled()) << "Next back from the last page";
    // A print walks every page; the preview steps on from the page it shows.
    test::Press(window, "Previous");
    {
        test::ScriptedDialogs dialogs;
        dialogs.answers.emplace_back();
        test::Press(window, "Print");
    }
    EXPECT_EQ(window.lbl_Page->text(), "Page 2");
    // One step back from page 2 must give page 1. Had the print left the preview at the end of its
    // own walk, this step would land elsewhere.
    test::Press(window, "Previous");
    EXPECT_EQ(window.lbl_Page->text(), "Page 1");
    EXPECT_FALSE(previous->isEnabled());
}

// Print from the preview into a PDF file: the file box opens in the data
// folder, where the program keeps its files, until a PDF is written
// elsewhere; a folder last written to that is gone since counts as none.
TEST_F(ReportPreviewTest, PrintToAPdfFileOpensItsBoxInTheDataFolder) {
    namespace fs = std::filesystem;
    SiteReport();
    // Takes the place of the keeper in memory from SetUp, and must do so before the printer is
    // chosen and the window made.
    SetPrinterKeeper(std::make_unique<QtPrinterKeeper>());
    PrinterKeeper().SetPrinter("PDF file");
    ASSERT_EQ(PrinterKeeper().PrinterName(), "PDF file");
    Frm_PreviewReports window;
    window.SetParent(&writer);
    window.resize(900, 700);
    window.show();
    const std::string filed = program.Home() + "Filed reports";
    fs::create_directories(filed);
    struct Case {
        const char* name;
        std::string lastWrittenTo;  // empty: as the print before left it
        std::string offered;
    };
    // The rows run in order on one window, and each print may change the folder remembered for the
    // next. The first relies on no PDF having been written yet; the folder "gone" is never
    // created.
    const Case cases[] = {
        {"a first PDF", "", program.Home()},
        {"the folder last written to gone", program.Home() + "gone", program.Home()},
        {"a folder written to before", filed, filed},
    };
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.lastWrittenTo.empty()) SaveLocalSetting(keys::PrintPdfFolder, Variant(c.lastWrittenTo));
        ScriptedDialogs dialogs;
        dialogs.answers.emplace_back();
        DialogAnswer file;
        // The running number gives each print its own file name. The first two rows write to the
        // same folder, so with one name the second would find the file of the first and pass
        // without printing.
        file.fileName = c.offered + "/report" + std::to_string(++printed) + ".pdf";
        // Answers are used in order: the empty one accepts the print dialog, this one names the
        // file in the save box, which is why the box is looked up as shown[1].
        dialogs.answers.push_back(file);
        test::Press(window, "Print");
        ASSERT_EQ(dialogs.shown.size(), 2U);
        const ShownDialog& box = dialogs.shown[1];
        EXPECT_EQ(box.kind, "save");
        ASSERT_FALSE(box.control.initDir.empty());
        // Compares the folders on disk and not their spelling, so a trailing slash makes no
        // difference. An empty initDir is ruled out first, as it names no folder to compare.
        EXPECT_TRUE(fs::equivalent(box.control.initDir, c.offered)) << box.control.initDir;
        EXPECT_TRUE(fs::equivalent(fs::path(box.control.fileName).parent_path(), c.offered)) << box.control.fileName;
        EXPECT_TRUE(fs::exists(file.fileName)) << "nothing printed";
    }
}

TEST_F(ReportPreviewTest, TheExamplePicturesFollowTheOutputKindAndTheSliders) {
    ExamplePicturesPanel panel;
    panel.resize(panel.sizeHint());
    panel.show();
    EXPECT_EQ(panel.Slider_Current->value(), 58);
    EXPECT_TRUE(panel.Frame_Gauge[2]->isEnabled());
    EXPECT_FALSE(panel.Txt_GaugeHeight[1]->isEnabled()) << "the printer's gauge has no height of its own";
    const QImage printer = panel.grab().toImage();
    ASSERT_TRUE(printer.save(QString::fromStdString(ArtefactFolder() + "/report-example-pictures.png")));
    for (int n = 1; n <= 3; ++n) {
        // The picture may sit inside a frame, where its position counts from that frame; mapTo
        // gives its place in the grabbed panel.
        const QRect picture(panel.Pic_Example[n]->mapTo(&panel, QPoint(0, 0)), panel.Pic_Example[n]->size());
        EXPECT_GT(DarkPixels(printer, picture), 5) << "example " << n;
    }

    panel.Slider_Bucket->setValue(20);
    EXPECT_EQ(panel.Slider_Bucket->toolTip(), "78 % allocation remaining");
    panel.Slider_Current->setValue(30);
    EXPECT_NE(panel.Slider_Current->toolTip().indexOf("322"), -1) << panel.Slider_Current->toolTip().toStdString();

    // click() acts as a user's press does and sends the group's clicked signal, which setting the
    // button checked would not. For this kind only the gauge frame stays in use.
    panel.Opt_OutputTo->button(picture_output::KmlIcon)->click();
    EXPECT_FALSE(panel.Frame_Gauge[2]->isEnabled());
    EXPECT_FALSE(panel.Frame_Gauge[3]->isEnabled());
    EXPECT_TRUE(panel.Frame_Gauge[1]->isEnabled());
    const QImage kml = panel.grab().toImage();
    ASSERT_TRUE(kml.save(QString::fromStdString(ArtefactFolder() + "/report-example-pictures-kml.png")));
    const QRect gauge(panel.Pic_Example[1]->mapTo(&panel, QPoint(0, 0)), panel.Pic_Example[1]->size());
    EXPECT_GT(DarkPixels(kml, gauge), 5) << "the icon's gauge";
}

TEST_F(ReportPreviewTest, TheFuelColumnListNamesWhereTheColumnStandsAndStoresIt) {
    ExamplePicturesPanel panel;
    panel.show();
    QStringList shown;
    for (int i = 0; i < panel.Cmb_FuelOption->count(); ++i) shown << panel.Cmb_FuelOption->itemText(i);
    EXPECT_EQ(shown, (QStringList{"Full width", "Middle", "Right"}));
    const int kind = panel.Opt_OutputTo->checkedId();
    // The stored option equals the position in the list: Full width 0, Middle 1, Right 2. Choosing
    // Right before Middle means the second check cannot pass on a value left from before.
    panel.Cmb_FuelOption->setCurrentIndex(panel.Cmb_FuelOption->findText("Right"));
    EXPECT_EQ(GOptions().GaugeOption(kind, 8), 2);
    panel.Cmb_FuelOption->setCurrentIndex(panel.Cmb_FuelOption->findText("Middle"));
    EXPECT_EQ(GOptions().GaugeOption(kind, 8), 1);
}

TEST_F(ReportPreviewTest, ExamplePicturesSmallestSizeShowsEveryControl) {
    ExamplePicturesPanel panel;
    panel.resize(panel.minimumSizeHint());
    panel.show();
    const QRect inside(QPoint(0, 0), panel.size());
    // The search goes down through nested widgets. Hidden ones are passed over, and so are those
    // without an object name, such as the helpers Qt makes inside its own controls.
    for (QWidget* w : panel.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty()) continue;
        const QRect at(w->mapTo(&panel, QPoint(0, 0)), w->size());
        // The whole rectangle must lie inside, so a control cut off at the edge fails as well as
        // one wholly outside.
        EXPECT_TRUE(inside.contains(at)) << w->objectName().toStdString();
    }
}

}  // namespace
}  // namespace terva::test
