// Zip archives: what is written reads back, and hostile archives made by
// another zip tool are refused before anything reaches the disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/zip/zip_archive.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(TERVA_TEST_DATA_DIR) + "/zip/" + name; }

// The target lies two folders below root, so an entry that climbs one step out with ".." still
// lands inside the tree this fixture can look at.
class ZipArchiveTest : public test::ProgramTest {
protected:
    void SetUp() override {
        root = program.Home() + "z";
        target = root + "/inside/target";
        fs::create_directories(target);
    }
    // Every file below root but the archives themselves.
    std::vector<std::string> FilesBelowRoot() const {
        // Paths are relative to root and sorted, because the iterator promises no order and the
        // tests compare whole lists. Folders are left out; an archive that a test writes below
        // root, such as out.zip, is listed.
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_directory()) files.push_back(fs::relative(e.path(), root).string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    std::string root;
    std::string target;
};

TEST_F(ZipArchiveTest, WrittenArchiveReadsBackAndUnpacksBelowTheFolder) {
    program.WriteFile("z/src/a.txt", "alpha");
    // The length is given because the text holds a zero byte: without it the string would end
    // after "b", and the round trip would not try binary data.
    program.WriteFile("z/src/deep/b.bin", std::string("b\0\xff", 3));
    zip::ZipWriter w;
    ASSERT_TRUE(w.Create(root + "/out.zip"));
    ASSERT_TRUE(w.AddFile(root + "/src/a.txt", "a.txt"));
    ASSERT_TRUE(w.AddFile(root + "/src/deep/b.bin", "deep/b.bin"));
    ASSERT_TRUE(w.Write()) << w.LastError();

    zip::ZipReader r;
    ASSERT_TRUE(r.Open(root + "/out.zip"));
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Entry(1).name, "deep/b.bin");
    EXPECT_GT(r.Entry(0).modified, 0);
    EXPECT_EQ(r.ExtractAll(target, true), 2);
    EXPECT_EQ(test::ReadFile(target + "/deep/b.bin"), std::string("b\0\xff", 3));
    // No temporaries are left beside the archive or the unpacked files.
    EXPECT_EQ(FilesBelowRoot(), (std::vector<std::string>{"inside/target/a.txt", "inside/target/deep/b.bin", "out.zip",
                                                          "src/a.txt", "src/deep/b.bin"}));
}

TEST_F(ZipArchiveTest, OverwriteSwitchDecidesWhetherExistingFilesAreReplaced) {
    program.WriteFile("z/inside/target/b.txt", "old");
    zip::ZipReader r;
    ASSERT_TRUE(r.Open(Fixture("good.zip")));
    // Keeping an existing file is no failure: b.txt is passed over, a.txt is written, and the
    // count is 1. With the switch on, both are written and it is 2.
    EXPECT_EQ(r.ExtractAll(target, false), 1);
    EXPECT_EQ(test::ReadFile(target + "/b.txt"), "old");
    EXPECT_EQ(r.ExtractAll(target, true), 2);
    EXPECT_EQ(test::ReadFile(target + "/b.txt"), "beta");
}

TEST_F(ZipArchiveTest, HostileArchivesAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* archive;
        const char* why;
    };
    const Case cases[] = {
        {"dotdot.zip", "\"..\""},        {"absolute.zip", "absolute"}, {"drive.zip", "drive"},
        {"nested_dotdot.zip", "\"..\""}, {"symlink.zip", "link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        zip::ZipReader r;
        // Opening succeeds; the refusal comes from ExtractAll, which has to look at every name
        // before it writes the first file.
        ASSERT_TRUE(r.Open(Fixture(c.archive)));
        EXPECT_EQ(r.ExtractAll(target, true), -1);
        EXPECT_NE(r.LastError().find(c.why), std::string::npos) << r.LastError();
        // Refused whole: not even the harmless first entry is unpacked.
        EXPECT_TRUE(fs::is_empty(target));
        // Where "../evil" would land from the target folder.
        EXPECT_FALSE(fs::exists(root + "/inside/evil"));
        EXPECT_FALSE(fs::exists("/abs/evil"));
    }
}

TEST_F(ZipArchiveTest, CountAndSizeCapsRefuseTheArchive) {
    zip::ZipReader r;
    ASSERT_TRUE(r.Open(Fixture("many.zip")));
    // The archive holds 40 entries, so 39 is the largest cap that must refuse it.
    EXPECT_EQ(r.ExtractAll(target, true, {.maxEntries = 39}), -1);
    EXPECT_NE(r.LastError().find("40 entries"), std::string::npos) << r.LastError();
    ASSERT_TRUE(r.Open(Fixture("good.zip")));
    // The two files unpack to "alpha" and "beta", 5 + 4 = 9 bytes: a cap of 8 refuses, a cap of 9
    // lets them through, so the limit itself is allowed.
    EXPECT_EQ(r.ExtractAll(target, true, {.maxEntries = 10, .maxTotalBytes = 8}), -1);
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_EQ(r.ExtractAll(target, true, {.maxEntries = 10, .maxTotalBytes = 9}), 2);
}

TEST_F(ZipArchiveTest, BrokenLaterEntryLeavesEveryEarlierFileAsItWas) {
    program.WriteFile("z/inside/target/a.txt", "old a");
    program.WriteFile("z/inside/target/b.txt", "old b");
    zip::ZipReader r;
    // The second entry fails its check sum. Both names already exist and may be overwritten, so
    // a.txt keeps its old text only if no file is moved into place before every entry has been
    // unpacked and checked.
    ASSERT_TRUE(r.Open(Fixture("crc_second.zip")));
    EXPECT_EQ(r.ExtractAll(target, true), -1);
    EXPECT_NE(r.LastError().find("b.txt"), std::string::npos) << r.LastError();
    EXPECT_NE(r.LastError().find("CRC"), std::string::npos) << r.LastError();
    EXPECT_EQ(test::ReadFile(target + "/a.txt"), "old a");
    EXPECT_EQ(test::ReadFile(target + "/b.txt"), "old b");
    // Nothing of the staging is left.
    EXPECT_EQ(FilesBelowRoot(), (std::vector<std::string>{"inside/target/a.txt", "inside/target/b.txt"}));
}

TEST_F(ZipArchiveTest, ArchiveThatPacksFarBetterThanDataIsRefused) {
    // 20u << 20 is 20971520 zero bytes. Deflate packs such a run about a thousand to one, far past
    // the limit of 100.
    const std::string blanks = program.WriteFile("z/blanks.bin", std::string(20u << 20, '\0'));
    zip::ZipWriter w;
    ASSERT_TRUE(w.Create(root + "/bomb.zip"));
    ASSERT_TRUE(w.AddFile(blanks, "blanks.bin"));
    ASSERT_TRUE(w.Write());
    zip::ZipReader r;
    ASSERT_TRUE(r.Open(root + "/bomb.zip"));
    EXPECT_EQ(r.ExtractAll(target, true), -1);
    EXPECT_NE(r.LastError().find("more than 100 times its packed"), std::string::npos) << r.LastError();
    EXPECT_TRUE(fs::is_empty(target));
    const int fd = ::open((root + "/one.bin").c_str(), O_RDWR | O_CREAT, 0600);
    EXPECT_FALSE(r.ExtractEntry(0, fd));
    ::close(fd);
    // The total cap holds whatever the ratio, and both say their limit.
    EXPECT_EQ(r.ExtractAll(target, true, {.maxTotalBytes = 1u << 20, .maxRatio = 1u << 30}), -1);
    // 1u << 20 is 1048576. The ratio is raised out of the way, so only the total can refuse; in
    // the next call the total is left at its default, which has room for the 20971520 bytes, and
    // the file is unpacked.
    EXPECT_NE(r.LastError().find("more than 1048576 bytes"), std::string::npos) << r.LastError();
    EXPECT_EQ(r.ExtractAll(target, true, {.maxRatio = 1u << 30}), 1);
}

TEST_F(ZipArchiveTest, StagingLeftByAKilledExtractionGoesAtTheNextOne) {
    const std::string left = target + "/.unzip.0123456789ab";
    program.WriteFile("z/inside/target/.unzip.0123456789ab/a.txt", "half");
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    // Set after the file inside is made, because adding an entry renews the folder's own time.
    fs::last_write_time(left, old);
    zip::ZipReader r;
    ASSERT_TRUE(r.Open(Fixture("good.zip")));
    EXPECT_EQ(r.ExtractAll(target, true), 2);
    EXPECT_FALSE(fs::exists(left));
}

TEST_F(ZipArchiveTest, OneFileIsFoundByItsLastNamePartAndUnpacked) {
    zip::ZipReader r;
    ASSERT_TRUE(r.Open(Fixture("good.zip")));
    // The match ignores case and gives the entry's index; -1 means no file of that name.
    EXPECT_EQ(r.FindFile("A.TXT"), 0);
    EXPECT_EQ(r.FindFile("sub"), -1);
    const int fd = ::open((root + "/one.txt").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_TRUE(r.ExtractEntry(0, fd));
    ::close(fd);
    EXPECT_EQ(test::ReadFile(root + "/one.txt"), "alpha");
    ASSERT_TRUE(r.Open(Fixture("crc_second.zip")));
    const int bad = ::open((root + "/two.txt").c_str(), O_RDWR | O_CREAT, 0600);
    // A bad check sum fails a single entry as well. The test opened the descriptor and closes it
    // whatever the result.
    EXPECT_FALSE(r.ExtractEntry(r.FindFile("b.txt"), bad));
    ::close(bad);
}

TEST_F(ZipArchiveTest, NameCutAtNulStaysInsideTheFolder) {
    zip::ZipReader r;
    ASSERT_TRUE(r.Open(Fixture("nul.zip")));
    // The result is left open: refusing the archive and unpacking it under the cut name are both
    // allowed, as long as no file turns up outside the target.
    r.ExtractAll(target, true);
    for (const std::string& f : FilesBelowRoot()) EXPECT_EQ(f.rfind("inside/target/", 0), 0U) << f;
}

TEST_F(ZipArchiveTest, ALinkInTheTargetFolderIsNeverWrittenThrough) {
    fs::create_directories(root + "/elsewhere");
    fs::create_directory_symlink(root + "/elsewhere", target + "/sub");
    zip::ZipReader r;
    ASSERT_TRUE(r.Open(Fixture("good.zip")));
    // Leave to overwrite does not cover a link that stands where the archive needs a folder: the
    // whole extraction is refused, and the folder behind the link stays empty.
    EXPECT_EQ(r.ExtractAll(target, true), -1);
    EXPECT_TRUE(fs::is_empty(root + "/elsewhere"));
}

TEST_F(ZipArchiveTest, FailedWriteKeepsTheEarlierArchive) {
    program.WriteFile("z/a.txt", "alpha");
    zip::ZipWriter w;
    ASSERT_TRUE(w.Create(root + "/out.zip"));
    ASSERT_TRUE(w.AddFile(root + "/a.txt", "a.txt"));
    ASSERT_TRUE(w.Write());
    const std::string before = test::ReadFile(root + "/out.zip");
    // The source goes before the archive is written: the write fails whole.
    ASSERT_TRUE(w.Create(root + "/out.zip"));
    ASSERT_TRUE(w.AddFile(root + "/a.txt", "a.txt"));
    // Write still needs the source that AddFile accepted, so a source has to stay in place until
    // Write is done. With it gone, Write fails, the old archive is unchanged and no temporary
    // stays behind.
    fs::remove(root + "/a.txt");
    EXPECT_FALSE(w.Write());
    EXPECT_EQ(test::ReadFile(root + "/out.zip"), before);
    EXPECT_EQ(FilesBelowRoot(), (std::vector<std::string>{"out.zip"}));
}

TEST_F(ZipArchiveTest, LeftoversOfAKilledWriterGoAtTheNextWrite) {
    program.WriteFile("z/a.txt", "alpha");
    // What a writer killed inside libzip's close leaves: its file beside an
    // owner temporary that is gone.
    program.WriteFile("z/.out.zip.0123456789ab.Xy12ab", "half");
    zip::ZipWriter w;
    ASSERT_TRUE(w.Create(root + "/out.zip"));
    ASSERT_TRUE(w.AddFile(root + "/a.txt", "a.txt"));
    ASSERT_TRUE(w.Write());
    EXPECT_EQ(FilesBelowRoot(), (std::vector<std::string>{"a.txt", "out.zip"}));
}

TEST_F(ZipArchiveTest, MatchingIgnoresCaseAndRecursesOnlyWhenAsked) {
    program.WriteFile("z/p/A.PST", "1");
    program.WriteFile("z/p/b.psy", "2");
    program.WriteFile("z/p/c.txt", "3");
    program.WriteFile("z/p/sub/d.Ps1", "4");
    auto names = [&](bool recurse) {
        std::vector<std::string> out;
        for (const auto& f : zip::MatchingFiles(root + "/p", "*.ps*", recurse))
            out.push_back(fs::relative(f, root + "/p"));
        return out;
    };
    EXPECT_EQ(names(false), (std::vector<std::string>{"A.PST", "b.psy"}));
    EXPECT_EQ(names(true), (std::vector<std::string>{"A.PST", "b.psy", "sub/d.Ps1"}));
    EXPECT_EQ(zip::MatchingFiles(root + "/p", "*.*", false).size(), 3U);
    // The drive and the leading slash are dropped and backslashes turned, so the stored names are
    // relative and not of the absolute or drive kind that extraction refuses.
    EXPECT_EQ(zip::StoredPathOf("C:\\Data\\x.mdb"), "Data/x.mdb");
    EXPECT_EQ(zip::StoredPathOf("/srv/terva/x.mdb"), "srv/terva/x.mdb");
}

}  // namespace
}  // namespace terva
