// A transaction taken back while another program holds the file: it must end
// whole, or every later change of the connection stays in it unseen.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/kernel/errors.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/test_program.h"

namespace terva::db {
namespace {

class ConnectionTransactionTest : public test::ProgramTest {
protected:
    std::string File() const { return program.Home() + "S.MDB"; }
    // What a program opening the file afresh counts.
    long RowsSeenFromOutside() const {
        auto other = Connection::Open(File(), File(), false);
        auto rs = Recordset::Open(other, "SELECT Count(*) FROM SITES", dbOpenSnapshot);
        return static_cast<long>(rs->Value(0).Number());
    }
};

TEST_F(ConnectionTransactionTest, ACommitRefusedByAnotherProgramsReadIsTakenBackWholeAndTheNextChangeReachesTheFile) {
    auto one = Connection::Open(File(), File(), true);
    one->Exec("CREATE TABLE SITES (SITE INTEGER)");
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT Count(*) FROM SITES;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Transaction writes(*one);
        one->Exec("INSERT INTO SITES VALUES (1)");
        EXPECT_THROW(writes.Commit(), VbError);
    }
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    EXPECT_EQ(one->TransactionDepth(), 0);
    EXPECT_NE(sqlite3_get_autocommit(one->Handle()), 0) << "the file's transaction is still open";
    one->Exec("INSERT INTO SITES VALUES (2)");
    EXPECT_EQ(RowsSeenFromOutside(), 1);

    // A transaction nested in one the connection did not begin is left to its owner.
    one->Exec("BEGIN");
    {
        Transaction inner(*one);
        one->Exec("INSERT INTO SITES VALUES (3)");
    }
    EXPECT_EQ(sqlite3_get_autocommit(one->Handle()), 0);
    one->Exec("COMMIT");
    EXPECT_EQ(RowsSeenFromOutside(), 1);
}

}  // namespace
}  // namespace terva::db
