// The transfer window as a new user meets it: a list made, files dropped on
// the grid, a flag clicked and the list sent to a folder service.
#include "transfer/ui/frm_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "base/kernel/current_season.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/vb/application.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "comms/transfer/ftp_services_editor.h"
#include "comms/transfer/ui/frm_ftp_services.h"
#include "runtime/settings/settings.h"
#include "runtime/trace/trace_file.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/press.h"
#include "support/ui/tab_order.h"
#include "transfer/run/transfer_window.h"
#include "transfer/transfer_fixtures.h"
#include "transfer/transfer_keys.h"
#include "transfer/ui/frm_backup.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class TransferWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::UseDemoSeason(program));
        server = test::WriteFolderServices(program, "Office");
    }
    QImage Grab(QWidget& w, const std::string& name) { return test::GrabArtefact(w, "frm_Transfer_" + name); }
    std::string server;
};

TEST_F(TransferWindowTest, NewListDroppedFilesGetFlagAndSend) {
    frm_Transfer w;
    w.show();
    EXPECT_EQ(w.windowTitle().right(14), "Transfer files");
    test::ExpectNoMissingCaptions(w);
    // Nothing to sort or move yet.
    EXPECT_FALSE(w.Cmd_Doit[CmdSort]->isEnabled());
    EXPECT_FALSE(w.Cmd_Doit[CmdGet]->isEnabled());
    EXPECT_EQ(w.Cmd_Doit[CmdGet]->text(), "<Get 0 file<");

    program.Messages().inputs = {std::string("north farm")};
    w.Cmd_Doit[CmdNew]->click();
    EXPECT_EQ(TransferWindow().list.ListName, "north_farm");
    w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Office"));
    w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());

    const std::string home = WithTrailingSlash(App().Path());
    QStringList files;
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
        const std::string path = home + "exports/" + name;
        fs::create_directories(home + "exports");
        std::ofstream(path) << name;
        files << QString::fromStdString(path);
    }
    w.DropFiles(files);
    ASSERT_EQ(w.MSFlexGrid1->rowCount(), 3);
    EXPECT_EQ(w.MSFlexGrid1->item(0, 4)->text(), "exports/a.csv");
    EXPECT_EQ(w.MSFlexGrid1->item(2, 4)->text(), "exports/c.csv");
    EXPECT_EQ(w.MSFlexGrid1->item(1, 7)->text(), "Office");

    // A click in the Get column of the first row marks it.
    w.MSFlexGrid1->cellClicked(0, 1);
    EXPECT_EQ(w.Cmd_Doit[CmdGet]->text(), "<Get 1 file<");
    EXPECT_TRUE(w.Cmd_Doit[CmdSave]->isEnabled());
    EXPECT_FALSE(w.MSFlexGrid1->item(0, 1)->icon().isNull());
    EXPECT_TRUE(w.MSFlexGrid1->item(1, 1)->icon().isNull());
    // Send the other two.
    w.MSFlexGrid1->cellClicked(1, 2);
    w.MSFlexGrid1->cellClicked(2, 2);
    EXPECT_EQ(w.Cmd_Doit[CmdSend]->text(), ">Send 2 files>");
    const QImage image = Grab(w, "list");
    // The grid's own back colour shows below the rows.
    const QPoint below = w.MSFlexGrid1->viewport()->mapTo(&w, QPoint(4, w.MSFlexGrid1->viewport()->height() - 4));
    EXPECT_EQ(image.pixelColor(below * image.devicePixelRatio()), QColor(255, 251, 240));

    w.Cmd_Doit[CmdSend]->click();
    EXPECT_EQ(test::ReadFile(server + "/htdocs/exports/b.csv"), "b.csv");
    EXPECT_EQ(test::ReadFile(server + "/htdocs/exports/c.csv"), "c.csv");
    EXPECT_FALSE(fs::exists(server + "/htdocs/exports/a.csv"));
    EXPECT_TRUE(w.Cmd_Doit[CmdClose]->isEnabled());
    Grab(w, "sent");
    w.Cmd_Doit[CmdClose]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_NE(test::ReadFile(SharedFullPath("north_farm.tfr")).find("exports/c.csv~~ 1 ~ 0 ~ 0 "), std::string::npos);
}

// Files dropped again that the list already names add no row and keep their
// flags: the list saved after it is the one saved after the first drop.
TEST_F(TransferWindowTest, FilesDroppedTwiceAreListedOnce) {
    frm_Transfer w;
    w.show();
    program.Messages().inputs = {std::string("south farm")};
    w.Cmd_Doit[CmdNew]->click();
    const std::string home = WithTrailingSlash(App().Path());
    fs::create_directories(home + "exports");
    QStringList files;
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
        std::ofstream(home + "exports/" + name) << name;
        files << QString::fromStdString(home + "exports/" + name);
    }
    const QStringList first{files[0], files[1]};
    w.DropFiles(first);
    w.MSFlexGrid1->cellClicked(0, 2);
    w.Cmd_Doit[CmdSave]->click();
    const std::string once = test::ReadFile(SharedFullPath("south_farm.tfr"));
    ASSERT_NE(once.find("exports/a.csv~~ 1 ~ 0 ~ 0 "), std::string::npos);

    w.DropFiles(first);
    EXPECT_EQ(w.MSFlexGrid1->rowCount(), 2);
    EXPECT_EQ(w.Cmd_Doit[CmdSend]->text(), ">Send 1 file>");
    w.Cmd_Doit[CmdSave]->click();
    EXPECT_EQ(test::ReadFile(SharedFullPath("south_farm.tfr")), once);
    // One more among them is the one row added.
    w.DropFiles({files[1], files[2]});
    ASSERT_EQ(w.MSFlexGrid1->rowCount(), 3);
    EXPECT_EQ(w.MSFlexGrid1->item(2, 4)->text(), "exports/c.csv");
}

// The buttons a send leaves pressable, pressed while its first file is
// copied: "Help" and the list's "Delete" ended as every command ends,
// clearing the run's busy state, so the window read as idle under the run
// ("Cancel" greyed, "Close" free to disconnect it); a service chosen sent
// the rest of the list to that service. The run ends as it began, its two
// files on its service, and only then is the window idle.
TEST_F(TransferWindowTest, APressDuringASendLeavesTheRunBusyAndOnItsService) {
    server = test::WriteFolderServices(program, "Office", "Dead");
    const std::string home = WithTrailingSlash(App().Path());
    fs::create_directories(home + "exports");
    // Large enough that the copy reports its progress, and events run.
    for (const char* name : {"a.csv", "b.csv"}) std::ofstream(home + "exports/" + name) << std::string(4 << 20, 'a');
    struct Case {
        const char* press;
        std::function<void(frm_Transfer&)> act;
    };
    const Case cases[] = {
        {"Help", [](frm_Transfer& w) { w.Cmd_Doit[CmdHelp]->click(); }},
        {"the list's Delete", [](frm_Transfer& w) { w.Cmd_Doit[CmdDeleteList]->click(); }},
        {"another service chosen",
         [](frm_Transfer& w) {
             w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Dead"));
             w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
         }},
    };
    int list = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        fs::remove_all(server + "/htdocs/exports");
        frm_Transfer w;
        w.show();
        program.Messages().inputs = {"farm " + std::to_string(++list)};
        w.Cmd_Doit[CmdNew]->click();
        w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Office"));
        w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
        w.DropFiles({QString::fromStdString(home + "exports/a.csv"), QString::fromStdString(home + "exports/b.csv")});
        w.MSFlexGrid1->cellClicked(0, 2);
        w.MSFlexGrid1->cellClicked(1, 2);
        ASSERT_EQ(w.Cmd_Doit[CmdSend]->text(), ">Send 2 files>");
        bool pressed = false;
        bool busyAfter = false;
        QTimer::singleShot(0, &w, [&] {
            if (!TransferWindow().DoingSomething) return;
            pressed = true;
            c.act(w);
            busyAfter = w.Cmd_Doit[CmdCancel]->isEnabled() && !w.Cmd_Doit[CmdClose]->isEnabled();
        });
        w.Cmd_Doit[CmdSend]->click();
        ASSERT_TRUE(pressed) << "the press came after the run";
        EXPECT_TRUE(busyAfter) << "the window read as idle under the run";
        EXPECT_TRUE(fs::exists(server + "/htdocs/exports/a.csv"));
        EXPECT_TRUE(fs::exists(server + "/htdocs/exports/b.csv"));
        EXPECT_TRUE(w.Cmd_Doit[CmdClose]->isEnabled());
        EXPECT_FALSE(w.Cmd_Doit[CmdCancel]->isEnabled());
        w.close();
    }
}

// A list made with "New" or "Save as" while another list holds a mark not
// yet saved: "New" dropped the mark with the list it left, and the chooser
// stayed empty or on the list left, so "Send" sent that list's file, or
// nothing, and "Save as" stayed off. The mark is kept (in the list left, or
// in the copy), and the chooser names the list the grid shows, the one
// "Send" sends, with the marks the grid shows.
TEST_F(TransferWindowTest, AListMadeFromAnotherIsTheOneTheChooserNamesAndSends) {
    const std::string home = WithTrailingSlash(App().Path());
    fs::create_directories(home + "exports");
    std::ofstream(home + "exports/a.csv") << "a";
    struct Case {
        int press;
        const char* typed;
        const char* made;
        const char* marked;
        int rowsAfter;
    };
    const Case cases[] = {{CmdNew, "farm b", "farm_b", "farm_a", 0},
                          {CmdSaveAs, "farm a copy", "farm_a_copy", "farm_a_copy", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        fs::remove_all(server + "/htdocs");
        fs::create_directories(server + "/htdocs");
        frm_Transfer w;
        w.show();
        program.Messages().inputs = {std::string("farm a")};
        w.Cmd_Doit[CmdNew]->click();
        EXPECT_EQ(w.Cmb_Scenario->currentText(), "farm_a");
        w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Office"));
        w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
        w.DropFiles({QString::fromStdString(home + "exports/a.csv")});
        w.MSFlexGrid1->cellClicked(0, 2);

        program.Messages().inputs = {std::string(c.typed)};
        w.Cmd_Doit[c.press]->click();
        const std::string made = SharedFullPath(std::string(c.made) + ".tfr");
        EXPECT_NE(test::ReadFile(SharedFullPath(std::string(c.marked) + ".tfr")).find("exports/a.csv~~ 1 ~ 0 ~ 0 "),
                  std::string::npos)
            << "the mark was lost";
        EXPECT_EQ(w.Cmb_Scenario->currentText().toStdString(), c.made);
        EXPECT_EQ(w.MSFlexGrid1->rowCount(), c.rowsAfter);
        EXPECT_TRUE(w.Cmd_Doit[CmdSaveAs]->isEnabled());
        ASSERT_TRUE(w.Cmd_Doit[CmdSendList]->isEnabled());
        w.Cmd_Doit[CmdSendList]->click();
        EXPECT_EQ(test::ReadFile(server + "/htdocs/" + c.made + ".tfr"), test::ReadFile(made));
        EXPECT_FALSE(fs::exists(server + "/htdocs/farm_a.tfr"));
        // A mark not yet saved goes with the list sent: the file sent held
        // the list as last saved.
        w.DropFiles({QString::fromStdString(home + "exports/a.csv")});
        w.MSFlexGrid1->cellClicked(0, 1);
        w.Cmd_Doit[CmdSendList]->click();
        EXPECT_NE(test::ReadFile(server + "/htdocs/" + c.made + ".tfr")
                      .find("exports/a.csv~~ " + std::string(c.press == CmdNew ? "0 ~ 1" : "1 ~ 1")),
                  std::string::npos)
            << test::ReadFile(server + "/htdocs/" + c.made + ".tfr");
        w.close();
        fs::remove(SharedFullPath("farm_a.tfr"));
        fs::remove(made);
    }
}

// "..." beside the service chooser opens the services editor; the chooser
// then names a service the editor kept. A rename or a removal of the chosen
// service left the chooser empty with a "Cannot find ftp service" box and
// the folder label on the old folder; now the service the editor left
// current takes its place. A service kept stays chosen.
TEST_F(TransferWindowTest, TheServiceChooserFollowsWhatTheServicesEditorLeft) {
    server = test::WriteFolderServices(program, "Office", "Dead");
    struct Case {
        const char* edit;
        std::function<void(frm_FTPServices&)> act;
        const char* chosen;
        const char* folder;
    };
    const Case cases[] = {
        {"renamed",
         [](frm_FTPServices& e) {
             e.Txt_Service[0]->setText("Office 2");
             e.Txt_Service[5]->setText("htdocs/in");
         },
         "Office 2", "htdocs/in"},
        {"removed", [](frm_FTPServices& e) { e.Cmd_Doit[FtpServicesLogic::CmdRemove]->click(); }, "Dead", ""},
        {"another one changed",
         [](frm_FTPServices& e) {
             e.Lst_Services->setCurrentRow(1);
             e.Txt_Service[5]->setText("elsewhere");
         },
         "Office", "htdocs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        test::WriteFolderServices(program, "Office", "Dead");
        Program().Release<CFtp>();
        frm_Transfer w;
        w.show();
        w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Office"));
        w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
        ASSERT_EQ(w.Lbl_InitialFolder->text(), "htdocs");
        program.Messages().shown.clear();
        bool edited = false;
        QTimer::singleShot(0, &w, [&] {
            frm_FTPServices* e = LoadedFtpServices();
            if (e == nullptr) return;
            edited = true;
            c.act(*e);
            e->Cmd_Doit[FtpServicesLogic::CmdOk]->click();
        });
        w.cmd_EditService->click();
        ASSERT_TRUE(edited);
        EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        EXPECT_EQ(w.Cmb_FTPService->currentText().toStdString(), c.chosen);
        if (*c.folder != '\0') {
            EXPECT_EQ(w.Lbl_InitialFolder->text().toStdString(), c.folder);
        }
        w.close();
    }
}

// Buttons outside the run's own set, pressed while a get runs: the
// notification "Send" set the run's direction to sending, so the files still
// to come were sent over the server's copies instead of fetched; a test
// button could close or reload the season under the run. During a run they
// are off, and the get fetches every file.
TEST_F(TransferWindowTest, ANotificationSendDuringAGetLeavesItFetching) {
    SaveSharedSetting("web", "SMTPServer", Variant("mail.example"));
    const std::string home = WithTrailingSlash(App().Path());
    fs::create_directories(home + "exports");
    fs::create_directories(server + "/htdocs/exports");
    // Large enough that the copy reports its progress, and events run.
    const std::string local(4 << 20, 'l');
    const std::string remote(4 << 20, 'r');
    QStringList files;
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
        std::ofstream(home + "exports/" + name) << local;
        std::ofstream(server + "/htdocs/exports/" + name) << remote;
        files << QString::fromStdString(home + "exports/" + name);
    }
    frm_Transfer w;
    w.show();
    program.Messages().inputs = {std::string("farm g")};
    w.Cmd_Doit[CmdNew]->click();
    w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Office"));
    w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
    w.DropFiles(files);
    for (int row = 0; row < 3; ++row) {
        w.MSFlexGrid1->cellClicked(row, 1);
        w.MSFlexGrid1->cellClicked(row, 2);
    }
    ASSERT_EQ(w.Cmd_Doit[CmdGet]->text(), "<Get 3 files<");
    ASSERT_TRUE(w.Cmd_SendNotifyEmail[0]->isEnabled());
    bool pressed = false;
    bool offDuring = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        if (!TransferWindow().DoingSomething || TransferWindow().TransferredCount < 1) return;
        poll.stop();
        pressed = true;
        offDuring =
            !w.Cmd_SendNotifyEmail[0]->isEnabled() && !w.Cmd_test[0]->isEnabled() && !w.Cmd_test[2]->isEnabled();
        w.Cmd_SendNotifyEmail[0]->click();
    });
    poll.start(0);
    w.Cmd_Doit[CmdGet]->click();
    poll.stop();
    ASSERT_TRUE(pressed) << "the press came after the run";
    EXPECT_TRUE(offDuring);
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(test::ReadFile(home + "exports/" + name) == remote) << "not fetched";
        EXPECT_TRUE(test::ReadFile(server + "/htdocs/exports/" + name) == remote) << "sent over the server's copy";
    }
    EXPECT_TRUE(w.Cmd_SendNotifyEmail[0]->isEnabled());
    EXPECT_TRUE(w.Cmd_test[2]->isEnabled());
    w.close();
}

// Options ticked or typed and the window closed by its close box: nothing
// stored them, so "Get all selected files at start" did not fetch at the
// next start and the address typed was gone. They are stored as "&Close"
// stores them.
TEST_F(TransferWindowTest, OptionsAreKeptWhenTheCloseBoxClosesTheWindow) {
    {
        frm_Transfer w;
        w.show();
        QApplication::processEvents();
        w.Chk_GetAtStart->click();
        w.Chk_CompactDatabase->click();
        w.Txt_NotifyEmail[1]->setText(QStringLiteral("office@farm.example"));
        w.close();
    }
    EXPECT_EQ(GetTransferSettingInteger(keys::TransferGetAtStart), 1);
    EXPECT_EQ(GetTransferSettingInteger(keys::TransferCompactDatabase), 1);
    EXPECT_EQ(GetTransferSetting(keys::TransferNotifyEmailsGetAddress), "office@farm.example");
    frm_Transfer again;
    again.show();
    QApplication::processEvents();
    EXPECT_TRUE(again.Chk_GetAtStart->isChecked());
    EXPECT_EQ(again.Txt_NotifyEmail[1]->text(), "office@farm.example");
    again.close();
}

// Closed after a visit to the services editor, or closed showing the trace
// window, the window reloads at its next showing: either left the window's
// "back from another window" mark set, since no showing spent it, so the
// next opening reloaded nothing and showed the list as it was left, not as
// its file now holds it.
TEST_F(TransferWindowTest, AfterTheServicesEditorTheNextOpeningReloadsTheList) {
    const std::string home = WithTrailingSlash(App().Path());
    fs::create_directories(home + "exports");
    std::ofstream(home + "exports/a.csv") << "a";
    struct Case {
        const char* visit;
        bool editor;
        bool traceShown;
    };
    for (const Case& c : {Case{"the services editor", true, false}, Case{"the trace shown at Close", false, true}}) {
        SCOPED_TRACE(c.visit);
        fs::remove(SharedFullPath("farm_r.tfr"));
        frm_Transfer w;
        w.show();
        program.Messages().inputs = {std::string("farm r")};
        w.Cmd_Doit[CmdNew]->click();
        if (c.editor) {
            QTimer::singleShot(0, &w, [] {
                if (frm_FTPServices* e = LoadedFtpServices()) e->Cmd_Doit[FtpServicesLogic::CmdOk]->click();
            });
            w.cmd_EditService->click();
        }
        // The trace window shown at Close, as the program's messages open it.
        if (c.traceShown) TransferWindow().showTraceIfMessages = [] { return true; };
        w.Cmd_Doit[CmdClose]->click();
        ASSERT_FALSE(w.isVisible());
        // Another computer's copy of the list arrives meanwhile.
        std::ofstream(SharedFullPath("farm_r.tfr"), std::ios::binary) << "FTPSERVICE~Office\r\n"
                                                                      << home << "exports/a.csv~~ 1 ~ 0 ~ 0 \r\n";
        w.show();
        QApplication::processEvents();
        ASSERT_EQ(w.MSFlexGrid1->rowCount(), 1);
        EXPECT_EQ(w.MSFlexGrid1->item(0, 4)->text(), "exports/a.csv");
        w.close();
    }
}

// Files dropped on the grid while a send runs: "&Add" is off then, but the
// drop added the rows under the run, whose loop walks the list. The drop is
// refused until the run has ended.
TEST_F(TransferWindowTest, FilesDroppedDuringASendAreRefused) {
    const std::string home = WithTrailingSlash(App().Path());
    fs::create_directories(home + "exports");
    // Large enough that the copy reports its progress, and events run.
    for (const char* name : {"a.csv", "b.csv"}) std::ofstream(home + "exports/" + name) << std::string(4 << 20, 'a');
    std::ofstream(home + "exports/late.csv") << "late";
    frm_Transfer w;
    w.show();
    program.Messages().inputs = {std::string("farm d")};
    w.Cmd_Doit[CmdNew]->click();
    w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Office"));
    w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
    w.DropFiles({QString::fromStdString(home + "exports/a.csv"), QString::fromStdString(home + "exports/b.csv")});
    w.MSFlexGrid1->cellClicked(0, 2);
    w.MSFlexGrid1->cellClicked(1, 2);
    const QStringList late{QString::fromStdString(home + "exports/late.csv")};
    int rowsDuring = -1;
    QTimer::singleShot(0, &w, [&] {
        if (!TransferWindow().DoingSomething) return;
        w.DropFiles(late);
        rowsDuring = w.MSFlexGrid1->rowCount();
    });
    w.Cmd_Doit[CmdSend]->click();
    ASSERT_GE(rowsDuring, 0) << "the drop came after the run";
    EXPECT_EQ(rowsDuring, 2);
    EXPECT_EQ(w.MSFlexGrid1->rowCount(), 2);
    EXPECT_TRUE(fs::exists(server + "/htdocs/exports/b.csv"));
    // Once the run is over the same drop adds its row.
    w.DropFiles(late);
    EXPECT_EQ(w.MSFlexGrid1->rowCount(), 3);
    w.close();
}

// The list and folder prompts and the list's delete question are in the
// words of the language file.
TEST_F(TransferWindowTest, ThePromptsAndTheDeleteQuestionReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n46568~0~Nom\r\n46569~0~Copier la liste\r\n46570~0~Nouvelle liste\r\n"
                      "46571~0~Nom du dossier\r\n46572~0~Liste :\r\n");
    frm_Transfer w;
    w.show();
    program.Messages().inputs = {std::string("farm l")};
    w.Cmd_Doit[CmdNew]->click();
    ASSERT_FALSE(program.Messages().prompts.empty());
    EXPECT_EQ(program.Messages().prompts.back(), "Nom");
    program.Messages().inputs = {std::nullopt};
    w.Cmd_Doit[CmdNewFolder]->click();
    EXPECT_EQ(program.Messages().prompts.back(), "Nom du dossier");
    program.Messages().answers = {vbNo};
    program.Messages().shown.clear();
    w.Cmd_Doit[CmdDeleteList]->click();
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_NE(program.Messages().shown[0].text.find("Liste : farm_l"), std::string::npos)
        << program.Messages().shown[0].text;
    EXPECT_TRUE(fs::exists(SharedFullPath("farm_l.tfr")));
    w.close();
}

// A new folder has no transfer list: the window opens and closes without a
// box and without a message for the message log.
TEST_F(TransferWindowTest, ANewFolderWithoutAListIsNoFault) {
    const int messagesBefore = Program().TraceSink().messages;
    {
        frm_Transfer w;
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.MSFlexGrid1->rowCount(), 0);
        w.close();
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(Program().TraceSink().messages, messagesBefore);
    EXPECT_FALSE(ShowTraceIfMessages());
}

TEST_F(TransferWindowTest, EveryColumnShowsItsWholeCaption) {
    frm_Transfer w;
    w.show();
    QApplication::processEvents();
    QHeaderView* header = w.MSFlexGrid1->horizontalHeader();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 1; c < w.MSFlexGrid1->columnCount(); ++c) {
        const QString caption = w.MSFlexGrid1->horizontalHeaderItem(c)->text();
        EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(caption) + margins)
            << caption.toStdString();
    }
    Grab(w, "captions");
    w.close();
}

// Tab went first to "Close", then to "Help", and only then into the tabs:
// the row under the tabs comes last, left to right, as it reads.
TEST_F(TransferWindowTest, TabGoesThroughTheTabsBeforeTheButtonsUnderThem) {
    frm_Transfer w;
    w.show();
    QApplication::processEvents();
    const std::vector<QWidget*> chain = test::TabChainIn(w, w);
    ASSERT_GE(chain.size(), 4u);
    const auto at = [&](QWidget* c) { return std::find(chain.begin(), chain.end(), c) - chain.begin(); };
    const auto help = at(w.Cmd_Doit[CmdHelp]);
    const auto close = at(w.Cmd_Doit[CmdClose]);
    ASSERT_LT(close, static_cast<std::ptrdiff_t>(chain.size())) << "Tab never reaches Close";
    EXPECT_EQ(close, static_cast<std::ptrdiff_t>(chain.size()) - 1) << "Close is not the last Tab stop";
    EXPECT_LT(help, close);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (w.SSTab1->isAncestorOf(chain[i])) {
            EXPECT_LT(static_cast<std::ptrdiff_t>(i), help) << chain[i]->objectName().toStdString() << " after Help";
        }
    }
    w.close();
}

// Alt and a letter reaches one control on every tab: a letter two controls
// share only moves the focus between them, so neither acts.
TEST_F(TransferWindowTest, EachAltLetterReachesOneControlOnEveryTab) {
    frm_Transfer w;
    w.show();
    QApplication::processEvents();
    test::ExpectNoSharedMnemonicOnAnyTab(w, *w.SSTab1);
    w.close();
}

TEST_F(TransferWindowTest, SmallestSizeKeepsEveryControlInside) {
    frm_Transfer w;
    test::ExpectEveryTabInsideAtSmallestSize(w, *w.SSTab1);
    Grab(w, "smallest");
    w.close();
}

// A window that goes without its close step (a transfer list with no name
// to be saved under, a backup window let go, the program's end) takes its
// progress and connection label off the program's one transfer object, and
// only its own: a label another window attached since stays. Under the test
// build's AddressSanitizer a call into the window gone fails the case.
TEST_F(TransferWindowTest, AWindowGoneUnclosedLeavesTheTransferObjectNothingOfIt) {
    const std::string season = NativePath(CurrentSeason().DatabaseName());
    struct Window {
        const char* name;
        // Shown, its transfer service used as a user uses it.
        std::function<std::unique_ptr<QWidget>()> open;
    };
    const Window windows[] = {
        {"transfer",
         [] {
             auto w = std::make_unique<frm_Transfer>();
             w->show();
             QApplication::processEvents();
             w->Cmb_FTPService->setCurrentIndex(w->Cmb_FTPService->findText("Office"));
             w->Cmb_FTPService->activated(w->Cmb_FTPService->currentIndex());
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"backup to the web",
         [&] {
             auto w = std::make_unique<Frm_Backup>();
             w->show();
             QApplication::processEvents();
             w->txt_File[0]->setText(QString::fromStdString(season));
             w->txt_File[0]->textEdited(w->txt_File[0]->text());
             w->Cmb_FTPService->setCurrentIndex(w->Cmb_FTPService->findText("Office"));
             w->Cmb_FTPService->activated(w->Cmb_FTPService->currentIndex());
             test::Press(*w, "Also copy zip file to...", "Web");
             program.Messages().answers = {vbYes};
             test::Press(*w, "Backup");
             return std::unique_ptr<QWidget>(std::move(w));
         }},
    };
    for (const Window& window : windows) {
        for (const bool anotherSince : {false, true}) {
            SCOPED_TRACE(std::string(window.name) + (anotherSince ? ", another window's label since" : ""));
            int otherShown = 0;
            {
                std::unique_ptr<QWidget> w = window.open();
                ASSERT_TRUE(Ftp().ConnectedStatusLabel) << "the window attached no label";
                if (anotherSince)
                    Ftp().ConnectedStatusLabel = [&](bool, std::string_view, std::uint32_t) { ++otherShown; };
            }
            EXPECT_EQ(static_cast<bool>(Ftp().ConnectedStatusLabel), anotherSince);
            // Connecting shows its progress and the connection; nothing of
            // the window gone is called.
            EXPECT_TRUE(Ftp().ConfigureService("Office", true));
            Ftp().PublicDisconnect();
            EXPECT_EQ(otherShown > 0, anotherSince);
            Ftp().ConnectedStatusLabel = nullptr;
        }
    }
}

}  // namespace
}  // namespace terva
