// A transaction taken back while another program holds the file: it must end
// whole, or every later change of the connection stays in it unseen.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <vector>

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
    std::vector<long> SitesSeenFromOutside() const {
        auto other = Connection::Open(File(), File(), false);
        auto rs = Recordset::Open(other, "SELECT SITE FROM SITES ORDER BY SITE", dbOpenSnapshot);
        std::vector<long> sites;
        for (; !rs->Eof(); rs->MoveNext()) sites.push_back(static_cast<long>(rs->Value(0).Number()));
        return sites;
    }
    // The process's descriptors open on the file.
    int DescriptorsOnFile() const {
        namespace fs = std::filesystem;
        const fs::path file = fs::canonical(File());
        int open = 0;
        for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            const fs::path target = fs::read_symlink(fd.path(), ec);
            if (!ec && target == file) ++open;
        }
        return open;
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

// The savepoints a connection runs are prepared once and kept by depth: an
// inner transaction begun after an outer one has run must still be a
// savepoint of its own, taken back or kept without the outer one.
TEST_F(ConnectionTransactionTest, NestedTransactionsAfterTheFirstKeepASavepointOfTheirOwn) {
    auto one = Connection::Open(File(), File(), true);
    one->Exec("CREATE TABLE SITES (SITE INTEGER)");
    // The outermost savepoint's statements are kept by this one.
    {
        Transaction first(*one);
        one->Exec("INSERT INTO SITES VALUES (1)");
        first.Commit();
    }
    {
        Transaction outer(*one);
        one->Exec("INSERT INTO SITES VALUES (2)");
        {
            Transaction inner(*one);
            one->Exec("INSERT INTO SITES VALUES (3)");
            inner.Commit();
        }
        // outer rolled back: 2 and 3 go
    }
    {
        Transaction outer(*one);
        one->Exec("INSERT INTO SITES VALUES (4)");
        {
            Transaction inner(*one);
            one->Exec("INSERT INTO SITES VALUES (5)");
        }
        outer.Commit();
    }
    EXPECT_EQ(one->TransactionDepth(), 0);
    EXPECT_NE(sqlite3_get_autocommit(one->Handle()), 0) << "the file's transaction is still open";
    EXPECT_EQ(SitesSeenFromOutside(), (std::vector<long>{1, 4}));
}

// Statements left unfinalized would keep the file open after Close, the
// engine holding the connection as a zombie.
TEST_F(ConnectionTransactionTest, ClosingReleasesTheFileWhateverStatementsTheConnectionKept) {
    auto one = Connection::Open(File(), File(), true);
    one->Exec("CREATE TABLE SITES (SITE INTEGER)");
    {
        Transaction outer(*one);
        Transaction inner(*one);
        one->Exec("INSERT INTO SITES VALUES (1)");
        inner.Commit();
        outer.Commit();
    }
    ASSERT_GT(DescriptorsOnFile(), 0);
    one->Close();
    EXPECT_EQ(DescriptorsOnFile(), 0);
    EXPECT_EQ(SitesSeenFromOutside(), (std::vector<long>{1}));
}

}  // namespace
}  // namespace terva::db
