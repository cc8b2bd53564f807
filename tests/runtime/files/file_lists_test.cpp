/*
 * Fills fake list controls from real folders and files created under the test program's home
 * folder, and checks which names appear, in what order and which one ends up selected. The fixture
 * sets file times explicitly, so date orders do not depend on how fast the files are written.
 * Hooks redirect the shared and data folders into the home folder before a list is loaded from
 * them. Later tests cover the neighbouring text, date and number routines, which need no files;
 * two of them create their own TestProgram instead of using the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/paths/file_paths.h"
#include "base/paths/program_folders.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "runtime/files/file_lists.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// A fake control that records its back colour.
struct ColouredList : test::FakeListControl {
    using FakeListControl::FakeListControl;
    void SetBackColor(std::int32_t c) override { back = c; }
    // Starts at -1, so a load that sets no colour can be told from one that does.
    std::int32_t back = -1;
};

std::vector<std::string> Items(const test::FakeListControl& c) {
    std::vector<std::string> texts;
    for (const auto& i : c.items) texts.push_back(i.text);
    return texts;
}

class FileListsTest : public test::ProgramTest {
protected:
    // A file whose last write lies hoursAgo before now.
    std::string File(const std::string& rel, int hoursAgo = 0, const std::string& content = "x") {
        const std::string path = program.WriteFile(rel, content);
        // Dates the file back by whole hours, far more than the time between two writes, so
        // sorting by age gives a fixed result.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
        return path;
    }
    void Folder(const std::string& rel) { fs::create_directories(program.Home() + rel); }
};

TEST_F(FileListsTest, SubFolderTreeInPreOrder) {
    // Creating A/B/D also creates A/B. The hidden folder and the file below must not appear in the
    // lists.
    for (const char* f : {"A/B/D", "A/C", "A/.hidden"}) Folder(f);
    File("A/file.txt");
    const std::string a = program.Home() + "A";
    // With recursion the top folder comes first and a parent precedes its children, in both sort
    // orders; descending order swaps the siblings B and C but still puts B before B/D. Without
    // recursion the top folder itself is left out.
    struct Case {
        int order;
        bool recurse;
        std::vector<std::string> expected;
    } cases[] = {
        {SortNameAscending, true, {a, a + "/B", a + "/B/D", a + "/C"}},
        {SortNameDescending, true, {a, a + "/C", a + "/B", a + "/B/D"}},
        {SortNameAscending, false, {a + "/B", a + "/C"}},
    };
    for (const auto& c : cases) {
        test::FakeListControl list;
        AddSubFolders(list, a, c.order, "*.*", c.recurse);
        EXPECT_EQ(Items(list), c.expected) << c.order << c.recurse;
    }
}

TEST_F(FileListsTest, FolderPatternsAndReselection) {
    for (const char* f : {"Post/archive_2023", "Post/archive_2024", "Post/incoming"}) Folder(f);
    const std::string post = program.Home() + "Post";
    ColouredList combo(ListKind::ComboBox, 2);
    // The selected text has to be remembered before the list is emptied, because it is found again
    // by text after the refill.
    combo.Add(post + "/archive_2024", 0);
    combo.SetListIndex(0);
    // The pattern "archive*.*" also matches names without a dot, as in the old DOS convention.
    LoadControlWithFolders(combo, post, SortNameDescending, "archive*.*", false);
    EXPECT_EQ(Items(combo), (std::vector<std::string>{post + "/archive_2024", post + "/archive_2023"}));
    EXPECT_EQ(combo.ListIndex(), 0);
    EXPECT_EQ(combo.back, StandardBackColour);
    EXPECT_EQ(program.Messages().pointer, vbDefault);
}

TEST_F(FileListsTest, LinksBelowTheTopAreListedNotEntered) {
    Folder("T/sub");
    // The link points back to its own ancestor T. Following it would lead to sub and up again
    // without end, so the link is listed as an entry and not entered.
    fs::create_directory_symlink(program.Home() + "T", program.Home() + "T/sub/up");
    test::FakeListControl list;
    AddSubFolders(list, program.Home() + "T", SortNameAscending, "*.*", true);
    const std::string t = program.Home() + "T";
    EXPECT_EQ(Items(list), (std::vector<std::string>{t, t + "/sub", t + "/sub/up"}));
}

TEST_F(FileListsTest, SortOrders) {
    // The values make the orders differ: by time it is A, a, b, C, by size A, C, b, a. Names
    // compare by character code, so the capitals A and C come before the small a.
    std::vector<FileEntry> base = {
        {"b.txt", "", 3.0, 30}, {"A.txt", "", 1.0, 10}, {"a.txt", "", 2.0, 50}, {"C.txt", "", 5.0, 20}};
    struct Case {
        int order;
        std::vector<std::string> names;
    } cases[] = {
        {SortNameAscending, {"A.txt", "C.txt", "a.txt", "b.txt"}},
        {SortNameDescending, {"b.txt", "a.txt", "C.txt", "A.txt"}},
        {SortOldestFirst, {"A.txt", "a.txt", "b.txt", "C.txt"}},
        {SortNewestFirst, {"C.txt", "b.txt", "a.txt", "A.txt"}},
        {SortSmallestFirst, {"A.txt", "C.txt", "b.txt", "a.txt"}},
        {SortLargestFirst, {"a.txt", "b.txt", "C.txt", "A.txt"}},
        {6, {"b.txt", "A.txt", "a.txt", "C.txt"}},
    };
    for (const auto& c : cases) {
        auto entries = base;
        // The second argument is the number of entries to sort, not an index. Order 6 is outside
        // the known orders and leaves the list as it was.
        SortFileEntries(entries, 4, c.order);
        std::vector<std::string> names;
        for (const auto& e : entries) names.push_back(e.Name);
        EXPECT_EQ(names, c.names) << c.order;
    }
    auto one = base;
    // With a count of 1 nothing moves, although "A.txt" would sort before "b.txt".
    SortFileEntries(one, 1, SortNameAscending);
    EXPECT_EQ(one[0].Name, "b.txt");
    // A count of 5 for four entries is an error instead of a read past the end.
    EXPECT_THROW(SortFileEntries(one, 5, SortNameAscending), VbError);
}

TEST_F(FileListsTest, GapSortAgreesWithAFullSort) {
    // The fixed seed repeats the same data on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    // Starts at 0 to include the empty and the one-entry list, where a gap sort has nothing to
    // compare.
    for (int n = 0; n <= 40; ++n) {
        std::vector<FileEntry> entries;
        for (int i = 0; i < n; ++i) {
            // Times and sizes have just 9 possible values, so longer lists contain many
            // duplicates.
            entries.push_back({std::string(1, static_cast<char>('a' + random() % 26)), "", double(random() % 9),
                               static_cast<std::int32_t>(random() % 9)});
        }
        for (int order = SortNameAscending; order <= SortLargestFirst; ++order) {
            auto sorted = entries;
            SortFileEntries(sorted, n, order);
            // Descending orders negate the key, so a single ascending check serves for both
            // directions. One letter per name makes the first character enough to compare.
            const auto key = [order](const FileEntry& e) {
                switch (order) {
                    case 0: return double(e.Name[0]);
                    case 1: return -double(e.Name[0]);
                    case 2: return e.Modified;
                    case 3: return -e.Modified;
                    case 4: return double(e.Size);
                    default: return -double(e.Size);
                }
            };
            // Checks the keys and not the exact sequence, because entries with equal keys may come
            // out in either order.
            ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                                       [&](const FileEntry& a, const FileEntry& b) { return key(a) < key(b); }))
                << n << " " << order;
        }
    }
}

TEST_F(FileListsTest, SortedFilesNewestFirst) {
    File("in/old.p01", 48);
    File("in/new.p02", 1);
    File("in/mid.P03", 24);
    // The newest file of the folder; it would lead the list if the patterns let it through.
    File("in/skip.txt", 0);
    File("in/site.irr", 5);
    ColouredList list;
    // A bare "irr" counts as an extension, and "*.p*" matches P03 despite its capital. By age in
    // hours the order is 1, 5, 24, 48.
    LoadComboWithFilesSorted(list, "*.p*;irr", program.Home() + "in", SortNewestFirst);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"new.p02", "site.irr", "mid.P03", "old.p01"}));
    EXPECT_EQ(list.back, StandardBackColour);
    EXPECT_EQ(program.Messages().pointer, vbDefault);

    list.Add("stale", 0);
    // An empty folder name still clears the list, so the stale entry does not survive.
    LoadComboWithFilesSorted(list, "*.p*", "", SortNewestFirst);
    EXPECT_TRUE(list.items.empty());
}

TEST_F(FileListsTest, CombosOfFilesWithFixedItems) {
    // The folder is copied into the lambda, so the hook does not depend on a local variable that
    // goes out of scope.
    ProgramFolderHooks().sharedFolder = [folder = program.Home() + "Shared"] { return folder; };
    File("Shared/site.rdi");
    File("Shared/b.rdi");
    File("Shared/x.hi1");
    File("Shared/x.hi12");
    File("Shared/y.dwu");
    test::FakeListControl combo(ListKind::ComboBox, 0);
    combo.text = "typed";
    // Fixed items come first in the order given, followed by the files by name. The "?" stands for
    // one character, so x.hi1 is listed and x.hi12 is not. Text typed into this combo survives the
    // reload.
    LoadComboWithFiles(combo, "FULL,REFILL", "rdi;hi?", true, FolderShared);
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"FULL", "REFILL", "b.rdi", "site.rdi", "x.hi1"}));
    EXPECT_EQ(combo.Text(), "typed");

    // A drop-down list reselects the file of its former text; hidden
    // extensions are not reselected.
    test::FakeListControl list(ListKind::ComboBox, 2);
    list.Add("site.rdi", 0);
    list.SetListIndex(0);
    LoadComboWithFiles(list, "", "rdi", true, FolderShared);
    EXPECT_EQ(list.ListIndex(), 1);
    // The former text is compared with the full file name, even when the list shows names without
    // extensions. So "site.rdi" is found and selected once more, but the list then holds "site",
    // which the next load cannot match.
    LoadComboWithFiles(list, "", "rdi", false, FolderShared);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"b", "site"}));
    EXPECT_EQ(list.ListIndex(), 1);  // its text was still site.rdi
    LoadComboWithFiles(list, "", "rdi", false, FolderShared);
    EXPECT_EQ(list.ListIndex(), -1);  // its text was site
}

TEST_F(FileListsTest, FolderKinds) {
    ProgramFolderHooks().dataFolder = [folder = program.Home() + "Data"] { return folder; };
    File("Data/d.mdb");
    File("p.mdb");
    test::FakeListControl data(ListKind::ComboBox, 2);
    LoadComboWithFiles(data, "", "mdb", true, FolderData);
    EXPECT_EQ(Items(data), (std::vector<std::string>{"d.mdb"}));
    test::FakeListControl app(ListKind::ComboBox, 2);
    // 7 is none of the known folder kinds and falls back to the program's home folder, where p.mdb
    // lies.
    LoadComboWithFiles(app, "", "mdb", true, 7);
    EXPECT_EQ(Items(app), (std::vector<std::string>{"p.mdb"}));
}

TEST_F(FileListsTest, LogFilesOfAType) {
    ProgramFolderHooks().sharedFolder = [folder = program.Home() + "Shared"] { return folder; };
    File("Shared/ftp_2024.log");
    File("Shared/sms_2024.log");
    File("Shared/log_2023/ftp_2023.log");
    test::FakeListControl combo(ListKind::ComboBox, 2);
    // Type 0 selects the ftp logs. The sms log is left out, and so is the ftp log inside the
    // log_2023 subfolder, which is not searched.
    LoadComboWithLogFiles(combo, 0);
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"ftp_2024.log"}));
}

TEST_F(FileListsTest, FailingControlIsReported) {
    test::FakeListControl combo(ListKind::ComboBox, 2);
    // Makes the control fail, to show that the error ends in one message box naming the routine
    // instead of reaching the caller.
    combo.failing = true;
    LoadComboWithFiles(combo, "", "rdi", true, FolderShared);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("File:LoadComboWithFiles()"), std::string::npos);
}

TEST(FileNames, FileNameOrFormula) {
    test::TestProgram program;
    // A dot is needed but not enough: "GDWU*1.2" has one and is a formula. Operators and brackets,
    // or a leading digit, # or @, rule a name out, while the colon and backslashes of a path are
    // accepted.
    struct Case {
        const char* text;
        bool fileName;
    } cases[] = {
        {"site.dwu", true},     {"C:\\x\\site.dwu", true}, {"ab", false},       {"abc", false},
        {"#1.dwu", false},      {"@a.dwu", false},         {"2024.dwu", false}, {"GDWU*1.2", false},
        {"my-file.dwu", false}, {"a(1).dwu", false},       {"a=b.c", false},    {"x.y", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsFileName(c.text), c.fileName) << c.text;
}

TEST(SmallRoutines, ReformatCPNDate) {
    test::TestProgram program;
    // The expected text is built with StrText, as a fixed string would tie the test to one way of
    // writing dates.
    const std::string when2024 = StrText(DateSerial(2024, 3, 15) + TimeSerial(9, 30, 0));
    const std::string when1995 = StrText(DateSerial(1995, 12, 31) + TimeSerial(23, 59, 0));
    // Fields 1 and 3 are dropped, field 2 loses its quotes, and fields 4 to 8 (year, month, day,
    // hour, minute) merge into one date; later fields follow unchanged apart from quotes.
    // Two-digit years land in the right century: 24 is 2024 and 95 is 1995.
    struct Case {
        std::string line;
        std::string expected;
    } cases[] = {
        {"\"1\",\"Site A\",x,24,3,15,9,30,55.2,\"60\"", "Site A," + when2024 + ",55.2,60"},
        {"1,P2,x,95,12,31,23,59", "P2," + when1995},
        {"", ""},
    };
    for (auto& c : cases) {
        std::string line = c.line;
        ReformatCPNDate(line);
        EXPECT_EQ(line, c.expected) << c.line;
    }
    // The empty line counts as nothing to do and must not be reported.
    EXPECT_EQ(program.Messages().shown.size(), 0u);

    // Five fields are too few for a date. The line has to stay exactly as it was, quotes included,
    // and one message is shown.
    std::string shortLine = "\"1\",P2,x,24,3";
    ReformatCPNDate(shortLine);
    EXPECT_EQ(shortLine, "\"1\",P2,x,24,3");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("MISC:ReformatCPNDate: "), std::string::npos);
}

TEST(SmallRoutines, NonNegativeAndColumnTypes) {
    EXPECT_EQ(NonNegative(-5), 0);
    EXPECT_EQ(NonNegative(7), 7);
    const std::vector<int> probe = {1}, gain = {2, 3, 26}, probe25 = {1, 25}, t20 = {20, 21, 22, 23},
                           probeLike = {1, 17, 18, 20, 21, 22, 23, 25};
    // Runs past both ends of the listed types, so the checks also prove that other numbers, -1 and
    // 0 among them, are rejected.
    for (int t = -1; t <= 30; ++t) {
        const auto in = [t](const std::vector<int>& set) { return std::find(set.begin(), set.end(), t) != set.end(); };
        const auto type = static_cast<std::int16_t>(t);
        EXPECT_EQ(IsProbeColumnType(type), in(probe)) << t;
        EXPECT_EQ(IsGainColumnType(type), in(gain)) << t;
        EXPECT_EQ(IsProbeOrType25(type), in(probe25)) << t;
        EXPECT_EQ(IsType20To23(type), in(t20)) << t;
        // This set takes in both smaller ones, 1 and 25 as well as 20 to 23, and adds 17 and 18;
        // the gain types 2, 3 and 26 stay outside it.
        EXPECT_EQ(IsProbeLikeColumnType(type), in(probeLike)) << t;
    }
}

}  // namespace
}  // namespace terva
