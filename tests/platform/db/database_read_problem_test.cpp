// The check a run makes of a season file before it starts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/test_program.h"

namespace terva::db {
namespace {

namespace fs = std::filesystem;

class DatabaseReadProblemTest : public test::ProgramTest {
protected:
    // A file of one table, its bytes as this engine writes them.
    std::string MadeFile(const std::string& sql) {
        const std::string path = program.Home() + "MADE.MDB";
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        std::string bytes = test::ReadFile(path);
        fs::remove(path);
        return bytes;
    }
    // The same file with its header asking for a write-ahead log.
    static std::string AsksForALog(std::string bytes) {
        bytes[18] = 2;
        bytes[19] = 2;
        return bytes;
    }
    std::string Season() const { return program.Home() + "2025DATA.MDB"; }
    bool Beside(const std::string& suffix) const { return fs::exists(Season() + suffix); }
};

// A read-only open of a file whose header asks for a log made the log and
// its index beside the file; the next check of the same bytes read them.
TEST_F(DatabaseReadProblemTest, TheSameBytesGiveTheSameAnswerAndNothingIsLeftBeside) {
    const std::string sites = MadeFile("CREATE TABLE SITES (ID INTEGER); INSERT INTO SITES VALUES (1)");
    const std::string other = MadeFile("CREATE TABLE OTHER (ID INTEGER)");
    struct Case {
        const char* what;
        std::string bytes;
        std::string answer;
    };
    const Case cases[] = {
        {"sites, a log asked for", AsksForALog(sites), ""},
        {"no sites, a log asked for", AsksForALog(other), "has no SITES table"},
        {"sites", sites, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(Season(), c.bytes);
        EXPECT_EQ(DatabaseReadProblem(Season(), "SITES"), c.answer);
        EXPECT_FALSE(Beside("-wal"));
        EXPECT_FALSE(Beside("-shm"));
        EXPECT_EQ(DatabaseReadProblem(Season(), "SITES"), c.answer);
        EXPECT_EQ(test::ReadFile(Season()), c.bytes);
    }
}

// A file whose cells run past the end of their page (found by the fuzz
// run): read without checking each cell, the engine's reason came from the
// bytes that lay after the page in memory, and so changed with where the
// page landed: "malformed database schema (?)" one time, "database disk
// image is malformed" the next.
TEST_F(DatabaseReadProblemTest, AFileWhoseCellsRunPastTheirPageGivesOneReasonWhereverItLands) {
    test::WriteBytes(Season(), test::ReadFile(std::string(TERVA_TEST_DATA_DIR) + "/seasons/cells_past_their_page.mdb"));
    std::set<std::string> answers;
    std::vector<void*> held;
    for (int i = 0; i < 200; ++i) {
        // Moves where the engine's next pages are placed.
        held.push_back(std::malloc(1 + (i * 977) % 20000));
        answers.insert(DatabaseReadProblem(Season(), "SITES"));
    }
    for (void* p : held) std::free(p);
    EXPECT_EQ(answers, std::set<std::string>{"is damaged (database disk image is malformed)"});
}

// A log another program is writing is its own: the check leaves it be.
TEST_F(DatabaseReadProblemTest, ALogAlreadyBesideTheFileIsLeftAlone) {
    test::WriteBytes(Season(), AsksForALog(MadeFile("CREATE TABLE SITES (ID INTEGER)")));
    test::WriteBytes(Season() + "-wal", "");
    EXPECT_EQ(DatabaseReadProblem(Season(), "SITES"), "");
    EXPECT_TRUE(Beside("-wal"));
}

}  // namespace
}  // namespace terva::db
