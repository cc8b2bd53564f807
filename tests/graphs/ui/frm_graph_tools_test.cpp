// The summary, the report editor and the graph-reports window on the
// demonstration season, with a report file of two reports.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/kernel/errors.h"
#include "base/paths/program_folders.h"
#include "base/paths/program_home.h"
#include "base/text/line_parsing.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "draw/printer_keeper.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/frm_preview.h"
#include "draw/ui/qt_surfaces.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/ui/frm_edit_gpt_file.h"
#include "graphs/ui/frm_graph_reports.h"
#include "graphs/ui/frm_summary.h"
#include "graphs/ui/graph_window_port.h"
#include "options/graph_options.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/units/code_tables.h"
#undef slots
#include "runtime/units/colours.h"
#define slots Q_SLOTS
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "seasons/site_lists.h"
#include "support/recording_opener.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/demo_season.h"
#include "support/ui/drawn_calls.h"
#include "support/ui/press.h"
#include "support/ui/selected_flags.h"
#include "support/ui/tab_order.h"
#include "support/ui/tree_names.h"
#include "support/ui/when_shown.h"

namespace terva {
namespace {

// A file in the reports folder the program uses.
void WriteReportsFile(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(ReportsFolder());
    std::ofstream(ReportsFolder() + "/" + name, std::ios::binary) << text;
}

class LoggingPort : public IGraphWindowPort {
public:
    void MyRefresh(const std::string& reason) override { calls.push_back("MyRefresh " + reason); }
    void ClearGraph() override { calls.push_back("ClearGraph"); }
    void ShowReport(const std::string& report) override { calls.push_back("ShowReport " + report); }
    std::vector<std::string> calls;
};

class GraphToolsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program.Home() + "Shared");
        std::filesystem::create_directories(program.Home() + "Reports");
        ASSERT_TRUE(test::UseDemoSeason(program));
        // The program folder's code files, as the first start installs them.
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        GOptions().Initialise();
        WriteReportsFile(
            "TERVA.GPT",
            "ReportID~ItemNumber~TYPE~Source~Alias~Format~Align~Options~Orientation~FontSize~Colour~X1~Y1~X2~Y2~Extra\r\n"
            " 1 ~0~Report~SUMMARY\r\n"
            " 1 ~ 1 ~30~~~~~GGGGGGGGGGGG~~10~255~5~10~95~10~\r\n"
            " 1 ~ 2 ~30~~~~~GGGGGGGGGGGG~~10~255~5~20~95~20~\r\n"
            " 2 ~0~Report~Page\r\n"
            " 2 ~ 1 ~30~~~~~GGGGGGGGGGGG~~10~255~10~5~30~9~\r\n"
            " 2 ~ 2 ~30~~~~~GGGGGGGGGGGG~~10~255~20~5~40~9~\r\n");
        GReports().ReLoadReports();
        ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
        SetGraphWindowPort(&port);
    }
    void TearDown() override { SetGraphWindowPort(nullptr); }
    static QImage Grab(QWidget& window, const std::string& name) {
        QApplication::processEvents();
        const QImage image = window.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name)));
        image.save(QString::fromStdString("/tmp/" + name));
        return image;
    }
    LoggingPort port;
};

TEST_F(GraphToolsTest, TheSummaryDrawsItsReportForTheDemoSiteAndKeepsOnTop) {
    auto* summary = new Frm_Summary;
    summary->resize(200, 300);
    summary->show();
    summary->Activate();
    EXPECT_EQ(summary->windowTitle().toStdString().find("Riverbend North Block") != std::string::npos, true)
        << summary->windowTitle().toStdString();
    Grab(*summary, "summary-first-run.png");
    // The report's first line runs across at 10 % of the picture's height.
    const QImage picture = summary->Pic_Report->Image();
    const int y = static_cast<int>(picture.height() * 0.10);
    int dark = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int x = picture.width() / 4; x < picture.width() * 3 / 4; ++x)
            dark += qGray(picture.pixel(x, y + dy)) < 128;
    }
    EXPECT_GT(dark, picture.width() / 4) << "no line drawn";
    summary->chk_OnTop->setChecked(true);
    summary->close();
    delete summary;
    EXPECT_EQ(LoadedSummary(), nullptr);
    EXPECT_TRUE(SummarySynchronise("SITES"));
    Frm_Summary again;
    EXPECT_TRUE(again.chk_OnTop->isChecked());
}

// The shipped summary gives the site's amounts in the units of Display
// Units: in inches Riverbend North Block is 6.54 in now, Full 6.67 in,
// Refill 4.88 in (166, 169.5 and 124 mm / 25.4), where it showed the millimetres
// under headings saying "(mm)".
TEST_F(GraphToolsTest, TheShippedSummaryShowsTheAmountsInTheUsersUnits) {
    std::filesystem::copy_file(ResourcesFolder() + "/Reports/TERVA.GPT", ReportsFolder() + "/TERVA.GPT",
                               std::filesystem::copy_options::overwrite_existing);
    GReports().ReLoadReports();
    LoadFormatCodes();
    SaveLocalSetting("UNITS", "AMT", "in,2,25.4");
    SaveLocalSetting("UNITS", "DWU", "in/day,2,25.4");
    InitialiseUnits();
    std::vector<draw::DrawnCall> drawn;
    auto summary = std::make_unique<Frm_Summary>();
    test::LogDrawing(drawn, [&] {
        summary->resize(200, 300);
        summary->show();
        summary->Activate();
    });
    std::string texts;
    for (const draw::DrawnCall& c : drawn)
        if (c.call.op == "TextOut" || c.call.op == "Print" || c.call.op == "DrawText") texts += c.call.args + "\n";
    for (const char* shown : {"Soil water", "Full point", "Refill point", "6.54 in", "6.67 in", "4.88 in", "in/day"})
        EXPECT_NE(texts.find(shown), std::string::npos) << shown << " in\n" << texts;
    EXPECT_EQ(texts.find("mm"), std::string::npos) << texts;
    summary->close();
}

TEST_F(GraphToolsTest, TheReportEditorWritesEachEditAndDrawsTheReport) {
    frm_EditGPTFile* editor = frm_EditGPTFile::ShowAndBringToFront(nullptr);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Lst_Reports->count(), 2);
    editor->Lst_Reports->setCurrentRow(1);
    ASSERT_EQ(editor->Lst_Items->count(), 2);
    editor->Lst_Items->setCurrentRow(0);
    port.calls.clear();
    editor->Txt_Item[0]->setText(editor->Txt_Item[0]->text() + "2");
    emit editor->Txt_Item[0]->textEdited(editor->Txt_Item[0]->text());
    emit editor->Txt_Item[0]->editingFinished();
    EXPECT_EQ(GReports().Items[3].X1, "102");
    ASSERT_FALSE(port.calls.empty());
    EXPECT_EQ(port.calls.back(), "ShowReport Page");

    // Ctrl+Right on the items list moves the item by the grid.
    editor->Logic().SetGrid(2);
    editor->Logic().SetSnapToGrid(true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    QApplication::sendEvent(editor->Lst_Items, &press);
    EXPECT_EQ(GReports().Items[3].X1, "104");
    // From a box or a button the focus was left on, as from the list.
    QWidget* const from[] = {editor->Chk_Active, editor->Chk_Option[2], editor->Cmb_Opcodes, editor->Cmd_DoCommand[7]};
    std::string x1 = "104";
    for (QWidget* w : from) {
        SCOPED_TRACE(w->objectName().toStdString());
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
        QApplication::sendEvent(w, &again);
        x1 = std::to_string(std::stoi(x1) + 2);
        EXPECT_EQ(GReports().Items[3].X1, x1);
    }
    Grab(*editor, "edit-gpt-file.png");
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FindEditGPTFileWindow(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(ReportsFolder() + "/TERVA.GPX"));
}

// Escape in the report editor, from its lists or a box, does what its Close
// does: the edit written to the report file and the window put away. It did
// nothing at all.
// The item's labels and the refresh boxes were written in English whatever
// the language file said.
TEST_F(GraphToolsTest, TheReportEditorsLabelsReadTheLanguageFile) {
    const std::pair<const char*, const char*> words[] = {
        {"57051~4~Graph Report", "57051~4~Rapport graphique"},
        {"57053~7~Items", "57053~7~Elements"},
        {"57055~7~For&mula:", "57055~7~For&mule :"},
        {"57062~7~Y2:", "57062~7~Y 2 :"},
        {"57064~7~Alias:", "57064~7~Nom :"},
    };
    ASSERT_TRUE(test::ReplaceLanguageEntries(program.Home() + "ENG.LNG", words));
    ASSERT_TRUE(LoadLanguageFile());
    auto* editor = new frm_EditGPTFile(nullptr);
    editor->show();
    EXPECT_EQ(editor->chk_RefreshGraphReport->text(), "Rapport graphique");
    EXPECT_EQ(editor->chk_RefreshGraph->text(), "Graph");
    std::set<std::string> labels;
    for (const auto* l : editor->findChildren<QLabel*>()) labels.insert(l->text().toStdString());
    for (const char* text : {"Elements", "For&mule :", "Y 2 :", "Nom :", "Reports"})
        EXPECT_EQ(labels.count(text), 1u) << text;
    editor->close();
}

TEST_F(GraphToolsTest, EscapeInTheReportEditorClosesItAsItsCloseDoes) {
    frm_EditGPTFile* editor = frm_EditGPTFile::ShowAndBringToFront(nullptr);
    ASSERT_NE(editor, nullptr);
    editor->Lst_Reports->setCurrentRow(1);
    editor->Lst_Items->setCurrentRow(0);
    QLineEdit& x1 = *editor->Txt_Item[0];
    x1.setText("33");
    emit x1.textEdited(x1.text());
    QWidget* const from[] = {&x1, editor->Lst_Items};
    for (QWidget* w : from) {
        SCOPED_TRACE(w->objectName().toStdString());
        editor->show();
        ASSERT_TRUE(editor->isVisible());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::processEvents();
        EXPECT_FALSE(editor->isVisible()) << "still open after Escape";
    }
    std::ifstream in(ReportsFolder() + "/TERVA.GPT", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("~33~"), std::string::npos) << written;
    editor->close();
}

// Tab in the report editor: down the lists and their buttons, then down the
// item's fields, then along the bottom row. It went from X1 to X2 and back
// up to Y1, from the fields to "Close" and then back to the lists' "New".
TEST_F(GraphToolsTest, TabInTheReportEditorGoesDownEachColumnThenAlongTheBottomRow) {
    frm_EditGPTFile* editor = frm_EditGPTFile::ShowAndBringToFront(nullptr);
    ASSERT_NE(editor, nullptr);
    editor->Lst_Reports->setCurrentRow(1);
    editor->Lst_Items->setCurrentRow(0);
    QApplication::processEvents();
    const std::vector<QWidget*> chain = test::TabChainIn(*editor, *editor);
    const int fieldsLeft = editor->Txt_ReportName->mapTo(editor, QPoint(0, 0)).x();
    const int bottomTop = editor->Cmd_DoCommand[0]->mapTo(editor, QPoint(0, 0)).y() - 4;
    std::vector<QWidget*> parts[3];
    std::vector<int> partOf;
    for (QWidget* w : chain) {
        const QPoint at = w->mapTo(editor, w->rect().center());
        const int part = at.y() >= bottomTop ? 2 : at.x() < fieldsLeft ? 0 : 1;
        parts[part].push_back(w);
        partOf.push_back(part);
    }
    const char* names[] = {"the lists", "the fields", "the bottom row"};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(names[p]);
        EXPECT_GE(parts[p].size(), 3u);
        test::ExpectReadingOrder(*editor, parts[p]);
    }
    EXPECT_TRUE(std::is_sorted(partOf.begin(), partOf.end())) << "Tab goes back to a part it left";
    editor->close();
}

// The "Graph" and "Graph Report" boxes choose what "Refresh" redraws: the
// graphs or a cleared picture, then the chosen report or nothing.
TEST_F(GraphToolsTest, TheReportEditorsRefreshBoxesChooseWhatIsRedrawn) {
    frm_EditGPTFile* editor = frm_EditGPTFile::ShowAndBringToFront(nullptr);
    ASSERT_NE(editor, nullptr);
    editor->Lst_Reports->setCurrentRow(1);
    EXPECT_FALSE(editor->chk_RefreshGraph->isChecked());
    EXPECT_TRUE(editor->chk_RefreshGraphReport->isChecked());
    const struct {
        bool graph, report;
        std::vector<std::string> calls;
    } cases[] = {
        {false, true, {"ClearGraph", "ShowReport Page"}},
        {true, true, {"MyRefresh editGPT", "ShowReport Page"}},
        {true, false, {"MyRefresh editGPT"}},
        {false, false, {"ClearGraph"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.graph ? "graph" : "no graph") + (c.report ? ", report" : ", no report"));
        if (editor->chk_RefreshGraph->isChecked() != c.graph) editor->chk_RefreshGraph->click();
        if (editor->chk_RefreshGraphReport->isChecked() != c.report) editor->chk_RefreshGraphReport->click();
        port.calls.clear();
        test::Press(*editor, "Refresh");
        EXPECT_EQ(port.calls, c.calls);
    }
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The formula list offers what the shown item's kind takes: option names to
// a report option, the site fields to a text, report names to an include,
// colour names to a colour, and an item of another kind keeps the list it
// found; the item's own formula stays in the box. The list was empty.
TEST_F(GraphToolsTest, TheReportEditorsFormulaListOffersWhatTheItemsKindTakes) {
    WriteReportsFile(
        "TERVA.GPT",
        "ReportID~ItemNumber~TYPE~Source~Alias~Format~Align~Options~Orientation~FontSize~Colour~X1~Y1~X2~Y2~Extra\r\n"
        " 1 ~0~Report~SUMMARY\r\n"
        " 1 ~ 1 ~15~Effective Rainfalls~~~~GGGGGGGGGGGG~~10~0~0~0~~~\r\n"
        " 1 ~ 2 ~21~NAME~~~~GGGGGGGGGGGG~~10~0~5~5~~~\r\n"
        " 1 ~ 3 ~28~Page~~~~GGGGGGGGGGGG~~10~0~0~0~~~\r\n"
        " 1 ~ 4 ~60~Red~~~~GGGGGGGGGGGG~~10~0~0~0~~~\r\n"
        " 1 ~ 5 ~30~~~~~GGGGGGGGGGGG~~10~255~5~10~95~10~\r\n"
        " 2 ~0~Report~Page\r\n");
    GReports().ReLoadReports();
    // The colour names, as the program's start sets them.
    InitialiseReportColours(0);
    frm_EditGPTFile* editor = frm_EditGPTFile::ShowAndBringToFront(nullptr);
    ASSERT_NE(editor, nullptr);
    editor->Lst_Reports->setCurrentRow(0);
    ASSERT_EQ(editor->Lst_Items->count(), 5);
    const struct {
        const char *formula, *offered, *notOffered;
    } cases[] = {
        {"Effective Rainfalls", "Delivered Irrigations", "NAME"},
        {"NAME", "GroupItems.OutputOrder", "Delivered Irrigations"},
        {"Page", "SUMMARY", "GroupItems.OutputOrder"},
        {"Red", "PaleRed", "SUMMARY"},
        {"", "PaleRed", "SUMMARY"},
    };
    for (int row = 0; row < 5; ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(row);
        editor->Lst_Items->setCurrentRow(row);
        QApplication::processEvents();
        std::set<std::string> listed;
        for (int i = 0; i < editor->Cmb_Source->count(); ++i)
            listed.insert(editor->Cmb_Source->itemText(i).toStdString());
        EXPECT_TRUE(listed.count(c.offered)) << c.offered;
        EXPECT_FALSE(listed.count(c.notOffered)) << c.notOffered;
        EXPECT_EQ(editor->Cmb_Source->currentText().toStdString(), c.formula);
    }
    // A field picked from the list is the item's formula.
    editor->Lst_Items->setCurrentRow(1);
    const int field = editor->Cmb_Source->findText(QStringLiteral("GroupItems.OutputOrder"));
    ASSERT_GE(field, 0);
    editor->Cmb_Source->setCurrentIndex(field);
    emit editor->Cmb_Source->activated(field);
    EXPECT_EQ(GReports().Items[2].Source, "GroupItems.OutputOrder");
    editor->close();
}

// The name typed over the chosen report is that report's, with items or
// without, whether the next press adds an item, chooses another report or
// refreshes, and Close writes it. Typing chose the report below in the
// list, which took the name, and a report without items dropped it.
TEST_F(GraphToolsTest, TheReportNameTypedGoesToTheChosenReport) {
    WriteReportsFile("TERVA.GPT",
                     "ReportID~ItemNumber~TYPE~Source~Alias~Format~Align~Options~Orientation~FontSize~Colour~X1~Y1~X2~"
                     "Y2~Extra\r\n"
                     " 1 ~0~Report~SUMMARY\r\n"
                     " 1 ~ 1 ~30~~~~~GGGGGGGGGGGG~~10~255~5~10~95~10~\r\n"
                     " 2 ~0~Report~Blank\r\n"
                     " 3 ~0~Report~Spare\r\n");
    GReports().ReLoadReports();
    frm_EditGPTFile* editor = frm_EditGPTFile::ShowAndBringToFront(nullptr);
    ASSERT_NE(editor, nullptr);
    const auto rename = [&](int row, const QString& name) {
        editor->Lst_Reports->setCurrentRow(row);
        editor->Txt_ReportName->setFocus();
        editor->Txt_ReportName->setText(name);
        emit editor->Txt_ReportName->textEdited(name);
    };
    EXPECT_FALSE(editor->Cmd_DoCommand[2]->isEnabled());
    rename(1, QStringLiteral("Frost watch"));
    ASSERT_EQ(editor->Lst_Items->count(), 0);
    EXPECT_TRUE(editor->Cmd_DoCommand[2]->isEnabled()) << "Save stays greyed";
    ASSERT_TRUE(test::Press(*editor, QStringLiteral("New")));
    EXPECT_EQ(editor->Lst_Items->count(), 1);
    EXPECT_EQ(editor->Txt_ReportName->text().toStdString(), "Frost watch");
    EXPECT_EQ(GReports().ReportNameOfNumber(2), "Frost watch");

    rename(2, QStringLiteral("Heat watch"));
    editor->Lst_Reports->setCurrentRow(0);
    EXPECT_EQ(GReports().ReportNameOfNumber(3), "Heat watch");
    EXPECT_EQ(editor->Lst_Reports->item(2)->text().toStdString(), "Heat watch");

    // A report with items: the name goes to it, not to the report below.
    rename(0, QStringLiteral("Summary page"));
    ASSERT_TRUE(test::Press(*editor, QStringLiteral("Refresh")));
    EXPECT_EQ(GReports().ReportNameOfNumber(1), "Summary page");
    EXPECT_EQ(GReports().ReportNameOfNumber(2), "Frost watch");
    EXPECT_EQ(editor->Lst_Reports->currentRow(), 0);

    ASSERT_TRUE(test::Press(*editor, QStringLiteral("Close")));
    std::ifstream in(ReportsFolder() + "/TERVA.GPT", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("Frost watch"), std::string::npos) << written;
    EXPECT_NE(written.find("Heat watch"), std::string::npos) << written;
    delete editor;
}

TEST_F(GraphToolsTest, TheGraphReportsWindowLocksTheSeasonsForTheCurrentSite) {
    auto* window = new Frm_GraphReports;
    window->show();
    window->Activate();
    Grab(*window, "graph-reports-first.png");
    window->Opt_WhichSite->button(2)->click();
    EXPECT_TRUE(window->Opt_WhichSeason->button(2)->isChecked());
    EXPECT_FALSE(window->Frame_WhichSeason->isEnabled());
    window->Opt_WhichSite->button(0)->click();
    EXPECT_TRUE(window->Frame_WhichSeason->isEnabled());
    GOptions().SetTimeScaleMode(1);
    test::Press(*window, "Close");
    EXPECT_EQ(GetLocalSetting("GraphReports", "WhichSite", Variant("x")).ToText(), "0");
    EXPECT_EQ(GOptions().TimeScaleMode(), 1);
    delete window;
}

// The tree of the "Print" choices shows its season's, growers' and sites'
// names whole as opened and at the smallest size, where it scrolls sideways
// to them.
TEST_F(GraphToolsTest, TheGraphReportsSiteTreeShowsEveryNameWhole) {
    auto* window = new Frm_GraphReports;
    window->show();
    window->Activate();
    QTreeWidget& tree = *window->TV_Sites;
    tree.expandAll();
    for (const bool smallest : {false, true}) {
        SCOPED_TRACE(smallest ? "smallest" : "as opened");
        if (smallest) window->resize(window->minimumSizeHint());
        Grab(*window, smallest ? "graph-reports-tree-smallest.png" : "graph-reports-tree.png");
        EXPECT_GT(test::ExpectTreeNamesWhole(tree), 12);
    }
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0) << "at the smallest size the names are scrolled to";
    delete window;
}

using test::Flags;
using test::SeasonFlags;
using test::SiteFlags;
using test::SiteOf;
using test::Ticked;

// The space bar on a node turns its box, as a click on the box does.
void TurnTheBox(QTreeWidget& tree, QTreeWidgetItem* item) {
    tree.setFocus();
    tree.setCurrentItem(item);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&tree, &space);
    QApplication::processEvents();
}

// A site's box ticks that site in the season's file and a grower's box all
// its sites; no season's selection changes. The site numbered as the
// current season starts ticked and that season not, so a tick that went to
// the season of the site's number shows there.
TEST_F(GraphToolsTest, TheGraphReportsSiteTreeTicksSitesAndNoSeason) {
    const long season = Seasons().RID();
    Seasons().DoSeasonSelected(season, false);
    DoSiteSelected(Seasons().Sites(), season, true);
    const Flags seasons = SeasonFlags();
    ASSERT_TRUE(seasons.count(season) && !seasons.at(season));
    const Flags sitesBefore = SiteFlags();
    ASSERT_TRUE(sitesBefore.count(season) && sitesBefore.at(season)) << "no demo site " << season;

    auto window = std::make_unique<Frm_GraphReports>();
    window->show();
    QApplication::processEvents();
    QTreeWidget& tree = *window->TV_Sites;
    EXPECT_EQ(SeasonFlags(), seasons) << "opening the window";
    EXPECT_EQ(SiteFlags(), sitesBefore) << "opening the window";
    program.Messages().shown.clear();

    QTreeWidgetItem* site = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it && site == nullptr; ++it)
        if ((*it)->childCount() == 0 && (*it)->parent() != nullptr && SiteOf(*it) == season) site = *it;
    ASSERT_NE(site, nullptr);
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        TurnTheBox(tree, site);
        EXPECT_EQ(site->checkState(0) == Qt::Checked, ticked);
        Flags expected = sitesBefore;
        expected[season] = ticked;
        EXPECT_EQ(SiteFlags(), expected);
        EXPECT_EQ(SeasonFlags(), seasons);
        EXPECT_FALSE(Ticked(Seasons().RSelected())) << "the register's season";
    }

    QTreeWidgetItem* grower = site->parent();
    ASSERT_GE(grower->childCount(), 2);
    ASSERT_NE(grower->checkState(0), Qt::Checked);
    TurnTheBox(tree, grower);
    Flags expected = sitesBefore;
    for (int i = 0; i < grower->childCount(); ++i) {
        EXPECT_EQ(grower->child(i)->checkState(0), Qt::Checked) << grower->child(i)->text(0).toStdString();
        expected[SiteOf(grower->child(i))] = true;
    }
    EXPECT_EQ(SiteFlags(), expected) << "the grower's sites, and only those";
    EXPECT_EQ(SeasonFlags(), seasons);
    EXPECT_FALSE(Ticked(Seasons().RSelected())) << "the register's season";
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

// "..." beside the group, farm and crop lists opens that list's editor on
// the entry chosen in it.
TEST_F(GraphToolsTest, TheGraphReportsDotsEditTheChosenGroupFarmOrCrop) {
    std::vector<std::pair<int, long>> edited;
    const auto kept = Hooks().editFarmGroupCrop;
    Hooks().editFarmGroupCrop = [&](int which, long id) { edited.emplace_back(which, id); };
    auto window = std::make_unique<Frm_GraphReports>();
    window->show();
    QApplication::processEvents();
    const struct {
        QComboBox* list;
        int which;
    } lists[] = {{window->cmb_Groups, 3}, {window->Cmb_Farms, 4}, {window->Cmb_Crops, 5}};
    for (const auto& [list, which] : lists) {
        SCOPED_TRACE(list->objectName().toStdString());
        QPushButton* dots = window->Cmd_EditFGC[static_cast<std::size_t>(which)];
        ASSERT_NE(dots, nullptr);
        EXPECT_TRUE(dots->isVisible());
        EXPECT_EQ(dots->text().toStdString(), "...");
        // The list and its "..." stand beside the option they choose.
        const QWidget* option = window->Opt_WhichSite->button(which);
        const int row = option->mapTo(window.get(), option->rect().center()).y();
        for (const QWidget* beside : {static_cast<const QWidget*>(list), static_cast<const QWidget*>(dots)}) {
            const QRect at(beside->mapTo(window.get(), QPoint(0, 0)), beside->size());
            EXPECT_TRUE(at.top() <= row && row <= at.bottom()) << beside->objectName().toStdString();
        }
        ASSERT_GT(list->count(), 0);
        const int pick = list->count() - 1;
        list->setCurrentIndex(pick);
        emit list->activated(pick);
        const long id = list->itemData(pick, Qt::UserRole).toLongLong();
        edited.clear();
        dots->click();
        QApplication::processEvents();
        EXPECT_EQ(edited, (std::vector<std::pair<int, long>>{{which, id}}));
        EXPECT_TRUE(window->Opt_WhichSite->button(which)->isChecked()) << "the list's choice stays";
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    Hooks().editFarmGroupCrop = kept;
}

// A user's step in the "Print" tab before Print or Preview.
struct Choice {
    enum Kind { Seasons, Sites, Click, Box, Grower, Key } kind;
    // The option's index; the site clicked, whose box or whose grower; the key.
    int value;
};

QTreeWidgetItem* SiteItem(QTreeWidget& tree, long site) {
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->parent() != nullptr && SiteOf(*it) == site) return *it;
    return nullptr;
}

// The site the tree highlights; 0 for a grower or nothing.
long Highlighted(QTreeWidget& tree) {
    const QList<QTreeWidgetItem*> selected = tree.selectedItems();
    if (selected.size() != 1 || selected[0]->parent() == nullptr) return 0;
    return SiteOf(selected[0]);
}

// The site's name as its row shows it, without its number.
std::string NameOf(QTreeWidget& tree, long site) {
    const QTreeWidgetItem* item = SiteItem(tree, site);
    return item ? item->text(0).section(" [", 0, 0).toStdString() : "(no site " + std::to_string(site) + ")";
}

// A click of the mouse on a row's name, or on its box.
void ClickRow(QTreeWidget& tree, QTreeWidgetItem* item, bool onBox) {
    ASSERT_NE(item, nullptr);
    tree.scrollToItem(item);
    const QRect row = tree.visualItemRect(item);
    const int box = tree.style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const QPoint at =
        onBox ? QPoint(row.left() + box / 2 + 3, row.center().y()) : QPoint(row.left() + box + 30, row.center().y());
    const Qt::CheckState was = item->checkState(0);
    test::ClickAt(tree.viewport(), at);
    QApplication::processEvents();
    if (onBox) {
        ASSERT_NE(item->checkState(0), was) << "the click missed the box";
    } else {
        ASSERT_EQ(item->checkState(0), was) << "the click turned the box";
    }
}

void Take(Frm_GraphReports& window, const Choice& c) {
    QTreeWidget& tree = *window.TV_Sites;
    switch (c.kind) {
        case Choice::Seasons: window.Opt_WhichSeason->button(c.value)->click(); break;
        case Choice::Sites: window.Opt_WhichSite->button(c.value)->click(); break;
        case Choice::Click: ClickRow(tree, SiteItem(tree, c.value), false); break;
        case Choice::Box: ClickRow(tree, SiteItem(tree, c.value), true); break;
        case Choice::Grower: ClickRow(tree, SiteItem(tree, c.value)->parent(), false); break;
        case Choice::Key:
            tree.setFocus();
            test::PressKey(tree, static_cast<Qt::Key>(c.value));
            break;
    }
    QApplication::processEvents();
}

// The preview's title as it opens; it is then closed by its Close.
std::string PreviewTitle(Frm_GraphReports& window) {
    std::string title = "(no preview)";
    test::WhenShown([] { return qobject_cast<frm_Preview*>(QApplication::activeModalWidget()); },
                    [&](QWidget& preview) {
                        title = preview.windowTitle().toStdString();
                        static_cast<frm_Preview&>(preview).Cmd_DoCommand[0]->click();
                    });
    test::Press(window, "Preview");
    QApplication::processEvents();
    return title;
}

// The texts a print put on its pages.
std::vector<std::string> PrintedTexts(Frm_GraphReports& window, test::ScriptedDialogs& dialogs) {
    auto& printer = dynamic_cast<MemoryPrinterKeeper&>(PrinterKeeper());
    printer.page.ClearLog();
    dialogs.answers = {test::DialogAnswer{}};
    test::Press(window, "Print");
    QApplication::processEvents();
    std::vector<std::string> texts;
    for (const draw::DeviceCall& call : printer.page.Calls()) {
        if (call.op != "TextOut") continue;
        const std::size_t open = call.args.find('"');
        const std::size_t close = call.args.find('"', open + 1);
        if (open != std::string::npos && close != std::string::npos)
            texts.push_back(call.args.substr(open + 1, close - open - 1));
    }
    return texts;
}

// A graph report "Site name" that prints the site's name alone, loaded.
void WriteSiteNameReport() {
    WriteReportsFile("SITE.GPT",
                     "ReportID~ItemNumber~TYPE~Source~Alias~Format~Align~Options~Orientation~FontSize~Colour~X1~Y1~X2~"
                     "Y2~Extra\r\n"
                     " 3 ~0~Report~Site name\r\n"
                     " 3 ~ 1 ~21~%NAME%~~~0~GGGGGGGGGGGG~0~14~~10~5~~~\r\n");
    GReports().ReLoadReports();
}

// With "Current" seasons a site clicked in the tree is the site Print and
// Preview take, whatever the order of choices: the highlight names it, a
// click under other seasons or on a grower chooses nothing, and the
// program's current site, the other windows' site, stays as it was.
TEST_F(GraphToolsTest, PrintAndPreviewTakeTheSiteTheTreeNamesAndLeaveTheCurrentSite) {
    WriteSiteNameReport();
    test::ScriptedDialogs dialogs;
    const long current = Seasons().Sites().CurrentRID();
    ASSERT_EQ(current, 1);
    using C = Choice;
    struct Order {
        const char* what;
        std::vector<Choice> choices;
        long named;
    };
    const Order orders[] = {
        {"Current sites as opened", {{C::Sites, 2}}, 1},
        {"Current sites, then a site clicked", {{C::Sites, 2}, {C::Click, 6}}, 6},
        {"a site clicked under Current seasons, then Current sites",
         {{C::Sites, 0}, {C::Seasons, 2}, {C::Click, 6}, {C::Sites, 2}},
         6},
        {"a site clicked under All seasons is no choice",
         {{C::Sites, 0}, {C::Seasons, 0}, {C::Click, 10}, {C::Sites, 2}},
         1},
        {"the site clicked under Current stays through All seasons",
         {{C::Sites, 0},
          {C::Seasons, 2},
          {C::Click, 6},
          {C::Seasons, 0},
          {C::Click, 10},
          {C::Seasons, 2},
          {C::Sites, 2}},
         6},
        {"another site choice and Current again", {{C::Sites, 2}, {C::Click, 6}, {C::Sites, 4}, {C::Sites, 2}}, 6},
        {"a site's box ticked chooses no site", {{C::Sites, 2}, {C::Click, 6}, {C::Box, 10}}, 6},
        {"a grower clicked chooses no site", {{C::Sites, 2}, {C::Click, 6}, {C::Grower, 10}}, 6},
        {"the arrow keys through a grower", {{C::Sites, 2}, {C::Click, 7}, {C::Key, Qt::Key_Up}}, 7},
        {"the arrow keys to another site",
         {{C::Sites, 2}, {C::Click, 7}, {C::Key, Qt::Key_Up}, {C::Key, Qt::Key_Down}, {C::Key, Qt::Key_Down}},
         6},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.what);
        auto window = std::make_unique<Frm_GraphReports>();
        window->show();
        QApplication::processEvents();
        window->cmb_GraphReport->setCurrentText("Site name");
        QTreeWidget& tree = *window->TV_Sites;
        tree.expandAll();
        for (const Choice& c : order.choices) Take(*window, c);
        ASSERT_TRUE(window->Opt_WhichSite->button(2)->isChecked());
        const std::string name = NameOf(tree, order.named);
        EXPECT_EQ(Highlighted(tree), order.named) << "the tree highlights another site than " << name;
        for (int command : {4, 1, 4}) {
            SCOPED_TRACE(command == 4 ? "Preview" : "Print");
            if (command == 4) {
                const std::string title = PreviewTitle(*window);
                EXPECT_TRUE(title.size() > name.size() &&
                            title.compare(title.size() - name.size(), name.size(), name) == 0)
                    << title << " is not " << name << "'s";
            } else {
                EXPECT_EQ(PrintedTexts(*window, dialogs), std::vector<std::string>{name});
            }
            EXPECT_EQ(Seasons().Sites().CurrentRID(), current) << "the program's site moved";
            EXPECT_EQ(Highlighted(tree), order.named);
        }
        EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        test::Press(*window, "Close");
    }
}

// Print in the preview of a run over every site prints every site, as the
// window's own Print does, and leaves the preview open on its site, its
// steps going on from there.
TEST_F(GraphToolsTest, PrintInTheRunsPreviewPrintsTheRunAndThePreviewStays) {
    WriteSiteNameReport();
    test::ScriptedDialogs dialogs;
    Frm_GraphReports window;
    window.show();
    QApplication::processEvents();
    window.cmb_GraphReport->setCurrentText("Site name");
    window.Opt_WhichSite->button(0)->click();
    QApplication::processEvents();
    auto& printer = dynamic_cast<MemoryPrinterKeeper&>(PrinterKeeper());
    std::vector<std::string> texts;
    std::string second, titleAfter, siteAfter, third, titleStepped, siteStepped;
    bool openAfter = false;
    int sites = 0;
    test::WhenShown([] { return qobject_cast<frm_Preview*>(QApplication::activeModalWidget()); },
                    [&](QWidget& shown) {
                        auto& preview = static_cast<frm_Preview&>(shown);
                        sites = preview.cmb_Sites->count();
                        test::Press(preview, "Next site");
                        second = preview.cmb_Sites->currentText().toStdString();
                        printer.page.ClearLog();
                        dialogs.answers = {test::DialogAnswer{}};
                        test::Press(preview, "Print");
                        QApplication::processEvents();
                        for (const draw::DeviceCall& call : printer.page.Calls()) {
                            if (call.op != "TextOut") continue;
                            const std::size_t open = call.args.find('"');
                            const std::size_t close = call.args.find('"', open + 1);
                            if (open != std::string::npos && close != std::string::npos)
                                texts.push_back(call.args.substr(open + 1, close - open - 1));
                        }
                        openAfter = preview.isVisible();
                        titleAfter = preview.windowTitle().toStdString();
                        siteAfter = Seasons().Sites().RName();
                        test::Press(preview, "Next site");
                        third = preview.cmb_Sites->currentText().toStdString();
                        titleStepped = preview.windowTitle().toStdString();
                        siteStepped = Seasons().Sites().RName();
                        test::Press(preview, "Close");
                    });
    test::Press(window, "Preview");
    QApplication::processEvents();
    ASSERT_GT(sites, 2);
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(sites));
    EXPECT_TRUE(openAfter) << "the print closed the preview";
    // The page, its title and the sites box name one site.
    const auto same = [](const std::string& title, const std::string& entry, const std::string& site) {
        return !site.empty() && title.find(site) != std::string::npos && entry.rfind(site, 0) == 0;
    };
    EXPECT_TRUE(same(titleAfter, second, siteAfter)) << titleAfter << " / " << second << " / " << siteAfter;
    EXPECT_NE(third, second);
    EXPECT_TRUE(same(titleStepped, third, siteStepped)) << titleStepped << " / " << third << " / " << siteStepped;
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    test::Press(window, "Close");
}

// A printer that refuses to be set up for the run is said, not only traced:
// Print seemed to do nothing at all.
TEST_F(GraphToolsTest, APrinterThatCannotBeSetUpIsSaid) {
    // A printer that takes its settings but cannot start a job.
    class RefusingPage : public draw::RecordingDevice {
    public:
        RefusingPage() : RecordingDevice("Refusing", 800, 1100) {}
        void Print(std::string_view) override { Raise(482, "Printer error"); }
    };
    class RefusingPrinter : public MemoryPrinterKeeper {
    public:
        draw::Device& PrinterDevice() override { return refusing; }
        RefusingPage refusing;
    };
    SetPrinterKeeper(std::make_unique<RefusingPrinter>());
    test::ScriptedDialogs dialogs;
    dialogs.answers = {test::DialogAnswer{}};
    auto window = std::make_unique<Frm_GraphReports>();
    window->show();
    QApplication::processEvents();
    test::Press(*window, "Print");
    QApplication::processEvents();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Nothing was printed: the printer could not be prepared.");
    EXPECT_FALSE(PrinterKeeper().DocumentOpen());
    test::Press(*window, "Close");
    SetPrinterKeeper(nullptr);
}

// Placed over a window at the screen's right edge, the window is placed at
// the size it keeps: it grew after it was placed and stuck out past the edge.
// The tabs, the scales' and panes' labels, the clear button and the
// printing options were written in English whatever the language file said.
TEST_F(GraphToolsTest, TheGraphReportsTabsLabelsAndOptionsReadTheLanguageFile) {
    const std::pair<const char*, const char*> words[] = {
        {"25673~9~Global Time Scales", "25673~9~Echelles de temps"},
        {"25679~7~Bottom", "25679~7~Bas"},
        {"25685~7~Axis", "25685~7~Axe"},
        {"25686~3~clear", "25686~3~aucun"},
        {"25688~7~Vertical panes:", "25688~7~Volets en hauteur:"},
        {"25690~4~Profiles~Do not print coloured shading between depth graph profiles",
         "25690~4~Profils~Sans ombres entre les profils"},
        {"25691~4~Print margins", "25691~4~Imprimer les marges"},
        {"25695~7~Bottom:", "25695~7~Bas :"},
    };
    ASSERT_TRUE(test::ReplaceLanguageEntries(program.Home() + "ENG.LNG", words));
    ASSERT_TRUE(LoadLanguageFile());
    Frm_GraphReports window;
    window.show();
    EXPECT_EQ(window.SSTab1->tabText(2), "Echelles de temps");
    EXPECT_EQ(window.SSTab1->tabText(1), "Global Depth Scales");
    const auto labelled = [&window](const char* text) {
        int n = 0;
        for (const auto* l : window.findChildren<QLabel*>()) n += l->text() == QString::fromLatin1(text) ? 1 : 0;
        for (const auto* b : window.findChildren<QAbstractButton*>())
            n += b->text() == QString::fromLatin1(text) ? 1 : 0;
        return n;
    };
    for (const char* text : {"Bas", "Axe", "aucun", "Volets en hauteur:", "Imprimer les marges", "Bas :"})
        EXPECT_EQ(labelled(text), 1) << text;
    EXPECT_EQ(window.Chk_PrinterShading[1]->text(), "Profils");
    EXPECT_EQ(window.Chk_PrinterShading[1]->toolTip(), "Sans ombres entre les profils");
    EXPECT_EQ(window.Chk_PrinterShading[0]->text(), "Upper and lower");
}

TEST_F(GraphToolsTest, TheGraphReportsWindowOpensAtItsFinalSizeWhollyOnTheScreen) {
    QWidget owner;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    owner.setGeometry(screen.right() - screen.width() / 3, screen.top() + 40, screen.width() / 3, screen.height() / 2);
    owner.show();
    QApplication::processEvents();
    struct SizeAtShow : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) size = static_cast<QWidget*>(parent())->size();
            return false;
        }
        QSize size;
    };
    auto* window = new Frm_GraphReports(&owner);
    auto* atShow = new SizeAtShow;
    atShow->setParent(window);
    window->installEventFilter(atShow);
    window->show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(window->size(), atShow->size) << "placed at one size, shown at another";
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height() << " on a screen of " << screen.width() << "x"
                                        << screen.height();
    Grab(*window, "graph-reports-at-the-edge.png");
    delete window;
}

// The closed combos show the cream paper they are given, not the grey of a
// button.
TEST_F(GraphToolsTest, TheGraphReportsClosedCombosShowTheirCreamPaper) {
    Frm_GraphReports window;
    window.show();
    QApplication::processEvents();
    int papered = 0;
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
        if (combo->isEditable() || !combo->isVisible() ||
            combo->palette().color(QPalette::Base) != QColor(255, 251, 240))
            continue;
        const QImage image = combo->grab().toImage();
        const QColor shown = image.pixelColor(combo->width() - 40, combo->height() / 2);
        EXPECT_EQ(shown.name().toStdString(), "#fffbf0") << combo->objectName().toStdString();
        ++papered;
    }
    EXPECT_GE(papered, 3);
}

TEST_F(GraphToolsTest, TheReportEditorsFileMenuOffersOnlyClose) {
    frm_EditGPTFile* editor = frm_EditGPTFile::ShowAndBringToFront(nullptr);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->mnu_file, nullptr);
    const QList<QAction*> entries = editor->mnu_file->actions();
    ASSERT_EQ(entries.size(), 5);
    const char* const captions[] = {"&Open...", "&New", "Save &as...", "", "&Close"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(entries[i]->text().toStdString(), captions[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(entries[i]->isEnabled()) << i;
    EXPECT_TRUE(entries[3]->isSeparator());

    // An edit, then File > Close: as the Close button, the files are written.
    editor->Lst_Reports->setCurrentRow(1);
    editor->Lst_Items->setCurrentRow(0);
    editor->Txt_Item[0]->setText("12");
    emit editor->Txt_Item[0]->textEdited(editor->Txt_Item[0]->text());
    emit editor->Txt_Item[0]->editingFinished();
    entries[4]->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(std::filesystem::exists(ReportsFolder() + "/TERVA.GPX"));
    delete editor;
}

// Help, as button and as Help > Topics, opens the graph reports' page of the
// help address; it showed a box reading "GReportsHelp".
TEST_F(GraphToolsTest, TheReportEditorsHelpOpensTheGraphReportsPage) {
    const test::RecordingOpener opener(program);
    SaveLocalSetting("GENERAL", "AppURL", "http://127.0.0.1:8080\\docs");
    SetConnectionProbe([](std::string& state) {
        state = "LAN";
        return true;
    });
    frm_EditGPTFile* editor = frm_EditGPTFile::ShowAndBringToFront(nullptr);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->mnu_Help, nullptr);
    ASSERT_EQ(editor->mnu_Help->actions().size(), 1);
    const test::RecordingOpener::Start page{"http://127.0.0.1:8080/docs/graphreports/index.htm"};
    test::Press(*editor, "Help");
    EXPECT_EQ(opener.Starts(1), std::vector<test::RecordingOpener::Start>{page});
    opener.Clear();
    editor->mnu_Help->actions()[0]->trigger();
    EXPECT_EQ(opener.Starts(1), std::vector<test::RecordingOpener::Start>{page});
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    SetConnectionProbe(nullptr);
    delete editor;
}

TEST_F(GraphToolsTest, TheGraphReportsWindowDrawsItsPageAndPanesAndStepsThroughARun) {
    auto* window = new Frm_GraphReports;
    window->show();
    window->Activate();
    QApplication::processEvents();
    // The page outline: the left margin's dotted line is a column of dark dots.
    window->SSTab1->setCurrentIndex(3);
    QApplication::processEvents();
    window->Txt_Margin[0]->setText("5");
    emit window->Txt_Margin[0]->textEdited("5");
    const QImage page = window->Pic_Page->Image();
    ASSERT_GT(page.width(), 20);
    double width = 0, height = 0;
    ASSERT_TRUE(window->Logic().PageSizeCm(width, height));
    const int x = static_cast<int>(std::lround(5 / width * page.width()));
    int dark = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int dx = -1; dx <= 1; ++dx) dark += qGray(page.pixel(std::clamp(x + dx, 0, page.width() - 1), y)) < 128;
    }
    EXPECT_GT(dark, page.height() / 6) << "no margin line at " << x;

    // Three panes across and two down: the inner lines at a third and two.
    window->SSTab1->setCurrentIndex(0);
    QApplication::processEvents();
    window->txt_TilesX->setText("3");
    window->txt_TilesY->setText("2");
    const QImage panes = window->Pic_MultiPage->Image();
    const int third = panes.width() / 3;
    int column = 0;
    for (int y = 0; y < panes.height(); ++y)
        column += qGray(panes.pixel(third, y)) < 128 || qGray(panes.pixel(third - 1, y)) < 128;
    EXPECT_GT(column, panes.height() / 2);
    Grab(*window, "graph-reports-panes.png");
    window->SSTab1->setCurrentIndex(3);
    QApplication::processEvents();
    Grab(*window, "graph-reports-page.png");

    // "Plot Global Formulas" is kept; "Pause" waits for a stepping run.
    window->Opt_WhichGlobals->button(2)->click();
    EXPECT_FALSE(window->cmd_Move[6]->isEnabled());
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(window->cmd_Move[static_cast<std::size_t>(i)]->isHidden()) << i;
    // The File menu's Close closes as the Close button does.
    QAction* close = nullptr;
    for (QAction* action : window->mnu_File->actions()) {
        if (action->text() == "&Close") close = action;
    }
    ASSERT_NE(close, nullptr);
    close->trigger();
    EXPECT_EQ(GetLocalSetting("GraphReports", "WhichGlobals", Variant("x")).ToText(), "2");
    EXPECT_FALSE(window->isVisible());
    delete window;
}

// Escape while a print over every site runs asks whether to go on, as the
// site loop's Cancel does; No ends the print at that site and the window
// stays. The next Print is a whole run again.
TEST_F(GraphToolsTest, EscapeDuringAPrintOverAllSitesAsksAndStopsItAndTheWindowStays) {
    test::ScriptedDialogs dialogs;
    auto* window = new Frm_GraphReports;
    window->show();
    window->Activate();
    window->Opt_WhichSite->button(0)->click();
    window->Opt_WhichSeason->button(2)->click();
    QApplication::processEvents();
    // The site loop lets events through between sites, as the program's
    // does; the key comes at the first of them.
    bool escape = false;
    Seasons().WindowHooks().eventPump = [&] {
        if (escape) {
            escape = false;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window, &press);
        }
        QApplication::processEvents();
    };
    // The sites printed: the pages the printer was given that hold a
    // drawing, one a site.
    auto& printer = dynamic_cast<MemoryPrinterKeeper&>(PrinterKeeper());
    const auto printed = [&] {
        int pages = 0;
        bool drawn = false;
        for (const draw::DeviceCall& call : printer.page.Calls()) {
            if (call.op == "NewPage" || call.op == "EndDoc") {
                pages += drawn ? 1 : 0;
                drawn = false;
            } else {
                drawn = true;
            }
        }
        printer.page.ClearLog();
        return pages + (drawn ? 1 : 0);
    };
    const auto print = [&](bool withEscape) {
        printed();
        dialogs.answers = {test::DialogAnswer{}};
        escape = withEscape;
        test::Press(*window, "Print");
        QApplication::processEvents();
        return printed();
    };
    const std::size_t before = program.Messages().shown.size();
    program.Messages().answers = {vbNo};
    const int stopped = print(true);
    std::vector<std::string> asked;
    for (std::size_t i = before; i < program.Messages().shown.size(); ++i)
        asked.push_back(program.Messages().shown[i].text);
    ASSERT_EQ(asked.size(), 1u) << (asked.empty() ? "" : asked.back());
    EXPECT_EQ(asked[0], "Please confirm: Continue ?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(FindGraphReportsWindow(), window);
    Grab(*window, "graph-reports-after-stop.png");

    const long sites = Seasons().Sites().Count();
    ASSERT_GT(sites, 2);
    EXPECT_GE(stopped, 1);
    EXPECT_LT(stopped, sites);
    EXPECT_EQ(print(false), sites) << "one print a site";
    EXPECT_EQ(program.Messages().shown.size(), before + 1);
    Seasons().WindowHooks().eventPump = nullptr;
    delete window;
}

}  // namespace
}  // namespace terva
