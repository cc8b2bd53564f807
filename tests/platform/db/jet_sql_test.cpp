/*
 * Checks how Jet SQL becomes SQLite text, along with the pieces around it: conditions, date
 * literals, LIKE matching and quoting. No database is opened here. The translator learns what a
 * table name means by calling Names, whose answer decides whether the name is qualified, left as
 * written or refused. Tests that walk a table of cases report the input that failed. The date
 * tests build a test program first, because a date may be read by its clock or under its locale.
 */
#include "platform/db/jet_sql.h"

#include <gtest/gtest.h>

#include "base/kernel/errors.h"
#include "base/vb/vb_date.h"
#include "platform/db/jet_functions.h"
#include "support/month_names.h"
#include "support/test_program.h"

namespace terva::db {
namespace {

// Answers for a small made-up catalogue. TEMP is a link whose table has another name in its own
// file, YEARS, so a translation that confuses the two shows up. A name not listed counts as a
// table of main, which lets cases use X or SITES without setting anything up.
JetNameInfo Names(std::string_view name) {
    JetNameInfo info;
    if (JetNamesEqual(name, "FARMS")) {
        info.kind = JetNameInfo::Kind::Link;
        info.schema = "lnk1";
        info.source = "FARMS";
    } else if (JetNamesEqual(name, "TEMP")) {
        info.kind = JetNameInfo::Kind::Link;
        info.schema = "lnk2";
        info.source = "YEARS";
    } else if (JetNamesEqual(name, "GONE")) {
        // Schema and source stay unset, as a broken link leads nowhere; selecting from it must
        // raise 3078.
        info.kind = JetNameInfo::Kind::BrokenLink;
    } else if (JetNamesEqual(name, "qrySites")) {
        info.kind = JetNameInfo::Kind::View;
    } else {
        info.kind = JetNameInfo::Kind::Table;
        info.schema = "main";
        info.source = std::string(name);
    }
    return info;
}

struct Case {
    const char* jet;
    const char* sqlite;
};

TEST(JetSql, TranslatesTheJetForms) {
    // Several forms differ for a reason. 5/2 gains *1.0 because SQLite divides integers to 2, not
    // 2.5, and 5--3 gains a space because two dashes start a comment there. A linked table without
    // an alias is given its own name as one, so FARMS.ID still resolves. SET columns lose their
    // table prefix, which SQLite does not accept. Dates become day serials: #3/4/2024# is read as
    // 4 March, 45355, while #13/4/2024# can only be 13 April, 45395.
    const Case cases[] = {
        {"SELECT DISTINCTROW * FROM SITES", "SELECT * FROM SITES"},
        {"DELETE * FROM SITES WHERE SITE=3", "DELETE FROM SITES WHERE SITE=3"},
        {"DELETE *.* from SITES", "DELETE from SITES"},
        {"DELETE SCHDETAIL.* FROM SCHDETAIL WHERE SEASONID=1", "DELETE FROM SCHDETAIL WHERE SEASONID=1"},
        {"UPDATE DISTINCTROW TEMP SET TEMP.YEAR = 5, TEMP.[NAME] = 'x'",
         "UPDATE \"lnk2\".\"YEARS\" AS \"TEMP\" SET YEAR = 5, \"NAME\" = 'x'"},
        {"SELECT * FROM X WHERE D < #11 Mar 2024 00:00#", "SELECT * FROM X WHERE D < 45362.0"},
        {"SELECT * FROM X WHERE D = #3/4/2024#", "SELECT * FROM X WHERE D = 45355.0"},
        {"SELECT * FROM X WHERE D = #13/4/2024#", "SELECT * FROM X WHERE D = 45395.0"},
        {"SELECT * FROM X WHERE N = \"O'Brien\"", "SELECT * FROM X WHERE N = 'O''Brien'"},
        {"SELECT * FROM X WHERE N LIKE 'Ab*'", "SELECT * FROM X WHERE N LIKE 'Ab*'"},
        {"SELECT 5/2 AS Q FROM X", "SELECT 5*1.0/2 AS Q FROM X"},
        {"SELECT A & B FROM X", "SELECT A || B FROM X"},
        {"SELECT 7 \\ 2, 2 ^ 3, 7 Mod 2 FROM X", "SELECT jet_idiv(7 , 2), pow(2 , 3), 7 % 2 FROM X"},
        {"SELECT TOP 3 * FROM X ORDER BY A", "SELECT * FROM X ORDER BY A LIMIT 3"},
        {"SELECT [FROM], [DATE] FROM [My Table]", "SELECT \"FROM\", \"DATE\" FROM \"My Table\""},
        {"SELECT Left(NAME, 2), Nz(A, 0), Year(D) FROM X LEFT JOIN Y ON X.A = Y.A",
         "SELECT jet_left(NAME, 2), jet_nz(A, 0), jet_year(D) FROM X LEFT JOIN Y ON X.A = Y.A"},
        {"SELECT SITES.*, FARMS.* FROM SITES LEFT JOIN FARMS ON SITES.FARM = FARMS.ID",
         "SELECT SITES.*, FARMS.* FROM SITES LEFT JOIN \"lnk1\".\"FARMS\" AS \"FARMS\" ON SITES.FARM = FARMS.ID"},
        {"SELECT F.* FROM FARMS AS F", "SELECT F.* FROM \"lnk1\".\"FARMS\" AS F"},
        {"INSERT INTO FARMS (ID) VALUES (1)", "INSERT INTO \"lnk1\".\"FARMS\" (ID) VALUES (1)"},
        {"SELECT 1-1 FROM X;", "SELECT 1-1 FROM X"},
        {"SELECT 5--3 FROM X", "SELECT 5- -3 FROM X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        // The whole text is compared, spaces and letter case included, so a harmless change of
        // spacing in the translator fails here too.
        EXPECT_EQ(JetToSqlite(c.jet, Names).sql, c.sqlite);
    }
}

TEST(JetSql, SelectIntoNamesTheNewTable) {
    const auto t = JetToSqlite("SELECT SITE, NAME INTO SNRZ1 FROM SITES WHERE SITE > 2", Names);
    // The INTO clause leaves the statement and its table name is handed back separately; what
    // remains is a plain select.
    EXPECT_EQ(t.intoTable, "SNRZ1");
    EXPECT_EQ(t.sql, "SELECT SITE, NAME FROM SITES WHERE SITE > 2");
}

TEST(JetSql, ReadOnlySelectsAndTheirTables) {
    struct R {
        const char* jet;
        bool readOnly;
        size_t tables;
    };
    // DISTINCT, grouping, an aggregate or a stored query makes a select read-only, while a join or
    // a subquery in WHERE does not. The table count covers the outer FROM, links included:
    // qrySites adds nothing, nor does OTHER inside the subquery.
    const R cases[] = {
        {"SELECT * FROM SITES", false, 1},
        {"SELECT SITES.*, FARMS.* FROM ((SITES LEFT JOIN FARMS ON SITES.FARM = FARMS.ID) LEFT JOIN CROPS ON "
         "SITES.CropNum = CROPS.CropID)",
         false, 3},
        {"SELECT DISTINCT NAME FROM SITES", true, 1},
        {"SELECT FARM, Count(SITE) AS N FROM SITES GROUP BY FARM", true, 1},
        {"SELECT Max(SITE) FROM SITES", true, 1},
        {"SELECT * FROM qrySites", true, 0},
        {"SELECT * FROM SITES WHERE SITE IN (SELECT SITE FROM OTHER)", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        const auto t = JetToSqlite(c.jet, Names);
        EXPECT_EQ(t.readOnly, c.readOnly);
        EXPECT_EQ(t.tables.size(), c.tables);
    }
}

TEST(JetSql, BadTextRaisesTheEngineErrors) {
    struct Bad {
        const char* jet;
        long number;
    };
    // Text that cannot be parsed gives 3075, be it an impossible date, an open quote or bracket,
    // or an operator without its right side. 3000 goes with TOP PERCENT and a second statement.
    const Bad cases[] = {
        {"SELECT * FROM X WHERE D = #31 Feb 2024#", 3075},
        {"SELECT * FROM X WHERE D = #1/1/2024", 3075},
        {"SELECT * FROM X WHERE N = 'open", 3075},
        {"SELECT * FROM [X", 3075},
        {"SELECT (1 FROM X", 3075},
        {"SELECT 1) FROM X", 3075},
        {"SELECT * FROM GONE", 3078},
        {"SELECT TOP 5 PERCENT * FROM X", 3000},
        {"SELECT * FROM X; DROP TABLE X", 3000},
        {"SELECT 2 \\ FROM X", 3075},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        try {
            JetToSqlite(c.jet, Names);
            // Without this, a case that raised nothing would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.Number(), c.number);
        }
    }
}

TEST(JetSql, ExpressionsCannotLeaveTheirBrackets) {
    EXPECT_EQ(JetExpressionToSqlite("SITE=12"), "SITE=12");
    // Opening and closing brackets are equal in number here, so a plain count would accept the
    // text. The first one closes a bracket the expression never opened, and that must be refused.
    EXPECT_THROW(JetExpressionToSqlite("1) UNION SELECT (1"), VbError);
}

TEST(JetSql, AConditionIsOneExpressionOfNamesLiteralsOperatorsAndKnownFunctions) {
    struct Case {
        const char* text;
        const char* problem;  // part of the reason; nullptr when it is taken
    };
    // The accepted cases hold things that only look forbidden: a semicolon and dashes inside
    // quotes, Delete within a bracketed name, REPLACE and Left called as functions. The last case
    // is a bare lower-case delete, and its reason must name the word in capitals.
    const Case cases[] = {
        {"SITES.SITE > 3 AND [Delete me] = 1", nullptr},
        {"NAME = 'a;b' OR NAME = 'it''s -- no comment'", nullptr},
        {"TYPE IN (1, 2) AND DATE BETWEEN #1/7/2025# AND #30/6/2026#", nullptr},
        {"REPLACE(NAME, 'a', 'b') <> Left(NAME, 2) & Format(DATE, 'yyyy')", nullptr},
        {"SITES.FULL > 50 AND NOT SELECTED AND Nz(COMMENT3, '') Like '*x*'", nullptr},
        {"FARM IN (SELECT ID FROM FARMS)", "statement word SELECT"},
        {"SITE IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)", "WITH"},
        {"EXISTS (VALUES (1))", "EXISTS"},
        {"length(randomblob(1000000000)) > 0", "randomblob"},
        {"load_extension('x') IS NULL", "load_extension"},
        {"1=1; DROP TABLE SITES", "more than one statement"},
        {"1=1 -- rest", "comment"},
        {"1=1 /* rest */", "comment"},
        {"1=1) OR (1=1", "brackets"},
        {"NAME = 'open", "not closed"},
        {"DATE > #31 Feb 2024#", "no date"},
        {"NAME = ?", "sign ?"},
        {"delete", "DELETE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string problem = JetConditionProblem(c.text);
        // The null check comes first because searching a string for a null pointer is undefined.
        if (c.problem == nullptr) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST(JetSql, DateLiterals) {
    test::TestProgram program;
    // The last case, 3/4, has no year and takes 2024 from this clock; without a fixed clock it
    // would fail in other years.
    program.SetNow(DateSerial(2024, 6, 1));
    struct D {
        const char* text;
        double serial;
    };
    const D cases[] = {
        {"3/4/2024", DateSerial(2024, 3, 4)},    // US order first
        {"25/4/2024", DateSerial(2024, 4, 25)},  // day first when that is the only date
        {"2024-04-05", DateSerial(2024, 4, 5)},         {"11 Mar 2024 00:00", DateSerial(2024, 3, 11)},
        {"3/4/24 12:00", DateSerial(2024, 3, 4) + 0.5}, {"3/4", DateSerial(2024, 3, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = JetDateLiteral(c.text);
        // ASSERT ends the test here, since reading an empty optional on the next lines would be
        // undefined.
        ASSERT_TRUE(got.has_value());
        EXPECT_DOUBLE_EQ(*got, c.serial);
    }
    // 13/13/2024 fits neither order of day and month, and the last one is a good date followed by
    // text, so the whole input must be used up.
    for (const char* bad : {"", "abc", "13/13/2024", "1/2/3/4", "3/4/2024 abc"}) {
        EXPECT_FALSE(JetDateLiteral(bad).has_value()) << bad;
    }
}

// A criterion a run under another language wrote into a report file reads
// as the same day, and the condition is no problem.
TEST(JetSql, DateLiteralsWithTheMonthsOfAnotherLanguage) {
    test::TestProgram program;
    struct D {
        const char* reader;
        LocaleProfile profile;
        const char* text;
        double serial;
    };
    // Each text uses month names foreign to the reader's locale. The last is split in two because
    // a c right after \xA9 would be taken as another hex digit of the escape.
    const D cases[] = {
        {"English", LocaleProfile{}, "11 f\xC3\xA9vr. 2024 00:00", DateSerial(2024, 2, 11)},
        {"English", LocaleProfile{}, "3 M\xC3\xA4r 2024", DateSerial(2024, 3, 3)},
        {"French", test::French(), "1 Okt 2024 12:00", DateSerial(2024, 10, 1) + 0.5},
        {"German", test::German(),
         "24 d\xC3\xA9"
         "c. 2024",
         DateSerial(2024, 12, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reader) + ": " + c.text);
        SetLocale(c.profile);
        const auto got = JetDateLiteral(c.text);
        ASSERT_TRUE(got.has_value());
        EXPECT_DOUBLE_EQ(*got, c.serial);
        // The condition check must accept the same text between # signs while the same locale is
        // in force.
        EXPECT_EQ(JetConditionProblem("EPIDATE < #" + std::string(c.text) + "#"), "");
    }
}

TEST(JetSql, LikePatterns) {
    struct L {
        const char* text;
        const char* pattern;
        bool match;
    };
    // The percent sign and underscore, wildcards in SQLite's own LIKE, match only themselves here.
    // Letter case is ignored for ASCII alone: ÄB matches Äb but not äb.
    const L cases[] = {
        {"Abcd", "ab*", true}, {"xAbcd", "ab*", false}, {"abc", "a?c", true},    {"ac", "a?c", false},
        {"a1c", "a#c", true},  {"abc", "a#c", false},   {"b", "[a-c]", true},    {"d", "[a-c]", false},
        {"d", "[!a-c]", true}, {"100%", "100%", true},  {"1000", "100%", false}, {"a_b", "a_b", true},
        {"axb", "a_b", false}, {"", "*", true},         {"ÄB", "äb", false},     {"ÄB", "Äb", true},
    };
    for (const auto& c : cases) EXPECT_EQ(JetLike(c.text, c.pattern), c.match) << c.text << " LIKE " << c.pattern;
    // Backtracking is bounded: a hostile pattern answers without hanging.
    EXPECT_FALSE(JetLike(std::string(5000, 'a'), "*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(JetSql, QuotingKeepsEveryByte) {
    EXPECT_EQ(QuoteIdentifier("My \"Table\""), "\"My \"\"Table\"\"\"");
    EXPECT_EQ(QuoteLiteral("O'Brien"), "'O''Brien'");
    // The length 3 keeps the zero byte, at which a C string would end. Such a text is written as
    // hex bytes, 61 00 62, and the cast makes the value text again instead of a blob.
    EXPECT_EQ(QuoteLiteral(std::string("a\0b", 3)), "CAST(X'610062' AS TEXT)");
}

}  // namespace
}  // namespace terva::db
