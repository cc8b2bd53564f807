// The Post Readings window on the demonstration season: a post file posted
// with its waits answered through the window's own buttons, and its look.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>

#include "base/vb/vb_date.h"
#include "db/quillon.h"
#include "editors/site_editor/edit_site.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "formulas/evaluate.h"
#include "intake/posting/post_readings.h"
#include "intake/posting/ui/frm_post_readings_file.h"
#include "intake/upload/upload_settings.h"
#include "readings/site_readings_store.h"
#include "readings/ui/frm_update.h"
#include "readings/ui/update_tree_click.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/ui/qt_message_ui.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/new_season.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"
#include "support/ui/when_shown.h"

namespace terva {
namespace {

constexpr std::int32_t kSeason = 1;

long StoredColumns(std::int32_t site) {
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    if (!store) return -1;
    store->SetLoaded(false);
    if (!store->FindYSAndLoadReadings(kSeason, site)) return -1;
    return store->RecordCount();
}

// The site's columns as the season file holds them, read past the store.
long ColumnsInFile(std::int32_t site) {
    const std::string file = Seasons().RDatabaseNameFull();
    RecordsetPtr rs;
    long count = 0;
    if (!OpenRecordset(file, "SELECT [FROM] FROM SITES WHERE SITE = " + std::to_string(site), db::dbOpenSnapshot, count,
                       rs) ||
        count != 1)
        return -1;
    rs->SetAbsolutePosition(0);
    const std::string table = rs->Value(0).ToText();
    if (!OpenRecordset(file, "SELECT TYPE FROM [" + table + "] WHERE TYPE > 0", db::dbOpenSnapshot, count, rs))
        return -1;
    return count;
}

// What the window showed while the run waited at a site.
struct Waiting {
    std::string mode, confirm;
    bool post, skip, pause, close, visible;
    int pointer;
};

class PostReadingsWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::UseDemoSeason(program));
        BindProgramSeasonRegister();
        std::filesystem::create_directories(program.Home() + "pf");
        SaveLocalSetting("PostReadings", "PostFileFolder", Variant(program.Home() + "pf"));
        SaveLocalSetting("PostReadings", "CurrentPostFolder", Variant(program.Home() + "pf"));
        SaveLocalSetting("GENERAL", "PostSeason", Variant(static_cast<int>(kSeason)));
        std::string text = " 03,31001,CNT,8800,0,3\r\n";
        for (int i = 1; i <= 16; ++i) text += std::to_string(i) + ",xxx\r\n";
        // 27 Feb 2026 10:30 at sites 3, 5 and an unknown 99.
        text += "3,46080.4375,1550,1320,1210\r\n5,46080.4375,1500,1300,1200\r\n99,46080.4375,1,1,1\r\n";
        program.WriteFile("pf/27FEB26.PST", text);
        window = std::make_unique<frm_PostReadingsFile>();
        PostReadingsLogic& logic = window->Logic();
        headerDialog = logic.confirmHeader;
        logic.confirmHeader = [](const HeaderCheck&, std::int32_t&, std::int32_t&) { return true; };
        const auto wait = logic.waitWhile;
        logic.waitWhile = [this, wait](const std::function<bool()>& waiting) {
            seen.push_back({window->Lbl_Mode[0]->text().toStdString(), window->Lbl_Mode[1]->text().toStdString(),
                            window->cmd_doit[1]->isEnabled(), window->cmd_doit[6]->isEnabled(),
                            window->cmd_doit[4]->isEnabled(), window->cmd_doit[0]->isEnabled(),
                            window->Lbl_Mode[1]->isVisible(), program.Messages().pointer});
            if (beforeEachPress) beforeEachPress();
            // The user presses the next button (-1 the window's close, -2
            // Escape); none left: Post.
            const int button = answers.empty() ? 1 : answers.front();
            if (!answers.empty()) answers.pop_front();
            if (button == -2) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(window.get(), &escape);
            } else if (button < 0) {
                window->close();
            } else {
                window->cmd_doit[static_cast<std::size_t>(button)]->click();
            }
            wait(waiting);
        };
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        BindSeasonRegister({});
    }
    std::unique_ptr<frm_PostReadingsFile> window;
    // The window's own header dialog, set aside for the tests that answer it.
    std::function<bool(const HeaderCheck&, std::int32_t&, std::int32_t&)> headerDialog;
    std::deque<int> answers;
    std::vector<Waiting> seen;
    // What the user does in the window at a wait before pressing its answer.
    std::function<void()> beforeEachPress;
};

TEST_F(PostReadingsWindowTest, RunWaitsAndTheButtonsSteerIt) {
    ASSERT_EQ(window->Cmb_PostFile->currentText().toStdString(), "27FEB26.PST");
    ASSERT_EQ(window->Lst_Sites->count(), 12);
    struct Case {
        const char* name;
        bool pauseAtEachSite;
        bool closeAfterPosting;
        std::deque<int> answers;  // buttons pressed at the waits; -1 the window's close
        long added3, added5;
        bool shownAfter;
    } cases[] = {
        {"post, skip site 5", true, false, {1, 6}, 1, 0, true},
        {"post on, close after posting", false, true, {1}, 1, 1, false},
        {"close button while waiting", true, true, {-1}, 0, 0, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Readings of their own each time: the season keeps a reading it holds once.
        std::string text = test::ReadFile(program.Home() + "pf/27FEB26.PST").replace(0, 1, " ");
        for (const char* site : {"\n3,46080.4375,", "\n5,46080.4375,"}) {
            const std::size_t at = text.find(site) + std::string(site).size();
            text.replace(at, 1, std::to_string(++round % 10));
        }
        program.WriteFile("pf/27FEB26.PST", text);
        if (!window->isVisible()) {
            window->show();
            QApplication::processEvents();
        }
        window->Logic().RefreshPostFilesDropdown();
        window->chk_pause->setChecked(c.pauseAtEachSite);
        window->Chk_CloseAfterPosting->setChecked(c.closeAfterPosting);
        answers = c.answers;
        seen.clear();
        const long before3 = StoredColumns(3), before5 = StoredColumns(5);
        test::Press(*window, "Post");
        ASSERT_FALSE(seen.empty());
        // The first site waits for the date and DWU.
        EXPECT_EQ(seen[0].mode, "Pause...");
        EXPECT_EQ(seen[0].confirm, "Confirm date/time, dwu");
        EXPECT_TRUE(seen[0].visible);
        EXPECT_TRUE(seen[0].post);
        EXPECT_TRUE(seen[0].skip);
        EXPECT_FALSE(seen[0].pause);
        EXPECT_EQ(StoredColumns(3) - before3, c.added3);
        EXPECT_EQ(StoredColumns(5) - before5, c.added5);
        EXPECT_EQ(window->Logic().Mode(), ModeStart);
        EXPECT_EQ(window->isVisible(), c.shownAfter);
        EXPECT_EQ(window->Lbl_Mode[0]->text().toStdString(), "Start...");
        // A window hidden at the end of its run sets its buttons at its next showing.
        if (c.shownAfter) {
            EXPECT_TRUE(window->cmd_doit[1]->isEnabled());
        }
    }
}

// "Close after posting": the "Posting finished" box comes up over the window
// still open, its status saying so, and the window goes once the box is
// answered; unticked, it stays.
TEST_F(PostReadingsWindowTest, ThePostingFinishedBoxComesBeforeTheWindowCloses) {
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "close after posting" : "left open");
        std::string text = test::ReadFile(program.Home() + "pf/27FEB26.PST").replace(0, 1, " ");
        const std::size_t at = text.find("\n3,46080.4375,") + 14;
        text.replace(at, 1, close ? "7" : "8");
        program.WriteFile("pf/27FEB26.PST", text);
        if (!window->isVisible()) {
            window->show();
            QApplication::processEvents();
        }
        window->Logic().RefreshPostFilesDropdown();
        window->chk_pause->setChecked(false);
        window->Chk_CloseAfterPosting->setChecked(close);
        answers = {1};
        std::vector<std::pair<bool, std::string>> atTheBox;
        program.Messages().whileShown = [&] {
            if (program.Messages().shown.back().text.rfind("Posting finished", 0) == 0)
                atTheBox.emplace_back(window->isVisible(), window->lbl_Status->text().toStdString());
        };
        test::Press(*window, "Post");
        program.Messages().whileShown = {};
        ASSERT_EQ(atTheBox.size(), 1u);
        EXPECT_TRUE(atTheBox[0].first) << "the box came over a window already gone";
        EXPECT_EQ(atTheBox[0].second, "Posting finished");
        EXPECT_EQ(window->isVisible(), !close);
    }
}

// A run the user cancels before the file's end says the posting stopped,
// not that it finished: the header dialog left by Escape or its close box
// posts nothing; Cancel in the box of a site not in the season keeps the
// columns posted before it and posts none after. The file stays unmarked.
TEST_F(PostReadingsWindowTest, ARunCancelledBeforeTheFilesEndSaysThePostingStopped) {
    std::string header = test::ReadFile(program.Home() + "pf/27FEB26.PST");
    header.erase(header.find("\r\n3,46080") + 2);
    struct Case {
        const char* name;
        std::function<void(QDialog&)> leave;  // empty: the header is confirmed
        std::string lines;
        long added3;
        std::string box;  // the run's box Cancel is pressed in
    } cases[] = {
        {"header box Escape",
         [](QDialog& dialog) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&dialog, &escape);
         },
         "3,46080.4375,1550,1320,1210\r\n", 0, ""},
        {"header box closed", [](QDialog& dialog) { dialog.close(); }, "3,46080.4375,1550,1320,1210\r\n", 0, ""},
        {"Cancel at a site not found",
         {},
         "3,46080.4375,1550,1320,1210\r\n99,46080.4375,1,1,1\r\n5,46080.4375,1500,1300,1200\r\n",
         1,
         // The site and the season as the window's season box names them.
         "Site not found in the posting season: 99\r\nSeason: Demo season 2025-26 [2025]"},
        {"Cancel at a number no site can have",
         {},
         "99999999999,46080.4375,1,1,1\r\n5,46080.4375,1500,1300,1200\r\n",
         0,
         "the site number '99999999999' in field 1 cannot be a site"}};
    const auto confirmed = window->Logic().confirmHeader;
    window->chk_pause->setChecked(false);
    window->Chk_CloseAfterPosting->setChecked(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.WriteFile("pf/27FEB26.PST", header + c.lines);
        window->Logic().confirmHeader = c.leave ? headerDialog : confirmed;
        const long before3 = StoredColumns(3), before5 = StoredColumns(5);
        program.Messages().shown.clear();
        program.Messages().answers = {vbCancel};
        seen.clear();
        std::string left;
        // "&Post", "&Pause" and "&Skip" enabled behind the run's box.
        std::string enabledBehind;
        const auto runButtonsEnabled = [&] {
            for (const std::size_t b : {1u, 4u, 6u})
                if (window->cmd_doit[b]->isEnabled()) enabledBehind += window->cmd_doit[b]->text().toStdString();
        };
        program.Messages().whileShown = runButtonsEnabled;
        // The user waits for the dialog to come up, then leaves it.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            user.stop();
            left = dialog->windowTitle().toStdString();
            runButtonsEnabled();
            c.leave(*dialog);
        });
        if (c.leave) user.start(10);
        test::Press(*window, "Post");
        user.stop();
        program.Messages().whileShown = {};
        EXPECT_EQ(enabledBehind, "") << "run buttons enabled behind the run's box";
        if (c.leave) {
            ASSERT_THAT(left, testing::EndsWith("Neutron Probe Header Line"));
            EXPECT_TRUE(seen.empty()) << "the run went on to a site";
        } else {
            ASSERT_FALSE(program.Messages().shown.empty());
            EXPECT_THAT(program.Messages().shown[0].text, testing::HasSubstr(c.box));
        }
        EXPECT_EQ(window->lbl_Status->text().toStdString(), "Posting stopped");
        for (const test::ShownMessage& m : program.Messages().shown)
            EXPECT_EQ(m.text.find("Posting finished"), std::string::npos) << m.text;
        EXPECT_EQ(StoredColumns(3), before3 + c.added3);
        EXPECT_EQ(StoredColumns(5), before5);
        EXPECT_EQ(test::ReadFile(program.Home() + "pf/27FEB26.PST")[0], ' ') << "the file was marked posted";
        EXPECT_EQ(window->Logic().Mode(), ModeStart);
    }
}

// However a run stops part-way, every column posted before the stop is in
// the season file itself, as a run over the file up to that line leaves
// it: read past the store, which may hold columns never saved.
TEST_F(PostReadingsWindowTest, AStoppedRunLeavesTheColumnsPostedBeforeItInTheSeasonFile) {
    std::string header = test::ReadFile(program.Home() + "pf/27FEB26.PST");
    header.erase(header.find("\r\n3,46080") + 2);
    constexpr int kClose = -1, kEscape = -2;
    struct Case {
        const char* name;
        std::string after3;  // the lines after site 3's
        bool pauseAtEachSite;
        std::deque<int> presses;  // at the waits
        bool pauseWhilePosting;   // "Pause" pressed as site 3 is posted
    } cases[] = {
        {"Cancel at a site not found", "99,46080.4375,1,1,1\r\n5,46080.4375,1500,1300,1200\r\n", false, {1}, false},
        {"Cancel at a number no site can have",
         "99999999999,46080.4375,1,1,1\r\n5,46080.4375,1500,1300,1200\r\n",
         false,
         {1},
         false},
        {"Escape while site 5 waits", "5,46080.4375,1500,1300,1200\r\n", true, {1, kEscape}, false},
        {"window closed while site 5 waits", "5,46080.4375,1500,1300,1200\r\n", true, {1, kClose}, false},
        {"Pause, then the window closed",
         "5,46080.4375,1500,1300,1200\r\n7,46080.4375,1500,1300,1200\r\n",
         false,
         {1, kClose},
         true},
        {"file ends after site 3", "", false, {1}, false},
    };
    window->Chk_CloseAfterPosting->setChecked(false);
    int round = 0;
    // The column appended in memory and saved with the site, or written
    // straight into the site's table.
    for (const bool straightIntoTable : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (straightIntoTable ? ", straight into the table" : ""));
            window->Chk_SQLMethod->setChecked(straightIntoTable);
            // A reading of its own each time: the season keeps a reading it holds once.
            const std::string line3 = "3,46080.4375,1" + std::to_string(100 + ++round) + ",1320,1210\r\n";
            program.WriteFile("pf/27FEB26.PST", header + line3 + c.after3);
            if (!window->isVisible()) {
                window->show();
                QApplication::processEvents();
            }
            window->Logic().RefreshPostFilesDropdown();
            window->chk_pause->setChecked(c.pauseAtEachSite);
            const long before3 = ColumnsInFile(3), before5 = ColumnsInFile(5);
            ASSERT_GE(before3, 0);
            program.Messages().answers = {vbCancel};
            answers = c.presses;
            seen.clear();
            PostReadingsLogic& logic = window->Logic();
            const auto status = logic.status;
            bool paused = false;
            logic.status = [&](const std::string& text) {
                status(text);
                if (c.pauseWhilePosting && !paused && text.rfind("Posting to", 0) == 0) {
                    paused = true;
                    window->cmd_doit[4]->click();
                }
            };
            test::Press(*window, "Post");
            logic.status = status;
            EXPECT_EQ(seen.size(), c.presses.size()) << "the run did not wait where the user stopped it";
            EXPECT_EQ(logic.Mode(), ModeStart);
            EXPECT_EQ(ColumnsInFile(3), before3 + 1) << "site 3's column is not in the season file";
            EXPECT_EQ(ColumnsInFile(5), before5) << "posted after the stop";
        }
}

// The same two stops at the program's own box, answered by its Cancel
// button or by Escape: the box's loop lets the window's events run.
TEST_F(PostReadingsWindowTest, CancelOrEscapeAtTheRealBoxLeavesTheColumnPostedBeforeItInTheSeasonFile) {
    std::string header = test::ReadFile(program.Home() + "pf/27FEB26.PST");
    header.erase(header.find("\r\n3,46080") + 2);
    window->Chk_CloseAfterPosting->setChecked(false);
    window->chk_pause->setChecked(false);
    // The waits answered by Post, past the scripted boxes' record.
    window->Logic().waitWhile = [this](const std::function<bool()>& waiting) {
        window->cmd_doit[1]->click();
        QEventLoop loop;
        while (waiting()) loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };
    Program().SetUi(std::make_unique<QtMessageUi>());
    int round = 0;
    for (const char* bad : {"99", "99999999999"})
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(std::string(bad) + (escape ? ", Escape" : ", Cancel"));
            const std::string line3 = "3,46080.4375,1" + std::to_string(200 + ++round) + ",1320,1210\r\n";
            program.WriteFile("pf/27FEB26.PST",
                              header + line3 + bad + ",46080.4375,1,1,1\r\n5,46080.4375,1500,1300,1200\r\n");
            window->Logic().RefreshPostFilesDropdown();
            const long before3 = ColumnsInFile(3), before5 = ColumnsInFile(5);
            std::string boxText;
            QTimer user;
            QObject::connect(&user, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                user.stop();
                boxText = box->text().toStdString();
                if (escape) {
                    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(box, &key);
                } else {
                    box->button(QMessageBox::Cancel)->click();
                }
            });
            user.start(10);
            test::Press(*window, "Post");
            user.stop();
            EXPECT_THAT(boxText, testing::HasSubstr(bad));
            EXPECT_EQ(window->Logic().Mode(), ModeStart);
            EXPECT_EQ(ColumnsInFile(3), before3 + 1) << "site 3's column is not in the season file";
            EXPECT_EQ(ColumnsInFile(5), before5) << "posted after the stop";
        }
}

// The cream boxes keep their paper and ink while enabled; greyed (through a
// run, or with nothing to choose) they take the disabled look, the combo's
// edit line too, not the cream and black of an enabled box.
TEST_F(PostReadingsWindowTest, DisabledCreamBoxesLookDisabled) {
    const QColor cream(255, 251, 240);
    const std::pair<const char*, QComboBox*> boxes[] = {{"season", window->cmb_PostYear},
                                                        {"post folder", window->Cmb_CurrentPostFolder},
                                                        {"post file", window->Cmb_PostFile},
                                                        {"lookup file", window->Cmb_LookupFile0}};
    for (const auto& [what, box] : boxes) {
        SCOPED_TRACE(what);
        std::vector<QWidget*> drawn{box};
        if (box->lineEdit()) drawn.push_back(box->lineEdit());
        for (QWidget* w : drawn) {
            const QPalette p = w->palette();
            EXPECT_EQ(p.color(QPalette::Active, QPalette::Base), cream);
            EXPECT_EQ(p.color(QPalette::Active, QPalette::Text), QColor(Qt::black));
            EXPECT_NE(p.color(QPalette::Disabled, QPalette::Base), cream);
            EXPECT_NE(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Active, QPalette::Text));
        }
    }
}

// The run keeps the hourglass from site to site, but a wait for the user's
// press shows the normal pointer, and the run's end leaves it normal.
TEST_F(PostReadingsWindowTest, EachWaitShowsTheNormalPointer) {
    window->chk_pause->setChecked(true);
    answers = {1, 1};
    program.Messages().pointerChanges.clear();
    test::Press(*window, "Post");
    ASSERT_GE(seen.size(), 2u);
    for (const Waiting& w : seen) EXPECT_EQ(w.pointer, vbDefault) << w.mode;
    EXPECT_EQ(program.Messages().pointer, vbDefault);
}

// The season, post folder and post file boxes name what a run posts: while
// it waits for the user's press they stay greyed, as the run goes on with
// the season and file it began with, and come back at its end; so do the
// buttons that make a new folder, edit the file or rewrite it.
TEST_F(PostReadingsWindowTest, TheBoxesNamingWhatARunPostsWaitForItsEnd) {
    const std::pair<const char*, QWidget*> boxes[] = {
        {"season", window->cmb_PostYear},    {"post folder", window->Cmb_CurrentPostFolder},
        {"post file", window->Cmb_PostFile}, {"New", window->Cmd_GetPostFolder[1]},
        {"Edit", window->cmd_EditPostFile},  {"Format IBIS", window->cmd_doit[8]},
        {"Upload", window->cmd_doit[9]}};
    PostReadingsLogic& logic = window->Logic();
    const auto steered = logic.waitWhile;
    std::vector<std::string> offered;
    const auto look = [&](const char* wait) {
        for (const auto& [what, box] : boxes)
            if (box->isEnabled()) offered.push_back(std::string(what) + " at the " + wait);
    };
    logic.confirmHeader = [&](const HeaderCheck&, std::int32_t&, std::int32_t&) {
        look("header");
        return true;
    };
    logic.waitWhile = [&](const std::function<bool()>& waiting) {
        look("site's wait");
        steered(waiting);
    };
    window->chk_pause->setChecked(true);
    window->Chk_CloseAfterPosting->setChecked(false);
    answers = {1, 1};
    test::Press(*window, "Post");
    logic.waitWhile = steered;
    ASSERT_GE(seen.size(), 2u);
    EXPECT_THAT(offered, testing::IsEmpty()) << "a box was offered during the run";
    for (const auto& [what, box] : boxes) EXPECT_TRUE(box->isEnabled()) << what << " after the run";
}

// The user clicks "Post" (which takes the focus) and confirms the first
// site's wait with Return: the run goes on and no upload starts.
TEST_F(PostReadingsWindowTest, ReturnAtTheFirstWaitConfirmsAndStartsNoUpload) {
    bool uploaded = false;
    QObject::disconnect(window->cmd_doit[9], &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(window->cmd_doit[9], &QPushButton::clicked, [&] { uploaded = true; });
    PostReadingsLogic& logic = window->Logic();
    const auto steered = logic.waitWhile;
    std::string focused;
    bool returnPosted = false;
    logic.waitWhile = [&](const std::function<bool()>& waiting) {
        if (focused.empty()) {
            QWidget* f = window->focusWidget() ? window->focusWidget() : window.get();
            focused = f->objectName().toStdString() + ":" + f->property("Index").toString().toStdString();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(f, &press);
            QApplication::sendEvent(f, &release);
            returnPosted = logic.Mode() == ModePosting;
        }
        steered(waiting);  // a Return that did not post: the button, so that the run ends
    };
    window->chk_pause->setChecked(false);
    const long before3 = StoredColumns(3);
    window->cmd_doit[1]->setFocus();
    test::Press(*window, "Post");
    EXPECT_EQ(focused, "cmd_doit:1");
    EXPECT_TRUE(returnPosted);
    EXPECT_FALSE(uploaded);
    EXPECT_EQ(StoredColumns(3) - before3, 1);
}

// A post file asked for by name (after an upload) that the folder does not
// hold leaves none chosen: Post then posts nothing, not the file chosen before.
TEST_F(PostReadingsWindowTest, AFileAskedForThatTheFolderLacksLeavesNoneChosen) {
    ASSERT_EQ(window->Cmb_PostFile->currentText().toStdString(), "27FEB26.PST");
    window->SelectPostFile("28FEB26.PST");
    EXPECT_EQ(window->Cmb_PostFile->currentText().toStdString(), "");
    const long before3 = StoredColumns(3), before5 = StoredColumns(5);
    window->chk_pause->setChecked(false);
    test::Press(*window, "Post");
    EXPECT_EQ(StoredColumns(3), before3);
    EXPECT_EQ(StoredColumns(5), before5);
    // One the folder holds is chosen.
    window->SelectPostFile("27feb26.pst");
    EXPECT_EQ(window->Cmb_PostFile->currentText().toStdString(), "27FEB26.PST");
}

// Sort and Alter write the chosen post file's copy beside it, named in the
// output box, and list it to be posted. Run again on that copy, each writes
// a copy of its own and leaves the first whole. They wrote the box's
// "SORTED.DAT", which the list of post files does not show; named as a post
// file and rewritten again, it was its own output and was emptied.
TEST_F(PostReadingsWindowTest, RewritesTwiceListEachCopyAndKeepItWhole) {
    ASSERT_EQ(window->Txt_File[6]->text().toStdString(), "SORTED.DAT");
    program.WriteFile("Shared/SAMPLE.LKP", "3,3\r\n5,5\r\n99,99\r\n");
    const std::string post = program.Home() + "pf/27FEB26.PST";
    const std::string original = test::ReadFile(post);
    struct Case {
        const char* name;
        std::size_t button;
        int question;
        const char* first;
        const char* second;
    } cases[] = {{"Sort", 2, 38113, "27FEB26.PSA", "27FEB26.PSB"}, {"Alter", 3, 38100, "27FEB26.PAA", "27FEB26.PAB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string firstWritten;
        for (const char* input : {"27FEB26.PST", c.first}) {
            const char* output = input == c.first ? c.second : c.first;
            const int index = window->Cmb_PostFile->findText(input);
            ASSERT_GE(index, 0) << input;
            window->Cmb_PostFile->setCurrentIndex(index);
            program.Messages().shown.clear();
            window->cmd_doit[c.button]->click();
            ASSERT_EQ(program.Messages().shown.size(), 1u) << input;
            EXPECT_EQ(program.Messages().shown[0].text.rfind(
                          GetLanguageText(c.question) + ": " + program.Home() + "pf/" + input, 0),
                      0u);
            EXPECT_EQ(window->Txt_File[6]->text().toStdString(), output);
            EXPECT_GE(window->Cmb_PostFile->findText(output), 0);
            const std::string written = test::ReadFile(program.Home() + "pf/" + output);
            EXPECT_NE(written.find("3,46080.4375,1550,1320,1210"), std::string::npos) << output;
            if (firstWritten.empty()) firstWritten = written;
        }
        EXPECT_EQ(test::ReadFile(program.Home() + "pf/" + c.first), firstWritten);
    }
    EXPECT_EQ(test::ReadFile(post), original);
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "pf/SORTED.DAT"));
}

// Where the tabs and buttons lie and how big the window is: what a status
// or site text must not move.
struct Frame {
    QSize window;
    QRect tabs, post, close;
    bool operator==(const Frame&) const = default;
};
Frame FrameOf(frm_PostReadingsFile& w) {
    return {w.size(), w.SSTab1->geometry(), w.cmd_doit[1]->geometry(), w.cmd_doit[0]->geometry()};
}
std::ostream& operator<<(std::ostream& out, const Frame& f) {
    return out << f.window.width() << "x" << f.window.height() << " tabs " << f.tabs.height() << " post at "
               << f.post.x() << "," << f.post.y();
}

// While a run waits and once it has finished, the status and the site being
// posted show whole in the room kept for them, at the window's first size
// and large: the window, the tabs and the buttons stay where they were.
TEST_F(PostReadingsWindowTest, StatusAndSiteShowWholeAndMoveNothingDuringARun) {
    struct Case {
        const char* name;
        QSize size;  // empty: the smallest the window lets itself be
    } cases[] = {{"smallest", QSize()}, {"large", QSize(1400, 900)}};
    PostReadingsLogic& logic = window->Logic();
    const auto steered = logic.waitWhile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.WriteFile("pf/27FEB26.PST", test::ReadFile(program.Home() + "pf/27FEB26.PST").replace(0, 1, " "));
        if (!window->isVisible()) window->show();
        window->resize(c.size.isEmpty() ? window->minimumSizeHint() : c.size);
        QApplication::processEvents();
        window->Logic().RefreshPostFilesDropdown();
        window->chk_pause->setChecked(true);
        window->Chk_CloseAfterPosting->setChecked(false);
        const Frame before = FrameOf(*window);
        std::vector<std::string> statuses, sites;
        logic.waitWhile = [&](const std::function<bool()>& waiting) {
            QApplication::processEvents();
            statuses.push_back(window->lbl_Status->text().toStdString());
            sites.push_back(window->lbl_SiteName->text().toStdString());
            // The list's highlight is the site "Site:" names.
            const std::string& named = sites.back();
            const std::size_t open = named.rfind('[');
            ASSERT_NE(open, std::string::npos) << named;
            const std::string number = named.substr(open + 1, named.find(']', open) - open - 1);
            const QListWidgetItem* lit = window->Lst_Sites->currentItem();
            ASSERT_NE(lit, nullptr) << named;
            EXPECT_TRUE(lit->isSelected()) << named;
            EXPECT_TRUE(lit->text().startsWith(QString::fromStdString(number + "\t")))
                << lit->text().toStdString() << " beside " << named;
            EXPECT_EQ(FrameOf(*window), before) << statuses.back();
            test::ExpectWrappedLabelsWhole(*window);
            window->grab().save(
                QString::fromStdString(test::ArtefactFolder() + "/post_readings_status_" + c.name + ".png"));
            steered(waiting);
        };
        test::Press(*window, "Post");
        logic.waitWhile = steered;
        QApplication::processEvents();
        ASSERT_EQ(statuses.size(), 2u);
        EXPECT_EQ(statuses[0], "Confirm date/time, dwu");
        EXPECT_NE(sites[1].find("[5]"), std::string::npos) << sites[1];
        EXPECT_EQ(window->lbl_Status->text().toStdString(), GetLanguageText(133));
        EXPECT_EQ(FrameOf(*window), before);
        test::ExpectWrappedLabelsWhole(*window);
    }
}

// The window is kept between showings: moved by the user and closed, by
// Escape or by "Close", it comes back where it was, not over its parent.
TEST_F(PostReadingsWindowTest, ComesBackWhereTheUserLeftIt) {
    struct Case {
        const char* name;
        std::function<void()> close;
    } cases[] = {{"Escape",
                  [this] {
                      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                      QApplication::sendEvent(window.get(), &escape);
                  }},
                 {"Close", [this] { test::Press(*window, "Close"); }}};
    QPoint place(40, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!window->isVisible()) window->show();
        QApplication::processEvents();
        // Where the window manager puts it when the user drags its title bar.
        place += QPoint(37, 21);
        window->windowHandle()->setFramePosition(place);
        QApplication::processEvents();
        const QPoint left = window->frameGeometry().topLeft();
        ASSERT_EQ(left.x(), place.x());
        ASSERT_EQ(left.y(), place.y());
        c.close();
        QApplication::processEvents();
        ASSERT_FALSE(window->isVisible());
        window->show();
        QApplication::processEvents();
        EXPECT_EQ(window->frameGeometry().x(), left.x());
        EXPECT_EQ(window->frameGeometry().y(), left.y());
    }
}

// Opened from the menu, closed by Escape and opened again, the window comes
// back at the size it opened at: the season box, the post file box and the
// sites list are as wide as the first time.
TEST_F(PostReadingsWindowTest, OpenedAgainAfterEscapeKeepsItsWidths) {
    window.reset();
    struct Widths {
        int window, season, file, sites;
        bool operator==(const Widths&) const = default;
    };
    std::vector<Widths> seen;
    for (int opening = 0; opening < 2; ++opening) {
        QTimer::singleShot(0, [&seen] {
            frm_PostReadingsFile* w = PostReadingsFileWindow();
            ASSERT_NE(w, nullptr);
            w->SSTab1->setCurrentIndex(0);
            QApplication::processEvents();
            seen.push_back({w->width(), w->cmb_PostYear->width(), w->Cmb_PostFile->width(), w->Lst_Sites->width()});
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w, &escape);
        });
        ShowPostReadingsWindow(nullptr);
    }
    delete PostReadingsFileWindow();
    ASSERT_EQ(seen.size(), 2u);
    const auto text = [](const Widths& w) {
        return std::to_string(w.window) + " season " + std::to_string(w.season) + " file " + std::to_string(w.file) +
               " sites " + std::to_string(w.sites);
    };
    EXPECT_EQ(seen[1], seen[0]) << "first " << text(seen[0]) << ", again " << text(seen[1]);
}

// Closed by Escape or the close box, the window comes back as a new one
// would: no status and no site of the last run. Hidden by "Close", it
// comes back as it was left.
TEST_F(PostReadingsWindowTest, ClosedItComesBackWithoutTheLastRunsStatusAndSite) {
    struct Case {
        const char* name;
        std::function<void()> close;
        bool keeps;
    } cases[] = {{"Escape",
                  [this] {
                      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                      QApplication::sendEvent(window.get(), &escape);
                  },
                  false},
                 {"close box", [this] { window->close(); }, false},
                 {"Close", [this] { test::Press(*window, "Close"); }, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.WriteFile("pf/27FEB26.PST", test::ReadFile(program.Home() + "pf/27FEB26.PST").replace(0, 1, " "));
        if (!window->isVisible()) window->show();
        QApplication::processEvents();
        window->Logic().RefreshPostFilesDropdown();
        window->chk_pause->setChecked(false);
        window->Chk_CloseAfterPosting->setChecked(false);
        test::Press(*window, "Post");
        QApplication::processEvents();
        const QString status = window->lbl_Status->text();
        const QString site = window->lbl_SiteName->text();
        ASSERT_EQ(status.toStdString(), GetLanguageText(133));
        ASSERT_TRUE(site.contains("[5]")) << site.toStdString();
        c.close();
        QApplication::processEvents();
        ASSERT_FALSE(window->isVisible());
        window->show();
        QApplication::processEvents();
        window->grab().save(
            QString::fromStdString(test::ArtefactFolder() + "/post_readings_reopened_" + c.name + ".png"));
        EXPECT_EQ(window->lbl_Status->text().toStdString(), c.keeps ? status.toStdString() : "");
        EXPECT_EQ(window->lbl_SiteName->text().toStdString(), c.keeps ? site.toStdString() : "");
        EXPECT_EQ(window->lbl_Status->toolTip(), window->lbl_Status->text());
    }
}

// The posting season of a first start is the year, which names no season
// of the register: the season in use stands in, without an error line.
TEST_F(PostReadingsWindowTest, APostSeasonTheRegisterLacksGivesWayToTheCurrentSeason) {
    window.reset();
    SaveLocalSetting("GENERAL", "PostSeason", Variant(2026));
    program.Trace().lines.clear();
    window = std::make_unique<frm_PostReadingsFile>();
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(window->cmb_PostYear->currentData().toInt(), kSeason);
    EXPECT_FALSE(window->cmb_PostYear->currentText().isEmpty());
    EXPECT_EQ(window->Lst_Sites->count(), 12);
    for (const std::string& line : program.Trace().lines) EXPECT_EQ(line.find("! ERROR !"), std::string::npos) << line;
}

TEST_F(PostReadingsWindowTest, ButtonsWhilePostingAndTheLook) {
    // While posting: Post and Skip off, Pause on, close off.
    window->Logic().SetMode(ModePosting);
    window->Logic().Status_Display();
    EXPECT_FALSE(window->cmd_doit[1]->isEnabled());
    EXPECT_FALSE(window->cmd_doit[6]->isEnabled());
    EXPECT_TRUE(window->cmd_doit[4]->isEnabled());
    EXPECT_FALSE(window->cmd_doit[0]->isEnabled());
    // The close is refused while posting.
    window->close();
    EXPECT_TRUE(window->isVisible());
    window->Logic().SetMode(ModePause);
    window->Logic().Status_Display();
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    shot.save(QString::fromStdString(test::ArtefactFolder() + "/post_readings_waiting.png"));
    EXPECT_GT(test::DarkPixels(shot, shot.rect()), 500);
    // The confirmation label in the attention colour.
    QLabel* confirm = window->Lbl_Mode[1];
    const QPoint at =
        confirm->mapTo(window.get(), QPoint(confirm->width() - 4, confirm->height() / 2)) * shot.devicePixelRatio();
    EXPECT_EQ(QColor(shot.pixel(at)), QColor(241, 151, 159));
    EXPECT_TRUE(window->windowTitle().endsWith("Post Readings"));
    window->Logic().SetMode(ModeStart);
}

TEST_F(PostReadingsWindowTest, DateFormatShowsAtOnce) {
    window->SSTab1->setCurrentIndex(1);
    window->Cmb_DateFormat->setCurrentText("yyyy-mm-dd HH:MM");
    const QString post = window->txt_Edit[0]->text();
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$").match(post).hasMatch())
        << post.toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} ").match(window->txt_Edit[4]->text()).hasMatch());
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} ").match(window->txt_Edit[7]->text()).hasMatch());
}

// The fixed-name box follows the naming controls as the user touches them:
// today's name in the format while names are generated, the stored name at
// the opening and while they are not.
TEST_F(PostReadingsWindowTest, GeneratedNameShowsAsTheNamingControlsAreTouched) {
    SaveLocalSetting("DRCommunications", "NewFileName", Variant("1"));
    SaveLocalSetting("DRCommunications", "PostFileFormat", Variant("ddmmmyy"));
    SaveLocalSetting("PostReadings", "File", Variant("FIXED.DAT"));
    frm_PostReadingsFile w;
    w.Logic().now = [] { return DateSerial(2026, 12, 15) + (14 * 60 + 5) / 1440.0; };
    w.show();
    QApplication::processEvents();
    w.SSTab1->setCurrentIndex(1);
    auto choose = [&w](const char* format) {
        const int at = w.Cmb_PostFileFormat->findText(format);
        ASSERT_GE(at, 0) << format;
        w.Cmb_PostFileFormat->setCurrentIndex(at);
        emit w.Cmb_PostFileFormat->activated(at);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* shown;
        bool enabled;
    } steps[] = {
        {"opened", [] {}, "FIXED.DAT", false},
        {"untick", [&w] { w.chk_NewFileName->click(); }, "FIXED.DAT", true},
        {"format while unticked", [&] { choose("dd_mmm_yyyy"); }, "FIXED.DAT", true},
        {"tick", [&w] { w.chk_NewFileName->click(); }, "15_Dec_2026.pst", false},
        {"format from the list, date without time", [&] { choose("yymmmddHHNN"); }, "26Dec150000.pst", false},
        {"format typed", [&w] { w.Cmb_PostFileFormat->setEditText("yyyy"); }, "2026.pst", false},
        {"same format clicked again",
         [&] {
             w.Cmb_PostFileFormat->setEditText("ddmmmyy");
             w.txt_PostFile->setText("OTHER.DAT");
             emit w.Cmb_PostFileFormat->activated(0);
         },
         "15Dec26.pst", false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(w.txt_PostFile->text().toStdString(), s.shown) << s.name;
        EXPECT_EQ(w.txt_PostFile->isEnabled(), s.enabled) << s.name;
    }
}

TEST_F(PostReadingsWindowTest, SmallestSizeKeepsEveryControlWhole) {
    for (int tab = 0; tab < window->SSTab1->count(); ++tab) {
        window->SSTab1->setCurrentIndex(tab);
        window->resize(window->minimumSizeHint());
        QApplication::processEvents();
        SCOPED_TRACE(tab);
        test::ExpectControlsInsideWithWholeCaptions(*window);
    }
}

// The page a control sits on, shown as the user would before using it.
void ShowPageOf(frm_PostReadingsFile& w, QWidget* control) {
    for (int tab = 0; tab < w.SSTab1->count(); ++tab)
        if (w.SSTab1->widget(tab)->isAncestorOf(control)) w.SSTab1->setCurrentIndex(tab);
}

TEST_F(PostReadingsWindowTest, EveryOptionControlIsStoredAndShownAgain) {
    frm_PostReadingsFile& w = *window;
    auto tick = [&w](QAbstractButton* b, bool on = true) {
        ShowPageOf(w, b);
        b->setChecked(on);
    };
    auto type = [&w](QLineEdit* box, const char* text) {
        ShowPageOf(w, box);
        box->setText(text);
        emit box->textEdited(box->text());
        emit box->editingFinished();
    };
    struct Case {
        const char* key;
        std::function<void()> change;
        const char* stored;
        std::function<bool()> shownAgain;
    };
    std::unique_ptr<frm_PostReadingsFile>* fresh = nullptr;
    auto again = [&fresh]() -> frm_PostReadingsFile& { return **fresh; };
    const std::vector<Case> cases = {
        {"Audit", [&] { tick(w.chk_audit); }, "1", [&] { return again().chk_audit->isChecked(); }},
        {"AuditFileName", [&] { tick(w.opt_AuditFileName->button(1)); }, "1",
         [&] { return again().opt_AuditFileName->checkedId() == 1; }},
        {"AuditFile", [&] { type(w.Txt_File[7], "ALL.AUD"); }, "ALL.AUD",
         [&] { return again().Txt_File[7]->text() == "ALL.AUD"; }},
        {"Reject", [&] { type(w.Txt_File[8], "BAD.DAT"); }, "BAD.DAT",
         [&] { return again().Txt_File[8]->text() == "BAD.DAT"; }},
        {"AutomaticPostGain", [&] { tick(w.opt_AutomaticPostGain->button(1)); }, "1",
         [&] { return again().opt_AutomaticPostGain->checkedId() == 1; }},
        {"AutomaticDWU", [&] { type(w.txt_Edit[9], "3.5"); }, "3.5",
         [&] { return again().txt_Edit[9]->text().toDouble() == 3.5; }},
        {"AutomaticPause", [&] { tick(w.chk_AutomaticPause, false); }, "0",
         [&] { return !again().chk_AutomaticPause->isChecked(); }},
        {"SameColumn", [&] { tick(w.Chk_SameColumn); }, "1", [&] { return again().Chk_SameColumn->isChecked(); }},
        {"IrriType", [&] { tick(w.opt_IrriType->button(2)); }, "2",
         [&] { return again().opt_IrriType->checkedId() == 2; }},
        {"Units", [&] { tick(w.opt_units->button(1)); }, "1", [&] { return again().opt_units->checkedId() == 1; }},
        {"RainGap", [&] { type(w.txt_Edit[5], "5"); }, "5", [&] { return again().txt_Edit[5]->text() == "5"; }},
        {"IrriGap", [&] { type(w.txt_Edit[8], "2"); }, "2", [&] { return again().txt_Edit[8]->text() == "2"; }},
        {"IncrementPostTime", [&] { tick(w.Chk_IncrementPostTime); }, "1",
         [&] { return again().Chk_IncrementPostTime->isChecked(); }},
        {"BottomToTop", [&] { tick(w.opt_Bot2Top->button(1)); }, "1",
         [&] { return again().opt_Bot2Top->checkedId() == 1; }},
        {"PostNumberOfTubesKey", [&] { w.Cmb_Keydatas->setCurrentText("K3"); }, "K3",
         [&] { return again().Cmb_Keydatas->currentText() == "K3"; }},
        {"CreateGroup1", [&] { tick(w.Chk_CreateGroup[1]); }, "1",
         [&] { return again().Chk_CreateGroup[1]->isChecked(); }},
        {"Outer", [&] { tick(w.chk_Outer); }, "1", [&] { return again().chk_Outer->isChecked(); }},
    };
    for (const Case& c : cases) c.change();
    // Any command saves the options first; Help shows nothing here.
    w.Logic().help = [] {};
    test::Press(w, "Help");
    for (const Case& c : cases)
        EXPECT_EQ(GetLocalSetting("PostReadings", c.key, Variant("missing")).ToText(), c.stored) << c.key;
    auto next = std::make_unique<frm_PostReadingsFile>();
    fresh = &next;
    for (const Case& c : cases) EXPECT_TRUE(c.shownAgain()) << c.key;
    // The increment shows as a time, not as a fraction of a day.
    EXPECT_EQ(next->txt_Edit[10]->text().toStdString(), "00:20");
}

// "&Alter" reads the lookup file by the columns and header line set beside
// it: their ID in field 2, ours in field 1, under a line of field names.
TEST_F(PostReadingsWindowTest, AlterTakesTheLookupColumnsAndHeaderLineGiven) {
    program.WriteFile("Shared/SAMPLE.LKP", "Ours,Theirs\r\n203,3\r\n205,5\r\n");
    ShowPageOf(*window, window->txt_column[0]);
    window->txt_column[0]->setText("2");
    window->txt_column[1]->setText("1");
    window->Chk_LookupFieldNames->click();
    window->cmd_doit[3]->click();
    const std::string written = test::ReadFile(program.Home() + "pf/27FEB26.PAA");
    EXPECT_NE(written.find("\n203,46080.4375,1550,1320,1210"), std::string::npos) << written;
    EXPECT_NE(written.find("\n205,46080.4375,1500,1300,1200"), std::string::npos) << written;
    EXPECT_EQ(written.find("\n99,"), std::string::npos) << written;
}

TEST_F(PostReadingsWindowTest, GapsTypedMoveTheGainDatesAtOnce) {
    window->Logic().siteOption41 = [] { return false; };
    window->Logic().SetPostDate(DateSerial(2026, 2, 27) + 0.25);
    ShowPageOf(*window, window->txt_Edit[5]);
    for (auto [box, text] : {std::pair{5, "5"}, std::pair{8, "1"}}) {
        QLineEdit* gap = window->txt_Edit[static_cast<std::size_t>(box)];
        gap->setText(text);
        emit gap->textEdited(gap->text());
        emit gap->editingFinished();
    }
    EXPECT_TRUE(window->txt_Edit[4]->text().startsWith("22 Feb 2026")) << window->txt_Edit[4]->text().toStdString();
    EXPECT_TRUE(window->txt_Edit[7]->text().startsWith("26 Feb 2026")) << window->txt_Edit[7]->text().toStdString();
}

// The estimated DWU typed is the global DWU from then on, and the next
// opening shows it; unset, the box offers 4.
TEST_F(PostReadingsWindowTest, TheDwuTypedIsTheGlobalDwu) {
    EXPECT_EQ(window->txt_Edit[1]->text().toDouble(), 4.0);
    QLineEdit* dwu = window->txt_Edit[1];
    dwu->setText("3.5");
    emit dwu->textEdited(dwu->text());
    emit dwu->editingFinished();
    EXPECT_EQ(VQ().GDWU(), 3.5);
    frm_PostReadingsFile next;
    EXPECT_EQ(next.txt_Edit[1]->text().toDouble(), 3.5);
    VQ().SetGDWU(0);
}

// Opened on a season of another year (today after its end), the post date
// and the gain dates start from the current site's latest reading; inside
// the season they start from today.
TEST_F(PostReadingsWindowTest, OutsideTheSeasonTheDatesStartFromTheLatestReading) {
    CSites& sites = Seasons().Sites();
    ASSERT_TRUE(sites.IsCurrentRecord());
    const double latest = std::floor(sites.GetFieldD("CRNTDATE"));
    const double start = std::floor(sites.GetFieldD("SEASONSTART"));
    ASSERT_GT(latest, start + 10);
    window.reset();
    const double kDecember = DateSerial(2026, 12, 28);
    ASSERT_GT(kDecember, std::floor(sites.GetFieldD("SEASONEND")) + 1);
    struct Case {
        double today, postDay;
    } cases[] = {{kDecember, latest}, {latest - 6, latest - 6}, {start - 30, latest}};
    for (const Case& c : cases) {
        program.SetNow(c.today + 0.6);
        frm_PostReadingsFile fresh;
        PostReadingsLogic& logic = fresh.Logic();
        EXPECT_DOUBLE_EQ(logic.PostDate(), c.postDay + 0.25) << fresh.txt_Edit[0]->text().toStdString();
        const double rainGap = sites.SiteOption(41) != 0 ? 0 : 3;
        EXPECT_DOUBLE_EQ(logic.Box(BoxRainDate).Value().Number(), c.postDay + 0.25 - rainGap);
        EXPECT_DOUBLE_EQ(logic.Box(BoxIrriDate).Value().Number(), c.postDay + 0.25 - rainGap);
    }
}

TEST_F(PostReadingsWindowTest, AuditTickedWritesTheTrailOfTheRun) {
    ShowPageOf(*window, window->chk_audit);
    window->chk_audit->setChecked(true);
    window->SSTab1->setCurrentIndex(0);
    window->chk_pause->setChecked(false);
    window->Chk_CloseAfterPosting->setChecked(false);
    test::Press(*window, "Post");
    const std::string trail = test::ReadFile(program.Home() + "pf/27FEB26.AUD");
    // A line for each of the two known sites, dated by the file; none for 99.
    EXPECT_NE(trail.find("1,1,3,  27 Feb 2026,  10:30"), std::string::npos) << trail;
    EXPECT_NE(trail.find("1,2,5,  27 Feb 2026,  10:30"), std::string::npos) << trail;
    EXPECT_EQ(trail.find(",99,"), std::string::npos) << trail;
    EXPECT_EQ(GetLocalSetting("PostReadings", "Audit", Variant()).ToText(), "1");
}

// A season made from nothing with two sites of four depths: the window
// lists them at its next showing and posts a round into each; the same file
// posted again, and an unmarked copy of it, leave each site its one column.
TEST_F(PostReadingsWindowTest, OnASeasonMadeFromNothingARoundPostedTwiceIsInItOnce) {
    window->hide();
    const long season = test::MakeEmptySeasonCurrent("Own season 2026-27");
    ASSERT_GT(season, 0);
    ASSERT_TRUE(test::MakeSitesOfFourDepths({"Block A", "Block B"}));
    ASSERT_EQ(Seasons().Sites().Count(), 2);
    window->show();
    QApplication::processEvents();
    ASSERT_EQ(window->Lst_Sites->count(), 2);
    EXPECT_NE(window->cmb_PostYear->currentText().toStdString().find("Own season 2026-27"), std::string::npos)
        << window->cmb_PostYear->currentText().toStdString();
    std::string text = " 03,31001,CNT,8800,0,4\r\n";
    for (int i = 1; i <= 16; ++i) text += std::to_string(i) + ",xxx\r\n";
    const std::string date = std::to_string(DateSerial(2027, 1, 12) + 0.375);
    text += "1," + date + ",5200,5000,4800,4600\r\n2," + date + ",5300,5100,4900,4700\r\n";
    window->chk_pause->setChecked(false);
    window->Chk_CloseAfterPosting->setChecked(false);
    bool again = false;
    for (const char* name : {"12JAN27.PST", "12JAN27.PST", "12JAN27A.PST"}) {
        SCOPED_TRACE(name);
        // The first post of the file, its posted-again self, and a copy never marked.
        if (std::string(name) != "12JAN27.PST" || !std::filesystem::exists(program.Home() + "pf/" + name))
            program.WriteFile(std::string("pf/") + name, text);
        window->Logic().RefreshPostFilesDropdown();
        window->Cmb_PostFile->setCurrentText(name);
        program.Messages().shown.clear();
        test::Press(*window, "Post");
        EXPECT_EQ(ColumnsInFile(1), 1);
        EXPECT_EQ(ColumnsInFile(2), 1);
        bool told = false;
        for (const auto& box : program.Messages().shown) {
            EXPECT_EQ(box.text.find("Number: "), std::string::npos) << box.text;
            told = told || box.text.find("Already in the season, so not posted again: 2 readings") != std::string::npos;
        }
        EXPECT_EQ(told, again);
        again = true;
    }
    EXPECT_EQ(test::ReadFile(program.Home() + "pf/12JAN27.PST").substr(0, 1), "P");
}

// "Always" post an irrigation, with a pause to confirm it: the run proposes
// one between site 3's last two readings and shows it ticked. While it waits
// the user opens "RizodOvuz/Update" and clicks another site in its tree,
// which every window then takes as current; back in the window, "&Post"
// posts the irrigation to site 3, the site the window names, and none to the
// one clicked.
TEST_F(PostReadingsWindowTest, ASiteClickedInTheUpdateWindowAtAWaitTakesNoneOfThePosting) {
    window->opt_AutomaticPostGain->button(2)->setChecked(true);
    window->chk_AutomaticPause->setChecked(true);
    window->chk_pause->setChecked(false);
    window->Chk_CloseAfterPosting->setChecked(false);
    long clicked = 0;
    std::string named;
    bool ticked = false;
    beforeEachPress = [&] {
        if (clicked != 0 || window->Lbl_Mode[1]->text() != "Confirm irrigation date and amount") return;
        named = window->lbl_SiteName->text().toStdString();
        ticked = window->Chk_Post[1]->isChecked();
        test::ClickAnotherSiteWhenTheUpdateWindowOpens(clicked, [](long site) { return site == 3 || site == 5; });
        test::Press(*window, "RizodOvuz/Update");
    };
    std::map<long, long> before;
    for (long site = 1; site <= 12; ++site) before[site] = ColumnsInFile(site);
    test::Press(*window, "Post");
    beforeEachPress = {};
    ASSERT_TRUE(clicked != 0 && clicked != 3 && clicked != 5) << "the update window's tree made no other site current";
    EXPECT_THAT(named, ::testing::EndsWith("[3]"));
    EXPECT_TRUE(ticked) << "the irrigation to confirm was not shown ticked";
    EXPECT_EQ(ColumnsInFile(3) - before[3], 2) << "site 3 lacks its reading or its irrigation";
    EXPECT_EQ(ColumnsInFile(clicked), before[clicked]) << "the site clicked took a column of the posting";
}

// With "ask before saving readings" chosen, each site's save asks the user,
// and the answer is the user's: Yes writes the site's new column, No leaves
// it out of the season file and the run goes on as a posting.
TEST_F(PostReadingsWindowTest, EachSitesSaveAsksWhenTheOptionsSayAsk) {
    SaveLocalSetting("GENERAL", "ReadingsSave", Variant(1));
    window->chk_pause->setChecked(false);
    window->Chk_CloseAfterPosting->setChecked(false);
    const struct {
        int answer;
        long added;
    } cases[] = {{vbYes, 1}, {vbNo, 0}};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == vbYes ? "Yes" : "No");
        // Readings of their own each time: the season keeps a reading it holds once.
        std::string text = test::ReadFile(program.Home() + "pf/27FEB26.PST").replace(0, 1, " ");
        for (const char* site : {"\n3,46080.4375,", "\n5,46080.4375,"}) {
            const std::size_t at = text.find(site) + std::string(site).size();
            text.replace(at, 1, std::to_string(++round % 10));
        }
        program.WriteFile("pf/27FEB26.PST", text);
        window->Logic().RefreshPostFilesDropdown();
        const long before3 = StoredColumns(3), before5 = StoredColumns(5);
        test::ScriptedMessages& messages = program.Messages();
        messages.shown.clear();
        messages.whileShown = [&messages, &c] {
            if ((messages.shown.back().buttons & 7) == vbYesNoCancel) messages.answers.push_front(c.answer);
        };
        test::Press(*window, "Post");
        messages.whileShown = nullptr;
        std::vector<std::string> asked;
        for (const test::ShownMessage& m : messages.shown) {
            if ((m.buttons & 7) == vbYesNoCancel) asked.push_back(m.text);
            EXPECT_EQ(m.text.find("could not be saved"), std::string::npos) << m.text;
        }
        ASSERT_EQ(asked.size(), 2U);
        for (const std::string& question : asked) EXPECT_EQ(question.rfind("Save changes: ", 0), 0U) << question;
        EXPECT_EQ(StoredColumns(3) - before3, c.added);
        EXPECT_EQ(StoredColumns(5) - before5, c.added);
        EXPECT_EQ(window->Logic().Mode(), ModeStart);
    }
}

// "Also post..." shows the irrigation amount as the rain amount and the DWU
// show theirs, with its unit: the unit of the chosen irrigation units (a
// depth for the type Rain), where it showed a bare "10.00" beside "10 mm".
TEST_F(PostReadingsWindowTest, TheIrrigationAmountShowsTheUnitsItIsPostedIn) {
    // The display units and format names, as the program's start reads them,
    // before the window loads.
    window.reset();
    LoadFormatCodes();
    InitialiseUnits();
    window = std::make_unique<frm_PostReadingsFile>();
    window->show();
    QApplication::processEvents();
    ShowPageOf(*window, window->opt_units->button(0));
    const struct {
        int type, units;
        const char* shown;
    } cases[] = {{1, 0, "10 mm"}, {1, 1, "10 Kl"}, {2, 0, "10 mm"}, {0, 1, "10 mm"}, {1, 2, "240:00"}};
    EXPECT_EQ(window->txt_Edit[3]->text().toStdString(), "10 mm");
    window->opt_IrriType->button(1)->click();
    window->opt_units->button(0)->click();
    EXPECT_EQ(window->txt_Edit[6]->text().toStdString(), "10 mm");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ":" + std::to_string(c.units));
        window->opt_IrriType->button(c.type)->click();
        window->opt_units->button(c.units)->click();
        EXPECT_EQ(window->txt_Edit[6]->text().toStdString(), c.shown);
        // What is posted is the amount the box shows, in those units.
        EXPECT_DOUBLE_EQ(window->Logic().Box(BoxIrriAmount).ValueD(), 10.0);
    }
    // A time typed is hours and minutes: six hours of pumping, a quarter day.
    QLineEdit* amount = window->txt_Edit[6];
    amount->setText("6:00");
    emit amount->textEdited(amount->text());
    emit amount->editingFinished();
    EXPECT_DOUBLE_EQ(window->Logic().Box(BoxIrriAmount).ValueD(), 0.25);
    EXPECT_EQ(amount->text().toStdString(), "06:00");
}

TEST_F(PostReadingsWindowTest, BrowseButtonsFillTheirBoxesAndTheLoggerList) {
    test::ScriptedDialogs dialogs;
    frm_PostReadingsFile& w = *window;
    test::DialogAnswer file;
    file.fileName = program.Home() + "pf/ALL.AUD";
    test::DialogAnswer folder;
    folder.folder = program.Home() + "exports";
    program.WriteFile("exports/Diviner Backup 2 Mar 2026(Pro41).csv", "x");
    dialogs.answers = {file, folder};
    ShowPageOf(w, w.Cmd_GetFile[7]);
    test::Press(w, "Audit file name", "...");
    EXPECT_EQ(w.Txt_File[7]->text().toStdString(), file.fileName);
    ShowPageOf(w, w.Cmd_GetFolder2);
    w.Cmd_GetFolder2->click();
    EXPECT_EQ(w.Txt_Folder2->text().toStdString(), folder.folder);
    ASSERT_EQ(w.Lst_Files2->count(), 1);
    EXPECT_EQ(w.Lst_Files2->item(0)->text().toStdString(), "Diviner Backup 2 Mar 2026(Pro41).csv");
    // No answer left: the user cancels and the box keeps its text.
    w.Cmd_GetFile[11]->click();
    EXPECT_EQ(dialogs.shown.back().control.dialogTitle, "Locate  file");
    EXPECT_FALSE(w.Txt_File[11]->text().isEmpty());

    const int elite = w.Cmb_DRType->findText("Elite");
    ASSERT_GE(elite, 0);
    w.Cmb_DRType->setCurrentIndex(elite);
    emit w.Cmb_DRType->activated(elite);
    EXPECT_EQ(GetDRType(), LoggerElite);
}

TEST_F(PostReadingsWindowTest, NewPagesLookWhole) {
    struct Page {
        const char* name;
        QWidget* control;
    } pages[] = {{"options", window->Chk_CreateGroup[3]},
                 {"audit", window->chk_audit},
                 {"reject", window->Txt_File[8]},
                 {"gains", window->Chk_AutoZ}};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        ShowPageOf(*window, p.control);
        QApplication::processEvents();
        const QImage shot = window->grab().toImage();
        shot.save(QString::fromStdString(test::ArtefactFolder() + "/post_readings_" + p.name + ".png"));
        EXPECT_GT(test::DarkPixels(shot, shot.rect()), 500);
        EXPECT_TRUE(p.control->isVisible());
        test::ExpectControlsInsideWithWholeCaptions(*window);
    }
    EXPECT_EQ(window->SSTab1->tabText(5).toStdString(), "Post Gain Options");
    EXPECT_EQ(window->lbl_Status->parentWidget(), window.get());
}

// At the size it opens at, the Post page's folder box shows the whole post
// file folder of a new user's program folder: the long mode texts, the sites
// list and the buttons beside the boxes leave it the room.
TEST_F(PostReadingsWindowTest, AtItsOpeningSizeThePostFileFolderShowsWhole) {
    // The options page shows the folder for all post files whole: a new
    // user's, not the test's own, whose length differs from run to run.
    const QString newUser = QStringLiteral("/home/consultant/.local/share/terva/PostFile");
    SaveLocalSetting("PostReadings", "PostFileFolder", Variant(newUser.toStdString()));
    window = std::make_unique<frm_PostReadingsFile>();
    frm_PostReadingsFile& w = *window;
    w.show();
    w.SSTab1->setCurrentIndex(0);
    QApplication::processEvents();
    ASSERT_EQ(w.Lbl_PostFileFolder->text(), newUser);
    EXPECT_LE(w.width(), 736);
    QComboBox* folder = w.Cmb_CurrentPostFolder;
    ASSERT_EQ(folder->currentText().toStdString(), program.Home() + "pf");
    folder->setEditText(newUser);
    EXPECT_LE(folder->fontMetrics().horizontalAdvance(newUser), folder->lineEdit()->width() - 4);
    // The sites list still shows its names whole.
    QListWidget* sites = w.Lst_Sites;
    ASSERT_GT(sites->count(), 0);
    for (int i = 0; i < sites->count(); ++i)
        EXPECT_LE(sites->visualItemRect(sites->item(i)).right(), sites->viewport()->width())
            << sites->item(i)->text().toStdString();
    EXPECT_EQ(sites->horizontalScrollBar()->maximum(), 0);
    test::ExpectControlsInsideWithWholeCaptions(w);
}

// Large, the Post page's dates and amounts keep a date's width and show
// their texts whole, a longer date format's too; at any size the Diviner
// lookup's "Edit" lines up with the "..." above and below it.
TEST_F(PostReadingsWindowTest, ValueBoxesKeepTheirWidthAndLookupButtonsLineUp) {
    frm_PostReadingsFile& w = *window;
    QWidget* post = w.SSTab1->widget(0);
    for (const char* format : {"d mmm yyyy HH:MM", "dddd d mmmm yyyy HH:MM"}) {
        SCOPED_TRACE(format);
        w.Cmb_DateFormat->setCurrentText(format);
        w.resize(1600, 1000);
        w.SSTab1->setCurrentIndex(0);
        QApplication::processEvents();
        for (int i : {0, 1, 3, 4, 6, 7}) {
            QLineEdit* box = w.txt_Edit[static_cast<std::size_t>(i)];
            SCOPED_TRACE(box->text().toStdString());
            EXPECT_LE(box->width(), post->width() / 4);
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->width() - 8);
        }
        // The folder and the file take the width instead.
        EXPECT_GT(w.Cmb_CurrentPostFolder->width(), post->width() / 2);
        w.grab().save(QString::fromStdString(test::ArtefactFolder() + "/post_readings_large_" +
                                             (w.txt_Edit[0]->text().size() > 20 ? "long" : "short") + ".png"));
    }
    for (QSize size : {w.minimumSizeHint(), QSize(1600, 1000)}) {
        w.resize(size);
        ShowPageOf(w, w.Cmb_LookupFile2);
        QApplication::processEvents();
        const auto left = [&w](QWidget* b) { return b->mapTo(&w, QPoint(0, 0)).x(); };
        for (QWidget* above : {static_cast<QWidget*>(w.Cmd_GetFolder2), static_cast<QWidget*>(w.Cmd_GetFile[11])}) {
            EXPECT_EQ(left(w.cmd_EditLookupFile[2]), left(above)) << above->objectName().toStdString();
            EXPECT_EQ(w.cmd_EditLookupFile[2]->width(), above->width()) << above->objectName().toStdString();
        }
        EXPECT_GT(left(w.cmd_NewLookupFile[2]), left(w.cmd_EditLookupFile[2]) + w.cmd_EditLookupFile[2]->width());
        test::ExpectControlsInsideWithWholeCaptions(w);
        w.grab().save(QString::fromStdString(test::ArtefactFolder() + "/post_readings_diviner_" +
                                             std::to_string(size.width()) + ".png"));
    }
}

}  // namespace
}  // namespace terva
