// A batch of writes held from the disk: files opened within it write
// without syncs and get their sync level back at its end, with their data.
#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/test_program.h"

namespace terva::db {
namespace {

class UnsyncedWritesTest : public test::ProgramTest {
protected:
    static long Synchronous(const std::shared_ptr<Connection>& c) {
        auto rs = Recordset::Open(c, "SELECT synchronous FROM pragma_synchronous", dbOpenSnapshot);
        return static_cast<long>(rs->Value(0).Number());
    }
    static std::string JournalMode(const std::shared_ptr<Connection>& c) {
        auto rs = Recordset::Open(c, "SELECT journal_mode FROM pragma_journal_mode", dbOpenSnapshot);
        return rs->Value(0).ToText();
    }
    static long Count(const std::shared_ptr<Connection>& c) {
        auto rs = Recordset::Open(c, "SELECT Count(*) FROM T", dbOpenSnapshot);
        return static_cast<long>(rs->Value(0).Number());
    }
};

TEST_F(UnsyncedWritesTest, FilesOpenedInABatchWriteWithoutSyncsUntilItsEnd) {
    const std::string before = program.Home() + "BEFORE.MDB";
    auto outside = Connection::Open(before, before, true);
    const long normal = Synchronous(outside);
    ASSERT_GT(normal, 0);

    BeginUnsyncedWrites();
    const std::string file = program.Home() + "IN.MDB";
    auto inside = Connection::Open(file, file, true);
    EXPECT_EQ(Synchronous(inside), 0);
    // Nor a journal file per transaction.
    EXPECT_EQ(JournalMode(inside), "memory");
    // A file opened before the batch keeps its syncs and its journal.
    EXPECT_EQ(Synchronous(outside), normal);
    EXPECT_EQ(JournalMode(outside), "delete");
    inside->Exec("CREATE TABLE T (V INTEGER)");
    inside->Begin();
    inside->Exec("INSERT INTO T VALUES (1), (2)");
    inside->Commit();
    EXPECT_TRUE(EndUnsyncedWrites());

    EXPECT_EQ(Synchronous(inside), normal);
    EXPECT_EQ(JournalMode(inside), "delete");
    inside->Close();
    auto again = Connection::Open(file, file, false);
    EXPECT_EQ(Count(again), 2);
    EXPECT_EQ(Synchronous(again), normal);
}

TEST_F(UnsyncedWritesTest, AFileClosedWithinTheBatchIsStillSyncedAtItsEnd) {
    BeginUnsyncedWrites();
    const std::string file = program.Home() + "GONE.MDB";
    {
        auto c = Connection::Open(file, file, true);
        c->Exec("CREATE TABLE T (V INTEGER)");
        c->Exec("INSERT INTO T VALUES (3)");
        c->Close();
    }
    EXPECT_TRUE(EndUnsyncedWrites());
    auto again = Connection::Open(file, file, false);
    EXPECT_EQ(Count(again), 1);
}

}  // namespace
}  // namespace terva::db
