#pragma once
// Field types and values: the definition-file types, the SQLite declarations
// they become, and the conversion of values on the way in and out.
//   TEXT(n), MEMO        TEXT(n) / LONGTEXT, COLLATE NOCASE  -> Text
//   BYTE, INTEGER, LONG  TINYINT / SMALLINT / INTEGER        -> Number
//   SINGLE, DOUBLE, CURRENCY  FLOAT / DOUBLE / MONEY REAL    -> Number
//   DATETIME             DATETIME (day serial as REAL)       -> Date
//   YESNO                YESNO (1 or 0)                      -> Boolean (-1)
//   COUNTER              INTEGER PRIMARY KEY AUTOINCREMENT   -> Number
#include <string>
#include <string_view>

#include "base/vb/variant.h"

struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

namespace terva::db {

enum class DefType { Unknown, Text, Memo, Byte, Integer, Long, Single, Double, Currency, DateTime, YesNo, Counter };

// The data engine's type code of a field (dbText = 10, dbLong = 4, ...).
int JetTypeCode(DefType type);

// "TEXT", "LONG", ... as the definition files write them; Unknown for others.
DefType DefTypeFromName(std::string_view name);
std::string DefTypeName(DefType type);

// The SQLite declaration of a column of that type (without its name).
std::string DeclarationFor(DefType type, int size);
// The type of a declared column; size gets the text size (255 when none).
DefType DefTypeFromDeclaration(std::string_view declaration, bool autoIncrement, int& size);

// The value of a result column, typed by the column's declared type.
Variant ReadColumn(sqlite3_stmt* stmt, int column, DefType type);
// The value of a function argument.
Variant ReadValue(sqlite3_value* value);

// Binds a value: Null and Empty as NULL, whole numbers as integers, dates as
// their serial, Booleans as 1 or 0, texts with their exact length.
void BindValue(sqlite3_stmt* stmt, int index, const Variant& value);
void ResultValue(sqlite3_context* context, const Variant& value);

// The value as a field of the type stores it. Raises 3421 (no conversion),
// 3163 (text longer than the field) or 6 (a number out of range).
Variant ConvertForField(const Variant& value, DefType type, int size);

}  // namespace terva::db
