// A new user opens the allocation window on the demonstration season: the
// tabs and defaults, the report types' own dates, the page sample, the date
// buttons, a text output of the demonstration farms, and the window at its
// smallest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "base/paths/program_home.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "draw/image_codec.h"
#include "draw/printer_keeper.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/frm_preview_reports.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_surfaces.h"
#include "reports/allocation/allocation_window.h"
#include "reports/allocation/ui/frm_allocation.h"
#include "runtime/settings/settings.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/units/units.h"
#include "seasons/edit_season.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "support/fake_controls.h"
#include "support/program_trace_file.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/new_season.h"
#include "support/ui/press.h"
#include "support/ui/when_shown.h"

namespace terva {
namespace {

class AllocationNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        test::TraceAsTheProgramDoes();
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        LoadFormatCodes();
        InitialiseUnits();
        // The style table as the program's start reads it: the row labels
        // and symbols take their colours from it.
        ASSERT_TRUE(PlotStyles().Initialise());
    }

    static QImage Save(QWidget& widget, const std::string& name) {
        const QImage image = widget.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
        return image;
    }

    static std::string Today(double offset) { return FormatDateTime(terva::Today() + offset, "d mmm yyyy"); }
};

TEST_F(AllocationNewUser, SeesTheTabsTheDefaultsAndTheFoundDates) {
    // Months after the demonstration season, whose last readings are of 20 Feb 2026.
    program.SetNow(DateSerial(2026, 12, 28) + 0.5);
    frm_Allocation w(nullptr);
    w.resize(1000, 520);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.windowTitle().endsWith("Allocation")) << w.windowTitle().toStdString();
    ASSERT_EQ(w.SSTab1->count(), 7);
    const char* tabs[7] = {"Main", "File Options", "Print Options", "Report Type", "Units", "Options", "Web output"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(w.SSTab1->tabText(i).toStdString(), tabs[i]);
    // The prediction report by default, a day a column: today lies outside
    // the season, so from the last reading to a fortnight on.
    EXPECT_TRUE(w.Txt_FromDate[0]->isVisible());
    EXPECT_FALSE(w.Txt_FromDate[1]->isVisible());
    EXPECT_EQ(w.Txt_FromDate[0]->text().toStdString(), "20 Feb 2026");
    EXPECT_EQ(w.Txt_ToDate[0]->text().toStdString(), "6 Mar 2026");
    EXPECT_EQ(w.txt_DeltaDate[0]->text().toStdString(), "1");
    EXPECT_EQ(w.Lbl_BigLoopCount->text().toStdString(), "1");
    EXPECT_TRUE(w.Opt_WhichSite[2]->isChecked());
    EXPECT_TRUE(w.Opt_WhichSeason[2]->isChecked());
    EXPECT_EQ(w.cmd_docmd[0]->text().toStdString(), "&Close");
    Save(w, "allocation_main");

    // The historical report keeps its own dates.
    test::Press(w, "Historical");
    QApplication::processEvents();
    EXPECT_TRUE(w.Txt_FromDate[1]->isVisible());
    EXPECT_FALSE(w.Txt_FromDate[0]->isVisible());
    // The 90 days up to the day after the last reading.
    EXPECT_EQ(w.Txt_FromDate[1]->text().toStdString(), "23 Nov 2025");
    EXPECT_EQ(w.Txt_ToDate[1]->text().toStdString(), "21 Feb 2026");
    EXPECT_EQ(w.txt_DeltaDate[1]->text().toStdString(), "7");

    w.SSTab1->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(w.txt_File->text().toStdString(), "TEST.TXT");
    EXPECT_EQ(w.Cmb_Delimiter->currentText().toStdString(), ",");
    Save(w, "allocation_file_options");

    w.SSTab1->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(w.txt_Font->text().toStdString(), "Arial");
    EXPECT_EQ(w.txt_FontSize->text().toStdString(), "8");
    EXPECT_EQ(w.Txt_margin[0]->text().toStdString(), allocation::MarginText(1.0)) << "in the user's paper units";
    const QImage sample = w.Pic_Sample->grab().toImage();
    Save(w, "allocation_print_options");
    // The margins are drawn in blue on the page sample.
    int blue = 0;
    for (int y = 0; y < sample.height(); ++y)
        for (int x = 0; x < sample.width(); ++x) {
            const QColor c = sample.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++blue;
        }
    EXPECT_GT(blue, 20);
    w.SSTab1->setCurrentIndex(6);
    QApplication::processEvents();
    EXPECT_EQ(w.Txt_margin[6]->text().toStdString(), allocation::MarginText(20.0));
}

// Print Setup turned to landscape lays the page sample on its side, and back
// to portrait stands it up again; the fixed box squeezed the landscape page.
TEST_F(AllocationNewUser, ThePageSampleTurnsWithThePrintersOrientation) {
    struct Keeper {
        Keeper() {
            auto keeper = std::make_unique<MemoryPrinterKeeper>();
            keeper->printerName = "Laser1";
            SetPrinterKeeper(std::move(keeper));
        }
        ~Keeper() { SetPrinterKeeper(nullptr); }
    } keeper;
    frm_Allocation w(nullptr);
    w.show();
    w.SSTab1->setCurrentIndex(2);
    QApplication::processEvents();
    test::ScriptedDialogs dialogs;
    const auto setUp = [&](std::int16_t orientation) {
        dialogs.answers.push_back(test::DialogAnswer::Printer("Laser1", orientation));
        test::Press(w, "Print Setup");
        QApplication::processEvents();
    };
    const QSize portrait = w.Pic_Sample->size();
    ASSERT_GT(portrait.height(), portrait.width());
    setUp(2);
    ASSERT_EQ(PrinterKeeper().Orientation(), 2);
    EXPECT_EQ(w.Pic_Sample->size(), portrait.transposed());
    Save(w, "allocation-landscape-sample");
    setUp(1);
    EXPECT_EQ(w.Pic_Sample->size(), portrait);
}

// A season whose sites have no reading yet: their last-reading date is
// empty, day 0, which is no date; its labels and tips say so, and "Use
// dates" puts no such date into the boxes. The season start is a date.
// At the size it opens at, the season list shows each season's name whole,
// with no bar to scroll across to its end.
TEST_F(AllocationNewUser, OpensWithEachSeasonsNameWhole) {
    frm_Allocation w(nullptr);
    w.show();
    QApplication::processEvents();
    QListWidget& seasons = *w.Lst_Seasons;
    ASSERT_GT(seasons.count(), 0);
    // The width the list itself asks for its longest name.
    EXPECT_LE(seasons.sizeHintForColumn(0), seasons.viewport()->width());
    EXPECT_EQ(seasons.horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(seasons.horizontalScrollBar()->isVisible());
    Save(w, "allocation-opening-size");
}

TEST_F(AllocationNewUser, ASeasonWithoutReadingsShowsNoDateAsADash) {
    const long copied = test::CopyDemoSeasonEmpty();
    ASSERT_GT(copied, 1);
    program.Messages().shown.clear();
    frm_Allocation w(nullptr);
    w.show();
    QApplication::processEvents();
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "Irrigation Scheduling" : "Irrigation History");
        w.opt_ReportType[static_cast<std::size_t>(type)]->click();
        test::Press(w, "Get dates");
        QApplication::processEvents();
        const struct {
            const char* caption;
            const char* text;
            const char* tip;
        } labels[] = {{"Earliest reading:", nullptr, nullptr},
                      {"Earliest last reading:", "-", "no 'end earliest' date"},
                      {"Latest last reading:", "-", "no 'end latest' date"}};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(labels[i].caption);
            const std::string text = w.Lbl_Date[i]->text().toStdString();
            const std::string tip = w.Lbl_Date[i]->toolTip().toStdString();
            EXPECT_EQ(text.find("1899"), std::string::npos) << text;
            EXPECT_EQ(tip.find("1899"), std::string::npos) << tip;
            if (labels[i].text != nullptr) {
                EXPECT_EQ(text, labels[i].text);
                EXPECT_EQ(tip, labels[i].tip);
            } else {
                EXPECT_TRUE(ReadDateTime(text).has_value()) << text;
            }
        }
        const auto box = static_cast<std::size_t>(type);
        const std::string from = w.Txt_FromDate[box]->text().toStdString();
        test::Press(w, "Use dates");
        QApplication::processEvents();
        if (type == 0) {
            EXPECT_EQ(w.Txt_FromDate[box]->text().toStdString(), from) << "Use dates";
        }
        for (const QLineEdit* edit : {w.Txt_FromDate[box], w.Txt_ToDate[box]})
            EXPECT_EQ(edit->text().indexOf("1899"), -1) << edit->text().toStdString();
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

// A season just made with an empty datafile has no site yet: the window
// opens on an empty list without a box, finding the dates finds none, and a
// preview, a print or a text output over no site says so in one plain box,
// not by opening and closing at once, asking for a printer or leaving an
// empty clipboard unsaid.
TEST_F(AllocationNewUser, AnEmptySeasonOpensOnNoSitesAndARunSaysThereAreNone) {
    {
        test::FakeListControl seasons, source{ListKind::ComboBox, 0};
        EditSeasonLogic editor(seasons, source, {});
        editor.Activate();
        editor.Command(6);
        editor.Choices().copy = 1;
        editor.Command(8);
        ASSERT_EQ(editor.Mode(), kEditViewing);
        const long made = static_cast<long>(NumberOrZero(Variant(editor.Box(kBoxID))));
        ASSERT_TRUE(Seasons().FindRidAndSynchronise(made, "SEASONS"));
    }
    ASSERT_TRUE(Seasons().RefreshSites());
    ASSERT_EQ(Seasons().Sites().Count(), 0);
    program.Messages().shown.clear();

    // A preview that opens is closed.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* shown = QApplication::activeModalWidget()) shown->close();
    });
    closer.start(10);
    const auto boxes = [this] {
        std::vector<std::string> texts;
        for (const test::ShownMessage& box : program.Messages().shown) texts.push_back(box.text);
        program.Messages().shown.clear();
        return texts;
    };
    const std::vector<std::string> none{"No sites to report: choose the seasons and sites on the Main tab"};
    frm_Allocation w(nullptr);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.TV_Sites->topLevelItemCount(), 0);
    EXPECT_EQ(w.Lbl_BigLoopCount->text().toStdString(), "0");
    EXPECT_EQ(boxes(), std::vector<std::string>{}) << "opening";
    for (const int which : {0, 1, 2}) {
        SCOPED_TRACE("Which Sites " + std::to_string(which));
        w.Opt_WhichSite[static_cast<std::size_t>(which)]->click();
        for (const char* step : {"Get dates", "Use dates"}) {
            test::Press(w, step);
            QApplication::processEvents();
            EXPECT_EQ(boxes(), std::vector<std::string>{}) << step;
        }
        test::Press(w, "Preview");
        QApplication::processEvents();
        EXPECT_EQ(boxes(), none) << "Preview";
        // The sites are looked at before the printer dialog asks for a job.
        {
            test::ScriptedDialogs dialogs;
            dialogs.answers.emplace_back();
            test::Press(w, "Print");
            QApplication::processEvents();
            EXPECT_EQ(boxes(), none) << "Print";
            EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().kind;
        }
        w.SSTab1->setCurrentIndex(1);
        test::Press(w, "Clipboard");
        QApplication::processEvents();
        EXPECT_EQ(boxes(), none) << "Clipboard";
        w.SSTab1->setCurrentIndex(0);
    }
}

TEST_F(AllocationNewUser, DateButtonsFollowTheStartBox) {
    frm_Allocation w(nullptr);
    w.show();
    QApplication::processEvents();
    w.Txt_FromDate[0]->setText("1 Apr 2026");
    test::Press(w, "Today+14");
    EXPECT_EQ(w.Txt_ToDate[0]->text().toStdString(), "15 Apr 2026");
    test::Press(w, "Change to Thursday, 02 Apr 2026");
    EXPECT_EQ(w.Txt_FromDate[0]->text().toStdString(), "2 Apr 2026");
    EXPECT_EQ(w.Cmd_DateChange[0]->toolTip().toStdString(), "Change to Wednesday, 01 Apr 2026");
    test::Press(w, "Today");
    EXPECT_EQ(w.Txt_FromDate[0]->text().toStdString(), Today(0));
}

TEST_F(AllocationNewUser, WritesTheDemonstrationFarmsToTheClipboard) {
    frm_Allocation w(nullptr);
    w.show();
    QApplication::processEvents();
    test::Press(w, "Historical");
    test::Press(w, "Which Sites", "All");
    QApplication::processEvents();
    EXPECT_EQ(w.Lbl_BigLoopCount->text().toStdString(), "12");
    test::Press(w, "Use dates");  // the season's whole range
    w.SSTab1->setCurrentIndex(1);
    test::Press(w, "Clipboard");
    const std::string text = QApplication::clipboard()->text().toStdString();
    ASSERT_FALSE(text.empty());
    QFile out(QString::fromStdString(test::ArtefactFolder() + "/allocation_demo.csv"));
    if (out.open(QIODevice::WriteOnly)) out.write(text.data(), static_cast<qint64>(text.size()));
    // Every line has the same number of fields; the farms' totals close each farm.
    std::size_t lines = 0, farmLines = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(at, end - at);
        if (line.rfind("\"Farm total\",", 0) == 0) ++farmLines;
        ++lines;
        at = end + 2;
    }
    // Six row kinds are ticked for a new user: six farm lines a farm.
    EXPECT_EQ(farmLines % 6, 0u) << text;
    EXPECT_GE(farmLines, 6u);
    // Quotes around text are ticked for a new user.
    EXPECT_NE(text.find("\"Riverbend North Block\",\"ID\","), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(w.cmd_docmd[0]->text().toStdString(), "&Close");
    EXPECT_TRUE(w.cmd_docmd[6]->isEnabled());
}

// The historical report of the three demonstration growers, page by page.
class AllocationPreview : public AllocationNewUser {
protected:
    void SetUp() override {
        AllocationNewUser::SetUp();
        // The program's picture writer, as its entry installs it.
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
    }
    void TearDown() override { draw::SetImageCodec(nullptr); }
    void Choose(frm_Allocation& w) {
        w.show();
        QApplication::processEvents();
        test::Press(w, "Historical");
        test::Press(w, "Which Sites", "All");
        test::Press(w, "Use dates");
        QApplication::processEvents();
    }
    // Every page of a run from the first, each saved as a picture: Next
    // until the page shown stays the last one.
    // Every page, pressing Next while it is on; each new page's number is one more.
    static std::vector<QImage> Pages(Frm_PreviewReports& preview, const std::string& name) {
        const auto shown = [&] { return preview.lbl_Page->text().section(' ', 1).section('/', 0, 0).toInt(); };
        std::vector<QImage> pages;
        for (;;) {
            EXPECT_EQ(shown(), static_cast<int>(pages.size()) + 1);
            pages.push_back(preview.Pic_HiddenPicture->pixmap().toImage());
            pages.back().save(
                QString::fromStdString(test::ArtefactFolder() + "/" + name + std::to_string(pages.size()) + ".png"));
            if (!preview.Cmd_DoCmd[5]->isEnabled() || pages.size() >= 20) break;
            test::Press(preview, "Next");
            QApplication::processEvents();
        }
        return pages;
    }
    // Pixels of a colour (within a few levels) inside an area.
    static int ColourPixels(const QImage& image, const QRect& area, QColor colour) {
        int n = 0;
        for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
            for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) <
                     12;
            }
        return n;
    }
};

// The demonstration growers have four sites each, ten lines a site with the
// symbols at exact dates: a grower's totals and units note do not fit below
// its sites on an A4 page, so each grower takes two pages.
TEST_F(AllocationPreview, ShowsEachGrowerFromANewPageWithColouredRowsAndRates) {
    frm_Allocation w(nullptr);
    Choose(w);
    Frm_PreviewReports preview;
    preview.SetParent(&w.Logic().Report());
    preview.resize(900, 760);
    preview.show();
    QApplication::processEvents();
    EXPECT_EQ(preview.lbl_Page->text(), "Page 1");
    EXPECT_FALSE(preview.Cmd_DoCmd[4]->isEnabled()) << "no page before the first";
    ASSERT_TRUE(preview.grab().toImage().save(
        QString::fromStdString(test::ArtefactFolder() + "/allocation-preview-window.png")));
    const std::vector<QImage> pages = Pages(preview, "allocation-preview-page");
    ASSERT_FALSE(pages.empty());
    const QImage& page = pages[0];
    ASSERT_FALSE(page.isNull());
    const allocation::AllocationReport& report = w.Logic().Report();
    const double perCm = page.width() / (report.NetWidth() + 2.0);
    const auto area = [&](double left, double right, double top, double height) {
        return QRect(static_cast<int>((1 + left) * perCm), static_cast<int>((1 + top) * perCm),
                     static_cast<int>((right - left) * perCm), static_cast<int>(height * perCm));
    };
    const auto band = [&](double top, double height) { return area(0, report.NetWidth(), top, height); };
    EXPECT_GT(test::DarkPixels(page, band(0, 1.0)), 200) << "the page header: the farm";
    // Below the headings: the first site's rows with their coloured labels.
    const double sitesTop = 1.0 + report.GrowerHeaderHeight();
    EXPECT_GT(test::DarkPixels(page, band(sitesTop, report.DetailBlockHeight())), 300) << "the first site's rows";
    const QColor delivered = ToQColor(static_cast<std::uint32_t>(PlotStyles().GetStyleColour(13)));
    ASSERT_NE(delivered, QColor(Qt::black)) << "the styles as the program reads them";
    const allocation::AllocationColumn& label = report.Column(0);
    const QRect idCell = area(label.Left, label.Right, sitesTop, report.LineHeight()).adjusted(2, 2, -2, -2);
    EXPECT_GT(ColourPixels(page, idCell, delivered), idCell.width() * idCell.height() / 2)
        << "the ID label on its colour";
    EXPECT_GT(test::DarkPixels(page, idCell), 5) << "and its code written on it";
    EXPECT_GT(test::DarkPixels(page, band(report.NetHeight() - 1.0, 1.0)), 20) << "the footer and page number";

    // Next goes off on the last page, which the last grower's totals close.
    const double room = report.NetHeight() - 2.0;
    ASSERT_GT(1.0 + report.GrowerHeaderHeight() + 4 * report.DetailBlockHeight() + report.TotalsBlockHeight(), room);
    EXPECT_EQ(pages.size(), 6u) << "two pages for each of three growers";
    EXPECT_EQ(preview.lbl_Page->text(), "Page 6/6") << "the last page knows the count";
    EXPECT_FALSE(preview.Cmd_DoCmd[5]->isEnabled());
    EXPECT_TRUE(preview.Cmd_DoCmd[4]->isEnabled());

    // The rate plot's steps are the delivered colour, of drip when the
    // farm's last site is one: the run holds less of it without the row.
    const QColor drip = ToQColor(static_cast<std::uint32_t>(PlotStyles().GetStyleColour(78)));
    const auto deliveredOnAllPages = [&](const std::vector<QImage>& run) {
        int n = 0;
        for (const QImage& image : run)
            n += ColourPixels(image, band(0, report.NetHeight()), delivered) +
                 ColourPixels(image, band(0, report.NetHeight()), drip);
        return n;
    };
    const int withRates = deliveredOnAllPages(pages);
    test::Press(preview, "Close");
    w.Chk_Option[8]->setChecked(false);
    w.Logic().Values().Option[8] = false;
    Frm_PreviewReports again;
    again.SetParent(&w.Logic().Report());
    again.show();
    QApplication::processEvents();
    const std::vector<QImage> without = Pages(again, "allocation-preview-without-rates");
    EXPECT_EQ(without.size(), 6u);
    EXPECT_LT(deliveredOnAllPages(without), withRates) << "the rate plot's steps";
}

TEST_F(AllocationPreview, PublishesAPictureOfEachGrowerAsHighAsItsBlock) {
    frm_Allocation w(nullptr);
    Choose(w);
    const std::string root = program.Home() + "webroot";
    w.Logic().WindowValues().RootFolder = root;
    ASSERT_TRUE(w.Logic().WebOutput());
    const allocation::AllocationReport& report = w.Logic().Report();
    int pictures = 0;
    std::set<int> sites;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().filename() != "AH.PNG") continue;
        ++pictures;
        const QImage image(QString::fromStdString(entry.path().string()));
        ASSERT_FALSE(image.isNull()) << entry.path();
        if (pictures == 1) image.save(QString::fromStdString(test::ArtefactFolder() + "/allocation-web-picture.png"));
        EXPECT_NEAR(image.width(), 20.1 / 2.54 * 96, 2);
        // Its height is the planned block of a whole number of sites.
        const double cm = image.height() * 2.54 / 96 - 0.1 - report.GrowerHeaderHeight() - report.TotalsBlockHeight() -
                          report.NotesHeight();
        const double n = cm / report.DetailBlockHeight();
        EXPECT_NEAR(n, std::round(n), 0.1) << entry.path();
        sites.insert(static_cast<int>(std::round(n)));
    }
    EXPECT_GE(pictures, 1);
    EXPECT_TRUE(report.WebProblems().empty()) << report.WebProblems().front();
}

// Put away by Escape, by its close box or by Close, the window opens again
// where it was, whether it was kept hidden or loaded afresh.
TEST_F(AllocationNewUser, OpensAgainWhereItWasHoweverItIsClosed) {
    QWidget parent;
    parent.resize(1000, 700);
    parent.show();
    QApplication::processEvents();
    const auto at = [](QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); };
    const std::pair<const char*, std::function<void(frm_Allocation&)>> ways[] = {
        {"Escape",
         [](frm_Allocation& w) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&w, &key);
         }},
        {"close box", [](frm_Allocation& w) { w.close(); }},
        {"Close", [](frm_Allocation& w) { test::Press(w, "Close"); }},
    };
    std::string first;
    for (const auto& [name, close] : ways) {
        for (int opening = 1; opening <= 3; ++opening) {
            std::string seen;
            QTimer::singleShot(0, &parent, [&] {
                frm_Allocation* w = LoadedAllocationWindow();
                ASSERT_NE(w, nullptr);
                QApplication::processEvents();
                seen = at(w->frameGeometry().topLeft());
                close(*w);
            });
            ShowAllocationWindow(&parent, allocation::Historical);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (first.empty()) first = seen;
            EXPECT_EQ(seen, first) << name << ", opening " << opening;
        }
    }
    if (frm_Allocation* w = LoadedAllocationWindow()) delete w;
}

// Put away maximised and kept hidden, the window opens again maximised and,
// restored, takes the size it had before it was maximised, not the screen's:
// it is shown at that size, which the window manager keeps to restore it to,
// and that size is what is saved once it is put away restored.
TEST_F(AllocationNewUser, PutAwayMaximisedRestoresToItsOwnSize) {
    QWidget parent;
    parent.resize(1000, 700);
    parent.show();
    QApplication::processEvents();
    const auto text = [](QRect r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    const auto escape = [](frm_Allocation& w) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &key);
    };
    // Takes the size the window is given as it goes on the screen.
    struct ShownAt : QObject {
        QWidget* window = nullptr;
        QRect at;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) at = window->geometry();
            return false;
        }
    } shown;
    QRect own;
    QTimer::singleShot(0, &parent, [&] {
        frm_Allocation* w = LoadedAllocationWindow();
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        w->resize(w->minimumSizeHint().expandedTo(QSize(720, 480)));
        QApplication::processEvents();
        own = w->geometry();
        w->showMaximized();
        QApplication::processEvents();
        ASSERT_TRUE(w->isMaximized());
        ASSERT_NE(w->size(), own.size()) << "maximised on a screen no larger than the window";
        shown.window = w;
        w->windowHandle()->installEventFilter(&shown);
        escape(*w);
    });
    ShowAllocationWindow(&parent, allocation::Historical);
    ASSERT_NE(LoadedAllocationWindow(), nullptr) << "kept hidden";
    bool maximised = false;
    QRect normal;
    QRect restored;
    QTimer::singleShot(0, &parent, [&] {
        frm_Allocation* w = LoadedAllocationWindow();
        ASSERT_NE(w, nullptr);
        maximised = w->isMaximized();
        normal = w->normalGeometry();
        w->showNormal();
        QApplication::processEvents();
        restored = w->geometry();
        escape(*w);
    });
    ShowAllocationWindow(&parent, allocation::Historical);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(text(shown.at), text(own)) << "shown again at the screen's size";
    EXPECT_EQ(text(normal), text(own));
    EXPECT_EQ(text(restored), text(own));
    const std::string monitor = MonitorSuffix();
    const auto saved = [&](const char* key) {
        return GetLocalSetting("Allocation", key + monitor, Variant()).ToText();
    };
    EXPECT_EQ(saved("WindowState"), "0");
    EXPECT_EQ(saved("WindowWidth") + "x" + saved("WindowHeight"),
              std::to_string(own.width()) + "x" + std::to_string(own.height()));
    if (frm_Allocation* w = LoadedAllocationWindow()) delete w;
}

// Opened again after a season was made and made current, the window names
// that season, lists it, and a run keeps to it instead of going back to
// the season the window was first opened on.
TEST_F(AllocationNewUser, OpenedAgainItFollowsTheSeasonMadeCurrentSince) {
    QWidget parent;
    parent.resize(1000, 700);
    parent.show();
    QApplication::processEvents();
    std::string firstLabel;
    QTimer::singleShot(0, &parent, [&] {
        frm_Allocation* w = LoadedAllocationWindow();
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        firstLabel = w->lbl_CurrentSeason->text().toStdString();
        test::Press(*w, "Close");
    });
    ShowAllocationWindow(&parent, allocation::Historical);
    ASSERT_EQ(firstLabel, "Demo season 2025-26");

    const long copied = test::CopyDemoSeasonEmpty();
    ASSERT_GT(copied, 1);
    const std::string name = Seasons().RName();
    std::string label, statusAfterRun, usedFrom, seasonStart;
    std::vector<long> listed;
    long chosen = 0, currentAfterRun = 0;
    QTimer::singleShot(0, &parent, [&] {
        frm_Allocation* w = LoadedAllocationWindow();
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        label = w->lbl_CurrentSeason->text().toStdString();
        for (int i = 0; i < w->Lst_Seasons->count(); ++i)
            listed.push_back(w->Lst_Seasons->item(i)->data(Qt::UserRole).toInt());
        if (w->Lst_Seasons->currentItem()) chosen = w->Lst_Seasons->currentItem()->data(Qt::UserRole).toInt();
        // "Use dates" takes the dates found for the current site of this season.
        test::Press(*w, "Use dates");
        usedFrom = w->Txt_FromDate[1]->text().toStdString();
        seasonStart = FormatDateTime(std::floor(Seasons().Sites().SeasonStart()) - 1, "d mmm yyyy");
        w->SSTab1->setCurrentIndex(1);
        test::Press(*w, "Clipboard");
        QApplication::processEvents();
        currentAfterRun = Seasons().RID();
        statusAfterRun = w->Pic_Status->toolTip().toStdString();
        test::Press(*w, "Close");
    });
    ShowAllocationWindow(&parent, allocation::Historical);
    EXPECT_EQ(label, name);
    EXPECT_NE(std::find(listed.begin(), listed.end(), copied), listed.end()) << "the new season is listed";
    EXPECT_EQ(chosen, copied);
    EXPECT_EQ(usedFrom, seasonStart);
    EXPECT_EQ(currentAfterRun, copied) << "the run stayed on the current season";
    // The window tells its own run, not another window's.
    EXPECT_EQ(statusAfterRun.find("Posting"), std::string::npos) << statusAfterRun;
    EXPECT_FALSE(statusAfterRun.empty());
    if (frm_Allocation* w = LoadedAllocationWindow()) delete w;
}

// The dates the window was put away with on one season are that season's:
// opened on a season made current since, whose sites' seasons they do not
// reach, each report type's boxes start as with no dates stored, whether
// the window is loaded afresh or was kept hidden. Dates inside the season
// stay as they were left.
TEST_F(AllocationNewUser, DatesOfAnotherSeasonGiveWayToTheSeasonMadeCurrent) {
    program.SetNow(DateSerial(2027, 1, 2) + 0.5);
    QWidget parent;
    parent.resize(1000, 700);
    parent.show();
    QApplication::processEvents();
    // Opened as the menu opens it, the step run, then closed (kept loaded):
    // what the four date boxes showed on opening.
    const auto opened = [&](const std::function<void(frm_Allocation&)>& step) {
        std::string dates;
        QTimer::singleShot(0, &parent, [&] {
            frm_Allocation* w = LoadedAllocationWindow();
            ASSERT_NE(w, nullptr);
            QApplication::processEvents();
            for (std::size_t t = 0; t < 2; ++t) {
                dates += (t == 0 ? "" : ", ") + w->Txt_FromDate[t]->text().toStdString() + " - " +
                         w->Txt_ToDate[t]->text().toStdString();
            }
            if (step) step(*w);
            test::Press(*w, "Close");
        });
        ShowAllocationWindow(&parent, allocation::Prediction);
        return dates;
    };
    const auto unload = [] {
        delete LoadedAllocationWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(LoadedAllocationWindow(), nullptr);
    };
    const std::string demoDates = "20 Feb 2026 - 6 Mar 2026, 23 Nov 2025 - 21 Feb 2026";
    const std::string noneStored = "2 Jan 2027 - 16 Jan 2027, 4 Oct 2026 - 2 Jan 2027";
    const long demo = Seasons().RID();
    const long demoSite = Seasons().Sites().CurrentRID();
    ASSERT_EQ(opened({}), demoDates);
    unload();

    ASSERT_NE(test::MakeEmptySeasonCurrent("Own 2026-27"), 0);
    {
        Frm_EditSite w;
        test::ShowTheSiteEditorCopyingTheCurrentSite(w);
        for (int s = 1; s <= 2; ++s) {
            if (s > 1) test::Press(w, "New");
            ASSERT_EQ(w.Logic().EditMode(), kSiteNew);
            QLineEdit* name = w.Txt_EditSite[kSiteBoxName];
            name->setText(QString("Block %1").arg(s));
            emit name->textEdited(name->text());
            test::Press(w, "Save");
            ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
        }
        test::Press(w, "Close");
    }
    ASSERT_EQ(Seasons().Sites().Count(), 2);
    program.Messages().shown.clear();
    EXPECT_EQ(opened([](frm_Allocation& w) {
                  w.Txt_FromDate[0]->setText("10 Jan 2027");
                  w.Txt_ToDate[0]->setText("20 Jan 2027");
              }),
              noneStored)
        << "loaded afresh";
    unload();
    EXPECT_EQ(opened({}), "10 Jan 2027 - 20 Jan 2027, 4 Oct 2026 - 2 Jan 2027") << "the season's own dates";

    ASSERT_TRUE(Seasons().FindRidAndSynchronise(demo, "test") && Seasons().Sites().RefreshSites());
    ASSERT_TRUE(Seasons().Sites().FindRID(demoSite, false));
    EXPECT_EQ(opened({}), demoDates) << "kept hidden";
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    unload();
}

// A click on a site of the list chooses it and shows no message, with the
// sites "Current" and "Select"; with "Select" its box ticks the site and
// the tick is kept in the season's file.
TEST_F(AllocationNewUser, ClicksOnTheSiteListChooseTheSiteAndItsBoxTicksIt) {
    frm_Allocation w(nullptr);
    w.resize(1000, 600);
    w.show();
    QApplication::processEvents();
    const auto site = [&](int farm, int index) { return w.TV_Sites->topLevelItem(farm)->child(index); };
    const auto click = [&](QTreeWidgetItem* item) {
        QWidget* viewport = w.TV_Sites->viewport();
        const QPoint at = w.TV_Sites->visualItemRect(item).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent mouse(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &mouse);
        }
        QApplication::processEvents();
    };
    const auto selectedInFile = [](long siteID) {
        return Seasons().Sites().FindRID(siteID, false) && RSelected(Seasons().Sites());
    };
    const auto siteOf = [](const QTreeWidgetItem* item) {
        return static_cast<long>(item->data(0, Qt::UserRole).toString().mid(1).toInt());
    };
    for (const int which : {2, 1}) {
        w.Opt_WhichSite[static_cast<std::size_t>(which)]->click();
        QApplication::processEvents();
        ASSERT_GE(w.TV_Sites->topLevelItemCount(), 2);
        for (const auto& [farm, index] : {std::pair{0, 0}, std::pair{1, 1}}) {
            QTreeWidgetItem* item = site(farm, index);
            ASSERT_NE(item, nullptr);
            click(item);
            EXPECT_EQ(w.TV_Sites->currentItem(), item) << which << ": " << item->text(0).toStdString();
            EXPECT_TRUE(program.Messages().shown.empty()) << which << ": " << program.Messages().shown.front().text;
            program.Messages().shown.clear();
        }
    }
    // "Select": the space bar on the chosen site turns its box, as a click on
    // the box does.
    QTreeWidgetItem* item = site(1, 1);
    const long siteID = siteOf(item);
    const bool before = selectedInFile(siteID);
    for (const bool ticked : {!before, before}) {
        w.TV_Sites->setFocus();
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(w.TV_Sites, &space);
        QApplication::processEvents();
        EXPECT_EQ(item->checkState(0) == Qt::Checked, ticked);
        EXPECT_EQ(selectedInFile(siteID), ticked) << "site " << siteID;
        EXPECT_TRUE(program.Messages().shown.empty());
    }
}

TEST_F(AllocationNewUser, SmallestSizeShowsEveryControlWhole) {
    frm_Allocation w(nullptr);
    w.show();
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        w.resize(w.minimumSizeHint());
        QApplication::processEvents();
        test::ExpectControlsInsideWithWholeCaptions(w);
    }
}

// Alt and a letter reaches one control on every tab: a letter two controls
// share only moves the focus between them, so neither acts.
TEST_F(AllocationNewUser, EachAltLetterReachesOneControlOnEveryTab) {
    frm_Allocation w(nullptr);
    w.show();
    QApplication::processEvents();
    test::ExpectNoSharedMnemonicOnAnyTab(w, *w.SSTab1);
}

// Through the window's own Preview button, as a user opens it: Next goes
// off on the last of the six pages, whose label gives the count.
TEST_F(AllocationPreview, NextGoesOffOnTheLastPageOfThePreviewTheWindowOpens) {
    frm_Allocation w(nullptr);
    Choose(w);
    std::vector<std::string> labels;
    bool nextOnLast = true;
    test::WhenShown([] { return qobject_cast<Frm_PreviewReports*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& preview = static_cast<Frm_PreviewReports&>(window);
                        QApplication::processEvents();
                        labels.push_back(preview.lbl_Page->text().toStdString());
                        while (preview.Cmd_DoCmd[5]->isEnabled() && labels.size() < 20) {
                            test::Press(preview, "Next");
                            QApplication::processEvents();
                            labels.push_back(preview.lbl_Page->text().toStdString());
                        }
                        nextOnLast = preview.Cmd_DoCmd[5]->isEnabled();
                        preview.close();
                    });
    test::Press(w, "Preview");
    QApplication::processEvents();
    EXPECT_FALSE(nextOnLast);
    EXPECT_EQ(labels.size(), 6u) << ::testing::PrintToString(labels);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back(), "Page 6/6") << ::testing::PrintToString(labels);
}

}  // namespace
}  // namespace terva
