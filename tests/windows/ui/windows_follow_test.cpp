// The windows that follow the current season and site, on a first start's
// demonstration season: started again, each comes back on the site it
// showed at exit.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "db/quillon.h"
#include "draw/ui/frm_select_row.h"
#include "draw/ui/qt_surfaces.h"
#include "editors/comments/ui/frm_comments.h"
#include "editors/editor_keys.h"
#include "editors/farms/farms_window.h"
#include "editors/farms/ui/frm_farms_editor.h"
#include "editors/site_editor/edit_site.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "graphs/ui/frm_summary.h"
#include "intake/import/ui/frm_import.h"
#include "intake/keydata/ui/frm_import_keydata.h"
#include "intake/posting/ui/frm_post_readings_file.h"
#include "options/option_keys.h"
#include "options/ui/frm_graph_options.h"
#include "options/ui/frm_international.h"
#include "readings/gains/post_gains_window.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_post_gains.h"
#include "readings/ui/frm_update.h"
#include "readings/vcr_data.h"
#include "reports/designer/ui/frm_export.h"
#include "reports/readings_export/ui/frm_readings_export.h"
#include "runtime/settings/settings.h"
#include "runtime/system/closing.h"
#include "schedule/ui/frm_schedule.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "seasons/ui/frm_edit_season.h"
#include "seasons/ui/frm_seasons.h"
#include "support/scripted_dialogs.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/drawn_calls.h"
#include "support/ui/first_start.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"
#include "support/ui/when_shown.h"
#include "windows/child_windows.h"
#include "windows/get_big_loop.h"
#include "windows/graphs/ui/frm_graphs.h"
#include "windows/graphs/ui/frm_stack.h"
#include "windows/readings/ui/frm_column_dialogs.h"
#include "windows/readings/ui/frm_readings.h"
#include "windows/sites/ui/frm_sites2.h"
#include "windows/ui/frm_get_big_loop.h"
#include "windows/ui/run_window_trees.h"

namespace terva {
namespace {

std::string Text(const QComboBox* box) { return box ? box->currentText().toStdString() : std::string("<no window>"); }

// A window that comes back at a start, and what it shows of its site: the
// site box's text, or nothing for a window without one.
struct FollowingWindow {
    const char* name;
    std::string (*site)(MDIForm_Terva&);
};

const FollowingWindow kRestored[] = {
    {window_names::kReadings, [](MDIForm_Terva& m) { return Text(OpenChild<Frm_Readings>(m)->Cmb_ParentOD); }},
    {window_names::kGraphs, [](MDIForm_Terva& m) { return Text(OpenChild<frm_Graphs>(m)->Cmb_ParentOD); }},
    {window_names::kComments, [](MDIForm_Terva& m) { return Text(OpenChild<frm_Comments>(m)->Cmb_Parent); }},
    {window_names::kSites, nullptr},
    {window_names::kSummary, nullptr},
};

std::vector<std::string> Items(const QComboBox& box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
    return items;
}

bool Holds(const std::vector<std::string>& items, const std::string& part) {
    for (const auto& item : items) {
        if (item.find(part) != std::string::npos) return true;
    }
    return false;
}

// The sites and readings windows opened beside each other, as a user has them.
void OpenSitesAndReadings(MDIForm_Terva& main, frm_Sites2*& sites, Frm_Readings*& readings) {
    OpenWindows({window_names::kSites, window_names::kReadings});
    sites = OpenChild<frm_Sites2>(main);
    readings = OpenChild<Frm_Readings>(main);
}

// The farms editor, once it opens, renames its grower and closes: as a user
// saves a new name there.
void RenameGrowerOnceTheFarmsEditorOpens(const QString& before, const QString& after) {
    QTimer::singleShot(0, [before, after] {
        auto* editor = qobject_cast<frm_FarmsEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        auto* name = qobject_cast<QLineEdit*>(editor->txt_farms[kFarmBoxName]);
        ASSERT_EQ(name->text(), before);
        name->setText(after);
        emit name->textEdited(after);
        test::Press(*editor, "Save");
        editor->reject();
    });
}

// A window with a farm list, its "..." and a site tree: the grower chosen
// in the list and renamed in the farms editor the "..." opens heads its
// sites in the tree with the new name once the editor closes.
template <class Window>
void ExpectTheTreeHeadsTheRenamedGrower(Window& window, long farm, const QString& before, const QString& after) {
    const int entry = window.Cmb_Farms->findData(static_cast<int>(farm));
    ASSERT_GE(entry, 0);
    window.Cmb_Farms->setCurrentIndex(entry);
    emit window.Cmb_Farms->activated(entry);
    const auto growers = [&window](const QString& name) {
        int count = 0;
        for (int n = 0; n < window.TV_Sites->topLevelItemCount(); ++n)
            count += window.TV_Sites->topLevelItem(n)->text(0).contains(name) ? 1 : 0;
        return count;
    };
    ASSERT_EQ(growers(before), 1);
    RenameGrowerOnceTheFarmsEditorOpens(before, after);
    window.cmd_EditFGC[4]->click();
    QApplication::processEvents();
    EXPECT_EQ(growers(after), 1);
    EXPECT_EQ(growers(before), 0);
}

class FollowTest : public FirstStartTest {
protected:
    // A start on the screen, then the sites and readings windows opened.
    static bool StartBesideSitesAndReadings(MDIForm_Terva& main, frm_Sites2*& sites, Frm_Readings*& readings) {
        StartOnTheScreen(main);
        OpenSitesAndReadings(main, sites, readings);
        return sites && readings;
    }
    // A start that remembers the two windows, then both opened.
    static void StartOnSitesAndReadings(MDIForm_Terva& main, frm_Sites2*& sites, Frm_Readings*& readings) {
        StartOnTheScreen(main, {window_names::kSites, window_names::kReadings});
        OpenSitesAndReadings(main, sites, readings);
    }
    // The readings and graph windows opened on the current site, the graph in front.
    static void StartOnReadingsAndGraph(MDIForm_Terva& main, Frm_Readings*& readings, frm_Graphs*& graphs) {
        StartOnTheScreen(main, {window_names::kReadings, window_names::kGraphs});
        readings = OpenChild<Frm_Readings>(main);
        graphs = OpenChild<frm_Graphs>(main);
    }
};

// Seasons > "New" with an empty datafile, as a user fills the editor in.
void NewSeason(MDIForm_Terva& main, WalkMessages& messages) {
    messages.agree = true;
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<frm_EditSeason*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->txt_Seasons[0]->setText("2026");
        editor->txt_Seasons[1]->setText("Own season 2026-27");
        editor->Opt_Copy[1]->setChecked(true);
        test::Press(*editor, "Save");
        test::Press(*editor, "Close");
    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Season", 2));
    messages.agree = false;
}

// A season made while the sites window is open is in its season box at once;
// chosen there, every window follows; the next start opens it.
TEST_F(FollowTest, ANewSeasonIsInEveryWindowAtOnceAndTheNextStartOpensTheSeasonLastUsed) {
    {
        MDIForm_Terva main;
        frm_Sites2* sites = nullptr;
        Frm_Readings* readings = nullptr;
        ASSERT_TRUE(StartBesideSitesAndReadings(main, sites, readings));
        NewSeason(main, *messages_);
        EXPECT_TRUE(Holds(Items(*sites->Cmb_Season), "Own season 2026-27")) << sites->Cmb_Season->count();
        const int at = sites->Cmb_Season->findText("Own season 2026-27", Qt::MatchContains);
        ASSERT_GE(at, 0);
        sites->Cmb_Season->setCurrentIndex(at);
        QApplication::processEvents();
        EXPECT_EQ(Seasons().RName(), "Own season 2026-27");
        auto* seasons = OpenChild<frm_Seasons>(main);
        ASSERT_NE(seasons, nullptr);
        const auto chosen = seasons->lst_Seasons->selectedItems();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_TRUE(chosen.first()->text().contains("Own season 2026-27"));
        main.close();
        QApplication::processEvents();
    }
    SetClosing(false);
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    EXPECT_EQ(Seasons().RName(), "Own season 2026-27");
    ExpectNoErrorReports();
    main.close();
}

// Whether a picture holds one colour only: nothing drawn on it.
bool Blank(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) != first) return false;
    return true;
}

// A season without sites made current, by Seasons > "New" with an empty
// datafile or by a click on a season made empty: every window that follows
// the current site shows none, with nothing of the site before to read or
// edit; back on the first season each shows the site last chosen there.
TEST_F(FollowTest, ASeasonWithoutSitesShowsNoSiteInEveryWindow) {
    MDIForm_Terva main;
    StartOnTheScreen(main,
                     {window_names::kReadings, window_names::kGraphs, window_names::kComments, window_names::kSummary});
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    auto* comments = OpenChild<frm_Comments>(main);
    auto* summary = OpenChild<Frm_Summary>(main);
    auto* seasons = OpenChild<frm_Seasons>(main);
    ASSERT_TRUE(readings && graphs && comments && summary && seasons);
    const long first = Seasons().RID();
    const auto choose = [&](const QString& name) {
        seasons->Logic().RefreshListBox();
        QListWidget& list = *seasons->lst_Seasons;
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->text().contains(name)) list.setCurrentRow(i);
        QApplication::processEvents();
    };
    struct Case {
        const char* how;
        std::function<void()> makeCurrent;
    };
    const Case cases[] = {
        {"Seasons > New", [&] { NewSeason(main, *messages_); }},
        {"a season made empty, clicked",
         [&] {
             std::filesystem::copy_file(SeasonFile(), program.Home() + "EMPTY.MDB");
             ASSERT_TRUE(DoActionQuery("DELETE FROM SITES", program.Home() + "EMPTY.MDB"));
             ASSERT_TRUE(DoActionQuery("INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (" +
                                           std::to_string(Seasons().NextSeasonID()) + ", '2027', 'Empty season', '" +
                                           program.Home() + "EMPTY.MDB')",
                                       Seasons().DatabaseName()));
             Seasons().Sort();
             ASSERT_TRUE(Seasons().FindRID(first));
             choose(QStringLiteral("Empty season"));
             ASSERT_EQ(Seasons().RName(), "Empty season");
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A site of the first season, chosen as a user does.
        QComboBox& box = *readings->Cmb_ParentOD;
        const int pick = box.count() / 2 + round++;
        box.setCurrentIndex(pick);
        emit box.activated(pick);
        QApplication::processEvents();
        const std::string chosen = Seasons().Sites().RNameAndFarm();
        ASSERT_EQ(readings->windowTitle().toStdString(), chosen);

        c.makeCurrent();
        ASSERT_NE(Seasons().RID(), first);
        EXPECT_EQ(Seasons().Sites().CurrentRID(), 0);
        for (QWidget* w : std::initializer_list<QWidget*>{readings, graphs, comments, summary})
            EXPECT_EQ(w->windowTitle().toStdString(), "No site") << w->metaObject()->className();
        for (const QComboBox* b : {readings->Cmb_ParentOD, readings->Cmb_GoToDate, graphs->Cmb_ParentOD,
                                   graphs->cmb_GoToDate, comments->Cmb_Parent, comments->Cmb_GoToDate})
            EXPECT_EQ(b->count(), 0) << b->objectName().toStdString() << " lists " << b->currentText().toStdString();
        // What the screen shows, painted again.
        for (int g = 0; g < 2; ++g)
            EXPECT_TRUE(Blank(readings->Pic_Grid[static_cast<std::size_t>(g)]->grab().toImage()))
                << "readings grid " << g;
        EXPECT_FALSE(readings->txt_DataEntry->isVisible()) << "a cell of the site before can be edited";
        EXPECT_TRUE(Blank(summary->Pic_Report->grab().toImage())) << "the summary shows a site's figures";
        for (const QLabel* label : graphs->lbl_Status)
            EXPECT_EQ(label->text().toStdString(), "") << "the graph's status strip";
        EXPECT_EQ(comments->txt_Edit->toPlainText().toStdString(), "");
        EXPECT_FALSE(comments->txt_Edit->isEnabled()) << "a comment could be typed for no site";
        const std::string shot = std::string("/season-without-sites-") + (round == 1 ? "new" : "clicked");
        readings->grab().save(QString::fromStdString(test::ArtefactFolder() + shot + "-readings.png"));
        graphs->grab().save(QString::fromStdString(test::ArtefactFolder() + shot + "-graphs.png"));

        choose(QStringLiteral("Demo"));
        ASSERT_EQ(Seasons().RID(), first);
        for (QWidget* w : std::initializer_list<QWidget*>{readings, graphs, comments, summary})
            EXPECT_EQ(w->windowTitle().toStdString(), chosen) << w->metaObject()->className();
        EXPECT_TRUE(comments->txt_Edit->isEnabled());
        EXPECT_FALSE(Blank(readings->Pic_Grid[1]->grab().toImage()));
    }
    for (const Box& b : messages_->boxes) EXPECT_FALSE(IsErrorReport(b)) << b.item << ": " << b.text;
    main.close();
}

// The rows of the sites grid whose column holds the text.
int RowsHolding(const frm_Sites2& sites, int column, const QString& text) {
    const QAbstractItemModel* model = sites.MSHFlexGrid_Sites->model();
    int rows = 0;
    for (int r = 1; r < model->rowCount(); ++r) rows += model->index(r, column).data().toString() == text;
    return rows;
}

// How many runs of consecutive rows the grower's sites make in the grid
// (its band): one when the grower's sites stand together under its name.
// The scale boxes and spins the graph window shows, with their places on
// its picture.
std::vector<std::pair<std::string, QRect>> ScaleBoxesShown(frm_Graphs& graphs) {
    std::vector<std::pair<std::string, QRect>> shown;
    for (std::size_t i = 0; i < graphs.txt_scale.size(); ++i) {
        if (QWidget* box = graphs.txt_scale[i]; box && box->isVisible())
            shown.emplace_back("box " + std::to_string(i), box->geometry());
        if (QWidget* spin = graphs.Pic_Spin[i]; spin && spin->isVisible())
            shown.emplace_back("spin " + std::to_string(i), spin->geometry());
    }
    return shown;
}

// In a season without sites the graph window's scale boxes stand as they
// do with a site, at the corners and edges of the graphs shown, each clear
// of the others, in each graph mode; opened after Seasons > "New" they had
// all lain over one another at the picture's top left, some past its edge.
TEST_F(FollowTest, WithoutSitesTheGraphsScaleBoxesStandApartAtTheGraphsEdges) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    NewSeason(main, *messages_);
    auto* graphs = ShowChild<frm_Graphs>(main, window_names::kGraphs);
    ASSERT_NE(graphs, nullptr);
    ASSERT_EQ(Seasons().Sites().CurrentRID(), 0);
    const auto expectApart = [&](std::size_t count) {
        const auto shown = ScaleBoxesShown(*graphs);
        EXPECT_EQ(shown.size(), count);
        const QRect picture = graphs->pct_Graph->rect();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(picture.contains(shown[i].second)) << shown[i].first << " is past the picture's edge";
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                    << shown[i].first << " lies over " << shown[j].first;
        }
        // Each graph's value boxes at its top and foot, its other axis's
        // boxes at its left and right.
        const auto at = [&](int box) { return graphs->txt_scale[static_cast<std::size_t>(box)]->geometry(); };
        for (int first : {1, 7}) {
            if (!graphs->txt_scale[static_cast<std::size_t>(first)]->isVisible()) continue;
            EXPECT_LT(at(first).bottom(), at(first + 1).top());
            EXPECT_LT(at(first + 2).right(), at(first + 3).left());
            EXPECT_GT(at(first + 3).left(), picture.width() / 2);
        }
    };
    {
        SCOPED_TRACE("as opened");
        expectApart(graphs->txt_scale[7]->isVisible() && graphs->txt_scale[1]->isVisible() ? 16u : 8u);
    }
    for (int mode : {7, 8, 9}) {
        SCOPED_TRACE(graphs->Cmd_DoCmd[static_cast<std::size_t>(mode)]->text().toStdString());
        graphs->Cmd_DoCmd[static_cast<std::size_t>(mode)]->click();
        QApplication::processEvents();
        expectApart(mode == 9 ? 16u : 8u);
    }
    if (testing::Test::HasFailure())
        graphs->grab().save(QString::fromStdString(test::ArtefactFolder() + "/scale-boxes-without-sites.png"));
    main.close();
}

int GrowerRuns(frm_Sites2& sites, long farm) {
    int runs = 0;
    bool in = false;
    for (const auto& row : sites.Logic().Rows()) {
        const bool his = row.FarmID == farm;
        runs += his && !in;
        in = his;
    }
    return runs;
}

int ItemsNamed(const QComboBox& box, const QString& text) {
    int n = 0;
    for (int i = 0; i < box.count(); ++i) n += box.itemText(i) == text;
    return n;
}

// The grower heads the current site in the readings window's site box and
// caption, and its band in the sites grid once.
void ExpectGrowerHeadsItsSites(const Frm_Readings& readings, const frm_Sites2& sites, const QString& grower) {
    EXPECT_EQ(ItemsNamed(*readings.Cmb_ParentOD, grower), 1) << Text(readings.Cmb_ParentOD);
    EXPECT_NE(readings.windowTitle().indexOf(grower), -1) << readings.windowTitle().toStdString();
    EXPECT_EQ(RowsHolding(sites, 0, grower), 1) << "the sites grid heads the grower's band";
}

// A site saved in the site editor, beside the sites and readings windows:
// the sites grid lists it at once under its grower's one heading, and the
// readings window names its grower.
TEST_F(FollowTest, ANewSiteIsInEveryWindowAtOnceUnderItsGrowersOneHeading) {
    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
    Frm_Readings* readings = nullptr;
    ASSERT_TRUE(StartBesideSitesAndReadings(main, sites, readings));
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(12, "TEST"));
    const QString grower = QString::fromStdString(Seasons().Sites().RFarmName().ToText());
    const long farm = Seasons().Sites().GetFieldL("FARM");
    ASSERT_EQ(GrowerRuns(*sites, farm), 1) << grower.toStdString();
    // The grower's name heads its band once, also on the chosen row.
    ASSERT_EQ(RowsHolding(*sites, 0, grower), 1);
    ASSERT_EQ(ItemsNamed(*readings->Cmb_ParentOD, grower), 1);
    const QString name = QString::fromUtf8("O'Brien \"Nord\" Ch\u00e2teau");
    {
        Frm_EditSite editor(&main);
        editor.show();
        QApplication::processEvents();
        // The user answers the editor's questions yes: copy the current site,
        // make its readings table.
        messages_->agree = true;
        editor.Opt_Create[0]->setChecked(true);
        test::Press(editor, "New");
        ASSERT_EQ(editor.Txt_EditSite[kSiteBoxSite]->text(), "13");
        editor.Txt_EditSite[kSiteBoxName]->setText(name);
        emit editor.Txt_EditSite[kSiteBoxName]->textEdited(name);
        test::Press(editor, "Save");
        messages_->agree = false;
        ASSERT_EQ(editor.Logic().EditMode(), kSiteViewing);
        QApplication::processEvents();
        // While the editor is still open the windows show the new site.
        EXPECT_EQ(RowsHolding(*sites, 1, name), 1);
        EXPECT_EQ(GrowerRuns(*sites, farm), 1) << "the grower's sites stand together";
        EXPECT_EQ(RowsHolding(*sites, 0, grower), 1);
        EXPECT_EQ(ItemsNamed(*readings->Cmb_ParentOD, grower), 1) << "the grower heads its sites once";
        EXPECT_NE(sites->windowTitle().toStdString().find("[13]"), std::string::npos)
            << sites->windowTitle().toStdString();
    }
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(13, "TEST"));
    QApplication::processEvents();
    const std::string caption = readings->windowTitle().toStdString();
    EXPECT_NE(caption.find(name.toStdString() + " (" + grower.toStdString() + ") [13]"), std::string::npos) << caption;
    sites->grab().save(QString::fromStdString(test::ArtefactFolder() + "/follow-new-site.png"));
    // The new site chosen: its row names no grower a second time.
    EXPECT_EQ(RowsHolding(*sites, 0, grower), 1);
    ExpectNoErrorReports();
    main.close();
}

// A grower renamed in the farms editor: once it closes, the readings window's
// site box and the sites grid head the grower's sites with the new name, as
// the readings caption does.
TEST_F(FollowTest, AGrowerRenamedInTheFarmsEditorHeadsItsSitesInTheReadingsWindow) {
    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
    Frm_Readings* readings = nullptr;
    ASSERT_TRUE(StartBesideSitesAndReadings(main, sites, readings));
    const QString before = QString::fromStdString(Seasons().Sites().RFarmName().ToText());
    const long farm = Seasons().Sites().GetFieldL("FARM");
    ASSERT_EQ(ItemsNamed(*readings->Cmb_ParentOD, before), 1);
    const QString after = "Renamed Growers Ltd";
    RenameGrowerOnceTheFarmsEditorOpens(before, after);
    ShowFarmsEditor(&main, false, farm);
    QApplication::processEvents();
    ExpectGrowerHeadsItsSites(*readings, *sites, after);
    EXPECT_EQ(ItemsNamed(*readings->Cmb_ParentOD, before), 0);
    EXPECT_EQ(Seasons().Sites().GetFieldL("FARM"), farm) << "the current site stays";
    ExpectNoErrorReports();
    main.close();
}

// A grower renamed in the farms editor the report designer's "..." opens:
// once it closes, the designer's site tree heads the grower's sites with the
// new name, where it kept the old one until the window was opened again.
TEST_F(FollowTest, AGrowerRenamedFromTheDesignersFarmListHeadsItsSitesInItsTree) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    const QString before = QString::fromStdString(Seasons().Sites().RFarmName().ToText());
    const long farm = Seasons().Sites().GetFieldL("FARM");
    const QString after = "Renamed Growers Ltd";
    frm_Export designer(&main);
    designer.show();
    QApplication::processEvents();
    designer.SSTab1->setCurrentIndex(1);
    ExpectTheTreeHeadsTheRenamedGrower(designer, farm, before, after);
    EXPECT_TRUE(designer.Opt_WhichSite[4]->isChecked()) << "the grower's sites stay the choice";
    EXPECT_EQ(designer.Cmb_Farms->currentData().toInt(), farm);
    ExpectNoErrorReports();
    designer.reject();
    main.close();
}

// The same from the "..." beside the Update Options window's farm list: its
// site tree heads the grower's sites with the new name once the editor
// closes, and the current site stays the tree's choice.
TEST_F(FollowTest, AGrowerRenamedFromTheUpdateOptionsFarmListHeadsItsSitesInItsTree) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    const QString before = QString::fromStdString(Seasons().Sites().RFarmName().ToText());
    const long site = Seasons().Sites().GetFieldL("SITE");
    const QString after = "Renamed Growers Ltd";
    const long farm = Seasons().Sites().GetFieldL("FARM");
    frm_Update update(&main);
    update.show();
    QApplication::processEvents();
    ExpectTheTreeHeadsTheRenamedGrower(update, farm, before, after);
    EXPECT_EQ(Seasons().Sites().GetFieldL("SITE"), site) << "the current site stays";
    ASSERT_NE(update.TV_Sites->currentItem(), nullptr);
    EXPECT_NE(update.TV_Sites->currentItem()->text(0).indexOf(QString::fromStdString(Seasons().Sites().RName())), -1);
    ExpectNoErrorReports();
    update.reject();
    main.close();
}

// Sites that name a grower the farms file lacks: once the farms editor's
// Import has copied that grower in, the readings window's site box and the
// sites grid head them with its name, where they kept the nameless heading
// until the windows were opened again.
TEST_F(FollowTest, AGrowerImportedInTheFarmsEditorHeadsTheSitesThatNameIt) {
    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
    Frm_Readings* readings = nullptr;
    ASSERT_TRUE(StartBesideSitesAndReadings(main, sites, readings));
    const long site = Seasons().Sites().CurrentRID();
    ASSERT_TRUE(DoActionQuery("UPDATE SITES SET FARM=4321 WHERE SITE=" + std::to_string(site),
                              Seasons().Sites().RDatabaseName().ToText()));
    Seasons().Sites().RecordsChanged("TEST");
    QApplication::processEvents();
    const QString grower = "Imported Growers Ltd";
    ASSERT_EQ(ItemsNamed(*readings->Cmb_ParentOD, grower), 0);
    const std::string other = program.Home() + "OTHERFARMS.MDB";
    {
        Database db;
        ASSERT_TRUE(CreateDatabaseFile(other, db));
        db->Exec("CREATE TABLE FARMS (ID INTEGER, FarmName TEXT(50))");
        db->Exec("INSERT INTO FARMS VALUES (4321, 'Imported Growers Ltd')");
    }
    test::ScriptedDialogs dialogs;
    test::DialogAnswer choice;
    choice.fileName = other;
    dialogs.answers.push_back(choice);
    messages_->agree = true;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<frm_FarmsEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        test::Press(*editor, "Import");
        editor->reject();
    });
    ShowFarmsEditor(&main, false, 0);
    messages_->agree = false;
    QApplication::processEvents();
    ExpectGrowerHeadsItsSites(*readings, *sites, grower);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site) << "the current site stays";
    ExpectNoErrorReports();
    main.close();
}

// A site renamed in the sites grid's cell editor: the readings window's site
// box and caption name it so at once, on the same site; they kept the name
// before until another season was chosen.
TEST_F(FollowTest, ASiteRenamedInTheSitesGridIsNamedSoInTheReadingsWindow) {
    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
    Frm_Readings* readings = nullptr;
    ASSERT_TRUE(StartBesideSitesAndReadings(main, sites, readings));
    main.MdiArea()->setActiveSubWindow(FrameOf(sites));
    QApplication::processEvents();
    QTableView& grid = *sites->MSHFlexGrid_Sites;
    const int row = grid.currentIndex().row();
    ASSERT_GE(row, 1);
    const long site = Seasons().Sites().CurrentRID();
    const QString before = grid.model()->index(row, 1).data().toString();
    ASSERT_EQ(ItemsNamed(*readings->Cmb_ParentOD, before + " [" + QString::number(site) + "]"), 1)
        << Text(readings->Cmb_ParentOD);
    test::ClickAt(grid.viewport(), grid.visualRect(grid.model()->index(row, 1)).center());
    QApplication::processEvents();
    QPlainTextEdit& box = *sites->Txt_CellEditor[0];
    ASSERT_TRUE(box.isVisible()) << "the site's name opens no editor";
    box.selectAll();
    const QString after = "Renamed Block";
    test::TypeKeys(box, after);
    test::PressKey(box, Qt::Key_Return);
    EXPECT_EQ(DLookUp(SeasonFile(), "NAME", "SITES", "SITE=" + std::to_string(site)).ToText(), after.toStdString());
    EXPECT_EQ(ItemsNamed(*readings->Cmb_ParentOD, after + " [" + QString::number(site) + "]"), 1)
        << Text(readings->Cmb_ParentOD);
    EXPECT_EQ(ItemsNamed(*readings->Cmb_ParentOD, before + " [" + QString::number(site) + "]"), 0);
    EXPECT_NE(readings->windowTitle().indexOf(after), -1) << readings->windowTitle().toStdString();
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site) << "the current site stays";
    EXPECT_EQ(grid.model()->index(row, 1).data().toString(), after);
    ExpectNoErrorReports();
    main.close();
}

// A season made from nothing while the schedule is open: after the first site
// is saved in the site editor, Refresh lists it under its grower, chosen in
// the farm box, and a second Refresh lists it once.
TEST_F(FollowTest, TheScheduleOpenOnASeasonMadeFromNothingListsItsFirstSiteOnRefresh) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSchedule});
    auto* schedule = OpenChild<frm_Schedule>(main);
    ASSERT_NE(schedule, nullptr);
    NewSeason(main, *messages_);
    ASSERT_EQ(Seasons().Sites().Count(), 0);
    EXPECT_EQ(schedule->Logic().RecordCount(), 0);
    EXPECT_EQ(schedule->cmb_Farm->count(), 0);
    {
        Frm_EditSite editor(&main);
        editor.resize(1100, 640);
        editor.Opt_Create[0]->setChecked(true);
        messages_->agree = true;
        editor.show();
        QApplication::processEvents();
        ASSERT_EQ(editor.Logic().EditMode(), kSiteNew);
        editor.Txt_EditSite[kSiteBoxName]->setText("North paddock");
        emit editor.Txt_EditSite[kSiteBoxName]->textEdited("North paddock");
        const int grower = editor.Cmb_Farms->findText("Hillside Berries", Qt::MatchStartsWith);
        ASSERT_GE(grower, 0);
        editor.Cmb_Farms->setCurrentIndex(grower);
        emit editor.Cmb_Farms->activated(grower);
        test::Press(editor, "Save");
        messages_->agree = false;
        ASSERT_EQ(editor.Logic().EditMode(), kSiteViewing);
        test::Press(editor, "Close");
    }
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE("Refresh " + std::to_string(press));
        schedule->cmd_doit[3]->click();
        QApplication::processEvents();
        ASSERT_EQ(schedule->Logic().RecordCount(), 1);
        EXPECT_EQ(schedule->Logic().Record(1).Name, "North paddock");
        ASSERT_EQ(schedule->cmb_Farm->count(), 1);
        EXPECT_EQ(schedule->cmb_Farm->currentText().toStdString(), "Hillside Berries [1]");
    }
    ExpectNoErrorReports();
    main.close();
}

// The site shown given a new number in the site editor: the open windows
// stay on it under its new number, with its readings. They went to the
// season's first site, the old number being found no more.
TEST_F(FollowTest, ASiteGivenANewNumberStaysTheSiteOfEveryWindow) {
    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
    Frm_Readings* readings = nullptr;
    ASSERT_TRUE(StartBesideSitesAndReadings(main, sites, readings));
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(12, "TEST"));
    QApplication::processEvents();
    const std::string name = Seasons().Sites().GetField("NAME").ToText();
    const long columns = Seasons().Sites().Readings().RecordCount();
    ASSERT_GT(columns, 0);
    {
        Frm_EditSite editor(&main);
        editor.show();
        QApplication::processEvents();
        ASSERT_EQ(editor.Txt_EditSite[kSiteBoxSite]->text(), "12");
        messages_->agree = true;
        editor.Txt_EditSite[kSiteBoxSite]->setText("20");
        emit editor.Txt_EditSite[kSiteBoxSite]->textEdited("20");
        test::Press(editor, "Save");
        messages_->agree = false;
        ASSERT_EQ(editor.Logic().EditMode(), kSiteViewing);
        QApplication::processEvents();
    }
    QApplication::processEvents();
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 20);
    const std::string caption = readings->windowTitle().toStdString();
    EXPECT_NE(caption.find(name), std::string::npos) << caption;
    EXPECT_NE(caption.find("[20]"), std::string::npos) << caption;
    EXPECT_NE(Text(readings->Cmb_ParentOD).find("[20]"), std::string::npos) << Text(readings->Cmb_ParentOD);
    EXPECT_EQ(Seasons().Sites().Readings().RecordCount(), columns);
    ExpectNoErrorReports();
    main.close();
}

class SecondStart : public FirstStartTest, public testing::WithParamInterface<FollowingWindow> {};

// Each window that comes back at a start, on a site other than the one a
// first start shows: started again, the window and the register are on it.
TEST_P(SecondStart, ShowsTheWindowOnTheSiteItShowed) {
    const FollowingWindow& w = GetParam();
    long chosen = 0;
    std::string name;
    {
        MDIForm_Terva main;
        StartOnTheScreen(main, {w.name});
        CSites& sites = Seasons().Sites();
        // A site that a start would not choose by itself.
        chosen = sites.CurrentRID() == 2 ? 3 : 2;
        ASSERT_TRUE(sites.FindRidAndSynchronise(chosen, "TEST"));
        name = sites.GetFieldS("NAME");
        QApplication::processEvents();
        if (w.site) {
            EXPECT_NE(w.site(main).find(name), std::string::npos) << w.site(main);
        }
        main.close();
        QApplication::processEvents();
    }
    SetClosing(false);
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    EXPECT_EQ(Seasons().Sites().CurrentRID(), chosen);
    EXPECT_TRUE(ChildWindows().FormLoaded(w.name)) << "the window comes back";
    if (w.site) {
        EXPECT_NE(w.site(main).find(name), std::string::npos) << w.site(main) << " is not " << name;
    }
    for (const Box& box : messages_->boxes) ADD_FAILURE() << box.item << ": " << box.text;
    main.close();
}

INSTANTIATE_TEST_SUITE_P(EachWindow, SecondStart, testing::ValuesIn(kRestored),
                         [](const testing::TestParamInfo<FollowingWindow>& info) {
                             return std::string(info.param.name);
                         });

// What a user does before closing the program, leaving the windows on a
// site: started again, the program opens the site they showed at exit. A
// site just made was shown but never stored (a restart opened the first
// site), and a posting run left the windows on the site it posted to last
// while the start came back on the one before.
struct LeftOn {
    const char* name;
    void (*leave)(MDIForm_Terva&, WalkMessages&);
};

// A site made in the site editor as a user makes one: a copy of the site
// shown, or of the template site; a number typed, or the one proposed.
void MakeSite(MDIForm_Terva& main, WalkMessages& messages, int copy, const char* number, const char* name) {
    Frm_EditSite editor(&main);
    editor.show();
    QApplication::processEvents();
    messages.agree = true;
    editor.Opt_Create[copy]->setChecked(true);
    test::Press(editor, "New");
    for (const auto& [box, text] : {std::pair{kSiteBoxSite, number}, std::pair{kSiteBoxName, name}}) {
        if (text == nullptr) continue;
        editor.Txt_EditSite[box]->setText(QString::fromUtf8(text));
        emit editor.Txt_EditSite[box]->textEdited(QString::fromUtf8(text));
    }
    test::Press(editor, "Save");
    messages.agree = false;
    ASSERT_EQ(editor.Logic().EditMode(), kSiteViewing);
    EXPECT_EQ(Seasons().Sites().GetFieldS("NAME"), name);
}

const LeftOn kLeftOn[] = {
    {"ASiteJustMadeInTheSiteEditor",
     [](MDIForm_Terva& main, WalkMessages& messages) { MakeSite(main, messages, 0, nullptr, "Creek Flats"); }},
    // The first season's site 1 was current when the start opened the
    // season of one's own, and its site 1 stayed.
    {"TheSecondSiteOfASeasonOfOnesOwn",
     [](MDIForm_Terva& main, WalkMessages& messages) {
         NewSeason(main, messages);
         ASSERT_EQ(Seasons().RName(), "Own season 2026-27");
         MakeSite(main, messages, 1, "1", "Creek Flats");
         MakeSite(main, messages, 1, "2", "Dry Paddock");
     }},
    {"ARainPostedToAnotherGrowersSite",
     [](MDIForm_Terva& main, WalkMessages&) {
         ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(3, "TEST"));
         QApplication::processEvents();
         bool posted = false;
         QTimer::singleShot(0, [&posted] {
             auto* w = qobject_cast<Frm_PostGains*>(QApplication::activeModalWidget());
             ASSERT_NE(w, nullptr);
             const int farm = w->Cmb_Farms->findText("Hillside Berries", Qt::MatchContains);
             ASSERT_GE(farm, 0);
             w->Cmb_Farms->setCurrentIndex(farm);
             emit w->Cmb_Farms->activated(farm);
             w->Opt_Which->button(2)->click();
             w->Chk_Pause->setChecked(false);
             w->opt_GainType->button(0)->click();
             w->Txt_Edit[4]->setText("12 Feb 2026 08:00");
             w->Logic().Txt_Edit_Change(4);
             w->Txt_Edit[5]->setText("1");
             w->Logic().Txt_Edit_Change(5);
             test::Press(*w, "Post");
             posted = w->Logic().PostedCount() == 1;
             test::Press(*w, "Close");
         });
         ASSERT_TRUE(ChooseMenuItem(main, "mnu_Probe", 2));
         EXPECT_TRUE(posted);
     }},
};

class StartAfterExit : public FirstStartTest, public testing::WithParamInterface<LeftOn> {};

TEST_P(StartAfterExit, OpensTheSiteTheWindowsShowedAtExit) {
    long shown = 0;
    std::string name;
    {
        MDIForm_Terva main;
        StartOnTheScreen(main, {window_names::kReadings});
        GetParam().leave(main, *messages_);
        QApplication::processEvents();
        auto* readings = OpenChild<Frm_Readings>(main);
        ASSERT_NE(readings, nullptr);
        shown = readings->Cmb_ParentOD->currentData().toLongLong();
        name = Text(readings->Cmb_ParentOD);
        EXPECT_EQ(Seasons().Sites().CurrentRID(), shown);
        main.close();
        QApplication::processEvents();
    }
    SetClosing(false);
    MDIForm_Terva main;
    StartOnTheScreen(main);
    QApplication::processEvents();
    EXPECT_EQ(Seasons().Sites().CurrentRID(), shown) << "the start opened " << Seasons().Sites().RName();
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_NE(readings, nullptr);
    EXPECT_EQ(Text(readings->Cmb_ParentOD), name);
    ExpectNoErrorReports();
    main.close();
}

INSTANTIATE_TEST_SUITE_P(EachWay, StartAfterExit, testing::ValuesIn(kLeftOn),
                         [](const testing::TestParamInfo<LeftOn>& info) { return std::string(info.param.name); });

// A season clicked in the seasons window keeps the current site number when
// it has a site of that number (the same site in another season), and every
// window shows that season's own record of it; a season without the number
// opens the site last shown there.
TEST_F(FollowTest, ASeasonClickedKeepsASharedSiteNumberElseOpensItsLastSite) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings, window_names::kGraphs, window_names::kComments});
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    auto* comments = OpenChild<frm_Comments>(main);
    auto* seasons = OpenChild<frm_Seasons>(main);
    ASSERT_TRUE(readings && graphs && comments && seasons);
    const std::string demo = Seasons().RName();
    NewSeason(main, *messages_);
    const std::string own = Seasons().RName();
    ASSERT_EQ(own, "Own season 2026-27");
    MakeSite(main, *messages_, 1, "1", "Creek Flats");
    MakeSite(main, *messages_, 1, "2", "Dry Paddock");
    const auto choose = [&](const std::string& name) {
        seasons->Logic().RefreshListBox();
        QListWidget& list = *seasons->lst_Seasons;
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->text().contains(QString::fromStdString(name))) list.setCurrentRow(i);
        QApplication::processEvents();
        ASSERT_EQ(Seasons().RName(), name);
    };
    // In the season current the site chosen, then the other season clicked.
    struct Step {
        long chosen;
        long opened;
    };
    const Step steps[] = {{1, 1}, {2, 2}, {1, 1}, {5, 1}};
    bool inOwn = true;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(inOwn ? "from own" : "from demo") + " on site " + std::to_string(step.chosen));
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(step.chosen, "TEST"));
        QApplication::processEvents();
        inOwn = !inOwn;
        choose(inOwn ? own : demo);
        EXPECT_EQ(Seasons().Sites().CurrentRID(), step.opened);
        const std::string caption = Seasons().Sites().RNameAndFarm();
        // The season's own record of the site, not the one of the season left.
        for (const auto& [number, name] : {std::pair{1L, "Creek Flats"}, std::pair{2L, "Dry Paddock"}}) {
            EXPECT_EQ(caption.find(name) != std::string::npos, inOwn && number == step.opened) << caption;
        }
        for (QWidget* w : std::initializer_list<QWidget*>{readings, graphs, comments})
            EXPECT_EQ(w->windowTitle().toStdString(), caption) << w->metaObject()->className();
    }
    ExpectNoErrorReports();
    main.close();
}

// Seasons > "New", a copy of the season current with its sites and no
// readings, as a user fills the editor in: the copy is made current.
void CopySeason(MDIForm_Terva& main, WalkMessages& messages) {
    messages.agree = true;
    const QString source = QString::fromStdString(Seasons().GetFieldS("DatabaseName"));
    QTimer::singleShot(0, [source] {
        auto* editor = qobject_cast<frm_EditSeason*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        // A number of its own beside a season Seasons > New made.
        editor->txt_Seasons[0]->setText("2027");
        editor->txt_Seasons[1]->setText("Own season 2026-27");
        editor->Opt_Copy[0]->setChecked(true);
        editor->Opt_Empty[0]->setChecked(true);
        editor->Cmb_SourceDatabaseName->setEditText(source);
        test::Press(*editor, "Save");
        test::Press(*editor, "Close");
    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Season", 2));
    messages.agree = false;
}

// The rows of a season's readings table of a site: more once a reading or
// a gain is posted to it.
long StoredRows(long season, long site) {
    const std::string file = DataFullPath(
        DLookUp(Seasons().DatabaseName(), "DATABASENAME", "YEARS", "ID=" + std::to_string(season)).ToText());
    const std::string table = DLookUp(file, "[FROM]", "SITES", "SITE=" + std::to_string(site)).ToText();
    return table.empty() ? -1 : DCount(file, "*", table);
}

// A posting window of the Probe menu, its season box and what it does while
// shown.
struct PostingWindow {
    const char* name;
    int item;
    QComboBox* (*seasonBox)(QWidget&);
    // A 1 mm rain posted to the current site; nothing for a window that
    // posts files only.
    void (*post)(QWidget&);
};

const PostingWindow kPostingWindows[] = {
    {"PostReadings", 1, [](QWidget& w) { return qobject_cast<frm_PostReadingsFile*>(&w)->cmb_PostYear; }, nullptr},
    {"EnterIrrigations", 2, [](QWidget& w) { return qobject_cast<Frm_PostGains*>(&w)->cmb_PostYear[0]; },
     [](QWidget& window) {
         auto& w = *qobject_cast<Frm_PostGains*>(&window);
         w.Opt_Which->button(2)->click();
         w.Chk_Pause->setChecked(false);
         w.opt_GainType->button(0)->click();
         w.Txt_Edit[4]->setText("12 Feb 2026 08:00");
         w.Logic().Txt_Edit_Change(4);
         w.Txt_Edit[5]->setText("1");
         w.Logic().Txt_Edit_Change(5);
         test::Press(w, "Post");
     }},
};

class PostingFollows : public FirstStartTest, public testing::WithParamInterface<PostingWindow> {
protected:
    // The window opened from its menu item, the check run while it shows,
    // then Escape.
    void WhileShown(MDIForm_Terva& main, const std::function<void(QWidget&)>& check) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            shown = true;
            check(*w);
            QMetaObject::invokeMethod(w, "reject");
        });
        ASSERT_TRUE(ChooseMenuItem(main, "mnu_Probe", GetParam().item));
        EXPECT_TRUE(shown);
    }

    // The demonstration season chosen in the window's season box, as a
    // click on it does.
    void ChooseTheDemonstrationSeason(QWidget& w) {
        QComboBox& box = *GetParam().seasonBox(w);
        const int at = box.findText("Demo season", Qt::MatchStartsWith);
        ASSERT_GE(at, 0);
        box.setCurrentIndex(at);
        emit box.activated(at);
        QApplication::processEvents();
    }
};

// A season made current while the posting window was closed: opened again,
// the window names that season and posts into it, and every other window
// stays on it. The window made the season it posted to last current again,
// unseen by the other windows, and a rain for "Current" went into the
// season before.
TEST_P(PostingFollows, OpenedAgainItPostsToTheSeasonMadeCurrentMeanwhile) {
    const PostingWindow& p = GetParam();
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kReadings});
    const long demo = Seasons().RID();
    // The season chosen in the window's season box before.
    SaveLocalSetting(keys::PostSeason, demo);
    WhileShown(main, [](QWidget&) {});
    ASSERT_EQ(Seasons().RID(), demo);
    CopySeason(main, *messages_);
    const long own = Seasons().RID();
    ASSERT_NE(own, demo);
    const long site = Seasons().Sites().CurrentRID();
    ASSERT_GT(site, 0);
    const long ownRows = StoredRows(own, site), demoRows = StoredRows(demo, site);
    WhileShown(main, [&](QWidget& w) {
        EXPECT_EQ(p.seasonBox(w)->currentText().toStdString().find("Own season 2026-27"), 0u)
            << p.seasonBox(w)->currentText().toStdString();
        EXPECT_EQ(Seasons().RID(), own) << "the window made " << Seasons().RName() << " current";
        if (p.post) p.post(w);
    });
    EXPECT_EQ(Seasons().RID(), own) << Seasons().RName();
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_NE(readings, nullptr);
    EXPECT_EQ(readings->windowTitle().toStdString(), Seasons().Sites().RNameAndFarm());
    if (p.post) {
        EXPECT_GT(StoredRows(own, site), ownRows) << "the rain is not in the season the window named";
        EXPECT_EQ(StoredRows(demo, site), demoRows) << "the rain went to the season before";
    }
    ExpectNoErrorReports();
    main.close();
}

// A season chosen in the window's season box is current for every window,
// as a click in the seasons window makes it: the sites and readings
// windows showed the season before over the register's new one.
TEST_P(PostingFollows, ASeasonChosenInItsBoxIsTheSeasonOfEveryWindow) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kReadings, window_names::kSeasons});
    const long demo = Seasons().RID();
    CopySeason(main, *messages_);
    const long own = Seasons().RID();
    ASSERT_NE(own, demo);
    auto* sites = OpenChild<frm_Sites2>(main);
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* seasons = OpenChild<frm_Seasons>(main);
    ASSERT_TRUE(sites && readings && seasons);
    messages_->agree = true;
    WhileShown(main, [&](QWidget& w) {
        ChooseTheDemonstrationSeason(w);
        ASSERT_EQ(Seasons().RID(), demo);
    });
    messages_->agree = false;
    QApplication::processEvents();
    ASSERT_EQ(Seasons().RID(), demo);
    EXPECT_EQ(sites->windowTitle().toStdString().rfind("Demo season", 0), 0u) << sites->windowTitle().toStdString();
    // The copy holds no reading: the dates are the demonstration season's.
    EXPECT_GT(readings->Cmb_GoToDate->count(), 0) << "the readings window shows the copy's site";
    const auto chosen = seasons->lst_Seasons->selectedItems();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_TRUE(chosen.first()->text().contains("Demo season")) << chosen.first()->text().toStdString();
    ExpectNoErrorReports();
    main.close();
}

// A season chosen in the box and declined at the question: the window and
// the register stay on the season posted to. The register stayed on the
// season declined, under a box named the one before.
TEST_P(PostingFollows, ASeasonDeclinedInItsBoxLeavesTheSeasonPostedTo) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kReadings});
    CopySeason(main, *messages_);
    const long own = Seasons().RID();
    WhileShown(main, [&](QWidget& w) {
        ChooseTheDemonstrationSeason(w);
        const QComboBox& box = *GetParam().seasonBox(w);
        EXPECT_EQ(box.currentText().toStdString().rfind("Own season 2026-27", 0), 0u)
            << box.currentText().toStdString();
        EXPECT_EQ(Seasons().RID(), own) << Seasons().RName();
    });
    EXPECT_EQ(Seasons().RID(), own) << Seasons().RName();
    ExpectNoErrorReports();
    main.close();
}

INSTANTIATE_TEST_SUITE_P(EachWindow, PostingFollows, testing::ValuesIn(kPostingWindows),
                         [](const testing::TestParamInfo<PostingWindow>& info) {
                             return std::string(info.param.name);
                         });

// A season chosen in the keydata window's box is current for every window
// once the window closes, as a click in the seasons window makes it: the
// register alone moved, and the sites, readings and seasons windows went on
// showing the season before over it.
TEST_F(FollowTest, ASeasonChosenInTheKeydataWindowIsTheSeasonOfEveryWindow) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kReadings, window_names::kSeasons});
    const long demo = Seasons().RID();
    CopySeason(main, *messages_);
    ASSERT_NE(Seasons().RID(), demo);
    auto* sites = OpenChild<frm_Sites2>(main);
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* seasons = OpenChild<frm_Seasons>(main);
    ASSERT_TRUE(sites && readings && seasons);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<frm_ImportKeydata*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        shown = true;
        const int at = w->Cmb_Seasons->findText("Demo season", Qt::MatchStartsWith);
        ASSERT_GE(at, 0);
        w->Cmb_Seasons->setCurrentIndex(at);
        emit w->Cmb_Seasons->activated(at);
        QApplication::processEvents();
        EXPECT_EQ(w->Cmb_Seasons->currentText().toStdString().rfind("Demo season", 0), 0u);
        QMetaObject::invokeMethod(w, "reject");
    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_fileImport", 1));
    ASSERT_TRUE(shown);
    QApplication::processEvents();
    ASSERT_EQ(Seasons().RID(), demo);
    EXPECT_EQ(sites->windowTitle().toStdString().rfind("Demo season", 0), 0u) << sites->windowTitle().toStdString();
    EXPECT_EQ(readings->windowTitle().toStdString(), Seasons().Sites().RNameAndFarm());
    EXPECT_GT(readings->Cmb_GoToDate->count(), 0) << "the readings window shows the copy's site, without readings";
    const auto chosen = seasons->lst_Seasons->selectedItems();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_TRUE(chosen.first()->text().contains("Demo season")) << chosen.first()->text().toStdString();
    ExpectNoErrorReports();
    main.close();
}

// Another site chosen in the site editor's tree (Sites > Edit) is the site of
// every window: the sites window's row, the readings window and Sites >
// Delete are on it. The editor moved the register alone, so the windows
// showed one site while the menus worked on another.
TEST_F(FollowTest, ASiteChosenInTheSiteEditorIsTheSiteOfEveryWindow) {
    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
    Frm_Readings* readings = nullptr;
    StartOnSitesAndReadings(main, sites, readings);
    ASSERT_TRUE(sites && readings);
    const long before = Seasons().Sites().CurrentRID();
    long chosen = 0;
    std::string name;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<Frm_EditSite*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        QTreeWidgetItem* farm = editor->TV_Sites->topLevelItem(editor->TV_Sites->topLevelItemCount() - 1);
        ASSERT_TRUE(farm && farm->childCount() > 0);
        QTreeWidgetItem* item = farm->child(farm->childCount() - 1);
        editor->TV_Sites->setCurrentItem(item);
        emit editor->TV_Sites->itemClicked(item, 0);
        QApplication::processEvents();
        chosen = Seasons().Sites().CurrentRID();
        name = Seasons().Sites().RNameAndFarm();
        test::Press(*editor, "Close");
    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Sites", 3));
    QApplication::processEvents();
    ASSERT_GT(chosen, 0);
    ASSERT_NE(chosen, before);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), chosen);
    EXPECT_EQ(readings->windowTitle().toStdString(), name) << "the readings window stayed on the site before";
    EXPECT_EQ(std::lround(NumberOrZero(Seasons().GetField("CurrentSite"))), chosen)
        << "the season kept the site before as its current one";
    ExpectNoErrorReports();
    main.close();
}

// Graphs > "Set Styles..." on another site chosen in its tree: closed, the
// readings window and the season name that site, as after the site editor.
TEST_F(FollowTest, ASiteChosenInTheRowStyleChooserIsTheSiteOfEveryWindow) {
    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
    Frm_Readings* readings = nullptr;
    StartOnSitesAndReadings(main, sites, readings);
    ASSERT_TRUE(sites && readings);
    // The Graphs menu answers while the graph window is the active one.
    ASSERT_NE(ShowChild<frm_Graphs>(main, window_names::kGraphs), nullptr);
    const long before = Seasons().Sites().CurrentRID();
    long chosen = 0;
    std::string name;
    const auto chooserShown = [] { return qobject_cast<frm_SelectRow*>(QApplication::activeModalWidget()); };
    test::WhenShown(chooserShown, [&](QWidget& shown) {
        auto* chooser = static_cast<frm_SelectRow*>(&shown);
        QTreeWidgetItem* farm = chooser->TV_Sites->topLevelItem(chooser->TV_Sites->topLevelItemCount() - 1);
        ASSERT_TRUE(farm && farm->childCount() > 0);
        QTreeWidgetItem* item = farm->child(farm->childCount() - 1);
        chooser->TV_Sites->setCurrentItem(item);
        emit chooser->TV_Sites->itemClicked(item, 0);
        QApplication::processEvents();
        chosen = Seasons().Sites().CurrentRID();
        name = Seasons().Sites().RNameAndFarm();
        EXPECT_EQ(chooser->windowTitle().toStdString(), Seasons().Sites().RFullName().ToText());
        test::Press(*chooser, "Ok");
    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Graphs", 5));
    QApplication::processEvents();
    ASSERT_GT(chosen, 0);
    ASSERT_NE(chosen, before);
    EXPECT_EQ(readings->windowTitle().toStdString(), name) << "the readings window stayed on the site before";
    EXPECT_EQ(std::lround(NumberOrZero(Seasons().GetField("CurrentSite"))), chosen)
        << "the season kept the site before as its current one";
    ExpectNoErrorReports();
    main.close();
}

// Graphs > "Set Styles..." with every row given one style: at Ok the open
// graph draws its lines in it, as after the graph window's own Select Rows.
TEST_F(FollowTest, AStyleChosenInTheRowStyleChooserShowsInTheOpenGraphAtOk) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kGraphs});
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    QApplication::processEvents();
    const QImage before = graphs->pct_Graph->grab().toImage();
    const auto chooserShown = [] { return qobject_cast<frm_SelectRow*>(QApplication::activeModalWidget()); };
    test::WhenShown(chooserShown, [](QWidget& shown) {
        auto& chooser = static_cast<frm_SelectRow&>(shown);
        QAbstractItemModel& grid = *chooser.TDBGrid1->model();
        ASSERT_GT(grid.rowCount(), 1);
        const QVariant style = grid.index(0, 2).data(Qt::EditRole);
        for (int row = 1; row < grid.rowCount(); ++row) EXPECT_TRUE(grid.setData(grid.index(row, 2), style));
        test::Press(chooser, "Ok");
    });
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Graphs", 5));
    QApplication::processEvents();
    EXPECT_FALSE(graphs->pct_Graph->grab().toImage() == before) << "the graph still draws the styles before";
    ExpectNoErrorReports();
    main.close();
}

// The stacked-scales window opened by name from the main window: at its
// close the open graph is drawn again with the stacked styles; it kept its
// picture of the styles before until something else redrew it.
TEST_F(FollowTest, StylesStackedFromTheMainWindowShowInTheOpenGraph) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kGraphs});
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    QApplication::processEvents();
    bool stacked = false;
    test::WhenShown([] { return qobject_cast<frm_Stack*>(QApplication::activeModalWidget()); },
                    [this, &stacked](QWidget& shown) {
                        auto& stack = static_cast<frm_Stack&>(shown);
                        stack.Txt_RelativePosition[0]->setText("90");
                        stack.Txt_RelativePosition[1]->setText("10");
                        messages_->agree = true;
                        test::Press(stack, "Stack");
                        messages_->agree = false;
                        stacked = stack.Stacked();
                        test::Press(stack, "Close");
                    });
    std::vector<draw::DrawnCall> drawn;
    test::LogDrawing(drawn, [] { ChildWindows().Open("frm_Stack"); });
    ASSERT_TRUE(stacked);
    const auto graphCalls = std::count_if(drawn.begin(), drawn.end(), [](const draw::DrawnCall& d) {
        return d.deviceName == "pct_Graph" && d.call.op != "Cls";
    });
    EXPECT_GT(graphCalls, 0) << "the open graph was not drawn again";
    ExpectNoErrorReports();
    main.close();
}

// The seasons and sites chooser on the current season: a site clicked in
// its tree is the site of the readings window and of the season at once.
TEST_F(FollowTest, ASiteChosenInTheSeasonsAndSitesChooserIsTheSiteOfEveryWindow) {
    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
    Frm_Readings* readings = nullptr;
    StartOnSitesAndReadings(main, sites, readings);
    ASSERT_TRUE(sites && readings);
    const long before = Seasons().Sites().CurrentRID();
    Frm_GetBigLoop chooser(ProgramBigLoop(), &main);
    chooser.show();
    ASSERT_TRUE(chooser.Opt_WhichSeason[2]->isChecked());
    QTreeWidgetItem* farm = chooser.Tv_Sites->topLevelItem(chooser.Tv_Sites->topLevelItemCount() - 1);
    ASSERT_TRUE(farm && farm->childCount() > 0);
    QTreeWidgetItem* item = farm->child(farm->childCount() - 1);
    chooser.Tv_Sites->setCurrentItem(item);
    emit chooser.Tv_Sites->itemClicked(item, 0);
    QApplication::processEvents();
    const long chosen = Seasons().Sites().CurrentRID();
    ASSERT_NE(chosen, before);
    EXPECT_EQ(readings->windowTitle().toStdString(), Seasons().Sites().RNameAndFarm())
        << "the readings window stayed on the site before";
    EXPECT_EQ(std::lround(NumberOrZero(Seasons().GetField("CurrentSite"))), chosen)
        << "the season kept the site before as its current one";
    test::Press(chooser, "Cancel");
    ExpectNoErrorReports();
    main.close();
}

// The update options, the readings export, the report designer and the
// column dialogs on the current season: a site clicked in their tree is the
// one every window names and the season keeps, as the run of each takes it.
TEST_F(FollowTest, ASiteClickedInARunWindowsTreeIsTheSiteOfEveryWindow) {
    MDIForm_Terva main;
    frm_Sites2* sites = nullptr;
    Frm_Readings* readings = nullptr;
    StartOnSitesAndReadings(main, sites, readings);
    ASSERT_TRUE(sites && readings);
    const auto ColumnDialogOpened = [](ColumnDialog* w) {
        return test::TreeWindowOpened{std::unique_ptr<QWidget>(w), w->Panel().tvSites, w->Panel().seasonOptions[2]};
    };
    std::vector<test::TreeWindowCase> cases = test::RunWindowsWithSiteTrees(&main);
    cases.push_back({"delete columns", [&] { return ColumnDialogOpened(new Frm_DeleteColumns(&main)); }});
    cases.push_back({"insert columns", [&] { return ColumnDialogOpened(new Frm_InsertColumns(&main)); }});
    cases.push_back({"average columns", [&] { return ColumnDialogOpened(new frm_Average(&main)); }});
    for (const test::TreeWindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(1, "TEST"));
        test::TreeWindowOpened opened = c.open();
        opened.window->show();
        QApplication::processEvents();
        ASSERT_TRUE(opened.current);
        ASSERT_EQ(opened.current->text().remove('&').toStdString(), "Current");
        opened.current->click();
        QApplication::processEvents();
        QTreeWidget* tree = opened.tree;
        QTreeWidgetItem* farm = tree->topLevelItem(tree->topLevelItemCount() - 1);
        ASSERT_TRUE(farm && farm->childCount() > 0);
        QTreeWidgetItem* item = farm->child(farm->childCount() - 1);
        tree->setCurrentItem(item);
        emit tree->itemClicked(item, 0);
        QApplication::processEvents();
        const long chosen = Seasons().Sites().CurrentRID();
        ASSERT_NE(chosen, 1);
        EXPECT_EQ(readings->windowTitle().toStdString(), Seasons().Sites().RNameAndFarm())
            << "the readings window stayed on the site before";
        EXPECT_EQ(std::lround(NumberOrZero(Seasons().GetField("CurrentSite"))), chosen)
            << "the season kept the site before as its current one";
        opened.window->close();
    }
    ExpectNoErrorReports();
    main.close();
}

// The report windows of File > "&Print and Export", each opened, closed by
// Escape, and opened again after another window chose another site: the
// site tree has the site now current chosen, the one "Current" reports.
// It kept the site of the first opening chosen.
TEST_F(FollowTest, AReportWindowOpenedAgainHasTheSiteMadeCurrentSinceChosen) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kReadings});
    struct Report {
        const char* name;
        int item;
    };
    const Report reports[] = {{"Readings", 1}, {"Irrigation History", 3}, {"Irrigation Scheduling", 4}};
    const auto chosenSite = [&](const Report& r) {
        std::string chosen = "<no window>";
        // The window lets events through while it loads: it is read once shown.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            auto* tree = w && w->isVisible() ? w->findChild<QTreeWidget*>("TV_Sites") : nullptr;
            if (tree == nullptr || chosen != "<no window>") return;
            const auto selected = tree->selectedItems();
            chosen = selected.size() == 1 ? selected.first()->text(0).toStdString() : "<none chosen>";
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        });
        look.start(20);
        EXPECT_TRUE(ChooseMenuItem(main, "mnu_Export", r.item));
        return chosen;
    };
    CSites& sites = Seasons().Sites();
    const long first = sites.CurrentRID();
    const long other = first == 5 ? 6 : 5;
    for (const Report& r : reports) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(sites.FindRidAndSynchronise(first, "TEST"));
        QApplication::processEvents();
        const std::string before = sites.GetFieldS("NAME");
        EXPECT_NE(chosenSite(r).find(before), std::string::npos);
        ASSERT_TRUE(sites.FindRidAndSynchronise(other, "TEST"));
        QApplication::processEvents();
        const std::string name = sites.GetFieldS("NAME") + " [" + std::to_string(other) + "]";
        EXPECT_EQ(chosenSite(r), name);
    }
    ExpectNoErrorReports();
    main.close();
}

// The site editor shown over a season made current since its last showing:
// a new site copied from "the site shown" copies the site of that season,
// or nothing in a season without sites. Its boxes kept the site of the
// season before, which a new site then copied.
TEST_F(FollowTest, ANewSiteInASeasonMadeCurrentCopiesNothingOfTheSeasonBefore) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kReadings});
    const long demo = Seasons().RID();
    // "Copy current site" chosen before.
    SaveLocalSetting(keys::SiteCreate, 0);
    // The editor's name box and status line as Sites > the item shows them,
    // read once the editor shows: it lets events through while it loads.
    const auto shown = [&](int item, bool agree) {
        std::pair<std::string, std::string> boxes{"<no window>", ""};
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* editor = qobject_cast<Frm_EditSite*>(QApplication::activeModalWidget());
            if (editor == nullptr || !editor->isVisible()) return;
            if (boxes.first == "<no window>") {
                EXPECT_TRUE(editor->Opt_Create[0]->isChecked()) << "a new site is a copy of the site shown";
                boxes = {editor->Txt_EditSite[kSiteBoxName]->text().toStdString(),
                         editor->lbl_status->text().toStdString()};
            }
            editor->hide();
        });
        look.start(20);
        messages_->agree = agree;
        EXPECT_TRUE(ChooseMenuItem(main, "mnu_Sites", item));
        messages_->agree = false;
        return boxes;
    };
    struct Case {
        const char* how;
        std::function<void()> makeCurrent;
        int item;
        // The answer to the question before a new site.
        bool agree;
        std::string copied;
    };
    long empty = 0;
    const Case cases[] = {
        {"a season without sites, Sites > Edit",
         [&] {
             NewSeason(main, *messages_);
             empty = Seasons().RID();
         },
         3, true, ""},
        {"a season without sites, the new site cancelled",
         [&] { ASSERT_TRUE(Seasons().FindRidAndSynchronise(empty, "TEST")); }, 3, false, ""},
        {"a copy of the season with a site renamed, Sites > New",
         [&] {
             CopySeason(main, *messages_);
             ASSERT_TRUE(Seasons().Sites().SaveField("NAME", Variant(std::string("Creek Flats"))));
             ASSERT_EQ(Seasons().Sites().GetFieldS("NAME"), "Creek Flats");
         },
         2, true, "Creek Flats"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(Seasons().FindRidAndSynchronise(demo, "TEST"));
        QApplication::processEvents();
        const std::string before = Seasons().Sites().GetFieldS("NAME");
        EXPECT_EQ(shown(3, true).first, before) << "the editor shows the current site";
        c.makeCurrent();
        ASSERT_NE(Seasons().RID(), demo);
        QApplication::processEvents();
        const auto [name, status] = shown(c.item, c.agree);
        EXPECT_EQ(name, c.copied) << status;
    }
    ExpectNoErrorReports();
    main.close();
}

// The sites of the import window's tree, and the one chosen in it.
std::vector<std::string> TreeSites(const QTreeWidget& tree) {
    std::vector<std::string> sites;
    for (int g = 0; g < tree.topLevelItemCount(); ++g)
        for (int i = 0; i < tree.topLevelItem(g)->childCount(); ++i)
            sites.push_back(tree.topLevelItem(g)->child(i)->text(0).toStdString());
    return sites;
}

std::string TreeChosen(const QTreeWidget& tree) {
    const auto chosen = tree.selectedItems();
    return chosen.size() == 1 ? chosen.first()->text(0).toStdString() : std::string("<none chosen>");
}

// The import window left open behind another window: a site chosen in the
// readings window, the site deleted, a new empty season and the
// demonstration season clicked again are in its tree and its boxes at once, with the season's folder,
// while it is not the active window. It kept the season before until made
// active. A site clicked in its tree is the site of every window; the
// other windows stayed on the site before.
TEST_F(FollowTest, TheImportWindowFollowsASeasonOrSiteMadeCurrentElsewhere) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings});
    auto* import = ShowChild<Frm_Import>(main, "Frm_Import");
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* seasons = OpenChild<frm_Seasons>(main);
    ASSERT_TRUE(import && readings && seasons);
    const long demo = Seasons().RID();
    const auto choose = [&](const QString& name) {
        seasons->Logic().RefreshListBox();
        QListWidget& list = *seasons->lst_Seasons;
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->text().contains(name)) list.setCurrentRow(i);
        QApplication::processEvents();
    };
    std::string deleted;
    struct Case {
        const char* how;
        std::function<void()> makeCurrent;
    };
    const Case cases[] = {
        {"another site chosen in the readings window",
         [&] {
             QComboBox& box = *readings->Cmb_ParentOD;
             const int pick = box.count() - 1;
             box.setCurrentIndex(pick);
             emit box.activated(pick);
             QApplication::processEvents();
         }},
        {"the site deleted by Sites > Delete",
         [&] {
             deleted =
                 Seasons().Sites().GetFieldS("NAME") + " [" + std::to_string(Seasons().Sites().CurrentRID()) + "]";
             messages_->agree = true;
             ASSERT_TRUE(ChooseMenuItem(main, "mnu_Sites", 4));
             messages_->agree = false;
             ASSERT_NE(
                 Seasons().Sites().GetFieldS("NAME") + " [" + std::to_string(Seasons().Sites().CurrentRID()) + "]",
                 deleted);
         }},
        // The import window the first to hear of it: no window read the
        // new season's sites before it.
        {"Seasons > New, an empty season",
         [&] {
             FrameOf(readings)->close();
             QApplication::processEvents();
             NewSeason(main, *messages_);
         }},
        {"the demonstration season clicked", [&] { choose(QStringLiteral("Demo")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        main.MdiArea()->setActiveSubWindow(FrameOf(seasons));
        QApplication::processEvents();
        const std::string before = TreeChosen(*import->TV_Sites);
        const std::size_t boxes = messages_->boxes.size();
        c.makeCurrent();
        for (std::size_t b = boxes; b < messages_->boxes.size(); ++b)
            EXPECT_EQ(messages_->boxes[b].text.find("readings table"), std::string::npos) << messages_->boxes[b].text;
        ASSERT_NE(main.MdiArea()->activeSubWindow(), FrameOf(import)) << "the import window was made active";
        CSites& sites = Seasons().Sites();
        const long site = sites.CurrentRID();
        if (site > 0) {
            const std::string name = sites.GetFieldS("NAME") + " [" + std::to_string(site) + "]";
            EXPECT_EQ(TreeChosen(*import->TV_Sites), name) << "it showed " << before;
            EXPECT_EQ(import->Cmb_ImportDatafile->currentText().toStdString(), sites.ImportDataFile());
        } else {
            EXPECT_TRUE(TreeSites(*import->TV_Sites).empty()) << "a site of the season before: " << before;
            EXPECT_EQ(import->Cmb_ImportDatafile->currentText().toStdString(), "");
            EXPECT_EQ(import->Lbl_LineCount[1]->text().toStdString(), "") << "the readings of the site before";
        }
        EXPECT_EQ(import->Lbl_SeasonFolder->text().toStdString(), SeasonFolder());
        const std::vector<std::string> listed = TreeSites(*import->TV_Sites);
        EXPECT_EQ(std::find(listed.begin(), listed.end(), deleted), listed.end()) << "the site deleted is listed";
    }
    ASSERT_EQ(Seasons().RID(), demo);
    import->grab().save(QString::fromStdString(test::ArtefactFolder() + "/import-follows.png"));

    // A site clicked in the import window's tree, as a user clicks it.
    readings = ShowChild<Frm_Readings>(main, window_names::kReadings);
    ASSERT_NE(readings, nullptr);
    main.MdiArea()->setActiveSubWindow(FrameOf(import));
    QApplication::processEvents();
    QTreeWidgetItem* other = nullptr;
    for (int g = 0; g < import->TV_Sites->topLevelItemCount() && !other; ++g) {
        QTreeWidgetItem* grower = import->TV_Sites->topLevelItem(g);
        for (int i = 0; i < grower->childCount() && !other; ++i)
            if (!grower->child(i)->isSelected()) other = grower->child(i);
    }
    ASSERT_NE(other, nullptr);
    const std::string clicked = other->text(0).toStdString();
    import->TV_Sites->scrollToItem(other);
    test::ClickAt(import->TV_Sites->viewport(), import->TV_Sites->visualItemRect(other).center());
    QApplication::processEvents();
    ASSERT_EQ(Seasons().Sites().GetFieldS("NAME") + " [" + std::to_string(Seasons().Sites().CurrentRID()) + "]",
              clicked);
    EXPECT_EQ(readings->windowTitle().toStdString(), Seasons().Sites().RNameAndFarm());
    EXPECT_NE(Text(readings->Cmb_ParentOD).find(clicked), std::string::npos) << Text(readings->Cmb_ParentOD);
    ExpectNoErrorReports();
    main.close();
}

// What a window shows of the season and the site: its caption, labels,
// boxes, chosen tree items and chosen list lines, one text each.
std::vector<std::string> ShownTexts(QWidget& w) {
    std::vector<std::string> texts{"title: " + w.windowTitle().toStdString()};
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (l->isVisibleTo(&w) && !l->text().isEmpty())
            texts.push_back(l->objectName().toStdString() + ": " + l->text().toStdString());
    for (const QComboBox* c : w.findChildren<QComboBox*>())
        if (!c->currentText().isEmpty())
            texts.push_back(c->objectName().toStdString() + ": " + c->currentText().toStdString());
    for (const QLineEdit* e : w.findChildren<QLineEdit*>())
        if (!e->text().isEmpty() && !qobject_cast<QComboBox*>(e->parentWidget()))
            texts.push_back(e->objectName().toStdString() + ": " + e->text().toStdString());
    for (const QTreeWidget* t : w.findChildren<QTreeWidget*>())
        for (const QTreeWidgetItem* i : t->selectedItems())
            texts.push_back(t->objectName().toStdString() + " chosen: " + i->text(0).toStdString());
    for (const QListWidget* l : w.findChildren<QListWidget*>())
        for (const QListWidgetItem* i : l->selectedItems())
            texts.push_back(l->objectName().toStdString() + " chosen: " + i->text().toStdString());
    return texts;
}

// A dialog of a main menu item, what it shows read once it shows, then
// closed by Escape.
std::vector<std::string> ShownByMenuItem(MDIForm_Terva& main, const char* menu, int item) {
    std::vector<std::string> texts;
    bool read = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || !w->isVisible() || read) return;
        read = true;
        texts = ShownTexts(*w);
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        QTimer::singleShot(50, w, [w] { w->close(); });
    });
    look.start(30);
    EXPECT_TRUE(ChooseMenuItem(main, menu, item));
    QApplication::processEvents();
    if (!read) texts = {"<no window>"};
    return texts;
}

// A season made from nothing with one site and no readings: each tool
// window a new user opens next comes up with no error box, its picture kept
// for a look.
TEST_F(FollowTest, OnASeasonMadeFromNothingWithOneSiteEachToolWindowOpensWithoutAnErrorBox) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    NewSeason(main, *messages_);
    ASSERT_EQ(Seasons().Sites().Count(), 0);
    {
        Frm_EditSite editor(&main);
        editor.resize(1100, 640);
        editor.Opt_Create[0]->setChecked(true);
        messages_->agree = true;
        editor.show();
        QApplication::processEvents();
        editor.Txt_EditSite[kSiteBoxName]->setText("North paddock");
        emit editor.Txt_EditSite[kSiteBoxName]->textEdited("North paddock");
        test::Press(editor, "Save");
        messages_->agree = false;
        ASSERT_EQ(editor.Logic().EditMode(), kSiteViewing);
        test::Press(editor, "Close");
    }
    ASSERT_EQ(Seasons().Sites().Count(), 1);
    struct Item {
        const char* name;
        const char* menu;
        int item;
    };
    const Item items[] = {
        {"comments", "mnu_Graphs", 20}, {"summary", "mnu_Graphs", 19},     {"edit-gpt", "mnu_Graphs", 28},
        {"styles", "mnu_Graphs", 23},   {"import", "mnu_Sites", 11},       {"keydata", "mnu_fileImport", 1},
        {"groups", "mnu_Probe", 12},    {"season-files", "mnu_Probe", 13}, {"farms", "mnu_Farms", 1},
        {"internet", "mnu_file", 4},    {"transfer", "mnu_file", 9},       {"print-setup", "mnu_file", 13},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        const std::size_t boxes = messages_->boxes.size();
        const std::string shot = test::ArtefactFolder() + "/made-from-nothing-" + i.name + ".png";
        bool seen = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (w == nullptr || !w->isVisible() || seen) return;
            seen = true;
            w->grab().save(QString::fromStdString(shot));
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            QTimer::singleShot(50, w, [w] { w->close(); });
        });
        look.start(30);
        ASSERT_TRUE(ChooseMenuItem(main, i.menu, i.item));
        QApplication::processEvents();
        look.stop();
        if (!seen) {
            QWidget* shown = nullptr;
            if (QMdiSubWindow* sub = main.MdiArea()->activeSubWindow()) shown = sub;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != &main && top->isVisible() && top->isActiveWindow()) shown = top;
            ASSERT_NE(shown, nullptr) << "no window came up";
            shown->grab().save(QString::fromStdString(shot));
            shown->close();
            QApplication::processEvents();
        }
        for (std::size_t b = boxes; b < messages_->boxes.size(); ++b)
            EXPECT_FALSE(IsErrorReport(messages_->boxes[b])) << messages_->boxes[b].text;
    }
    ExpectNoErrorReports();
    main.close();
}

// The site bars of the readings, graphs and comments windows on a season
// made from nothing: no site, then each site saved in the site editor listed
// at once and reached by the bar's buttons, then a site deleted by Sites >
// "Delete..." gone from every bar.
TEST_F(FollowTest, OnASeasonMadeFromNothingEverySiteBarListsTheSitesAddedAndDeletedAtOnce) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings, window_names::kGraphs, window_names::kComments});
    NewSeason(main, *messages_);
    ASSERT_EQ(Seasons().Sites().Count(), 0);
    struct Bar {
        const char* name;
        QComboBox* list;
        QPushButton* previous;
        QPushButton* next;
    };
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    auto* comments = OpenChild<frm_Comments>(main);
    ASSERT_TRUE(readings && graphs && comments);
    const Bar bars[] = {
        {"readings", readings->Cmb_ParentOD, readings->cmd_GoToSitez[2], readings->cmd_GoToSitez[3]},
        {"graphs", graphs->Cmb_ParentOD, graphs->cmd_GoToSite[2], graphs->cmd_GoToSite[3]},
        {"comments", comments->Cmb_Parent, comments->cmd_GoToSite[2], comments->cmd_GoToSite[3]},
    };
    // The sites a bar lists, by name, and what its buttons offer.
    const auto listed = [](const Bar& bar) {
        std::vector<std::string> names;
        for (int i = 0; i < bar.list->count(); ++i) {
            if (bar.list->itemData(i).toInt() > 0) names.push_back(bar.list->itemText(i).trimmed().toStdString());
        }
        return names;
    };
    for (const Bar& bar : bars) {
        SCOPED_TRACE(bar.name);
        EXPECT_TRUE(listed(bar).empty());
        EXPECT_EQ(bar.list->toolTip().toStdString(), "no sites");
        EXPECT_FALSE(bar.previous->isEnabled());
        EXPECT_FALSE(bar.next->isEnabled());
    }
    {
        Frm_EditSite editor(&main);
        editor.resize(1100, 640);
        editor.Opt_Create[0]->setChecked(true);
        messages_->agree = true;
        editor.show();
        QApplication::processEvents();
        for (const char* name : {"North paddock", "South paddock"}) {
            if (std::string(name) == "South paddock") test::Press(editor, "New");
            editor.Txt_EditSite[kSiteBoxName]->setText(name);
            emit editor.Txt_EditSite[kSiteBoxName]->textEdited(name);
            test::Press(editor, "Save");
            ASSERT_EQ(editor.Logic().EditMode(), kSiteViewing) << name;
            QApplication::processEvents();
        }
        messages_->agree = false;
        test::Press(editor, "Close");
    }
    QApplication::processEvents();
    ASSERT_EQ(Seasons().Sites().Count(), 2);
    const std::vector<std::string> both = {"North paddock [1]", "South paddock [2]"};
    for (const Bar& bar : bars) {
        SCOPED_TRACE(bar.name);
        EXPECT_EQ(listed(bar), both);
        // On the site saved last, the bar steps back to the first and on again.
        EXPECT_EQ(bar.list->currentText().trimmed().toStdString(), "South paddock [2]");
        EXPECT_EQ(bar.list->toolTip().toStdString(), "2/2 sites");
        EXPECT_FALSE(bar.next->isEnabled());
        ASSERT_TRUE(bar.previous->isEnabled());
        bar.previous->click();
        QApplication::processEvents();
        EXPECT_EQ(Seasons().Sites().RName(), "North paddock");
        EXPECT_EQ(bar.list->currentText().trimmed().toStdString(), "North paddock [1]");
        ASSERT_TRUE(bar.next->isEnabled());
        bar.next->click();
        QApplication::processEvents();
        EXPECT_EQ(Seasons().Sites().RName(), "South paddock");
    }
    messages_->agree = true;
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_Sites", 4));
    messages_->agree = false;
    QApplication::processEvents();
    ASSERT_EQ(Seasons().Sites().Count(), 1);
    for (const Bar& bar : bars) {
        SCOPED_TRACE(bar.name);
        EXPECT_EQ(listed(bar), std::vector<std::string>{"North paddock [1]"});
        EXPECT_EQ(bar.list->currentText().trimmed().toStdString(), "North paddock [1]");
        EXPECT_EQ(bar.list->toolTip().toStdString(), "1/1 sites");
        EXPECT_FALSE(bar.previous->isEnabled());
        EXPECT_FALSE(bar.next->isEnabled());
    }
    ExpectNoErrorReports();
    main.close();
}

// The seasons window closed while a season is made current by the menus,
// then opened again: it shows that season chosen and leaves it current. It
// made the season of its last showing current again, unseen by the sites
// window, which went on naming the new one over the register's old one.
TEST_F(FollowTest, TheSeasonsWindowOpenedAgainKeepsASeasonMadeCurrentWhileItWasClosed) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites});
    struct Case {
        const char* how;
        void (*make)(MDIForm_Terva&, WalkMessages&);
    };
    const Case cases[] = {{"Seasons > New, a copy of the season shown", CopySeason},
                          {"Seasons > New, an empty season", NewSeason}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_NE(OpenChild<frm_Seasons>(main), nullptr);
        FrameOf(OpenChild<frm_Seasons>(main))->close();
        QApplication::processEvents();
        ASSERT_EQ(OpenChild<frm_Seasons>(main), nullptr);
        c.make(main, *messages_);
        const long made = Seasons().RID();
        const std::string name = Seasons().RName();
        auto* seasons = ShowChild<frm_Seasons>(main, window_names::kSeasons);
        ASSERT_NE(seasons, nullptr);
        EXPECT_EQ(Seasons().RID(), made) << "the seasons window made " << Seasons().RName() << " current";
        const auto chosen = seasons->lst_Seasons->selectedItems();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_TRUE(chosen.first()->text().contains(QString::fromStdString(name)))
            << chosen.first()->text().toStdString();
        auto* sites = OpenChild<frm_Sites2>(main);
        ASSERT_NE(sites, nullptr);
        EXPECT_EQ(sites->windowTitle().toStdString().rfind(Seasons().RName(), 0), 0u)
            << sites->windowTitle().toStdString();
    }
    ExpectNoErrorReports();
    main.close();
}

// Seasons > New with no window open to read the new season's sites: the
// program holds its sites (none), which Sites > Show counts. It went on
// holding the season before's, so the menu read "All   [12]" over an empty
// season and the import window showed a site of the season before.
TEST_F(FollowTest, ANewSeasonMadeWithNoWindowOpenHasItsOwnSitesCounted) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) sub->close();
    QApplication::processEvents();
    ASSERT_TRUE(main.MdiArea()->subWindowList().isEmpty());
    ASSERT_GT(Seasons().Sites().Count(), 0);
    NewSeason(main, *messages_);
    ASSERT_EQ(Seasons().RName(), "Own season 2026-27");
    EXPECT_EQ(Seasons().Sites().Count(), 0);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 0);
    ExpectNoErrorReports();
    main.close();
}

// The windows of the main menus that name the season or a site of it, each
// opened and closed by Escape, then opened again after Seasons > New made a
// copy of the season current and its site was renamed: nothing it shows
// names the season before or the site's old name, and its season label and
// site tree name the new ones.
TEST_F(FollowTest, EachMenuWindowOpenedAgainShowsTheSeasonAndSiteMadeCurrentMeanwhile) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites, window_names::kReadings});
    struct Item {
        const char* name;
        const char* menu;
        int item;
    };
    const Item items[] = {
        {"Probe > Update", "mnu_Probe", 3},
        {"File > Print Graph Reports", "mnu_file", 12},
        {"File > Print and Export > MDB tables", "mnu_Export", 7},
        {"File > Import > Keydata", "mnu_fileImport", 1},
        {"Probe > Groups", "mnu_Probe", 12},
        {"Probe > GPS Location", "mnu_Probe", 15},
        {"Readings > Scheduling", "mnu_Readings", 6},
        {"Readings > Delete Columns", "mnu_Readings", 3},
        {"Readings > Insert Column", "mnu_Readings", 4},
        {"Readings > Average Readings", "mnu_Readings", 5},
        {"Farms > Edit", "mnu_Farms", 1},
        {"Probe > Crops", "mnu_Probe", 10},
    };
    const std::string season = Seasons().RName();
    const std::string site = Seasons().Sites().GetFieldS("NAME");
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        EXPECT_FALSE(ShownByMenuItem(main, i.menu, i.item).empty());
    }
    CopySeason(main, *messages_);
    const std::string copy = Seasons().RName();
    ASSERT_NE(copy, season);
    ASSERT_TRUE(Seasons().Sites().SaveField("NAME", Variant(std::string("Creek Flats"))));
    Seasons().Sites().SynchroniseAllForms("TEST");
    QApplication::processEvents();
    const std::string shownSite = "Creek Flats [" + std::to_string(Seasons().Sites().CurrentRID()) + "]";
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        const std::vector<std::string> texts = ShownByMenuItem(main, i.menu, i.item);
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(texts.front(), "<no window>");
        for (const std::string& t : texts) {
            EXPECT_EQ(t.find(season), std::string::npos) << t;
            EXPECT_EQ(t.find(site), std::string::npos) << t;
            if (t.rfind("lbl_CurrentSeason: ", 0) == 0) {
                EXPECT_EQ(t, "lbl_CurrentSeason: " + copy);
            }
            if (t.rfind("TV_Sites chosen: ", 0) == 0) {
                EXPECT_EQ(t, "TV_Sites chosen: " + shownSite);
            }
        }
    }
    EXPECT_EQ(Seasons().RName(), copy);
    ExpectNoErrorReports();
    main.close();
}

// The child windows closed, a copy of the season made current by Seasons >
// New and another of its sites made current, then each opened again from
// its menu item: nothing it shows names the season or the site before.
TEST_F(FollowTest, EachChildWindowOpenedAgainShowsTheSeasonAndSiteMadeCurrentMeanwhile) {
    MDIForm_Terva main;
    StartOnTheScreen(main);
    const char* const names[] = {
        window_names::kSites,   window_names::kReadings, window_names::kGraphs, window_names::kComments,
        window_names::kSummary, window_names::kSchedule, "Frm_Import",          window_names::kSeasons};
    const std::string season = Seasons().RName();
    const std::string site = Seasons().Sites().GetFieldS("NAME");
    const auto closeAll = [&] {
        for (QMdiSubWindow* sub : main.MdiArea()->subWindowList()) sub->close();
        QApplication::processEvents();
    };
    OpenWindows(std::initializer_list<const char*>{names[0], names[1], names[2], names[3], names[4], names[5], names[6],
                                                   names[7]});
    closeAll();
    CopySeason(main, *messages_);
    const std::string copy = Seasons().RName();
    ASSERT_NE(copy, season);
    // Another site of the copy current, as the sites window's rows make it.
    const long other = Seasons().Sites().CurrentRID() == 5 ? 6 : 5;
    ASSERT_TRUE(Seasons().Sites().FindRidAndSynchronise(other, "TEST"));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ChildWindows().Open(name);
        QApplication::processEvents();
        QMdiSubWindow* sub = main.MdiArea()->activeSubWindow();
        ASSERT_TRUE(sub && sub->widget() && sub->widget()->objectName() == name);
        for (const std::string& t : ShownTexts(*sub->widget())) {
            EXPECT_EQ(t.find(season), std::string::npos) << t;
            EXPECT_EQ(t.find(site), std::string::npos) << t;
        }
        EXPECT_EQ(Seasons().RName(), copy);
        closeAll();
    }
    ExpectNoErrorReports();
    main.close();
}

// A graph window opened straight from the sites window's "&Graphs" shows the
// current reading's date in its date box, and "Stop" is greyed: no fast step
// goes on.
TEST_F(FollowTest, AGraphWindowOpenedFromTheSitesWindowShowsItsDateAndNoStop) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kSites});
    auto* sites = OpenChild<frm_Sites2>(main);
    ASSERT_NE(sites, nullptr);
    ASSERT_EQ(OpenChild<frm_Graphs>(main), nullptr);
    test::Press(*sites, "Graphs");
    QApplication::processEvents();
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_NE(graphs, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(graphs->cmb_GoToDate->currentText().isEmpty()) << graphs->cmb_GoToDate->count() << " dates";
    EXPECT_FALSE(graphs->Cmd_VCR[6]->isEnabled()) << "Stop";
    // The steps go from the date the box shows.
    const int at = graphs->cmb_GoToDate->currentIndex();
    EXPECT_EQ(graphs->Cmd_VCR[0]->isEnabled(), at > 0);
    EXPECT_EQ(graphs->Cmd_VCR[5]->isEnabled(), at + 1 < graphs->cmb_GoToDate->count());
    main.close();
}

// Readings > "&Delete Columns..." on the current reading, then "&Insert
// Column..." once, with the graph window open beside the readings window:
// as each dialog closes, the graph window's date list holds the readings the
// readings window's does, no deleted reading left to step to and the one
// inserted there.
TEST_F(FollowTest, TheOpenGraphWindowsDatesFollowAColumnDeletedOrInserted) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kGraphs, window_names::kReadings});
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    ASSERT_TRUE(readings && graphs);
    messages_->agree = true;
    const struct {
        const char* dialog;
        int item;
        int columnsMore;
    } cases[] = {{"Frm_DeleteColumns", 3, -1}, {"Frm_InsertColumns", 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        main.MdiArea()->setActiveSubWindow(FrameNamed(main, window_names::kReadings));
        QApplication::processEvents();
        const int before = readings->Cmb_GoToDate->count();
        ASSERT_EQ(Items(*graphs->cmb_GoToDate), Items(*readings->Cmb_GoToDate));
        const QString name = QString::fromLatin1(c.dialog);
        test::WhenShown(
            [name] {
                QWidget* w = QApplication::activeModalWidget();
                return w && w->objectName() == name ? w : nullptr;
            },
            [](QWidget& dialog) {
                // The insert's start date is the reading just after the last.
                if (auto* insert = qobject_cast<Frm_InsertColumns*>(&dialog))
                    insert->txtStartDate->setText(QStringLiteral("28 Feb 2026 09:00"));
                static_cast<ColumnDialog&>(dialog).Command(1)->click();
                static_cast<ColumnDialog&>(dialog).Command(0)->click();
            });
        ASSERT_TRUE(ChooseMenuItem(main, "mnu_Readings", c.item));
        QApplication::processEvents();
        ASSERT_EQ(readings->Cmb_GoToDate->count(), before + c.columnsMore);
        EXPECT_EQ(Items(*graphs->cmb_GoToDate), Items(*readings->Cmb_GoToDate));
        EXPECT_EQ(graphs->cmb_GoToDate->currentText(), readings->Cmb_GoToDate->currentText());
    }
    messages_->agree = false;
    ExpectNoErrorReports();
    main.close();
}

// The import window's "Delete..." of the last readings: the open graph
// window's dates and its current reading follow the readings window's, and
// no deleted reading stays on its date list.
TEST_F(FollowTest, TheOpenGraphWindowFollowsReadingsDeletedFromTheImportWindow) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kGraphs, window_names::kReadings});
    auto* readings = OpenChild<Frm_Readings>(main);
    auto* graphs = OpenChild<frm_Graphs>(main);
    auto* import = ShowChild<Frm_Import>(main, "Frm_Import");
    ASSERT_TRUE(readings && graphs && import);
    const std::vector<std::string> before = Items(*readings->Cmb_GoToDate);
    ASSERT_EQ(Items(*graphs->cmb_GoToDate), before);
    ASSERT_GE(before.size(), 4u);
    QComboBox& howMany = *import->Cmb_DeleteColumns;
    howMany.setCurrentIndex(howMany.findData(2));
    ASSERT_EQ(howMany.currentData().toInt(), 2);
    messages_->agree = true;
    import->Cmd_DeleteReadings->click();
    messages_->agree = false;
    QApplication::processEvents();
    ASSERT_EQ(readings->Cmb_GoToDate->count(), static_cast<int>(before.size()) - 2);
    EXPECT_EQ(Items(*graphs->cmb_GoToDate), Items(*readings->Cmb_GoToDate));
    EXPECT_EQ(graphs->cmb_GoToDate->currentText(), readings->Cmb_GoToDate->currentText());
    EXPECT_EQ(graphs->cmb_GoToDate->findText(QString::fromStdString(before.back())), -1);
    ExpectNoErrorReports();
    main.close();
}

// Every text the windows print while a step runs.
std::vector<std::string> PrintedWhile(const std::function<void()>& step) {
    std::vector<draw::DrawnCall> drawn;
    test::LogDrawing(drawn, step);
    std::vector<std::string> texts;
    for (const draw::DrawnCall& d : drawn) {
        if (d.call.op != "Print" && d.call.op != "TextOut" && d.call.op != "DrawText") continue;
        const std::size_t open = d.call.args.find('"'), close = d.call.args.rfind("\" f");
        if (open != std::string::npos && close > open) texts.push_back(d.call.args.substr(open + 1, close - open - 1));
    }
    return texts;
}

std::string Inches(double cm) { return QString::number(cm / 2.54, 'f', 1).toStdString(); }

// Probe > "&Display Units..." with depths put in inches while the readings
// and graph windows are open: each depth row and root zone is labelled in
// inches at once, in the grid and on the graph, where they kept "cm" beside
// figures already in inches until another site was chosen; so does a
// readings date format chosen there.
TEST_F(FollowTest, DepthUnitsChangedRelabelTheOpenReadingsAndGraph) {
    MDIForm_Terva main;
    Frm_Readings* readings = nullptr;
    frm_Graphs* graphs = nullptr;
    StartOnReadingsAndGraph(main, readings, graphs);
    ASSERT_TRUE(readings && graphs);
    CVCRData& store = *StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_GT(store.NumDepths(), 1);
    const double depth = store.Depth(1);
    const std::vector<std::string> zones = Split(Seasons().Sites().GetFieldS("ZONES"), '~');
    ASSERT_FALSE(zones.empty());
    const std::vector<std::string> ends = Split(zones[0], '-');
    ASSERT_EQ(ends.size(), 2u);
    const std::string zoneInCm = ends[0] + "-" + ends[1] + " cm";
    const std::string zoneInInches = Inches(NumberOrZero(ends[0])) + "-" + Inches(NumberOrZero(ends[1])) + " in";
    ASSERT_EQ(store.Text(store.RZ1Row(), -3), zoneInCm);
    ASSERT_NE(store.Text(store.DateRow(), 1).find('/'), std::string::npos);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<frm_International*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("txt_Label_DEPTH"))->setText(QStringLiteral("in"));
        dialog->findChild<QSpinBox*>(QStringLiteral("spn_Places_DEPTH"))->setValue(1);
        dialog->findChild<QLineEdit*>(QStringLiteral("txt_Factor_DEPTH"))->setText(QStringLiteral("2.54"));
        dialog->findChild<QComboBox*>(QStringLiteral("cmb_ReadingsDateFormat"))
            ->setEditText(QStringLiteral("d mmm yyyy"));
        dialog->findChild<QPushButton*>(QStringLiteral("cmd_OK"))->click();
    });
    QAction* units = nullptr;
    for (QAction* a : main.findChildren<QAction*>(QStringLiteral("mnu_Probe")))
        if (a->property("Index").toInt() == 8) units = a;
    ASSERT_NE(units, nullptr);
    units->trigger();
    QApplication::processEvents();

    EXPECT_EQ(store.Text(store.FirstProbeRow(), -3), Inches(depth) + " in");
    EXPECT_EQ(store.Text(store.RZ1Row(), -3), zoneInInches);
    EXPECT_EQ(store.Text(store.DateRow(), 1).find('/'), std::string::npos) << store.Text(store.DateRow(), 1);
    for (auto* window : {static_cast<QWidget*>(readings), static_cast<QWidget*>(graphs)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        const std::vector<std::string> printed = PrintedWhile([&] {
            if (window == readings)
                readings->Logic().MyRefresh("test");
            else
                graphs->Logic().MyRefresh("test");
        });
        EXPECT_TRUE(Holds(printed, zoneInInches));
        EXPECT_FALSE(Holds(printed, zoneInCm));
    }
    ExpectNoErrorReports();
    main.close();
}

// A keydata row named and a depth typed in the site editor while the readings
// and graph windows show the site: both label the row and the depth as saved
// at once, and a second save leaves the site's lists as the first did.
TEST_F(FollowTest, KeydataNamesAndDepthsSavedInTheSiteEditorLabelTheOpenReadingsAndGraph) {
    MDIForm_Terva main;
    Frm_Readings* readings = nullptr;
    frm_Graphs* graphs = nullptr;
    StartOnReadingsAndGraph(main, readings, graphs);
    ASSERT_TRUE(readings && graphs);
    CVCRData& store = *StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_GT(store.NumDepths(), 1);
    const double depth = store.Depth(1) + 5;
    const std::string depthLabel = QString::number(depth).toStdString() + " cm";
    std::string keys, depths;
    std::vector<std::string> printed;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Frm_EditSite editor(&main);
        editor.show();
        QApplication::processEvents();
        ASSERT_EQ(editor.Logic().EditMode(), kSiteViewing);
        test::TypeInto(editor.txt_KeydataName[1], QStringLiteral("Drip meter"));
        test::TypeInto(editor.txt_Depth[1], QString::number(depth));
        // What the open windows draw as the save reaches them.
        const std::vector<std::string> drawn = PrintedWhile([&] {
            test::Press(editor, "Save");
            QApplication::processEvents();
        });
        ASSERT_EQ(editor.Logic().EditMode(), kSiteViewing);
        if (round == 0) {
            printed = drawn;
            keys = Seasons().Sites().GetFieldS("KEYS");
            depths = Seasons().Sites().GetFieldS("DEPTHS");
        } else {
            EXPECT_EQ(Seasons().Sites().GetFieldS("KEYS"), keys);
            EXPECT_EQ(Seasons().Sites().GetFieldS("DEPTHS"), depths);
        }
    }
    CVCRData& shown = *StoreOfSiteReadings(Seasons().Sites().Readings());
    const int key = shown.RowNumber("K1");
    ASSERT_GT(key, 0);
    EXPECT_EQ(shown.Text(key, -3), "Drip meter");
    EXPECT_EQ(shown.Text(shown.FirstProbeRow(), -3), depthLabel);
    EXPECT_TRUE(Holds(printed, depthLabel));
    EXPECT_TRUE(Holds(printed, "Drip meter"));
    ExpectNoErrorReports();
    main.close();
}

// "Import automatically" ticked in the import window while the graph window
// shows the site, then a graph option stored with the site: the site keeps
// the tick, where the graph's copy of the site's options, taken at its
// drawing, was written back whole and cleared it.
TEST_F(FollowTest, AGraphOptionStoredAfterAnImportTickKeepsTheTick) {
    MDIForm_Terva main;
    StartOnTheScreen(main, {window_names::kReadings});
    auto* readings = OpenChild<Frm_Readings>(main);
    ASSERT_NE(readings, nullptr);
    auto* graphs = ShowChild<frm_Graphs>(main, window_names::kGraphs);
    ASSERT_NE(graphs, nullptr);
    const long site = Seasons().Sites().CurrentRID();
    graphs->Logic().MyRefresh("test");
    auto* import = ShowChild<Frm_Import>(main, "Frm_Import");
    ASSERT_NE(import, nullptr);
    ASSERT_EQ(Seasons().Sites().SiteOption(49), 0);
    import->chk_AutoImportTextFile->click();
    QApplication::processEvents();
    ASSERT_EQ(Seasons().Sites().SiteOption(49), 1);

    test::WhenShown([] { return qobject_cast<Frm_GraphOptions*>(QApplication::activeModalWidget()); },
                    [](QWidget& dialog) {
                        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("chk_Option_63"));
                        ASSERT_NE(box, nullptr);
                        box->click();
                        dialog.findChild<QPushButton*>(QStringLiteral("cmd_OK"))->click();
                    });
    // The readings window's Graphs menu, the graph drawn before the tick.
    main.MdiArea()->setActiveSubWindow(FrameOf(readings));
    QApplication::processEvents();
    ASSERT_TRUE(ChooseMenuItem(main, "mnu_GraphOptions", 1));
    ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
    EXPECT_EQ(Seasons().Sites().SiteOption(63), 1) << "the graph option was stored";
    EXPECT_EQ(Seasons().Sites().SiteOption(49), 1);
    import->Activate();
    QApplication::processEvents();
    EXPECT_TRUE(import->chk_AutoImportTextFile->isChecked());
    ExpectNoErrorReports();
    main.close();
}

}  // namespace
}  // namespace terva
