// What a connection keeps of its file's tables and links follows the file:
// changes by the connection itself, by another connection, and changes
// taken back by a rollback.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <utility>

#include "base/kernel/errors.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/test_program.h"

namespace terva::db {
namespace {

class ConnectionNamesTest : public test::ProgramTest {
protected:
    std::shared_ptr<Connection> Open(const std::string& name, bool create = false) {
        return Connection::Open(program.Home() + name, program.Home() + name, create);
    }
    // How the translation of a query sees a name.
    static JetNameInfo::Kind Kind(Connection& c, std::string_view name) { return c.Lookup()(name).kind; }
};

TEST_F(ConnectionNamesTest, TablesMadeOrDroppedByAnotherConnectionAreSeen) {
    auto one = Open("S.MDB", true);
    one->Exec("CREATE TABLE SITES (SITE INTEGER)");
    auto two = Open("S.MDB");
    EXPECT_EQ(Kind(*one, "R1"), JetNameInfo::Kind::Unknown);
    EXPECT_EQ(Kind(*one, "sites"), JetNameInfo::Kind::Table);
    two->Exec("CREATE TABLE R1 (V INTEGER)");
    EXPECT_EQ(Kind(*one, "r1"), JetNameInfo::Kind::Table);
    EXPECT_TRUE(one->IsLocalTable("R1"));
    two->Exec("DROP TABLE SITES");
    EXPECT_EQ(Kind(*one, "SITES"), JetNameInfo::Kind::Unknown);
    EXPECT_FALSE(one->IsLocalTable("SITES"));
    // Its own changes as well.
    one->Exec("CREATE TEMP VIEW W AS SELECT 1 AS X");
    EXPECT_EQ(Kind(*one, "W"), JetNameInfo::Kind::View);
}

TEST_F(ConnectionNamesTest, LinksChangedHereOrByAnotherConnectionAreSeen) {
    Open("CROPS.MDB", true)->Exec("CREATE TABLE CROPS (CropID INTEGER)");
    auto one = Open("S.MDB", true);
    one->Exec("CREATE TABLE SITES (SITE INTEGER)");
    EXPECT_EQ(Kind(*one, "CROPS"), JetNameInfo::Kind::Unknown);
    one->AddLink("CROPS", "CROPS", program.Home() + "CROPS.MDB");
    EXPECT_EQ(Kind(*one, "Crops"), JetNameInfo::Kind::Link);
    ASSERT_NE(one->FindLink("crops"), nullptr);

    // Another program removes the link: the next statement knows.
    auto two = Open("S.MDB");
    two->Exec("DELETE FROM __links");
    EXPECT_EQ(one->FindLink("CROPS"), nullptr);
    EXPECT_EQ(Kind(*one, "CROPS"), JetNameInfo::Kind::Unknown);
    EXPECT_TRUE(one->Links().empty());
}

// The file a link reaches is changed by another program: the link breaks
// and mends with the next statement.
TEST_F(ConnectionNamesTest, ALinkedTableDroppedOrMadeByAnotherConnectionIsSeen) {
    Open("CROPS.MDB", true)->Exec("CREATE TABLE CROPS (CropID INTEGER)");
    auto one = Open("S.MDB", true);
    one->Exec("CREATE TABLE SITES (SITE INTEGER)");
    one->AddLink("CROPS", "CROPS", program.Home() + "CROPS.MDB");
    ASSERT_EQ(Kind(*one, "CROPS"), JetNameInfo::Kind::Link);
    auto crops = Open("CROPS.MDB");
    crops->Exec("DROP TABLE CROPS");
    EXPECT_EQ(Kind(*one, "CROPS"), JetNameInfo::Kind::BrokenLink);
    EXPECT_EQ(Kind(*one, "SITES"), JetNameInfo::Kind::Table);
    crops->Exec("CREATE TABLE CROPS (CropID INTEGER)");
    EXPECT_EQ(Kind(*one, "CROPS"), JetNameInfo::Kind::Link);
}

TEST_F(ConnectionNamesTest, ARolledBackLinkIsGone) {
    Open("CROPS.MDB", true)->Exec("CREATE TABLE CROPS (CropID INTEGER)");
    auto one = Open("S.MDB", true);
    one->Exec("CREATE TABLE SITES (SITE INTEGER)");
    one->AddLink("SEED", "CROPS", program.Home() + "CROPS.MDB");
    one->Begin();
    one->RemoveLink("SEED");
    EXPECT_EQ(one->FindLink("SEED"), nullptr);
    one->Rollback();
    EXPECT_NE(one->FindLink("SEED"), nullptr);
    one->Begin();
    one->Exec("CREATE TABLE R9 (V INTEGER)");
    EXPECT_TRUE(one->IsLocalTable("R9"));
    one->Rollback();
    EXPECT_FALSE(one->IsLocalTable("R9"));
}

TEST_F(ConnectionNamesTest, ARecordsetOnATableAnotherConnectionMadeOpens) {
    auto one = Open("S.MDB", true);
    one->Exec("CREATE TABLE SITES (SITE INTEGER)");
    EXPECT_THROW(Recordset::Open(one, "SELECT V FROM R2", dbOpenSnapshot), VbError);
    auto two = Open("S.MDB");
    two->Exec("CREATE TABLE R2 (V INTEGER)");
    two->Exec("INSERT INTO R2 VALUES (7)");
    auto rs = Recordset::Open(one, "SELECT V FROM R2", dbOpenSnapshot);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value(0).ToText(), "7");
}

// A run asks for a table per site: each is found by name, views past a few
// names from the schema's list read once, and both answer as they stand.
TEST_F(ConnectionNamesTest, ASeasonOfManyTablesAnswersEachNameAsItStands) {
    auto one = Open("S.MDB", true);
    for (int s = 1; s <= 30; ++s) one->Exec("CREATE TABLE R" + std::to_string(s) + " (V INTEGER)");
    one->Exec("CREATE VIEW LATEST AS SELECT V FROM R1");
    one->Exec("CREATE TABLE __hidden (V INTEGER)");
    for (int s = 1; s <= 30; ++s) EXPECT_EQ(Kind(*one, "r" + std::to_string(s)), JetNameInfo::Kind::Table) << s;
    EXPECT_EQ(Kind(*one, "R31"), JetNameInfo::Kind::Unknown);
    EXPECT_EQ(Kind(*one, "Latest"), JetNameInfo::Kind::View);
    EXPECT_FALSE(one->IsLocalTable("__hidden"));
    EXPECT_FALSE(one->IsLocalTable("LATEST"));
    // Made and dropped after the listing, here and by another connection.
    auto two = Open("S.MDB");
    two->Exec("CREATE TABLE R31 (V INTEGER)");
    EXPECT_EQ(Kind(*one, "R31"), JetNameInfo::Kind::Table);
    one->Exec("DROP TABLE R2");
    for (int s = 3; s <= 30; ++s) EXPECT_TRUE(one->IsLocalTable("R" + std::to_string(s))) << s;
    EXPECT_FALSE(one->IsLocalTable("R2"));
    EXPECT_EQ(Kind(*one, "R2"), JetNameInfo::Kind::Unknown);
}

// Statements run on the connection whose text holds the part given.
class StatementCount {
public:
    StatementCount(Connection& c, std::string part) : c_(c), part_(std::move(part)) {
        sqlite3_trace_v2(c_.Handle(), SQLITE_TRACE_STMT, &StatementCount::Seen, this);
    }
    ~StatementCount() { sqlite3_trace_v2(c_.Handle(), 0, nullptr, nullptr); }
    int count = 0;

private:
    static int Seen(unsigned, void* self, void* stmt, void*) {
        auto& counter = *static_cast<StatementCount*>(self);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (sql && std::string_view(sql).find(counter.part_) != std::string_view::npos) ++counter.count;
        return 0;
    }
    Connection& c_;
    std::string part_;
};

// Sites added one by one to a season of many tables, each looked for before
// it is made and read after: no look-up reads the list of every table, whose
// read grows with the season.
TEST_F(ConnectionNamesTest, NewSitesTablesAreFoundWithoutListingTheSchema) {
    auto one = Open("S.MDB", true);
    for (int s = 1; s <= 30; ++s) one->Exec("CREATE TABLE R" + std::to_string(s) + " (V INTEGER)");
    StatementCount lists(*one, "type IN ('table', 'view')");
    for (int s = 1; s <= 30; ++s) ASSERT_TRUE(one->IsLocalTable("r" + std::to_string(s))) << s;
    for (int s = 31; s <= 50; ++s) {
        const std::string table = "R" + std::to_string(s);
        EXPECT_FALSE(one->IsLocalTable(table)) << s;
        one->Exec("CREATE TABLE " + table + " (V INTEGER)");
        EXPECT_TRUE(one->IsLocalTable(table)) << s;
        EXPECT_EQ(Kind(*one, table), JetNameInfo::Kind::Table) << s;
        EXPECT_EQ(Recordset::Open(one, "SELECT V FROM " + table)->RecordCount(), 0) << s;
    }
    EXPECT_EQ(lists.count, 0);
}

// Straight after a change of the schema every name is looked up afresh,
// one at a time: the look-up answers as the list does.
TEST_F(ConnectionNamesTest, ANameLookedUpAfterAChangeAnswersAsTheListDoes) {
    auto one = Open("S.MDB", true);
    one->Exec("CREATE TABLE R1 (V INTEGER)");
    one->Exec("CREATE VIEW LATEST AS SELECT V FROM R1");
    one->Exec("CREATE TABLE __hidden (V INTEGER)");
    one->Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT)");
    auto two = Open("S.MDB");
    two->Exec("CREATE TABLE R2 (V INTEGER)");
    const std::pair<const char*, bool> cases[] = {{"r1", true},
                                                  {"R2", true},
                                                  {"R3", false},
                                                  {"LATEST", false},
                                                  {"__hidden", false},
                                                  {"sqlite_master", false},
                                                  {"sqlite_sequence", false},
                                                  {"T", true}};
    for (const auto& [name, table] : cases) {
        one->Exec("CREATE TABLE IF NOT EXISTS CHANGE (V INTEGER)");
        one->Exec("DROP TABLE CHANGE");
        EXPECT_EQ(one->IsLocalTable(name), table) << name;
    }
}

// The connection's own changes are taken name by name into what it found,
// after the list was read too; the other names keep their answers.
TEST_F(ConnectionNamesTest, ItsOwnChangesAreSeenNameByName) {
    auto one = Open("S.MDB", true);
    for (int s = 1; s <= 12; ++s) one->Exec("CREATE TABLE R" + std::to_string(s) + " (V INTEGER)");
    for (int s = 1; s <= 12; ++s) ASSERT_TRUE(one->IsLocalTable("R" + std::to_string(s)));
    struct Case {
        const char* sql;
        const char* name;
        JetNameInfo::Kind kind;
    };
    const Case cases[] = {
        {"CREATE TABLE R13 (V INTEGER)", "r13", JetNameInfo::Kind::Table},
        {"DROP TABLE R3", "R3", JetNameInfo::Kind::Unknown},
        {"CREATE VIEW R3 AS SELECT V FROM R1", "R3", JetNameInfo::Kind::View},
        {"ALTER TABLE R4 RENAME TO MOVED", "MOVED", JetNameInfo::Kind::Table},
        {"CREATE TABLE R20 AS SELECT V FROM R1", "R4", JetNameInfo::Kind::Unknown},
        {"CREATE TEMP VIEW R5 AS SELECT 1 AS X", "R5", JetNameInfo::Kind::Table},
        {"DROP TABLE main.R5", "R5", JetNameInfo::Kind::View},
    };
    for (const Case& c : cases) {
        one->Exec(c.sql);
        EXPECT_EQ(Kind(*one, c.name), c.kind) << c.sql;
    }
    EXPECT_TRUE(one->IsLocalTable("R20"));
    EXPECT_FALSE(one->IsLocalTable("R3"));
    for (int s = 6; s <= 12; ++s) EXPECT_TRUE(one->IsLocalTable("R" + std::to_string(s))) << s;
}

// A change prepared before a look-up and run after it moves the schema
// later: the name it makes is still seen.
TEST_F(ConnectionNamesTest, AChangeRunAfterALookUpIsSeen) {
    auto one = Open("S.MDB", true);
    one->Exec("CREATE TABLE R1 (V INTEGER)");
    one->Exec("CREATE TABLE R3 (V INTEGER)");
    Statement later(*one, "CREATE TABLE R2 (V INTEGER)");
    EXPECT_TRUE(one->IsLocalTable("R3"));
    EXPECT_FALSE(one->IsLocalTable("R2"));
    later.Step();
    EXPECT_TRUE(one->IsLocalTable("R2"));
}

// Another connection's change beside one of its own, and its own change
// taken back by the engine, are not taken for its own changes alone.
TEST_F(ConnectionNamesTest, ChangesOfOthersOrTakenBackAreNotTakenAsItsOwn) {
    auto one = Open("S.MDB", true);
    one->Exec("CREATE TABLE R1 (V INTEGER)");
    auto two = Open("S.MDB");
    EXPECT_FALSE(one->IsLocalTable("R2"));
    two->Exec("CREATE TABLE R2 (V INTEGER)");
    one->Exec("CREATE TABLE R3 (V INTEGER)");
    EXPECT_TRUE(one->IsLocalTable("R2"));
    EXPECT_TRUE(one->IsLocalTable("R3"));

    one->Exec("BEGIN");
    one->Exec("DROP TABLE R1");
    one->Exec("CREATE TABLE R4 (V INTEGER)");
    EXPECT_FALSE(one->IsLocalTable("R1"));
    EXPECT_TRUE(one->IsLocalTable("R4"));
    one->Exec("ROLLBACK");
    EXPECT_TRUE(one->IsLocalTable("R1"));
    EXPECT_FALSE(one->IsLocalTable("R4"));
}

}  // namespace
}  // namespace terva::db
