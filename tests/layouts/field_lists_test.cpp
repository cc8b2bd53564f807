/*
 * Checks the field lists through their whole life: read from a names file and an items file,
 * edited in memory and written back. The functions under test take no object, so they share one
 * set of lists, and most tests seed the two files and load them first to replace what an earlier
 * test left. Edits stay in memory until SaveFieldLists. The later tests break the cycle with a bad
 * record, a missing file, a blocked path or a killed writer, and check what survives in memory and
 * on disk.
 */
#include "layouts/field_lists.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "layouts/layouts_fixture.h"
#include "options/system_options.h"
#include "support/fake_controls.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// The second name holds a comma inside its quotes, so splitting at every comma would break it.
constexpr const char* kNames = "ID,Name\r\n1,\"Roots\"\r\n2,\"Surface, top\"\r\n3,\"Deep\"\r\n";
// The items of list 1 stand at positions 1 and 3 with another list's item between them. Saving has
// to keep this order, the quoted scales and the bare numbers.
constexpr const char* kItems =
    "ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType\r\n"
    "1,\"RZ1\",4,\"120\",\"\",7\r\n"
    "2,\"D10\",0,\"\",\"-5\",0\r\n"
    "1,\"RZ2\",0,\"\",\"\",0\r\n"
    "3,\"D90\",0,\"\",\"\",0\r\n";

class FieldListsTest : public test::ProgramTest {
protected:
    void SetUp() override { fs::create_directories(program.Home() + "Shared"); }
    std::string NamesPath() const { return program.Home() + "Shared/FLISTS.TXT"; }
    std::string ItemsPath() const { return program.Home() + "Shared/FITEMS.TXT"; }
    void WriteLists(const std::string& names, const std::string& items) {
        program.WriteFile("Shared/FLISTS.TXT", names);
        program.WriteFile("Shared/FITEMS.TXT", items);
    }
    // Pairs each shown text with the number stored behind it, so one comparison covers texts,
    // numbers and order.
    std::vector<std::pair<std::string, std::int32_t>> Entries(const test::FakeListControl& list) {
        std::vector<std::pair<std::string, std::int32_t>> entries;
        for (const auto& item : list.items) entries.emplace_back(item.text, item.data);
        return entries;
    }
};

TEST_F(FieldListsTest, ReadAndSavedAgainTheFilesComeBackByteForByte) {
    WriteLists(kNames, kItems);
    ASSERT_TRUE(LoadFieldLists());
    EXPECT_EQ(FieldListCount(), 3);
    EXPECT_EQ(FieldListName(2), "Surface, top");
    EXPECT_EQ(FieldListItemCount(), 4);
    EXPECT_EQ(FieldListItemName(3), "RZ2");
    EXPECT_EQ(FieldListItemListID(2), "2");

    // Adding a list and an item gives the save something new to write. The old records must come
    // back unchanged in front of it.
    std::int32_t id = 0;
    FieldList_Add(id);
    FieldListItem_Add(id, "RZ1");
    ASSERT_TRUE(SaveFieldLists());
    EXPECT_EQ(test::ReadFile(NamesPath()), std::string(kNames) + "4,\"List4\"\r\n");
    EXPECT_EQ(test::ReadFile(ItemsPath()), std::string(kItems) + "4,\"RZ1\",0,\"\",\"\",0\r\n");
}

TEST_F(FieldListsTest, AListIsKnownByItsIdAlsoAfterADeletion) {
    WriteLists(kNames, kItems);
    ASSERT_TRUE(LoadFieldLists());
    EXPECT_EQ(FieldListID("SURFACE, TOP"), 2);
    // Text that is a number is taken as the ID itself, without checking that such a list exists:
    // there are three lists here and 7 is still returned. Names are matched without regard to
    // case, and an unknown one gives 0 and a line in the trace.
    EXPECT_EQ(FieldListID("7"), 7);
    EXPECT_EQ(FieldListID("Nowhere"), 0);
    EXPECT_TRUE(test::TraceHolds(program, "MFieldLists:FieldListID:Nowhere not found"));

    FieldList_Delete(2);
    EXPECT_EQ(FieldListCount(), 2);
    // Deep stands at position 2 now but keeps its ID 3.
    EXPECT_EQ(FieldListID("deep"), 3);
    // The deleted list's items went with it.
    EXPECT_EQ(FieldListItemCount(), 3);
    std::int32_t id = 0;
    FieldList_Add(id);
    // One more than the highest ID, 3. Counting the two lists left would give 3 again, which Deep
    // still holds.
    EXPECT_EQ(id, 4);
    EXPECT_EQ(FieldListName(3), "List4");

    test::FakeListControl combo(ListKind::ComboBox);
    ReadingsLoadFieldList(combo);
    EXPECT_EQ(Entries(combo),
              (std::vector<std::pair<std::string, std::int32_t>>{{"Roots", 1}, {"Deep", 3}, {"List4", 4}}));
    test::FakeListControl names;
    LoadNames(names, 1, true);
    EXPECT_EQ(Entries(names), (std::vector<std::pair<std::string, std::int32_t>>{{"RZ1", 1}, {"RZ2", 2}}));
}

TEST_F(FieldListsTest, NewListsNumberFromTheHighestId) {
    struct Case {
        const char* names;
        std::int32_t id;
    };
    // Without lists the numbering starts at 1. With IDs 1, 2 and 5 the next is 6: the gap is not
    // filled and the count of three plays no part.
    const Case cases[] = {{"ID,Name\r\n", 1}, {"ID,Name\r\n1,\"a\"\r\n2,\"b\"\r\n5,\"c\"\r\n", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        WriteLists(c.names, "h\r\n");
        ASSERT_TRUE(LoadFieldLists());
        std::int32_t id = 0;
        FieldList_Add(id);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(FieldListName(FieldListCount()), "List" + std::to_string(c.id));
    }
}

TEST_F(FieldListsTest, ItemsAreDeletedByExactNameAndSwappedWhole) {
    WriteLists(kNames, "h\r\n1,\"RZ1\",0,\"\",\"\",0\r\n1,\"RZ1\",0,\"\",\"\",0\r\n1,\"D10\",2,\"9\",\"\",0\r\n");
    ASSERT_TRUE(LoadFieldLists());
    FieldListItem_Delete(1, "rz1");
    // The name in the wrong case matched nothing and raised no error.
    EXPECT_EQ(FieldListItemCount(), 3);
    FieldListItem_Delete(1, "RZ1");
    // One of the two equal items went and the other stayed: a call removes a single match.
    EXPECT_EQ(FieldListItemCount(), 2);
    EXPECT_EQ(FieldListItemName(1), "RZ1");
    // Style and scale move along with the name, as the saved file shows: D10 keeps its 2 and "9".
    SwapFieldListItems(1, 1, 2);
    EXPECT_EQ(FieldListItemName(1), "D10");
    ASSERT_TRUE(SaveFieldLists());
    EXPECT_EQ(
        test::ReadFile(ItemsPath()),
        "ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType\r\n1,\"D10\",2,\"9\",\"\",0\r\n1,\"RZ1\",0,\"\",\"\",0\r\n");
    // Positions run from 1 to the count. With two items, 3 and 0 both raise error 9, subscript out
    // of range.
    EXPECT_EQ(test::ErrorOf([] { FieldListItemName(3); }), 9);
    EXPECT_EQ(test::ErrorOf([] { SwapFieldListItems(1, 0, 1); }), 9);
}

TEST_F(FieldListsTest, QuotesInNamesAreDoubledSoTheyReadBack) {
    WriteLists("ID,Name\r\n", "h\r\n");
    ASSERT_TRUE(LoadFieldLists());
    std::int32_t id = 0;
    FieldList_Add(id);
    SetFieldListName(1, "6\" top, wet");
    ASSERT_TRUE(SaveFieldLists());
    EXPECT_EQ(test::ReadFile(NamesPath()), "ID,Name\r\n1,\"6\"\" top, wet\"\r\n");
    // Changed in memory without saving, so the name read after the load must come from the file.
    SetFieldListName(1, "changed");
    ASSERT_TRUE(LoadFieldLists());
    EXPECT_EQ(FieldListName(1), "6\" top, wet");
}

TEST_F(FieldListsTest, ABadRecordEndsTheLoadKeepsWhatCameBeforeAndIsNeverSavedOver) {
    // The x cannot be read as an ID. The good record before it is kept, and the one after it is
    // not reached.
    const std::string names = "ID,Name\r\n1,\"Roots\"\r\nx,\"Bad\"\r\n3,\"Later\"\r\n";
    WriteLists(names, kItems);
    EXPECT_FALSE(LoadFieldLists());
    EXPECT_TRUE(program.Shown("FieldLists:LoadFieldLists"));
    EXPECT_EQ(FieldListCount(), 1);
    EXPECT_EQ(FieldListName(1), "Roots");

    // Emptied so that the next check sees the message of the refused save and not that of the
    // load.
    program.Messages().shown.clear();
    // Memory holds one list of the file's three, so writing now would lose the others. The refusal
    // lasts until a load succeeds.
    EXPECT_FALSE(SaveFieldLists());
    EXPECT_TRUE(program.Shown("not written over"));
    EXPECT_EQ(test::ReadFile(NamesPath()), names);

    // Mended and read whole, the lists save again.
    WriteLists(kNames, kItems);
    ASSERT_TRUE(LoadFieldLists());
    EXPECT_TRUE(SaveFieldLists());
}

TEST_F(FieldListsTest, WithoutTheItemsFileTheListsStayForEditing) {
    program.WriteFile("Shared/FLISTS.TXT", kNames);
    EXPECT_FALSE(LoadFieldLists());
    EXPECT_EQ(FieldListCount(), 3);
    EXPECT_EQ(FieldListItemCount(), 0);
    EXPECT_TRUE(program.Shown("FITEMS.TXT"));
    // Nothing was there to protect: saving makes the file.
    EXPECT_TRUE(SaveFieldLists());
    EXPECT_EQ(test::ReadFile(ItemsPath()), "ListID,FieldName,gStyle,ScaleMax,ScaleMin,gType\r\n");
}

TEST_F(FieldListsTest, AFileThatCannotBeWrittenFailsTheSaveAndKeepsTheLists) {
    WriteLists(kNames, kItems);
    ASSERT_TRUE(LoadFieldLists());
    std::int32_t id = 0;
    FieldList_Add(id);
    // The names file's place is taken by a folder.
    SystemOptions().SetFieldListNamesFile(program.Home() + "Shared/Blocked");
    fs::create_directories(program.Home() + "Shared/Blocked");
    EXPECT_FALSE(SaveFieldLists());
    EXPECT_TRUE(program.Shown("FieldLists:SaveFieldLists"));
    EXPECT_EQ(FieldListCount(), 4);
    EXPECT_EQ(FieldListName(4), "List4");
}

TEST_F(FieldListsTest, AWriterKilledAtAnyMomentLeavesTheOldFilesOrTheNew) {
    WriteLists("ID,Name\r\n", "h\r\n");
    ASSERT_TRUE(LoadFieldLists());
    // Three thousand lists make the files large, so that a kill has a fair chance to fall in the
    // middle of a write.
    for (int i = 0; i < 3000; ++i) {
        std::int32_t id = 0;
        FieldList_Add(id);
        FieldListItem_Add(id, "RZ1");
    }
    std::string names[2];
    // Keeps the exact bytes of both versions. The loop ends with "New" on disk, and the child
    // starts by writing "Old".
    for (int v = 0; v < 2; ++v) {
        SetFieldListName(1, v == 0 ? "Old" : "New");
        ASSERT_TRUE(SaveFieldLists());
        names[v] = test::ReadFile(NamesPath());
    }
    const std::string items = test::ReadFile(ItemsPath());
    for (int round = 0; round < 4; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Endless on purpose: the child never returns into the test code and ends by the kill
            // alone.
            for (int n = 0;; ++n) {
                SetFieldListName(1, n % 2 ? "New" : "Old");
                SaveFieldLists();
            }
        }
        // While the file still holds "New", waits up to 1000 times 5 ms for the child's first save
        // to show, so that the kill meets a writer at work.
        for (int wait = 0; wait < 1000 && test::ReadFile(NamesPath()) == names[1]; ++wait) usleep(5000);
        // Shifts the kill by 0, 3, 6 and 9 ms over the rounds, to hit different points of the
        // save.
        usleep(static_cast<useconds_t>(round * 3000));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing can change the files while they are compared.
        waitpid(child, &status, 0);
        const std::string now = test::ReadFile(NamesPath());
        EXPECT_TRUE(now == names[0] || now == names[1]) << now.size();
        // The child changes a name and no items, so both versions have the same items file and any
        // difference means a torn write.
        EXPECT_EQ(test::ReadFile(ItemsPath()), items);
    }
}

TEST_F(FieldListsTest, TheSystemOptionsReloadReadsTheFilesAgain) {
    WriteLists(kNames, kItems);
    // The hook must already be set, since calling an empty one would throw. The test makes no
    // direct call to LoadFieldLists, so the three lists come through the hook.
    ASSERT_TRUE(SystemOptions().hooks.loadFieldLists);
    SystemOptions().hooks.loadFieldLists();
    EXPECT_EQ(FieldListCount(), 3);
}

}  // namespace
}  // namespace terva
