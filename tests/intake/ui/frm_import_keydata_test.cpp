// "Post keydata" on the demonstration season: its rows, filter, copy and
// posting into the sites' readings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/vb/vb_date.h"
#include "editors/site_editor/edit_site.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "intake/keydata/import_keydata.h"
#include "intake/keydata/ui/frm_import_keydata.h"
#include "options/system_options.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/window_state.h"
#include "runtime/system/owner.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/new_season.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"

namespace terva {
namespace {

constexpr std::int32_t kSeason = 1;

struct Column {
    double date = 0, type = 0, r1 = 0;
};

// The readings of a site, read afresh: its column count and the column on a day.
long ColumnsOf(std::int32_t site, double day, Column* on = nullptr) {
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    if (!store) return -1;
    store->SetLoaded(false);
    if (!store->FindYSAndLoadReadings(kSeason, site)) return -1;
    std::int16_t dateRow = 0, typeRow = 0, r1 = 0;
    store->GetRowNumber("DATE", dateRow);
    store->GetRowNumber("TYPE", typeRow);
    store->GetRowNumber("R1", r1);
    for (long c = 1; on && c <= store->RecordCount(); ++c) {
        if (static_cast<long>(store->Data(dateRow, c).Number()) == static_cast<long>(day)) {
            *on = {store->Data(dateRow, c).Number(), store->Data(typeRow, c).Number(), store->Data(r1, c).Number()};
        }
    }
    return store->RecordCount();
}

// Every cell of a site's readings, read afresh, column by column.
std::vector<std::string> CellsOf(std::int32_t site) {
    std::vector<std::string> cells;
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    store->SetLoaded(false);
    if (!store->FindYSAndLoadReadings(kSeason, site)) return cells;
    for (long c = 1; c <= store->RecordCount(); ++c)
        for (int r = 1; r <= store->FieldCount(); ++r) cells.push_back(store->Cell(r, c).ToText());
    return cells;
}

class ImportKeydataWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::UseDemoSeason(program));
        BindProgramSeasonRegister();
        const std::string shared = SystemOptions().FullSharedPath();
        std::filesystem::create_directories(shared);
        kfg = shared + "/example.kfg";
        std::ofstream(kfg) << "Depth 1,R1\r\nNote,NOTHING\r\n";
        window = std::make_unique<frm_ImportKeydata>();
        window->Logic().today = [] { return DateSerial(2026, 2, 27); };
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        BindSeasonRegister({});
    }
    std::unique_ptr<frm_ImportKeydata> window;
    std::string kfg;
};

TEST_F(ImportKeydataWindowTest, FirstLookFilterCopyAndPost) {
    EXPECT_EQ(window->Lbl_Count->text().toStdString(), "12/12");
    EXPECT_EQ(window->TDBGrid1->model()->rowCount(), 12);
    EXPECT_EQ(window->TDBGrid1->model()->headerData(5, Qt::Horizontal).toString().toStdString(), "Depth 1");
    EXPECT_TRUE(window->TDBGrid1->isColumnHidden(7));
    EXPECT_EQ(window->Cmb_Seasons->currentText().toStdString().find("Demo season 2025-26") != std::string::npos, true);
    const int stony = window->Cmb_Farms->findText("Stony Creek Vineyard", Qt::MatchContains);
    ASSERT_GE(stony, 0);
    window->Cmb_Farms->setCurrentIndex(stony);
    emit window->Cmb_Farms->activated(stony);
    EXPECT_EQ(window->Lbl_Count->text().toStdString(), "4/12");
    EXPECT_TRUE(window->Opt_WhichSite->button(FilterFarm)->isChecked());

    QAbstractItemModel* model = window->TDBGrid1->model();
    ASSERT_TRUE(model->setData(model->index(0, 5), "7"));
    test::Press(*window, "Copy Depth 1 value in first cell to all other cells");
    EXPECT_TRUE(program.Shown("Copy Depth 1 = 7 to 4 site(s) ?"));
    for (int r = 0; r < 4; ++r) EXPECT_EQ(model->data(model->index(r, 5)).toString().toStdString(), "7") << r;
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    shot.save(QString::fromStdString(test::ArtefactFolder() + "/import_keydata_stony.png"));
    EXPECT_GT(test::DarkPixels(shot, shot.rect()), 500);
    EXPECT_TRUE(window->Cmd_Copy[2]->isVisible());
    EXPECT_FALSE(window->Cmd_Copy[4]->isVisible());

    // Posted as new columns of TYPE 12 on 27 Feb 2026.
    const std::int32_t site = static_cast<std::int32_t>(model->data(model->index(0, 2)).toInt());
    const long before = ColumnsOf(site, 0);
    window->Chk_PostSameDay->setChecked(false);
    test::Press(*window, "Post");
    EXPECT_TRUE(program.Shown("Post keydata to 4 sites(s) ?"));
    Column posted;
    EXPECT_EQ(ColumnsOf(site, DateSerial(2026, 2, 27), &posted), before + 1);
    EXPECT_EQ(posted.type, 12);
    EXPECT_EQ(posted.r1, 7);
}

TEST_F(ImportKeydataWindowTest, PostSameDayWritesIntoThatColumnAndKeepsItsDateAndType) {
    Column existing;
    const long before = ColumnsOf(5, DateSerial(2026, 2, 27), &existing);
    ASSERT_GT(before, 0);
    // The site's latest reading day.
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    std::int16_t dateRow = 0;
    store->GetRowNumber("DATE", dateRow);
    const double last = store->Data(dateRow, store->RecordCount()).Number();
    ColumnsOf(5, last, &existing);
    window->Logic().today = [last] { return std::floor(last); };
    window->Activate();
    QAbstractItemModel* model = window->TDBGrid1->model();
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->data(model->index(r, 2)).toInt() == 5) row = r;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(model->setData(model->index(row, 5), "1234"));
    window->Chk_PostSameDay->setChecked(true);
    test::Press(*window, "Post");
    Column after;
    EXPECT_EQ(ColumnsOf(5, last, &after), before);
    EXPECT_EQ(after.r1, 1234);
    EXPECT_EQ(after.date, existing.date);
    EXPECT_EQ(after.type, existing.type);
}

// Posted again, the same keydata goes into the column the first post made:
// the site holds what one post gave, and a value typed since is written there.
TEST_F(ImportKeydataWindowTest, PostedTwiceItHoldsWhatOnePostGave) {
    QAbstractItemModel* model = window->TDBGrid1->model();
    ASSERT_TRUE(model->setData(model->index(0, 5), "7"));
    const std::int32_t site = static_cast<std::int32_t>(model->data(model->index(0, 2)).toInt());
    const long before = ColumnsOf(site, 0);
    window->Chk_PostSameDay->setChecked(false);
    test::Press(*window, "Post");
    const std::vector<std::string> once = CellsOf(site);
    ASSERT_EQ(ColumnsOf(site, 0), before + 1);
    test::Press(*window, "Post");
    EXPECT_EQ(CellsOf(site), once);

    ASSERT_TRUE(model->setData(model->index(0, 5), "9"));
    test::Press(*window, "Post");
    Column posted;
    EXPECT_EQ(ColumnsOf(site, DateSerial(2026, 2, 27), &posted), before + 1);
    EXPECT_EQ(posted.type, 12);
    EXPECT_EQ(posted.r1, 9);
}

// A season made from nothing with two sites of four depths: the window
// shows a row for each at its next showing; a depth typed for both is posted
// as one column of each, and posted again leaves each that one column.
TEST_F(ImportKeydataWindowTest, OnASeasonMadeFromNothingEachSiteTakesItsOneColumnPostedTwice) {
    window->hide();
    const long season = test::MakeEmptySeasonCurrent("Own season 2026-27");
    ASSERT_GT(season, 0);
    ASSERT_TRUE(test::MakeSitesOfFourDepths({"Block A", "Block B"}));
    window->show();
    window->Activate();
    QApplication::processEvents();
    EXPECT_NE(window->Cmb_Seasons->currentText().toStdString().find("Own season 2026-27"), std::string::npos);
    EXPECT_EQ(window->Lbl_Count->text().toStdString(), "2/2");
    QAbstractItemModel* model = window->TDBGrid1->model();
    ASSERT_EQ(model->rowCount(), 2);
    // Each site's readings, read afresh from the new season's file.
    const auto cells = [season](std::int32_t site) {
        std::vector<std::string> all;
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        store->SetLoaded(false);
        if (!store->FindYSAndLoadReadings(season, site)) return all;
        all.push_back(std::to_string(store->RecordCount()));
        for (long c = 1; c <= store->RecordCount(); ++c)
            for (int r = 1; r <= store->FieldCount(); ++r) all.push_back(store->Cell(r, c).ToText());
        return all;
    };
    for (int r = 0; r < 2; ++r) ASSERT_TRUE(model->setData(model->index(r, 5), QString::number(5100 + r)));
    window->Chk_PostSameDay->setChecked(false);
    program.Messages().shown.clear();
    test::Press(*window, "Post");
    EXPECT_TRUE(program.Shown("Post keydata to 2 sites(s) ?"));
    const std::vector<std::string> once1 = cells(1), once2 = cells(2);
    ASSERT_FALSE(once1.empty());
    EXPECT_EQ(once1[0], "1");
    EXPECT_EQ(once2[0], "1");
    window->Activate();
    for (int r = 0; r < 2; ++r) ASSERT_TRUE(model->setData(model->index(r, 5), QString::number(5100 + r)));
    test::Press(*window, "Post");
    EXPECT_EQ(cells(1), once1);
    EXPECT_EQ(cells(2), once2);
    for (const auto& box : program.Messages().shown)
        EXPECT_EQ(box.text.find("Number: "), std::string::npos) << box.text;
}

// A date typed that reads as no date is refused with one box and the row
// keeps its date: posted, the value goes in on that date, where it went in on
// 30 Dec 1899. A date in French months reads as in English ones.
TEST_F(ImportKeydataWindowTest, ADateThatReadsAsNoDateIsRefusedAndTheRowKeepsItsDate) {
    QAbstractItemModel* model = window->TDBGrid1->model();
    ASSERT_EQ(model->data(model->index(0, 4)).toString().toStdString(), "27 Feb 2026");
    const struct {
        const char* typed;
        const char* shown;
        bool refused;
    } cases[] = {
        {"abc", "27 Feb 2026", true},
        {"", "27 Feb 2026", true},
        {"26 f\u00e9vr. 2026", "26 Feb 2026", false},
        {"27 Feb 2026", "27 Feb 2026", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        program.Messages().shown.clear();
        EXPECT_EQ(model->setData(model->index(0, 4), QString::fromUtf8(c.typed)), !c.refused);
        EXPECT_EQ(model->data(model->index(0, 4)).toString().toStdString(), c.shown);
        ASSERT_EQ(program.Messages().shown.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(program.Messages().shown[0].text.rfind("Date+Time Error with: ", 0), 0u);
        }
    }
    ASSERT_TRUE(model->setData(model->index(0, 4), "abc") == false);
    ASSERT_TRUE(model->setData(model->index(0, 5), "7"));
    const std::int32_t site = static_cast<std::int32_t>(model->data(model->index(0, 2)).toInt());
    window->Chk_PostSameDay->setChecked(false);
    const long before = ColumnsOf(site, 0);
    test::Press(*window, "Post");
    Column posted, dayZero;
    EXPECT_EQ(ColumnsOf(site, DateSerial(2026, 2, 27), &posted), before + 1);
    EXPECT_EQ(posted.r1, 7);
    ColumnsOf(site, 0, &dayZero);
    EXPECT_EQ(dayZero.date, 0) << "a column was posted on 30 Dec 1899";
}

// "Enter today in all cells" reads today back from the date as the chosen
// format shows it, a week-day name and all; a format that shows no date to
// read is told and every row keeps its date. Such a date was stored as day
// 0, and the readings posted on 30 Dec 1899.
TEST_F(ImportKeydataWindowTest, TodayCopiedUnderEachDateFormatIsTodayOrRefused) {
    QAbstractItemModel* model = window->TDBGrid1->model();
    const struct {
        const char* format;
        const char* shown;  // in "d mmm yyyy" after the copy
        bool refused;
    } cases[] = {
        {"d mmm yyyy", "27 Feb 2026", false},
        {"dddd, d mmmm yyyy", "27 Feb 2026", false},
        {"yyyy", "20 Feb 2026", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        window->Cmb_DateFormat->setCurrentText("d mmm yyyy");
        for (int r = 0; r < model->rowCount(); ++r) ASSERT_TRUE(model->setData(model->index(r, 4), "20 Feb 2026"));
        window->Cmb_DateFormat->setCurrentText(c.format);
        program.Messages().shown.clear();
        test::Press(*window, "Enter today in all cells");
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text.rfind(c.refused ? "Date+Time Error with: " : "Copy ", 0), 0u)
            << program.Messages().shown[0].text;
        window->Cmb_DateFormat->setCurrentText("d mmm yyyy");
        for (int r = 0; r < model->rowCount(); ++r)
            EXPECT_EQ(model->data(model->index(r, 4)).toString().toStdString(), c.shown) << r;
    }
}

// A keydata value typed with a decimal comma, as a language writing one
// types it, posts that number; a text stays a text. "22,5" went into the
// readings as 22 (its leading number) after the grid showed it as typed.
TEST_F(ImportKeydataWindowTest, AValueTypedWithADecimalCommaPostsThatNumber) {
    const std::pair<const char*, double> cases[] = {{"22,5", 22.5}, {"0,75", 0.75}, {"1,250", 1250}, {"3.5", 3.5}};
    QAbstractItemModel* model = window->TDBGrid1->model();
    window->Chk_PostSameDay->setChecked(true);
    for (const auto& [typed, number] : cases) {
        ASSERT_TRUE(model->setData(model->index(0, 5), typed)) << typed;
        const std::int32_t site = static_cast<std::int32_t>(model->data(model->index(0, 2)).toInt());
        test::Press(*window, "Post");
        Column posted;
        ColumnsOf(site, DateSerial(2026, 2, 27), &posted);
        EXPECT_DOUBLE_EQ(posted.r1, number) << typed;
    }
}

// The season chosen again, a farm chosen, or a column's header clicked
// while the post walks four sites: the rows were made afresh, filtered or
// sorted under the run, which then lost the values typed for the sites to
// come, or posted some twice. Each of the four sites gets its one column,
// and the choices are off until the post ends.
TEST_F(ImportKeydataWindowTest, AChoiceDuringThePostLeavesItsSitesEachOneColumn) {
    struct Case {
        const char* choice;
        std::function<void(frm_ImportKeydata&)> act;
    };
    const Case cases[] = {
        {"the season chosen again",
         [](frm_ImportKeydata& w) { emit w.Cmb_Seasons->activated(w.Cmb_Seasons->currentIndex()); }},
        {"a farm chosen",
         [](frm_ImportKeydata& w) {
             const int farm = w.Cmb_Farms->findText("Stony Creek Vineyard", Qt::MatchContains);
             w.Cmb_Farms->setCurrentIndex(farm);
             emit w.Cmb_Farms->activated(farm);
         }},
        {"the site column's header clicked",
         [](frm_ImportKeydata& w) { emit w.TDBGrid1->horizontalHeader()->sectionClicked(2); }},
    };
    window->Chk_PostSameDay->setChecked(false);
    double day = DateSerial(2026, 2, 27);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        window->Logic().today = [day] { return day; };
        window->Activate();
        QAbstractItemModel* model = window->TDBGrid1->model();
        std::vector<std::pair<std::int32_t, long>> sites;
        for (int r = 0; r < 4; ++r) {
            ASSERT_TRUE(model->setData(model->index(r, 5), QString::number(20 + r)));
            const auto site = static_cast<std::int32_t>(model->data(model->index(r, 2)).toInt());
            sites.emplace_back(site, ColumnsOf(site, 0));
        }
        bool during = false;
        bool off = false;
        QTimer::singleShot(0, window.get(), [&] {
            during = !window->Cmd_Doit[1]->isEnabled();
            off = !window->Cmb_Seasons->isEnabled() && !window->Cmb_Farms->isEnabled();
            c.act(*window);
        });
        test::Press(*window, "Post");
        ASSERT_TRUE(during) << "the choice came after the post";
        EXPECT_TRUE(off) << "the choices were on during the post";
        for (const auto& [site, before] : sites) {
            Column posted;
            EXPECT_EQ(ColumnsOf(site, day, &posted), before + 1) << "site " << site;
        }
        EXPECT_TRUE(window->Cmb_Seasons->isEnabled());
        day += 1;
    }
}

// Post pressed by the mouse, from the keyboard with Space, or by Alt+P from
// the grid: once the run ends the keyboard is in the grid, not on the Help
// button beside Post.
TEST_F(ImportKeydataWindowTest, AfterPostTheKeyboardIsBackInTheGrid) {
    // The window system gives the button the keyboard as the mouse goes down
    // on it; a click sent here does not, so that step is taken first.
    const std::vector<std::pair<const char*, std::function<void(QPushButton&)>>> presses = {
        {"mouse",
         [](QPushButton& post) {
             post.setFocus(Qt::MouseFocusReason);
             test::ClickAt(&post, post.rect().center());
         }},
        {"Tab to Post, Space",
         [](QPushButton& post) {
             post.setFocus(Qt::TabFocusReason);
             test::SendKey(post, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
         }},
        {"Alt+P", [this](QPushButton&) { test::AltKey(*window->TDBGrid1, Qt::Key_P, QStringLiteral("p")); }},
    };
    window->activateWindow();
    QApplication::processEvents();
    QAbstractItemModel* model = window->TDBGrid1->model();
    for (const auto& [how, press] : presses) {
        ASSERT_TRUE(model->setData(model->index(0, 5), "7"));
        window->TDBGrid1->setFocus();
        auto* post = qobject_cast<QPushButton*>(test::ButtonShowing(*window, "Post"));
        ASSERT_NE(post, nullptr);
        const std::size_t asked = program.Messages().shown.size();
        press(*post);
        // Alt+P clicks the button a moment later.
        QElapsedTimer waited;
        waited.start();
        while (program.Messages().shown.size() == asked && waited.elapsed() < 10000) QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_GT(program.Messages().shown.size(), asked) << how << ": no post was asked for";
        EXPECT_TRUE(post->isEnabled()) << how;
        ASSERT_NE(window->focusWidget(), nullptr) << how;
        EXPECT_EQ(window->focusWidget()->objectName().toStdString(), "TDBGrid1") << how;
    }
}

TEST_F(ImportKeydataWindowTest, ASortAndAResizeOfAColumn) {
    window->Opt_SortByFarm->button(1)->setChecked(true);
    window->Opt_SortBySite->button(2)->setChecked(true);
    EXPECT_EQ(window->Pic_Status->text().toStdString(), "Sort: farm name,date");
    const std::string path = window->Logic().ConfigurationPath();
    EXPECT_EQ(window->windowTitle().toStdString(), "Post Keydata using: " + path);
    window->TDBGrid1->setColumnWidth(5, 120);
    EXPECT_EQ(test::ReadFile(kfg), "Depth 1,R1,1245,1\r\nNote,NOTHING,855,0\r\n");
    // The caption tells a save from a load.
    EXPECT_EQ(window->windowTitle().toStdString(), "Post Keydata configuration: " + path);
}

// A row dragged to any height sets every row to it, within 100 to 500
// twips, and the height is kept for the next opening.
TEST_F(ImportKeydataWindowTest, ADraggedRowHeightSetsEveryRowWithinItsLimits) {
    window->Chk_AllowSizing->setChecked(true);
    QHeaderView* rows = window->TDBGrid1->verticalHeader();
    ASSERT_TRUE(rows->isVisible());
    ASSERT_GE(rows->count(), 3);
    const struct { int row, dragged, twips; } cases[] = {{0, 60, 500}, {1, 3, 100}, {2, 20, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dragged);
        rows->resizeSection(c.row, c.dragged);
        const int pixels = (c.twips + 7) / 15;
        for (int r = 0; r < rows->count(); ++r) ASSERT_EQ(rows->sectionSize(r), pixels) << r;
        EXPECT_EQ(window->Logic().Settings().rowHeight, c.twips);
        QApplication::processEvents();
        window->grab().save(QString::fromStdString(test::ArtefactFolder() + "/import_keydata_rows_" +
                                                   std::to_string(c.twips) + ".png"));
    }
    window->Cmd_Close->click();
    EXPECT_EQ(GetLocalSetting("ImportKeydata", "RowHeight", Variant()).ToText(), "300");
    SaveLocalSetting("ImportKeydata", "RowHeight", Variant(450));
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(rows->sectionSize(0), 30);
}

// A sort tells the status line it is sorting, and a header's sort leaves
// it empty again.
TEST_F(ImportKeydataWindowTest, ASortSaysSortingOnTheStatusLine) {
    std::vector<std::string> said;
    window->Logic().status = [&said](const std::string& t) { said.push_back(t); };
    window->Logic().SortGrid();
    EXPECT_EQ(said, (std::vector<std::string>{"Sorting...", "Sort: farm number,site"}));
    said.clear();
    window->Logic().HeaderClick(3);
    EXPECT_EQ(said, (std::vector<std::string>{"Sorting...", ""}));
}

// The window's caption, statuses and questions are in the words of the
// language file, around the path and count they show.
TEST_F(ImportKeydataWindowTest, TheCaptionStatusesAndPostQuestionReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n37091~0~Saisie selon\r\n37092~0~Tri en cours\r\n37093~0~Poster vers\r\n"
                      "37094~0~site(s)\r\n37097~0~Configuration de saisie :\r\n37098~0~Modifie\r\n");
    ReLoadLanguage({});
    const std::string path = window->Logic().ConfigurationPath();
    window->Logic().LoadAndConfigure();
    EXPECT_EQ(window->windowTitle().toStdString(), "Saisie selon " + path);
    window->TDBGrid1->setColumnWidth(5, 120);
    EXPECT_EQ(window->windowTitle().toStdString(), "Configuration de saisie : " + path);
    std::vector<std::string> said;
    const auto shown = window->Logic().status;
    window->Logic().status = [&said](const std::string& t) { said.push_back(t); };
    window->Logic().HeaderClick(3);
    EXPECT_EQ(said, (std::vector<std::string>{"Tri en cours", ""}));
    window->Logic().status = shown;
    QAbstractItemModel* model = window->TDBGrid1->model();
    ASSERT_TRUE(model->setData(model->index(0, 5), "7"));
    EXPECT_EQ(window->Pic_Status->text().toStdString(), "Modifie");
    program.Messages().answers = {vbNo};
    program.Messages().shown.clear();
    test::Press(*window, "Post");
    EXPECT_TRUE(program.Shown("Poster vers 12 site(s) ?"));
}

// The first edit after the rows are made says "Dirty", also at the next
// showing and after another season's rows; it said so only once a window.
TEST_F(ImportKeydataWindowTest, TheFirstEditOfEachShowingSaysDirty) {
    QAbstractItemModel* model = window->TDBGrid1->model();
    const std::function<void()> remake[] = {
        [&] {
            test::Press(*window, "Close");
            window->show();
            QApplication::processEvents();
        },
        [&] {
            window->Cmb_Seasons->setCurrentIndex(window->Cmb_Seasons->currentIndex());
            emit window->Cmb_Seasons->activated(window->Cmb_Seasons->currentIndex());
        },
    };
    for (const auto& again : remake) {
        ASSERT_TRUE(model->setData(model->index(0, 5), "7"));
        EXPECT_EQ(window->Pic_Status->text(), "Dirty");
        window->Logic().SortGrid();
        ASSERT_TRUE(model->setData(model->index(1, 5), "8"));
        EXPECT_NE(window->Pic_Status->text(), "Dirty") << "a second edit said it again";
        again();
        ASSERT_GT(model->rowCount(), 1);
        EXPECT_TRUE(model->data(model->index(0, 5)).toString().isEmpty()) << "the rows were not made again";
    }
    ASSERT_TRUE(model->setData(model->index(0, 5), "7"));
    EXPECT_EQ(window->Pic_Status->text(), "Dirty");
}

TEST_F(ImportKeydataWindowTest, SmallestSizeKeepsEveryControlWhole) {
    window->resize(window->minimumSizeHint());
    QApplication::processEvents();
    test::ExpectControlsInsideWithWholeCaptions(*window);
}

// Alt and a letter reaches one control or menu on each tab: the
// configuration menu had the letter of "&Close", the sort menu that of the
// season, and the file menu that of the date format, so those keys only
// moved between them.
TEST_F(ImportKeydataWindowTest, EachAltLetterReachesOneControlOnEveryTab) {
    test::ExpectNoSharedMnemonicOnAnyTab(*window, *window->SSTab1);
}

TEST_F(ImportKeydataWindowTest, MenusOpenSaveAsAndHelp) {
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    EXPECT_EQ(titles.join(",").toStdString(), "&File,Co&nfiguration,&Sort,&Help");
    // The Sort menu works the sort options.
    QAction* byName = nullptr;
    for (QAction* a : window->findChildren<QAction*>("mnu_SortBy"))
        if (a->text() == "Grower: Name") byName = a;
    ASSERT_NE(byName, nullptr);
    byName->trigger();
    EXPECT_TRUE(window->Opt_SortByFarm->button(1)->isChecked());
    EXPECT_EQ(window->Pic_Status->text().toStdString(), "Sort: farm name,site");
    window->Opt_SortByFarm->button(0)->setChecked(true);
    EXPECT_FALSE(byName->isChecked());

    const std::string shared = SystemOptions().FullSharedPath();
    std::ofstream(shared + "/rain.kfg") << "Rain,K1\r\n";
    test::ScriptedDialogs dialogs;
    test::DialogAnswer open, saveAs;
    open.fileName = shared + "/rain.kfg";
    saveAs.fileName = shared + "/copy.kfg";
    dialogs.answers = {open, saveAs};
    window->SSTab1->setCurrentIndex(1);
    test::Press(*window, "Open");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "open");
    EXPECT_EQ(window->Cmb_Configuration->currentText().toStdString(), "rain.kfg");
    EXPECT_EQ(window->TDBGrid1->model()->headerData(5, Qt::Horizontal).toString().toStdString(), "Rain");
    EXPECT_TRUE(window->TDBGrid1->isColumnHidden(6));
    test::Press(*window, "Save as");
    EXPECT_EQ(dialogs.shown.back().kind, "save");
    EXPECT_EQ(test::ReadFile(shared + "/copy.kfg"), "Rain,K1,1245,1\r\n");
    EXPECT_EQ(window->Cmb_Configuration->currentText().toStdString(), "copy.kfg");
    EXPECT_GE(window->Cmb_Configuration->findText("copy.kfg"), 0);
    EXPECT_EQ(window->windowTitle().toStdString(),
              "Post Keydata configuration: " + window->Logic().ConfigurationPath());
    EXPECT_TRUE(window->windowTitle().endsWith("copy.kfg"));
    // The choice is kept for the next opening.
    EXPECT_EQ(GetLocalSetting("ImportKeydata", "ConfigurationFile", Variant()).ToText(), "copy.kfg");
    // No answer left: Open is cancelled and nothing changes.
    test::Press(*window, "Open");
    EXPECT_EQ(window->Cmb_Configuration->currentText().toStdString(), "copy.kfg");

    std::vector<std::string> opened;
    SetBrowserOpener([&opened](const std::string& address) { opened.push_back(address); });
    SetConnectionProbe([](std::string& state) {
        state = "LAN";
        return true;
    });
    test::Press(*window, "Help");
    SetBrowserOpener(nullptr);
    SetConnectionProbe(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("importkeydata/index.htm"), std::string::npos) << opened[0];
}

// A place saved in the screen's corner and wider than the screen opens
// 500 twips (33 pixels) inside its left and top edges, and narrower to end
// as far inside the right one, though never narrower than its controls
// need. One taller than the screen keeps its title bar on the screen.
TEST_F(ImportKeydataWindowTest, ItOpensInsideTheScreenByAMargin) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const std::string suffix = MonitorSuffix();
    const struct {
        QRect saved;
        const char* name;
        bool corner;
    } cases[] = {
        {QRect(screen.left() + 2, screen.top() + 2, screen.width() + 100, screen.height() / 2), "corner", true},
        {QRect(screen.left() + 40, screen.top() + 100, screen.width() / 2, screen.height() + 100), "tall", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        SaveLocalSetting("ImportKeydata", place_key::Left + suffix, Variant(c.saved.left()));
        SaveLocalSetting("ImportKeydata", place_key::Top + suffix, Variant(c.saved.top()));
        SaveLocalSetting("ImportKeydata", place_key::Width + suffix, Variant(c.saved.width()));
        SaveLocalSetting("ImportKeydata", place_key::Height + suffix, Variant(c.saved.height()));
        window = std::make_unique<frm_ImportKeydata>();
        window->Logic().today = [] { return DateSerial(2026, 2, 27); };
        window->show();
        QApplication::processEvents();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(screen.contains(frame));
        if (c.corner) {
            EXPECT_EQ(frame.topLeft(), screen.topLeft() + QPoint(33, 33));
            // 500 twips less the 500 on the left, in whole pixels.
            EXPECT_EQ(window->width(), std::max(screen.width() - 67, window->minimumWidth()));
        } else {
            EXPECT_LT(window->height(), c.saved.height());
        }
        window->grab().save(
            QString::fromStdString(test::ArtefactFolder() + "/import_keydata_margin_" + c.name + ".png"));
    }
}

TEST_F(ImportKeydataWindowTest, StoredGroupFilterStaysWhileItsGroupIsListed) {
    struct Case {
        int groupId;
        int kind;
        const char* count;
        const char* group;
    } cases[] = {
        {3, FilterGroup, "6/12", "Morning round"},
        {4, FilterGroup, "3/12", "Drip sites"},
        // A group no longer there: every site rather than none.
        {9, FilterAll, "12/12", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupId);
        SaveLocalSetting("ImportKeydata", "InitialFilter", Variant(0));
        SaveLocalSetting("ImportKeydata", "WhichSite", Variant(FilterGroup));
        SaveLocalSetting("ImportKeydata", "GroupID", Variant(c.groupId));
        window->Activate();
        EXPECT_EQ(window->Opt_WhichSite->checkedId(), c.kind);
        EXPECT_EQ(window->Lbl_Count->text().toStdString(), c.count);
        EXPECT_NE(window->Cmb_Groups->currentText().toStdString().find(c.group), std::string::npos);
    }
}

// The group filter reads the group's sites without the shared set of sites:
// a run that walks that set meanwhile (an import, whose window lets the
// menus through) goes on over all of it, from where it was.
TEST_F(ImportKeydataWindowTest, GroupFilterLeavesARunsSetOfSitesAlone) {
    CSeasons& seasons = Seasons();
    const int morning = window->Cmb_Groups->findText("Morning round", Qt::MatchContains);
    ASSERT_GE(morning, 0);
    const long group = window->Cmb_Groups->itemData(morning).toInt();
    // The group's sites as a set of sites of their own lists them.
    ASSERT_TRUE(seasons.BigLoopCreate(2, 3, group, false));
    std::vector<int> members;
    do {
        members.push_back(static_cast<int>(seasons.BigLoopSiteID()));
    } while (seasons.BigLoopMoveNext());
    seasons.BigLoopEnd();
    std::sort(members.begin(), members.end());

    // Another run over every site, at its third.
    ASSERT_TRUE(seasons.BigLoopCreate(2, 0, 0, false));
    ASSERT_TRUE(seasons.BigLoopMoveNext());
    ASSERT_TRUE(seasons.BigLoopMoveNext());
    const long site = seasons.BigLoopSiteID();
    window->Cmb_Groups->setCurrentIndex(morning);
    emit window->Cmb_Groups->activated(morning);

    EXPECT_TRUE(window->Opt_WhichSite->button(FilterGroup)->isChecked());
    EXPECT_EQ(window->Lbl_Count->text().toStdString(), std::to_string(members.size()) + "/12");
    QAbstractItemModel* model = window->TDBGrid1->model();
    std::vector<int> rows;
    for (int r = 0; r < model->rowCount(); ++r) rows.push_back(model->data(model->index(r, 2)).toInt());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, members);
    EXPECT_EQ(seasons.Batch().whichSites, 0) << "the filter built a set of its own";
    EXPECT_EQ(seasons.BigLoopPosition(), 3);
    EXPECT_EQ(seasons.Sites().CurrentRID(), site);
    int rest = 0;
    while (seasons.BigLoopMoveNext()) ++rest;
    EXPECT_EQ(rest, 9) << "the run did not go on over every site";
    seasons.BigLoopEnd();
}

}  // namespace
}  // namespace terva
