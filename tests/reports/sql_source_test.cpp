// Which SQL texts a report may run: one SELECT that only reads.
#include <gtest/gtest.h>

#include "reports/sql_source.h"

namespace terva {
namespace {

TEST(ReportSql, OnlyOneReadingSelectPasses) {
    struct Case {
        const char* sql;
        bool passes;
    };
    // A semicolon or INTO counts only outside quotes and brackets: 'a;b', "x;y" and [into] pass.
    // One closing semicolon with blanks after it passes too, but text after it fails, even the
    // bare literal 'x'.
    const Case cases[] = {
        {"SELECT * FROM SITES", true},
        {"  select SITE, NAME from SITES where NAME = 'a;b' ;  ", true},
        {"SELECT [into], \"x;y\" FROM SITES", true},
        {"SELECT SITE FROM SITES WHERE NAME LIKE 'O''Brien*'", true},
        {"", false},
        {"DELETE FROM SITES", false},
        {"DROP TABLE SITES", false},
        {"SELECT 1; DROP TABLE SITES", false},
        {"SELECT 1; 'x'", false},
        {"SELECT SITE INTO COPY FROM SITES", false},
        {"SELECT 1 -- comment", false},
        {"SELECT /* x */ 1", false},
        {"SELECT 'open", false},
        {"WITH x AS (SELECT 1) DELETE FROM SITES", false},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the text of an earlier refusal cannot satisfy the check for
        // a reason below.
        std::string reason;
        EXPECT_EQ(IsReadingQuery(c.sql, reason), c.passes) << c.sql << " : " << reason;
        if (!c.passes) {
            EXPECT_FALSE(reason.empty()) << c.sql;
        }
    }
}

}  // namespace
}  // namespace terva
