// A new user opens the schedule on the demonstration season: the current
// site's grower, every site under "--Groups--", the options dialog beside it,
// and the window opened from the main window's menu.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

#include "base/paths/program_home.h"
#include "base/text/line_parsing.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "db/quillon.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_surfaces.h"
#include "platform/db/recordset.h"
#include "readings/update_settings.h"
#include "runtime/language/language.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_message_ui.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule/schedule_prediction.h"
#include "schedule/ui/frm_schedule.h"
#include "schedule/ui/frm_schedule_options.h"
#include "seasons/edit_season.h"
#include "seasons/season_copy.h"
#include "seasons/seasons.h"
#include "support/decimal_comma.h"
#include "support/fake_controls.h"
#include "support/program_trace_file.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/demo_season.h"
#include "support/ui/new_season.h"
#include "support/ui/press.h"
#include "windows/main_window_fakes.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

class ScheduleNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        test::TraceAsTheProgramDoes();
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        // The style table the main window reads at its start, whose colours
        // the rows draw in (unread, every block would be black).
        ASSERT_TRUE(PlotStyles().Initialise());
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
    }
    static int Entry(const QComboBox* combo, const QString& text) { return combo->findText(text); }
    // The window shown at that size on every site of the season.
    static ScheduleWindowLogic& ShowEverySite(frm_Schedule& window, int width, int height) {
        window.resize(width, height);
        window.show();
        window.Activate();
        window.cmb_Farm->setCurrentIndex(Entry(window.cmb_Farm, "--Groups--"));
        QApplication::processEvents();
        return window.Logic();
    }
    // The window shown as a user opens it, with its options dialog opened
    // from its button.
    static frm_ScheduleOptions& OpenOptions(frm_Schedule& window) {
        window.resize(1000, 500);
        window.show();
        window.Activate();
        test::Press(window, "Options");
        return window.Options();
    }
    // A click on the row's site cell, which gives the panes the keys.
    static void ClickRow(frm_Schedule& window, const ScheduleWindowLogic& logic, std::int32_t row) {
        QApplication::setActiveWindow(&window);
        QWidget* pane = window.Pic_ListBox[2];
        const ScheduleRecord& rec = logic.Record(row);
        const QPointF at(5, (rec.Top + rec.Bottom) / 2.0);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent mouse(type, at, pane->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(pane, &mouse);
        }
        QApplication::processEvents();
    }
    static QImage Grab(QWidget& w, const std::string& name) {
        QApplication::processEvents();
        const QImage image = w.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
        return image;
    }
    // Rows of the pane's picture drawn in the row-height line's green across the pane.
    static int BorderLines(const QImage& image, const QWidget* pane, const QWidget* window) {
        const QPoint at = pane->mapTo(window, QPoint(0, 0));
        const double ratio = image.devicePixelRatio();
        int lines = 0;
        for (int y = 0; y < pane->height(); ++y) {
            const QPoint p(static_cast<int>((at.x() + pane->width() / 2) * ratio),
                           static_cast<int>((at.y() + y) * ratio));
            if (p.y() < image.height() && p.x() < image.width() && image.pixelColor(p) == QColor(0, 128, 0)) ++lines;
        }
        return lines;
    }
};

TEST_F(ScheduleNewUser, SeesTheCurrentGrowersSitesThenEverySite) {
    frm_Schedule window;
    window.resize(1100, 560);
    window.show();
    window.Activate();
    QApplication::processEvents();
    EXPECT_TRUE(window.windowTitle().startsWith("Scheduling: Demo season 2025-26 ["))
        << window.windowTitle().toStdString();
    ScheduleWindowLogic& logic = window.Logic();
    EXPECT_EQ(logic.fi_WhereType, kWhereFarm);
    EXPECT_EQ(logic.RecordCount(), 4);
    EXPECT_EQ(window.Cmb_Season->currentText().toStdString().find("Demo season 2025-26"), 0u);
    // Three growers, then the groups.
    ASSERT_GE(window.cmb_Farm->count(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_GT(window.cmb_Farm->itemData(i).toInt(), 0) << i;
    EXPECT_EQ(window.cmb_Farm->itemText(3), "--Groups--");
    EXPECT_TRUE(window.cmb_Farm->currentText().endsWith("[4]"));
    const QImage grower = Grab(window, "frm_Schedule_grower");
    EXPECT_EQ(BorderLines(grower, window.Pic_ListBox[2], &window), 4);

    window.cmb_Farm->setCurrentIndex(Entry(window.cmb_Farm, "--Groups--"));
    QApplication::processEvents();
    EXPECT_EQ(logic.fi_WhereType, kWhereAll);
    EXPECT_EQ(logic.RecordCount(), 12);
    const QImage all = Grab(window, "frm_Schedule_demo");
    // The combos' texts are on the screen.
    for (QComboBox* combo : {window.cmb_Farm, window.Cmb_Season}) {
        const QRect box(combo->mapTo(&window, QPoint(0, 0)) * all.devicePixelRatio(),
                        combo->size() * all.devicePixelRatio());
        EXPECT_GT(test::DarkPixels(all, box), 20) << combo->objectName().toStdString();
    }
    // Twelve rows; those past the viewport scroll, so count the lines seen.
    const int seen = BorderLines(all, window.Pic_ListBox[2], &window);
    EXPECT_GE(seen, 3);
    EXPECT_LE(seen, 12);
    EXPECT_EQ(window.Pic_ListBox[2]->height(), 12 * logic.fl_RowHeight);
    // The headers show the layout's captions on their grey.
    const QPoint header = window.Pic_ListBox[0]->mapTo(&window, QPoint(3, 3));
    EXPECT_EQ(all.pixelColor(header * all.devicePixelRatio()), QColor(192, 192, 192));
    for (QPushButton* b : window.findChildren<QPushButton*>()) EXPECT_FALSE(b->text().startsWith("NT"));
    EXPECT_FALSE(program.Shown("Cannot find"));
}

// Irrigations the rows' predictions plan, as "site/gain" texts.
std::vector<std::string> PlannedIrrigations(const ScheduleWindowLogic& logic) {
    std::vector<std::string> planned;
    for (std::int32_t r = 1; r <= logic.RecordCount(); ++r) {
        const ScheduleRecord& rec = logic.Record(r);
        if (!rec.Work) continue;
        const CPredict& p = rec.Work->Predict;
        for (int g = 1; g <= p.GainCount(); ++g) {
            if (p.GainType(g) == 2 || p.GainType(g) == 4)
                planned.push_back(std::to_string(rec.SiteID) + "/" + std::to_string(g));
        }
    }
    return planned;
}

// A new season copied from the demonstration season with "Empty" readings
// holds no reading: its schedule plans nothing, whatever the old season's
// sites had worked out.
// Alt and a letter reach the window's menus and its farm box alike: the
// farm box's letter is not the File menu's.
TEST_F(ScheduleNewUser, AltLettersOpenTheFileMenuAndChooseTheFarmBox) {
    frm_Schedule window;
    window.resize(1100, 700);
    window.show();
    window.Activate();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    const struct {
        Qt::Key key;
        const char* letter;
        const char* menu;
        QWidget* focus;
    } cases[] = {{Qt::Key_F, "f", "&File", nullptr}, {Qt::Key_A, "a", nullptr, window.cmb_Farm}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        window.cmd_doit[0]->setFocus();
        QApplication::processEvents();
        test::AltKey(*QApplication::focusWidget(), c.key, QString::fromLatin1(c.letter));
        QApplication::processEvents();
        if (c.menu) {
            QAction* active = window.MenuBar->activeAction();
            ASSERT_NE(active, nullptr);
            EXPECT_EQ(active->text().toStdString(), c.menu);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), c.focus);
        }
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        window.MenuBar->setActiveAction(nullptr);
    }
}

TEST_F(ScheduleNewUser, ASeasonCopiedWithEmptyReadingsPlansNoIrrigation) {
    const long copied = test::CopyDemoSeasonEmpty();
    ASSERT_GT(copied, 1);
    ASSERT_TRUE(Seasons().RefreshSites());
    ASSERT_EQ(Seasons().Sites().Count(), 12);

    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1500, 900);
    ASSERT_EQ(logic.RecordCount(), 12);
    EXPECT_EQ(PlannedIrrigations(logic), std::vector<std::string>{});
    logic.Gains().CalculateGrandTotals();
    EXPECT_EQ(logic.Gains().TotalVolume(), 0);
}

// The schedule was open on the demonstration season before the "Empty" copy
// was made: shown again, and after "Refresh", it holds nothing of the old
// season's rows, and its sites without a reading show "-" with no word of
// the prediction they could not have.
TEST_F(ScheduleNewUser, ShownAgainOnAnEmptyCopyItShowsNothingOfTheSeasonBefore) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1500, 900);
    ASSERT_EQ(logic.RecordCount(), 12);
    ASSERT_FALSE(PlannedIrrigations(logic).empty()) << "the demonstration season plans irrigations";
    window.cmd_doit[0]->click();
    QApplication::processEvents();
    ASSERT_FALSE(window.isVisible());

    const long copied = test::CopyDemoSeasonEmpty();
    ASSERT_GT(copied, 1);
    window.show();
    window.Activate();
    QApplication::processEvents();
    EXPECT_TRUE(window.windowTitle().startsWith("Scheduling: " + QString::fromStdString(Seasons().RName())))
        << window.windowTitle().toStdString();
    ASSERT_NE(Seasons().RID(), 1);
    for (const bool refreshed : {false, true}) {
        if (refreshed) {
            test::Press(window, "Read the layout again and draw every row");
            QApplication::processEvents();
        }
        const std::string when = refreshed ? "after Refresh" : "shown again";
        EXPECT_EQ(PlannedIrrigations(logic), std::vector<std::string>{}) << when;
        logic.Gains().CalculateGrandTotals();
        EXPECT_EQ(logic.Gains().TotalVolume(), 0) << when;
        // The status line tells no prediction refused and no site drawn.
        const QString status = window.lbl_status[0]->text();
        EXPECT_FALSE(status.contains("Cannot calculate") || status.startsWith("Site: "))
            << when << ": " << status.toStdString();
        // The grower the rows are of, as on opening.
        EXPECT_EQ(logic.fi_WhereType, kWhereFarm) << when;
        EXPECT_FALSE(window.cmb_Farm->currentText().isEmpty()) << when;
        ASSERT_GT(logic.fi_ScheduleDateColumn, 0);
        ASSERT_GT(logic.RecordCount(), 0) << when;
        for (std::int32_t r = 1; r <= logic.RecordCount(); ++r) {
            ASSERT_TRUE(Seasons().Sites().FindRID(logic.Record(r).SiteID, false));
            EXPECT_EQ(logic.CellText(r, logic.fi_ScheduleDateColumn), "-") << when << ", row " << r;
            EXPECT_EQ(logic.CellText(r, logic.fi_ScheduleAmtColumn), "-") << when << ", row " << r;
        }
    }
}

// A row's diagram cell inside its borders, pixels of the pane.
QRect DiagramCell(const ScheduleWindowLogic& logic, const ScheduleRecord& rec) {
    return QRect(logic.fl_ScheduleLeft + 1, rec.Top + 1, logic.fl_ScheduleRight - logic.fl_ScheduleLeft - 2,
                 rec.Bottom - rec.Top - 2);
}

// Pixels of the colour (red + 256 green + 65536 blue) in the rectangle of
// the pane, in window coordinates of the grab.
int ColourPixels(const QImage& image, const QWidget* pane, const QWidget* window, const QRect& inPane,
                 draw::Rgb colour) {
    const QColor wanted(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QPoint at = pane->mapTo(window, QPoint(0, 0));
    const double ratio = image.devicePixelRatio();
    int n = 0;
    for (int y = inPane.top(); y <= inPane.bottom(); ++y) {
        for (int x = inPane.left(); x <= inPane.right(); ++x) {
            const QPoint p(static_cast<int>((at.x() + x) * ratio), static_cast<int>((at.y() + y) * ratio));
            if (p.x() >= 0 && p.y() >= 0 && p.x() < image.width() && p.y() < image.height() &&
                image.pixelColor(p) == wanted) {
                ++n;
            }
        }
    }
    return n;
}

TEST_F(ScheduleNewUser, EveryRowShowsItsPredictionLimitsAndDripBlocks) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1500, 900);
    ASSERT_EQ(logic.RecordCount(), 12);
    ASSERT_GT(logic.fi_ScheduleColumn, 0);
    ASSERT_TRUE(logic.fb_DateWindowReady);
    const QImage image = Grab(window, "frm_Schedule_diagram");
    const QWidget* pane = window.Pic_ListBox[static_cast<std::size_t>(logic.fi_ScheduleCanvas)];
    const int visible = std::min<int>(logic.RecordCount(), window.Pic_ViewPort->height() / logic.fl_RowHeight);
    ASSERT_GE(visible, 3);
    int dripRows = 0;
    bool irrigationAfter = false;
    int irrigationBlocks = 0;
    // Predicted irrigations in the irrigation style's colour, which is no black.
    EXPECT_NE(logic.fl_IrrigationColour, 0);
    for (std::int32_t r = 1; r <= logic.RecordCount(); ++r) {
        const ScheduleRecord& rec = logic.Record(r);
        if (r <= visible) {
            const QRect cell = DiagramCell(logic, rec);
            EXPECT_GT(ColourPixels(image, pane, &window, cell, PlotStyles().GetStyleColour(62)), 10)
                << "Full, row " << r;
            EXPECT_GT(ColourPixels(image, pane, &window, cell, PlotStyles().GetStyleColour(9)), 10)
                << "Refill, row " << r;
            if (rec.Drip) {
                EXPECT_GT(ColourPixels(image, pane, &window, cell, logic.fl_DripColour), 0) << "drip, row " << r;
            }
            const int gains =
                rec.Work ? std::min<int>(rec.Work->Predict.GainCount(), static_cast<int>(rec.GainCells.size()) - 1) : 0;
            for (int g = 1; g <= gains; ++g) {
                const CPredict& shown = rec.Work->Predict;
                const GainCell& b = rec.GainCells[static_cast<std::size_t>(g)];
                if (shown.GainType(g) != 2 || b.XStart <= logic.fl_ScheduleLeft || b.XEnd >= logic.fl_ScheduleRight)
                    continue;
                const QRect block(b.XStart + 1, b.YTop + 1, b.XEnd - b.XStart - 2, b.YBottom - b.YTop - 2);
                // The next irrigation of a schedule date set by hand has a colour of its own.
                EXPECT_GT(ColourPixels(image, pane, &window, block, logic.fl_IrrigationColour) +
                              ColourPixels(image, pane, &window, block, logic.fl_ManualIrrigationColour),
                          0)
                    << "row " << r << " gain " << g;
                ++irrigationBlocks;
            }
        }
        if (rec.Drip) ++dripRows;
        if (!rec.Work) continue;
        const CPredict& p = rec.Work->Predict;
        for (int g = 1; g <= p.GainCount(); ++g) {
            if ((p.GainType(g) == 2 || p.GainType(g) == 4) && p.GainStartDate(g) > DateSerial(2026, 2, 20))
                irrigationAfter = true;
        }
    }
    EXPECT_EQ(dripRows, 3);
    EXPECT_TRUE(irrigationAfter);
    EXPECT_GT(irrigationBlocks, 0);
    // The totals and the legend under the rows.
    const QWidget* totals = window.Pic_ListBox[static_cast<std::size_t>(logic.fi_PumpRatesCanvas)];
    const QRect legend(logic.fl_ScheduleRight, 0, totals->width() - logic.fl_ScheduleRight, totals->height());
    EXPECT_GT(ColourPixels(image, totals, &window, legend, logic.fl_RowColour2), 50);
    // The legend's grey box stands whole inside its pane, the pane's own
    // colour right of it and below it.
    const QPoint at = totals->mapTo(&window, QPoint(0, 0));
    const double ratio = image.devicePixelRatio();
    const QColor grey(logic.fl_RowColour2 & 0xFF, (logic.fl_RowColour2 >> 8) & 0xFF,
                      (logic.fl_RowColour2 >> 16) & 0xFF);
    int right = -1, bottom = -1;
    for (int y = 0; y < totals->height(); ++y) {
        for (int x = logic.fl_ScheduleRight; x < totals->width(); ++x) {
            const QPoint p(static_cast<int>((at.x() + x) * ratio), static_cast<int>((at.y() + y) * ratio));
            if (p.x() < image.width() && p.y() < image.height() && image.pixelColor(p) == grey) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GT(right, logic.fl_ScheduleRight);
    EXPECT_LT(right, totals->width() - 2);
    EXPECT_LT(bottom, totals->height() - 2);
    EXPECT_FALSE(program.Shown("need a"));
}

// Rows below the view are drawn when the user scrolls to them: the last
// row's diagram shows its lines once the bar is at its end.
TEST_F(ScheduleNewUser, RowsBelowTheViewAreDrawnWhenScrolledTo) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1100, 560);
    ASSERT_EQ(logic.RecordCount(), 12);
    ASSERT_LT(window.Pic_ViewPort->height() / logic.fl_RowHeight, 12) << "every row in view";
    EXPECT_FALSE(logic.RecordDrawn(12));
    const auto runs = logic.PredictionRuns();
    const QString said = window.lbl_status[0]->text();
    window.VScroll_Sites->setValue(window.VScroll_Sites->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(logic.RecordDrawn(12));
    // The rows drawn as they come into view name no site on the status line.
    EXPECT_EQ(window.lbl_status[0]->text().toStdString(), said.toStdString());
    EXPECT_EQ(logic.PredictionRuns(), runs);
    const QImage image = Grab(window, "frm_Schedule_scrolled");
    const QWidget* pane = window.Pic_ListBox[static_cast<std::size_t>(logic.fi_ScheduleCanvas)];
    const ScheduleRecord& last = logic.Record(12);
    const QRect cell = DiagramCell(logic, last);
    EXPECT_GT(ColourPixels(image, pane, &window, cell, PlotStyles().GetStyleColour(62)), 10) << "Full";
    EXPECT_GT(ColourPixels(image, pane, &window, cell, PlotStyles().GetStyleColour(9)), 10) << "Refill";
}

// Scrolled down, the headings stay above the rows; scrolled sideways, the
// site column stays whole on the left and the dated columns pass under it.
TEST_F(ScheduleNewUser, TheHeadingsAndTheSiteColumnStayAsThePanesScroll) {
    frm_Schedule window;
    ShowEverySite(window, 700, 560);
    ASSERT_GT(window.VScroll_Sites->maximum(), 0);
    ASSERT_GT(window.HScroll1->maximum(), 0);
    const QWidget& port = *window.Pic_ViewPort;
    const QPoint origin = port.mapTo(&window, QPoint(0, 0));
    const QWidget& headings = *window.Pic_ListBox[0];
    const QRect band(origin, QSize(port.width(), headings.height()));
    // The site column, headings and rows, down to the totals.
    const QRect sites(origin, QSize(headings.width(), window.Pic_ListBox[4]->y()));
    const QImage opened = Grab(window, "frm_Schedule_opened");
    EXPECT_GT(test::DarkPixels(opened, band), 200) << "the headings' words";

    window.VScroll_Sites->setValue(window.VScroll_Sites->maximum());
    const QImage down = Grab(window, "frm_Schedule_scrolled_down");
    EXPECT_TRUE(down.copy(band) == opened.copy(band)) << "the headings, not a row, above the rows";

    window.HScroll1->setValue(window.HScroll1->maximum());
    const QImage across = Grab(window, "frm_Schedule_scrolled_across");
    EXPECT_TRUE(across.copy(sites) == down.copy(sites)) << "the site column whole, its names not covered";
    EXPECT_FALSE(across.copy(band) == down.copy(band)) << "the dated headings moved with their columns";
}

// The mouse wheel over the rows turns the rows' bar and over the totals the
// totals' bar, as the bars' own wheel does.
TEST_F(ScheduleNewUser, TheWheelOverThePanesScrollsThem) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1100, 480);
    ASSERT_EQ(logic.RecordCount(), 12);
    ASSERT_GT(window.VScroll_Sites->maximum(), 0);
    const auto wheel = [&](int pane, QPoint delta) {
        QWidget* target = window.Pic_ListBox[static_cast<std::size_t>(pane)];
        const QPointF at(target->width() / 2.0, 10);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(target, &event);
        QApplication::processEvents();
    };
    const QImage before = Grab(window, "frm_Schedule_wheel_before");
    for (int pane : {2, 3}) {
        const int value = window.VScroll_Sites->value();
        wheel(pane, QPoint(0, -120));
        EXPECT_GT(window.VScroll_Sites->value(), value) << "pane " << pane;
    }
    EXPECT_NE(Grab(window, "frm_Schedule_wheel_after"), before) << "the rows moved on the screen";
    for (int i = 0; i < 40; ++i) wheel(3, QPoint(0, -120));
    EXPECT_EQ(window.VScroll_Sites->value(), window.VScroll_Sites->maximum());
    EXPECT_TRUE(logic.RecordDrawn(12));
    wheel(2, QPoint(0, 120));
    EXPECT_LT(window.VScroll_Sites->value(), window.VScroll_Sites->maximum());
    // The totals' wheel turns their own bar when it has one, never the rows'.
    const int rows = window.VScroll_Sites->value();
    const int totals = window.VScroll_SubTotals->value();
    wheel(5, QPoint(0, -120));
    EXPECT_EQ(window.VScroll_Sites->value(), rows);
    if (window.VScroll_SubTotals->isEnabled()) {
        EXPECT_GT(window.VScroll_SubTotals->value(), totals);
    }
}

// The rows' panes are as tall as every row, but their pictures hold only the
// rows in view: a row scrolled out of view and back is drawn again.
TEST_F(ScheduleNewUser, RowsPanesKeepPicturesOfTheViewOnly) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1100, 560);
    ASSERT_EQ(logic.RecordCount(), 12);
    ASSERT_LT(window.Pic_ViewPort->height() / logic.fl_RowHeight, 12) << "every row in view";
    for (int p : {2, 3}) {
        const auto* pane = window.Pic_ListBox[static_cast<std::size_t>(p)];
        EXPECT_EQ(pane->height(), 12 * logic.fl_RowHeight);
        EXPECT_LT(pane->Image().height(), pane->height()) << p;
        EXPECT_LE(pane->Image().height(), window.height() + logic.fl_RowHeight) << p;
    }
    const auto runs = logic.PredictionRuns();
    window.VScroll_Sites->setValue(window.VScroll_Sites->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(logic.RecordDrawn(12));
    EXPECT_FALSE(logic.RecordDrawn(1)) << "row 1 kept out of view";
    window.VScroll_Sites->setValue(0);
    QApplication::processEvents();
    EXPECT_TRUE(logic.RecordDrawn(1));
    EXPECT_EQ(logic.PredictionRuns(), runs);
    const QImage image = Grab(window, "frm_Schedule_scrolled_back");
    const QWidget* pane = window.Pic_ListBox[static_cast<std::size_t>(logic.fi_ScheduleCanvas)];
    const ScheduleRecord& first = logic.Record(1);
    const QRect cell = DiagramCell(logic, first);
    EXPECT_GT(ColourPixels(image, pane, &window, cell, PlotStyles().GetStyleColour(62)), 10) << "Full";
}

// A window made taller shows more rows, drawn as they come into view.
TEST_F(ScheduleNewUser, RowsAWindowMadeTallerShowsAreDrawn) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1100, 420);
    ASSERT_EQ(logic.RecordCount(), 12);
    std::int32_t drawn = 0;
    while (drawn < 12 && logic.RecordDrawn(drawn + 1)) ++drawn;
    ASSERT_LT(drawn, 12);
    window.resize(1100, 420 + 12 * logic.fl_RowHeight);
    QApplication::processEvents();
    // The last row whole above the totals.
    const QWidget* pane = window.Pic_ListBox[static_cast<std::size_t>(logic.fi_ScheduleCanvas)];
    const QWidget* totals = window.Pic_ListBox[static_cast<std::size_t>(logic.fi_PumpRatesCanvas)];
    const int totalsTop = totals->mapTo(&window, QPoint(0, 0)).y();
    std::int32_t seen = 0;
    for (std::int32_t r = 1; r <= 12; ++r) {
        if (pane->mapTo(&window, QPoint(0, logic.Record(r).Bottom)).y() <= totalsTop) seen = r;
    }
    ASSERT_GT(seen, drawn) << "no more rows in view";
    EXPECT_TRUE(logic.RecordDrawn(seen));
    const QImage image = Grab(window, "frm_Schedule_taller");
    const ScheduleRecord& row = logic.Record(seen);
    const QRect cell = DiagramCell(logic, row);
    EXPECT_GT(ColourPixels(image, pane, &window, cell, PlotStyles().GetStyleColour(62)), 10) << "Full";
}

// A row pressed after choosing a farm takes the keys: an arrow key then
// leaves the farm combo, and so the rows, as they were.
TEST_F(ScheduleNewUser, KeysAfterAPressOnARowLeaveTheFarmAlone) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1100, 560);
    ASSERT_EQ(logic.RecordCount(), 12);
    QApplication::setActiveWindow(&window);
    window.cmb_Farm->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(window.cmb_Farm->hasFocus());
    const int farm = window.cmb_Farm->currentIndex();
    ClickRow(window, logic, 2);
    EXPECT_EQ(logic.CurrentRecord(), 2);
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    for (const int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(keys, &press);
    }
    QApplication::processEvents();
    EXPECT_EQ(window.cmb_Farm->currentIndex(), farm);
    EXPECT_EQ(logic.RecordCount(), 12);
}

// Every site ("--Groups--"), more rows than the window shows: after a press
// on a row the keys scroll the rows with their diagram, Down a row, PgDn a
// page, End to the last row and Home back to the first, each drawn on the
// screen; the totals' bar and the farm stay.
TEST_F(ScheduleNewUser, TheKeysScrollEverySitesRowsWithTheirDiagram) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1100, 480);
    ASSERT_EQ(logic.RecordCount(), 12);
    QScrollBar& rows = *window.VScroll_Sites;
    ASSERT_GT(rows.maximum(), 0) << "every row in view";
    ClickRow(window, logic, 1);
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    const int farm = window.cmb_Farm->currentIndex();
    const int totals = window.VScroll_SubTotals->value();
    const auto press = [&](Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(keys, &down);
        QApplication::processEvents();
    };
    const struct {
        Qt::Key key;
        const char* name;
    } steps[] = {{Qt::Key_Down, "Down"}, {Qt::Key_PageDown, "PgDn"}, {Qt::Key_End, "End"},
                 {Qt::Key_Up, "Up"},     {Qt::Key_PageUp, "PgUp"},   {Qt::Key_Home, "Home"}};
    QImage shown = Grab(window, "frm_Schedule_keys_0");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = rows.value();
        press(step.key);
        const bool down = step.key == Qt::Key_Down || step.key == Qt::Key_PageDown || step.key == Qt::Key_End;
        if (down) {
            EXPECT_GT(rows.value(), before);
        } else {
            EXPECT_LT(rows.value(), before);
        }
        const QImage now = Grab(window, std::string("frm_Schedule_keys_") + step.name);
        EXPECT_NE(now, shown) << "the rows on the screen stay";
        shown = now;
        if (step.key == Qt::Key_End) {
            EXPECT_EQ(rows.value(), rows.maximum());
            EXPECT_TRUE(logic.RecordDrawn(12)) << "the last row drawn";
        }
        if (step.key == Qt::Key_Home) {
            EXPECT_EQ(rows.value(), 0);
        }
    }
    EXPECT_EQ(window.cmb_Farm->currentIndex(), farm);
    EXPECT_EQ(window.VScroll_SubTotals->value(), totals);
    EXPECT_EQ(logic.RecordCount(), 12);
}

// Scrolled to the end, by a bar or by End and Ctrl+End, the last row stands
// on the totals and the totals' last line on the viewport's foot, with no
// empty band under either, even once the window grew to show every row; an
// arrow moves one row.
TEST_F(ScheduleNewUser, ScrolledToTheEndTheLastRowAndTotalsMeetTheEdgesAndAnArrowMovesARow) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 760, 420);
    ASSERT_EQ(logic.RecordCount(), 12);
    QScrollBar& rows = *window.VScroll_Sites;
    QScrollBar& totals = *window.VScroll_SubTotals;
    QScrollBar& across = *window.HScroll1;
    ASSERT_GT(rows.maximum(), 0);
    ASSERT_TRUE(totals.isEnabled() && totals.maximum() > 0) << "the totals fit";
    ClickRow(window, logic, 1);
    const QWidget* names = window.Pic_ListBox[2];
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(keys, &down);
        QApplication::processEvents();
    };
    const QWidget& port = *window.Pic_ViewPort;
    const QWidget* totalsPane = window.Pic_ListBox[4];
    const QColor green(0, 128, 0);
    const double ratio = window.devicePixelRatio();
    const auto pixel = [&](const QImage& image, const QWidget* pane, int x, int y) {
        const QPoint p = pane->mapTo(&window, QPoint(x, y));
        return image.pixelColor(static_cast<int>(p.x() * ratio), static_cast<int>(p.y() * ratio));
    };
    // The last row's foot: its line just above the totals.
    const auto lastRowOnTheTotals = [&](const std::string& name) {
        const QImage image = Grab(window, name);
        const std::int32_t foot = logic.Record(12).Bottom;
        EXPECT_EQ(names->mapTo(&port, QPoint(0, foot)).y(), totalsPane->mapTo(&port, QPoint(0, 0)).y() - 1);
        EXPECT_EQ(pixel(image, names, 20, foot - 1), green) << "the last row's line";
        EXPECT_TRUE(logic.RecordDrawn(12));
    };

    press(Qt::Key_Down);
    EXPECT_EQ(rows.value(), logic.fl_RowHeight) << "Down moves one row";
    press(Qt::Key_Up);
    EXPECT_EQ(rows.value(), 0);
    rows.setValue(rows.maximum());
    lastRowOnTheTotals("frm_Schedule_end_bar");
    press(Qt::Key_Home);
    ASSERT_EQ(rows.value(), 0);
    press(Qt::Key_End);
    EXPECT_EQ(rows.value(), rows.maximum());
    lastRowOnTheTotals("frm_Schedule_end_key");
    press(Qt::Key_Home);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(rows.value(), rows.maximum());
    lastRowOnTheTotals("frm_Schedule_end_ctrl_key");

    totals.setValue(totals.maximum());
    const QImage down = Grab(window, "frm_Schedule_totals_end");
    EXPECT_EQ(totalsPane->mapTo(&port, QPoint(0, totalsPane->height())).y(), port.height())
        << "the totals' foot at the viewport's";
    EXPECT_EQ(pixel(down, totalsPane, 20, totalsPane->height() - 1), green) << "the totals' last line in view";

    // Scrolled to the end, then made tall enough for every row: the rows
    // come back under the headings, each bar turned off at its start (the
    // columns fit across at this width; a value left on that bar held them
    // off their place too).
    ASSERT_FALSE(across.isEnabled());
    across.setValue(across.maximum());
    window.resize(window.width(), 1000);
    QApplication::processEvents();
    ASSERT_FALSE(rows.isEnabled()) << "rows still out of view";
    EXPECT_EQ(rows.value(), 0);
    EXPECT_EQ(across.value(), 0);
    EXPECT_EQ(names->mapTo(&port, QPoint(0, 0)).y(), window.Pic_ListBox[0]->height()) << "a band over the first row";
    const QImage whole = Grab(window, "frm_Schedule_end_then_taller");
    EXPECT_EQ(pixel(whole, names, 20, logic.Record(12).Bottom - 1), green) << "the last row's line";
}

// Counts the paints a widget is given while a flag is up.
class PaintsWhile : public QObject {
public:
    explicit PaintsWhile(const bool& up) : up_(up) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (up_ && event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;

private:
    const bool& up_;
};

// A window made larger draws its panes afresh at their new sizes, and shows
// them once the window has its size: painted inside the resize, the part
// beyond the old size never reached the screen of a child window dragged
// larger or tiled.
TEST_F(ScheduleNewUser, AWindowMadeLargerShowsItsPanesOnceItHasItsSize) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 900, 480);
    ASSERT_EQ(logic.RecordCount(), 12);
    const std::int32_t narrow = logic.fi_TotalWidth;
    bool resizing = false;
    PaintsWhile counter(resizing);
    for (int p = 0; p < 6; ++p) window.Pic_ListBox[static_cast<std::size_t>(p)]->installEventFilter(&counter);
    resizing = true;
    window.resize(1400, 700);
    resizing = false;
    EXPECT_GT(logic.fi_TotalWidth, narrow) << "the panes were laid out again";
    EXPECT_EQ(counter.paints, 0) << "panes painted inside the resize";
    const QImage image = Grab(window, "frm_Schedule_larger");
    // The first row's diagram reaches into the new width, its limits drawn there.
    const QWidget* pane = window.Pic_ListBox[static_cast<std::size_t>(logic.fi_ScheduleCanvas)];
    QRect cell = DiagramCell(logic, logic.Record(1));
    cell.setLeft(std::max(cell.left(), narrow));
    ASSERT_GT(cell.width(), 20);
    EXPECT_GT(ColourPixels(image, pane, &window, cell, PlotStyles().GetStyleColour(62)), 10) << "Full";
}

// The status line's texts as it was painted while a flag was up.
class StatusPainted : public QObject {
public:
    StatusPainted(QLabel* label, const bool& up) : label_(label), up_(up) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (up_ && watched == label_ && event->type() == QEvent::Paint) texts.push_back(label_->text().toStdString());
        return false;
    }
    std::vector<std::string> texts;

private:
    QLabel* label_;
    const bool& up_;
};

// A drawing of every row lets no event through: its status line is painted
// inside it with the rows done of all (told here at every row, not only
// after a tenth of a second), and says nothing of it once the drawing ends.
TEST_F(ScheduleNewUser, DrawingEveryRowShowsHowFarItIsOnTheStatusLine) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1100, 560);
    ASSERT_EQ(logic.RecordCount(), 12);
    bool drawing = false;
    StatusPainted painted(window.lbl_status[0], drawing);
    window.lbl_status[0]->installEventFilter(&painted);
    logic.SetProgressEvery(std::chrono::milliseconds(0));
    logic.ForgetPredictions();
    drawing = true;
    logic.RefreshAll();
    drawing = false;
    window.lbl_status[0]->removeEventFilter(&painted);
    std::vector<std::string> told;
    for (const std::string& text : painted.texts) {
        if (text.rfind("plotting... ", 0) == 0 && (told.empty() || told.back() != text)) told.push_back(text);
    }
    ASSERT_EQ(told.size(), 12u) << "not painted while the rows were drawn";
    EXPECT_EQ(told.front(), "plotting... 1 of 12 sites");
    EXPECT_EQ(told.back(), "plotting... 12 of 12 sites");
    QApplication::processEvents();
    EXPECT_EQ(window.lbl_status[0]->text().toStdString().find("plotting"), std::string::npos);
}

// Each row's prediction asks for the hourglass and gives the pointer back;
// on the screen each change also draws what waits to be drawn. A drawing of
// every row shows the hourglass once for all its rows.
TEST_F(ScheduleNewUser, DrawingEveryRowSetsTheHourglassOnceForAllItsRows) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1100, 560);
    ASSERT_EQ(logic.RecordCount(), 12);
    logic.ForgetPredictions();
    const std::int64_t predicted = logic.PredictionRuns();
    program.Messages().pointerChanges.clear();
    logic.RefreshAll();
    ASSERT_GT(logic.PredictionRuns() - predicted, 1) << "the rows were not predicted again";
    EXPECT_EQ(program.Messages().pointerChanges, (std::vector<int>{vbHourglass, vbDefault}));
    EXPECT_EQ(program.Messages().pointer, vbDefault);
}

// Whether the pointer was the hourglass at each painting of the panes while
// watched.
class PanePaints : public QObject {
public:
    explicit PanePaints(frm_Schedule& window) : window_(window) {
        for (QWidget* pane : window_.Pic_ListBox) pane->installEventFilter(this);
    }
    ~PanePaints() override {
        for (QWidget* pane : window_.Pic_ListBox) pane->removeEventFilter(this);
    }
    PanePaints(const PanePaints&) = delete;
    PanePaints& operator=(const PanePaints&) = delete;
    bool watching = false;
    std::vector<bool> hourglass;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (watching && event->type() == QEvent::Paint) {
            const QCursor* shown = QApplication::overrideCursor();
            hourglass.push_back(shown != nullptr && shown->shape() == Qt::WaitCursor);
        }
        return false;
    }

private:
    frm_Schedule& window_;
};

// The window's hourglass and each row's own pointer take one route: a row
// giving its pointer back leaves the window's hourglass up to the end of
// the drawing (the panes shown at its end drawn under it), and the pointer
// is normal once the drawing is over.
TEST_F(ScheduleNewUser, TheHourglassStaysToTheDrawingsEndThoughEachRowGivesItsPointerBack) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1100, 560);
    ASSERT_EQ(logic.RecordCount(), 12);
    Program().SetUi(std::make_unique<QtMessageUi>());
    PanePaints paints(window);
    logic.ForgetPredictions();
    const std::int64_t predicted = logic.PredictionRuns();
    paints.watching = true;
    logic.RefreshAll();
    paints.watching = false;
    ASSERT_GT(logic.PredictionRuns() - predicted, 1) << "the rows were not predicted again";
    ASSERT_FALSE(paints.hourglass.empty()) << "no pane was shown during the drawing";
    EXPECT_EQ(std::count(paints.hourglass.begin(), paints.hourglass.end(), false), 0)
        << "a pane was shown without the hourglass, of " << paints.hourglass.size();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stayed after the drawing";
}

// What the site records hold of the predictions, every site in order.
std::string SavedPredictions() {
    Database db;
    if (!OpenDatabase(Seasons().RDatabaseNameFull(), db)) return "no season file";
    auto rs = db::Recordset::Open(db,
                                  "SELECT SITE, ScheduleAmt, ScheduleDate, PPIAMT, PPIDATE, ScheduleDWU, OPTIONS "
                                  "FROM SITES ORDER BY SITE",
                                  db::dbOpenSnapshot);
    std::string out;
    for (; !rs->Eof(); rs->MoveNext()) {
        for (int f = 0; f < rs->FieldCount(); ++f)
            out += rs->Value(f).ToText() + (f + 1 < rs->FieldCount() ? "," : "\n");
    }
    return out;
}

std::int64_t SeasonFileChanges() {
    Database db;
    return OpenDatabase(Seasons().RDatabaseNameFull(), db) ? db->ChangeStamp().changes : -1;
}

// A redraw draws the rows from the predictions they hold: nothing predicted
// or written again, and the same picture and saved figures as predictions
// made afresh; a change to the season file makes them again.
TEST_F(ScheduleNewUser, ARedrawKeepsThePredictionsAndDrawsWhatFreshOnesDraw) {
    frm_Schedule window;
    ScheduleWindowLogic& logic = ShowEverySite(window, 1500, 900);
    ASSERT_EQ(logic.RecordCount(), 12);
    logic.RefreshAll();
    const QImage first = Grab(window, "frm_Schedule_first");
    const std::string saved = SavedPredictions();
    const auto runs = logic.PredictionRuns();
    const auto changes = SeasonFileChanges();

    logic.RefreshAll();
    EXPECT_EQ(logic.PredictionRuns(), runs);
    EXPECT_EQ(SeasonFileChanges(), changes);
    EXPECT_EQ(Grab(window, "frm_Schedule_kept"), first);

    logic.ForgetPredictions();
    logic.RefreshAll();
    EXPECT_EQ(logic.PredictionRuns(), runs + 12);
    EXPECT_EQ(Grab(window, "frm_Schedule_fresh"), first);
    EXPECT_EQ(SavedPredictions(), saved);

    // The season file written by another window of the program: predicted again.
    ASSERT_TRUE(DoActionQuery("UPDATE SITES SET CRNTAMT = CRNTAMT", Seasons().RDatabaseNameFull()));
    const auto before = logic.PredictionRuns();
    logic.RefreshAll();
    EXPECT_EQ(logic.PredictionRuns(), before + 12);
    logic.RefreshAll();
    EXPECT_EQ(logic.PredictionRuns(), before + 12);
}

TEST_F(ScheduleNewUser, TheOptionsDialogStaysBesideAndItsChoicesRedraw) {
    frm_Schedule window;
    frm_ScheduleOptions& options = OpenOptions(window);
    ASSERT_TRUE(options.isVisible());
    EXPECT_FALSE(options.isModal());
    EXPECT_TRUE(options.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(options.Cmb_Layout[0]->currentText(), "Scheduling");
    EXPECT_EQ(options.Cmb_Layout[1]->currentText(), "SchedulingPrinter");
    EXPECT_EQ(options.Cmb_DripFactor->count(), 9);
    EXPECT_TRUE(options.Opt_FromDate->button(2)->isChecked());
    EXPECT_TRUE(options.Chk_Confirm->isChecked());
    Grab(options, "frm_ScheduleOptions");

    // Sorting by site number reorders the rows at once.
    window.cmb_Farm->setCurrentIndex(Entry(window.cmb_Farm, "--Groups--"));
    options.Opt_SitesSort->button(kSortSite)->click();
    for (std::int32_t r = 2; r <= window.Logic().RecordCount(); ++r) {
        EXPECT_LT(window.Logic().Record(r - 1).SiteID, window.Logic().Record(r).SiteID);
    }
    options.Opt_FromDate->button(3)->click();
    EXPECT_EQ(window.Logic().fi_FromDate, 3);
    options.Cmd_Close->click();
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(options.Logic().FromDate(), 3);
}

// The season's dates set in another window while the schedule is open (the
// update options, the forecast window's global season start) show in the
// options' boxes and start the schedule at its next drawing: the dates read
// when the dialog loaded stayed until the program was started again. A date
// typed in the dialog stays as typed.
TEST_F(ScheduleNewUser, SeasonDatesSetElsewhereReachTheOptionsAndTheSchedule) {
    frm_Schedule window;
    frm_ScheduleOptions& options = OpenOptions(window);
    options.Opt_FromDate->button(0)->click();  // "Season start"
    UpdateSettings().SetSeasonStartDate(DateSerial(2025, 6, 2));
    test::Press(options, "Refresh");
    EXPECT_EQ(options.Txt_Date[0]->text().toStdString(), "2 Jun 2025");
    EXPECT_EQ(window.Logic().fd_ScheduleStartDate, DateSerial(2025, 6, 2));

    options.Txt_Date[0]->selectAll();
    options.Txt_Date[0]->insert("9 Jun 2025");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(options.Txt_Date[0], &out);
    UpdateSettings().SetSeasonStartDate(DateSerial(2025, 6, 16));
    test::Press(options, "Refresh");
    EXPECT_EQ(options.Txt_Date[0]->text().toStdString(), "9 Jun 2025");
    EXPECT_EQ(window.Logic().fd_ScheduleStartDate, DateSerial(2025, 6, 9));
    options.Cmd_Close->click();
    EXPECT_EQ(UpdateSettings().SeasonStartDate(), DateSerial(2025, 6, 9));
}

// The status line and the edited layout's caption on the tabs are in the
// language file's words: they were written in English whatever it said.
TEST_F(ScheduleNewUser, TheOptionsStatusAndLayoutCaptionReadTheLanguageFile) {
    const std::pair<const char*, const char*> words[] = {
        {"12180~0~loaded...", "12180~0~lues..."},
        {"12181~0~saved...", "12181~0~gardees..."},
        {"12184~7~Layout:", "12184~7~Mise en page :"},
    };
    ASSERT_TRUE(test::ReplaceLanguageEntries(program.Home() + "ENG.LNG", words));
    ASSERT_TRUE(LoadLanguageFile());
    frm_Schedule window;
    frm_ScheduleOptions& options = OpenOptions(window);
    EXPECT_EQ(options.lbl_Status->text().toStdString(), "lues...");
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(options.Lbl_SelectedLayout[static_cast<std::size_t>(k)]->text().toStdString(),
                  "Mise en page : Scheduling");
    options.Opt_FromDate->button(3)->click();
    test::Press(options, "Save");
    EXPECT_EQ(options.lbl_Status->text().toStdString(), "gardees...");
    options.Cmd_Close->click();
}

// The "Layout" tab draws the printed page's bands to scale as the sizes are
// typed: the page header blue, the column headers, five records and the
// totals green below it, each band's bottom at the nearest whole unit.
TEST_F(ScheduleNewUser, TheLayoutTabDrawsThePagesBandsAsTheSizesAreTyped) {
    frm_Schedule window;
    frm_ScheduleOptions& options = OpenOptions(window);
    for (int tab = 0; tab < options.SSTab1->count(); ++tab)
        if (options.SSTab1->tabText(tab) == "Layout") options.SSTab1->setCurrentIndex(tab);
    ASSERT_EQ(options.SSTab1->tabText(options.SSTab1->currentIndex()), "Layout");
    ASSERT_NE(options.Pic_Layout, nullptr);
    // Page header 3, column headers 1, records 2 each, totals 1.5.
    for (const auto& [k, text] : {std::pair{2, "3"}, std::pair{4, "1"}, std::pair{1, "2"}, std::pair{6, "1.5"}}) {
        QLineEdit* box = options.Txt_LayoutSize[static_cast<std::size_t>(k)];
        box->selectAll();
        box->insert(text);
    }
    QApplication::processEvents();
    const std::vector<LayoutPreviewBand> bands = options.Logic().LayoutPreviewBands();
    ASSERT_EQ(bands.size(), 8u);
    EXPECT_TRUE(bands[0].pageHeader);
    EXPECT_EQ(bands[0].bottom, 3);
    EXPECT_EQ(bands[1].bottom, 4);
    EXPECT_EQ(bands[6].bottom, 14);
    // 14 + 1.5 is taken to 16, the even one.
    EXPECT_EQ(bands[7].bottom, 16);
    const QImage image = options.Pic_Layout->grab().toImage();
    image.save(QString::fromStdString(test::ArtefactFolder() + "/frm_ScheduleOptions_layout.png"));
    const auto at = [&](double x, double y) {
        return image.pixelColor(
            QPointF((x + 0.5) * options.Pic_Layout->width() / 21.0, (y + 0.5) * options.Pic_Layout->height() / 21.5)
                .toPoint() *
            image.devicePixelRatio());
    };
    const QColor back(255, 251, 240);
    EXPECT_EQ(at(5, 1.5), QColor(0, 0, 255));
    EXPECT_EQ(at(5, 3.5), QColor(0, 255, 0));
    EXPECT_EQ(at(5, 15), QColor(0, 255, 0));
    EXPECT_EQ(at(5, 17), back);
    EXPECT_EQ(at(15, 5), back);
}

// The layout's sizes are kept in centimetres and shown and typed in the
// paper unit with its label, in the user's decimal mark: they were shown
// bare and read as centimetres whatever the unit, and "1,5" was read as 1.
TEST_F(ScheduleNewUser, LayoutSizesAreTypedAndShownInThePaperUnit) {
    struct Case {
        const char* unit;
        char decimal;
        const char* typed;
        float cm;
        const char* shown;
    } const cases[] = {
        {"in,2,2.54", '.', "1", 2.54f, "1.00 in"},
        {"cm,1,1", ',', "1,5", 1.5f, "1,5 cm"},
        {"in,2,2.54", ',', "0,5", 1.27f, "0,50 in"},
    };
    const LocaleProfile english = Locale();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.typed);
        SetUnitFromText(FormatCodePaper, c.unit);
        SetLocale(c.decimal == ',' ? test::DecimalComma(english) : english);
        frm_Schedule window;
        window.show();
        window.Activate();
        test::Press(window, "Options");
        frm_ScheduleOptions& options = window.Options();
        QLineEdit* box = options.Txt_LayoutSize[1];
        EXPECT_THAT(box->text().toStdString(),
                    ::testing::EndsWith(std::string(" ") + (c.unit[0] == 'i' ? "in" : "cm")));
        box->selectAll();
        box->insert(c.typed);
        EXPECT_NEAR(options.Logic().LayoutSize(1), c.cm, 1e-4);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
        EXPECT_EQ(box->text().toStdString(), c.shown);
        EXPECT_NEAR(options.Logic().LayoutSize(1), c.cm, 1e-4);
    }
    SetLocale(english);
    SetUnitFromText(FormatCodePaper, "cm,1,1");
}

// The drip factor box shows the factor the schedule draws drip blocks with,
// and under a decimal comma the chosen factor is the one used: the box
// showed "1.5" over a factor of 1, and the comma reading took "1.3" for
// no number, so every drip block was drawn flat.
TEST_F(ScheduleNewUser, TheDripFactorChosenIsTheOneDrawnUnderEveryDecimalMark) {
    const LocaleProfile english = Locale();
    for (const char decimal : {'.', ','}) {
        SCOPED_TRACE(std::string(1, decimal));
        SetLocale(decimal == ',' ? test::DecimalComma(english) : english);
        frm_Schedule window;
        window.resize(1000, 500);
        window.show();
        window.Activate();
        window.cmb_Farm->setCurrentIndex(Entry(window.cmb_Farm, "--Groups--"));
        test::Press(window, "Options");
        frm_ScheduleOptions& options = window.Options();
        EXPECT_EQ(options.Cmb_DripFactor->currentText().toStdString(), "1.0");
        options.Cmb_DripFactor->setCurrentIndex(options.Cmb_DripFactor->findText("1.3"));
        QApplication::processEvents();
        // Rows are made ready as they are drawn: some drip row on the
        // screen has the factor, and none is flat.
        int drip = 0;
        for (std::int32_t r = 1; r <= window.Logic().RecordCount(); ++r) {
            const ScheduleRecord& rec = window.Logic().Record(r);
            if (!rec.Drip || rec.DripDays <= 0) continue;
            EXPECT_GT(rec.DripFactor, 0) << rec.SiteID;
            if (std::abs(rec.DripFactor - 1.3 / rec.DripDays) < 1e-9) ++drip;
        }
        EXPECT_GT(drip, 0);
        options.Cmd_Close->click();
    }
    SetLocale(english);
}

// On a season made from nothing no date stands beside the options' date
// choices: "Previous week" and "Earliest last reading:" showed 13 Oct 2173.
TEST_F(ScheduleNewUser, OnASeasonWithoutReadingsNoDateStandsBesideTheChoices) {
    ASSERT_GT(test::MakeEmptySeasonCurrent("Nothing yet"), 0);
    frm_Schedule window;
    frm_ScheduleOptions& options = OpenOptions(window);
    QApplication::processEvents();
    for (std::size_t k = 0; k < options.lbl_Date.size(); ++k)
        EXPECT_EQ(options.lbl_Date[k]->text().toStdString(), "") << k;
    options.Cmd_Close->click();
}

// A grower of four sites leaves room under the rows and totals: the
// panes' ground goes on down to the bar across at the window's foot, with no
// strip of the window's grey between, at any size the window is made.
TEST_F(ScheduleNewUser, UnderAShortListThePanesGroundReachesTheBarAtTheFoot) {
    frm_Schedule window;
    window.resize(1100, 560);
    window.show();
    window.Activate();
    QApplication::processEvents();
    ScheduleWindowLogic& logic = window.Logic();
    ASSERT_EQ(logic.RecordCount(), 4);
    const QColor grey = window.palette().window().color();
    const struct { int width, height; } sizes[] = {{1100, 560}, {1100, 900}, {1500, 1000}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        window.resize(size.width, size.height);
        QApplication::processEvents();
        const QImage image = Grab(window, "frm_Schedule_short_" + std::to_string(size.height));
        const double ratio = image.devicePixelRatio();
        // The bar across lies on the bottom strip, the viewport's foot on it.
        const int barTop = window.HScroll1->mapTo(&window, QPoint(0, 0)).y();
        EXPECT_EQ(barTop + window.HScroll1->height(), window.Pic_Controls[1]->y());
        EXPECT_EQ(window.Pic_ViewPort->mapTo(&window, QPoint(0, window.Pic_ViewPort->height())).y(), barTop);
        const QWidget* totals = window.Pic_ListBox[4];
        const int totalsFoot = totals->mapTo(&window, QPoint(0, totals->height())).y();
        ASSERT_LT(totalsFoot + 20, barTop) << "no room under the totals";
        // Down the fixed columns, the diagram and past the last column.
        for (const int x : {totals->width() / 2, window.Pic_ListBox[5]->mapTo(&window, QPoint(40, 0)).x(),
                            window.Pic_ViewPort->width() - 3}) {
            int greyRows = 0;
            for (int y = totalsFoot; y < barTop; ++y) {
                if (image.pixelColor(QPoint(x, y) * ratio) == grey) ++greyRows;
            }
            EXPECT_EQ(greyRows, 0) << "x=" << x << " from " << totalsFoot << " to " << barTop;
        }
    }
}

// Up and Down on a button of either strip leave the focus where it is:
// the buttons lie across, and the window's keys do nothing there. Left and
// Right still go along the row.
TEST_F(ScheduleNewUser, UpAndDownOnAButtonRowKeepTheFocus) {
    frm_Schedule window;
    window.resize(1100, 560);
    window.show();
    window.Activate();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    const auto press = [](QWidget* w, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &up);
        QApplication::processEvents();
    };
    for (const int index : {6, 4, 5, 0, 3}) {
        QPushButton* button = window.cmd_doit[static_cast<std::size_t>(index)];
        for (const int key : {Qt::Key_Down, Qt::Key_Up}) {
            SCOPED_TRACE(button->text().toStdString() + (key == Qt::Key_Down ? " Down" : " Up"));
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasFocus());
            press(button, key);
            EXPECT_EQ(QApplication::focusWidget(), button);
        }
    }
    window.cmd_doit[6]->setFocus(Qt::TabFocusReason);
    press(window.cmd_doit[6], Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), window.cmd_doit[4]);
    EXPECT_FALSE(window.Options().isVisible()) << "a key pressed a button";
}

TEST_F(ScheduleNewUser, NothingIsCutOffAtTheSmallestSize) {
    frm_Schedule window;
    window.show();
    window.Activate();
    QApplication::processEvents();
    window.resize(1, 1);
    QApplication::processEvents();
    ASSERT_EQ(window.size(), window.minimumSize());
    const QRect inside(QPoint(0, 0), window.size());
    int checked = 0;
    for (QWidget* c : window.findChildren<QWidget*>()) {
        if (!c->isVisibleTo(&window) || (!qobject_cast<QPushButton*>(c) && !qobject_cast<QComboBox*>(c))) continue;
        const QRect place(c->mapTo(&window, QPoint(0, 0)), c->size());
        EXPECT_TRUE(inside.contains(place)) << c->objectName().toStdString();
        EXPECT_GE(c->width(), c->minimumSizeHint().width()) << c->objectName().toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 10);
    EXPECT_GE(window.Pic_ViewPort->height(), 0);
    Grab(window, "frm_Schedule_smallest-x" + std::to_string(static_cast<int>(window.devicePixelRatio())));
}

// The desktop's print key is the File menu's "Print" alone: a second action
// on it in the window would make the key ambiguous and do nothing.
TEST_F(ScheduleNewUser, ThePrintKeyIsItsFileMenusPrintAlone) {
    frm_Schedule window;
    window.show();
    window.Activate();
    QApplication::processEvents();
    const QKeySequence key =
        QKeySequence::keyBindings(QKeySequence::Print).value(0, QKeySequence(Qt::CTRL | Qt::Key_P));
    std::vector<QAction*> bound;
    for (QAction* a : window.findChildren<QAction*>()) {
        if (a->isEnabled() && a->shortcuts().contains(key)) bound.push_back(a);
    }
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0]->text(), "&Print");
}

TEST_F(ScheduleNewUser, OpensFromTheReadingsMenuAndCloseOnlyHidesIt) {
    ResetMonitorsForTests();
    SetMonitorSource([] { return std::vector<MonitorRect>{{0, 0, 1920, 1080}}; });
    InitialiseMonitors(3);
    std::vector<std::string> log;
    auto main = std::make_unique<MDIForm_Terva>(std::make_unique<test::RecordingServices>(log),
                                                std::make_unique<test::FakeMenuState>());
    main->resize(1200, 800);
    main->show();
    QApplication::processEvents();
    ChildWindows().Open(window_names::kSchedule);
    IChildWindow* child = ChildWindows().Find(window_names::kSchedule);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->WindowType(), 2);
    frm_Schedule* window = LoadedScheduleForm();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cmd_doit[1]->text(), "&Readings");
    EXPECT_FALSE(program.Shown("Cannot find form ID"));
    window->cmd_doit[0]->click();
    QApplication::processEvents();
    EXPECT_FALSE(child->FormLoaded());
    // Shown again: the same window, nothing loaded anew.
    ChildWindows().Open(window_names::kSchedule);
    EXPECT_EQ(LoadedScheduleForm(), window);
    EXPECT_TRUE(child->FormLoaded());
    main.reset();
    ResetMonitorsForTests();
}

// On a laptop's screen the window opens with every row of the grower whole;
// maximised, the diagram takes the width and comes back maximised.
TEST_F(ScheduleNewUser, OpensWithItsRowsWholeAndAMaximisedDiagramUsesTheWidth) {
    ResetMonitorsForTests();
    SetMonitorSource([] { return std::vector<MonitorRect>{{0, 0, 1280, 800}}; });
    InitialiseMonitors(3);
    std::vector<std::string> log;
    auto main = std::make_unique<MDIForm_Terva>(std::make_unique<test::RecordingServices>(log),
                                                std::make_unique<test::FakeMenuState>());
    main->setWindowState(Qt::WindowNoState);
    main->resize(1280, 760);
    main->show();
    QApplication::processEvents();
    ChildWindows().Open(window_names::kSchedule);
    frm_Schedule* window = LoadedScheduleForm();
    ASSERT_NE(window, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    window->Activate();
    QApplication::processEvents();
    ScheduleWindowLogic& logic = window->Logic();
    ASSERT_EQ(logic.RecordCount(), 4);
    const ScheduleRecord& last = logic.Record(logic.RecordCount());
    EXPECT_LE(window->Pic_ListBox[0]->height() + last.Bottom, window->Pic_ViewPort->height()) << "the last row whole";
    Grab(*window, "frm_Schedule_laptop");

    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_GE(logic.fi_TotalWidth, 0.9 * window->width()) << "the columns and diagram use the width";
    EXPECT_GE(logic.fl_ScheduleRight - logic.fl_ScheduleLeft, window->width() / 2);
    Grab(*window, "frm_Schedule_maximised");
    const std::int32_t maximised = logic.fi_TotalWidth;
    // Back to a smaller window: the diagram shrinks with it.
    sub->showNormal();
    sub->resize(900, 600);
    QApplication::processEvents();
    EXPECT_LT(logic.fi_TotalWidth, maximised);
    main.reset();
    ResetMonitorsForTests();
}

}  // namespace
}  // namespace terva
