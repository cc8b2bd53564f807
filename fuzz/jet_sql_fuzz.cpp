// The Jet SQL translator takes text from outside (report SQL, criteria typed
// by users): any input must translate or raise VbError, never crash, and what
// it gives must be one statement that SQLite can at least try to prepare.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/kernel/errors.h"
#include "platform/db/jet_functions.h"
#include "platform/db/jet_sql.h"

namespace {

terva::db::JetNameInfo Names(std::string_view name) {
    terva::db::JetNameInfo info;
    if (terva::db::JetNamesEqual(name, "FARMS")) {
        info.kind = terva::db::JetNameInfo::Kind::Link;
        info.schema = "lnk1";
        info.source = "FARMS";
    } else if (terva::db::JetNamesEqual(name, "GONE")) {
        info.kind = terva::db::JetNameInfo::Kind::BrokenLink;
    } else if (terva::db::JetNamesEqual(name, "SITES")) {
        info.kind = terva::db::JetNameInfo::Kind::Table;
        info.schema = "main";
        info.source = "SITES";
    }
    return info;
}

sqlite3* Db() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_exec(d,
                     "CREATE TABLE SITES (SITE INTEGER, NAME TEXT, FARM INTEGER); ATTACH ':memory:' AS lnk1;"
                     "CREATE TABLE lnk1.FARMS (ID INTEGER, FarmName TEXT)",
                     nullptr, nullptr, nullptr);
        terva::db::RegisterJetFunctions(d);
        return d;
    }();
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto t = terva::db::JetToSqlite(text, Names);
        if (t.selectListPos != std::string::npos && t.selectListPos > t.sql.size()) __builtin_trap();
        // Preparing checks the output is well-formed enough for the engine;
        // nothing is run, so the fuzzer never changes the schema.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(Db(), t.sql.c_str(), static_cast<int>(t.sql.size()), &st, nullptr);
        sqlite3_finalize(st);
    } catch (const terva::VbError&) {
    }
    try {
        const std::string e = terva::db::JetExpressionToSqlite(text, Names);
        // An expression never leaves its brackets.
        int depth = 0;
        bool quoted = false;
        char quote = 0;
        for (char c : e) {
            if (quoted) {
                if (c == quote) quoted = false;
                continue;
            }
            if (c == '\'' || c == '"') {
                quoted = true;
                quote = c;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth < 0) {
                __builtin_trap();
            }
        }
    } catch (const terva::VbError&) {
    }
    terva::db::JetLike(text.substr(0, size / 2), text.substr(size / 2));
    (void)terva::db::JetDateLiteral(text);
    return 0;
}
