// Transfer list files: reading, writing, the list's edits and the names a
// file is known by locally and on the remote side.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/vb/application.h"
#include "support/test_program.h"
#include "transfer/lists/transfer_list.h"
#include "transfer/run/transfer_window.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// Checks transfer lists as text, as saved files and in memory, and the mapping from local to
// remote names. The text tests call the format and parse functions directly, while the file tests
// go through TransferLogic, which reads and writes .tfr files in the shared folder. SetUp creates
// that folder because the tests also write into it with plain streams, which do not make folders.
// Records are numbered from 1, and a current record of 0 means an empty list.
class TransferListTest : public test::ProgramTest {
protected:
    void SetUp() override { fs::create_directories(fs::path(SharedFullPath("x")).parent_path()); }
};

TEST_F(TransferListTest, WriterPutsTheServiceLineThenSendGetZip) {
    TransferRecord a;
    a.FileName = "a.csv";
    a.GetFlag = 1;
    a.ZipFlag = 1;
    // The writer leaves a record's own service out: the one given for the list goes into the first
    // line, and "dropped" appears nowhere in the result.
    a.Service = "dropped";
    EXPECT_EQ(FormatTransferList("svc", {a}), "FTPSERVICE~svc\r\na.csv~~ 0 ~ 1 ~ 1 \r\n");
    EXPECT_EQ(FormatTransferList("", {}), "FTPSERVICE~\r\n");
}

TEST_F(TransferListTest, ReaderTakesEachKindOfLine) {
    struct Case {
        const char* text;
        std::vector<std::string> expect;  // file|note|send|get|zip|service per record
    };
    // Flattens a record to one string, so that a failed comparison prints every field.
    auto show = [](const std::vector<TransferRecord>& rs) {
        std::vector<std::string> out;
        for (const auto& r : rs) {
            out.push_back(r.FileName + "|" + r.Note + "|" + std::to_string(r.SendFlag) + "|" +
                          std::to_string(r.GetFlag) + "|" + std::to_string(r.ZipFlag) + "|" + r.Service);
        }
        return out;
    };
    // Flags are brought to 0 or 1: True, -2 and 3 read as 1, blank or absent ones as 0. The
    // service keyword is taken in either case and holds for the records below it until the next
    // such line, so e gets "one" and g gets "two". A record's own sixth field wins over it, and
    // further fields are ignored.
    const Case cases[] = {
        {"b.txt~memo~True~ 0 ~-2~svc2\r\n", {"b.txt|memo|1|0|1|svc2"}},
        {"ftpservice~x\r\nc.csv~n\r\n", {"c.csv|n|0|0|0|x"}},
        {"FTPSERVICE\r\n\r\nd~~false~ 3 ~\r\n", {"d||0|1|0|"}},
        {"FTPSERVICE~one\r\ne~~1\r\nFTPSERVICE~two\r\nf~~0~1~0~own~extra\r\ng~~~~\n",
         {"e||1|0|0|one", "f||0|1|0|own", "g||0|0|0|two"}},
        {"'quoted~x~1\r\n", {"'quoted|x|1|0|0|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string service;
        std::vector<TransferRecord> rs;
        std::string why;
        ASSERT_TRUE(ParseTransferList(c.text, service, rs, why)) << why;
        EXPECT_EQ(show(rs), c.expect);
    }
    // A record read with -2 and blanks saves back in the plain form.
    std::string service;
    std::vector<TransferRecord> rs;
    std::string why;
    // The text has no line break at its end, and the last record is still read.
    ASSERT_TRUE(ParseTransferList("b.txt~memo~True~ 0 ~-2~svc2", service, rs, why));
    EXPECT_EQ(FormatTransferList("", rs), "FTPSERVICE~\r\nb.txt~memo~ 1 ~ 0 ~ 1 \r\n");
}

TEST_F(TransferListTest, BadFlagFailsTheLoadAndKeepsThePreviousList) {
    std::ofstream(SharedFullPath("good.tfr"), std::ios::binary) << "FTPSERVICE~svc\r\na.csv~~1~0~0\r\n";
    // The first line is good and the second has "x" for a flag. The load thus fails after one
    // record has been read, which would show up if the list were replaced line by line.
    std::ofstream(SharedFullPath("bad.tfr"), std::ios::binary) << "a.csv~~1~0~0\r\nb.csv~~x~0~0\r\n";
    TransferLogic t;
    ASSERT_TRUE(t.LoadTFRfile("good"));
    // Set by hand to show that a failed load leaves even the unsaved mark of the old list alone.
    t.list.TFRFileDirty = true;
    EXPECT_FALSE(t.LoadTFRfile("bad"));
    EXPECT_TRUE(program.Shown("line 2"));
    EXPECT_EQ(t.list.FileCount(), 1);
    EXPECT_EQ(t.list.ListName, "good");
    EXPECT_TRUE(t.list.TFRFileDirty);
    EXPECT_FALSE(t.LoadTFRfile("missing"));
    EXPECT_TRUE(program.Shown("Load Transfer file: " + SharedFullPath("missing.tfr") + " does not exist"));
    EXPECT_EQ(t.list.ListName, "good");
}

TEST_F(TransferListTest, SavedListReadsBackEqual) {
    TransferLogic t;
    t.Cmb_FTPService = "svc";
    t.AddNew("/mnt/x/readings.csv");
    t.AddNew(program.Home() + "data/S.MDB");
    t.list.Record(1).SendFlag = 1;
    t.list.Record(2).GetFlag = 1;
    t.list.ListName = "mine";
    t.list.ListPath = TransferListPath("mine");
    ASSERT_TRUE(t.SaveTFRfile());
    EXPECT_FALSE(t.list.TFRFileDirty);
    TransferLogic u;
    ASSERT_TRUE(u.LoadTFRfile("mine"));
    ASSERT_EQ(u.list.FileCount(), 2);
    EXPECT_EQ(u.list.Record(2).FileName, program.Home() + "data/S.MDB");
    EXPECT_EQ(u.list.Record(2).GetFlag, 1);
    // The service comes back from the list's first line, since the records are saved without one.
    EXPECT_EQ(u.list.Record(1).Service, "svc");
    // -1 is the size given to a file that is not on disk.
    EXPECT_EQ(u.list.Record(1).FileSize, -1);
    EXPECT_EQ(u.list.SendCount, 1);
    // Without a file name nothing can be saved.
    u.list.ListPath.clear();
    EXPECT_FALSE(u.SaveTFRfile());
}

TEST_F(TransferListTest, DeletingKeepsThePlaceOnTheFollowingRecord) {
    TransferList l;
    for (const char* f : {"1", "2", "3", "4"}) l.AddNew(f, "");
    // Deleting 2 from 1, 2, 3, 4 leaves the place at 2, now held by "3". Deleting at place 3, the
    // last one, steps back to 2, and deleting the only record gives 0.
    l.CurrentRecord = 2;
    l.DeleteCurrent();
    EXPECT_EQ(l.FileCount(), 3);
    EXPECT_EQ(l.CurrentRecord, 2);
    EXPECT_EQ(l.Record(2).FileName, "3");
    l.CurrentRecord = 3;
    l.DeleteCurrent();
    EXPECT_EQ(l.CurrentRecord, 2);
    TransferList one;
    one.AddNew("only", "");
    one.DeleteCurrent();
    EXPECT_EQ(one.CurrentRecord, 0);
}

TEST_F(TransferListTest, SortIgnoresCaseAndGrowsPastTheFirstRoom) {
    TransferList l;
    const std::vector<std::string> names = {"d", "B", "a", "C", "b", "e", "A"};
    for (int round = 0; round < 4; ++round) {
        // Seven names in four rounds make 28 records. The suffix is 0 or 1, so each name comes
        // twice, and a/A and b/B differ only in case.
        for (const auto& n : names) l.AddNew(n + std::to_string(round % 2), "");
    }
    EXPECT_EQ(l.FileCount(), 28);
    EXPECT_GE(l.Capacity(), 28U);
    // Cleared so that the mark seen afterwards is the work of Sort and not of the records added
    // before.
    l.TFRFileDirty = false;
    l.Sort();
    EXPECT_TRUE(l.TFRFileDirty);
    for (int i = 1; i < l.FileCount(); ++i) {
        std::string a = l.Record(i).FileName, b = l.Record(i + 1).FileName;
        for (auto* s : {&a, &b}) {
            // tolower is undefined for negative values, which a plain char may hold, hence the
            // cast to unsigned char first.
            for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Equal neighbours are allowed, since the list holds duplicates.
        EXPECT_LE(a, b) << i;
    }
}

TEST_F(TransferListTest, RemoteAndDisplayNamesFollowTheThreeRoots) {
    const std::string p = App().Path();
    struct Case {
        std::string file;
        std::string network;
        std::string initial;
        std::string remote;
    };
    // A file below the program's folder keeps its path from there, and one below the network
    // folder keeps its path from that. A file under neither keeps only its name, as readings.csv
    // does. The initial folder, when given, goes in front.
    const Case cases[] = {
        {WithTrailingSlash(p) + "seasons/2026/S.MDB", "", "", "seasons/2026/S.MDB"},
        {WithTrailingSlash(p) + "seasons/2026/S.MDB", "", "/www", "/www/seasons/2026/S.MDB"},
        {"/mnt/x/readings.csv", "", "", "readings.csv"},
        {"/net/share/farm/a.csv", "/net/share", "/www", "/www/farm/a.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(TransferRemoteName(c.file, c.network, c.initial), c.remote);
    }
    EXPECT_EQ(TransferDisplayName(WithTrailingSlash(p) + "seasons/S.MDB", ""), "seasons/S.MDB");
    EXPECT_EQ(TransferDisplayName("/mnt/x/readings.csv", ""), "/mnt/x/readings.csv");
}

}  // namespace
}  // namespace terva
