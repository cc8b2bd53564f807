/*
 * Exercises a connection that borrows tables from a second database file, and the stamp that tells
 * whether data has changed. A source is attached under a schema name, its tables are read through
 * that name, and detaching ends it. An action statement reaches a source table through the name
 * resolver passed along with it, so no link has to be stored. Each test makes its own files
 * through Make before it attaches or compares anything.
 */
#include <gtest/gtest.h>

#include "base/kernel/errors.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/test_program.h"

namespace terva::db {
namespace {

class ConnectionSourcesTest : public test::ProgramTest {
protected:
    std::shared_ptr<Connection> Make(const std::string& name, const std::string& sql) {
        auto c = Connection::Open(program.Home() + name, program.Home() + name, true);
        c->Exec(sql);
        return c;
    }
    static std::string Text(const std::shared_ptr<Connection>& c, const std::string& sql) {
        auto rs = Recordset::Open(c, sql, dbOpenSnapshot);
        return rs->RecordCount() == 0 ? std::string("<none>") : rs->Value(0).ToText();
    }
};

TEST_F(ConnectionSourcesTest, AnAttachedSourceIsCopiedFromWithoutLinksAndGoesWhenDetached) {
    auto target = Make("ALL.MDB", "CREATE TABLE OUT (SITE INTEGER, V INTEGER)");
    // The table name holds a space and an apostrophe, so it is found only where it is quoted
    // properly. The pointer to the connection that made it is not kept past this statement.
    Make("S.MDB", "CREATE TABLE \"R 1'x\" (V INTEGER)")->Exec("INSERT INTO \"R 1'x\" VALUES (4), (5)");
    const std::string schema = target->AttachSource(program.Home() + "S.MDB");
    EXPECT_EQ(target->AttachSource(program.Home() + "S.MDB"), schema);  // once per file
    EXPECT_EQ(target->AttachSource(program.Home() + "ALL.MDB"), "main");
    EXPECT_TRUE(target->HasTableIn(schema, "r 1'X"));
    EXPECT_FALSE(target->HasTableIn(schema, "OUT"));
    EXPECT_EQ(target->TableColumns(schema, "R 1'x"), std::vector<std::string>{"V"});
    EXPECT_TRUE(target->TableColumns(schema, "nothing").empty());
    // A view is no table, whatever its columns.
    target->Exec("CREATE TEMP VIEW W AS SELECT 1 AS X");
    EXPECT_TRUE(target->TableColumns("temp", "W").empty());

    // "T" stands for the source table; the file's own names stay its own.
    const long changed =
        target->RunAction("INSERT INTO OUT (SITE, V) SELECT 7, T.V FROM T WHERE V > 4", [&](std::string_view name) {
            // Only T is pointed at the source; OUT gets the default info. Of the source's 4 and 5,
            // V > 4 leaves 5, so one row (7, 5) is written and reads back as 7:5.
            JetNameInfo info;
            if (JetNamesEqual(name, "T")) {
                info.kind = JetNameInfo::Kind::Link;
                info.schema = schema;
                info.source = "R 1'x";
            }
            return info;
        });
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Text(target, "SELECT SITE & ':' & V FROM OUT"), "7:5");
    EXPECT_TRUE(target->Links().empty());

    // Relinking leaves the source attached; detaching removes it.
    target->RefreshSchema();
    EXPECT_TRUE(target->HasTableIn(schema, "R 1'x"));
    target->DetachSource(schema);
    EXPECT_EQ(Text(target, "SELECT Count(*) FROM pragma_database_list WHERE name = '" + schema + "'"), "0");
}

TEST_F(ConnectionSourcesTest, AFileThatIsNoDatabaseIsNotAttached) {
    auto target = Make("ALL.MDB", "CREATE TABLE OUT (V INTEGER)");
    EXPECT_THROW(target->AttachSource(program.Home() + "missing.mdb"), VbError);
    target->Begin();
    Make("S.MDB", "CREATE TABLE R1 (V INTEGER)");
    // This file exists and holds a table, unlike the one above; here it is the open transaction
    // that goes with the refusal.
    EXPECT_THROW(target->AttachSource(program.Home() + "S.MDB"), VbError);
    target->Rollback();
}

TEST_F(ConnectionSourcesTest, TheChangeStampMovesWithChangesByThisConnectionOrAnother) {
    auto one = Make("S.MDB", "CREATE TABLE SITES (SITE INTEGER)");
    auto two = Connection::Open(program.Home() + "S.MDB", program.Home() + "S.MDB", false);
    // A fresh stamp is kept after each step that moves it, so the next comparison covers one
    // change alone.
    const Connection::Stamp start = one->ChangeStamp();
    Text(one, "SELECT Count(*) FROM SITES");
    EXPECT_EQ(one->ChangeStamp(), start);  // reading changes nothing
    one->Exec("INSERT INTO SITES VALUES (1)");
    const Connection::Stamp own = one->ChangeStamp();
    EXPECT_NE(own, start);
    two->Exec("UPDATE SITES SET SITE = 2");
    const Connection::Stamp other = one->ChangeStamp();
    EXPECT_NE(other, own);
    // A stored query made again as it was changes no data; another text does.
    one->CreateQuery("qry", "SELECT SITE FROM SITES");
    const Connection::Stamp made = one->ChangeStamp();
    one->CreateQuery("qry", "SELECT SITE FROM SITES");
    EXPECT_EQ(one->ChangeStamp(), made);
    one->CreateQuery("qry", "SELECT SITE * 2 AS S FROM SITES");
    EXPECT_NE(one->ChangeStamp(), made);
    // The other connection set SITE to 2, so the replaced query gives 2 * 2 = 4. The first query
    // text had no column S.
    EXPECT_EQ(Text(one, "SELECT S FROM qry"), "4");
}

}  // namespace
}  // namespace terva::db
