/*
 * Turns server listing text into entries and sorted names, then drives CFtp as a folder browser
 * and checks the rows and status texts it produces. In the browser tests, Connect writes a service
 * entry to disk and builds a CFtp on it. For FTP, CFtp gets its carrier from the factory set in
 * SetUp, and the listing text that carrier returns ends up as rows in the fake list view. The
 * carrier's folders and request log are static, as are the CFtp hooks, so SetUp must refill them
 * before a test and TearDown must put the hooks back. The drive tests list real folders under the
 * program's home instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/curl_carrier.h"
#include "comms/transfer/remote_listing.h"
#include "support/fake_list_view.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// Lines with a time but no year are dated from this. With December as the month no listed month is
// later, so "Feb 1 09:15" becomes 1 Feb 2025.
const ListingClock kClock{2025, 12};

// --- Reading listings ---

TEST(RemoteListing, LinesOfEachForm) {
    struct Case {
        std::string line;
        std::string name;
        // 64 bits wide because one case holds 3000000000, above the 32-bit signed limit of
        // 2147483647.
        std::int64_t size;
        int folder;
        std::string modified;
    };
    // A line with a year instead of a time gets midnight. The DOS form puts the month first and
    // takes a year of two or four digits: 12-01-25 01:05PM is 1 Dec 2025 13:05, and 12:05AM is
    // 00:05. A closing carriage return must not end up in the name.
    const std::vector<Case> cases = {
        // pyftpdlib and sshd long names.
        {"-rw-r--r--   1 owner    group       20480 Dec 18 02:50 alpha.csv", "alpha.csv", 20480, 0,
         "18 Dec 2025 02:50"},
        {"drwxr-xr-x    2 tvab     tvab         4096 Nov  3  2024 Archive", "Archive", 4096, 1, "3 Nov 2024 00:00"},
        // A time stands for the last six months: a later month is last year's.
        {"-rw-r--r-- 1 u g 5 Feb 1 09:15 late.txt", "late.txt", 5, 0, "1 Feb 2025 09:15"},
        // No group, a name with blanks, a link.
        {"-rw-r--r-- 1 owner 12 Jan 02 10:00 two words.txt", "two words.txt", 12, 0, "2 Jan 2025 10:00"},
        {"lrwxrwxrwx 1 u g 7 Dec 01 10:00 latest -> week.htm", "latest", 7, 0, "1 Dec 2025 10:00"},
        // A size past 2 GiB keeps its value.
        {"-rw-r--r-- 1 u g 3000000000 Dec 01 10:00 big.bin", "big.bin", 3000000000LL, 0, "1 Dec 2025 10:00"},
        // DOS form.
        {"01-15-24  10:30AM       <DIR>          Archive", "Archive", 0, 1, "15 Jan 2024 10:30"},
        {"12-01-25  01:05PM                20480 alpha.csv", "alpha.csv", 20480, 0, "1 Dec 2025 13:05"},
        {"12-01-2025  12:05AM  7 a b.txt\r", "a b.txt", 7, 0, "1 Dec 2025 00:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Fresh for each line, so a field the parser leaves unset cannot pass on the value of the
        // line before.
        RemoteEntry e;
        ASSERT_TRUE(ParseListLine(c.line, kClock, e));
        EXPECT_EQ(e.Name, c.name);
        EXPECT_EQ(e.Size, c.size);
        EXPECT_EQ(e.IsFolder, c.folder);
        EXPECT_EQ(e.Modified, c.modified);
        EXPECT_EQ(e.SizeText, SizeWithSeparators(c.size));
    }
    // The loop compares SizeText with this same function, so these fixed strings are what pin down
    // the grouping itself.
    EXPECT_EQ(SizeWithSeparators(3000000000LL), "3,000,000,000");
    EXPECT_EQ(SizeWithSeparators(20480), "20,480");
    EXPECT_EQ(SizeWithSeparators(0), "0");
}

TEST(RemoteListing, GarbageLinesAreSkipped) {
    // The bad lines fail for different reasons: a size that is no number, day 99, no name, month
    // 99, and a last line cut off after the month with no line ending. None of them may stop the
    // reading, since the good line comes after most of them.
    const std::string text =
        "total 12\r\n"
        "garbage here\r\n"
        "-rw-r--r-- 1 u g x Dec 01 10:00 nosize\r\n"
        "-rw-r--r-- 1 u g 5 Dec 99 10:00 badday\r\n"
        "-rw-r--r-- 1 u g 5 Dec 01 10:00 \r\n"
        "99-99-99  10:30AM  <DIR> bad\r\n"
        "\r\n"
        "drwxr-xr-x 2 u g 4096 Dec 01 10:00 kept\r\n"
        "-rw-r--r-- 1 u g 5 Dec";
    const std::vector<RemoteEntry> entries = ParseListing(text, kClock);
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].Name, "kept");
}

TEST(RemoteListing, SortPutsFoldersFirstThenNamesWithoutCase) {
    std::vector<RemoteEntry> entries;
    for (const auto& [name, folder] : std::vector<std::pair<std::string, int>>{
             {"notes.txt", 0}, {"zeta", 1}, {"Beta.csv", 0}, {"C", 0}, {"alpha.csv", 0}, {"Archive", 1}, {"b", 0}}) {
        RemoteEntry e;
        e.Name = name;
        e.IsFolder = static_cast<std::int16_t>(folder);
        entries.push_back(e);
    }
    // An entry past the count stays where it is.
    RemoteEntry spare;
    spare.Name = "aaa";
    entries.push_back(spare);
    // Seven is the number of entries to sort out of eight. "aaa" comes before all the other names,
    // so it would leave the end if the count were ignored. Ignoring case puts "b" and "Beta.csv"
    // ahead of "C"; by byte value both capitals would come before "alpha.csv".
    SortRemoteEntries(entries, 7);
    std::vector<std::string> names;
    for (const RemoteEntry& e : entries) names.push_back(e.Name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Archive", "zeta", "alpha.csv", "b", "Beta.csv", "C", "notes.txt", "aaa"}));
}

// --- The browser over a scripted server ---

// Listings by folder; any other folder cannot be listed.
class ListingCarrier : public ITransferCarrier {
public:
    // Static because CFtp creates the carrier through the factory and the tests never hold the
    // object. Keys must match the request exactly, closing slash included.
    static inline std::map<std::string, std::string> folders;
    static inline std::vector<std::string> asked;
    bool Connect(const CarrierLogin&) override { return connected = true; }
    void Disconnect() override { connected = false; }
    bool Connected() const override { return connected; }
    bool DirectoryExists(const std::string& path) override { return folders.count(path) > 0; }
    bool CreateDirectory(const std::string&) override { return true; }
    bool FileExists(const std::string&) override { return false; }
    bool FileSize(const std::string&, double&) override { return false; }
    bool Get(const std::string&, const std::string&) override { return false; }
    bool Put(const std::string&, const std::string&) override { return false; }
    bool Rename(const std::string&, const std::string&) override { return false; }
    bool Delete(const std::string&) override { return false; }
    bool List(const std::string& folder, std::string& listing) override {
        // Logged before the lookup, so refused requests are seen too.
        asked.push_back(folder);
        const auto it = folders.find(folder);
        // A folder missing from the map fails and leaves the listing untouched, while a known
        // folder with empty text succeeds as an empty folder.
        if (it == folders.end()) return false;
        listing = it->second;
        return true;
    }
    std::string LastErrorText() const override { return "550 No such folder"; }
    bool connected = false;
};

// Three files, two folders and the two dot entries, out of display order, so the rows come out
// right only after sorting and dropping the dots.
const char* kData =
    "-rw-r--r-- 1 u g 10 Dec 01 10:00 notes.txt\r\n"
    "-rw-r--r-- 1 u g 20 Dec 01 10:00 Beta.csv\r\n"
    "drwxr-xr-x 2 u g 4096 Dec 01 10:00 .\r\n"
    "drwxr-xr-x 2 u g 4096 Dec 01 10:00 ..\r\n"
    "-rw-r--r-- 1 u g 20480 Dec 01 10:00 alpha.csv\r\n"
    "drwxr-xr-x 2 u g 4096 Dec 01 10:00 zeta\r\n"
    "drwxr-xr-x 2 u g 4096 Dec 01 10:00 Archive\r\n";

class BrowserTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // An output stream does not create folders, so without this the services file written in
        // Connect would silently not appear.
        fs::create_directories(fs::path(SharedFullPath("x")).parent_path());
        // Filled anew for each test because one test erases "/data/". Archive is there in both
        // spellings for the lowercase case.
        ListingCarrier::folders = {{"/data/", kData},
                                   {"/", "drwxr-xr-x 2 u g 4096 Dec 01 10:00 data\r\n"},
                                   {"/data/archive/", ""},
                                   {"/data/Archive/", ""}};
        ListingCarrier::asked.clear();
        CFtp::SetConnectionTypeSource([](std::string_view) { return std::int16_t{2}; });
        // The factory ignores the type it is given, so the source above does not affect which
        // carrier is made.
        CFtp::SetCarrierFactory([](std::int16_t) { return std::make_unique<ListingCarrier>(); });
        // The scripted lines carry no year, so the 2025 in the expected rows depends on this fixed
        // time.
        program.SetNow(46000.5);
    }
    void TearDown() override {
        CFtp::SetCarrierFactory(MakeCurlCarrier);
        CFtp::SetConnectionTypeSource(nullptr);
    }
    // A fresh transfer object on a service of one entry.
    CFtp& Connect(std::int16_t protocol, const std::string& folder, std::int16_t lowercase = 0,
                  const std::string& server = "127.0.0.1") {
        FTPService s;
        s.Name = "Peer";
        s.ServerName = server;
        s.UserName = "grower";
        s.Password = "pw";
        s.Protocol = protocol;
        s.InitialFolder = folder;
        s.Lowercase = lowercase;
        // Replaces the file of an earlier Connect. The temporary stream closes at the end of the
        // statement, so the entry is on disk before the service is configured.
        std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary) << ServiceLine(s) << "\r\n";
        ftp = std::make_unique<CFtp>();
        // The text is copied because a view may not outlive the call. Texts pile up over the whole
        // test, so the checks look at the last one.
        ftp->StatusLabel = [this](std::string_view text, std::uint32_t) { statuses.emplace_back(text); };
        ftp->ListView(&view);
        const bool connect = protocol != ProtocolHttp;
        EXPECT_EQ(ftp->ConfigureService("Peer", connect), true) << protocol;
        // The reference is good only until the next Connect, which destroys this object.
        return *ftp;
    }
    void Select(const std::string& text) {
        // Clears first, so a text that matches no row leaves nothing selected; the empty-row case
        // relies on that.
        view.SelectRow(-1);
        for (int r = 0; r < view.RowCount(); ++r) {
            if (view.RowText(r) == text) view.SelectRow(r);
        }
    }

    std::unique_ptr<CFtp> ftp;
    test::FakeListView view;
    std::vector<std::string> statuses;
};

TEST_F(BrowserTest, ListingShowsParentFoldersThenFilesAndCountsFiles) {
    CFtp& f = Connect(ProtocolFtp, "data");
    ASSERT_TRUE(f.GetDirectoryListView());
    EXPECT_EQ(view.Texts(), (std::vector<std::string>{
                                "..|[parent]|{date}",
                                "Archive|[DIR]|1 Dec 2025 10:00",
                                "zeta|[DIR]|1 Dec 2025 10:00",
                                "alpha.csv|20,480|1 Dec 2025 10:00",
                                "Beta.csv|20|1 Dec 2025 10:00",
                                "notes.txt|10|1 Dec 2025 10:00",
                            }));
    EXPECT_EQ(view.rows[0].icon, "UpFolder");
    EXPECT_EQ(view.rows[1].icon, "Folder");
    EXPECT_EQ(view.rows[3].icon, "File");
    EXPECT_EQ(statuses.back(), "5 files in: /data/*.*");
    // The table holds "." and ".." too; they are neither shown nor counted.
    EXPECT_EQ(f.EntryCount(), 7);
    // Folders count as files here: seven entries less the two dot entries gives five, though only
    // three are plain files.
    EXPECT_EQ(f.FileCount(), 5);
}

TEST_F(BrowserTest, RootHasNoParentRow) {
    // An empty initial folder means the root, which is requested as "/".
    CFtp& f = Connect(ProtocolFtp, "");
    ASSERT_TRUE(f.GetDirectoryListView());
    EXPECT_EQ(view.Texts(), std::vector<std::string>{"data|[DIR]|1 Dec 2025 10:00"});
    EXPECT_EQ(statuses.back(), "1 files in: /*.*");
}

TEST_F(BrowserTest, DoubleClicksMoveBetweenFolders) {
    struct Case {
        std::string start;
        std::int16_t lowercase;
        std::string row;
        bool result;
        std::string folder;
    };
    // The current folder is kept without a closing slash except at the root, while the carrier is
    // asked with one: ".." from data/Archive gives "/data" and lists "/data/". Going up from the
    // root is refused.
    const std::vector<Case> cases = {
        {"data", 0, "Archive", true, "/data/Archive"},
        {"data", 1, "Archive", true, "/data/archive"},
        {"data/Archive", 0, "..", true, "/data"},
        {"data/", 0, "..", true, "/data"},
        {"data", 0, "..", true, "/"},
        {"", 0, "..", false, "/"},
        {"data", 0, "notes.txt", false, "/data"},
        {"data", 0, "", false, "/data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + " " + c.row);
        CFtp& f = Connect(ProtocolFtp, c.start, c.lowercase);
        // The rows to click, whatever the folder holds.
        view.ClearRows();
        view.AddRow("..", "UpFolder", {"[parent]", "{date}"});
        view.AddRow("Archive", "Folder", {"[DIR]", ""});
        view.AddRow("notes.txt", "File", {"10", ""});
        Select(c.row);
        // Drops anything requested while connecting, so the count below belongs to the double
        // click alone.
        ListingCarrier::asked.clear();
        EXPECT_EQ(f.ListViewDoubleClick(), c.result);
        EXPECT_EQ(f.CurrentFolder(), c.folder);
        // A move lists the new folder; anything else lists nothing.
        EXPECT_EQ(ListingCarrier::asked.size(), c.result ? 1U : 0U);
        if (!c.result) {
            EXPECT_EQ(view.RowCount(), 3);
        }
    }
}

TEST_F(BrowserTest, ClickTakesTheRowAsCurrentFile) {
    CFtp& f = Connect(ProtocolFtp, "data");
    ASSERT_TRUE(f.GetDirectoryListView());
    // Listing selects no row, so this click has nothing to take.
    f.ListViewClick();
    EXPECT_EQ(f.CurrentFile(), "");
    Select("Beta.csv");
    f.ListViewClick();
    EXPECT_EQ(f.CurrentFile(), "Beta.csv");
    view.SelectRow(-1);
    f.ListViewClick();
    // A click with no row selected keeps the earlier choice instead of clearing it.
    EXPECT_EQ(f.CurrentFile(), "Beta.csv");
    // A new listing leaves it.
    ASSERT_TRUE(f.GetDirectoryListView());
    EXPECT_EQ(f.CurrentFile(), "Beta.csv");
}

TEST_F(BrowserTest, FolderTheServerCannotListKeepsTheRows) {
    CFtp& f = Connect(ProtocolFtp, "data");
    ASSERT_TRUE(f.GetDirectoryListView());
    const auto rows = view.Texts();
    // The folder went away on the server: nothing else is listed in its place.
    ListingCarrier::folders.erase("/data/");
    EXPECT_FALSE(f.GetDirectoryListView());
    EXPECT_EQ(view.Texts(), rows);
    EXPECT_EQ(statuses.back(), "GetDirectory");
    // The entry table is emptied although the view still shows the old rows, so after a failure
    // the two no longer agree.
    EXPECT_EQ(f.EntryCount(), 0);
    EXPECT_EQ(ListingCarrier::asked.back(), "/data/");
}

TEST_F(BrowserTest, HttpServiceCannotBeListed) {
    CFtp& f = Connect(ProtocolHttp, "", 0, "http://127.0.0.1/d/");
    // Added by hand because a failed listing must leave existing rows alone.
    view.AddRow("kept", "File", {"1", ""});
    EXPECT_FALSE(f.GetDirectoryListView());
    EXPECT_EQ(view.Texts(), std::vector<std::string>{"kept|1|"});
    EXPECT_EQ(statuses.back(), "GetDirectory");
}

TEST_F(BrowserTest, DriveFolderIsListedWithAFilterWithoutCase) {
    const std::string root = program.Home() + "drive";
    fs::create_directories(root + "/data/zeta");
    std::ofstream(root + "/data/alpha.CSV") << std::string(20480, 'x');
    std::ofstream(root + "/data/notes.txt") << "n";
    CFtp& f = Connect(ProtocolFolder, "data", 0, root);
    ASSERT_TRUE(f.GetDirectoryListView());
    ASSERT_EQ(view.RowCount(), 4);
    EXPECT_EQ(view.RowText(1), "zeta");
    EXPECT_EQ(view.SubItem(2, 1), "20,480");
    // The time comes from the file just written, so only its presence can be checked.
    EXPECT_FALSE(view.SubItem(2, 2).empty());
    EXPECT_EQ(statuses.back(), "3 files in: " + root + "/data/*.*");
    // The pattern is lower case and the file's ending is upper case. The match keeps the name as
    // it is on disk and leaves out the folder zeta.
    ASSERT_TRUE(f.GetDirectory("*.csv"));
    EXPECT_EQ(f.FileCount(), 1);
    EXPECT_EQ(f.Entries()[0].Name, "alpha.CSV");
}

TEST_F(BrowserTest, MissingDriveRootFails) {
    // Configuring still succeeds with a root that does not exist, as Connect expects; the failure
    // shows only when listing.
    CFtp& f = Connect(ProtocolFolder, "", 0, program.Home() + "no-such-drive");
    view.AddRow("kept", "File", {"1", ""});
    EXPECT_FALSE(f.GetDirectoryListView());
    EXPECT_EQ(statuses.back(), "GetDirectory");
    EXPECT_EQ(view.RowCount(), 1);
}

}  // namespace
}  // namespace terva
