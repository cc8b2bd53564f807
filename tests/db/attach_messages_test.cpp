#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/kernel/program_context.h"
#include "db/data_hooks.h"
#include "db/season_files.h"
#include "db/table_procedures.h"
#include "db_fixture.h"
#include "options/system_options.h"

namespace terva {
namespace {

class AttachMessagesTest : public test::DbTest {
protected:
    void SetUp() override {
        SystemOptions().dataFolder = program.Home();
        ResetHooks();
        Hooks().cropsDatabaseName = [this] { return missing; };
    }
    void TearDown() override { ResetHooks(); }

    // Boxes whose whole text is the text (the season checks' own boxes
    // quote it inside theirs).
    long ShownCount(const std::string& text) {
        const auto& shown = program.Messages().shown;
        return std::count_if(shown.begin(), shown.end(), [&](const auto& m) { return m.text == text; });
    }
    long ShownHolding(const std::string& text) {
        const auto& shown = program.Messages().shown;
        return std::count_if(shown.begin(), shown.end(),
                             [&](const auto& m) { return m.text.find(text) != std::string::npos; });
    }
    // Makes a new datafile that must fail and answers the one box it shows,
    // which names the file.
    std::string TheOneBoxOfAFailedNewDatafile() {
        const std::string file = program.Home() + "NEW.MDB";
        Database db;
        EXPECT_FALSE(CreateVQDataBaseDB(file, db, 2));
        const auto& shown = program.Messages().shown;
        EXPECT_EQ(shown.size(), 1u);
        if (shown.empty()) return {};
        EXPECT_EQ(shown[0].text.rfind("Problem with file: " + file, 0), 0u) << shown[0].text;
        return shown[0].text;
    }
    const std::string missing = program.Home() + "GONE.MDB";
    const std::string attachText = "AttachTable:CROPS\r\nFile: " + missing + " does not exist";
};

TEST_F(AttachMessagesTest, EachRoutineCalledDirectlyShowsItsMessage) {
    program.TraceEverything();
    const std::string file = MakeSites("S1.MDB");
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    struct Case {
        std::function<bool()> call;
        std::string text;
    } cases[] = {
        {[&] { return AttachTableDB("CROPS", "CROPS", db, missing); }, attachText},
        {[&] { return DeleteTableIfAttachededDB("FARMS", db); },
         "Table: FARMS is a local table in: " + file + "\r\n, so cannot attach"},
    };
    for (const auto& c : cases) {
        program.Messages().shown.clear();
        EXPECT_FALSE(c.call());
        ASSERT_EQ(program.Messages().shown.size(), 1u) << c.text;
        EXPECT_EQ(program.Messages().shown[0].text, c.text);
        EXPECT_EQ(LastTableProblem(), c.text);
        EXPECT_TRUE(Traced(c.text));
    }
    EXPECT_EQ(DCount(file, "ID", "FARMS"), 2);
}

TEST_F(AttachMessagesTest, TheSeasonCheckAtLevelMinusOneShowsNothing) {
    program.TraceEverything();
    // CROPS's source is missing and FARMS is local in the season file.
    const std::string file = MakeSites("S1.MDB");
    EXPECT_FALSE(CheckVQDataBase(file, 2, -1));
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_TRUE(Traced(attachText));
    EXPECT_TRUE(Traced("Table: FARMS is a local table in: " + file));
    // Quiet ends with the check: a direct call shows again.
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    EXPECT_FALSE(AttachTableDB("CROPS", "CROPS", db, missing));
    EXPECT_EQ(ShownCount(attachText), 1);
}

// A new datafile whose crops cannot be linked: the link's problem is shown
// once, inside the creation's one box that names the new file.
TEST_F(AttachMessagesTest, ANewDatafileShowsItsLinksProblemsInItsOneBox) {
    program.TraceEverything();
    Hooks().checkCropsTable = [](int, int, std::string&) { return true; };
    const std::string box = TheOneBoxOfAFailedNewDatafile();
    EXPECT_NE(box.find(attachText), std::string::npos) << box;
    EXPECT_TRUE(Traced(attachText));
}

// A shared file that cannot be made (its folder is gone) is one failure: its
// reason is in the creation's one box, not in a box of its own before it.
TEST_F(AttachMessagesTest, ASharedFileThatCannotBeMadeIsSaidOnceInsideTheNewDatafilesBox) {
    program.TraceEverything();
    const std::string crops = program.Home() + "NOFOLDER/CROPS.MDB";
    Hooks().cropsDatabaseName = [crops] { return crops; };
    const std::string box = TheOneBoxOfAFailedNewDatafile();
    EXPECT_NE(box.find("Cannot create " + crops + ": "), std::string::npos) << box;
    EXPECT_TRUE(Traced("Cannot create " + crops));
    // Called on its own, the failed creation still shows its box.
    program.Messages().shown.clear();
    EXPECT_FALSE(CheckTableAndDatabase("CROPS", "CROPS.DEF", crops, 16, true));
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

TEST_F(AttachMessagesTest, ABatchOfSeasonsShowsEachAttachProblemOnce) {
    const std::string files[] = {MakeSites("S1.MDB"), MakeSites("S2.MDB"), MakeSites("S3.MDB")};
    {
        AttachMessageBatch batch;
        for (const auto& file : files) EXPECT_FALSE(CheckVQDataBase(file, 2, 1));
    }
    EXPECT_EQ(ShownCount(attachText), 1);
    // Each season's own problem message stays, one per file.
    for (const auto& file : files) EXPECT_EQ(ShownHolding("Problem with: " + file), 1) << file;
    // After the batch the next check shows it again.
    EXPECT_FALSE(CheckVQDataBase(files[0], 2, 1));
    EXPECT_EQ(ShownCount(attachText), 2);
}

}  // namespace
}  // namespace terva
