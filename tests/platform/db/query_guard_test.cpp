// Connections that refuse what a typed condition must not do: run for ever,
// make huge values, read a misspelt name as text, or write.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/kernel/errors.h"
#include "platform/db/connection.h"
#include "platform/db/db_errors.h"
#include "platform/db/recordset.h"
#include "support/test_program.h"

namespace terva::db {
namespace {

class QueryGuardTest : public test::ProgramTest {
protected:
    std::shared_ptr<Connection> Make(const std::string& name, const std::string& sql) {
        auto c = Connection::Open(program.Home() + name, program.Home() + name, true);
        c->Exec(sql);
        return c;
    }
    // The error number a statement ends with; 0 when it runs.
    static long Failure(const std::shared_ptr<Connection>& c, const std::string& jet) {
        try {
            Recordset::Open(c, jet, dbOpenSnapshot);
            return 0;
        } catch (const VbError& e) {
            return e.Number();
        }
    }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(program.Home() + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(QueryGuardTest, AMisspeltBracketedNameIsAnErrorNotAText) {
    auto c = Make("S.MDB", "CREATE TABLE SITES (SITE INTEGER, COMMENT3 TEXT)");
    c->Exec("INSERT INTO SITES VALUES (1, 'x'), (2, 'y')");
    EXPECT_EQ(Recordset::Open(c, "SELECT SITE FROM SITES WHERE [COMMENT3] <> 'x'", dbOpenSnapshot)->RecordCount(), 1);
    try {
        Recordset::Open(c, "SELECT SITE FROM SITES WHERE [COMENT3] <> 'x'", dbOpenSnapshot);
        ADD_FAILURE() << "a misspelt name selected rows";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), dberr::TooFewParameters);
        EXPECT_NE(std::string(e.what()).find("no such column: COMENT3"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Failure(c, "SELECT SITE FROM SITES ORDER BY [NOSUCH] DESC"), dberr::TooFewParameters);
}

TEST_F(QueryGuardTest, AGuardedQueryEndsAtItsBudgetOrWhenToldToStop) {
    auto c = Make("S.MDB", "CREATE TABLE SITES (SITE INTEGER)");
    const std::string endless =
        "SELECT Count(*) FROM (WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x FROM n)";
    const auto start = std::chrono::steady_clock::now();
    {
        QueryGuard guard(*c, QueryLimits{});
        EXPECT_EQ(Failure(c, endless), dberr::BudgetSpent);
        EXPECT_TRUE(guard.Spent());
        // Huge values are refused at once.
        EXPECT_EQ(Failure(c, "SELECT length(zeroblob(100000000))"), dberr::OperationFailed);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    int asked = 0;
    {
        QueryLimits limits;
        limits.keepGoing = [&] { return ++asked < 3; };
        QueryGuard guard(*c, limits);
        EXPECT_EQ(Failure(c, endless), dberr::Cancelled);
        EXPECT_TRUE(guard.Cancelled());
        EXPECT_THROW(QueryGuard(*c, limits), VbError);  // one guard at a time
    }
    EXPECT_EQ(asked, 3);
    // Without the guard the connection's limits are its own again.
    EXPECT_EQ(Failure(c, "SELECT length(zeroblob(100000000))"), 0);
}

// One call of printf or format never builds a value past the length limit
// one character at a time (a single step no budget sees): a width or
// precision beyond it is refused at once; ordinary ones format as before.
TEST_F(QueryGuardTest, APrintfWidthBeyondTheLengthLimitIsRefusedAtOnce) {
    auto c = Make("S.MDB", "CREATE TABLE SITES (SITE INTEGER)");
    const auto start = std::chrono::steady_clock::now();
    {
        QueryGuard guard(*c, QueryLimits{});
        for (const char* sql :
             {"SELECT printf('%.*c', 2000000000, 'x')", "SELECT printf('%s%.*c', 'a', -2000000000, 'x')",
              "SELECT printf('%!.99999999999999999999f', 1.5)"}) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(Failure(c, sql), dberr::OperationFailed);
        }
        // The engine's own name for it, as the layer's own statements reach it.
        EXPECT_THROW(c->Exec("SELECT format('%2000000000d', 1)"), VbError);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    struct Case {
        const char* sql;
        const char* value;
    };
    const Case cases[] = {
        {"SELECT printf('%5.2f|%s|%*d|%%|%-3s|', 3.14159, 'a', 4, 7, 'b')", " 3.14|a|   7|%|b  |"},
        {"SELECT printf('%.*c%q', 3, 'x', 'it''s')", "xxxit''s"},
        {"SELECT printf('%d rows', 12)", "12 rows"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        auto rs = Recordset::Open(c, k.sql, dbOpenSnapshot);
        EXPECT_EQ(rs->Value(0).ToText(), k.value);
    }
}

TEST_F(QueryGuardTest, AReadOnlyConnectionWritesNeitherItsFileNorTheFilesItsLinksReach) {
    auto shared = Make("SHARED.MDB", "CREATE TABLE FARMS (ID INTEGER)");
    auto season = Make("S.MDB", "CREATE TABLE SITES (SITE INTEGER, FARM INTEGER)");
    season->AddLink("FARMS", "FARMS", program.Home() + "SHARED.MDB");
    season->Exec("INSERT INTO SITES VALUES (1, 8)");
    shared->Exec("INSERT INTO FARMS VALUES (8)");
    shared->Close();
    season->Close();
    const std::string sharedBytes = Bytes("SHARED.MDB"), seasonBytes = Bytes("S.MDB");

    auto reader = Connection::Open(program.Home() + "S.MDB", program.Home() + "S.MDB", false, true);
    EXPECT_EQ(
        Recordset::Open(reader, "SELECT SITE FROM SITES INNER JOIN FARMS ON SITES.FARM = FARMS.ID", dbOpenSnapshot)
            ->RecordCount(),
        1);
    for (const char* change : {"DELETE FROM SITES", "DELETE FROM FARMS", "CREATE TABLE X (A INTEGER)"}) {
        SCOPED_TRACE(change);
        EXPECT_THROW(reader->RunAction(change), VbError);
    }
    reader->Close();
    EXPECT_EQ(Bytes("SHARED.MDB"), sharedBytes);
    EXPECT_EQ(Bytes("S.MDB"), seasonBytes);
}

}  // namespace
}  // namespace terva::db
