// A new user on the demonstration season: All Seasons lists it and makes a
// click current everywhere; the season editor opens on it compact, and
// expanded for a new season that copies its sites.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "base/paths/file_paths.h"
#include "base/paths/program_home.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "db/quillon.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_picture_box.h"
#include "seasons/edit_season.h"
#include "seasons/seasons.h"
#include "seasons/ui/frm_edit_season.h"
#include "seasons/ui/frm_seasons.h"
#include "seasons/ui/frm_sites_order.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/names_whole.h"
#include "support/ui/press.h"

// The toolkit's own step that offers a key to the shortcuts first; true
// when a shortcut took it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace terva {
namespace {

class SeasonWindowsNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
    }
    static bool Blank(const QImage& image, const QRect& area) {
        const QColor first = image.pixelColor(area.topLeft());
        for (int y = area.top(); y <= area.bottom(); y += 2) {
            for (int x = area.left(); x <= area.right(); x += 2) {
                if (image.pixelColor(x, y) != first) return false;
            }
        }
        return true;
    }
    static QRect Scaled(const QImage& image, const QRect& r) {
        const qreal s = image.devicePixelRatio();
        return {static_cast<int>(r.x() * s), static_cast<int>(r.y() * s), static_cast<int>(r.width() * s),
                static_cast<int>(r.height() * s)};
    }
};

TEST_F(SeasonWindowsNewUser, AllSeasonsShowsTheDemoSeasonSelectedAndAClickStoresIt) {
    frm_Seasons window;
    window.show();
    window.Activate();
    QApplication::processEvents();
    QListWidget* list = window.lst_Seasons;
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().toStdString(), "2025\tDemo season 2025-26");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_EQ(window.cmd_doit[16]->text(), "&Upload/Post");
    const QImage image = window.grab().toImage();
    image.save(QString::fromStdString(test::ArtefactFolder() + "/frm_Seasons_demo.png"));
    EXPECT_FALSE(Blank(image, Scaled(image, list->geometry().adjusted(4, 4, -4, -4))));
    // The list, the status strip and the buttons do not overlap.
    EXPECT_LE(list->geometry().right(), window.cmd_doit[16]->geometry().left());
    EXPECT_LE(list->geometry().bottom(), window.Pic_Status->geometry().top());
    EXPECT_EQ(NumberOrZero(GetLocalSetting("SEASONS", "CurrentSeason", Variant(""))), Seasons().RID());
}

// Alt and a button's underlined letter press that button, also where a
// menu of the main window has the same letter.
TEST_F(SeasonWindowsNewUser, AllSeasonsButtonsAnswerTheirLettersBeforeTheMenus) {
    QMainWindow main;
    for (const char* title : {"&File", "&Edit", "&Seasons", "&Sites", "&Help"})
        main.menuBar()->addMenu(title)->addAction("x");
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    auto* window = new frm_Seasons;
    std::vector<std::string> ran;
    SeasonsWindowLogic::View& tasks = window->Tasks();
    tasks.showSites = [&] { ran.push_back("sites"); };
    tasks.editSeason = [&] { ran.push_back("edit season"); };
    tasks.uploadAndPost = [&] { ran.push_back("upload"); };
    tasks.exitProgram = [&] { ran.push_back("exit"); };
    area->addSubWindow(window)->show();
    main.resize(900, 600);
    main.show();
    main.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &main);
    window->lst_Seasons->setFocus();
    const struct {
        Qt::Key key;
        const char* letter;
        const char* task;
    } cases[] = {{Qt::Key_S, "s", "sites"},
                 {Qt::Key_E, "e", "edit season"},
                 {Qt::Key_U, "u", "upload"},
                 {Qt::Key_X, "x", "exit"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        ran.clear();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const QString text = QString::fromLatin1(c.letter);
        if (!qt_sendShortcutOverrideEvent(focus, 0, c.key, Qt::AltModifier, text, false, 1)) {
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::AltModifier, text);
            QApplication::sendEvent(focus, &press);
        }
        // A button pressed by its letter is seen pressed for a moment first.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(ran, std::vector<std::string>{c.task});
        // No menu dropped open instead.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        main.menuBar()->setActiveAction(nullptr);
        window->lst_Seasons->setFocus();
    }
}

// A click on the empty part of the list leaves the current season's line
// highlighted.
TEST_F(SeasonWindowsNewUser, AllSeasonsKeepsTheCurrentLineHighlightedAfterAClickBelowIt) {
    frm_Seasons window;
    window.show();
    window.Activate();
    QApplication::processEvents();
    QListWidget* list = window.lst_Seasons;
    ASSERT_EQ(list->count(), 1);
    const QPoint below(20, list->viewport()->height() - 10);
    ASSERT_EQ(list->itemAt(below), nullptr);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, below, list->viewport()->mapToGlobal(below), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &click);
    }
    QApplication::processEvents();
    EXPECT_TRUE(list->item(0)->isSelected());
    const QImage image = list->viewport()->grab().toImage();
    const QRect line = list->visualItemRect(list->item(0));
    // Right of the text the line shows the highlight, not the list's paper.
    const QColor seen = image.pixelColor(Scaled(image, QRect(line.right() - 6, line.center().y(), 1, 1)).topLeft());
    EXPECT_NE(seen, QColor(255, 251, 240));
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_LE(std::abs(seen.red() - highlight.red()) + std::abs(seen.green() - highlight.green()) +
                  std::abs(seen.blue() - highlight.blue()),
              12)
        << seen.name().toStdString();
}

TEST_F(SeasonWindowsNewUser, AllSeasonsAtItsSmallestSizeKeepsEveryButtonWhole) {
    frm_Seasons window;
    window.show();
    window.resize(window.minimumSize());
    window.Resize();
    QApplication::processEvents();
    EXPECT_GT(window.lst_Seasons->width(), 0);
    for (int i : {16, 12, 13, 10, 0}) {
        QPushButton* b = window.cmd_doit[i];
        EXPECT_TRUE(window.rect().contains(b->geometry())) << i;
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 4) << i;
        EXPECT_FALSE(b->geometry().intersects(window.lst_Seasons->geometry())) << i;
    }
}

TEST_F(SeasonWindowsNewUser, ANewSeasonCopiesTheDemoSitesWithFullAndRefill) {
    program.SetNow(DateSerial(2026, 8, 20) + 0.4);
    const long demo = Seasons().RID();
    frm_EditSeason editor;
    editor.show();
    QApplication::processEvents();
    ASSERT_EQ(editor.lst_Seasons->count(), 1);
    EXPECT_EQ(editor.txt_Seasons[1]->text(), "Demo season 2025-26");
    const int compact = editor.height();
    const QImage compactImage = editor.grab().toImage();
    compactImage.save(QString::fromStdString(test::ArtefactFolder() + "/frm_EditSeason_compact.png"));
    EXPECT_FALSE(Blank(compactImage, Scaled(compactImage, editor.lst_Seasons->geometry().adjusted(4, 4, -4, -4))));
    EXPECT_FALSE(editor.Frame_NewSeason->isVisible());

    test::Press(editor, "New");
    EXPECT_EQ(editor.Logic().Mode(), kEditNew);
    EXPECT_TRUE(editor.Frame_NewSeason->isVisible());
    const int expanded = editor.height();
    // Each state at least its own height, more where its layout needs it
    // (the farm file's note), and the new season's choices below the record.
    EXPECT_GE(expanded * TwipsPerPixelY(), 7020.0 - TwipsPerPixelY());
    EXPECT_GE(compact * TwipsPerPixelY(), 4615.0 - TwipsPerPixelY());
    EXPECT_GT(expanded - compact, editor.Frame_NewSeason->height());
    editor.txt_Seasons[0]->setText("2026");
    editor.txt_Seasons[1]->setText("2026");
    editor.Opt_Copy[0]->setChecked(true);
    editor.Opt_Empty[1]->setChecked(true);
    editor.Chk_AdjustDates->setChecked(true);
    editor.Txt_StartDate->setText("1 Sep 2026");
    editor.Chk_SetLastSeason->setChecked(true);
    editor.Cmb_SourceDatabaseName->setEditText(QString::fromStdString(Seasons().GetFieldS("DatabaseName")));
    const QImage expandedImage = editor.grab().toImage();
    expandedImage.save(QString::fromStdString(test::ArtefactFolder() + "/frm_EditSeason_expanded.png"));
    test::Press(editor, "Save");
    EXPECT_EQ(editor.Logic().Mode(), kEditViewing);

    const std::string file = DataFullPath("2026DATA.MDB");
    EXPECT_EQ(DCount(file, "*", "SITES"), 12);
    EXPECT_EQ(DCount(file, "*", "SITES", "SITE=3 AND SEASONSTART=#2026-09-15#"), 1);
    const std::string lastYear = DLookUp(file, "LASTYEAR", "SITES", "SITE=3").ToText();
    EXPECT_EQ(lastYear.rfind(std::to_string(demo) + ":3:RZ1:", 0), 0u) << lastYear;
    const std::string table = DLookUp(file, "[FROM]", "SITES", "SITE=3").ToText();
    EXPECT_GE(DCount(file, "*", table), 1);
    EXPECT_EQ(DCount(file, "*", table, "TYPE>=0"), 0);
    EXPECT_EQ(editor.lst_Seasons->count(), 2);
}

// "&New" pressed again after a new season was saved: the second season of
// the year is offered a number of its own, "2027B", with its own name and
// datafile, and is stored as offered (both were offered 2027, and the
// second Save refused it). A number of another season typed over the one
// offered is still refused, with a box naming that season, and the editor
// stays on the new season to be given a number of its own.
TEST_F(SeasonWindowsNewUser, ASecondNewSeasonOfTheYearIsOfferedANumberOfItsOwn) {
    program.SetNow(DateSerial(2027, 1, 2) + 0.4);
    frm_EditSeason editor;
    editor.show();
    QApplication::processEvents();
    const auto saveNew = [&](const char* typed) {
        test::Press(editor, "New");
        editor.Opt_Copy[1]->setChecked(true);
        if (typed != nullptr) editor.txt_Seasons[kBoxSeasonNumber]->setText(typed);
        program.Messages().shown.clear();
        test::Press(editor, "Save");
        QApplication::processEvents();
    };
    const auto years = [&](const char* number) {
        return DCount(Seasons().DatabaseName(), "*", "YEARS", std::string("SEASONNUMBER='") + number + "'");
    };
    saveNew(nullptr);
    ASSERT_EQ(editor.Logic().Mode(), kEditViewing);
    const std::string first = DataFullPath(editor.txt_Seasons[kBoxDatafile]->text().toStdString());
    ASSERT_EQ(editor.lst_Seasons->count(), 2);

    test::Press(editor, "New");
    EXPECT_EQ(editor.txt_Seasons[kBoxSeasonNumber]->text(), "2027B");
    EXPECT_EQ(editor.txt_Seasons[kBoxName]->text(), "2027B season");
    EXPECT_EQ(editor.txt_Seasons[kBoxDatafile]->text(), "2027BDATA.MDB");
    test::Press(editor, "Cancel");
    saveNew(nullptr);
    EXPECT_FALSE(program.Shown("This is the number of season "));
    EXPECT_EQ(editor.Logic().Mode(), kEditViewing);
    EXPECT_EQ(editor.lst_Seasons->count(), 3);
    EXPECT_EQ(years("2027"), 1);
    EXPECT_EQ(years("2027B"), 1);
    const std::string second = DataFullPath(editor.txt_Seasons[kBoxDatafile]->text().toStdString());
    EXPECT_NE(second, first);
    EXPECT_TRUE(std::filesystem::exists(first) && std::filesystem::exists(second));

    saveNew("2027");
    EXPECT_TRUE(program.Shown("Season: 2027\r\nThis is the number of season 2027 season."));
    EXPECT_EQ(editor.Logic().Mode(), kEditNew);
    EXPECT_EQ(editor.Lbl_EditStatus->text(), "New");
    EXPECT_EQ(editor.txt_Seasons[kBoxName]->text(), "2027C season") << "the boxes keep what was there";
    EXPECT_EQ(editor.lst_Seasons->count(), 3);
    EXPECT_EQ(years("2027"), 1);
    editor.grab().save(QString::fromStdString(test::ArtefactFolder() + "/frm_EditSeason_second_of_year.png"));
}

// The editor keeps its size for each state, but never below what its
// layout needs: in every state (viewing, edited, new, advanced, a new season
// while advanced) every control lies inside it and every caption is whole,
// the six maintenance buttons among them.
TEST_F(SeasonWindowsNewUser, TheSeasonEditorAtItsSmallestSizeShowsEveryCaptionWhole) {
    frm_EditSeason editor;
    editor.show();
    QApplication::processEvents();
    const auto check = [&](const char* state) {
        SCOPED_TRACE(state);
        QApplication::processEvents();
        test::ExpectControlsInsideWithWholeCaptions(editor);
        test::ExpectButtonCaptionsWhole(editor);
    };
    check("viewing");
    editor.txt_Seasons[2]->setText("Comment edited");
    ASSERT_EQ(editor.Logic().Mode(), kEditEdited);
    check("edited");
    test::Press(editor, "Cancel");
    test::Press(editor, "New");
    ASSERT_EQ(editor.Logic().Mode(), kEditNew);
    check("new");
    test::Press(editor, "Cancel");
    test::Press(editor, "Advanced...");
    ASSERT_TRUE(editor.Frame_Maintenance->isVisible());
    check("advanced");
    editor.grab().save(QString::fromStdString(test::ArtefactFolder() + "/frm_EditSeason_advanced.png"));
    for (int i : {14, 15, 16, 17, 18, 19}) EXPECT_TRUE(editor.cmd_doit[i]->isVisible()) << i;
    test::Press(editor, "New");
    check("new while advanced");
}

// The farm-file box is labelled only "File:": the note under it says which
// file it names and what a blank box means, shown whole, not only as a tip.
TEST_F(SeasonWindowsNewUser, TheFarmFileBoxHasItsNoteUnderIt) {
    frm_EditSeason editor;
    editor.show();
    QApplication::processEvents();
    QLabel* note = editor.Lbl_FarmFile;
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().startsWith("FARMS can be either in an MDB file"));
    EXPECT_TRUE(note->text().endsWith("Leave blank to use SystemOptions file."));
    const QLineEdit* box = editor.txt_Seasons[11];
    const QPoint boxBottom = box->mapTo(&editor, QPoint(0, box->height()));
    EXPECT_GE(note->mapTo(&editor, QPoint(0, 0)).y(), boxBottom.y());
    // Wrapped, every line of it fits the room it has.
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_TRUE(editor.rect().contains(QRect(note->mapTo(&editor, QPoint(0, 0)), note->size())));
}

// Every season's line shows whole in the list, in each state of the editor
// and with more seasons than the list has lines ("Demo season 2025-26" was
// cut behind a scroll bar); a name typed longer widens the list at once. A
// name longer than any screen scrolls rather than widen the editor past one.
TEST_F(SeasonWindowsNewUser, TheSeasonEditorAtItsSmallestSizeShowsEverySeasonNameWhole) {
    const long demo = Seasons().RID();
    for (long i = 1; i <= 29; ++i) {
        Seasons().AddNew();
        ASSERT_TRUE(Seasons().SaveData({{"ID", Variant(100 + i)},
                                        {"SEASONNUMBER", Variant(std::to_string(2010 + i))},
                                        {"Name", Variant("Season " + std::to_string(2010 + i))},
                                        {"DataBaseName", Variant(std::to_string(2010 + i) + "DATA.MDB")}},
                                       4));
    }
    ASSERT_TRUE(Seasons().FindRID(demo));
    frm_EditSeason editor;
    editor.show();
    QApplication::processEvents();
    ASSERT_EQ(editor.lst_Seasons->count(), 30);
    ASSERT_TRUE(editor.lst_Seasons->verticalScrollBar()->isVisible());
    const auto check = [&](const char* state) {
        SCOPED_TRACE(state);
        test::ExpectListLinesWhole(*editor.lst_Seasons);
        test::ExpectControlsInsideWithWholeCaptions(editor);
        // The list's room is not the record boxes' at their expense.
        if (editor.Logic().Mode() == kEditViewing) test::ExpectTextBoxesWhole(editor);
    };
    check("viewing");
    editor.grab().save(QString::fromStdString(test::ArtefactFolder() + "/frm_EditSeason_names.png"));
    test::Press(editor, "Advanced...");
    check("advanced");
    test::Press(editor, "New");
    ASSERT_EQ(editor.Logic().Mode(), kEditNew);
    check("new while advanced");
    test::Press(editor, "Cancel");
    test::Press(editor, "Advanced...");
    editor.txt_Seasons[1]->setText("Demo season 2025-26, north blocks");
    ASSERT_EQ(editor.Logic().Mode(), kEditEdited);
    check("a longer name typed");

    editor.txt_Seasons[1]->setText(QString(300, 'W'));
    QApplication::processEvents();
    EXPECT_LE(editor.width(), 1280);
    EXPECT_GT(editor.lst_Seasons->horizontalScrollBar()->maximum(), 0);
    test::Press(editor, "Cancel");
}

// Alt+N starts a new season also while "&Advanced..." shows the new season's
// choices: "Do &not create season datafile" had the letter too, so the key
// only moved the focus between the two.
TEST_F(SeasonWindowsNewUser, AltNStartsANewSeasonWhileTheNewSeasonChoicesShow) {
    program.SetNow(DateSerial(2026, 8, 20) + 0.4);
    frm_EditSeason editor;
    editor.show();
    editor.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &editor);
    test::Press(editor, "Advanced...");
    ASSERT_TRUE(editor.Frame_NewSeason->isVisible());
    ASSERT_EQ(editor.Logic().Mode(), kEditViewing);
    editor.lst_Seasons->setFocus();
    QApplication::processEvents();
    test::AltKey(*editor.lst_Seasons, Qt::Key_N, QStringLiteral("n"));
    // A button pressed by its letter is seen pressed for a moment first.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(editor.Logic().Mode(), kEditNew);
    EXPECT_EQ(editor.txt_Seasons[1]->text(), "2026 season");
    test::Press(editor, "Cancel");
}

// Alt and a letter reach one control in each state of the editor: "&Close"
// shared its letter with "&Copy an existing season datafile", "&Refresh"
// with "Which &readings" and "&Empty" with "Create a new, &empty Datafile".
TEST_F(SeasonWindowsNewUser, EachAltLetterOfTheSeasonEditorReachesOneControl) {
    frm_EditSeason editor;
    editor.show();
    QApplication::processEvents();
    test::ExpectNoSharedMnemonic(editor, "viewing");
    test::Press(editor, "Advanced...");
    QApplication::processEvents();
    test::ExpectNoSharedMnemonic(editor, "advanced");
    test::Press(editor, "New");
    QApplication::processEvents();
    test::ExpectNoSharedMnemonic(editor, "new while advanced");
    test::Press(editor, "Cancel");
    test::Press(editor, "Advanced...");
    test::Press(editor, "New");
    QApplication::processEvents();
    test::ExpectNoSharedMnemonic(editor, "new");
    test::Press(editor, "Cancel");
}

// Opens the season editor as the menus do, lets `step` work on it while it
// shows, and answers where it was and whether its maintenance frame showed.
struct EditorSeen {
    QPoint place;
    bool maintenance = false;
};
EditorSeen OpenEditSeason(QWidget& owner, const std::function<void(frm_EditSeason&)>& step) {
    EditorSeen seen;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<frm_EditSeason*>(QApplication::activeModalWidget());
        if (editor == nullptr) return;
        seen = {editor->pos(), editor->Frame_Maintenance->isVisible()};
        step(*editor);
    });
    ShowEditSeason(&owner, false);
    return seen;
}

// "&Close" hides the editor: shown again it is where the user moved it and
// still advanced. The close box unloads it: it comes back fresh, but in the
// same place.
TEST_F(SeasonWindowsNewUser, TheSeasonEditorOpensAgainWhereItWasLeft) {
    QWidget owner;
    owner.resize(900, 700);
    owner.show();
    const QPoint moved(40, 60);
    OpenEditSeason(owner, [&](frm_EditSeason& e) {
        test::Press(e, "Advanced...");
        ASSERT_TRUE(e.Frame_Maintenance->isVisible());
        e.move(moved);
        test::Press(e, "Close");
    });
    const EditorSeen again = OpenEditSeason(owner, [](frm_EditSeason& e) { e.close(); });
    EXPECT_EQ(again.place, moved);
    EXPECT_TRUE(again.maintenance);
    const EditorSeen fresh = OpenEditSeason(owner, [](frm_EditSeason& e) { test::Press(e, "Close"); });
    EXPECT_EQ(fresh.place, moved);
    EXPECT_FALSE(fresh.maintenance);
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
}

TEST_F(SeasonWindowsNewUser, SortAndFilterDialogsComposeFromTheirChoices) {
    Seasons().SetSitesSort("site DESC,farmname");
    ASSERT_EQ(Seasons().SitesSort(), "site DESC,farmname");
    frm_SortOptions sort;
    sort.show();
    EXPECT_TRUE(sort.opt_Order1[3]->isChecked());
    EXPECT_TRUE(sort.Opt_Asc[1]->isChecked());
    EXPECT_TRUE(sort.opt_Order1[12]->isChecked());
    EXPECT_TRUE(sort.Opt_Asc[2]->isChecked());
    EXPECT_TRUE(sort.opt_Order1[20]->isChecked());
    sort.cmd_Sort->click();
    EXPECT_EQ(Seasons().SitesSort(), "SITE DESC,FarmName");
    EXPECT_FALSE(sort.Cancel());

    frm_WhereOptions where;
    where.show();
    ASSERT_GT(where.Cmb_Farms->count(), 0);
    where.Cmb_Farms->setCurrentIndex(0);
    const int farm = where.Cmb_Farms->itemData(0).toInt();
    test::Press(where, "Farm");
    test::Press(where, "and...", "Selected");
    EXPECT_EQ(where.txt_where->text().toStdString(), "(FARM=" + std::to_string(farm) + ") AND  (SELECTED = TRUE)");
    // Cancel keeps the text; the next showing reads the farm back from it.
    where.cmd_Cancel->click();
    where.opt_Where[0]->setChecked(true);
    where.Cmb_Farms->setCurrentIndex(-1);
    where.show();
    EXPECT_TRUE(where.opt_Where[4]->isChecked());
    EXPECT_EQ(where.Cmb_Farms->currentIndex(), 0);
    EXPECT_TRUE(where.opt_And[1]->isChecked());
}

// A site field named as a word of the statement is offered by "Other" and
// stored in brackets: the lists sort by it, and the dialog reads it back.
// Stored bare, "ORDER BY FROM" was refused, or broke every site list.
TEST_F(SeasonWindowsNewUser, TheSortDialogsOtherStoresAFieldNamedFromInBrackets) {
    frm_SortOptions sort;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        program.Messages().shown.clear();
        sort.show();
        if (round == 0) {
            const int from = sort.Cmb_Fields[0]->findText(QStringLiteral("FROM"));
            ASSERT_GE(from, 0);
            sort.Cmb_Fields[0]->setCurrentIndex(from);
        } else {
            EXPECT_TRUE(sort.opt_Order1[9]->isChecked());
            EXPECT_EQ(sort.Cmb_Fields[0]->currentText().toStdString(), "FROM");
        }
        sort.cmd_Sort->click();
        // The demonstration's second level, the site number, stays.
        EXPECT_EQ(Seasons().SitesSort(), "[FROM],SITE");
        for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
    }
    // The text the lists take sorts the sites.
    long count = 0;
    RecordsetPtr rs;
    ASSERT_TRUE(OpenRecordset(Seasons().RDatabaseNameFull(), "SELECT SITE FROM SITES ORDER BY " + Seasons().SortUsed(),
                              db::dbOpenSnapshot, count, rs));
    EXPECT_GT(count, 0);
}

// The "Other" lists are the fields of the season now current: another
// season's file may have a field this one lacks.
TEST_F(SeasonWindowsNewUser, TheSortDialogsListsFollowTheSeasonNowCurrent) {
    const long demo = Seasons().RID();
    const std::string demoFile = Seasons().RDatabaseNameFull();
    const std::string other = program.Home() + "OTHER.MDB";
    CloseAllDatabases();
    std::filesystem::copy_file(demoFile, other);
    {
        Database db;
        ASSERT_TRUE(OpenDatabase(other, db));
        db->Exec("ALTER TABLE SITES ADD COLUMN VIGOUR REAL");
    }
    const std::string registerFile = Seasons().DatabaseName();
    ASSERT_TRUE(DoActionQuery(
        "INSERT INTO YEARS (ID, SEASONNUMBER, NAME, DATABASENAME) VALUES (77, '2077', 'Other', '" + other + "')",
        registerFile));
    CloseAllDatabases();
    Seasons().SetDatabaseName(registerFile);
    ASSERT_TRUE(Seasons().RefreshSeasons());

    frm_SortOptions sort;
    const auto lists = [&] { return sort.Cmb_Fields[2]->findText(QStringLiteral("VIGOUR")) >= 0; };
    ASSERT_TRUE(Seasons().FindRID(demo));
    sort.show();
    EXPECT_FALSE(lists());
    sort.cmd_cancel->click();
    ASSERT_TRUE(Seasons().FindRID(77));
    sort.show();
    ASSERT_TRUE(lists());
    sort.Cmb_Fields[2]->setCurrentIndex(sort.Cmb_Fields[2]->findText(QStringLiteral("VIGOUR")));
    // Taken as a field the sites have: it stays in the order.
    EXPECT_EQ(sort.txt_Order->text().toStdString(), "FARM,SITE,VIGOUR");
    sort.cmd_cancel->click();
    ASSERT_TRUE(Seasons().FindRID(demo));
    sort.show();
    EXPECT_FALSE(lists());
    sort.cmd_cancel->click();
}

}  // namespace
}  // namespace terva
