// Backups and transfer runs against real servers on 127.0.0.1 (pyftpdlib,
// a private sshd and aiosmtpd, started by tests/peers/peers.sh for ctest).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/vb/application.h"
#include "base/vb/vb_date.h"
#include "comms/outbox/web_settings.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "db/quillon.h"
#include "options/graph_options.h"
#include "runtime/settings/settings.h"
#include "support/database_contents.h"
#include "support/peers.h"
#include "support/test_program.h"
#include "transfer/backup/backup_window.h"
#include "transfer/run/transfer_window.h"
#include "transfer/transfer_fixtures.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using test::Mails;
using test::PeersDir;
using test::PeerWord;

// Sends backups and transfer runs through BackupLogic and TransferLogic to live servers, then
// checks what landed in the server's folder, what came back and what was mailed. SetUp fixes the
// clock, the mail settings and a folder name for the test. WriteService then has to write the
// services file before the logic objects run, since they find their server in it under the name
// "Peer". The servers' folders are on the local disk, so the tests read remote results as ordinary
// files.
class PeerBackupTest : public test::PeerMailTest {
protected:
    void SetUp() override {
        PeerMailTest::SetUp();
        // A skip raised in the base SetUp returns only from that function. Without this check the
        // rest would go on asking for the words of peers that are not there.
        if (IsSkipped()) return;
        // The expected archive name S2026_09_Nov_2026.zip and the mail subject "9 Nov 2026 14:05"
        // are spelled out below, so they hold only with this clock.
        program.SetNow(DateSerial(2026, 11, 9) + TimeSerial(14, 5, 0));
        SaveSharedSetting("Web", "EmailFrom", Variant("me@farm.test"));
        // The mail peer on port 1 takes STARTTLS only.
        SaveSharedSetting("Web", "UseSSL", Variant("1"));
        SaveSharedSetting("Web", "SMTPPort", Variant(PeerWord("smtp/port", 1)));
        // The process id keeps apart test processes running side by side on the same servers, and
        // the test name keeps apart the tests of one process.
        run =
            "run" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    // SFTP gets the peer's root as its initial folder, while FTP leaves it empty and still lands
    // below ftp/root on disk. Callers of this method therefore pass only paths relative to that
    // root.
    void WriteService(const std::string& peer, std::int16_t protocol) {
        FTPService s;
        s.Name = "Peer";
        s.ServerName = "127.0.0.1";
        s.UserName = PeerWord(peer + "/user");
        s.Password = PeerWord(peer + "/password");
        s.InitialFolder = protocol == ProtocolSftp ? PeerWord(peer + "/root") : "";
        s.Protocol = protocol;
        s.Port = PeerWord(peer + "/port");
        // The stream is a temporary: it replaces any earlier services file and is flushed and
        // closed at the end of this statement, so the file is complete before it is read.
        std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary) << ServiceLine(s) << "\r\n";
        // copy_file without options throws when the target exists, so a caller that may run after
        // another SFTP setup has to remove known_hosts first.
        if (protocol == ProtocolSftp) fs::copy_file(PeersDir() + "sftp/known_hosts", program.Home() + "known_hosts");
    }
    std::string run;
};

class PeerBackupUpload : public PeerBackupTest {
protected:
    // A backup to the peer of the protocol, with the notice mailed.
    void BackupAndNotify(const char* peer, std::int16_t protocol, const std::string& served) {
        // Clears the way for the copy in WriteService. Removing a file that does not exist is no
        // error.
        fs::remove(program.Home() + "known_hosts");
        WriteService(peer, protocol);
        const std::string data = test::WriteSeasonFile(program, "terva/S2026.MDB", std::string("season ") + peer);
        BackupLogic logic;
        logic.Load();
        logic.ControlsLoad();
        logic.txt_File[0] = data;
        logic.Chk_CompactDatabase = 0;
        // Destination 1 sends the archive to the service chosen on the next line, into
        // txt_RemoteFolder below that service's initial folder.
        logic.Opt_Destination = 1;
        logic.Cmb_FTPService = "Peer";
        logic.txt_RemoteFolder = run + "/" + peer;
        logic.Chk_SendNotificationEmail = 1;
        logic.Txt_NotificationEmail = "office@farm.test";
        // The mail peer may already hold messages from other tests, so the check is on the growth
        // by one and not on the total.
        const std::size_t mailsBefore = Mails().size();
        ASSERT_TRUE(logic.DoBackupData(false)) << logic.RunMessage;
        const std::string remote = served + run + "/" + peer + "/S2026_09_Nov_2026.zip";
        ASSERT_TRUE(fs::exists(remote)) << remote << ::testing::PrintToString(logic.Lst_Trace);
        // The backup leaves its archive beside the data file as well, which gives the bytes to
        // compare the uploaded copy with.
        EXPECT_EQ(test::ReadFile(remote), test::ReadFile(program.Home() + "terva/S2026_09_Nov_2026.zip"));
        const auto mails = Mails();
        ASSERT_EQ(mails.size(), mailsBefore + 1) << ::testing::PrintToString(logic.Lst_Trace) << logic.RunMessage;
        bool found = false;
        // The subject and the recipient must be found in the same message. All messages are
        // searched, so the order in which Mails returns them does not matter.
        for (const std::string& eml : mails) {
            found = found || (eml.find("Subject: Backup on: 9 Nov 2026 14:05 by: " + GOptions().NotifyName()) !=
                                  std::string::npos &&
                              eml.find("X-Envelope-Rcpt: office@farm.test") != std::string::npos);
        }
        EXPECT_TRUE(found);
    }
};

TEST_F(PeerBackupUpload, OverFtpUnderTheRemoteNameWithTheNoticeMailed) {
    BackupAndNotify("ftp", ProtocolFtp, PeersDir() + "ftp/root/");
}

// A case of its own: the transfer object reads the services file once a
// run, so a file rewritten for a second server in the same run would still
// send to the first.
TEST_F(PeerBackupUpload, OverSftpUnderTheRemoteNameWithTheNoticeMailed) {
    // The slash is added because BackupAndNotify joins this root directly to the run's folder
    // name.
    BackupAndNotify("sftp", ProtocolSftp, PeerWord("sftp/root") + "/");
}

// A backup fetched back by Web restore may hold the register and the
// growers' logins: it arrives readable by its owner alone, over either
// protocol, even where the umask would leave a new file open to all.
TEST_F(PeerBackupTest, AWebRestoreWritesTheArchiveForItsOwnerAlone) {
    // With a umask of 0 a file created in the ordinary way gets mode 0666, so the 0600 expected
    // below has to come from a mode set on purpose. The umask belongs to the whole process, hence
    // the old value is kept.
    const mode_t umaskWas = ::umask(0);
    for (const auto& [peer, protocol] : {std::pair{"ftp", ProtocolFtp}, std::pair{"sftp", ProtocolSftp}}) {
        SCOPED_TRACE(peer);
        fs::remove(program.Home() + "known_hosts");
        WriteService(peer, protocol);
        BackupLogic logic;
        logic.Load();
        logic.ControlsLoad();
        logic.txt_File[0] = test::WriteSeasonFile(program, "terva/S2026.MDB", peer);
        logic.Chk_CompactDatabase = 0;
        logic.Opt_Destination = 1;
        logic.Cmb_FTPService = "Peer";
        logic.txt_RemoteFolder = run + "/" + peer;
        ASSERT_TRUE(logic.DoBackupData(false)) << ::testing::PrintToString(logic.Lst_Trace);
        const std::string folder = program.Home() + "restore/" + peer;
        fs::create_directories(folder);
        // The same object now restores from the service, so it still holds the service and remote
        // folder of the backup just made. Only the local folder to fetch into is new.
        logic.opt_From = 1;
        logic.lbl_Destination[1] = folder;
        program.Messages().answers = {vbOK};
        logic.DoRestoreData();
        const std::string local = folder + "/S2026_09_Nov_2026.zip";
        // The box names the archive by its local path, so the download has got that far before the
        // file's mode is read.
        ASSERT_TRUE(program.Shown("Un-zip file: " + local)) << ::testing::PrintToString(logic.Lst_Trace);
        // The mask drops the set-id and sticky bits and leaves the nine permission bits to
        // compare.
        EXPECT_EQ(fs::status(local).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    ::umask(umaskWas);
}

TEST_F(PeerBackupTest, TransferRunOverFtpSendsZippedAndGetsItBack) {
    WriteService("ftp", ProtocolFtp);
    const std::string home = WithTrailingSlash(App().Path());
    const std::string file = home + run + "/S2026.MDB";
    fs::create_directories(home + run);
    {
        Database d;
        ASSERT_TRUE(CreateDatabaseFile(file, d));
        d->Exec("CREATE TABLE SITES (SiteName TEXT)");
        // The database is closed before its contents are noted and before the run zips the file.
        CloseDatabase(file);
    }
    // Noted before the run, because the file is overwritten twice afterwards: with "older", then
    // by the get.
    const std::string sent = test::DatabaseContents(file);
    TransferLogic t;
    t.Cmb_FTPService = "Peer";
    test::ListToSendZippedAndGetBack(t, file);
    ASSERT_TRUE(t.DoTransfer());
    // The path below App().Path() is kept on the server and the zip flag changes the extension, so
    // S2026.MDB in the run's folder becomes S2026.zip in a folder of the same name.
    EXPECT_TRUE(fs::exists(PeersDir() + "ftp/root/" + run + "/S2026.zip"));
    // Spoils the local file so that a get which did nothing would fail the comparison.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "older";
    t.Direction = 1;
    ASSERT_TRUE(t.DoTransfer());
    EXPECT_EQ(test::DatabaseContents(file), sent);
}

// The bytes so far of a file arriving under a temporary name beside path,
// or under path itself.
std::uintmax_t BytesSoFar(const std::string& path) {
    // With the error code a folder that cannot be opened gives an empty loop and a result of 0
    // instead of an exception.
    std::error_code ec;
    std::uintmax_t most = 0;
    const fs::path p(path);
    for (const auto& e : fs::directory_iterator(p.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        // For big.bin this takes "big.bin" and a name such as ".big.bin.x1", but not
        // "big.bin.old".
        if (name == p.filename().string() || name.starts_with("." + p.filename().string() + ".")) {
            most = std::max(most, e.file_size(ec));
        }
    }
    return most;
}

TEST_F(PeerBackupTest, TransferRunCancelledMidFileStopsWithinASecond) {
    WriteService("ftp", ProtocolFtp);
    const std::string home = WithTrailingSlash(App().Path());
    fs::create_directories(home + run);
    fs::create_directories(PeersDir() + "ftp/root/" + run);
    const std::string served = PeersDir() + "ftp/root/" + run + "/big.bin";
    std::ofstream(served, std::ios::binary).close();
    // 200 << 20 is 209,715,200 bytes. The file is stretched without writing data, and is large
    // enough for Cancel to come while it is still arriving.
    fs::resize_file(served, 200u << 20);
    const std::string local = home + run + "/big.bin";
    TransferLogic t;
    t.Cmb_FTPService = "Peer";
    t.AddNew(local);
    t.list.Record(1).GetFlag = 1;
    t.FixAllFiles();
    t.Direction = 1;
    // The zero time point stands for "not pressed yet", both in the hook and in the check after
    // the run.
    std::chrono::steady_clock::time_point pressed{};
    // The window's input while the file arrives: Cancel once it has begun.
    Ftp().PumpEvents = [&] {
        // The first condition lets Cancel fire once and ends the folder scans after that. The
        // second waits for more than 1,048,576 bytes, so the file is surely under way.
        if (pressed == std::chrono::steady_clock::time_point{} && BytesSoFar(local) > (1u << 20)) {
            pressed = std::chrono::steady_clock::now();
            // This runs inside DoTransfer, which calls the hook while it is receiving.
            t.DoCommand(CmdCancel);
        }
    };
    t.DoTransfer();
    const auto ended = std::chrono::steady_clock::now();
    // The hook holds references to locals of this test, and Ftp() outlives them, so it has to be
    // cleared before the test returns.
    Ftp().PumpEvents = nullptr;
    fs::remove(served);
    // Had Cancel never been pressed, the time measured next would count from the zero time point
    // and mean nothing.
    ASSERT_NE(pressed, std::chrono::steady_clock::time_point{}) << "the file arrived before Cancel";
    const double seconds = std::chrono::duration<double>(ended - pressed).count();
    std::printf("[ figures  ] transfer run cancelled after %.3f s\n", seconds);
    EXPECT_LT(seconds, 1.0);
    EXPECT_FALSE(fs::exists(local));
    // Also catches a partial file left under its temporary name, which the check on the final path
    // would miss.
    EXPECT_EQ(BytesSoFar(local), 0u);
    EXPECT_EQ(t.TransferredCount, 0);
    EXPECT_FALSE(t.DoingSomething);
}

}  // namespace
}  // namespace terva
