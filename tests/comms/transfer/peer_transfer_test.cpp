// Transfers against real servers on 127.0.0.1, started for these tests by
// tests/peers/peers.sh, which leaves each server's port, user and password in
// a folder named by TERVA_PEERS_DIR.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/text/encrypt.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "options/system_options.h"
#include "runtime/files/file_ops.h"
#include "runtime/settings/settings.h"
#include "support/fake_list_view.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// Reads one value that a server left behind, and gives an empty string when the folder is not
// named. Line ends are stripped because the values go straight into ports, names and passwords.
std::string PeerFile(const std::string& name) {
    const char* dir = std::getenv("TERVA_PEERS_DIR");
    if (!dir) return {};
    std::string text = test::ReadFile(std::string(dir) + "/" + name);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Base of the tests for each kind of server: it supplies a client, the statuses in the order
// reported, and builders for services and local files. A derived class writes its service in
// SetUp, and a test may write another before it first calls ConfigureService.
class PeerTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // The skip returns from this function alone, so a derived SetUp has to ask IsSkipped()
        // before it goes on.
        if (!std::getenv("TERVA_PEERS_DIR")) GTEST_SKIP() << "the servers run under ctest (fixture transfer_peers)";
        fs::create_directories(fs::path(SharedFullPath("x")).parent_path());
        program.SetNow(46000.5);
        ftp.StatusLabel = [this](std::string_view text, std::uint32_t) { statuses.emplace_back(text); };
    }
    // Replaces the whole file, so the service written last is the one known.
    void WriteService(const FTPService& service) {
        std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary) << ServiceLine(service) << "\r\n";
    }
    // The peer's name is its folder, which holds the user, password and port files. The service is
    // named Peer whatever the server, so tests connect to the same name.
    FTPService Service(std::string_view peer, std::int16_t protocol, const std::string& folder) {
        FTPService s;
        s.Name = "Peer";
        s.ServerName = "127.0.0.1";
        s.UserName = PeerFile(std::string(peer) + "/user");
        s.Password = PeerFile(std::string(peer) + "/password");
        s.InitialFolder = folder;
        s.Lowercase = 0;
        // Sent files are logged, which the change log checks depend on.
        s.LogFilesSent = 1;
        s.Protocol = protocol;
        s.Port = PeerFile(std::string(peer) + "/port");
        return s;
    }
    std::string Local(const std::string& name, const std::string& content) {
        const std::string path = program.Home() + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    CFtp ftp;
    std::vector<std::string> statuses;
};

// The folder the browser is shown: three files and two folders.
void MakeBrowsedFolder(const std::string& folder) {
    // The names mix upper and lower case and are made out of order, so a listing that sorts by
    // case or keeps the server's order fails. The 20480 bytes are there to show the thousands
    // separator, as 20,480.
    fs::create_directories(folder + "/zeta");
    fs::create_directories(folder + "/Archive");
    std::ofstream(folder + "/notes.txt") << "n";
    std::ofstream(folder + "/Beta.csv") << "b";
    std::ofstream(folder + "/alpha.csv") << std::string(20480, 'a');
}

// The rows' texts and first sub-items.
std::vector<std::string> Rows(const test::FakeListView& view) {
    std::vector<std::string> rows;
    // Each row becomes one string such as "Beta.csv|1", so a whole listing is compared at once.
    for (int r = 0; r < view.RowCount(); ++r) rows.push_back(view.RowText(r) + "|" + view.SubItem(r, 1));
    return rows;
}

// The parent comes first, then folders, then files, both sorted without regard to case: alpha
// before Beta.
const std::vector<std::string> kBrowsedRows = {"..|[parent]",      "Archive|[DIR]", "zeta|[DIR]",
                                               "alpha.csv|20,480", "Beta.csv|1",    "notes.txt|1"};

// --- FTP ---

class PeerFtp : public PeerTest {
protected:
    void SetUp() override {
        PeerTest::SetUp();
        // Needed before the next line: with the variable unset, getenv gives null, and a string
        // cannot be built from that.
        if (IsSkipped()) return;
        root = std::string(std::getenv("TERVA_PEERS_DIR")) + "/ftp/root";
        WriteService(Service("ftp", ProtocolFtp, "htdocs"));
    }
    std::string root;
};

// The log-ins the server has seen so far.
int FtpLogins() {
    // The log covers every session since the server started, so callers compare the counts before
    // and after their own work.
    const std::string log = test::ReadFile(std::string(std::getenv("TERVA_PEERS_DIR")) + "/ftp/server.log");
    int n = 0;
    // Each search starts one past the last match, so no log-in is counted twice.
    for (auto at = log.find("logged in"); at != std::string::npos; at = log.find("logged in", at + 1)) ++n;
    return n;
}

TEST_F(PeerFtp, PutMakesTheFoldersSendsTheFileAndLogsIt) {
    // Taken before connecting, so the difference at the end is this test's own log-ins.
    const int loginsBefore = FtpLogins();
    ASSERT_TRUE(ftp.ConfigureService("Peer", true));
    EXPECT_EQ(ftp.CurrentFolder(), "/htdocs");
    ASSERT_TRUE(ftp.CheckDirectory("growers/north/week.htm"));
    EXPECT_TRUE(fs::is_directory(root + "/htdocs/growers/north"));

    static const char bytes[] = "<p>\r\nbinary \0\xff bytes</p>\n";
    // The zero byte and the line ends would be changed by a text-mode transfer; comparing the
    // files shows that they arrive untouched.
    const std::string page = Local("week.htm", std::string(bytes, sizeof bytes - 1));
    ASSERT_TRUE(ftp.PutFile(page, "growers/north/week.htm"));
    EXPECT_EQ(test::ReadFile(root + "/htdocs/growers/north/week.htm"), test::ReadFile(page));

    const std::string log = test::ReadFile(ChangeLogName(0));
    EXPECT_TRUE(log.starts_with("Date/Time,LocalFile,Direction,Server,RemoteFile\r\n")) << log;
    // The remote name is the full path on the server, built from the service's folder and the
    // relative name.
    EXPECT_TRUE(log.ends_with(", send, 127.0.0.1, /htdocs/growers/north/week.htm\r\n")) << log;

    // Back again, over the same session; what a download killed an hour
    // ago left beside the file goes.
    const std::string copy = Local("copy.htm", "old");
    // The leftover's name is a dot, the local file's name, another dot and a suffix, the form a
    // download uses while it is being written.
    const std::string killed = Local(".copy.htm.0123456789ab", "half");
    // Made a moment ago, the file is dated back an hour so that it looks abandoned and not like a
    // download still running.
    fs::last_write_time(killed, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(ftp.GetFile("growers/north/week.htm", copy));
    EXPECT_EQ(test::ReadFile(copy), test::ReadFile(page));
    EXPECT_FALSE(fs::exists(killed));
    ftp.PublicDisconnect();
    // Folders found missing on the way did not cost a log-in each.
    EXPECT_EQ(FtpLogins() - loginsBefore, 1);
}

// A batch of small uploads on one session: each takes milliseconds, so one
// that takes half a second was kept waiting by the client (it used to sit
// out a whole second after every few EPSV replies).
TEST_F(PeerFtp, SmallUploadsInARowAreNotKeptWaiting) {
    constexpr int kUploads = 200;
    const std::string page = Local("small.htm", std::string(2048, 'p'));
    const int loginsBefore = FtpLogins();
    ASSERT_TRUE(ftp.ConfigureService("Peer", true));
    // One call is enough for the batch, since all the files go into the same folder; the file name
    // in it does not matter.
    ASSERT_TRUE(ftp.CheckDirectory("row/0.htm"));
    int slow = 0;
    double longest = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kUploads; ++i) {
        // A steady clock is used because a change of the system's time would distort the figures.
        const auto before = std::chrono::steady_clock::now();
        ASSERT_TRUE(ftp.PutFile(page, "row/" + std::to_string(i) + ".htm")) << i;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        longest = std::max(longest, seconds);
        if (seconds >= 0.5) ++slow;
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ figures  ] %d uploads of 2 KB: %.2f s, longest %.3f s\n", kUploads, total, longest);
    ftp.PublicDisconnect();
    // One hiccup of a loaded machine is allowed; the waits came by the dozen.
    EXPECT_LE(slow, 1) << "uploads of half a second or more";
    // File 199 is the last of the 200, so its content shows that the batch was still sound at its
    // end.
    EXPECT_EQ(test::ReadFile(root + "/htdocs/row/199.htm"), test::ReadFile(page));
    // One log-in for all 200 files proves that the session was kept, not opened again to get round
    // a wait.
    EXPECT_EQ(FtpLogins() - loginsBefore, 1);
}

TEST_F(PeerFtp, MissingRemoteFileKeepsTheOldLocalFile) {
    ASSERT_TRUE(ftp.ConfigureService("Peer", true));
    const std::string local = Local("old.csv", "old");
    EXPECT_FALSE(ftp.GetFile("missing.csv", local));
    ASSERT_GE(statuses.size(), 2U);
    EXPECT_EQ(statuses[statuses.size() - 2], "/htdocs/missing.csv does not exist on server");
    EXPECT_EQ(statuses.back(), "/htdocs/missing.csv failed download");
    // The old content is still there, so the local file is not emptied before the server has
    // answered.
    EXPECT_EQ(test::ReadFile(local), "old");
}

// The bytes so far of a file being written under a temporary name beside
// path, or of path itself.
std::uintmax_t BytesSoFar(const std::string& path) {
    // With an error code the walk does not throw: a folder that cannot be opened gives 0.
    std::error_code ec;
    std::uintmax_t most = 0;
    const fs::path p(path);
    for (const auto& e : fs::directory_iterator(p.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        // For big.bin this matches big.bin itself and names such as .big.bin.0123, but not a
        // longer name such as big.bin2.
        if (name == p.filename().string() || name.starts_with("." + p.filename().string() + ".")) {
            most = std::max(most, e.file_size(ec));
        }
    }
    return most;
}

// A sparse file of that size, made at once.
void MakeBigFile(const std::string& path, std::uintmax_t size) {
    std::ofstream(path, std::ios::binary).close();
    // Growing an empty file adds zeros without writing them, which is why 200 MB takes no time.
    fs::resize_file(path, size);
}

TEST_F(PeerFtp, LongTransferIsCancelledWithinASecondAndLeavesNoPartialFile) {
    // 200 MiB, or 209,715,200 bytes: large enough that the transfer is still running when the test
    // presses Cancel.
    constexpr std::uintmax_t kBig = 200u << 20;
    MakeBigFile(root + "/htdocs/big.bin", kBig);
    const std::string local = program.Home() + "big.bin";
    const std::string upload = program.Home() + "up.bin";
    MakeBigFile(upload, kBig);
    // A get is watched beside the local name and a put in the server's folder, because that is
    // where each one's bytes pile up.
    struct Case {
        const char* name;
        std::function<bool()> transfer;
        std::string watched;  // where the bytes arrive
        std::string final;    // what must not be there afterwards
    } cases[] = {
        {"get", [&] { return ftp.GetFile("big.bin", local); }, local, local},
        {"put", [&] { return ftp.PutFile(upload, "up.bin"); }, root + "/htdocs/up.bin", root + "/htdocs/up.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Connected anew for each case, because a cancelled transfer leaves the client
        // disconnected, as checked at the end of the loop.
        ASSERT_TRUE(ftp.ConfigureService("Peer", true));
        program.Messages().shown.clear();
        // The zero time means that Cancel has not been pressed yet.
        std::chrono::steady_clock::time_point pressed{};
        int pumps = 0;
        // The window's input while the transfer runs: the user presses
        // Cancel once the file has begun to move.
        ftp.PumpEvents = [&] {
            ++pumps;
            // Another command clicked meanwhile must not touch the session in use.
            if (pumps == 1) {
                // The client calls this hook from inside its own transfer, so these calls arrive
                // while the session is in use. They have to be turned away, and the disconnect
                // must leave the session alone, or the running transfer would break before Cancel.
                EXPECT_FALSE(ftp.ConfigureService("Peer", true));
                EXPECT_FALSE(ftp.GetFile("small.csv", program.Home() + "inner.csv"));
                ftp.PublicDisconnect();
            }
            // Waits for more than 1 MiB, or 1,048,576 bytes, to be sure that data is moving, and
            // presses once.
            if (pressed == std::chrono::steady_clock::time_point{} && BytesSoFar(c.watched) > (1u << 20)) {
                pressed = std::chrono::steady_clock::now();
                ftp.UserCancel(true);
            }
        };
        EXPECT_FALSE(c.transfer());
        const auto ended = std::chrono::steady_clock::now();
        // The hook refers to variables of this pass, so it is removed before they go, and before
        // the ASSERT below that could leave the test.
        ftp.PumpEvents = nullptr;
        // Without this check a transfer that failed early for some other reason would pass as a
        // cancelled one.
        ASSERT_NE(pressed, std::chrono::steady_clock::time_point{})
            << "the transfer ended before Cancel, pumps " << pumps;
        const double seconds = std::chrono::duration<double>(ended - pressed).count();
        std::printf("[ figures  ] %s cancelled after %.3f s\n", c.name, seconds);
        EXPECT_LT(seconds, 1.0);
        EXPECT_FALSE(fs::exists(c.final));
        // Fewer bytes than the whole file shows that the transfer really was cut short.
        EXPECT_LT(BytesSoFar(c.watched), kBig);
        // The user's own Cancel is no failure to put in a box.
        EXPECT_TRUE(program.Messages().shown.empty());
        EXPECT_FALSE(ftp.Connected());
    }
    // Nothing of the cut-off download is left beside the local name.
    for (const auto& e : fs::directory_iterator(program.Home())) {
        EXPECT_FALSE(e.path().filename().string().starts_with(".big.bin.")) << e.path();
    }
    // And the next transfer works as ever.
    ASSERT_TRUE(ftp.ConfigureService("Peer", true));
    const std::string small = Local("small.csv", "s");
    EXPECT_TRUE(ftp.PutFile(small, "small.csv"));
    // The server's folder is shared by the tests and outlives them, so the big file is taken away.
    fs::remove(root + "/htdocs/big.bin");
}

TEST_F(PeerFtp, EmptyRemoteFileExistsAndDeletesAndRenames) {
    ASSERT_TRUE(ftp.ConfigureService("Peer", true));
    // With no bytes to go by, a size of 0 must not be taken for a missing file.
    std::ofstream(root + "/htdocs/empty.txt").close();
    EXPECT_TRUE(ftp.RemoteFileExists("empty.txt"));
    ASSERT_TRUE(ftp.RenameFile("empty.txt", "moved.txt"));
    EXPECT_TRUE(fs::exists(root + "/htdocs/moved.txt"));
    ASSERT_TRUE(ftp.DeleteFile("moved.txt"));
    EXPECT_FALSE(fs::exists(root + "/htdocs/moved.txt"));
    EXPECT_FALSE(ftp.RemoteFileExists("moved.txt"));
}

TEST_F(PeerFtp, WinInetRoadReportsTheServersLastReply) {
    // Replaces the service from SetUp, which works because the client has not been configured yet.
    WriteService(Service("ftp", ProtocolWinInet, "htdocs"));
    ASSERT_TRUE(ftp.ConfigureService("Peer", true));
    EXPECT_FALSE(ftp.DeleteFile("nothere.txt"));
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    const std::string& text = program.Messages().shown[0].text;
    // The box gives the name as asked for, then the full path in brackets, then the server's
    // reply; 550 is FTP's code for a file that is not available.
    EXPECT_TRUE(text.starts_with("DeleteFile: nothere.txt [/htdocs/nothere.txt]\r\n550 ")) << text;
}

TEST_F(PeerFtp, WrongPasswordIsRefusedWithTheServersWords) {
    FTPService s = Service("ftp", ProtocolFtp, "htdocs");
    s.Password = "not-the-password";
    WriteService(s);
    EXPECT_FALSE(ftp.ConfigureService("Peer", true));
    EXPECT_TRUE(statuses.back().starts_with("Cannot connect to: 127.0.0.1 - ")) << statuses.back();
    // A get after it says why there is no file: the log-in, not the file.
    program.Messages().shown.clear();
    const std::string local = Local("kept.csv", "old");
    // Called without a session on purpose: the get has to fail without touching the local file.
    EXPECT_FALSE(ftp.GetFile("a.csv", local));
    EXPECT_EQ(test::ReadFile(local), "old");
    // All the statuses are searched, since blaming the file anywhere among them would mislead the
    // user.
    for (const std::string& status : statuses) EXPECT_EQ(status.find("does not exist on server"), std::string::npos);
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    const std::string& box = program.Messages().shown[0].text;
    EXPECT_TRUE(box.starts_with("a.csv cannot be fetched: not connected to 127.0.0.1: the log-in was refused: "))
        << box;
    // Never the password itself in the trace file.
    EXPECT_EQ(test::ReadFile(ftp.TraceLogFile()).find("not-the-password"), std::string::npos);
}

TEST_F(PeerFtp, BrowserListsAndWalksTheServersFolders) {
    MakeBrowsedFolder(root + "/data");
    WriteService(Service("ftp", ProtocolFtp, "data"));
    test::FakeListView view;
    ftp.ListView(&view);
    ASSERT_TRUE(ftp.ConfigureService("Peer", true));
    ASSERT_TRUE(ftp.GetDirectoryListView());
    EXPECT_EQ(Rows(view), kBrowsedRows);
    // The five are two folders and three files; the parent row is not counted.
    EXPECT_EQ(statuses.back(), "5 files in: /data/*.*");
    EXPECT_FALSE(view.SubItem(3, 2).empty());

    // Row 1 is Archive, just below the parent row.
    view.SelectRow(1);
    ASSERT_TRUE(ftp.ListViewDoubleClick());
    EXPECT_EQ(ftp.CurrentFolder(), "/data/Archive");
    // An empty folder still shows the parent row, or there would be no way back.
    EXPECT_EQ(Rows(view), std::vector<std::string>{"..|[parent]"});
    // Two steps up through the parent row: from /data/Archive to /data, then to the server's top.
    view.SelectRow(0);
    ASSERT_TRUE(ftp.ListViewDoubleClick());
    view.SelectRow(0);
    ASSERT_TRUE(ftp.ListViewDoubleClick());
    EXPECT_EQ(ftp.CurrentFolder(), "/");
    // The top folder has no parent row, so the first real folder is at row 0.
    EXPECT_EQ(view.RowText(0), "data");
    ftp.PublicDisconnect();
}

// --- SFTP ---

class PeerSftp : public PeerTest {
protected:
    void SetUp() override {
        PeerTest::SetUp();
        if (IsSkipped()) return;
        // SFTP paths here are the machine's own full paths, so the same string serves as the
        // service's folder and for checking the disk. The FTP server shows its root as / instead.
        home = PeerFile("sftp/root");
        WriteService(Service("sftp", ProtocolSftp, home));
    }
    // Puts one of the prepared lists of known keys in the program's home, replacing any earlier
    // one. It has to be there before ConfigureService, as the key is checked while connecting.
    void KnownHosts(const std::string& file) {
        fs::copy_file(std::string(std::getenv("TERVA_PEERS_DIR")) + "/sftp/" + file, program.Home() + "known_hosts",
                      fs::copy_options::overwrite_existing);
    }
    std::string home;
};

TEST_F(PeerSftp, PutGetRenameAndDeleteAFile) {
    KnownHosts("known_hosts");
    ASSERT_TRUE(ftp.ConfigureService("Peer", true));
    // The length 5 takes in the zero byte and both line-end characters, which a text transfer
    // would change.
    const std::string page = Local("week.htm", std::string("a\0b\r\n", 5));
    ASSERT_TRUE(ftp.CheckDirectory("growers/week.htm"));
    ASSERT_TRUE(ftp.PutFile(page, "growers/week.htm"));
    EXPECT_EQ(test::ReadFile(home + "/growers/week.htm"), test::ReadFile(page));
    EXPECT_TRUE(ftp.RemoteFileExists("growers/week.htm"));

    const std::string copy = Local("copy.htm", "old");
    ASSERT_TRUE(ftp.GetFile("growers/week.htm", copy));
    EXPECT_EQ(test::ReadFile(copy), test::ReadFile(page));

    ASSERT_TRUE(ftp.RenameFile("growers/week.htm", "growers/last.htm"));
    EXPECT_TRUE(fs::exists(home + "/growers/last.htm"));
    ASSERT_TRUE(ftp.DeleteFile("growers/last.htm"));
    EXPECT_EQ(statuses.back(), "Deleted: growers/last.htm");
    EXPECT_FALSE(fs::exists(home + "/growers/last.htm"));

    const std::string kept = Local("kept.htm", "kept");
    // The file was deleted just above, so this get fails and the local copy has to stay.
    EXPECT_FALSE(ftp.GetFile("growers/last.htm", kept));
    EXPECT_EQ(test::ReadFile(kept), "kept");
    ftp.PublicDisconnect();
}

TEST_F(PeerSftp, BrowserListsTheSameRows) {
    KnownHosts("known_hosts");
    MakeBrowsedFolder(home + "/data");
    // Written again to start in the browsed folder, before the client is first configured.
    WriteService(Service("sftp", ProtocolSftp, home + "/data"));
    test::FakeListView view;
    ftp.ListView(&view);
    ASSERT_TRUE(ftp.ConfigureService("Peer", true));
    ASSERT_TRUE(ftp.GetDirectoryListView());
    EXPECT_EQ(Rows(view), kBrowsedRows);
    EXPECT_EQ(statuses.back(), "5 files in: " + home + "/data");
    ftp.PublicDisconnect();
}

TEST_F(PeerSftp, ChangedHostKeyIsRefusedBeforeAnyPassword) {
    KnownHosts("known_hosts_changed");
    const std::string sshdLog = std::string(std::getenv("TERVA_PEERS_DIR")) + "/sftp/sshd.log";
    // The server's log keeps growing across tests, so its length is noted and just the part added
    // after it is searched.
    const std::size_t before = test::ReadFile(sshdLog).size();
    EXPECT_FALSE(ftp.ConfigureService("Peer", true));
    EXPECT_TRUE(statuses.back().starts_with("Cannot connect to: 127.0.0.1 - ")) << statuses.back();
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    // The box has to say that the key differs from the known one, not merely that connecting
    // failed.
    EXPECT_NE(program.Messages().shown[0].text.find("not the one known"), std::string::npos);
    // The server saw the connection, and no log-in.
    const std::string after = test::ReadFile(sshdLog).substr(before);
    EXPECT_NE(after.find("Connection from 127.0.0.1"), std::string::npos) << after;
    // The log has to show a connection without any mention of a password: the key is checked
    // before the password is sent.
    EXPECT_EQ(after.find("password"), std::string::npos) << after;
}

TEST_F(PeerSftp, UnknownHostIsAskedAboutAndRememberedWhenTrusted) {
    struct Case {
        int answer;
        bool connects;
    };
    // The Yes case comes last because the key it stores is what the check after the loop relies
    // on.
    for (const Case c : {Case{vbNo, false}, Case{vbYes, true}}) {
        // Without this file the host is unknown again, so both passes get the question.
        fs::remove(program.Home() + "known_hosts");
        // The answer has to be queued before connecting, since the question comes up inside
        // ConfigureService.
        program.Messages().answers = {c.answer};
        program.Messages().shown.clear();
        EXPECT_EQ(ftp.ConfigureService("Peer", true), c.connects);
        ASSERT_FALSE(program.Messages().shown.empty());
        // The fingerprint ssh-keygen shows for the server's key.
        EXPECT_NE(program.Messages().shown.front().text.find(PeerFile("sftp/fingerprint")), std::string::npos)
            << program.Messages().shown.front().text;
        ftp.PublicDisconnect();
    }
    // Trusted once, asked no more.
    program.Messages().shown.clear();
    EXPECT_TRUE(ftp.ConfigureService("Peer", true));
    // No answer was queued and no question came, so the stored key alone was enough.
    EXPECT_TRUE(program.Messages().shown.empty());
    ftp.PublicDisconnect();
}

// --- HTTP ---

class PeerHttp : public PeerTest {
protected:
    void SetUp() override {
        PeerTest::SetUp();
        if (IsSkipped()) return;
        // One file holds both ports, parted by a blank: "8080 8443" would give 8080 for http and
        // 8443 for https.
        const std::string ports = PeerFile("http/port");
        const std::size_t space = ports.find(' ');
        httpPort = ports.substr(0, space);
        httpsPort = ports.substr(space + 1);
        // The https server's certificate is signed by a test authority, which the client accepts
        // just because this setting names it.
        SaveLocalSetting("Web", "HTTPCAFile", Variant(std::string(std::getenv("TERVA_PEERS_DIR")) + "/http/ca.pem"));
    }
    // Here the server name is a whole address with scheme, port and folder. The service is
    // configured without connecting, since each HTTP download stands on its own. A failed ASSERT
    // in here ends this helper, not the test that called it.
    void UseBase(const std::string& base) {
        FTPService s = Service("ftp", ProtocolHttp, "");
        s.ServerName = base;
        WriteService(s);
        ASSERT_TRUE(ftp.ConfigureService("Peer", false));
    }
    std::string httpPort;
    std::string httpsPort;
};

TEST_F(PeerHttp, DownloadsAreWrittenOnlyWhenTheServerAnswers) {
    struct Case {
        std::string scheme;
        std::string remote;
        bool received;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"http", "a.csv", true, "x,y\r\n"},
        {"https", "a.csv", true, "x,y\r\n"},
        {"http", "lines.csv", true, "a,1\r\nb,2\r\n"},
        {"http", "gone.csv", false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme + " " + c.remote);
        UseBase(c.scheme + "://127.0.0.1:" + (c.scheme == "http" ? httpPort : httpsPort) + "/d/");
        // Written afresh for each case, so "old" afterwards means that nothing was stored, not
        // even the text of an error reply.
        const std::string local = Local("a.csv", "old");
        EXPECT_EQ(ftp.GetFile(c.remote, local), c.received);
        EXPECT_EQ(test::ReadFile(local), c.file);
    }
}

TEST_F(PeerHttp, BaseWithoutSlashJoinsWithOne) {
    // The base ends in /d, so the client has to add the slash itself; joined as they stand, the
    // two would ask for /da.csv.
    UseBase("http://127.0.0.1:" + httpPort + "/d");
    const std::string local = Local("a.csv", "old");
    EXPECT_TRUE(ftp.GetFile("a.csv", local));
    EXPECT_EQ(test::ReadFile(local), "x,y\r\n");
}

TEST_F(PeerHttp, UntrustedCertificateOrDeadServerKeepsTheOldFile) {
    const std::vector<std::string> bases = {
        // The system's authorities do not know the test one.
        "https://127.0.0.1:" + httpsPort + "/d/",
        // Nothing listens on port 1.
        "http://127.0.0.1:1/d/",
    };
    // Matched to the addresses by position. "onnect" leaves out the first letter so that both
    // Connect and connect are found.
    const std::vector<std::string> reasons = {"certificate", "onnect"};
    // Takes back the test authority that SetUp stored, so the https server's certificate is no
    // longer accepted.
    SaveLocalSetting("Web", "HTTPCAFile", Variant(""));
    for (std::size_t i = 0; i < bases.size(); ++i) {
        SCOPED_TRACE(bases[i]);
        program.Messages().shown.clear();
        // The services file is read once per transfer object.
        CFtp web;
        web.StatusLabel = [this](std::string_view text, std::uint32_t) { statuses.emplace_back(text); };
        FTPService s = Service("ftp", ProtocolHttp, "");
        s.ServerName = bases[i];
        WriteService(s);
        ASSERT_TRUE(web.ConfigureService("Peer", false));
        const std::string local = Local("a.csv", "old");
        EXPECT_FALSE(web.GetFile("a.csv", local));
        // The reason is told, in the status and in one box with the address.
        EXPECT_TRUE(statuses.back().starts_with("a.csv failed download: ")) << statuses.back();
        EXPECT_NE(statuses.back().find(reasons[i]), std::string::npos) << statuses.back();
        ASSERT_EQ(program.Messages().shown.size(), 1U);
        const std::string& box = program.Messages().shown[0].text;
        EXPECT_TRUE(box.starts_with("The download of " + bases[i] + "a.csv failed: ")) << box;
        EXPECT_NE(box.find(reasons[i]), std::string::npos) << box;
        // The reason also stays with the client, for callers that show neither status nor box.
        EXPECT_FALSE(web.LastTransferProblem().empty());
        EXPECT_EQ(test::ReadFile(local), "old");
    }
}

TEST_F(PeerHttp, OpenWeatherKeepsTheRawReplyAndNeverShowsTheKey) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    SaveLocalSetting("Web", "OpenWeatherURL", Variant("http://127.0.0.1:" + httpPort));
    SaveLocalSetting("Web", "OpenWeatherLatitude", Variant("-37.8"));
    SaveLocalSetting("Web", "OpenWeatherLongitude", Variant("145.25"));
    // The setting holds the key encrypted with the program's seed, so the test has to store it the
    // same way for the client to read it back.
    SaveLocalSetting("Web", "OpenWeatherKey", Variant(CEncrypt().Encrypt(key, kTransferServicesSeed)));
    FTPService s = Service("ftp", ProtocolOpenWeather, "");
    s.ServerName = "api.example";
    WriteService(s);
    // The source belongs to the class, not to this client, so it would reach later tests; the last
    // line of the test removes it.
    CFtp::SetConnectionTypeSource([](std::string_view) { return std::int16_t{2}; });
    ASSERT_TRUE(ftp.ConfigureService("Peer", false));
    const std::string raw = program.Home() + "OpenWeatherRaw.csv";
    // The raw reply is kept above trace level 3. Level 3 has to run first, because the file that
    // level 4 writes would still be there.
    for (const int level : {3, 4}) {
        SystemOptions().SaveTraceLog(7, level);
        // The get is expected to fail at both levels; what counts is whether the raw reply was
        // kept.
        EXPECT_FALSE(ftp.GetFile("x", program.Home() + "x.csv"));
        EXPECT_EQ(fs::exists(raw), level > 3);
    }
    EXPECT_EQ(test::ReadFile(raw), "{\"lat\":-37.8}\r\n");
    ASSERT_FALSE(program.Messages().shown.empty());
    const std::string& shown = program.Messages().shown[0].text;
    EXPECT_NE(shown.find("/data/2.5/onecall?lat=-37.8"), std::string::npos) << shown;
    // The address is shown up to the key's parameter and stops there, so the user sees the request
    // without the key.
    EXPECT_TRUE(shown.ends_with("appid=")) << shown;
    // Every box and every trace line is searched for the readable key, since one slip in either
    // would give it away.
    for (const auto& m : program.Messages().shown) EXPECT_EQ(m.text.find(key), std::string::npos) << m.text;
    for (const auto& line : program.Trace().lines) EXPECT_EQ(line.find(key), std::string::npos) << line;
    CFtp::SetConnectionTypeSource(nullptr);
}

TEST_F(PeerHttp, SessionlessServicesDoNotConnect) {
    UseBase("http://127.0.0.1:" + httpPort + "/d/");
    // Asking an HTTP service for a session has to fail, although the same service was configured
    // without one just before.
    EXPECT_FALSE(ftp.ConfigureService("Peer", true));
    EXPECT_EQ(statuses.back(), "Cannot connect to: http://127.0.0.1:" + httpPort + "/d/");
}

}  // namespace
}  // namespace terva
