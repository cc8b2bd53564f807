// A new user on the demonstration season previews the schedule of the
// current grower and builds the web pages of one grower through the
// "Schedule Output" dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "base/paths/program_home.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_format.h"
#include "draw/image_codec.h"
#include "draw/printer_keeper.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_image_codec.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule/outbox.h"
#include "schedule/ui/frm_schedule.h"
#include "schedule/ui/frm_schedule_options.h"
#include "schedule/ui/frm_schedule_output.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/decimal_comma.h"
#include "support/program_trace_file.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"

namespace terva {
namespace {

class QueueOutbox : public IOutbox {
public:
    void SetWebDataRoot(std::string_view) override {}
    void SetLocalDataRoot(std::string_view) override {}
    void SetLocalCSSFile(std::string_view) override {}
    void AddFile(std::string_view name) override { files.emplace_back(name); }
    void AddEmail(long, long, std::string_view, std::string_view) override {}
    void AddSMS(long, long, std::string_view) override {}
    int FileCount() const override { return static_cast<int>(files.size()); }
    void DoSendFiles() override {}
    void ShowModal() override {}
    void SetUserCancel(bool) override {}
    std::vector<std::string> files;
};

class ScheduleOutputNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        test::TraceAsTheProgramDoes();
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        ASSERT_TRUE(PlotStyles().Initialise());
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        Outbox() = &outbox;
        // The program's picture writer, as its entry installs it.
        draw::SetImageCodec(std::make_unique<draw::QtImageCodec>());
    }
    void TearDown() override {
        Outbox() = nullptr;
        draw::SetImageCodec(nullptr);
    }
    static QImage Grab(QWidget& w, const std::string& name) {
        QApplication::processEvents();
        const QImage image = w.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
        return image;
    }
    // Presses the dialog's button once the schedule's command has shown it.
    static void AnswerDialog(frm_Schedule& window, int style, int button, bool* seen) {
        QTimer::singleShot(0, [&window, style, button, seen] {
            Frm_ScheduleOutput& d = window.OutputDialog();
            *seen = d.isVisible();
            d.Opt_ReportStyle->button(style)->setChecked(true);
            d.Cmd_DoIt[static_cast<std::size_t>(button)]->click();
        });
    }
    // The schedule opened as a user opens it, then File > Output's web pages
    // in the given style, with No to sending them; true when the dialog showed.
    bool BuildWeb(frm_Schedule& window, int style) {
        window.resize(1000, 700);
        window.show();
        window.Activate();
        QApplication::processEvents();
        bool seen = false;
        program.Messages().answers = {vbNo};
        AnswerDialog(window, style, kOutputWeb, &seen);
        window.MenuItem(kMenuFile, 1)->trigger();
        return seen;
    }
    // The last file queued, as written.
    std::string LastQueued(const ScheduleWindowLogic& logic) const {
        std::ifstream in(logic.fs_LocalDataRoot + outbox.files.back(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    QueueOutbox outbox;
};

TEST_F(ScheduleOutputNewUser, PreviewsTheGrowersScheduleAsAPage) {
    frm_Schedule window;
    window.resize(1000, 800);
    window.show();
    window.Activate();
    QApplication::processEvents();
    ScheduleWindowLogic& logic = window.Logic();
    ASSERT_EQ(logic.RecordCount(), 4);
    bool seen = false;
    AnswerDialog(window, 0, kOutputPreview, &seen);
    window.MenuItem(kMenuFile, 1)->trigger();
    EXPECT_TRUE(seen);
    ASSERT_TRUE(logic.fb_Previewing);
    ASSERT_EQ(logic.PreviewPageCount(), 1);
    QWidget* page = window.Pic_ListBox[0];
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(window.Pic_ListBox[2]->isVisible());
    const QImage image = Grab(window, "frm_Schedule_preview");
    const double ratio = image.devicePixelRatio();
    const QPoint origin = page->mapTo(&window, QPoint(0, 0));
    const auto at = [&](int x, int y) {
        return image.pixelColor(static_cast<int>((origin.x() + x) * ratio), static_cast<int>((origin.y() + y) * ratio));
    };
    // The dotted red frame down the left margin.
    int red = 0;
    for (int y = logic.LeftMarginPx; y < logic.LeftMarginPx + 200; ++y) {
        for (int dx = -1; dx <= 1; ++dx) red += at(logic.LeftMarginPx + dx, y) == QColor(255, 0, 0) ? 1 : 0;
    }
    EXPECT_GE(red, 20);
    // The bold header text in its band.
    const int headerBottom = static_cast<int>(logic.LayoutSizes[2] * 96 / 2.54);
    const QPoint top = origin + QPoint(logic.LeftMarginPx + 2, logic.LeftMarginPx);
    EXPECT_GT(test::DarkPixels(image, QRect(top * ratio, QSize(300, headerBottom) * ratio)), 100);
    // One ruled row per site under the column headers: black rules across
    // the page, at the right edge of the printable area's last column.
    const int x = logic.Canvas().PageRightPx - 3;
    int rules = 0;
    bool inRule = false;
    for (int y = logic.LeftMarginPx + headerBottom; y < page->height() - 80; ++y) {
        const bool black = at(x, y).lightness() < 60;
        if (black && !inRule) ++rules;
        inRule = black;
    }
    // Header rule, column headers' rule, four rows, the totals' rules and the footer.
    EXPECT_GE(rules, 1 + 4);
    // The wheel over the page reads down it.
    ASSERT_GT(window.VScroll_Sites->maximum(), 0);
    const int pageTop = page->y();
    const QPointF point(page->width() / 2.0, 40);
    QWheelEvent wheel(point, page->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &wheel);
    QApplication::processEvents();
    EXPECT_GT(window.VScroll_Sites->value(), 0);
    EXPECT_LT(page->y(), pageTop);
    window.close();
}

// The status line counts the pages of the preview shown: a preview of one
// page after one of several said "Page 1 of 3" over its only page.
TEST_F(ScheduleOutputNewUser, TheStatusLineCountsThePagesOfThePreviewShown) {
    frm_Schedule window;
    window.resize(1000, 800);
    window.show();
    window.Activate();
    QApplication::processEvents();
    ScheduleWindowLogic& logic = window.Logic();
    const auto status = [&] { return window.lbl_status[0]->text().toStdString(); };
    for (const int style : {4, 0}) {
        bool seen = false;
        AnswerDialog(window, style, kOutputPreview, &seen);
        window.MenuItem(kMenuFile, 1)->trigger();
        ASSERT_TRUE(seen) << style;
        QApplication::processEvents();
        if (style == 4) {
            ASSERT_GT(logic.PreviewPageCount(), 1);
            EXPECT_EQ(status(), "Page 1 of " + std::to_string(logic.PreviewPageCount()));
        } else {
            ASSERT_EQ(logic.PreviewPageCount(), 1);
            EXPECT_EQ(status().find("Page "), std::string::npos) << status();
        }
    }
    window.close();
}

// The mouse over a previewed page leaves the page and its count on the
// status line: a move wrote "{}" over "Page 1 of 5" and a press "nothing";
// neither button leaves the preview.
TEST_F(ScheduleOutputNewUser, TheMouseOverAPreviewedPageChangesNothing) {
    frm_Schedule window;
    window.resize(1000, 800);
    window.show();
    window.Activate();
    QApplication::processEvents();
    ScheduleWindowLogic& logic = window.Logic();
    bool seen = false;
    AnswerDialog(window, 4, kOutputPreview, &seen);
    window.MenuItem(kMenuFile, 1)->trigger();
    ASSERT_TRUE(seen);
    QApplication::processEvents();
    ASSERT_GT(logic.PreviewPageCount(), 1);
    const std::string count = "Page 1 of " + std::to_string(logic.PreviewPageCount());
    ASSERT_EQ(window.lbl_status[0]->text().toStdString(), count);
    QWidget* page = window.Pic_ListBox[0];
    const QPoint at(page->width() / 3, 60);
    test::MouseAt(page, QEvent::MouseMove, at, Qt::NoButton);
    EXPECT_EQ(window.lbl_status[0]->text().toStdString(), count) << "moved over the page";
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        test::MouseAt(page, QEvent::MouseButtonPress, at, button);
        test::MouseAt(page, QEvent::MouseMove, at + QPoint(15, 5), button);
        test::MouseAt(page, QEvent::MouseButtonRelease, at + QPoint(15, 5), Qt::NoButton);
        QApplication::processEvents();
        EXPECT_TRUE(logic.fb_Previewing) << button;
        EXPECT_EQ(logic.PreviewPageShown(), 1) << button;
        EXPECT_EQ(window.lbl_status[0]->text().toStdString(), count) << button;
    }
    window.close();
}

// The panes' ground under the page is painted again as they hide: the
// white right of the last column and the totals' yellow under them stayed
// on the screen beside a previewed page, where the window's grey belongs.
TEST_F(ScheduleOutputNewUser, ThePreviewedPageLiesOnTheGreyEverywhere) {
    frm_Schedule window;
    window.resize(1400, 800);
    window.show();
    window.Activate();
    QApplication::processEvents();
    QWidget& ground = *window.Pic_ViewPort;
    // The ground beyond every pane: right of the last column, below the totals.
    QRegion bare(ground.rect());
    for (int pane = 0; pane < 6; ++pane) bare -= window.Pic_ListBox[static_cast<std::size_t>(pane)]->geometry();
    ASSERT_FALSE(bare.isEmpty());
    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } painted;
    ground.installEventFilter(&painted);
    bool seen = false;
    AnswerDialog(window, 0, kOutputPreview, &seen);
    window.MenuItem(kMenuFile, 1)->trigger();
    ASSERT_TRUE(seen);
    QApplication::processEvents();
    ground.removeEventFilter(&painted);
    ASSERT_FALSE(window.Pic_ListBox[3]->isVisible());
    EXPECT_TRUE((bare - painted.region).isEmpty()) << "the ground left unpainted beside the page";
    const QRegion beside = bare - window.Pic_ListBox[0]->geometry();
    ASSERT_FALSE(beside.isEmpty());
    const QImage image = ground.grab().toImage();
    EXPECT_EQ(image.pixelColor(beside.begin()->center()), ground.palette().window().color());
    window.close();
}

// Out of a preview the diagram comes back: by "Refresh", and by the window
// closed with its "Close" and opened again. Its panes, bars and boxes show
// and "Preview" previews again.
TEST_F(ScheduleOutputNewUser, TheDiagramComesBackAfterAPreview) {
    frm_Schedule window;
    window.resize(1000, 800);
    window.show();
    window.Activate();
    QApplication::processEvents();
    ScheduleWindowLogic& logic = window.Logic();
    const std::function<void()> backs[] = {
        [&] { test::Press(window, "Read the layout again and draw every row"); },
        [&] {
            window.cmd_doit[0]->click();
            QApplication::processEvents();
            ASSERT_FALSE(window.isVisible());
            window.show();
            window.Activate();
        },
    };
    for (int how = 0; how < 2; ++how) {
        bool seen = false;
        AnswerDialog(window, 0, kOutputPreview, &seen);
        // "Print", and the output box's Preview chosen.
        window.cmd_doit[5]->click();
        ASSERT_TRUE(seen) << how;
        ASSERT_TRUE(logic.fb_Previewing) << how;
        ASSERT_FALSE(window.Pic_ListBox[2]->isVisible()) << how;
        backs[how]();
        QApplication::processEvents();
        EXPECT_FALSE(logic.fb_Previewing) << how;
        for (int pane = 1; pane < 6; ++pane)
            EXPECT_TRUE(window.Pic_ListBox[static_cast<std::size_t>(pane)]->isVisible()) << how << " pane " << pane;
        EXPECT_TRUE(window.cmb_Farm->isEnabled()) << how;
        EXPECT_TRUE(window.cmd_doit[4]->isEnabled()) << how;
        EXPECT_GT(test::DarkPixels(window.Pic_ListBox[3]->grab().toImage(), window.Pic_ListBox[3]->rect()), 50)
            << how << ": no rows drawn";
    }
    window.close();
}

// The shipped printer layout fits the papers a new user has; a paper that
// is too narrow is said in words, not with the developer's offset.
TEST_F(ScheduleOutputNewUser, TheShippedPrinterLayoutFitsA4AndLetterPortrait) {
    frm_Schedule window;
    window.resize(1000, 800);
    window.show();
    window.Activate();
    QApplication::processEvents();
    ScheduleWindowLogic& logic = window.Logic();
    struct Case {
        const char* paper;
        std::int16_t size;
        bool fits;
    };
    for (const Case& c : {Case{"A4", 9, true}, Case{"Letter", 1, true}, Case{"A5", 11, false}}) {
        SCOPED_TRACE(c.paper);
        PrinterKeeper().SetOrientation(1);
        PrinterKeeper().SetPaperSize(c.size);
        program.Messages().shown.clear();
        logic.PrintReport(0, kOutputPreview);
        ASSERT_EQ(logic.PreviewPageCount(), 1);
        EXPECT_EQ(logic.Canvas().TileRequired, !c.fits);
        EXPECT_EQ(program.Shown(GetLanguageText(12016) + "\r\n" + GetLanguageText(12017) + ": " +
                                Format(logic.PrintableWidthCm, "0.0") + " cm"),
                  !c.fits);
        for (const auto& m : program.Messages().shown) EXPECT_EQ(m.text.find("Xoffset"), std::string::npos) << m.text;
    }
    PrinterKeeper().SetPaperSize(9);
    window.close();
}

TEST_F(ScheduleOutputNewUser, BuildsTheWebPagesOfOneGrower) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = window.Logic();
    EXPECT_TRUE(BuildWeb(window, 0));
    ASSERT_FALSE(outbox.files.empty());
    EXPECT_TRUE(program.Shown("Send " + std::to_string(outbox.files.size()) + " files now ?"));
    EXPECT_EQ(outbox.files.back().substr(outbox.files.back().size() - 7), "sch.htm");
    const std::string root = logic.fs_LocalDataRoot;
    // The diagrams are as wide as the dates' picture of the printer layout
    // the pages use (the screen's layout is back by now).
    int diagramWidth = 0;
    for (const std::string& f : outbox.files) {
        if (std::filesystem::path(f).filename() == "sch_periods.png")
            diagramWidth = QImage(QString::fromStdString(root + f)).width();
    }
    ASSERT_GT(diagramWidth, 0) << ::testing::PrintToString(outbox.files);
    int diagrams = 0;
    for (const std::string& f : outbox.files) {
        ASSERT_TRUE(std::filesystem::exists(root + f)) << f;
        const std::string name = std::filesystem::path(f).filename().string();
        if (name.rfind("sch", 0) != 0 || name.find('_') != std::string::npos || name.size() < 8) continue;
        if (name == "sch.htm") continue;
        QImage picture(QString::fromStdString(root + f));
        ASSERT_FALSE(picture.isNull()) << f;
        // A site's diagram: the diagram column's width by a row's height.
        EXPECT_EQ(picture.width(), diagramWidth) << f;
        EXPECT_EQ(picture.height(), logic.fl_RowHeight) << f;
        ++diagrams;
    }
    EXPECT_EQ(diagrams, 4) << ::testing::PrintToString(outbox.files);
    // The screen shows the grower's rows again.
    EXPECT_EQ(logic.RecordCount(), 4);
    window.close();
}

// The summaries show the grower's irrigations: the set-up of an output
// empties the period totals, so they must be worked out again for them.
TEST_F(ScheduleOutputNewUser, SummaryPagesShowTheGrowersIrrigations) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = window.Logic();
    ASSERT_TRUE(BuildWeb(window, 1));
    ASSERT_FALSE(outbox.files.empty());
    ASSERT_EQ(std::filesystem::path(outbox.files.back()).filename(), "sch_dh.htm");
    const std::string page = LastQueued(logic);
    EXPECT_TRUE(std::regex_search(page, std::regex("<td>[0-2][0-9]:[0-5][0-9]</td>"))) << page;
    // The grand total closes the totals row.
    const std::size_t end = page.find("</tr> <!-- groupfooter -->");
    ASSERT_NE(end, std::string::npos);
    const std::size_t cell = page.rfind("<td>", end);
    EXPECT_NE(page.substr(cell, end - cell), "<td>-</td>\r\n");
    // The previewed summary adds up the same.
    logic.PrintReport(2, kOutputPreview);
    EXPECT_GT(logic.Gains().TotalVolume(), 0);
    window.close();
}

// A site without an area has no volume, but its row of the summary shows
// when its irrigations start and the depth they need, where it read "[-]"
// as if none were due; the volumes' totals leave it out.
TEST_F(ScheduleOutputNewUser, ASiteWithoutAnAreaShowsItsIrrigationsInTheSummary) {
    const std::string name = "Riverbend Pear Row";
    ASSERT_TRUE(Seasons().Sites().FindRID(3, false));
    ASSERT_EQ(Seasons().Sites().GetFieldS("NAME"), name);
    Seasons().Sites().SaveField("AREA", Variant(0.0));
    frm_Schedule window;
    ScheduleWindowLogic& logic = window.Logic();
    ASSERT_TRUE(BuildWeb(window, 1));
    ASSERT_FALSE(outbox.files.empty());
    const std::string page = LastQueued(logic);
    const std::size_t at = page.find("<td>" + name + "</td>");
    ASSERT_NE(at, std::string::npos) << page;
    const std::string row = page.substr(at, page.find("</tr>", at) - at);
    EXPECT_TRUE(std::regex_search(row, std::regex("<td>[0-2][0-9]:[0-5][0-9]</td>\r\n<td>[0-9.]+ mm</td>"))) << row;
    // No volume of its own: its total is empty.
    EXPECT_NE(row.find("<td>-</td>\r\n"), std::string::npos) << row;
    std::int32_t r = 1;
    while (r <= logic.RecordCount() && logic.Record(r).Name != name) ++r;
    ASSERT_LE(r, logic.RecordCount());
    EXPECT_TRUE(logic.Gains().SiteHoldsDepths(r));
    double others = 0;
    for (std::int32_t s = 1; s <= logic.RecordCount(); ++s) others += logic.Gains().SiteVolume(s);
    EXPECT_GT(others, 0);
    EXPECT_NEAR(logic.Gains().TotalVolume(), others, 1e-6);
    window.close();
}

TEST_F(ScheduleOutputNewUser, CancelAndTheCloseBoxRunNothing) {
    frm_Schedule window;
    window.show();
    window.Activate();
    QApplication::processEvents();
    for (int how = 0; how < 2; ++how) {
        QTimer::singleShot(0, [&window, how] {
            Frm_ScheduleOutput& d = window.OutputDialog();
            if (how == 0) d.Cmd_Cancel->click();
            if (how == 1) d.close();
        });
        window.MenuItem(kMenuFile, 1)->trigger();
        EXPECT_EQ(window.OutputDialog().Logic().Destination(), -1) << how;
        EXPECT_FALSE(window.Logic().fb_Previewing);
        EXPECT_TRUE(outbox.files.empty());
    }
    window.close();
}

// "Report:" names the printer layout of the schedule options, the one the
// pages are laid out by, at the first showing and after it is changed there.
TEST_F(ScheduleOutputNewUser, TheReportLabelNamesThePrinterLayoutOfTheOptions) {
    frm_Schedule window;
    window.show();
    window.Activate();
    QApplication::processEvents();
    for (const char* layout : {"SchedulingPrinter", "Scheduling"}) {
        window.Options().Logic().ChooseLayoutName(1, layout);
        std::string shown = "(no dialog)";
        QTimer::singleShot(0, [&window, &shown] {
            Frm_ScheduleOutput& d = window.OutputDialog();
            shown = d.Lbl_Report->text().toStdString();
            d.Cmd_Cancel->click();
        });
        window.MenuItem(kMenuFile, 1)->trigger();
        EXPECT_EQ(shown, layout);
    }
    window.close();
}

// A margin typed and left is the one the dialog keeps and shows again: the
// box showed the old margin back and kept it.
TEST_F(ScheduleOutputNewUser, ATypedMarginIsKeptAndShownAgain) {
    struct Case {
        char decimal;
        const char* typed;
        const char* shown;
    } const cases[] = {{'.', "2.5", "2.5 cm"}, {',', "0,8", "0,8 cm"}};
    const LocaleProfile english = Locale();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetLocale(c.decimal == ',' ? test::DecimalComma(english) : english);
        const float margin = static_cast<float>(std::stod(std::regex_replace(c.typed, std::regex(","), ".")));
        {
            Frm_ScheduleOutput d;
            d.Logic().SetCurrent(1, 0, kOutputPreview);
            d.show();
            QApplication::processEvents();
            QLineEdit* box = d.Txt_PrinterMargin[3];
            box->selectAll();
            box->insert(c.typed);
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(box, &out);
            EXPECT_EQ(box->text().toStdString(), c.shown);
            EXPECT_FLOAT_EQ(d.Logic().PrinterMargin(3), margin);
            d.Cmd_DoIt[1]->click();
            EXPECT_EQ(d.Logic().Destination(), kOutputPreview);
        }
        Frm_ScheduleOutput again;
        again.Logic().SetCurrent(1, 0, kOutputPreview);
        again.show();
        QApplication::processEvents();
        EXPECT_EQ(again.Txt_PrinterMargin[3]->text().toStdString(), c.shown);
        EXPECT_FLOAT_EQ(again.Logic().PrinterMargin(3), margin);
        again.hide();
    }
    SetLocale(english);
}

TEST_F(ScheduleOutputNewUser, OutputDialogSmallestSizeShowsEveryCaption) {
    Frm_ScheduleOutput d;
    d.Logic().SetCurrent(1, 0, kOutputPreview);
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(d.windowTitle().endsWith("Schedule Output")) << d.windowTitle().toStdString();
    EXPECT_GE(d.Lst_Farms->count(), 3);
    for (int tab = 0; tab < d.SSTab1->count(); ++tab) {
        d.SSTab1->setCurrentIndex(tab);
        d.resize(1, 1);
        QApplication::processEvents();
        test::ExpectControlsInsideWithWholeCaptions(d);
        Grab(d, "Frm_ScheduleOutput_tab" + std::to_string(tab) + "-x" +
                    std::to_string(static_cast<int>(d.devicePixelRatio())));
    }
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            EXPECT_FALSE(l->text().startsWith("NT")) << l->objectName().toStdString();
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_FALSE(b->text().startsWith("NT"));
        }
    }
    // The language file's caption as the box shows it, spelt right.
    EXPECT_EQ(d.Opt_ReportStyle->button(0)->text().toStdString(), "&Diagram");
    EXPECT_TRUE(d.Cmd_DoIt[1]->isDefault());
    EXPECT_FALSE(program.Shown("Cannot find"));
    d.hide();
}

}  // namespace
}  // namespace terva
