#pragma once
// The Jet SQL the program writes, turned into SQLite SQL at the layer's
// boundary: DISTINCTROW, "DELETE * FROM", "SET T.col", SELECT ... INTO,
// #date# literals, double-quoted strings, [names], "&", "/", "\", "^", Mod,
// TOP n, the Jet functions, and linked table names.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terva::db {

// What a name in a table position stands for in a database.
struct JetNameInfo {
    enum class Kind { Unknown, Table, Link, BrokenLink, View } kind = Kind::Unknown;
    std::string schema;  // "main", "lnk1", "temp"...
    std::string source;  // the table's real name in that schema
};
using JetNameLookup = std::function<JetNameInfo(std::string_view name)>;

// A table of the FROM clause of the outermost SELECT.
struct JetTableRef {
    std::string alias;      // the name statements use for it
    std::string schema;     // "" when unknown
    std::string source;     // the real table
    bool rowTable = false;  // a real table (local or linked) whose rows can be written
};

struct JetTranslation {
    std::string sql;
    // SELECT ... INTO: the new table's name (the SQL is then the plain SELECT).
    std::string intoTable;
    bool isSelect = false;
    // The outermost select cannot be written back (DISTINCT, GROUP BY,
    // aggregates, UNION, subqueries or views in its FROM clause).
    bool readOnly = false;
    std::vector<JetTableRef> tables;
    // Byte offset in sql where the outermost select list starts.
    std::size_t selectListPos = std::string::npos;
};

// Translates one statement. Bad text: VbError 3075 (an unreadable date,
// unbalanced brackets or quotes) or 3000; a broken link used: 3078.
JetTranslation JetToSqlite(std::string_view jet, const JetNameLookup& lookup = {});

// Translates an expression (find criteria, a WHERE text) on its own; the
// result can be put in brackets inside a statement without leaving them.
std::string JetExpressionToSqlite(std::string_view jet, const JetNameLookup& lookup = {});

// Why a condition typed by a user (a batch's or an export's WHERE text) is
// not one the program runs; "" when it is. It must be one expression the
// translator reads: names, literals, operators, and calls of the functions
// the translator knows (the Jet functions and the few SQLite functions of
// the same name and meaning), with no statement word, sub-select, comment
// or second statement.
std::string JetConditionProblem(std::string_view jet);

// The day serial of the text of a #...# literal: numeric dates in US order
// first (m/d/y), then d/m/y; month names; an optional time. nullopt when it
// does not read.
std::optional<double> JetDateLiteral(std::string_view text);

// Names compare without regard to ASCII letter case.
bool JetNamesEqual(std::string_view a, std::string_view b);

// A word of the statements' own (FROM, ORDER ...), which a column of that
// name can stand for only in brackets, [FROM].
bool IsSqlWord(std::string_view name);

// A name as an SQLite quoted identifier ("a""b").
std::string QuoteIdentifier(std::string_view name);
// A text as an SQLite literal ('O''Brien').
std::string QuoteLiteral(std::string_view text);

}  // namespace terva::db
