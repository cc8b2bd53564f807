/*
 * Pins down how a db::Recordset over a small SQLite file behaves: which record is current, how
 * values are converted and read back, which error number a misuse raises, and when the rows in
 * memory still stand for the file. Rows are read at the open or a Requery; Edit or AddNew begins a
 * change, SetValue fills it, and Update writes it or CancelUpdate drops it. Results are checked
 * against a second reading, such as a fresh recordset or a look-up. Calls by path share one
 * connection per file, while sqlite3_open_v2 and db::Connection::Open give separate ones.
 */
#include "platform/db/recordset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text/case_text.h"
#include "base/vb/vb_date.h"
#include "db/db_fixture.h"
#include "db/quillon.h"
#include "platform/db/connection.h"

namespace terva {
namespace {

using db::dbOpenDynaset;

class RecordsetTest : public test::DbTest {
protected:
    // Also checks that the count handed back agrees with RecordCount. A failed open is reported
    // here and the pointer stays null, so a test that goes on with it has to check it first.
    RecordsetPtr Open(const std::string& file, const std::string& sql) {
        long count = -1;
        RecordsetPtr rs;
        EXPECT_TRUE(OpenRecordset(file, sql, dbOpenDynaset, count, rs)) << sql;
        if (rs) {
            EXPECT_EQ(count, rs->RecordCount());
        }
        return rs;
    }
    // Steps of the tables of cases on whether rows are current.
    using Step = std::function<void(const std::string& file, db::Recordset& rs)>;
    // Makes a step of an action query. It runs by file name on the shared connection, so for the
    // recordset it is a write from outside itself but from the same connection. The lambda keeps
    // the pointer and not the text, so pass a string literal.
    static Step Action(const char* sql) {
        return [sql](const std::string& file, db::Recordset&) { ASSERT_TRUE(DoActionQuery(sql, file)) << sql; };
    }
    // A write made through the recordset itself. It moves to the first record, so it works
    // wherever the step before it stopped, but it needs at least one row.
    static void OwnEdit(const std::string&, db::Recordset& rs) {
        rs.MoveFirst();
        rs.Edit();
        rs.SetValue("NAME", Variant("Edited"));
        rs.Update();
    }
    // Walks from the first record and leaves the recordset at Eof. It needs a row to start from,
    // since MoveFirst on an empty recordset raises 3021.
    std::vector<double> Sites(const RecordsetPtr& rs) {
        std::vector<double> out;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) out.push_back(rs->Value("SITE").Number());
        return out;
    }
};

TEST_F(RecordsetTest, EmptyResultHasNoCurrentRecord) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES WHERE SITE = 99");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 0);
    // Eof and Bof hold together here, which is how an empty result is told from a position past
    // one of its ends. Moves, reads and Edit raise instead of quietly doing nothing.
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_EQ(ErrorOf([&] { rs->MoveFirst(); }), 3021);
    EXPECT_EQ(ErrorOf([&] { rs->MoveLast(); }), 3021);
    EXPECT_EQ(ErrorOf([&] { rs->Value("NAME"); }), 3021);
    EXPECT_EQ(ErrorOf([&] { rs->Edit(); }), 3021);
}

TEST_F(RecordsetTest, MovesFollowTheEofAndBofRules) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES ORDER BY SITE");
    EXPECT_FALSE(rs->Bof());
    EXPECT_EQ(rs->Value("SITE").Number(), 10);
    rs->MoveNext();
    rs->MoveNext();
    EXPECT_EQ(rs->Value("SITE").Number(), 14);
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    // Past the last record just Eof is set. Another MoveNext has nowhere to go and raises, while
    // MovePrevious comes back to the last record, 14.
    EXPECT_FALSE(rs->Bof());
    EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), 3021);
    rs->MovePrevious();
    EXPECT_EQ(rs->Value("SITE").Number(), 14);
    rs->MoveFirst();
    rs->MovePrevious();
    // The same rule at the other end: one step before the first record is allowed, the second
    // raises.
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(ErrorOf([&] { rs->MovePrevious(); }), 3021);
    rs->MoveLast();
    // Positions count from 0, so the last of three records is 2, and 3 is already out of range.
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->SetAbsolutePosition(1);
    EXPECT_EQ(rs->Value("SITE").Number(), 12);
    EXPECT_EQ(ErrorOf([&] { rs->SetAbsolutePosition(3); }), 3001);
}

TEST_F(RecordsetTest, FindsByJetCriteria) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES ORDER BY SITE");
    rs->FindFirst("SITE=12");
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value("NAME").ToText(), "east");
    rs->FindFirst("SITE=13");
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->Value("SITE").Number(), 12);  // the position stays
    rs->MoveFirst();
    // FindNext starts behind the current record: site 10 is on farm 1 itself but is passed over,
    // and 14 is found.
    rs->FindNext("FARM=1");
    EXPECT_EQ(rs->Value("SITE").Number(), 14);
    // LIKE takes no regard of case, so EA* finds east, and True matches the stored 1.
    rs->FindFirst("NAME LIKE 'EA*' AND SELECTED = True");
    EXPECT_EQ(rs->Value("SITE").Number(), 12);
    // Jet reads a date between # signs month first: 4 March 2024, serial 45355. Site 10 holds
    // 45000, which is earlier; the other two sites hold Null, which matches no comparison.
    rs->FindFirst("SEASONSTART < #3/4/2024#");
    EXPECT_EQ(rs->Value("SITE").Number(), 10);
    // Incomplete and unknown criteria raise, the position stays.
    EXPECT_EQ(ErrorOf([&] { rs->FindFirst("SITE="); }), 3075);
    // An unknown name has another number than an incomplete text, so a caller can tell the two
    // apart.
    EXPECT_EQ(ErrorOf([&] { rs->FindFirst("NOSUCH=1"); }), 3070);
    EXPECT_EQ(rs->Value("SITE").Number(), 10);
}

TEST_F(RecordsetTest, FindsReadFieldsByTheirNameTheirTableAndTheirAlias) {
    const auto file = MakeSites();
    struct Case {
        const char* sql;
        const char* criteria;
        double site;  // the site found; 0 for no match
    };
    // Criteria may use the name the query gives (RSELECTED, TWICE), the column's own name behind
    // an alias (SELECTED), or the name with its table. TWICE = 28 finds site 14, since 14 * 2 =
    // 28; 13 is twice no site and gives no match.
    const Case cases[] = {
        {"SELECT SITE, NAME, SELECTED AS RSELECTED FROM SITES ORDER BY SITE", "RSELECTED = True", 12},
        {"SELECT SITE, NAME, SELECTED AS RSELECTED FROM SITES ORDER BY SITE", "SITES.NAME = 'south'", 14},
        {"SELECT SITE, NAME, SELECTED AS RSELECTED FROM SITES ORDER BY SITE", "SELECTED = True AND SITE > 10", 12},
        {"SELECT SITE, SITE * 2 AS TWICE FROM SITES ORDER BY SITE", "TWICE = 28", 14},
        {"SELECT SITE, SITE * 2 AS TWICE FROM SITES ORDER BY SITE", "TWICE = 13", 0},
        // An alias that is another field's name: the name is the field's.
        {"SELECT SITE, FARM AS NAME, NAME AS FARMNAME FROM SITES ORDER BY SITE", "SITES.NAME = 'east'", 12},
        {"SELECT SITES.SITE, SITES.COMMENT, FARMS.FarmName FROM SITES, FARMS WHERE SITES.FARM = FARMS.ID"
         " ORDER BY SITE",
         "FarmName = 'Hill' AND SITES.COMMENT LIKE '*twelve'", 12},
    };
    for (const Case& c : cases) {
        auto rs = Open(file, c.sql);
        ASSERT_TRUE(rs) << c.sql;
        rs->FindFirst(c.criteria);
        // A wanted site of 0 turns the check round: NoMatch must then be True.
        EXPECT_EQ(rs->NoMatch(), c.site == 0) << c.sql << " / " << c.criteria;
        if (c.site != 0) {
            EXPECT_EQ(rs->Value("SITE").Number(), c.site) << c.sql << " / " << c.criteria;
        }
    }
}

// A find by "NAME=number" is answered without a statement: it must find what
// the statement finds ("(...)" makes the same criteria go to the statement),
// over numbers, dates, missing values, texts and Yes/No values.
TEST_F(RecordsetTest, FindsByKeyFindWhatTheStatementFinds) {
    // The five rows hold what could make the two ways differ: ID 2 twice, a Null ID, a Null
    // amount, a date with a fraction, and the texts 7 and 2 in LABEL, which a number is compared
    // with.
    const auto file = Make(
        "KEYS.MDB",
        {
            "CREATE TABLE K (ID INTEGER, AMOUNT DOUBLE, ON_DATE DATETIME, LABEL TEXT(20) COLLATE NOCASE, FLAG YESNO)",
            "INSERT INTO K VALUES (1, 2.5, 45000, 'a', 0), (2, NULL, NULL, '7', 1), (3, -6, 45001.5, NULL, 0),"
            " (2, 0, 45000, 'b', 1), (NULL, 2.5, NULL, '2', 0)",
        });
    const char* criteria[] = {
        "ID=2",          "ID = 3",          "ID=9",    "AMOUNT=2.5", "AMOUNT=-6", "AMOUNT=+0", "AMOUNT=0.0",
        "ON_DATE=45000", "ON_DATE=45001.5", "LABEL=7", "LABEL=2",    "FLAG=1",    "flag = 0",  "id=2"};
    auto rs = Open(file, "SELECT ID, AMOUNT, ON_DATE, LABEL, FLAG FROM K");
    // A miss counts as -1. The position alone would not do, because a find without a match leaves
    // it where it was, and a miss could then look like a hit on the starting record.
    const auto position = [&] { return rs->NoMatch() ? -1L : rs->AbsolutePosition(); };
    for (const char* c : criteria) {
        const std::string statement = "(" + std::string(c) + ")";
        for (int kind = 0; kind < 4; ++kind) {
            // found[0] is for the criteria as they stand, found[1] for the same criteria in
            // brackets.
            long found[2] = {0, 0};
            for (int side = 0; side < 2; ++side) {
                const std::string text = side == 0 ? std::string(c) : statement;
                // Both finds start from the middle record, position 2 of 0 to 4, so FindNext and
                // FindPrevious each have rows to search and the second find does not go on from
                // where the first one stopped.
                rs->SetAbsolutePosition(2);
                switch (kind) {
                    case 0: rs->FindFirst(text); break;
                    case 1: rs->FindLast(text); break;
                    case 2: rs->FindNext(text); break;
                    default: rs->FindPrevious(text); break;
                }
                found[side] = position();
            }
            EXPECT_EQ(found[0], found[1]) << c << ", find kind " << kind;
        }
    }
    rs->FindFirst("ID=2");
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    // ID 2 stands at positions 1 and 3. The one row behind them has a Null ID, which equals
    // nothing, so the third find misses.
    rs->FindNext("ID=2");
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    rs->FindNext("ID=2");
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->AbsolutePosition(), 3);  // the position stays
    EXPECT_EQ(ErrorOf([&] { rs->FindFirst("NOSUCH=1"); }), 3070);
}

TEST_F(RecordsetTest, BookmarksBelongToTheirRecordset) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES ORDER BY SITE");
    auto other = Open(file, "SELECT * FROM SITES ORDER BY SITE");
    rs->MoveLast();
    const db::Bookmark mark = rs->GetBookmark();
    rs->MoveFirst();
    rs->SetBookmark(mark);
    EXPECT_EQ(rs->Value("SITE").Number(), 14);
    // Both recordsets hold the same rows, yet a mark is refused by the one that did not give it,
    // and that one stays on its first record.
    EXPECT_EQ(ErrorOf([&] { other->SetBookmark(mark); }), 3159);
    EXPECT_EQ(other->Value("SITE").Number(), 10);
}

// Runs of columns of one declared type, each run followed by another: each
// column keeps its own type, size and reading (a date, a Yes/No).
TEST_F(RecordsetTest, EachColumnOfARunOfDeclaredTypesKeepsItsOwn) {
    const auto file = Make("RUNS.MDB", {"CREATE TABLE R (A TEXT(10), B TEXT(10), C TEXT(20), D DOUBLE, E DOUBLE, "
                                        "W DATETIME, Y YESNO)",
                                        "INSERT INTO R VALUES ('a', 'b', 'c', 1.5, 2, 45000, 1)"});
    auto rs = Open(file, "SELECT A, B, C, D, E, W, Y, D * 2 AS X FROM R");
    ASSERT_TRUE(rs);
    struct Expected {
        const char* field;
        int type;
        int size;
    };
    // Type 10 goes with TEXT, 7 with DOUBLE, 8 with DATETIME and 1 with YESNO. The declared length
    // is the size of a text column; the others answer 255. C follows two columns of length 10 and
    // must not take over their size. X has no declaration, being computed, and is still a 7.
    const Expected fields[] = {{"A", 10, 10}, {"B", 10, 10}, {"C", 10, 20}, {"D", 7, 255},
                               {"E", 7, 255}, {"W", 8, 255}, {"Y", 1, 255}, {"X", 7, 255}};
    for (const Expected& f : fields) {
        const int i = rs->FieldIndex(f.field);
        EXPECT_EQ(rs->FieldType(i), f.type) << f.field;
        EXPECT_EQ(rs->FieldSize(i), f.size) << f.field;
    }
    EXPECT_TRUE(rs->Value("W").IsDate());
    EXPECT_TRUE(rs->Value("Y").IsBoolean());
    EXPECT_TRUE(rs->Value("E").IsNumber());
}

// Each field's type comes from its column's declaration; a whole number is
// a counter only where its table says so, read under an alias or through a
// subquery too. A counter cannot be set on a record being edited, and a
// subquery's rows cannot be edited at all.
TEST_F(RecordsetTest, FieldTypesFollowTheDeclarationsAndTheCounterIsFound) {
    const auto file = Make("T.MDB", {"CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, N INTEGER, "
                                     "S SMALLINT, D DOUBLE, W DATETIME, Y YESNO, C TEXT(30) COLLATE NOCASE)",
                                     "INSERT INTO T (N) VALUES (1)"});
    struct Case {
        const char* sql;
        const char* counter;
        const char* whole;
        bool editable;
    };
    // The same table read directly, under aliases and through a subquery. ID and N both answer
    // type 4, so the type does not tell a counter from a plain whole number; trying to set it
    // does.
    const Case cases[] = {
        {"SELECT * FROM T", "ID", "N", true},
        {"SELECT T.ID AS K, T.N AS M, S, D, W, Y, C FROM T", "K", "M", true},
        {"SELECT ID, N, S, D, W, Y, C FROM (SELECT * FROM T)", "ID", "N", false},
    };
    for (const Case& c : cases) {
        auto rs = Open(file, c.sql);
        ASSERT_TRUE(rs) << c.sql;
        const std::pair<std::string, int> types[] = {{c.counter, 4}, {c.whole, 4}, {"S", 3}, {"D", 7},
                                                     {"W", 8},       {"Y", 1},     {"C", 10}};
        for (const auto& [field, type] : types)
            EXPECT_EQ(rs->FieldType(rs->FieldIndex(field)), type) << c.sql << " " << field;
        EXPECT_EQ(rs->FieldSize(rs->FieldIndex("C")), 30) << c.sql;
        // Setting the whole number has to pass and setting the counter has to raise 3164. For the
        // subquery it is Edit itself that raises, with 3027. To reach ADD_FAILURE means that no
        // error came at all.
        try {
            rs->Edit();
            ASSERT_TRUE(c.editable) << c.sql << ": a subquery's row was edited";
            rs->SetValue(c.whole, Variant(2));
            rs->SetValue(c.counter, Variant(9));
            ADD_FAILURE() << c.sql << ": the counter was set";
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), c.editable ? 3164 : 3027) << c.sql;
        }
        // The refused SetValue leaves the edit open, so it is dropped here. For the subquery no
        // edit was begun, and CancelUpdate would itself raise.
        if (c.editable) rs->CancelUpdate();
    }
}

TEST_F(RecordsetTest, AddNewKeepsTheCurrentRecordAndGivesTheCounter) {
    const auto file = Make("R.MDB", {"CREATE TABLE R (ID INTEGER PRIMARY KEY AUTOINCREMENT, TYPE SMALLINT, "
                                     "DATE DATETIME, COMMENT3 TEXT(255) COLLATE NOCASE)",
                                     "INSERT INTO R (TYPE) VALUES (1), (1)"});
    auto rs = Open(file, "SELECT * FROM R ORDER BY ID");
    // The second row is made current, so that a jump to the new row or back to the first would
    // show in the ID read after the Update.
    rs->MoveNext();
    rs->AddNew();
    rs->SetValue("TYPE", Variant(2));
    rs->SetValue("DATE", Variant::Date(45000.5));
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Value("ID").Number(), 2);  // still the second row
    // Update after AddNew does not move to the new row; LastModified gives the bookmark that leads
    // there.
    rs->SetBookmark(rs->LastModified());
    EXPECT_EQ(rs->Value("ID").Number(), 3);
    EXPECT_EQ(rs->Value("DATE"), Variant::Date(45000.5));
    EXPECT_EQ(rs->AbsolutePosition(), 2);  // appended at the end
    // A deleted counter value is never given again.
    rs->Delete();
    // AUTOINCREMENT remembers the highest value ever given, so with row 3 deleted the next one is
    // 4. A plain INTEGER PRIMARY KEY would give 3 again.
    rs->AddNew();
    // No field was set: an Update right after AddNew still adds a row, made of the counter and the
    // file's defaults.
    rs->Update();
    rs->SetBookmark(rs->LastModified());
    EXPECT_EQ(rs->Value("ID").Number(), 4);
}

// The same kind and the same bits: -0 and 0 differ here.
std::string Cell(const Variant& v) {
    // Text is marked as text, so the text 12 and the number 12 give different cells.
    if (v.IsText()) return "text '" + v.TextValue() + "'";
    const double d = v.Number();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return "kind " + std::to_string(static_cast<int>(v.kind())) + " bits " + std::to_string(bits);
}

// A new row's fields as the recordset keeps them after the insert, against
// the same row read afresh, for each kind of value in each kind of column.
TEST_F(RecordsetTest, ANewRowHoldsWhatAFreshReadOfItGives) {
    const auto file =
        Make("K.MDB", {"CREATE TABLE K (ID INTEGER PRIMARY KEY AUTOINCREMENT, T TEXT(20) COLLATE NOCASE, "
                       "M LONGTEXT COLLATE NOCASE, B TINYINT, S SMALLINT, N INTEGER, F FLOAT, "
                       "D DOUBLE, C MONEY REAL, W DATETIME, Y YESNO, V VARCHAR(10), U NUMERIC, Z DECIMAL(5), X)"});
    struct Case {
        const char* field;
        Variant value;
    };
    // SQLite may change a value on its way into a column: in a text column a number becomes text,
    // in a numeric column the text 3.5 becomes a number, and X, which has no type, keeps what it
    // is given. A row that merely kept the values as they were set could therefore differ from the
    // file. -0.0 is here because it equals 0 in a plain comparison.
    const Case cases[] = {
        {"T", Variant("abc")},       {"T", Variant("12")},
        {"T", Variant(12)},          {"T", Variant(1.5)},
        {"T", Variant("")},          {"T", Variant::Null()},
        {"M", Variant(" 007 ")},     {"B", Variant(200)},
        {"S", Variant(-3)},          {"N", Variant(2147483647.0)},
        {"N", Variant(true)},        {"F", Variant(0.1)},
        {"F", Variant(3)},           {"D", Variant(-0.0)},
        {"D", Variant(1e300)},       {"D", Variant(1e16)},
        {"D", Variant(-2.5)},        {"D", Variant::Null()},
        {"C", Variant(12.3456)},     {"W", Variant::Date(45000.5)},
        {"W", Variant::Date(45000)}, {"W", Variant::Date(-0.0)},
        {"W", Variant(3)},           {"Y", Variant(true)},
        {"Y", Variant(false)},       {"Y", Variant(5)},
        {"Y", Variant::Null()},      {"V", Variant(9)},
        {"V", Variant("x")},         {"U", Variant(1.0)},
        {"U", Variant("3.5")},       {"X", Variant("abc")},
        {"X", Variant(true)},        {"X", Variant("12")},
        {"X", Variant(4.5)},         {"X", Variant::Date(3)},
        {"X", Variant(-0.0)},        {"Z", Variant("12")},
        {"Z", Variant("a")},         {"Z", Variant(2.5)},
    };
    auto rs = Open(file, "SELECT * FROM K");
    ASSERT_TRUE(rs);
    for (const Case& c : cases) {
        rs->AddNew();
        // Field 0 is the counter and is left for the file to give. The others are set to Null
        // first, so that only the field of the case can hold a value.
        for (int i = 1; i < rs->FieldCount(); ++i) rs->SetValue(i, Variant::Null());
        rs->SetValue(c.field, c.value);
        rs->Update();
        rs->SetBookmark(rs->LastModified());
        const long id = static_cast<long>(rs->Value("ID").Number());
        // fresh comes from the file, while rs still shows what it kept at the Update. They are
        // compared in all fields, so a value that went into the wrong column shows as well.
        auto fresh = Open(file, "SELECT * FROM K WHERE ID = " + std::to_string(id));
        ASSERT_TRUE(fresh && fresh->RecordCount() == 1) << c.field;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            EXPECT_EQ(Cell(rs->Value(i)), Cell(fresh->Value(i)))
                << c.field << " set to " << Cell(c.value) << ": field " << rs->FieldName(i);
        }
    }
}

// What the file adds to a new row, a default or a trigger's change, is read
// back, as is a counter set by the program.
TEST_F(RecordsetTest, ANewRowShowsWhatTheFileAddedToIt) {
    const auto file =
        Make("G.MDB", {"CREATE TABLE G (ID INTEGER PRIMARY KEY AUTOINCREMENT, A DOUBLE, B DOUBLE DEFAULT 7)",
                       "CREATE TABLE H (ID INTEGER PRIMARY KEY AUTOINCREMENT, A DOUBLE)",
                       "CREATE TRIGGER HT AFTER INSERT ON H BEGIN UPDATE H SET A = A * 2 "
                       "WHERE ID = NEW.ID; END"});
    auto g = Open(file, "SELECT * FROM G");
    g->AddNew();
    g->SetValue("A", Variant(1));
    g->Update();
    g->SetBookmark(g->LastModified());
    // B was not set, so the 7 is the column's default, put in by the file. Without reading it
    // back, the record would not show what the table holds.
    EXPECT_EQ(g->Value("B"), Variant(7));
    g->AddNew();
    // On a new row the program may give the counter itself; on a row being edited the same call
    // raises 3164.
    g->SetValue("ID", Variant(40));
    g->SetValue("A", Variant(1));
    g->SetValue("B", Variant(2));
    g->Update();
    g->SetBookmark(g->LastModified());
    EXPECT_EQ(g->Value("ID"), Variant(40));
    auto h = Open(file, "SELECT * FROM H");
    h->AddNew();
    h->SetValue("A", Variant(1.5));
    h->Update();
    h->SetBookmark(h->LastModified());
    // The trigger doubles the 1.5 after the insert, so neither the value set nor the one inserted
    // is what the row holds in the end.
    EXPECT_EQ(h->Value("A"), Variant(3.0));
}

// Another program writes the file while a recordset stays open after each
// kind of write: a statement left on its row would hold the read lock.
TEST_F(RecordsetTest, AnOpenRecordsetLetsAnotherProgramWriteAfterEachOfItsWrites) {
    const auto file = Make("R.MDB", {"CREATE TABLE R (ID INTEGER PRIMARY KEY AUTOINCREMENT, TYPE SMALLINT)",
                                     "INSERT INTO R (TYPE) VALUES (1), (1)"});
    auto rs = Open(file, "SELECT * FROM R ORDER BY ID");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // No waiting for a lock: if the recordset still holds one, the insert fails at once as busy.
    sqlite3_busy_timeout(other, 0);
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"add",
         [&] {
             rs->AddNew();
             rs->SetValue("TYPE", Variant(2));
             rs->Update();
         }},
        {"edit",
         [&] {
             rs->MoveFirst();
             rs->Edit();
             rs->SetValue("TYPE", Variant(3));
             rs->Update();
         }},
        {"delete",
         [&] {
             // The last record is the one the add step appended. The rows written by the other
             // connection are not among these, since they came after the read.
             rs->MoveLast();
             rs->Delete();
         }},
    };
    for (const auto& [kind, write] : writes) {
        // The writes run in this order on the same recordset, and the other connection tries its
        // insert after each of them, while rs stays open.
        write();
        EXPECT_EQ(sqlite3_exec(other, "INSERT INTO R (TYPE) VALUES (9)", nullptr, nullptr, nullptr), SQLITE_OK)
            << "after the recordset's " << kind << ": " << sqlite3_errmsg(other);
    }
    sqlite3_close(other);
}

// A read is one transaction of its own: whether it reads its rows or
// fails on a field, the connection is out of it again and the file free.
TEST_F(RecordsetTest, AReadLeavesNoTransactionOrLockBehindWhetherItSucceedsOrFails) {
    const auto file = Make("R.MDB", {"CREATE TABLE R (ID INTEGER PRIMARY KEY AUTOINCREMENT, TYPE SMALLINT)",
                                     "INSERT INTO R (TYPE) VALUES (1), (1)"});
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(other, 0);
    const std::vector<std::pair<const char*, std::string>> reads = {
        {"read", "SELECT * FROM R ORDER BY ID"},
        {"failed read", "SELECT NOSUCH FROM R"},
    };
    // The recordset of the first read is kept open during the second pass, so an insert that
    // passes then shows that it holds no lock either.
    std::vector<std::shared_ptr<db::Recordset>> kept;
    for (const auto& [kind, sql] : reads) {
        try {
            // Recordset::Open is called directly, so a failure comes as a VbError. The failed read
            // adds nothing to kept, which is why one recordset is expected at the end.
            kept.push_back(db::Recordset::Open(db, sql));
        } catch (const VbError&) {
        }
        // Autocommit is on, and so not 0, just when the connection has no transaction open.
        EXPECT_NE(sqlite3_get_autocommit(db->Handle()), 0) << "after the " << kind;
        EXPECT_EQ(sqlite3_exec(other, "INSERT INTO R (TYPE) VALUES (9)", nullptr, nullptr, nullptr), SQLITE_OK)
            << "after the " << kind << ": " << sqlite3_errmsg(other);
    }
    ASSERT_EQ(kept.size(), 1u);
    // Still 2, because the other connection's rows came after this read. The 4 further down are
    // these two and one insert for each pass of the loop.
    EXPECT_EQ(kept.front()->RecordCount(), 2);
    // Read inside a transaction of the caller's, the rows stay in it.
    {
        db::Transaction tx(*db);
        auto rs = db::Recordset::Open(db, "SELECT * FROM R");
        EXPECT_EQ(rs->RecordCount(), 4);
        // Now it is 0: the read took part in the caller's transaction and did not end it. Had it
        // done so, the Commit below would have no transaction to commit.
        EXPECT_EQ(sqlite3_get_autocommit(db->Handle()), 0);
        tx.Commit();
    }
    sqlite3_close(other);
}

TEST_F(RecordsetTest, RowsAddedAndEditedInALoopKeepTheirOwnFields) {
    // Each write statement is kept for the next row with the same fields:
    // a row setting other fields, or none, must not reuse another's.
    const auto file = Make("L.MDB", {"CREATE TABLE L (ID INTEGER PRIMARY KEY AUTOINCREMENT, A SMALLINT, "
                                     "B TEXT(20) COLLATE NOCASE, C SMALLINT DEFAULT 7)"});
    auto rs = Open(file, "SELECT * FROM L ORDER BY ID");
    struct Added {
        Variant a, b, c;  // Empty: not set
    };
    // The fields set change from row to row: A and B twice, then B and C, then none, then A and B
    // again. A statement reused for the wrong set would put a value into another column, or write
    // C where its default of 7 should come in.
    const std::vector<Added> rows = {
        {Variant(1), Variant("one"), Variant()},    {Variant(2), Variant("two"), Variant()},
        {Variant(), Variant("three"), Variant(30)}, {Variant(), Variant(), Variant()},
        {Variant(5), Variant("five"), Variant()},
    };
    for (const Added& r : rows) {
        rs->AddNew();
        if (!r.a.IsEmpty()) rs->SetValue("A", r.a);
        if (!r.b.IsEmpty()) rs->SetValue("B", r.b);
        if (!r.c.IsEmpty()) rs->SetValue("C", r.c);
        rs->Update();
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        rs->Edit();
        // Row 2 sets C and the others set B, so the statement kept for edits has to change in the
        // middle of the loop and change back again.
        if (rs->Value("ID").Number() == 2)
            rs->SetValue("C", Variant(20));
        else
            rs->SetValue("B", Variant(rs->Value("B").IsNull() ? "none" : rs->Value("B").ToText() + "!"));
        rs->Update();
    }
    // Row 2 had its C edited to 20 and its B left alone. Row 3 keeps its own 30. Row 4 was added
    // with no field set, so it shows the default 7 and, for its missing B, the text none.
    const std::vector<std::string> want = {"1|one!|7", "2|two|20", "Null|three!|30", "Null|none|7", "5|five!|7"};
    // The recordset that made the changes and one read afresh must agree, so an error in the rows
    // kept in memory shows as well as one in the file.
    for (const auto& stored : {rs, Open(file, "SELECT * FROM L ORDER BY ID")}) {
        std::vector<std::string> got;
        for (stored->MoveFirst(); !stored->Eof(); stored->MoveNext()) {
            auto text = [&](const char* name) {
                const Variant v = stored->Value(name);
                return v.IsNull() ? std::string("Null") : v.ToText();
            };
            got.push_back(text("A") + "|" + text("B") + "|" + text("C"));
        }
        EXPECT_EQ(got, want);
    }
}

TEST_F(RecordsetTest, DeleteLeavesNoCurrentRecordUntilTheNextMove) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES ORDER BY SITE");
    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(rs->RecordCount(), 2);
    // After the Delete no record is current: the position is -1 and a read raises 3167. The next
    // MoveNext goes to the row that followed, site 14, which now stands at position 1 because the
    // deleted row no longer counts.
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_EQ(ErrorOf([&] { rs->Value("SITE"); }), 3167);
    rs->MoveNext();
    EXPECT_EQ(rs->Value("SITE").Number(), 14);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(DCount(file, "SITE", "SITES"), 2);
}

TEST_F(RecordsetTest, EditingErrorsKeepTheirNumbersAndTexts) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES");
    try {
        rs->Update();
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), 3020);
        EXPECT_STREQ(e.what(), "Update or CancelUpdate without AddNew or Edit.");
    }
    // Setting a field and cancelling need an open edit just as Update does, and raise the same
    // number.
    EXPECT_EQ(ErrorOf([&] { rs->SetValue("NAME", Variant("x")); }), 3020);
    EXPECT_EQ(ErrorOf([&] { rs->CancelUpdate(); }), 3020);
    // A name that is no field and an index past the last field give the same error.
    EXPECT_EQ(ErrorOf([&] { rs->Value("NOPE"); }), 3265);
    EXPECT_EQ(ErrorOf([&] { rs->Fields(99); }), 3265);
    rs->Edit();
    // NAME is declared TEXT(20), so 21 characters are one too many. The edit stays open after the
    // error, and the next SetValue goes on with it.
    EXPECT_EQ(ErrorOf([&] { rs->SetValue("NAME", Variant(std::string(21, 'x'))); }), 3163);
    rs->SetValue("NAME", Variant("Changed"));
    rs->CancelUpdate();
    EXPECT_EQ(rs->Value("NAME").ToText(), "North");

    auto grouped = Open(file, "SELECT FARM, Count(SITE) AS N FROM SITES GROUP BY FARM");
    // A grouped row stands for several rows of the table, so there is no single one that an edit
    // could be written to.
    EXPECT_EQ(ErrorOf([&] { grouped->Edit(); }), 3027);
    EXPECT_EQ(ErrorOf([&] { grouped->AddNew(); }), 3027);
}

TEST_F(RecordsetTest, EditsWriteBackThroughJoinsAndAliases) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT SITES.*, FARMS.* FROM SITES LEFT JOIN FARMS ON SITES.FARM = FARMS.ID ORDER BY SITE");
    // A name of both tables is known only with its table.
    EXPECT_EQ(rs->Value("SITES.COMMENT").ToText(), "site ten");
    EXPECT_EQ(rs->Value("FARMS.COMMENT").ToText(), "farm one");
    EXPECT_EQ(ErrorOf([&] { rs->Value("COMMENT"); }), 3265);
    // One edit takes fields of both tables, and Update sends each to its own: NAME and
    // SITES.COMMENT to site 10, FarmName to farm 1. FARMS.COMMENT was not set and has to stay,
    // although it shares its name with a field that was.
    rs->Edit();
    rs->SetValue("NAME", Variant("Northern"));
    rs->SetValue("FarmName", Variant("Green Hills"));
    rs->SetValue("SITES.COMMENT", Variant("edited"));
    rs->Update();
    EXPECT_EQ(DLookUp(file, "NAME", "SITES", "SITE=10").ToText(), "Northern");
    EXPECT_EQ(DLookUp(file, "COMMENT", "SITES", "SITE=10").ToText(), "edited");
    EXPECT_EQ(DLookUp(file, "FarmName", "FARMS", "ID=1").ToText(), "Green Hills");
    EXPECT_EQ(DLookUp(file, "COMMENT", "FARMS", "ID=1").ToText(), "farm one");

    // The value is set under the alias, and the look-up by the column's own name shows that it
    // reached SELECTED.
    auto aliased = Open(file, "SELECT SITE, SELECTED As RSELECTED FROM SITES WHERE SITE = 14");
    aliased->Edit();
    aliased->SetValue("RSELECTED", Variant(true));
    aliased->Update();
    EXPECT_EQ(DLookUp(file, "SELECTED", "SITES", "SITE=14"), Variant(true));
}

TEST_F(RecordsetTest, FieldTypesConvertAsTheEngineDid) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES WHERE SITE = 10");
    struct Good {
        Variant in;
        double serial;
    };
    // A date field takes a date, a plain serial number or a text that reads as a date. 45366.25 is
    // a quarter of the way into the day and has to keep its fraction; 15 Mar 2024 is the same day,
    // serial 45366.
    const Good dates[] = {
        {Variant::Date(45366.25), 45366.25},
        {Variant(45000), 45000},
        {Variant("15 Mar 2024"), DateSerial(2024, 3, 15)},
    };
    for (const auto& d : dates) {
        rs->Edit();
        rs->SetValue("SEASONSTART", d.in);
        rs->Update();
        EXPECT_EQ(DLookUp(file, "SEASONSTART", "SITES", "SITE=10"), Variant::Date(d.serial)) << d.in.ToText();
    }
    rs->Edit();
    // A text that is no date or number raises 3421. 3e10 is a number, but too large for a 32-bit
    // whole number, so it raises the overflow error 6 instead. The edit stays open through all
    // three errors.
    EXPECT_EQ(ErrorOf([&] { rs->SetValue("SEASONSTART", Variant("abc")); }), 3421);
    EXPECT_EQ(ErrorOf([&] { rs->SetValue("SITE", Variant("x1")); }), 3421);
    EXPECT_EQ(ErrorOf([&] { rs->SetValue("SITE", Variant(3e10)); }), 6);
    // -1 is the number of True in VB. The field reads back as True, while the file gets a 1, which
    // the direct read below shows.
    rs->SetValue("SELECTED", Variant(-1));
    // A text keeps every code: 0xFF and a NUL in an option string.
    const std::string option("G\xFFH\0I", 5);
    rs->SetValue("COMMENT", Variant(option));
    rs->Update();
    EXPECT_EQ(rs->Value("SELECTED"), Variant(true));
    Database db;
    ASSERT_TRUE(OpenDatabase(file, db));
    // A read past the recordset with the type left unknown, so the stored number comes out as it
    // is and is not turned into a Boolean.
    db::Statement st(*db, "SELECT SELECTED FROM SITES WHERE SITE = 10");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(db::ReadColumn(st.Get(), 0, db::DefType::Unknown), Variant(1));  // stored as 1
    // Requery reads the row from the file again, so the text compared next has made the whole way
    // there and back, its NUL included.
    rs->Requery();
    EXPECT_EQ(rs->Value("COMMENT").TextValue(), option);
    EXPECT_EQ(rs->FieldType(rs->FieldIndex("SEASONSTART")), 8);
    EXPECT_EQ(rs->FieldType(rs->FieldIndex("SELECTED")), 1);
    EXPECT_EQ(rs->FieldType(rs->FieldIndex("NAME")), 10);
}

TEST_F(RecordsetTest, TextComparesWithoutRegardToCase) {
    const auto file = MakeSites();
    // NAME is declared COLLATE NOCASE, and this is what makes both the comparison and the ORDER BY
    // pass over case. By byte values, North and South would come before east.
    auto rs = Open(file, "SELECT * FROM SITES WHERE NAME = 'EAST'");
    EXPECT_EQ(rs->RecordCount(), 1);
    auto ordered = Open(file, "SELECT * FROM SITES ORDER BY NAME");
    std::vector<std::string> names;
    for (; !ordered->Eof(); ordered->MoveNext()) names.push_back(ordered->Value("NAME").ToText());
    EXPECT_EQ(names, (std::vector<std::string>{"east", "North", "South"}));
}

TEST_F(RecordsetTest, RequerySeesOtherChangesAndClosingInvalidates) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES ORDER BY SITE");
    ASSERT_TRUE(DoActionQuery("DELETE * FROM SITES WHERE SITE = 10", file));
    EXPECT_EQ(rs->RecordCount(), 3);  // read at the open
    rs->Requery();
    EXPECT_EQ(Sites(rs), (std::vector<double>{12, 14}));
    // Closing the databases also closes a recordset that is still held. The pointer stays valid,
    // but a move on it raises 3420.
    ASSERT_TRUE(CloseAllDatabases());
    EXPECT_FALSE(rs->IsOpen());
    EXPECT_EQ(ErrorOf([&] { rs->MoveFirst(); }), 3420);
}

TEST_F(RecordsetTest, EditReadsTheRowUntilAFieldIsSet) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES ORDER BY SITE");
    rs->Edit();
    rs->SetValue("NAME", Variant("Changed"));
    // A value set shows at once while nothing has been written yet; fields that were not set still
    // read from the row.
    EXPECT_EQ(rs->Value("NAME").ToText(), "Changed");
    EXPECT_EQ(rs->Value("FARM").Number(), 1);
    rs->CancelUpdate();
    // A value set in an earlier edit never shows through on another row.
    rs->MoveNext();
    rs->Edit();
    EXPECT_EQ(rs->Value("NAME").ToText(), "east");
    // This edit sets FARM alone and the next one FARM and NAME, so the statement for the second
    // must not be the one made for the first.
    rs->SetValue("FARM", Variant(3));
    rs->Update();
    rs->MoveNext();
    rs->Edit();
    rs->SetValue("FARM", Variant(5));
    rs->SetValue("NAME", Variant("Southern"));
    rs->Update();
    // From here on reads come from the new row and not from the current record: NAME is Null
    // although site 14, now Southern, is current. Setting SITE does not change that.
    rs->AddNew();
    EXPECT_TRUE(rs->Value("NAME").IsNull());
    rs->SetValue("SITE", Variant(16));
    EXPECT_TRUE(rs->Value("NAME").IsNull());
    rs->Update();
    // Each update wrote its own fields only.
    rs->Requery();
    std::vector<std::string> rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        rows.push_back(rs->Value("SITE").ToText() + " " + rs->Value("NAME").ToText() + " " +
                       rs->Value("FARM").ToText());
    }
    // Site 10 still has North, because its edit was cancelled. Site 12 changed its farm and kept
    // its name. The Null name and farm of site 16 come out as empty texts, which leaves the two
    // blanks.
    EXPECT_EQ(rows, (std::vector<std::string>{"10 North 1", "12 east 3", "14 Southern 5", "16  "}));
}

TEST_F(RecordsetTest, NamesDifferingInCaseFindTheFirstField) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT SITE + 0 AS a, SITE * 2 AS A FROM SITES WHERE SITE = 12");
    EXPECT_EQ(rs->FieldIndex("A"), 0);
    EXPECT_EQ(rs->FieldIndex("a"), 0);
    // 12 comes from SITE + 0, the first of the two columns; the second would give 24.
    EXPECT_EQ(rs->Value("A").Number(), 12);
}

// A field is found by its name in any case at every length of name (the
// look-up reads a name in words, its end in loads that may overlap), and a
// name a letter off is not found.
TEST_F(RecordsetTest, AFieldOfAnyLengthOfNameIsFoundInAnyCase) {
    const auto file = MakeSites();
    std::vector<std::string> names;
    std::string sql = "SELECT ";
    for (int n = 1; n <= 20; ++n) {
        std::string name;
        // The letters go round the alphabet in steps of 7 from a start that depends on n: 1 gives
        // b, 2 gives cj, 3 gives dkr. Up to 20 the first letters all differ, so no name is the
        // beginning of another.
        for (int i = 0; i < n; ++i) name += static_cast<char>('a' + (i * 7 + n) % 26);
        sql += (n > 1 ? ", " : "") + std::to_string(n) + " AS " + name;
        names.push_back(std::move(name));
    }
    auto rs = Open(file, sql + " FROM SITES WHERE SITE = 12");
    ASSERT_TRUE(rs);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::string mixed = name;
        // Every second letter becomes a capital, so cj is asked as Cj, besides the all-small and
        // all-capital forms.
        for (std::size_t k = 0; k < mixed.size(); k += 2) mixed[k] = static_cast<char>(mixed[k] - 'a' + 'A');
        for (const std::string& asked : {name, UpperAscii(name), mixed})
            EXPECT_EQ(rs->FieldIndex(asked), static_cast<int>(i)) << asked;
        // The middle letter and the last are each moved on by one, z becoming a: dkr is asked as
        // dlr and dks, and neither is a field. In the one-letter name both places are the same
        // letter.
        for (const std::size_t k : {name.size() / 2, name.size() - 1}) {
            std::string off = name;
            off[k] = off[k] == 'z' ? 'a' : static_cast<char>(off[k] + 1);
            EXPECT_EQ(rs->FieldIndex(off), -1) << off;
        }
    }
    // names[9] is the name of ten letters, and each column holds the length of its own name.
    EXPECT_EQ(rs->Value(UpperAscii(names[9])).Number(), 10);
}

// A name asked again from the same place in memory is found anew when the
// text there is another name, or when another query asks it.
TEST_F(RecordsetTest, ANameAskedFromTheSamePlaceIsFoundForWhatItSaysNow) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT 1 AS alpha, 2 AS gamma FROM SITES WHERE SITE = 12");
    auto other = Open(file, "SELECT 3 AS gamma, 4 AS alpha, 5 AS omega FROM SITES WHERE SITE = 12");
    ASSERT_TRUE(rs && other);
    // A buffer that can be written to, with a view on it: address and length stay the same while
    // the letters change. A look-up that went by the address alone would answer with the field
    // found before.
    char text[] = "alpha";
    const std::string_view asked(text, 5);
    EXPECT_EQ(rs->FieldIndex(asked), 0);
    // alpha is the second column of this query, so an answer kept from rs would be wrong here.
    // Asking rs once more checks the way back.
    EXPECT_EQ(other->FieldIndex(asked), 1);
    EXPECT_EQ(rs->FieldIndex(asked), 0);
    // Same place, new text: GAMMA in capitals has to find gamma at 1. omega after it is no field
    // of rs, so -1 must come and not the last hit, while in other it is the third column.
    std::memcpy(text, "GAMMA", 5);
    EXPECT_EQ(rs->FieldIndex(asked), 1);
    std::memcpy(text, "omega", 5);
    EXPECT_EQ(rs->FieldIndex(asked), -1);
    EXPECT_EQ(other->FieldIndex(asked), 2);
    // Where two fields differ only in case, the first is found, whatever
    // another query found for the same text.
    auto twice = Open(file, "SELECT 1 AS b, 2 AS B FROM SITES WHERE SITE = 12");
    auto once = Open(file, "SELECT 3 AS c, 4 AS B FROM SITES WHERE SITE = 12");
    ASSERT_TRUE(twice && once);
    char upper[] = "B";
    // once is asked first and finds B at 1. twice gets the same text from the same place and has
    // to give its own first match, b at 0.
    EXPECT_EQ(once->FieldIndex(std::string_view(upper, 1)), 1);
    EXPECT_EQ(twice->FieldIndex(std::string_view(upper, 1)), 0);
}

TEST_F(RecordsetTest, ManyRowsReadBackWhole) {
    // More rows than one block of the row store holds, read twice so the
    // second read takes the first one's freed blocks.
    std::string insert = "INSERT INTO R (N, T) VALUES ";
    constexpr int kRows = 5000;
    const auto text = [](int i) { return "row " + std::to_string(i) + " with a text longer than a short one"; };
    for (int i = 0; i < kRows; ++i) insert += (i ? ", (" : "(") + std::to_string(i) + ", '" + text(i) + "')";
    const auto file = Make("MANY.MDB", {"CREATE TABLE R (N INTEGER, T TEXT(255) COLLATE NOCASE)", insert});
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass swaps the columns and turns the order round, so rows left over from the
        // first pass could not be taken for the right ones.
        auto rs = Open(file, pass == 0 ? "SELECT * FROM R ORDER BY N" : "SELECT T, N FROM R ORDER BY N DESC");
        ASSERT_EQ(rs->RecordCount(), kRows);
        // N runs from 0 up to 4999 in the first pass and from 4999 down to 0 in the second.
        int expected = pass == 0 ? 0 : kRows - 1;
        for (; !rs->Eof(); rs->MoveNext(), expected += pass == 0 ? 1 : -1) {
            ASSERT_EQ(rs->Value("N").Number(), expected);
            // The first pass edits its last row.
            ASSERT_EQ(rs->Value("T").ToText(), pass == 1 && expected == kRows - 1 ? "last" : text(expected));
        }
        // The first pass ends on N = 4999 and changes that row. The second, in falling order, ends
        // on N = 0 and changes that one, so in the end both rows read "last".
        rs->MoveLast();
        rs->Edit();
        rs->SetValue("T", Variant("last"));
        rs->Update();
        rs->Close();
    }
    EXPECT_EQ(DLookUp(file, "T", "R", "N=0").ToText(), "last");
    EXPECT_EQ(DLookUp(file, "T", "R", "N=4999").ToText(), "last");
}

// A recordset kept for later edits stands for its table only while nothing
// but its own edits wrote to it.
TEST_F(RecordsetTest, StillCurrentUntilAnythingElseWritesItsTable) {
    struct Case {
        const char* what;
        Step step;
        bool current;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&, db::Recordset&) {}, true},
        {"its own edit, addition and deletion",
         [&](const std::string& file, db::Recordset& rs) {
             // All three kinds of write of its own in a row, and the recordset still counts as
             // current.
             OwnEdit(file, rs);
             rs.AddNew();
             rs.SetValue("SITE", Variant(20));
             rs.Update();
             // The added record does not become the current one. It stands at the end, so MoveLast
             // leads to site 20, and Delete takes away the row just added.
             rs.MoveLast();
             rs.Delete();
         },
         true},
        {"another table written", Action("UPDATE FARMS SET COMMENT = 'x'"), true},
        {"a row of its table written", Action("UPDATE SITES SET NAME = 'x' WHERE SITE = 12"), false},
        {"its own edit after another write",
         [&](const std::string& file, db::Recordset& rs) {
             // The foreign write comes first, so site 30 is missing from the rows held. An edit of
             // the recordset's own afterwards must not make them count as current again.
             Action("INSERT INTO SITES (SITE) VALUES (30)")(file, rs);
             OwnEdit(file, rs);
         },
         false},
        {"its table emptied at once", Action("DELETE * FROM SITES"), false},
        {"a column added",
         [](const std::string& file, db::Recordset&) {
             Database db;
             ASSERT_TRUE(OpenDatabase(file, db));
             // No row is changed, but the table now has a column that SELECT * did not read.
             db->Exec("ALTER TABLE SITES ADD COLUMN EXTRA INTEGER");
         },
         false},
        {"written by another connection",
         [](const std::string& file, db::Recordset&) {
             // Opened directly and so not the shared connection: its write goes unseen by the
             // shared one except through the file.
             const auto other = db::Connection::Open(file, file, false);
             other->Exec("UPDATE SITES SET FARM = 3 WHERE SITE = 14");
             other->Close();
         },
         false},
        {"its own edit rolled back",
         [&](const std::string& file, db::Recordset& rs) {
             Database db;
             ASSERT_TRUE(OpenDatabase(file, db));
             // There is no Commit, so the edit is rolled back when the step ends. The recordset
             // has already taken the new name into its rows and no longer agrees with the file.
             db::Transaction transaction(*db);
             OwnEdit(file, rs);
         },
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a file of its own, so the writes of one step cannot decide the answer for
        // the next.
        const auto file = MakeSites("CURRENT" + std::to_string(++n) + ".MDB");
        auto rs = Open(file, "SELECT * FROM SITES ORDER BY SITE");
        ASSERT_TRUE(rs);
        c.step(file, *rs);
        EXPECT_EQ(rs->StillCurrent(), c.current) << c.what;
    }
}

// A run empties its work tables and writes its other files at every site:
// the rows of one table stand while nothing but their own edits wrote to it.
TEST_F(RecordsetTest, ATablesRowsStandWhileOnlyOtherTablesMove) {
    const std::string sites = "SELECT * FROM SITES ORDER BY SITE";
    const std::string joined =
        "SELECT SITES.*, FARMS.* FROM SITES LEFT JOIN FARMS ON SITES.FARM = FARMS.ID ORDER BY SITE";
    const std::string linked =
        "SELECT SITES.*, LFARMS.* FROM SITES LEFT JOIN LFARMS ON SITES.FARM = LFARMS.ID ORDER BY SITE";
    // A second file with a FARMS table of its own, linked further down as LFARMS. A write to it
    // changes nothing in the file that holds SITES.
    const std::string farmsFile =
        Make("FARMSFILE.MDB", {"CREATE TABLE FARMS (ID INTEGER, COMMENT LONGTEXT COLLATE NOCASE)",
                               "INSERT INTO FARMS VALUES (1, 'one'), (2, 'two')"});
    const auto farmsFileWritten = [&](const std::string&, db::Recordset&) {
        const auto other = db::Connection::Open(farmsFile, farmsFile, false);
        other->Exec("UPDATE FARMS SET COMMENT = COMMENT || 'x'");
        other->Close();
    };
    struct Case {
        const char* what;
        // A reference, so the query texts above have to outlive the cases.
        const std::string& query;
        Step step;
        const char* table;
        bool current;
    };
    // The question is about one table's rows, not the whole recordset. When FARMS is emptied under
    // the join, the rows taken from SITES still stand while those taken from FARMS do not. A table
    // that the query does not read is answered False, even when nothing was written.
    const Case cases[] = {
        {"another table emptied", sites, Action("DELETE * FROM FARMS"), "SITES", true},
        {"its table emptied", sites, Action("DELETE * FROM SITES"), "SITES", false},
        {"a row of its table written", sites, Action("UPDATE SITES SET NAME = 'x' WHERE SITE = 12"), "SITES", false},
        {"a joined table it holds rows of emptied", joined, Action("DELETE * FROM FARMS"), "SITES", true},
        {"the joined table asked of emptied", joined, Action("DELETE * FROM FARMS"), "FARMS", false},
        {"a linked table's file written by another connection", linked, farmsFileWritten, "SITES", true},
        {"the linked table asked of written", linked, farmsFileWritten, "LFARMS", false},
        {"its own edit after another table was emptied", sites,
         [&](const std::string& file, db::Recordset& rs) {
             // A foreign write to FARMS followed by an edit of SITES through the recordset.
             // Neither counts against SITES: the first went to another table, and the second is
             // the recordset's own.
             Action("DELETE * FROM FARMS")(file, rs);
             OwnEdit(file, rs);
         },
         "SITES", true},
        {"its own edit after its table was written", sites,
         [&](const std::string& file, db::Recordset& rs) {
             // Here the foreign write hit SITES itself. The edit that follows changes the first
             // row, but the new name of site 14 is still missing from the rows held, so they stay
             // out of date.
             Action("UPDATE SITES SET NAME = 'x' WHERE SITE = 14")(file, rs);
             OwnEdit(file, rs);
         },
         "SITES", false},
        {"a table it does not read", sites, [](const std::string&, db::Recordset&) {}, "FARMS", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const auto file = MakeSites("HELD" + std::to_string(++n) + ".MDB");
        {
            Database db;
            ASSERT_TRUE(OpenDatabase(file, db));
            // The link has to be there before the recordset opens, because the third query names
            // LFARMS.
            db->AddLink("LFARMS", "FARMS", farmsFile);
        }
        auto rs = Open(file, c.query);
        ASSERT_TRUE(rs);
        // Asked once before, as a walk asks at every site: the answer then
        // must not stand for what came after.
        ASSERT_EQ(rs->TableStillCurrent(c.table), std::string_view(c.what) != "a table it does not read") << c.what;
        c.step(file, *rs);
        EXPECT_EQ(rs->TableStillCurrent(c.table), c.current) << c.what;
        // Asking must not change the answer: a look neither brings the rows up to date nor forgets
        // the write it saw.
        EXPECT_EQ(rs->TableStillCurrent(c.table), c.current) << c.what << " (asked again)";
    }
}

// An answer kept between looks stands only while nothing moved: a write by
// another connection after a look is seen at the next.
TEST_F(RecordsetTest, ALookThatFoundTheRowsCurrentHidesNoLaterWrite) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES ORDER BY SITE");
    // Both questions are asked while nothing has moved, so there is a good answer that could
    // wrongly be kept. The second one asks by table and needs the same check.
    ASSERT_TRUE(rs->StillCurrent());
    ASSERT_TRUE(rs->TableStillCurrent("SITES"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Site 12 is not the current record; a write to any row of the table makes the rows held out
    // of date.
    ASSERT_EQ(sqlite3_exec(other, "UPDATE SITES SET NAME = 'x' WHERE SITE = 12", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_FALSE(rs->StillCurrent());
    EXPECT_FALSE(rs->TableStillCurrent("SITES"));
    // Reading again is what makes the rows stand for the file once more, after which both
    // questions are answered True.
    rs->Requery();
    EXPECT_TRUE(rs->StillCurrent());
    EXPECT_TRUE(rs->TableStillCurrent("SITES"));
}

TEST_F(RecordsetTest, EditOfARowGoneFromItsTableWritesNoRow) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES ORDER BY SITE");
    rs->Edit();
    rs->SetValue("NAME", Variant("here"));
    rs->Update();
    // The usual case first: one row written. This gives the 0 at the end its meaning.
    EXPECT_EQ(rs->RowsWritten(), 1);
    ASSERT_TRUE(DoActionQuery("DELETE * FROM SITES WHERE SITE = 12", file));
    // Site 12 is gone from the table but still among the rows read at the open, so MoveNext and
    // Edit work on it as usual.
    rs->MoveNext();
    rs->Edit();
    rs->SetValue("NAME", Variant("gone"));
    rs->Update();
    // The Update raises no error when its row has gone; the count of rows written is where a
    // caller can see it.
    EXPECT_EQ(rs->RowsWritten(), 0);
}

// The cell of T's one row as SQLite holds it: its storage class and value.
std::string Stored(const std::string& file, const std::string& column) {
    // A read-only connection of its own, so the answer is free of the recordset's conversions and
    // shows what was committed. A question mark comes back when the file or the row could not be
    // read.
    sqlite3* db = nullptr;
    std::string cell = "?";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // typeof tells the integer 5 from the real 5.0, which print much the same. Coalesce is
        // needed because joining a Null makes the whole text Null; with it a Null cell reads as
        // "null " with nothing behind the blank.
        const std::string sql = "SELECT typeof(" + column + ") || ' ' || Coalesce(" + column + ", '') FROM T";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            cell = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // A null statement, left by a prepare that failed, is accepted here. The statement has to
        // go before the close, since sqlite3_close refuses a connection that still has one.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return cell;
}

// An edit that sets what the file holds already writes nothing; the file's
// storage class counts, so where the row cannot tell it the edit writes.
TEST_F(RecordsetTest, AnEditOfWhatTheFileHoldsWritesNothing) {
    struct Case {
        const char* column;
        const char* held;  // as SQLite literal
        Variant value;
        bool written;
        const char* after;  // typeof and value in the file after
    };
    // written tells whether the update must reach the file, and after shows the cell either way.
    // Null and 0.0 are different values, so 0.0 is written over a Null. The date held as the
    // integer 45000 stays an integer, because an equal date leaves the cell alone.
    const Case cases[] = {
        {"D", "2.5", Variant(2.5), false, "real 2.5"},
        {"D", "2.5", Variant(2.75), true, "real 2.75"},
        {"D", "NULL", Variant::Null(), false, "null "},
        {"D", "NULL", Variant(0.0), true, "real 0.0"},
        {"I", "7", Variant(7), false, "integer 7"},
        {"W", "45000.5", Variant::Date(45000.5), false, "real 45000.5"},
        {"W", "45000", Variant::Date(45000), false, "integer 45000"},
        // A column without a type keeps whether the number was bound whole.
        {"N", "5.0", Variant(5), true, "integer 5"},
        // Read as True, but the file holds 5.
        {"B", "5", Variant(true), true, "integer 1"},
        // Read as the same text, but the file holds a blob.
        {"X", "x'616263'", Variant("abc"), true, "text abc"},
        {"X", "'abc'", Variant("abd"), true, "text abd"},
        {"X", "'abc'", Variant(5), true, "text 5"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The row is made first and its value put in by plain SQL, so the file can hold things the
        // recordset would not write itself, such as a 5 in a Yes/No column or a blob in a text
        // column.
        const std::string file =
            Make("HOLDS" + std::to_string(++n) + ".MDB",
                 {"CREATE TABLE T (ID INTEGER, D DOUBLE, I INTEGER, W DATETIME, N, B YESNO,"
                  " X TEXT(20) COLLATE NOCASE)",
                  "INSERT INTO T (ID) VALUES (1)", std::string("UPDATE T SET ") + c.column + " = " + c.held});
        auto rs = Open(file, "SELECT * FROM T");
        ASSERT_TRUE(rs);
        rs->Edit();
        rs->SetValue(c.column, c.value);
        // UpdateChanged answers whether it wrote. It ends the edit in both cases, as the edit mode
        // shows, and the recordset counts as current afterwards, since any write was its own.
        EXPECT_EQ(rs->UpdateChanged(), c.written) << c.column << " " << c.held;
        EXPECT_EQ(rs->EditMode(), db::dbEditNone);
        EXPECT_EQ(rs->StillCurrent(), true) << c.column << " " << c.held;
        EXPECT_EQ(Stored(file, c.column), c.after) << c.column << " " << c.held;
    }
}

// Whether a write would read back as the field reads now: the value taken
// as the field stores it, so a save can leave a record that holds it.
TEST_F(RecordsetTest, AValueReadsBackSameAsTheFieldWouldStoreIt) {
    struct Case {
        const char* column;
        const char* held;  // as SQLite literal
        Variant value;
        bool same;
    };
    // Both sides are compared as the field would hold them. No tolerance is applied to doubles:
    // 2.5000000000000004 is the next one above 2.5 and already differs. In the whole-number field
    // 7.2 becomes 7 and is the same, while 7.6 becomes 8 and is not. Letters count with their
    // case, and an empty text is not a Null.
    const Case cases[] = {
        {"D", "2.5", Variant(2.5), true},
        {"D", "2.5", Variant(2.5000000000000004), false},
        {"D", "NULL", Variant::Null(), true},
        {"D", "NULL", Variant(0.0), false},
        {"D", "2", Variant(true), false},
        // A whole-number field stores the fraction rounded.
        {"I", "7", Variant(7.2), true},
        {"I", "7", Variant(7.6), false},
        {"W", "45000.5", Variant(45000.5), true},
        // Any number but 0 reads back True; True is not False.
        {"B", "1", Variant(1), true},
        {"B", "1", Variant(-1), true},
        {"B", "1", Variant(0), false},
        // A text field stores a number or a Boolean as its text.
        {"X", "'1'", Variant(1), true},
        {"X", "'False'", Variant(false), true},
        {"X", "'abc'", Variant("abc"), true},
        {"X", "'abc'", Variant("ABC"), false},
        {"X", "NULL", Variant(""), false},
        // More than the field holds: the write is to raise.
        {"X", "'abc'", Variant(std::string(21, 'a')), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Names the case in each failure below, since the checks themselves do not say which one
        // they belong to.
        SCOPED_TRACE(std::string(c.column) + " " + c.held + " <- " + c.value.ToText());
        const std::string file =
            Make("SAME" + std::to_string(++n) + ".MDB",
                 {"CREATE TABLE T (ID INTEGER, D DOUBLE, I INTEGER, W DATETIME, B YESNO, X TEXT(20))",
                  "INSERT INTO T (ID) VALUES (1)", std::string("UPDATE T SET ") + c.column + " = " + c.held});
        auto rs = Open(file, "SELECT * FROM T");
        ASSERT_TRUE(rs);
        // The question is asked outside an edit and writes nothing, so the real write further down
        // can then be held against its answer.
        EXPECT_EQ(rs->ReadsBackSame(rs->FieldIndex(c.column), c.value), c.same);
        // X takes 20 characters. Setting 21 would raise, so for this case the answer alone is
        // checked.
        if (c.value.IsText() && c.value.TextValue().size() > 20) continue;
        // What the write then leaves reads as the answer said.
        const Variant before = rs->Value(c.column);
        rs->Edit();
        rs->SetValue(c.column, c.value);
        rs->Update();
        // Without the Requery the comparison would be with the row kept in memory and not with
        // what the file gives back.
        rs->Requery();
        EXPECT_EQ(rs->Value(c.column) == before, c.same);
    }
}

// A row another connection may have changed is written, even with the
// values the read gave.
TEST_F(RecordsetTest, AnEditAfterAnotherWriteOfItsTableIsWritten) {
    const auto file = MakeSites();
    auto rs = Open(file, "SELECT * FROM SITES ORDER BY SITE");
    // Site 14 is changed from outside, while the edit below is on site 10. The recordset cannot
    // count on its rows once its table was written by others, so it writes FARM = 1 although it
    // read a 1 there.
    ASSERT_TRUE(DoActionQuery("UPDATE SITES SET NAME = 'Other' WHERE SITE = 14", file));
    rs->Edit();
    rs->SetValue("FARM", Variant(1));
    EXPECT_TRUE(rs->UpdateChanged());
    EXPECT_EQ(rs->RowsWritten(), 1);
    // Read again, it stands for the file: the same value then writes nothing.
    rs->Requery();
    rs->Edit();
    rs->SetValue("FARM", Variant(1));
    EXPECT_FALSE(rs->UpdateChanged());
    // 0 here because the write was left out as needless; the row itself is still in the table.
    EXPECT_EQ(rs->RowsWritten(), 0);
    EXPECT_EQ(rs->Value("FARM").Number(), 1);
}

}  // namespace
}  // namespace terva
