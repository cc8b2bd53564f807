#pragma once
// Small database files for the data tests, made in the test's program folder.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "db/quillon.h"
#include "support/test_program.h"

namespace terva::test {

class DbTest : public ProgramTest {
protected:
    // Makes a database file under the program folder and runs the SQLite
    // statements in it; answers its full path.
    std::string Make(const std::string& name, std::initializer_list<std::string> statements) {
        const std::string path = program.Home() + name;
        Database db;
        EXPECT_TRUE(CreateDatabaseFile(path, db)) << path;
        if (db) {
            for (const auto& sql : statements) db->Exec(sql);
        }
        return path;
    }

    // SITES and FARMS with three sites on two farms.
    std::string MakeSites(const std::string& name = "SEASON.MDB") {
        return Make(
            name,
            {
                "CREATE TABLE SITES (SITE INTEGER, NAME TEXT(20) COLLATE NOCASE, FARM INTEGER, COMMENT LONGTEXT COLLATE NOCASE,"
                " SELECTED YESNO DEFAULT 0, SEASONSTART DATETIME)",
                "CREATE TABLE FARMS (ID INTEGER, FarmName TEXT(50) COLLATE NOCASE, COMMENT LONGTEXT COLLATE NOCASE)",
                "INSERT INTO SITES VALUES (10, 'North', 1, 'site ten', 0, 45000), (12, 'east', 2, 'site twelve', 1, NULL),"
                " (14, 'South', 1, NULL, 0, NULL)",
                "INSERT INTO FARMS VALUES (1, 'Green Acres', 'farm one'), (2, 'Hill', 'farm two')",
            });
    }

    // Each row's values joined by ":".
    static std::vector<std::string> Rows(const std::string& file, const std::string& sql) {
        std::vector<std::string> rows;
        RecordsetPtr rs;
        long count = 0;
        EXPECT_TRUE(OpenRecordset(file, sql, 2, count, rs)) << sql;
        for (; rs && count > 0 && !rs->Eof(); rs->MoveNext()) {
            std::string row;
            for (int i = 0; i < rs->FieldCount(); ++i) row += (i ? ":" : "") + rs->Value(i).ToText();
            rows.push_back(row);
        }
        return rows;
    }

    // The number of the error a step raises; 0 when it raises none.
    template <class F>
    static long ErrorOf(F&& step) {
        try {
            step();
        } catch (const VbError& e) {
            return e.Number();
        }
        return 0;
    }

    // True when a shown message contains the text.
    bool Shown(const std::string& text) { return program.Shown(text); }
    bool Traced(const std::string& text) {
        for (const auto& l : program.Trace().lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

}  // namespace terva::test
