// The graph preview as a new user meets it on the demonstration season: a
// run over one grower's sites, stepped, copied and closed.
#include "draw/ui/frm_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/vb/vb_number.h"
#include "draw/printer_keeper.h"
#include "draw/styles/plot_styles.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/report_site.h"
#include "graphs/reports/reports_fixture.h"
#include "options/graph_options.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/units/code_tables.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/drawn_calls.h"
#include "support/ui/press.h"

namespace terva::test {
namespace {

// Prepares all that the preview draws from: a demonstration season, graph options, plot styles, a
// report named Page and a run over one farm's sites. Each file is in place before the call that
// reads it, so the steps of SetUp cannot be moved about freely.
class FrmPreviewTest : public ProgramTest {
protected:
    void SetUp() override {
        for (const char* folder : {"Shared", "Reports"}) std::filesystem::create_directories(program.Home() + folder);
        // A failed assertion here ends SetUp, and the test body is then skipped, though TearDown
        // still runs.
        ASSERT_TRUE(UseDemoSeason(program));
        GOptions().Initialise();
        GOptions().LoadGraphSettings();
        std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/vqgstyle.std", program.Home() + "vqgstyle.std",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(PlotStyles().Initialise());
        SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
        LoadAlignCodes();
        LoadOrientationCodes();
        // The binding hands out a pointer into this fixture, so TearDown has to undo it before the
        // fixture is destroyed.
        BindReportOpCodes([this] { return &codes; });
        // A title and a framed box over most of the page.
        program.WriteFile("Reports/TERVA.GPT", std::string(kGptHeader) +
                                                   "\r\n1~0~Report~Page\r\n"
                                                   "1~1~21~Riverbend page~~~0~GGGGGGGGGGGG~0~14~~10~5~~~\r\n"
                                                   "1~2~31~~~~0~GGGGGGGGGGGG~0~10~~10~20~90~80~\r\n");
        // Reads in the report file just written; called any earlier, it would not find the report
        // named Page.
        GReports().ReLoadReports();
        CSites& sites = Seasons().Sites();
        // Leaves the season's sites standing on the first record, whose FARM field chooses the
        // farm for the run below.
        ASSERT_TRUE(sites.FindRID(1, false));
        ASSERT_EQ(sites.RName(), "Riverbend North Block");
        CGraphReports& r = GReports();
        r.Report = "Page";
        r.Overlaid = false;
        r.HorizontalTiles = 1;
        r.VerticalTiles = 1;
        r.Destination = 3;
        // The graph-reports window's run: the current season, one farm.
        const long farm = static_cast<long>(RoundHalfEven(Val(sites.GetFieldS("FARM"))));
        // The run must exist before a window is built, as the window lists the sites in it; the
        // first test expects four for this farm.
        ASSERT_TRUE(ReportLoop().Create(2, 4, farm));
    }
    // The hook, the codes and the printer keeper belong to the program and outlast a test. A hook
    // left set would call a lambda whose captured variables are gone.
    void TearDown() override {
        ReportHooksOf().graphReportsDoCommand = nullptr;
        BindReportOpCodes({});
        SetPrinterKeeper(nullptr);
    }
    FakeOpCodes codes;
};

TEST_F(FrmPreviewTest, ARunOverOneGrowerListsItsSitesAndStepsThroughThem) {
    int printed = 0;
    // Command 1 adds 1 and another command adds 100, so a final count of 1 proves that printing
    // was asked for once and nothing else was.
    ReportHooksOf().graphReportsDoCommand = [&](int command) { printed += command == 1 ? 1 : 100; };
    frm_Preview window;
    window.resize(1100, 800);
    window.show();
    ASSERT_EQ(window.cmb_Sites->count(), 4);
    EXPECT_TRUE(window.cmb_Sites->itemText(0).startsWith("Riverbend North Block"))
        << window.cmb_Sites->itemText(0).toStdString();
    EXPECT_EQ(window.cmb_Sites->currentIndex(), 0);
    // Buttons 6 and 7 step back and on through the sites, so at the first of four only the second
    // is enabled.
    EXPECT_FALSE(window.Cmd_DoCommand[6]->isEnabled());
    EXPECT_TRUE(window.Cmd_DoCommand[7]->isEnabled());
    EXPECT_EQ(window.Cmb_Report->currentText(), "Page");
    EXPECT_EQ(window.Cmb_ScaleFactor->currentText(), "75 %");
    // The zoom box is on the program's paper, as the other boxes are.
    EXPECT_EQ(window.Cmb_ScaleFactor->palette().color(QPalette::Base), QColor(255, 251, 240));
    EXPECT_NE(window.windowTitle().indexOf(": "), -1) << window.windowTitle().toStdString();

    const QImage first = window.grab().toImage();
    ASSERT_TRUE(first.save(QString::fromStdString(ArtefactFolder() + "/graph-preview.png")));
    // Pic_Final is placed relative to the viewport, and the grab covers the whole window, so the
    // viewport's position is added.
    const QRect page = window.Pic_Final->geometry().translated(window.Pic_ViewPort->pos());
    EXPECT_GT(DarkPixels(first, page), 200);
    // The box on the page has a frame but no filling, so the middle of the page stays white.
    EXPECT_EQ(first.pixelColor(page.center()), QColor(Qt::white));

    test::Press(window, "Next site");
    EXPECT_EQ(window.cmb_Sites->currentIndex(), 1);
    // The step moves the season's own record along with the box: the current site is now the one
    // the second entry names.
    EXPECT_TRUE(window.cmb_Sites->itemText(1).startsWith(QString::fromStdString(Seasons().Sites().RName())));
    EXPECT_TRUE(window.Cmd_DoCommand[6]->isEnabled());

    // A larger zoom shows the page larger, with the bars to reach it.
    const int width75 = window.Pic_Final->width();
    // Setting the text is enough to apply the zoom, with no Enter. From 75 % to 100 % the width
    // grows by a third, as from 600 to 800, with 2 pixels allowed for rounding.
    window.Cmb_ScaleFactor->setEditText("100 %");
    EXPECT_NEAR(window.Pic_Final->width(), width75 * 4 / 3, 2);
    EXPECT_TRUE(window.VScroll1->isEnabled());
    // The wheel over the page reads down it.
    const int top = window.Pic_Final->y();
    const QPointF at(40, 40);
    QWheelEvent wheel(at, window.Pic_Final->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.Pic_Final, &wheel);
    EXPECT_GT(window.VScroll1->value(), 0);
    EXPECT_LT(window.Pic_Final->y(), top);

    test::Press(window, "Copy");
    EXPECT_TRUE(program.Shown("Graph copied to clipboard"));
    test::Press(window, "Print");
    EXPECT_EQ(printed, 1);
    test::Press(window, "Close");
    // The zoom is saved as the text in the box, percent sign included, and not as a position in
    // its list. The margins box was not clicked here, so it is saved as 0.
    EXPECT_EQ(GetLocalSetting("GraphPreview", "ScaleFactor", "<none>").ToText(), "100 %");
    EXPECT_EQ(GetLocalSetting("GraphPreview", "Margins", "<none>").ToText(), "0");
}

// Each step to another site, another report, zoom or the margins draws the
// page once, not once for the step and again for the redraw after it.
// The box after Copy, the status while printing and the title of sites drawn
// over each other are in the words of the language file.
TEST_F(FrmPreviewTest, TheCopiedBoxReadsTheLanguageFile) {
    // Starts from the shipped file and changes three entries, so the other texts the window needs
    // are still there.
    std::string words = test::ReadFile(std::string(TERVA_RESOURCES_DIR) + "/ENG.LNG");
    for (const auto& [english, french] :
         {std::pair<std::string, std::string>{"35026~0~Graph copied to clipboard", "35026~0~Graphique copie"},
          {"35034~0~Printing...", "35034~0~Impression..."},
          {"35035~0~Overlaid", "35035~0~Superposes"}}) {
        // Replacing at a position that was not found would throw, so the test stops here and names
        // the missing entry instead.
        ASSERT_NE(words.find(english), std::string::npos) << english;
        words.replace(words.find(english), english.size(), french);
    }
    program.WriteFile("ENG.LNG", words);
    // The altered words have to be loaded before the window is built, or it could still show the
    // earlier ones.
    ReLoadLanguage({});
    frm_Preview window;
    std::string printing;
    // The status is read from inside the print hook, because the text belongs to the time of
    // printing and may be gone once Press returns.
    ReportHooksOf().graphReportsDoCommand = [&](int) { printing = window.lbl_Status->text().toStdString(); };
    // Set before the window is shown, as the title checked next depends on it.
    GReports().Overlaid = true;
    window.show();
    EXPECT_TRUE(window.windowTitle().endsWith(": Superposes")) << window.windowTitle().toStdString();
    test::Press(window, "Print");
    EXPECT_EQ(printing, "Impression...");
    // Empties the log, so the last box in it is sure to come from Copy and not from Print.
    program.Messages().shown.clear();
    test::Press(window, "Copy");
    // The copy itself says the picture is on the clipboard first.
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown.back().text, "Graphique copie");
    test::Press(window, "Close");
}

// Counts how often the page's title is drawn during each change. Two would mean a redraw too many,
// and none that the page was left as it was.
TEST_F(FrmPreviewTest, EachChangeDrawsThePageOnce) {
    frm_Preview window;
    window.resize(1100, 800);
    window.show();
    ASSERT_GT(window.cmb_Sites->count(), 2);
    // The title occurs once in the report file, so one drawing call that carries it stands for one
    // drawing of the whole page.
    const auto titlesDrawn = [](const std::vector<draw::DrawnCall>& drawn) {
        int titles = 0;
        for (const draw::DrawnCall& d : drawn)
            if (d.call.args.find("Riverbend page") != std::string::npos) ++titles;
        return titles;
    };
    // The changes run in this order in one window, each from where the last left it. Next site
    // comes first so that choosing entry 0 is a real change; choosing the entry already current
    // would signal nothing.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"Next site", [&] { test::Press(window, "Next site"); }},
        {"a site chosen in the box", [&] { window.cmb_Sites->setCurrentIndex(0); }},
        {"the report chosen again",
         [&] {
             // The box has to leave Page before it can choose it again. Over both moves the title
             // may still be drawn only once.
             window.Cmb_Report->setCurrentIndex(window.Cmb_Report->findText("Page") == 0 ? 1 : 0);
             window.Cmb_Report->setCurrentIndex(window.Cmb_Report->findText("Page"));
         }},
        {"the margins", [&] { window.Chk_Margins->click(); }},
        {"Refresh", [&] { test::Press(window, "Refresh"); }}};
    std::vector<draw::DrawnCall> drawn;
    for (const auto& [what, change] : changes) {
        // The list is used again for each change, and a count of 1 each time holds only if it
        // carries the calls of that change alone.
        test::LogDrawing(drawn, change);
        EXPECT_EQ(titlesDrawn(drawn), 1) << what;
    }
}

// With the focus on a command button, as it is on opening, the arrows move
// the page a step, the page keys a screen and Ctrl+Home/Ctrl+End to its top
// and bottom, and the focus stays; Tab reaches the bars, whose arrows move it too.
TEST_F(FrmPreviewTest, ThePageKeysAndTheBarsArrowsMoveThePage) {
    frm_Preview window;
    // Low enough that a page's screens are fewer than its height.
    window.setWindowState(Qt::WindowNoState);
    window.resize(1100, 450);
    window.show();
    // Large enough that the page overflows both ways in this window, which the two checks on the
    // bars confirm.
    window.Cmb_ScaleFactor->setEditText("150 %");
    ASSERT_TRUE(window.VScroll1->isEnabled());
    ASSERT_TRUE(window.HScroll1->isEnabled());
    const int top = window.Pic_Final->y();
    const int max = window.VScroll1->maximum();
    const int page = window.Pic_ViewPort->height();
    const int step = window.VScroll1->singleStep();
    // Two screens and a step must fit in the range, so that no case before the first End is cut
    // short at the bottom.
    ASSERT_GT(max, 2 * page + step) << "the page fits";
    // Hands the key straight to a widget, with or without modifiers. It does not follow the focus,
    // which is why the loop checks that on its own.
    auto press = [](QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(to, &down);
    };
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int value;
    };
    // Each case goes on from the value before it. With a step of 20 and a screen of 300 they run
    // 20, 320, 620, 600, 300, then the bottom, 0, the bottom and 0.
    const Case cases[] = {{Qt::Key_Down, Qt::NoModifier, step},
                          {Qt::Key_PageDown, Qt::NoModifier, step + page},
                          {Qt::Key_PageDown, Qt::NoModifier, step + 2 * page},
                          {Qt::Key_Up, Qt::NoModifier, 2 * page},
                          {Qt::Key_PageUp, Qt::NoModifier, page},
                          {Qt::Key_End, Qt::ControlModifier, max},
                          {Qt::Key_Home, Qt::ControlModifier, 0},
                          {Qt::Key_End, Qt::NoModifier, max},
                          {Qt::Key_Home, Qt::NoModifier, 0}};
    window.Cmd_DoCommand[0]->setFocus();
    for (const Case& c : cases) {
        press(window.Cmd_DoCommand[0], c.key, c.modifiers);
        EXPECT_EQ(window.VScroll1->value(), c.value) << c.key;
        EXPECT_EQ(window.Pic_Final->y(), top - window.VScroll1->value()) << c.key;
        // A window remembers its focused child even while it is not active, so this check, unlike
        // one on QApplication, needs no activation.
        EXPECT_EQ(window.focusWidget(), window.Cmd_DoCommand[0]) << c.key;
    }
    for (QScrollBar* bar : {window.HScroll1, window.VScroll1}) {
        EXPECT_TRUE(bar->focusPolicy() & Qt::TabFocus) << bar->objectName().toStdString();
        bar->setFocus();
        const bool across = bar == window.HScroll1;
        bar->setValue(0);
        press(bar, across ? Qt::Key_Right : Qt::Key_Down);
        EXPECT_EQ(bar->value(), bar->singleStep()) << bar->objectName().toStdString();
        press(bar, across ? Qt::Key_Left : Qt::Key_Up);
        EXPECT_EQ(bar->value(), 0) << bar->objectName().toStdString();
        // Leaves the bar a step in, so that the page can be seen to have moved after the loop.
        press(bar, across ? Qt::Key_Right : Qt::Key_Down);
    }
    EXPECT_LT(window.Pic_Final->x(), 0) << "the page moved left with the bar";
}

// The zoom box takes free text, so a word, a negative number, a huge one and zero must each be met
// without a message box or an enormous picture.
TEST_F(FrmPreviewTest, TypedZoomsNeverFailOrFloodMemory) {
    frm_Preview window;
    window.resize(1100, 800);
    window.show();
    for (const char* zoom : {"abc", "-50", "100000", "0"}) {
        window.Cmb_ScaleFactor->setEditText(zoom);
        // Holds the page to six window widths, 6600 pixels for a window of 1100. Taken at its
        // word, 100000 would ask for a thousand times full size.
        EXPECT_LE(window.Pic_Final->width(), 6 * window.width()) << zoom;
    }
    window.Cmb_ScaleFactor->setEditText("abc");
    // Text with no number in it leaves a page of no width, which is the case the bars are checked
    // on below.
    EXPECT_EQ(window.Pic_Final->width(), 0);
    // Off, and with nothing left to scroll to: the thumb fills its track.
    for (QScrollBar* bar : {window.HScroll1, window.VScroll1}) {
        EXPECT_FALSE(bar->isEnabled()) << bar->objectName().toStdString();
        EXPECT_EQ(bar->maximum(), 0) << bar->objectName().toStdString();
    }
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
}

TEST_F(FrmPreviewTest, FromTheGraphWindowTheSiteStaysAndClosingAsksAboutTheQuickReportOnce) {
    // Differs from Page, the report on show, so the change made by answering yes can be seen.
    GOptions().SetGraphReportQuick("Other");
    frm_Preview window;
    // Set before the window is shown, as this decides which sites and buttons it offers.
    window.SetCalledFromGraphScreen(true);
    window.show();
    EXPECT_EQ(window.cmb_Sites->count(), 1);
    EXPECT_FALSE(window.cmb_Sites->isEnabled());
    // With one site in the box, buttons 6 and 7 have nothing to step to; 4 and 9 are off in this
    // mode as well.
    for (int i : {4, 6, 7, 9}) EXPECT_FALSE(window.Cmd_DoCommand[static_cast<std::size_t>(i)]->isEnabled()) << i;
    // The answer is queued beforehand because the question comes up during the press, before Press
    // returns.
    program.Messages().answers = {vbYes};
    test::Press(window, "Close");
    EXPECT_TRUE(program.Shown("Make 'Page' the report to print when "));
    EXPECT_EQ(GOptions().GraphReportQuick(), "Page");
    const std::size_t boxes = program.Messages().shown.size();
    // Leaving a second time after Close must not bring the question up again, so the number of
    // boxes stays as it was.
    window.reject();
    EXPECT_EQ(program.Messages().shown.size(), boxes);
}

// The quick report's question is in the words of the language file, around
// the report and the graphs on the screen.
TEST_F(FrmPreviewTest, TheQuickReportQuestionReadsTheLanguageFile) {
    // Holds only the six entries the question is put together from: three pieces of the sentence
    // and a word for each graph mode.
    program.WriteFile("ENG.LNG",
                      "header~\r\n35027~0~Faire de\r\n35028~0~le rapport des graphiques\r\n"
                      "35029~0~a l'ecran\r\n35030~0~temps\r\n35031~0~profondeur\r\n35032~0~les deux\r\n");
    ReLoadLanguage({});
    GOptions().SetGraphReportQuick("Other");
    // Chooses the word by the mode in force, 0, 1 or another, so the expected question fits
    // whichever mode the options were loaded with.
    const std::string mode = GOptions().GraphMode() == 0   ? "temps"
                             : GOptions().GraphMode() == 1 ? "profondeur"
                                                           : "les deux";
    frm_Preview window;
    window.SetCalledFromGraphScreen(true);
    window.show();
    program.Messages().answers = {vbNo};
    test::Press(window, "Close");
    // The report in quotes follows the first piece, the mode's word the second, and a question
    // mark ends the third. In mode 0 the question ends "graphiques temps a l'ecran ?".
    EXPECT_TRUE(program.Shown("Faire de 'Page' le rapport des graphiques " + mode + " a l'ecran ?"))
        << ::testing::PrintToString(program.Messages().shown.size());
}

}  // namespace
}  // namespace terva::test
