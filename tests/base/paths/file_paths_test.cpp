/*
 * Checks path routines for names stored with Windows or Linux separators. The first tests run
 * tables of inputs through free functions; the later ones work with real files under the test
 * program's home folder and take folder settings from the hooks behind ProgramFolderHooks(). Those
 * hooks are shared state, so the fixture empties them after each of its tests. A failed creation
 * is judged by three things together: the returned false, the message shown and the trace line.
 */
#include "base/paths/file_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/program_folders.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

struct Pair {
    std::string a, b, expected;
};

// The folder decides the separator: "C:\Data" is joined with a backslash, "/home/x" and an empty
// folder with "/", and under a Linux folder the backslashes inside the name turn as well. A name
// holding a drive, "//" or ".." comes back as given, which is why "a..b.txt" gets no folder. An
// empty name stays empty. One leading backslash does not make a name full, so "\x.mdb" is still
// joined and ends up with two.
TEST(FilePaths, FullPath) {
    const Pair cases[] = {
        {"x.mdb", "C:\\Data", "C:\\Data\\x.mdb"},
        {"x.mdb", "C:\\Data\\", "C:\\Data\\x.mdb"},
        {"x.mdb", "C:", "C:\\x.mdb"},
        {"", "C:\\Data", ""},
        {"x.mdb", "", "/x.mdb"},
        {"D:\\x.mdb", "C:\\Data", "D:\\x.mdb"},
        {"\\\\server\\share\\x.mdb", "C:\\Data", "\\\\server\\share\\x.mdb"},
        {"..\\x.mdb", "C:\\Data", "..\\x.mdb"},
        {"http://example.com/a.htm", "C:\\Data", "http://example.com/a.htm"},
        {"a..b.txt", "C:\\Data", "a..b.txt"},
        {"\\x.mdb", "C:\\Data", "C:\\Data\\\\x.mdb"},
        // Linux folders.
        {"x.mdb", "/home/x", "/home/x/x.mdb"},
        {"Sub\\x.mdb", "/home/x/", "/home/x/Sub/x.mdb"},
        {"/srv/x.mdb", "/home/x", "/srv/x.mdb"},
        {"a//b.txt", "/home/x", "a//b.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(FullPath(c.a, c.b), c.expected) << c.a << " | " << c.b;
}

// A name stored on Windows, in any letter case, names the file that is here;
// a file still to be made keeps the spelling it was given.
TEST(FilePaths, AStoredWindowsNameResolvesToTheFileHere) {
    const fs::path base = fs::temp_directory_path() / ("terva_full_path_" + std::to_string(::getpid()));
    // "New" in the last row must stay missing, to show that a part that cannot be found keeps its
    // spelling.
    fs::create_directories(base / "Seasons");
    { std::ofstream(base / "Seasons" / "S2021.MDB") << "x"; }
    const std::string folder = base.string();
    const Pair cases[] = {
        {"Seasons\\S2021.MDB", folder, folder + "/Seasons/S2021.MDB"},
        {"seasons\\s2021.mdb", folder, folder + "/Seasons/S2021.MDB"},
        {"SEASONS\\S2021.mdb", folder + "/", folder + "/Seasons/S2021.MDB"},
        {"Seasons\\New\\S2022.MDB", folder, folder + "/Seasons/New/S2022.MDB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FullPath(c.a, c.b), c.expected) << c.a << " | " << c.b;
    // EXPECT_EQ lets the test run on after a mismatch, so the folder is removed then too.
    fs::remove_all(base);
}

// The base is cut off when it matches as whole folder names, whatever the letter case, kind of
// separator or trailing separator. "C:\DataX\y.txt" merely shares letters with "C:\Data" and stays
// whole. So does the base folder itself, which would otherwise become empty text.
TEST(FilePaths, RelativePath) {
    const Pair cases[] = {
        {"C:\\DATA\\Sub\\x.mdb", "c:\\data", "Sub\\x.mdb"},
        {"C:\\Data\\x.mdb", "C:\\Data\\", "x.mdb"},
        {"C:\\Data", "C:\\Data", "C:\\Data"},
        {"C:\\Data\\", "C:\\Data", "C:\\Data\\"},
        {"C:\\DataX\\y.txt", "C:\\Data", "C:\\DataX\\y.txt"},
        {"D:\\Data\\x.mdb", "C:\\Data", "D:\\Data\\x.mdb"},
        // Linux folders; separators of either kind match.
        {"/home/x/Sub/a.txt", "/home/x", "Sub/a.txt"},
        {"/HOME/X/a.txt", "/home/x/", "a.txt"},
        {"\\home\\x\\a.txt", "/home/x", "a.txt"},
        {"/home/xy/a.txt", "/home/x", "/home/xy/a.txt"},
        {"/home/x", "/home/x/", "/home/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(RelativePath(c.a, c.b), c.expected) << c.a << " | " << c.b;
}

// A path stored relative to a base must lead back to the same file. With "/home/x" and
// "Sub\Deeper\c" the full path is "/home/x/Sub/Deeper/c", and cutting the base off leaves
// "Sub/Deeper/c".
TEST(FilePaths, RelativeAndFullPathRoundTrip) {
    const std::string bases[] = {"/home/x", "/home/x/", "C:\\Data", "C:\\"};
    const std::string names[] = {"a.txt", "Sub/b.dwu", "Sub\\Deeper\\c"};
    for (const auto& base : bases) {
        for (const auto& name : names) {
            const std::string full = FullPath(name, base);
            // Under a folder of this system a stored "\\" comes back as "/".
            std::string relative = name;
            if (base.front() == '/') std::replace(relative.begin(), relative.end(), '\\', '/');
            EXPECT_EQ(RelativePath(full, base), relative) << full;
            EXPECT_EQ(FullPath(RelativePath(full, base), base), full) << full;
        }
        // A path outside the base is kept whole and comes back unchanged.
        EXPECT_EQ(FullPath(RelativePath("/srv/z.txt", base), base), "/srv/z.txt");
        EXPECT_EQ(FullPath(RelativePath("E:\\z.txt", base), base), "E:\\z.txt");
    }
}

// One row separates the two tests: a network path holding ".." is full but not absolute, whereas
// "/home/../x" is both. A drive with a colon is enough, even in "C:x", and so is "//" inside a
// name. A single leading backslash is not.
TEST(FilePaths, FullAndAbsolutePathTests) {
    struct Case {
        const char* path;
        bool full, absolute;
    } cases[] = {
        {"", false, false},         {"x.mdb", false, false},         {"C:x", true, true},
        {"\\\\srv\\x", true, true}, {"\\\\srv\\..\\x", true, false}, {"..\\x", false, false},
        {"a\\b", false, false},     {"/home/x", true, true},         {"/home/../x", true, true},
        {"a//b", true, true},       {"http://h/a", true, true},      {"\\x", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFullPath(c.path), c.full) << c.path;
        EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
    }
}

// An added separator follows the path: "C:\Data" gets a backslash, "Reports" gets "/".
// WithoutTrailingSlash drops one separator at most, so two leave one, and "C:\" and "/" keep
// theirs because they are roots. Empty text stays empty in WithTrailingSlash and WebPath, but
// becomes "/" in WithLeadingSlash.
TEST(FilePaths, SeparatorRoutines) {
    struct Case {
        std::string (*routine)(std::string_view);
        const char* in;
        const char* out;
    } cases[] = {
        {WithTrailingSlash, "C:", "C:\\"},
        {WithTrailingSlash, "C:\\", "C:\\"},
        {WithTrailingSlash, "a/b/", "a/b/"},
        {WithTrailingSlash, "", ""},
        {WithTrailingSlash, "C:\\Data", "C:\\Data\\"},
        {WithTrailingSlash, "/home/x", "/home/x/"},
        {WithTrailingSlash, "Reports", "Reports/"},
        {WithTrailingSlash, "C:\\a/b", "C:\\a/b/"},
        {WithoutTrailingSlash, "C:\\", "C:\\"},
        {WithoutTrailingSlash, "\\", "\\"},
        {WithoutTrailingSlash, "/", "/"},
        {WithoutTrailingSlash, "a\\\\", "a\\"},
        {WithoutTrailingSlash, "/home/x/", "/home/x"},
        {WithoutTrailingSlash, "a", "a"},
        {WithoutTrailingSlash, "", ""},
        {WithoutTrailingSlash, "C:/", "C:/"},
        {WithLeadingSlash, "", "/"},
        {WithLeadingSlash, "a/b", "/a/b"},
        {WithLeadingSlash, "/a", "/a"},
        {ToForwardSlashes, "C:\\a\\b/c", "C:/a/b/c"},
        {ToBackslashes, "C:/a\\b/c", "C:\\a\\b\\c"},
        {WebPath, "C:\\Web", "C:/Web/"},
        {WebPath, "", ""},
        {WebPath, "/srv/web", "/srv/web/"},
        {WithHttpPrefix, "example.com", "http://example.com"},
        {WithHttpPrefix, "HTTPS://example.com", "HTTPS://example.com"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.routine(c.in), c.out) << c.in;
}

// Gives the way from the second path to the first, written with the separators of the second. In
// "C:\Web\pages\index.htm" the "." marks the last part as a file, so the way starts in
// "C:\Web\pages": up once and into img gives "..\img\a.png". Being in the same folder gives empty
// text.
TEST(FilePaths, RelativeFileReference) {
    const Pair cases[] = {
        {"C:\\Web\\css\\site.css", "C:\\Web", "css\\site.css"},
        {"C:/Web/img/a.png", "C:\\Web\\pages\\index.htm", "..\\img\\a.png"},
        {"C:\\Web\\", "C:\\Web", ""},
        {"C:\\A", "C:\\A\\B", "..\\"},
        {"c:\\WEB\\a.htm", "C:\\web\\", "a.htm"},
        // A folder whose name holds "." is taken as a file.
        {"C:\\web.site\\a.htm", "C:\\web.site", "web.site\\a.htm"},
        // Linux folders, one of them with a "." in a folder above.
        {"/home/u/.local/web/css/s.css", "/home/u/.local/web/pages", "../css/s.css"},
        {"/home/u/.local/web/css/", "/home/u/.local/web", "css"},
        {"/srv/web/a.htm", "/srv/web/", "a.htm"},
    };
    for (const auto& c : cases) EXPECT_EQ(RelativeFileReference(c.a, c.b), c.expected) << c.a << " | " << c.b;
}

// The last dot of the file name splits off the extension, so "site.tar.gz" gives "site.tar" and
// "gz". A dot in a folder such as ".local" does not count.
TEST(FilePaths, SplitFileName) {
    struct Case {
        const char* full;
        const char *drive, *folder, *name, *extension;
    } cases[] = {
        {"C:\\Data\\site.dwu", "C:", "\\Data\\", "site", "dwu"},
        {"site", "", "", "site", ""},
        {"/home/u/.local/share/readme", "", "/home/u/.local/share/", "readme", ""},
        {"/home/u/a.b/site.tar.gz", "", "/home/u/a.b/", "site.tar", "gz"},
        {"C:file.txt", "C:", "", "file", "txt"},
    };
    for (const auto& c : cases) {
        // A "?" left over would reveal an output that was skipped; all four must be written, if
        // need be with empty text.
        std::string drive = "?", folder = "?", name = "?", extension = "?";
        SplitFileName(c.full, drive, folder, name, extension);
        EXPECT_EQ(drive, c.drive) << c.full;
        EXPECT_EQ(folder, c.folder) << c.full;
        EXPECT_EQ(name, c.name) << c.full;
        EXPECT_EQ(extension, c.extension) << c.full;
        EXPECT_EQ(DriveAndFolder(c.full), std::string(c.drive) + c.folder) << c.full;
    }
}

// The dot is looked for in the last part of the path, and one that starts the name does not count,
// so ".profile" has no extension. FolderOfPath drops the separator before the name, while
// SplitPath keeps it.
TEST(FilePaths, NameRoutines) {
    struct Case {
        std::string (*routine)(std::string_view);
        const char* in;
        const char* out;
    } cases[] = {
        {FolderOfPath, "C:\\Data\\x.mdb", "C:\\Data"},
        {FolderOfPath, "x.mdb", ""},
        {FolderOfPath, "/home/x/a", "/home/x"},
        {FileNameOfPath, "C:\\Data\\x.mdb", "x.mdb"},
        {FileNameOfPath, "x.mdb", "x.mdb"},
        {FileNameOfPath, "a/b\\c", "c"},
        {FileNameWithoutExtension, "site.dwu", "site"},
        {FileNameWithoutExtension, ".profile", ".profile"},
        {FileNameWithoutExtension, "readme", "readme"},
        {FileNameWithoutExtension, "a.b.c", "a.b"},
        // A "." in a folder never cuts the path.
        {FileNameWithoutExtension, "C:\\a.b\\file", "C:\\a.b\\file"},
        {FileNameWithoutExtension, "/home/u/.local/x", "/home/u/.local/x"},
        {FileNameWithoutExtension, "/home/u/.profile", "/home/u/.profile"},
        {FileNameWithoutExtension, "/home/u/s.dwu", "/home/u/s"},
        {FileExtensionUpper, "site.dwu", "DWU"},
        {FileExtensionUpper, "site.", ""},
        {FileExtensionUpper, ".profile", ""},
        {FileExtensionUpper, "readme", ""},
        {FileExtensionUpper, "C:\\a.b\\file", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.routine(c.in), c.out) << c.in;

    std::string folder = "?";
    EXPECT_EQ(SplitPath("C:\\Data\\x.mdb", folder), "x.mdb");
    EXPECT_EQ(folder, "C:\\Data\\");
    // The folder still holds "C:\Data\" from the call before and must be overwritten with empty
    // text.
    EXPECT_EQ(SplitPath("x.mdb", folder), "x.mdb");
    EXPECT_EQ(folder, "");
    EXPECT_EQ(SplitPath("/home/x/", folder), "");
    EXPECT_EQ(folder, "/home/x/");

    // The extension comes back in capitals, and a name without one still ends in a dot.
    EXPECT_EQ(AddFileNameSuffix("report.htm", "2"), "report_2.HTM");
    EXPECT_EQ(AddFileNameSuffix("report", "2"), "report_2.");
    EXPECT_EQ(ChangeExtension("site.dwu", "rdi"), "site.rdi");
    EXPECT_EQ(ChangeExtension("/home/u/.local/site", "rdi"), "/home/u/.local/site.rdi");
}

// The folder settings live in members that the hooks read when called, so a test can change one
// halfway and see whether it is read again.
class FileFoldersTest : public test::ProgramTest {
protected:
    void SetUp() override { season.Bind(); }
    // The hooks hold lambdas that refer to this fixture or to a test's locals, and would dangle if
    // they outlived the test.
    void TearDown() override { ProgramFolderHooks() = {}; }
    std::string Home() const { return program.Home(); }
    // The folders as the system options would hand them down.
    void Folders(std::string shared, std::string reports, std::string data) {
        sharedFolder = std::move(shared);
        reportsFolder = std::move(reports);
        dataFolder = std::move(data);
        ProgramFolderHooks().sharedFolder = [this] { return sharedFolder; };
        ProgramFolderHooks().reportsFolder = [this] { return reportsFolder; };
        ProgramFolderHooks().dataFolder = [this] { return dataFolder; };
    }
    std::string sharedFolder, reportsFolder, dataFolder;
    test::FakeSeason season;
};

// The season's folder lies below the data folder and is named by the season number, with slash,
// blank and colon turned into "_": "2023/24 A:1" gives "2023_24_A_1".
TEST_F(FileFoldersTest, FixedBasesAreReadAtEachCall) {
    const std::string home = Home();  // ends in "/"
    Folders("/srv/shared", "C:\\Reports", "/srv/data");
    season.fields["SeasonNumber"] = "2023/24 A:1";

    EXPECT_EQ(AppFullPath("x.txt"), home + "x.txt");
    EXPECT_EQ(AppRelativePath(home + "Sub/x.txt"), "Sub/x.txt");
    EXPECT_EQ(SharedFullPath("s.dwu"), "/srv/shared/s.dwu");
    EXPECT_EQ(SharedRelativePath("/srv/shared/s.dwu"), "s.dwu");
    EXPECT_EQ(ReportsFullPath("r.rpt"), "C:\\Reports\\r.rpt");
    EXPECT_EQ(ReportsRelativePath("c:\\reports\\r.rpt"), "r.rpt");
    EXPECT_EQ(DataFullPath("all.mdb"), "/srv/data/all.mdb");
    EXPECT_EQ(DataRelativePath("/srv/data/all.mdb"), "all.mdb");
    EXPECT_EQ(SeasonFolder(), "/srv/data/2023_24_A_1");
    EXPECT_EQ(SeasonFullPath("s.mdb"), "/srv/data/2023_24_A_1/s.mdb");
    EXPECT_EQ(SeasonRelativePath("/srv/data/2023_24_A_1/s.mdb"), "s.mdb");

    // A change of the settings or the season takes effect at once.
    dataFolder = "C:\\Data";
    // The backslash must be replaced too, or "2024\25" would name two folder levels.
    season.fields["SeasonNumber"] = "2024\\25";
    EXPECT_EQ(SeasonFolder(), "C:\\Data\\2024_25");
    EXPECT_EQ(FolderByKind(FolderData), "C:\\Data");

    // MakeAppRelative rewrites its argument and also returns the result, so both are checked.
    std::string stored = home + "Web/a.htm";
    EXPECT_EQ(MakeAppRelative(stored), "Web/a.htm");
    EXPECT_EQ(stored, "Web/a.htm");
    stored = "/elsewhere/a.htm";
    EXPECT_EQ(MakeAppRelative(stored), "/elsewhere/a.htm");
}

// A pin reads the shared folder when it is made and holds it until it is destroyed; a nested pin
// takes over the folder already held. The count of reads proves that no lookup in between asks the
// hook again.
TEST_F(FileFoldersTest, APinnedSharedFolderHoldsUntilThePinGoes) {
    Folders("/srv/shared", "/srv/reports", "/srv/data");
    int reads = 0;
    ProgramFolderHooks().sharedFolder = [&] {
        ++reads;
        return sharedFolder;
    };
    {
        const SharedFolderPin pin;
        // Changed before the first path is asked for: a pin that read the setting late would give
        // "/srv/moved".
        sharedFolder = "/srv/moved";
        {
            const SharedFolderPin inner;
            EXPECT_EQ(SharedFullPath("a.csv"), "/srv/shared/a.csv");
        }
        // The inner pin's end leaves the outer one's folder.
        EXPECT_EQ(SharedRelativePath("/srv/shared/a.csv"), "a.csv");
        EXPECT_EQ(FolderByKind(FolderShared), "/srv/shared");
        EXPECT_EQ(reads, 1);
    }
    EXPECT_EQ(SharedFullPath("a.csv"), "/srv/moved/a.csv");
    EXPECT_EQ(reads, 2);
}

// Kinds are given as plain numbers, so renumbering them would show up here. 0 to 4 are the shared,
// reports, program, season and data folders; 7 and -1 give the program folder.
TEST_F(FileFoldersTest, FolderByKind) {
    Folders("/srv/shared", "/srv/reports", "/srv/data");
    season.fields["SeasonNumber"] = "7";
    // This local hides the fixture's program. Home() ends in "/", which FolderByKind leaves off.
    const std::string program = Home().substr(0, Home().size() - 1);
    struct Case {
        int kind;
        std::string folder;
    } cases[] = {
        {0, "/srv/shared"}, {1, "/srv/reports"}, {2, program},  {3, "/srv/data/7"},
        {4, "/srv/data"},   {7, program},        {-1, program},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderByKind(c.kind), c.folder) << c.kind;
}

// Folders() is not called, so no hook is set: shared files go into "Shared" and the data folder is
// the program folder itself.
TEST_F(FileFoldersTest, DefaultFoldersLieUnderTheProgramFolder) {
    EXPECT_EQ(SharedFullPath("a.txt"), Home() + "Shared/a.txt");
    EXPECT_EQ(FolderByKind(FolderData), Home().substr(0, Home().size() - 1));
}

TEST_F(FileFoldersTest, CreateLocalDirectoriesMakesEachMissingFolder) {
    fs::create_directories(Home() + "A");
    // Stored with Windows separators and another letter case for the part
    // that exists.
    EXPECT_TRUE(CreateLocalDirectoriesIfNotExist(Home() + "a\\b\\c\\"));
    EXPECT_TRUE(fs::is_directory(Home() + "A/b/c"));
    // An "a" beside "A" would mean the stored name was used without looking for the existing
    // folder.
    EXPECT_FALSE(fs::exists(Home() + "a"));
    EXPECT_TRUE(PathExists(Home() + "a\\B\\C"));
    // Everything there already: nothing to do, still true.
    EXPECT_TRUE(CreateLocalDirectoriesIfNotExist(Home() + "A/b/c"));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_TRUE(program.Trace().lines.empty());
}

// This routine makes one level only. With "Two" missing, "Two/Three" fails with error 76, shown
// once and traced once.
TEST_F(FileFoldersTest, CreateDirectoryNeedsItsParent) {
    EXPECT_TRUE(CreateDirectoryIfNotExist(Home() + "One"));
    EXPECT_TRUE(fs::is_directory(Home() + "One"));
    EXPECT_TRUE(CreateDirectoryIfNotExist(Home() + "one"));  // found in another case
    EXPECT_TRUE(program.Messages().shown.empty());

    const std::string deep = Home() + "Two/Three";
    EXPECT_FALSE(CreateDirectoryIfNotExist(deep));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Path not found\r\nFile:CreateDirectoryIfNotExist():directory=" + deep + "\r\nNumber: 76\r\n");
    ASSERT_EQ(program.Trace().lines.size(), 1u);
    EXPECT_EQ(program.Trace().lines[0],
              "Error=Path not found [76]: File:CreateDirectoryIfNotExist():directory=" + deep + " :");
}

TEST_F(FileFoldersTest, AFileInTheWayIsReportedOnce) {
    program.WriteFile("Plain", "x");
    EXPECT_FALSE(CreateDirectoryIfNotExist(Home() + "Plain"));
    EXPECT_FALSE(CreateLocalDirectoriesIfNotExist(Home() + "plain/sub"));
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    // The message repeats the path as the caller spelled it, not the resolved "Plain".
    EXPECT_NE(
        program.Messages().shown[1].text.find("File:CreateLocalDirectoriesIfNotExist():path=" + Home() + "plain/sub"),
        std::string::npos);
    EXPECT_EQ(program.Trace().lines.size(), 2u);
}

// The first missing level already fails, and one report names the whole path that was asked for.
// The error is 75 because the parent exists but refuses the write; a missing parent gives 76.
TEST_F(FileFoldersTest, ReadOnlyParentGivesOneReportAndFalse) {
    const std::string parent = Home() + "Locked";
    fs::create_directories(parent);
    fs::permissions(parent, fs::perms::owner_read | fs::perms::owner_exec);
    std::error_code probe;
    // Permission bits do not hold back a user such as root, and the test would then prove nothing.
    // With an error_code a refused creation returns false instead of throwing.
    if (fs::create_directory(parent + "/probe", probe)) {
        GTEST_SKIP() << "this user may write into read-only folders";
    }
    EXPECT_FALSE(CreateLocalDirectoriesIfNotExist(parent + "/a/b"));
    EXPECT_FALSE(fs::exists(parent + "/a"));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(
        program.Messages().shown[0].text,
        "Path/File access error\r\nFile:CreateLocalDirectoriesIfNotExist():path=" + parent + "/a/b\r\nNumber: 75\r\n");
    EXPECT_EQ(program.Trace().lines.size(), 1u);
}

TEST_F(FileFoldersTest, WindowsRootsAreNeverCreated) {
    // Nothing may land in the working folder or below the root.
    const fs::path cwd = fs::current_path();
    // On Linux "C:\a\b" is a legal relative file name, so a careless creation would land in the
    // working folder, where the is_empty check finds it.
    fs::current_path(Home());
    EXPECT_FALSE(PathExists("C:\\"));
    EXPECT_FALSE(CreateLocalDirectoriesIfNotExist("C:\\a\\b"));
    EXPECT_FALSE(CreateDirectoryIfNotExist("\\\\srv\\share"));
    // The working folder belongs to the whole process and must be put back for later tests.
    fs::current_path(cwd);
    EXPECT_TRUE(fs::is_empty(Home()));
    EXPECT_EQ(program.Messages().shown.size(), 2u);
}

// Files and folders both count. A missing path is an answer and no error, so nothing is shown.
TEST_F(FileFoldersTest, PathExists) {
    program.WriteFile("Data/x.mdb", "x");
    EXPECT_TRUE(PathExists(Home() + "Data"));
    EXPECT_TRUE(PathExists(Home() + "data\\X.MDB"));
    EXPECT_FALSE(PathExists(Home() + "Data/y.mdb"));
    EXPECT_FALSE(PathExists(""));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(FileFoldersTest, ModuleTrace) {
    program.TraceEverything();
    FileStuffTrace("copied a.txt", TraceLog, TraceGeneral);
    ASSERT_EQ(program.Trace().lines.size(), 1u);
    EXPECT_THAT(program.Trace().lines[0], ::testing::EndsWith(":MFileStuff:LG:  copied a.txt:"));
}

}  // namespace
}  // namespace terva
