// The backup window as a new user meets it on the demonstration season:
// the season's database backed up into a chosen folder and fetched back.
#include "transfer/ui/frm_backup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "base/kernel/current_season.h"
#include "base/kernel/message_box.h"
#include "base/paths/path_resolver.h"
#include "base/vb/vb_date.h"
#include "comms/transfer/ftp_services_editor.h"
#include "comms/transfer/ui/frm_ftp_services.h"
#include "db/quillon.h"
#include "platform/db/db_check.h"
#include "platform/zip/zip_archive.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/press.h"
#include "transfer/backup/backup_window.h"
#include "transfer/transfer_fixtures.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class BackupWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::UseDemoSeason(program));
        program.SetNow(DateSerial(2026, 11, 9) + TimeSerial(14, 5, 0));
    }
    QImage Grab(QWidget& w, const std::string& name) { return test::GrabArtefact(w, "Frm_Backup_" + name); }
};

TEST_F(BackupWindowTest, FirstLookShowsTheShippedCaptionsAndDefaults) {
    Frm_Backup w;
    w.show();
    EXPECT_EQ(w.windowTitle().right(17), "Backup data files");
    test::ExpectNoMissingCaptions(w);
    EXPECT_EQ(w.SSTab1->tabText(3), "Trace");
    // The current season's data file, which the demonstration season has.
    EXPECT_EQ(w.txt_File[0]->text().toStdString(), program.Home() + "2025DATA.MDB");
    EXPECT_EQ(w.lbl_LastBackup->text(), "No backup yet");
    EXPECT_TRUE(w.Chk_IncludeDate->isChecked());
    EXPECT_TRUE(w.Opt_Destination[0]->isChecked());
    EXPECT_EQ(w.Lbl_ZipFile->text(), "2025DATA_09_Nov_2026.zip");
    EXPECT_EQ(w.Cmd_DoIt[1]->text(), "&Backup");
    Grab(w, "first_look");
    w.close();
}

// A new user finds the program's backup folder in both folder boxes, and
// the restore folder takes what is typed into it.
TEST_F(BackupWindowTest, FolderBoxesStartAtTheBackupFolderAndTakeTyping) {
    Frm_Backup w;
    w.show();
    QApplication::processEvents();
    for (QLineEdit* box : w.lbl_Destination) EXPECT_EQ(box->text().toStdString(), program.Home() + "Backup");
    const QString typed = QString::fromStdString(program.Home() + "restored");
    w.lbl_Destination[1]->setFocus();
    w.lbl_Destination[1]->selectAll();
    w.lbl_Destination[1]->insert(typed);
    EXPECT_EQ(w.lbl_Destination[1]->text(), typed);
    EXPECT_EQ(BackupWindow().lbl_Destination[1], typed.toStdString());
    w.close();
}

TEST_F(BackupWindowTest, BackupOfTheDemonstrationSeasonAndItsRestore) {
    const std::string season = NativePath(CurrentSeason().DatabaseName());
    ASSERT_TRUE(fs::exists(season)) << season;
    const std::string copies = program.Home() + "copies";
    fs::create_directories(copies);
    Frm_Backup w;
    w.show();
    w.txt_File[0]->setText(QString::fromStdString(season));
    w.txt_File[0]->textEdited(w.txt_File[0]->text());
    w.lbl_Destination[0]->setText(QString::fromStdString(copies));
    test::Press(w, "Drive:");
    const QString archive = w.Lbl_ZipFile->text();
    EXPECT_TRUE(archive.endsWith("_09_Nov_2026.zip")) << archive.toStdString();
    program.Messages().answers = {vbYes};
    test::Press(w, "Backup");
    // The one question, then the result on the status line and the trace.
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_NE(program.Messages().shown[0].text.find("+1 file(s)"), std::string::npos);
    const std::string copy = copies + "/" + fs::path(archive.toStdString()).filename().string();
    ASSERT_TRUE(fs::exists(copy));
    zip::ZipReader r;
    ASSERT_TRUE(r.Open(copy));
    EXPECT_EQ(r.Count(), 1);
    EXPECT_EQ(w.lbl_LastBackup->text(), "14:05  9 Nov 2026");
    EXPECT_EQ(BackupWindow().statusText, "1 file(s) zipped ,copied");
    EXPECT_EQ(w.txt_File[1]->text().toStdString(), copy);
    EXPECT_TRUE(w.Cmd_DoIt[0]->isEnabled());
    Grab(w, "backed_up");

    // Restore from the drive names the archive to unpack.
    w.SSTab1->setCurrentIndex(1);
    test::Press(w, "Drive");
    program.Messages().answers = {vbOK, vbOK};
    test::Press(w, "Restore");
    EXPECT_TRUE(program.Shown("Un-zip file: " + copy));
    Grab(w, "restore");
    test::Press(w, "Close");
    EXPECT_FALSE(w.isVisible());
}

// The boxes that say where the archive goes, changed once the question
// has been answered and the run zips: "None" chosen had left the archive
// uncopied, another service had sent it there. The archive goes where the
// question said, and the boxes are off until the run ends.
TEST_F(BackupWindowTest, ABoxChangedDuringTheRunLeavesTheArchiveWhereTheQuestionSaid) {
    const std::string server = test::WriteFolderServices(program, "Office", "Dead");
    const std::string season = NativePath(CurrentSeason().DatabaseName());
    const std::string copies = program.Home() + "copies";
    fs::create_directories(copies);
    const auto zips = [](const std::string& folder) {
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(folder)) n += e.path().extension() == ".zip" ? 1 : 0;
        return n;
    };
    struct Case {
        const char* change;
        int destination;  // Drive, Web
        std::string folder;
        std::function<void(Frm_Backup&)> act;
    };
    const Case cases[] = {
        {"None chosen", 0, copies, [](Frm_Backup& w) { w.Opt_Destination[2]->click(); }},
        {"another service chosen", 1, server,
         [](Frm_Backup& w) {
             w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Dead"));
             w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Frm_Backup w;
        w.show();
        w.txt_File[0]->setText(QString::fromStdString(season));
        w.txt_File[0]->textEdited(w.txt_File[0]->text());
        w.lbl_Destination[0]->setText(QString::fromStdString(copies));
        w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Office"));
        w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
        w.Opt_Destination[static_cast<std::size_t>(c.destination)]->click();
        const int before = zips(c.folder);
        bool changed = false;
        bool off = false;
        QTimer::singleShot(0, &w, [&] {
            changed = BackupWindow().RunState == 1;
            off = !w.Cmb_FTPService->isEnabled() && !w.Opt_Destination[2]->isEnabled() && !w.cmd_file[0]->isEnabled();
            c.act(w);
        });
        program.Messages().answers = {vbYes};
        test::Press(w, "Backup");
        ASSERT_TRUE(changed) << "the change came after the run";
        EXPECT_TRUE(off) << "the boxes were on during the run";
        EXPECT_EQ(zips(c.folder), before + 1);
        EXPECT_TRUE(w.Cmb_FTPService->isEnabled());
        w.close();
    }
}

// A data file named without a folder is the program folder's: its archive
// is made beside it there, where it was written wherever the program had
// been started from, and the restore box names it where it is.
TEST_F(BackupWindowTest, TheArchiveOfADataFileNamedWithoutAFolderIsMadeBesideIt) {
    const std::string name = "2025DATA_09_Nov_2026.zip";
    const fs::path started = fs::current_path() / name;
    ASSERT_FALSE(fs::exists(started));
    Frm_Backup w;
    w.show();
    w.txt_File[0]->setText("2025DATA.MDB");
    w.txt_File[0]->textEdited(w.txt_File[0]->text());
    w.Opt_Destination[2]->click();
    program.Messages().answers = {vbYes};
    test::Press(w, "Backup");
    EXPECT_TRUE(fs::exists(program.Home() + name));
    EXPECT_FALSE(fs::exists(started));
    EXPECT_EQ(w.txt_File[1]->text().toStdString(), program.Home() + name);
    EXPECT_EQ(BackupWindow().statusText, "1 file(s) zipped ");
    fs::remove(started);
    w.close();
}

// A register whose seasons are all deleted has no season file: its own
// file was offered as the data file and zipped as the season's backup. The
// box offers nothing, and Backup with nothing or the register's own file
// named says there is no season, makes no archive and keeps the last time.
TEST_F(BackupWindowTest, ARegisterWithoutSeasonsHasNoSeasonToBackUp) {
    const std::string registerFile = program.Home() + "ALLSEAS.MDB";
    ASSERT_TRUE(DoActionQuery("DELETE FROM YEARS", registerFile));
    Seasons().SetDatabaseName("");
    Seasons().SetDatabaseName(registerFile);
    Seasons().RefreshSeasons();
    ASSERT_LE(Seasons().RID(), 0);
    const auto archives = [&] {
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(program.Home())) {
            n += e.path().extension() == ".zip" ? 1 : 0;
        }
        return n;
    };
    // Nothing stored yet, then the register's own file as an earlier
    // window stored it.
    for (const std::string stored : {"", "ALLSEAS.MDB"}) {
        SCOPED_TRACE("data file stored: " + stored);
        if (!stored.empty()) SaveSharedSetting("Backup", "BackupFile", Variant(stored));
        Frm_Backup w;
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.txt_File[0]->text().toStdString(), stored);
        if (stored.empty()) {
            EXPECT_EQ(w.Lbl_ZipFile->text(), "");
        }
        program.Messages().shown.clear();
        program.Messages().answers = {vbYes};
        test::Press(w, "Backup");
        ASSERT_EQ(program.Messages().shown.size(), 1U);
        EXPECT_EQ(program.Messages().shown[0].text,
                  "There is no season to back up: make one with Seasons > New, or choose a season's data file");
        EXPECT_EQ(archives(), 0);
        EXPECT_EQ(w.lbl_LastBackup->text(), "No backup yet");
        EXPECT_TRUE(w.Cmd_DoIt[0]->isEnabled());
        w.close();
    }
    // Nor is one offered at exit.
    SaveSharedSetting("Backup", "AutomaticBackup", Variant(std::string("1")));
    program.Messages().shown.clear();
    EXPECT_EQ(BackupWindow().DoAutomaticBackup(), vbNo);
    EXPECT_TRUE(program.Messages().shown.empty());
}

// Alt and a letter reaches one control on every tab: a letter two controls
// share only moves the focus between them, so neither acts.
// "edit" beside the service box opens the services editor: a service it
// renamed gives way to the one it left current, where the box was left
// naming nothing with a "Cannot find ftp service" box.
TEST_F(BackupWindowTest, TheServiceBoxFollowsAServiceTheEditorRenamed) {
    test::WriteFolderServices(program, "Office", "Dead");
    Frm_Backup w;
    w.show();
    w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Office"));
    w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
    program.Messages().shown.clear();
    bool edited = false;
    QTimer::singleShot(0, &w, [&] {
        frm_FTPServices* e = LoadedFtpServices();
        if (e == nullptr) return;
        edited = true;
        e->Txt_Service[0]->setText("Office 2");
        e->Cmd_Doit[FtpServicesLogic::CmdOk]->click();
    });
    w.Cmd_NewService->click();
    ASSERT_TRUE(edited);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(w.Cmb_FTPService->currentText(), "Office 2");
    w.close();
}

// Closed after a visit to the services editor, the window loads its
// boxes again at its next showing (the data file of the season then
// current among them): the editor left the window's "back from another
// window" mark set, so the next opening loaded nothing.
TEST_F(BackupWindowTest, AfterTheServicesEditorTheNextOpeningLoadsTheBoxes) {
    Frm_Backup w;
    w.show();
    QTimer::singleShot(0, &w, [] {
        if (frm_FTPServices* e = LoadedFtpServices()) e->Cmd_Doit[FtpServicesLogic::CmdOk]->click();
    });
    w.Cmd_NewService->click();
    w.Cmd_DoIt[0]->click();
    ASSERT_FALSE(w.isVisible());
    SaveSharedSetting("Backup", "NotificationEmail", Variant("office@farm.example"));
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.Txt_NotificationEmail->text(), "office@farm.example");
    w.close();
}

TEST_F(BackupWindowTest, EachAltLetterReachesOneControlOnEveryTab) {
    Frm_Backup w;
    w.show();
    QApplication::processEvents();
    test::ExpectNoSharedMnemonicOnAnyTab(w, *w.SSTab1);
    w.close();
}

TEST_F(BackupWindowTest, SmallestSizeKeepsEveryControlInside) {
    Frm_Backup w;
    test::ExpectEveryTabInsideAtSmallestSize(w, *w.SSTab1);
    Grab(w, "smallest");
    w.close();
}

// A real first start (the demonstration install in a new program folder),
// then File > Backup data as it opens: the archive holds the current
// season's file whole, no box speaks of a missing file or a post folder
// joined twice, and the last backup's time is set. Once with the defaults,
// once with every other kind of file asked for as well.
TEST(BackupFirstStart, BacksUpTheDemonstrationSeasonWholeWithItsDefaults) {
    for (const bool others : {false, true}) {
        SCOPED_TRACE(others ? "every other kind too" : "the defaults");
        test::TestProgram program;
        ASSERT_TRUE(test::StartAsNewUser(program));
        program.SetNow(DateSerial(2026, 11, 9) + TimeSerial(14, 5, 0));
        BackupLogic logic;
        logic.Load();
        logic.ControlsLoad();
        const std::string season = program.Home() + "2025DATA.MDB";
        EXPECT_EQ(logic.txt_File[0], season);
        EXPECT_EQ(logic.lbl_LastBackup, "No backup yet");
        if (others) logic.Chk_IncludeOthers = {0, 1, 1, 1};
        ASSERT_TRUE(logic.DoBackupData(false)) << logic.RunMessage;
        for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
        for (const std::string& line : logic.Lst_Trace) {
            EXPECT_EQ(line.find("File not found"), std::string::npos) << line;
            EXPECT_EQ(line.find("No file name"), std::string::npos) << line;
            EXPECT_EQ(line.find("PostFile/PostFile"), std::string::npos) << line;
        }
        EXPECT_EQ(logic.lbl_LastBackup, "14:05  9 Nov 2026");
        EXPECT_DOUBLE_EQ(BackupLogic().LastBackup(), DateSerial(2026, 11, 9) + TimeSerial(14, 5, 0));

        const std::string archive = logic.lbl_Destination[0] + "/2025DATA_09_Nov_2026.zip";
        zip::ZipReader reader;
        ASSERT_TRUE(reader.Open(archive)) << archive << ": " << reader.LastError();
        const std::int64_t entry = reader.FindFile("2025DATA.MDB");
        ASSERT_GE(entry, 0);
        const std::string copy = program.Home() + "unpacked.MDB";
        {
            const int fd = ::open(copy.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            EXPECT_TRUE(reader.ExtractEntry(entry, fd)) << reader.LastError();
            ::close(fd);
        }
        std::string why;
        EXPECT_TRUE(db::DatabaseIsWhole(copy, why)) << why;
        std::vector<std::string> tables;
        ASSERT_TRUE(db::DatabaseTables(copy, tables, why)) << why;
        EXPECT_NE(std::find(tables.begin(), tables.end(), "SITES"), tables.end());
    }
}

}  // namespace
}  // namespace terva
