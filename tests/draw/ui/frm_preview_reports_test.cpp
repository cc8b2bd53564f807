/*
 * Drives the paged report preview with real Qt events, and in the last two tests the graph preview
 * beside it, then reads back scroll values, captions, saved settings and grabbed pixels. A small
 * report class plays the parent: it logs what the window asks of it and draws a block whose width
 * tells the page, so both the calls and the picture can be checked. Where a report is used, it is
 * handed over with SetParent before the window is shown. The scale a window is left at goes into
 * the settings, which is how one window's state reaches the next.
 */
#include "draw/ui/frm_preview_reports.h"

#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "draw/paged_report.h"
#include "draw/printer_keeper.h"
#include "draw/surface.h"
#include "draw/ui/frm_preview.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/press.h"

namespace terva {
namespace {

// Three pages, each a black block as wide as its number.
class ThreePages : public PagedReport {
public:
    // Logs the pair first, so a call for another output than 3 is recorded though it draws
    // nothing. Request 1 goes to page 1, 2 steps back and 3 steps on, held within 1 to 3; other
    // requests redraw the page it is on. From page 1, request 3 gives page 2, whose block runs
    // from x 60 to 360.
    void PrintReport(draw::Surface& picture, std::int16_t request, std::int16_t output) override {
        calls.push_back({request, output});
        if (output != 3) return;
        if (request == 1) page = 1;
        if (request == 2) page = std::max(1, page - 1);
        if (request == 3) page = std::min(3, page + 1);
        draw::Device& d = picture.Dev();
        d.SetFillStyle(0);
        d.SetFillColor(0);
        d.SetForeColor(0);
        // The left edge is fixed and the width grows by 150 a page, so 150, 300 and 450, which
        // lets a count of dark pixels tell the pages apart.
        d.Rectangle(60, 60, 60 + 150 * page, 260);
    }
    std::string PageDetails() override { return "Page " + std::to_string(page) + "/3"; }
    // Answers from the current page, so the result can change after a PrintReport call: stepping
    // back is refused on page 1. Stepping on is granted even on page 3, where PrintReport stays on
    // the page. Request 99 follows setupAllowed and the rest are refused.
    bool CanDoPage(std::int16_t request) override {
        if (request == 2) return page > 1;
        if (request == 3) return true;
        return request == 99 && setupAllowed;
    }
    // Request and output of each PrintReport call, in order. The tests read the whole list, its
    // last entry or its length.
    std::vector<std::pair<int, int>> calls;
    // Stays 0 until a request 1, 2 or 3 comes with output 3, so a label reading "Page 0/3" would
    // mean no page had been asked for.
    int page = 0;
    bool setupAllowed = false;
};

// Gives each test a printer keeper held in memory and takes it away afterwards, so that the next
// test does not inherit it.
class FrmPreviewReportsTest : public test::ProgramTest {
protected:
    void SetUp() override { SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>()); }
    void TearDown() override { SetPrinterKeeper(nullptr); }
};

TEST_F(FrmPreviewReportsTest, PagesComeFromTheParentAndStepForwardAndBack) {
    ThreePages report;
    int blackOfFirst = 0;
    {
        // The inner block destroys the window before the saved scale is read. The report is
        // declared outside it and so outlives the window that was given its address.
        Frm_PreviewReports window;
        window.SetParent(&report);
        window.resize(900, 700);
        window.show();
        EXPECT_EQ(window.windowTitle(), "Terva: Preview");
        // Opening asks for the first page exactly once; a second entry would mean the page is
        // drawn twice.
        ASSERT_EQ(report.calls, (std::vector<std::pair<int, int>>{{1, 3}}));
        EXPECT_EQ(window.lbl_Page->text(), "Page 1/3");
        // Buttons 4 and 5 match the report's answers for stepping back and on at page 1, and
        // button 2 matches setupAllowed, false by default.
        EXPECT_FALSE(window.Cmd_DoCmd[4]->isEnabled());
        EXPECT_TRUE(window.Cmd_DoCmd[5]->isEnabled());
        EXPECT_FALSE(window.Cmd_DoCmd[2]->isEnabled());
        EXPECT_EQ(window.Cmb_Scale->currentText(), "100 %");

        const QImage shot = window.grab().toImage();
        ASSERT_TRUE(shot.save(QString::fromStdString(test::ArtefactFolder() + "/preview-reports.png")));
        // Pic_Preview is placed relative to the viewport, so its rectangle is shifted by the
        // viewport's position before it is used on a grab of the whole window.
        const QRect page = window.Pic_Preview->geometry().translated(window.pic_ViewPort->pos());
        blackOfFirst = test::DarkPixels(shot, page);
        EXPECT_GT(blackOfFirst, 1000);
        // The page is white around its block, and the label is legible.
        EXPECT_EQ(shot.pixelColor(page.left() + 20, page.top() + 20), QColor(Qt::white));
        EXPECT_GT(test::DarkPixels(shot, window.lbl_Page->geometry().translated(window.Pic_controls->pos())), 10);

        test::Press(window, "Next");
        EXPECT_EQ(report.calls.back(), (std::pair<int, int>{3, 3}));
        EXPECT_EQ(window.lbl_Page->text(), "Page 2/3");
        EXPECT_TRUE(window.Cmd_DoCmd[4]->isEnabled());
        const QImage second = window.grab().toImage();
        // The block of page 2 is 300 wide against 150, so about twice the dark pixels are due;
        // asking for half as many again leaves room at the edges. The rectangle from page 1 still
        // serves, as the scale has not changed.
        EXPECT_GT(test::DarkPixels(second, page), blackOfFirst * 3 / 2);

        // A smaller scale scales the page already drawn: nothing is asked.
        const std::size_t asked = report.calls.size();
        const int fullWidth = window.Pic_Preview->width();
        // Index 2 is the entry at half of full size, so the width must halve, give or take 2
        // pixels for rounding.
        window.Cmb_Scale->setCurrentIndex(2);
        EXPECT_EQ(report.calls.size(), asked);
        EXPECT_NEAR(window.Pic_Preview->width(), fullWidth / 2, 2);

        // Refresh sends request 4, which is no step for the report, so it draws page 2 again.
        test::Press(window, "Refresh");
        EXPECT_EQ(report.calls.back(), (std::pair<int, int>{4, 3}));
        // Print asks for output 1, which the report logs without drawing or changing its page.
        test::Press(window, "Print");
        EXPECT_EQ(report.calls.back(), (std::pair<int, int>{0, 1}));
        EXPECT_TRUE(window.Cmd_DoCmd[3]->isEnabled());
        window.reject();
    }
    // The setting holds one more than the index in the box: index 2, chosen above, is stored as 3.
    EXPECT_EQ(GetLocalSetting("Preview", "Scale", "<none>").ToText(), "3");
}

// The wheel over the page reads down it and back, as its bar does.
TEST_F(FrmPreviewReportsTest, TheWheelOverThePageScrollsIt) {
    ThreePages report;
    Frm_PreviewReports window;
    window.SetParent(&report);
    // Small enough that the page overflows both ways; otherwise the bars would have no range to
    // turn through.
    window.resize(600, 500);
    window.show();
    ASSERT_GT(window.VS_Preview->maximum(), 0) << "the page fits";
    // Sends one turn straight to the page widget and returns when it has been handled, so the bars
    // can be read at once. Qt counts 120 to a notch, and a negative y reads down the page.
    const auto wheel = [&](QPoint delta) {
        const QPointF at(40, 40);
        QWheelEvent event(at, window.Pic_Preview->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.Pic_Preview, &event);
    };
    const int top = window.Pic_Preview->y();
    wheel(QPoint(0, -120));
    EXPECT_GT(window.VS_Preview->value(), 0);
    EXPECT_LT(window.Pic_Preview->y(), top);
    wheel(QPoint(0, 120));
    EXPECT_EQ(window.VS_Preview->value(), 0);
    EXPECT_EQ(window.Pic_Preview->y(), top);
    // A sideways wheel turns the bar across.
    ASSERT_GT(window.HS_Preview->maximum(), 0) << "the page fits across";
    // Starting halfway leaves room on both sides, so a turn either way changes the value; at an
    // end of the bar one of the two directions would do nothing.
    const int across = window.HS_Preview->maximum() / 2;
    window.HS_Preview->setValue(across);
    wheel(QPoint(120, 0));
    EXPECT_NE(window.HS_Preview->value(), across);
    EXPECT_EQ(window.VS_Preview->value(), 0);
}

// With the focus on a button, as on opening, the page keys read down the
// page; Tab reaches the bars, whose arrows then move it the way they point.
TEST_F(FrmPreviewReportsTest, ThePageKeysAndTheBarsArrowsMoveThePage) {
    ThreePages report;
    Frm_PreviewReports window;
    window.SetParent(&report);
    window.resize(600, 500);
    window.show();
    // The range must be longer than one screen, or the first page key would already be cut short
    // at the bottom.
    ASSERT_GT(window.VS_Preview->maximum(), window.pic_ViewPort->height()) << "the page fits";
    ASSERT_GT(window.HS_Preview->maximum(), 0) << "the page fits across";
    const int top = window.Pic_Preview->y();
    const int left = window.Pic_Preview->x();
    const int max = window.VS_Preview->maximum();
    // A page key moves the page a screen.
    const int page = window.pic_ViewPort->height();
    // Hands the key to the given widget directly, so the widget needs neither the focus nor an
    // active window.
    auto press = [](QWidget* to, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(to, &down);
    };
    struct Case {
        QWidget* focus;
        int key;
        int value;
    };
    // Each case starts where the one before left the bar, so their order matters. With a screen of
    // 300 and a range of 450 the values run 300, 450 (600 held to the range), 150, 450 and 0.
    const Case cases[] = {{window.Cmd_DoCmd[0], Qt::Key_PageDown, page},
                          {window.Chk_Visible, Qt::Key_PageDown, 2 * page},
                          {window.Cmd_DoCmd[5], Qt::Key_PageUp, std::min(2 * page, max) - page},
                          {window.Cmd_DoCmd[0], Qt::Key_End, max},
                          {window.Cmd_DoCmd[0], Qt::Key_Home, 0}};
    for (const Case& c : cases) {
        press(c.focus, c.key);
        EXPECT_EQ(window.VS_Preview->value(), std::min(c.value, max)) << c.key;
        // The page's top rises by exactly the value of the bar, one pixel to a unit.
        EXPECT_EQ(window.Pic_Preview->y(), top - window.VS_Preview->value()) << c.key;
    }
    // The scale box keeps them for its list.
    const int scale = window.Cmb_Scale->currentIndex();
    // The bar is at 0 from the Home case, so it would show if this key scrolled the page as well.
    press(window.Cmb_Scale, Qt::Key_End);
    EXPECT_NE(window.Cmb_Scale->currentIndex(), scale);
    EXPECT_EQ(window.VS_Preview->value(), 0);
    // Another scale changes the page's size and with it the ranges of the bars, so the first one
    // is put back before the bars are tried.
    window.Cmb_Scale->setCurrentIndex(scale);

    QList<QWidget*> chain;
    // The focus chain is a ring, so the walk ends on coming back to the first button; the list
    // then holds the other widgets in it.
    for (QWidget* w = window.Cmd_DoCmd[0]->nextInFocusChain(); w != window.Cmd_DoCmd[0]; w = w->nextInFocusChain())
        chain << w;
    for (QScrollBar* bar : {window.HS_Preview, window.VS_Preview}) {
        const std::string name = bar->objectName().toStdString();
        EXPECT_TRUE(bar->focusPolicy() & Qt::TabFocus) << name;
        EXPECT_TRUE(chain.contains(bar)) << name;
        const bool across = bar == window.HS_Preview;
        bar->setValue(0);
        press(bar, across ? Qt::Key_Right : Qt::Key_Down);
        EXPECT_EQ(bar->value(), bar->singleStep()) << name;
        press(bar, across ? Qt::Key_Left : Qt::Key_Up);
        EXPECT_EQ(bar->value(), 0) << name;
        // Leaves each bar one step in, so both offsets of the page can be checked after the loop.
        press(bar, across ? Qt::Key_Right : Qt::Key_Down);
    }
    EXPECT_EQ(window.Pic_Preview->x(), left - window.HS_Preview->singleStep()) << "the page moved left with the bar";
    EXPECT_EQ(window.Pic_Preview->y(), top - window.VS_Preview->singleStep());
}

// Wherever the focus is in the strip, the arrows move the page a step, the
// page keys a screen and Ctrl+Home/Ctrl+End to its top and bottom; Tab still
// goes from button to button and a button's access key presses it.
TEST_F(FrmPreviewReportsTest, TheKeysScrollThePageWhileTabAndAccessKeysReachTheButtons) {
    ThreePages report;
    Frm_PreviewReports window;
    window.SetParent(&report);
    // Low enough that a page's screens are fewer than its height.
    window.setWindowState(Qt::WindowNoState);
    window.resize(600, 380);
    window.show();
    // QApplication has no focus widget until a window of the program is active, and the key helper
    // below dereferences it. Processing the events lets the activation arrive.
    window.activateWindow();
    QApplication::processEvents();
    QScrollBar* down = window.VS_Preview;
    QScrollBar* across = window.HS_Preview;
    // The case that adds a screen to a step has to fall short of the bottom, or its expected value
    // would be wrong.
    ASSERT_GT(down->maximum(), 2 * window.pic_ViewPort->height()) << "the page fits";
    ASSERT_GT(across->maximum(), across->singleStep()) << "the page fits across";
    const int screen = window.pic_ViewPort->height();
    // Sends the key to whichever widget has the focus at that moment, as typing would, so a key
    // that moved the focus would also change where the next one lands.
    const auto key = [&](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        test::SendKey(*QApplication::focusWidget(), k, modifiers);
    };
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int down, across;
    };
    const int step = down->singleStep();
    const int side = across->singleStep();
    // Each row gives both bars after its key, going on from the row before. With a step of 20 and
    // a screen of 250 the down values run 20, 40, 20, 20, 20, 270, 20, then the bottom twice, 0,
    // the bottom and 0. Ending at 0 lets the next focused widget start the same run.
    const Case cases[] = {{Qt::Key_Down, Qt::NoModifier, step, 0},
                          {Qt::Key_Down, Qt::NoModifier, 2 * step, 0},
                          {Qt::Key_Up, Qt::NoModifier, step, 0},
                          {Qt::Key_Right, Qt::NoModifier, step, side},
                          {Qt::Key_Left, Qt::NoModifier, step, 0},
                          {Qt::Key_PageDown, Qt::NoModifier, step + screen, 0},
                          {Qt::Key_PageUp, Qt::NoModifier, step, 0},
                          {Qt::Key_End, Qt::ControlModifier, down->maximum(), 0},
                          {Qt::Key_PageDown, Qt::NoModifier, down->maximum(), 0},
                          {Qt::Key_Home, Qt::ControlModifier, 0, 0},
                          {Qt::Key_End, Qt::NoModifier, down->maximum(), 0},
                          {Qt::Key_Home, Qt::NoModifier, 0, 0}};
    for (QWidget* focus : {static_cast<QWidget*>(window.Cmd_DoCmd[0]), static_cast<QWidget*>(window.Cmd_DoCmd[5]),
                           static_cast<QWidget*>(window.Chk_Visible)}) {
        SCOPED_TRACE(test::ShownCaption(static_cast<QAbstractButton*>(focus)->text()).toStdString());
        focus->setFocus();
        // Adding the bar's value gives the place the page has when the bar is at 0, the base for
        // the offsets checked in the loop.
        const int top = window.Pic_Preview->y() + down->value();
        const int left = window.Pic_Preview->x() + across->value();
        for (const Case& c : cases) {
            key(c.key, c.modifiers);
            EXPECT_EQ(down->value(), c.down) << QKeySequence(c.key | c.modifiers).toString().toStdString();
            EXPECT_EQ(across->value(), c.across) << QKeySequence(c.key | c.modifiers).toString().toStdString();
            EXPECT_EQ(window.Pic_Preview->y(), top - c.down);
            EXPECT_EQ(window.Pic_Preview->x(), left - c.across);
            EXPECT_EQ(QApplication::focusWidget(), focus) << "the key moved the focus";
        }
    }
    // Tab goes on from Close to the next button; an access key presses its button.
    window.Cmd_DoCmd[0]->setFocus();
    key(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), window.Cmd_DoCmd[0]);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
    test::AltKey(*QApplication::focusWidget(), Qt::Key_N, "n");
    // A button pressed by its letter is seen pressed for a moment first.
    QElapsedTimer waited;
    // The click takes effect while events are being processed, so the loop has to turn for a while
    // before the calls are read.
    waited.start();
    while (waited.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(report.calls.back(), (std::pair<int, int>{3, 3}));
    EXPECT_EQ(window.lbl_Page->text(), "Page 2/3");
}

// The scale comes from the settings and the setup button from the report's answer to request 99.
// The stored 4 counts from one, so it picks the fourth scale, 38 %. The second pass must read it
// again, so the first window may not leave another scale behind.
TEST_F(FrmPreviewReportsTest, TheStoredScaleAndTheSetupButtonFollowTheirSources) {
    SaveLocalSetting("Preview", "Scale", Variant("4"));
    for (bool allowed : {false, true}) {
        ThreePages report;
        report.setupAllowed = allowed;
        Frm_PreviewReports window;
        window.SetParent(&report);
        window.show();
        EXPECT_EQ(window.Cmb_Scale->currentText(), "38 %");
        EXPECT_EQ(window.Cmd_DoCmd[2]->isEnabled(), allowed);
    }
}

// A page scaled down to fit turns both bars off with nothing left to
// scroll to, though the larger page before it needed them.
TEST_F(FrmPreviewReportsTest, APageThatFitsLeavesTheBarsNothingToScroll) {
    ThreePages report;
    Frm_PreviewReports window;
    window.SetParent(&report);
    window.resize(600, 500);
    window.show();
    // The bars have to be on first, or finding them off at 25 % would not show that the change
    // turned them off.
    window.Cmb_Scale->setCurrentIndex(window.Cmb_Scale->findText("100 %"));
    ASSERT_TRUE(window.HS_Preview->isEnabled());
    ASSERT_TRUE(window.VS_Preview->isEnabled());
    window.Cmb_Scale->setCurrentIndex(window.Cmb_Scale->findText("25 %"));
    for (QScrollBar* bar : {window.HS_Preview, window.VS_Preview}) {
        EXPECT_FALSE(bar->isEnabled()) << bar->objectName().toStdString();
        EXPECT_EQ(bar->maximum(), 0) << bar->objectName().toStdString();
    }
    // A page shorter than the viewport sits in its middle: 300 high in 400 starts at 50. One pixel
    // is allowed for halving an odd number.
    EXPECT_NEAR(window.Pic_Preview->y(), (window.pic_ViewPort->height() - window.Pic_Preview->height()) / 2, 1);
}

// Each preview is a window of its own: the scale it is left at, by Close or
// by the close box, is the next preview's.
TEST_F(FrmPreviewReportsTest, TheScaleAPreviewIsLeftAtIsTheNextOnes) {
    ThreePages report;
    // The two scales differ, so the value saved in the first round cannot make the second one
    // pass.
    const std::pair<const char*, bool> closings[] = {{"50 %", true}, {"25 %", false}};
    for (const auto& [scale, byClose] : closings) {
        {
            // This window is gone before the next is built, so only something that outlives it can
            // carry the scale over.
            Frm_PreviewReports window;
            window.SetParent(&report);
            window.show();
            window.Cmb_Scale->setCurrentIndex(window.Cmb_Scale->findText(scale));
            if (byClose)
                test::Press(window, "Close");
            else
                window.reject();
            EXPECT_FALSE(window.isVisible()) << scale;
        }
        Frm_PreviewReports next;
        next.SetParent(&report);
        next.show();
        EXPECT_EQ(next.Cmb_Scale->currentText(), scale) << (byClose ? "Close" : "the close box");
    }
}

TEST_F(FrmPreviewReportsTest, TheFullSizePageShowsBelowWhenAskedAndKeysReachTheButtons) {
    ThreePages report;
    Frm_PreviewReports window;
    window.SetParent(&report);
    window.resize(900, 700);
    window.show();
    EXPECT_FALSE(window.Pic_HiddenPicture->isVisible());
    const int fullHeight = window.pic_ViewPort->height();
    window.Chk_Visible->setChecked(true);
    EXPECT_TRUE(window.Pic_HiddenPicture->isVisible());
    EXPECT_LT(window.pic_ViewPort->height(), fullHeight);
    // The full size page begins below the bar across, so it covers neither that bar nor the
    // viewport above it.
    EXPECT_GE(window.Pic_HiddenPicture->y(), window.HS_Preview->geometry().bottom());
    // Every button has a mnemonic of its own.
    QStringList keys;
    for (QPushButton* b : window.Cmd_DoCmd) {
        // Entries of the button array can be null, so they are passed over.
        if (b == nullptr) continue;
        const QString text = b->text();
        // The letter after the ampersand is the access key, so "&Next" gives n; case makes no
        // difference to it. If two buttons shared a letter, Qt would move the focus to one of them
        // instead of pressing it.
        const int amp = text.indexOf('&');
        ASSERT_GE(amp, 0) << text.toStdString();
        EXPECT_FALSE(keys.contains(text.mid(amp + 1, 1).toLower())) << text.toStdString();
        keys << text.mid(amp + 1, 1).toLower();
    }
}

// Every control of the strips shows whole at the smallest size.
TEST_F(FrmPreviewReportsTest, NothingIsCutOffAtTheSmallestSize) {
    Frm_PreviewReports reports;
    frm_Preview graphs;
    for (QDialog* w : {static_cast<QDialog*>(&reports), static_cast<QDialog*>(&graphs)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->setWindowState(Qt::WindowNoState);
        w->show();
        // Qt holds a window to its minimum size, so asking for 1 by 1 gives the smallest one
        // allowed, which the next line confirms.
        w->resize(1, 1);
        ASSERT_EQ(w->size(), w->minimumSize());
        const QRect inside(QPoint(0, 0), w->size());
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // isVisibleTo leaves out controls that are hidden within the window itself, as these
            // have no room to claim.
            if (!c->isVisibleTo(w) || (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QComboBox*>(c))) continue;
            const QRect at(c->mapTo(w, QPoint(0, 0)), c->size());
            EXPECT_TRUE(inside.contains(at)) << c->objectName().toStdString();
            QSize need = c->minimumSizeHint();
            // A button with a capped width is measured by its caption alone, since its hint also
            // counts the padding around it. The ampersand is measured too, so slightly more is
            // asked for than is drawn.
            if (auto* b = qobject_cast<QAbstractButton*>(c); b != nullptr && c->maximumWidth() < QWIDGETSIZE_MAX)
                need.setWidth(b->fontMetrics().horizontalAdvance(b->text()));
            EXPECT_GE(c->width(), need.width()) << c->objectName().toStdString();
        }
    }
}

// Both previews on the shipped language file: their titles and captions
// come from it, with no box and no missing text.
TEST_F(FrmPreviewReportsTest, TheShippedLanguageFileNamesBothPreviews) {
    // The file is put in place before either window is built, as their captions are compared with
    // it straight after.
    std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/ENG.LNG", program.Home() + "ENG.LNG",
                               std::filesystem::copy_options::overwrite_existing);
    Frm_PreviewReports reports;
    frm_Preview graphs;
    EXPECT_EQ(reports.windowTitle(), "Terva: Preview");
    EXPECT_EQ(reports.Chk_Visible->text(), "&Visible");
    EXPECT_EQ(graphs.windowTitle(), "Terva: Graph Preview");
    // The status label carries its text's number and starts blank.
    EXPECT_EQ(graphs.lbl_Status->property("Tag").toInt(), 35003);
    EXPECT_EQ(graphs.lbl_Status->text(), "");
    for (QWidget* w : {static_cast<QWidget*>(&reports), static_cast<QWidget*>(&graphs)})
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            EXPECT_FALSE(b->text().startsWith("NT")) << b->text().toStdString();
    // A message box raised while the windows were built fails the test and gives its text as the
    // reason.
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
}

}  // namespace
}  // namespace terva
