/*
 * Checks what RegisterEditorHooks connects: database names kept in the local settings, table
 * checks, window openers and the current crop's fields. These objects are program-wide, so the
 * fixture resets the hooks around every test, and a test that needs them registers them itself.
 * Two plain tests cover date field names and packed text.
 */
#include <gtest/gtest.h>

#include "base/text/text_codec.h"
#include "db/data_hooks.h"
#include "db/packed_fields.h"
#include "editor_fixture.h"
#include "editors/crops/frm_crops.h"
#include "editors/editor_services.h"
#include "editors/farms/frm_farms.h"
#include "editors/groups/frm_groups.h"

namespace terva {
namespace {

class EditorHooksTest : public test::EditorTest {};

TEST_F(EditorHooksTest, TheDatabaseChecksReachTheObjects) {
    SaveLocalSetting("General", "GroupsMDBFile", Variant("MYGROUPS.MDB"));
    SaveLocalSetting("Crops", "DatabaseName", Variant("MYCROPS.MDB"));
    SaveLocalSetting("GENERAL", "FarmFile", Variant("MYFARMS.MDB"));
    RegisterEditorHooks();
    // The settings hold bare file names; the names read back carry the program folder in front.
    EXPECT_EQ(GroupsDatabaseName(), Path("MYGROUPS.MDB"));
    EXPECT_EQ(CropsDatabaseName(), Path("MYCROPS.MDB"));

    std::string error;
    EXPECT_FALSE(CheckCropsTable(1, 0, error));
    EXPECT_EQ(error, "Cannot find " + Path("MYCROPS.MDB"));
    EXPECT_EQ(Crops().LastError(), error);
    // Mode 4 makes the table, so the same call succeeds once and then fails because the table is
    // there.
    EXPECT_TRUE(CheckFarmsTable(4, 0, error));
    EXPECT_FALSE(CheckFarmsTable(4, 0, error));
    EXPECT_EQ(error, "FARMS exists");
    EXPECT_TRUE(CheckGroupsTables(3, 0, error));
    EXPECT_FALSE(program.Shown("Ok"));

    auto& options = SystemOptions().hooks;
    ASSERT_TRUE(options.groupsDatabase && options.setGroupsDatabase && options.checkGroupsTables);
    // A path under the program folder is stored without that folder and gets it back when read.
    options.setGroupsDatabase(Path("sub/OTHER.MDB"));
    EXPECT_EQ(GetLocalSetting("General", "GroupsMDBFile", Variant("")).ToText(), "sub/OTHER.MDB");
    EXPECT_EQ(options.groupsDatabase(), Path("sub/OTHER.MDB"));
    // The window's check shows its outcome.
    options.setGroupsDatabase(Path("MYGROUPS.MDB"));
    EXPECT_TRUE(options.checkGroupsTables(1));
    EXPECT_TRUE(program.Shown("GROUPS [" + Path("MYGROUPS.MDB") + "] Ok"));
}

TEST_F(EditorHooksTest, EachEditorWindowOpensOnItsOwnKind) {
    RegisterEditorHooks();
    std::vector<std::pair<char, long>> opened;
    // The openers outlive the test while these lambdas refer to its local list, so they are
    // cleared again before the list goes.
    EditorOpeners() = {};
    EditorOpeners().farm = [&](long id) { opened.emplace_back('F', id); };
    EditorOpeners().crop = [&](long id) { opened.emplace_back('C', id); };
    EditFarmGroupCrop(4, 7);
    EditFarmGroupCrop(5, 2);
    EditFarmGroupCrop(3, 9);  // no groups window yet: nothing
    EditFarmGroupCrop(1, 1);
    EditorOpeners() = {};
    EXPECT_EQ(opened, (std::vector<std::pair<char, long>>{{'F', 7}, {'C', 2}}));
}

TEST(CriticalDates, FieldNames) {
    // Numbers 2 to 7 name DATE1 to DATE6, one less than the number; outside 0 to 8 the name is
    // empty.
    const std::pair<int, const char*> cases[] = {{0, "SEASONSTART"}, {1, "PDATE"}, {2, "DATE1"}, {7, "DATE6"},
                                                 {8, "SEASONEND"},   {9, ""},      {-1, ""}};
    for (const auto& [n, name] : cases) EXPECT_EQ(CriticalDateFieldname(n), name) << n;
}

TEST(PackedText, EveryCodeComesBack) {
    std::string codes;
    for (int c = 0; c < 256; ++c) codes += static_cast<char>(c);
    const Variant field = PackedTextToField(codes);
    EXPECT_TRUE(IsValidUtf8(field.TextValue()));
    EXPECT_EQ(PackedTextFromField(field), codes);
    EXPECT_EQ(PackedTextFromField(Variant::Null()), "");
    // A character the code page lacks; bytes that are no UTF-8 stay as they are.
    EXPECT_EQ(Utf8ToWindows1252("\xE2\x82\xAC \xC3\xBC \xE4\xB8\xAD"), "\x80 \xFC ?");
    EXPECT_EQ(Utf8ToWindows1252("\xFC\x80"), "\xFC\x80");
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

TEST_F(EditorHooksTest, TheSitesReachTheCurrentCrop) {
    Crops().SetDatabaseName(Path("CROPS.MDB"));
    ASSERT_TRUE(Crops().CheckCropsTable(4, 0)) << Crops().LastError();
    ASSERT_TRUE(
        DoActionQuery("INSERT INTO CROPS (CropID, CropName, PDate) VALUES (4, 'Vines', 43134)", Path("CROPS.MDB")));
    // SQL added the row behind the object's back, so its recordset is closed before FindRID looks
    // for the row.
    Crops().CloseRecordset();
    RegisterEditorHooks();
    // The calls below take no crop number and read the row made current here. The date keeps its
    // day and month but moves into the season: 43134 becomes 45691 (3 Feb 2025), 186 days after
    // 45505.
    ASSERT_TRUE(Crops().FindRID(4));
    EXPECT_EQ(CurrentCropField("CropName").ToText(), "Vines");
    // 3 Feb 2018 in the season that starts on 1 Aug 2024.
    EXPECT_DOUBLE_EQ(CurrentCropCriticalDate(1, 45505).Number(), 45691);
    EXPECT_TRUE(Hooks().removeFromToDoGroup);
}

}  // namespace
}  // namespace terva
