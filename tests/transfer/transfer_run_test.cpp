// The transfer run against a folder service, the window's list commands
// and the automatic transfer at start and exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/vb/application.h"
#include "base/vb/vb_date.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "db/quillon.h"
#include "options/graph_options.h"
#include "platform/zip/zip_archive.h"
#include "runtime/settings/settings.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "transfer/run/transfer_window.h"
#include "transfer/transfer_fixtures.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// Drives TransferLogic against a service that is a local folder, so remote files can be planted
// and read below server/htdocs. Most tests add records, set Direction (0 sends, 1 gets), call
// DoTransfer and then compare the files, the message boxes and the counts. Others work the
// window's commands, its captions and the automatic transfer. SetUp fixes the clock, writes the
// services and replaces the mail function with one that stores each message in the fixture. A
// test's steps share one TransferLogic, so its list and settings carry over from one run to the
// next.
class TransferRunTest : public test::ProgramTest {
protected:
    void SetUp() override {
        program.SetNow(DateSerial(2026, 11, 9) + TimeSerial(14, 5, 0));
        server = test::WriteFolderServices(program, "Folder", "Nowhere");
        t.Cmb_FTPService = "Folder";
        // Reports success without sending anything, so a test can look at the recipient, subject
        // and body in mails.
        t.sendMail = [this](const std::string& to, const std::string& subject, const std::string& body,
                            std::string& shown) {
            mails.push_back({to, subject, body});
            shown = "sent";
            return true;
        };
        home = WithTrailingSlash(App().Path());
    }
    // Adds a record and returns its number. The flags come in the order get, send, zip, unlike the
    // send, get, zip of a list file. Empty content creates no file, which is how the tests list a
    // file that is missing on disk.
    int Add(const std::string& rel, const std::string& content, int get, int send, int zip) {
        const std::string path = home + rel;
        // WriteFile takes a path below the program's home, while rel counts from App().Path(), so
        // the path is converted.
        if (!content.empty()) program.WriteFile(fs::relative(path, program.Home()).string(), content);
        t.AddNew(path);
        // Records count from 1, so the one just added has the number FileCount().
        TransferRecord& r = t.list.Record(t.list.FileCount());
        r.GetFlag = static_cast<std::int16_t>(get);
        r.SendFlag = static_cast<std::int16_t>(send);
        r.ZipFlag = static_cast<std::int16_t>(zip);
        t.FixAllFiles();
        return t.list.FileCount();
    }
    std::string Remote(const std::string& rel) { return server + "/htdocs/" + rel; }
    struct Mail {
        std::string to, subject, body;
    };
    TransferLogic t;
    std::string server;
    std::string home;
    std::vector<Mail> mails;
};

TEST_F(TransferRunTest, SendWithFailuresSaysHowManyAndWhich) {
    Add("data/a.csv", "a", 0, 1, 0);
    // Empty content: this file and the next are listed for sending but do not exist.
    Add("data/gone1.csv", "", 0, 1, 0);
    Add("data/gone2.csv", "", 0, 1, 0);
    Add("data/only_get.csv", "g", 1, 0, 0);
    // The notification boxes are indexed by direction, 0 for sending and 1 for receiving.
    t.Chk_NotifyEmail[0] = 1;
    t.Direction = 0;
    // The result is true although two of the three files failed. It says that the run took place,
    // and the failures are told by the box and the mail.
    EXPECT_TRUE(t.DoTransfer());
    EXPECT_EQ(test::ReadFile(Remote("data/a.csv")), "a");
    EXPECT_FALSE(fs::exists(Remote("data/only_get.csv")));
    EXPECT_TRUE(program.Shown("2 files not send\r\n" + home + "data/gone1.csv\r\n" + home + "data/gone2.csv"));
    ASSERT_EQ(mails.size(), 1U);
    // Only a.csv is counted. The file marked for get alone is neither sent nor listed as a failure
    // in this direction.
    EXPECT_EQ(mails[0].subject, "1 file sent on: 9 Nov 2026 14:05 by: " + GOptions().NotifyName());
    EXPECT_NE(mails[0].body.find("\r\n*NOT* sent: "), std::string::npos);
    EXPECT_FALSE(t.DoingSomething);
}

TEST_F(TransferRunTest, ZippedSendAndGetReplaceTheFileInItsOwnFolder) {
    const std::string db = home + "data/S2026.MDB";
    fs::create_directories(home + "data");
    {
        Database d;
        ASSERT_TRUE(CreateDatabaseFile(db, d));
        d->Exec("CREATE TABLE T (N INTEGER)");
        d->Exec("INSERT INTO T VALUES (42)");
        CloseDatabase(db);
    }
    test::ListToSendZippedAndGetBack(t, db);
    ASSERT_TRUE(t.DoTransfer());
    ASSERT_TRUE(fs::exists(Remote("data/S2026.zip")));
    // The receiving side has an older file of the same name.
    { std::ofstream(db, std::ios::binary | std::ios::trunc) << "older"; }
    t.Chk_Archive[1] = 1;
    t.Direction = 1;
    ASSERT_TRUE(t.DoTransfer());
    EXPECT_NE(test::ReadFile(db), "older");
    EXPECT_EQ(DCount(db, "*", "T"), 1);
    // DCount opened the database by its path, so it is closed again here.
    CloseDatabase(db);
    // The older file went to the archive folder first.
    bool archived = false;
    // The archive folder's full name is not fixed here, so the whole data folder is searched for a
    // path containing "archive_2026".
    for (const auto& e : fs::recursive_directory_iterator(home + "data")) {
        if (e.path().string().find("archive_2026") != std::string::npos && e.is_regular_file()) {
            archived = test::ReadFile(e.path().string()) == "older";
        }
    }
    EXPECT_TRUE(archived);
    // The send before it moved a file too, so 1 shows that each run starts its count afresh.
    EXPECT_EQ(t.TransferredCount, 1);
}

TEST_F(TransferRunTest, UnzipFailureIsNotCountedAsReceived) {
    Add("data/r.csv", "old", 1, 0, 1);
    fs::create_directories(Remote("data"));
    // The download itself works and only the unzip fails. The record must then count as not
    // received, and the old r.csv must stay.
    std::ofstream(Remote("data/r.zip"), std::ios::binary) << "not a zip";
    t.Chk_NotifyEmail[1] = 1;
    t.Direction = 1;
    EXPECT_TRUE(t.DoTransfer());
    EXPECT_EQ(t.TransferredCount, 0);
    EXPECT_TRUE(program.Shown("1 file not receive"));
    EXPECT_EQ(test::ReadFile(home + "data/r.csv"), "old");
    ASSERT_EQ(mails.size(), 1U);
    // The first 16 characters are "0 file received ", the part before the date. A count of 0 takes
    // the singular.
    EXPECT_EQ(mails[0].subject.substr(0, 16), "0 file received ");
}

TEST_F(TransferRunTest, DamagedDatabaseDownloadKeepsTheWorkingFile) {
    // Only the record is added here. The file itself is made below as a real database.
    Add("data/W.MDB", "", 1, 0, 0);
    fs::create_directories(home + "data");
    {
        Database d;
        ASSERT_TRUE(CreateDatabaseFile(home + "data/W.MDB", d));
        d->Exec("CREATE TABLE T (N INTEGER)");
        CloseDatabase(home + "data/W.MDB");
    }
    // The exact bytes of the working file, to show after each bad download that it was not
    // touched.
    const std::string before = test::ReadFile(home + "data/W.MDB");
    fs::create_directories(Remote("data"));
    // SQLite reads a file of one byte as an empty database.
    for (const std::string& bytes : {before.substr(0, before.size() / 2) + "torn", std::string("x")}) {
        SCOPED_TRACE(bytes.size());
        // Without this a box from the first content could satisfy the check for the second.
        program.Messages().shown.clear();
        std::ofstream(Remote("data/W.MDB"), std::ios::binary | std::ios::trunc) << bytes;
        t.Direction = 1;
        t.DoTransfer();
        EXPECT_EQ(test::ReadFile(home + "data/W.MDB"), before);
        EXPECT_EQ(t.TransferredCount, 0);
        EXPECT_TRUE(program.Shown("1 file not receive\r\n" + home + "data/W.MDB: the file arrived but "));
    }
}

TEST_F(TransferRunTest, ZippedDatabaseThatIsNoWholeSeasonFileKeepsTheWorkingOne) {
    const std::string working = home + "data/W.MDB";
    Add("data/W.MDB", "", 1, 0, 1);
    fs::create_directories(home + "data");
    {
        Database d;
        ASSERT_TRUE(CreateDatabaseFile(working, d));
        d->Exec("CREATE TABLE SITES (SiteName TEXT)");
        d->Exec("INSERT INTO SITES VALUES ('North 7')");
        CloseDatabase(working);
    }
    const std::string before = test::ReadFile(working);
    // WriteFile serves here for the full path it returns. The empty file is removed again so that
    // the database is created where nothing exists.
    const std::string other = program.WriteFile("server/other.MDB", "");
    fs::remove(other);
    {
        Database d;
        ASSERT_TRUE(CreateDatabaseFile(other, d));
        d->Exec("CREATE TABLE T (N INTEGER)");
        CloseDatabase(other);
    }
    // Each case gives the bytes packed as W.MDB and a piece of the reason that the box has to
    // show.
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"torn", before.substr(0, before.size() / 2) + "torn", "damaged"},
        {"text", std::string(270, 't'), "it is not a database file"},
        {"one byte", "x", "it is not a database file"},
        {"a whole database but no season file", test::ReadFile(other), "no SITES table"},
    };
    fs::create_directories(Remote("data"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.Messages().shown.clear();
        const std::string bad = program.WriteFile("server/W.MDB", c.bytes);
        // A second, harmless entry in the archive, to see what happens to the rest when the
        // database is refused.
        const std::string ini = program.WriteFile("server/TERVA2.INI", "[General]\r\n");
        zip::ZipWriter w;
        ASSERT_TRUE(w.Create(Remote("data/W.zip")));
        ASSERT_TRUE(w.AddFile(bad, "W.MDB"));
        ASSERT_TRUE(w.AddFile(ini, "TERVA2.INI"));
        // Write finishes the archive, so it has to come before the transfer that fetches it.
        ASSERT_TRUE(w.Write());
        t.Direction = 1;
        t.DoTransfer();
        EXPECT_EQ(test::ReadFile(working), before);
        // The refusal covers the whole archive: the other entry is not unpacked either.
        EXPECT_FALSE(fs::exists(home + "data/TERVA2.INI"));
        EXPECT_EQ(t.TransferredCount, 0);
        // One box: the file, and why it was refused.
        ASSERT_EQ(program.Messages().shown.size(), 1U);
        const std::string& box = program.Messages().shown[0].text;
        EXPECT_NE(box.find("1 file not receive\r\n" + home + "data/W.zip: W.MDB in the archive is refused: "),
                  std::string::npos)
            << box;
        EXPECT_NE(box.find(c.why), std::string::npos) << box;
    }
    // The checks still let a whole season file in.
    {
        Database d;
        const std::string good = home + "server/good/W.MDB";
        fs::create_directories(home + "server/good");
        ASSERT_TRUE(CreateDatabaseFile(good, d));
        d->Exec("CREATE TABLE SITES (SiteName TEXT)");
        d->Exec("INSERT INTO SITES VALUES ('South 2')");
        CloseDatabase(good);
        zip::ZipWriter w;
        ASSERT_TRUE(w.Create(Remote("data/W.zip")));
        ASSERT_TRUE(w.AddFile(good, "W.MDB"));
        ASSERT_TRUE(w.Write());
    }
    // Direction is still 1 from the loop above.
    t.DoTransfer();
    EXPECT_EQ(t.TransferredCount, 1);
    // "North 7" was in the working file before, so "South 2" shows that the received database took
    // its place.
    EXPECT_EQ(DLookUp(working, "SiteName", "SITES").ToText(), "South 2");
    CloseDatabase(working);
}

TEST_F(TransferRunTest, ListFetchedFromTheServiceCannotNameOutsideFiles) {
    // The path lies outside the program's home, where other test processes may be writing too,
    // hence the process id in the name.
    const std::string outside = program.Home() + "../outside_" + std::to_string(::getpid()) + ".txt";
    std::ofstream(Remote("outside.txt"), std::ios::binary) << "evil";
    t.AddNew(outside);
    t.list.Record(1).GetFlag = 1;
    // Set by hand in place of fetching a list, so the record is treated as one that came from the
    // service.
    t.listFromWeb = true;
    t.Direction = 1;
    t.DoTransfer();
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_TRUE(program.Shown("1 file not receive"));
}

TEST_F(TransferRunTest, RunThatCannotConnectIsNoSuccess) {
    Add("data/a.csv", "a", 0, 1, 0);
    t.Cmb_FTPService = "Nowhere";
    t.Direction = 0;
    // A run that never reaches its server returns false, unlike one in which single files fail.
    EXPECT_FALSE(t.DoTransfer());
    // The busy mark has to be cleared on this early way out as well.
    EXPECT_FALSE(t.DoingSomething);
}

TEST_F(TransferRunTest, CheckRemoteFoldersMakesEachFolderOnce) {
    Add("data/a.csv", "a", 0, 0, 0);
    Add("data/b.csv", "b", 0, 0, 0);
    Add("x/y/c.csv", "c", 0, 0, 0);
    // This file is under neither root, so its remote name is just top.csv and it needs no folder.
    t.AddNew("/elsewhere/top.csv");
    EXPECT_TRUE(t.CheckRemoteFolders());
    EXPECT_TRUE(fs::is_directory(Remote("data")));
    EXPECT_TRUE(fs::is_directory(Remote("x/y")));
    int checked = 0;
    for (const auto& line : t.Lst_Trace) checked += line.find("checked folder: ") != std::string::npos;
    // Two files share data, one is in x/y and one needs no folder, so four records give two
    // checks.
    EXPECT_EQ(checked, 2);
}

TEST_F(TransferRunTest, GridClickTogglesTheFlagUnderThePointerAndCaptionsFollow) {
    Add("data/a.csv", "a", 0, 0, 0);
    t.list.TFRFileDirty = false;
    t.EnableControls();
    EXPECT_EQ(t.getCaption, "<Get 0 file<");
    EXPECT_FALSE(t.cmdEnabled[CmdGet]);
    // ColumnAtX sets the column that the next GridClick acts on, so it has to be called first.
    // With 1 the click toggles the get flag, and with 4 it leaves that flag alone.
    t.ColumnAtX(1);
    t.GridClick(1);
    EXPECT_EQ(t.list.Record(1).GetFlag, 1);
    EXPECT_TRUE(t.list.TFRFileDirty);
    EXPECT_EQ(t.getCaption, "<Get 1 file<");
    EXPECT_TRUE(t.cmdEnabled[CmdGet]);
    t.ColumnAtX(4);
    t.GridClick(1);
    EXPECT_EQ(t.list.Record(1).GetFlag, 1);
}

TEST_F(TransferRunTest, TheNotificationIsOfferedOnlyWithAnSMTPServer) {
    t.EnableControls();
    EXPECT_FALSE(t.notifyEnabled);
    SaveSharedSetting("web", "SMTPServer", Variant("mail.example"));
    // The server setting is read at each call of EnableControls, so a change shows only after the
    // next one.
    t.EnableControls();
    EXPECT_TRUE(t.notifyEnabled);
}

TEST_F(TransferRunTest, DroppedFilesAppendInOrderWithTheChosenService) {
    t.DropFiles({"/d/1.csv", "/d/2.csv", "/d/3.csv"});
    ASSERT_EQ(t.list.FileCount(), 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(t.list.Record(i).FileName, "/d/" + std::to_string(i) + ".csv");
        EXPECT_EQ(t.list.Record(i).Service, "Folder");
        // Flags are 0 or 1, so a sum of 0 means that none of the three is set.
        EXPECT_EQ(t.list.Record(i).GetFlag + t.list.Record(i).SendFlag + t.list.Record(i).ZipFlag, 0);
        EXPECT_EQ(t.list.Record(i).SizeText, "-1");
    }
}

TEST_F(TransferRunTest, NewRefusesAnExistingListAndSaveAsOverwrites) {
    std::ofstream(SharedFullPath("two_words.tfr"), std::ios::binary) << "FTPSERVICE~\r\n";
    // The space in the typed name becomes an underscore, so "two words" meets the existing
    // two_words.tfr.
    program.Messages().inputs = {std::string("two words")};
    t.DoCommand(CmdNew);
    EXPECT_TRUE(program.Shown("File: " + SharedFullPath("two_words") + ".tfr already exists"));
    Add("data/a.csv", "a", 1, 0, 0);
    // The same name again: Save As replaces the file that New refused to touch.
    program.Messages().inputs = {std::string("two words")};
    t.DoCommand(CmdSaveAs);
    // Add was given get = 1, which the file shows as the second of its three flags.
    EXPECT_EQ(test::ReadFile(SharedFullPath("two_words.tfr")),
              "FTPSERVICE~Folder\r\n" + home + "data/a.csv~~ 0 ~ 1 ~ 0 \r\n");
    EXPECT_EQ(t.list.ListName, "two_words");
}

// The window's boxes are in the words of the language file, around the
// names they show.
TEST_F(TransferRunTest, TheBoxesReadTheLanguageFile) {
    // Each line ties the number of a text to its words. The window puts the names around them, so
    // 46547 and 46548 stand before and after the file name in the first box.
    program.WriteFile("ENG.LNG",
                      "header~\r\n46547~0~Fichier\r\n46548~0~existe deja\r\n46549~0~Dossiers en erreur :\r\n"
                      "46550~0~Pas de message\r\n");
    std::ofstream(SharedFullPath("north.tfr"), std::ios::binary) << "FTPSERVICE~\r\n";
    // The actions run one after another on the same window when ExpectEachSays is called, not
    // while this table is built.
    const test::SaysCase cases[] = {
        {"a new list that exists",
         [&] {
             program.Messages().inputs = {std::string("north")};
             t.DoCommand(CmdNew);
         },
         "Fichier " + SharedFullPath("north") + ".tfr existe deja"},
        {"a remote folder that cannot be made",
         [&] {
             // A file stands where the folder should be.
             std::ofstream(Remote("data"), std::ios::binary) << "in the way";
             Add("data/a.csv", "a", 0, 0, 0);
             t.CheckRemoteFolders();
         },
         "Dossiers en erreur : \r\ndata"},
        {"no run to mail about", [&] { t.Cmd_SendNotifyEmail_Click(0); }, "Pas de message"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
}

// The Get and Send buttons count their files in the words of the language
// file, one file and more told apart.
TEST_F(TransferRunTest, TheGetAndSendCaptionsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n46564~0~Recevoir\r\n46565~0~Envoyer\r\n46566~0~fichier\r\n46567~0~fichiers\r\n");
    // Marked both ways, a.csv counts on both buttons. That makes one file to get, with the
    // singular word, and two to send, with the plural.
    Add("data/a.csv", "a", 1, 1, 0);
    Add("data/b.csv", "b", 0, 1, 0);
    t.EnableControls();
    EXPECT_EQ(t.getCaption, "<Recevoir 1 fichier<");
    EXPECT_EQ(t.sendCaption, ">Envoyer 2 fichiers>");
}

// The count of files a run could not move and the question before a run at
// start-up or exit read the language file, one and more files told apart.
TEST_F(TransferRunTest, TheFailuresAndTheRunQuestionReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n46551~0~fichier non envoye\r\n46554~0~fichiers non recus\r\n"
                      "46555~0~envoyer\r\n46556~0~recevoir\r\n46557~0~fichier(s) ?\r\n");
    // The flags are in the file's order of send, get, zip, so g1.csv is to be received and s1.csv
    // to be sent.
    std::ofstream(SharedFullPath("auto.tfr"), std::ios::binary) << "FTPSERVICE~Folder\r\n"
                                                                << home << "g1.csv~~0~1~0\r\n"
                                                                << home << "s1.csv~~1~0~0\r\n";
    SaveTransferSetting("ListName", "auto");
    SaveTransferSetting("FTPService", "Folder");
    SaveTransferSetting("GetAtStart", "1");
    SaveTransferSetting("SendAtExit", "1");
    // The order matters, since the list grows from case to case. The second run ignores gone1.csv,
    // which is marked for sending only, and so reports two files. The last two cases ask about the
    // one file each way in the saved list auto, not about the records added before.
    const test::SaysCase cases[] = {
        {"one file not sent",
         [&] {
             Add("data/gone1.csv", "", 0, 1, 0);
             t.Direction = 0;
             t.DoTransfer();
         },
         "1 fichier non envoye\r\n" + home + "data/gone1.csv"},
        {"two files not received",
         [&] {
             Add("data/far1.csv", "", 1, 0, 0);
             Add("data/far2.csv", "", 1, 0, 0);
             t.Direction = 1;
             t.DoTransfer();
         },
         "2 fichiers non recus\r\n" + home + "data/far1.csv: it does not exist on the server\r\n" + home +
             "data/far2.csv: it does not exist on the server"},
        {"receive at start-up",
         [&] {
             // The answer No stops the run after the question, so the question is the last box
             // shown. Cancel does the same in the next case.
             program.Messages().answers = {vbNo};
             t.AutoTransferFiles(1);
         },
         "recevoir 1 fichier(s) ?"},
        {"send at exit",
         [&] {
             program.Messages().answers = {vbCancel};
             t.AutoTransferFiles(0);
         },
         "envoyer 1 fichier(s) ?"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Last);
}

// The test buttons' question and status are in the words of the language
// file, around the file they close.
TEST_F(TransferRunTest, TheTestButtonsWordsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n46573~0~fermer :\r\n46574~0~fichier :\r\n46575~0~ferme\r\n");
    // Read before the click, because the name is needed both for the question and for the status
    // after closing.
    const std::string file = Seasons().Sites().DatabaseName().ToText();
    const test::SaysCase cases[] = {
        {"close the season file",
         [&] {
             program.Messages().answers = {vbYes};
             t.Cmd_test_Click(1);
         },
         "fermer : " + file + " ?"},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
    EXPECT_EQ(t.statusText, "fichier : " + file + " ferme");
}

TEST_F(TransferRunTest, AutomaticTransferAtStartAndExit) {
    // With the flags as send, get, zip, two files are to be received (g1, g2) and four to be sent
    // (g2, s1, s2, s3). These are the counts in the questions below.
    std::ofstream(SharedFullPath("auto.tfr"), std::ios::binary) << "FTPSERVICE~Folder\r\n"
                                                                << home << "g1.csv~~0~1~0\r\n"
                                                                << home << "g2.csv~~1~1~0\r\n"
                                                                << home << "s1.csv~~1~0~0\r\n"
                                                                << home << "s2.csv~~1~0~0\r\n"
                                                                << home << "s3.csv~~1~0~0\r\n";
    for (const char* f : {"g1.csv", "g2.csv"}) std::ofstream(Remote(f), std::ios::binary) << "remote " << f;
    // g1.csv gets no local copy, so whether it exists tells if the receive took place.
    for (const char* f : {"g2.csv", "s1.csv", "s2.csv", "s3.csv"})
        program.WriteFile(fs::relative(home + f, program.Home()).string(), f);
    SaveTransferSetting("ListName", "auto");
    SaveTransferSetting("FTPService", "Folder");
    // Off: nothing is loaded or asked.
    EXPECT_EQ(t.AutoTransferFiles(1), vbNo);
    EXPECT_TRUE(program.Messages().shown.empty());

    SaveTransferSetting("GetAtStart", "1");
    SaveTransferSetting("SendAtExit", "1");
    bool hidden = false, unloaded = false;
    // These hooks only note that the window asked to be hidden or unloaded.
    t.hide = [&] { hidden = true; };
    t.unload = [&] { unloaded = true; };
    program.Messages().answers = {vbNo};
    EXPECT_EQ(t.AutoTransferFiles(1), vbNo);
    EXPECT_EQ(program.Messages().shown.back().text, "receive 2 file(s) ?");
    EXPECT_EQ(program.Messages().shown.back().buttons, vbYesNo + vbQuestion);
    EXPECT_FALSE(fs::exists(home + "g1.csv"));

    program.Messages().answers = {vbYes};
    EXPECT_EQ(t.AutoTransferFiles(1), vbYes);
    EXPECT_EQ(test::ReadFile(home + "g1.csv"), "remote g1.csv");
    EXPECT_TRUE(hidden);
    // The automatic mode is reset after the run, so later use of the window does not start another
    // one.
    EXPECT_EQ(t.DoAutoTransfer, fiDoAuto_DoNothing);

    program.Messages().answers = {vbCancel};
    EXPECT_EQ(t.AutoTransferFiles(0), vbCancel);
    EXPECT_EQ(program.Messages().shown.back().text, "send 4 file(s) ?");
    // The question at exit offers Cancel besides Yes and No, and the answer is passed back to the
    // caller. The question at start has only Yes and No.
    EXPECT_EQ(program.Messages().shown.back().buttons, vbYesNoCancel + vbQuestion);
    EXPECT_FALSE(fs::exists(Remote("s1.csv")));

    // With confirmation off the run goes ahead as if Yes had been answered, and the number of
    // boxes stays the same.
    SaveTransferSetting("ConfirmTransfer", "0");
    const auto asked = program.Messages().shown.size();
    EXPECT_EQ(t.AutoTransferFiles(0), vbYes);
    EXPECT_EQ(program.Messages().shown.size(), asked);
    EXPECT_TRUE(fs::exists(Remote("s3.csv")));
    EXPECT_TRUE(unloaded);

    // A list whose file has gone empties the setting; later calls are quiet.
    fs::remove(SharedFullPath("auto.tfr"));
    EXPECT_EQ(t.AutoTransferFiles(0), vbNo);
    // The default given here is not empty, so getting "" back shows that the setting was emptied
    // and the default not used.
    EXPECT_EQ(GetTransferSetting("ListName", "example"), "");
    EXPECT_EQ(t.DoList("", 0), true);
}

}  // namespace
}  // namespace terva
