/*
 * Carries values and field types between Variant, SQLite and the field types of the database
 * layer. A DefType is turned into a column declaration and recovered from one later, because
 * SQLite's storage class alone cannot tell a date or a Yes/No from a number. ReadColumn uses that
 * type to rebuild the Variant, while BindValue and ResultValue send Variants to SQLite by kind.
 * ConvertForField applies the ranges, lengths and conversions of a field type, which SQLite does
 * not enforce from these declarations.
 */
#include "platform/db/db_value.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_number.h"
#include "platform/db/db_errors.h"

namespace terva::db {

// Long and Counter share code 4, so a counter cannot be told from a plain Long by its code. The
// codes skip 9 and 11, so they must stay written out.
int JetTypeCode(DefType type) {
    switch (type) {
        case DefType::YesNo: return 1;
        case DefType::Byte: return 2;
        case DefType::Integer: return 3;
        case DefType::Long:
        case DefType::Counter: return 4;
        case DefType::Currency: return 5;
        case DefType::Single: return 6;
        case DefType::Double: return 7;
        case DefType::DateTime: return 8;
        case DefType::Text: return 10;
        case DefType::Memo: return 12;
        case DefType::Unknown: return 0;
    }
    return 0;
}

// Matches the whole name without regard to ASCII case; "text" is found, but "TEXT(50)" is Unknown.
// These names are not the SQL declarations: "INTEGER" means DefType::Integer here and Long in
// DefTypeFromDeclaration.
DefType DefTypeFromName(std::string_view name) {
    const std::string u = UpperAscii(name);
    static const std::pair<const char*, DefType> names[] = {
        {"TEXT", DefType::Text},       {"MEMO", DefType::Memo},         {"BYTE", DefType::Byte},
        {"INTEGER", DefType::Integer}, {"LONG", DefType::Long},         {"SINGLE", DefType::Single},
        {"DOUBLE", DefType::Double},   {"CURRENCY", DefType::Currency}, {"DATETIME", DefType::DateTime},
        {"YESNO", DefType::YesNo},     {"COUNTER", DefType::Counter},
    };
    for (const auto& [n, t] : names) {
        if (u == n) return t;
    }
    return DefType::Unknown;
}

// The inverse of DefTypeFromName: each name returned here must stay in that function's table, or
// it would read back as Unknown.
std::string DefTypeName(DefType type) {
    switch (type) {
        case DefType::Text: return "TEXT";
        case DefType::Memo: return "MEMO";
        case DefType::Byte: return "BYTE";
        case DefType::Integer: return "INTEGER";
        case DefType::Long: return "LONG";
        case DefType::Single: return "SINGLE";
        case DefType::Double: return "DOUBLE";
        case DefType::Currency: return "CURRENCY";
        case DefType::DateTime: return "DATETIME";
        case DefType::YesNo: return "YESNO";
        case DefType::Counter: return "COUNTER";
        case DefType::Unknown: return "";
    }
    return "";
}

// The type words must stay recognisable to DefTypeFromDeclaration. SQLite ignores the length in
// TEXT(n), so ConvertForField enforces it. NOCASE makes comparisons, and unique indexes that
// inherit it, ignore ASCII case.
std::string DeclarationFor(DefType type, int size) {
    switch (type) {
        case DefType::Text: return "TEXT(" + std::to_string(size) + ") COLLATE NOCASE";
        case DefType::Memo: return "LONGTEXT COLLATE NOCASE";
        case DefType::Byte: return "TINYINT";
        case DefType::Integer: return "SMALLINT";
        case DefType::Long: return "INTEGER";
        case DefType::Single: return "FLOAT";
        case DefType::Double: return "DOUBLE";
        // The word REAL gives the column real affinity; MONEY alone would give it numeric
        // affinity.
        case DefType::Currency: return "MONEY REAL";
        case DefType::DateTime: return "DATETIME";
        case DefType::YesNo: return "YESNO";
        // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, so a table with a Counter
        // cannot declare another primary key.
        case DefType::Counter: return "INTEGER PRIMARY KEY AUTOINCREMENT";
        case DefType::Unknown: return "";
    }
    return "";
}

// Expects the type alone, without constraints or collation: "INTEGER PRIMARY KEY AUTOINCREMENT" as
// a whole would be Unknown. A Counter is declared INTEGER like a Long, so autoIncrement has to
// tell them apart. size is 255 unless a text length says otherwise.
DefType DefTypeFromDeclaration(std::string_view declaration, bool autoIncrement, int& size) {
    size = 255;
    // Every field of every recordset read comes here: no copy of the text.
    const std::string_view u = declaration;
    if (StartsWithNoCase(u, "TEXT(") || StartsWithNoCase(u, "VARCHAR(") || StartsWithNoCase(u, "CHAR(")) {
        const std::string digits(u.substr(u.find('(') + 1));
        // atoi stops at the bracket: "TEXT(50)" leaves "50)" and gives 50. A length of 0 or 300
        // falls back to 255.
        size = std::atoi(digits.c_str());
        if (size <= 0 || size > 255) size = 255;
        return DefType::Text;
    }
    const auto is = [&](std::initializer_list<std::string_view> names) {
        for (const std::string_view name : names) {
            if (EqualNoCase(u, name)) return true;
        }
        return false;
    };
    if (is({"TEXT", "VARCHAR", "CHAR"})) return DefType::Text;
    if (is({"LONGTEXT", "MEMO", "CLOB"})) return DefType::Memo;
    if (is({"TINYINT", "BYTE"})) return DefType::Byte;
    if (is({"SMALLINT", "SHORT"})) return DefType::Integer;
    if (is({"INTEGER", "INT", "LONG", "BIGINT"})) return autoIncrement ? DefType::Counter : DefType::Long;
    if (is({"FLOAT", "SINGLE"})) return DefType::Single;
    if (is({"DOUBLE", "REAL", "NUMERIC", "DOUBLE PRECISION"})) return DefType::Double;
    if (is({"MONEY REAL", "CURRENCY", "MONEY"})) return DefType::Currency;
    if (is({"DATETIME", "DATE"})) return DefType::DateTime;
    if (is({"YESNO", "BOOLEAN", "BIT"})) return DefType::YesNo;
    return DefType::Unknown;
}

namespace {
// The byte count sets the length, so NUL bytes inside the data survive. SQLite returns a null
// pointer for a zero-length BLOB, which becomes an empty string.
Variant FromStorage(int storage, sqlite3_int64 i, double d, const unsigned char* text, int bytes) {
    switch (storage) {
        case SQLITE_INTEGER: return Variant(static_cast<double>(i));
        case SQLITE_FLOAT: return Variant(d);
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            return Variant(
                std::string(text ? reinterpret_cast<const char*>(text) : "", static_cast<std::size_t>(bytes)));
        default: return Variant::Null();
    }
}
}  // namespace

Variant ReadColumn(sqlite3_stmt* stmt, int column, DefType type) {
    // Built in place: a recordset read calls this for every cell. The cell
    // is found once; each sqlite3_column_* call would find it again and
    // check the statement's state after it.
    sqlite3_value* cell = sqlite3_column_value(stmt, column);
    double number = 0;
    switch (sqlite3_value_type(cell)) {
        case SQLITE_INTEGER: number = static_cast<double>(sqlite3_value_int64(cell)); break;
        case SQLITE_FLOAT: number = sqlite3_value_double(cell); break;
        case SQLITE_TEXT: {
            // The text is fetched in its own statement before the byte count: fetching may convert
            // it to UTF-8 and change the count, and the order in which arguments are evaluated is
            // not fixed.
            const unsigned char* text = sqlite3_value_text(cell);
            return FromStorage(SQLITE_TEXT, 0, 0, text, sqlite3_value_bytes(cell));
        }
        case SQLITE_BLOB: {
            const void* blob = sqlite3_value_blob(cell);
            return FromStorage(SQLITE_BLOB, 0, 0, static_cast<const unsigned char*>(blob), sqlite3_value_bytes(cell));
        }
        default: return Variant::Null();
    }
    // Date and Yes/No are applied to numbers only; text in such a column has already been returned
    // as text. A DATETIME column has numeric affinity, so SQLite may store a whole date serial as
    // an integer, and both storage classes must reach this line.
    if (type == DefType::DateTime) return Variant::Date(number);
    if (type == DefType::YesNo) return Variant(number != 0);
    return Variant(number);
}

// Like ReadColumn but without a field type, so a date arrives as its plain serial number and a
// Yes/No as 0 or 1.
Variant ReadValue(sqlite3_value* value) {
    const int storage = sqlite3_value_type(value);
    switch (storage) {
        case SQLITE_INTEGER: return Variant(static_cast<double>(sqlite3_value_int64(value)));
        case SQLITE_FLOAT: return Variant(sqlite3_value_double(value));
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_value_text(value);
            return FromStorage(storage, 0, 0, text, sqlite3_value_bytes(value));
        }
        case SQLITE_BLOB: {
            const void* blob = sqlite3_value_blob(value);
            return FromStorage(storage, 0, 0, static_cast<const unsigned char*>(blob), sqlite3_value_bytes(value));
        }
        default: return Variant::Null();
    }
}

namespace {
// The limit lies just under 2^53 (about 9.007e15), below which a double holds each whole number
// exactly, so the cast to 64 bits loses nothing. 5.0 passes; 2.5, 1e16, NaN and infinity do not.
bool WholeInRange(double d) { return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15; }
}  // namespace

// Parameter indexes start at 1 in SQLite. Empty and Null both become NULL, so the difference
// between them is lost in storage.
void BindValue(sqlite3_stmt* stmt, int index, const Variant& value) {
    switch (value.kind()) {
        case Variant::Kind::Empty:
        case Variant::Kind::Null: sqlite3_bind_null(stmt, index); break;
        case Variant::Kind::Boolean: sqlite3_bind_int(stmt, index, value.Number() != 0 ? 1 : 0); break;
        case Variant::Kind::Number:
            // Whole numbers go in as integers, so SQLite turns 5 into the text "5" and not "5.0".
            if (WholeInRange(value.Number())) {
                sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(value.Number()));
            } else {
                sqlite3_bind_double(stmt, index, value.Number());
            }
            break;
        case Variant::Kind::Date: sqlite3_bind_double(stmt, index, value.Number()); break;
        case Variant::Kind::Text:
            // SQLITE_TRANSIENT makes SQLite copy the text during the call, so value need not
            // outlive the statement.
            sqlite3_bind_text(stmt, index, value.TextValue().data(), static_cast<int>(value.TextValue().size()),
                              SQLITE_TRANSIENT);
            break;
    }
}

// Uses the same mapping as BindValue, for results of SQL functions. Keep the two in step, so that
// a computed value has the same storage class as a bound one.
void ResultValue(sqlite3_context* context, const Variant& value) {
    switch (value.kind()) {
        case Variant::Kind::Empty:
        case Variant::Kind::Null: sqlite3_result_null(context); break;
        case Variant::Kind::Boolean: sqlite3_result_int(context, value.Number() != 0 ? 1 : 0); break;
        case Variant::Kind::Number:
            if (WholeInRange(value.Number())) {
                sqlite3_result_int64(context, static_cast<sqlite3_int64>(value.Number()));
            } else {
                sqlite3_result_double(context, value.Number());
            }
            break;
        case Variant::Kind::Date: sqlite3_result_double(context, value.Number()); break;
        case Variant::Kind::Text:
            sqlite3_result_text(context, value.TextValue().data(), static_cast<int>(value.TextValue().size()),
                                SQLITE_TRANSIENT);
            break;
    }
}

namespace {
double NumberOf(const Variant& value) {
    switch (value.kind()) {
        case Variant::Kind::Number:
        case Variant::Kind::Date:
        case Variant::Kind::Boolean: return value.Number();
        case Variant::Kind::Text: {
            const auto n = ParseLocaleNumber(value.TextValue());
            // Text that is no number raises an error instead of counting as 0.
            if (!n) dberr::Raise(dberr::ConversionError);
            return *n;
        }
        default: return 0;
    }
}

Variant WholeNumber(const Variant& value, double low, double high) {
    const double d = RoundHalfEven(NumberOf(value));
    // The range is tested after rounding: for a Byte, 255.4 becomes 255 and fits, while 255.5
    // becomes 256 and overflows. Written as a negation so that NaN fails too. The error is a vberr
    // number, not a dberr one.
    if (!(d >= low && d <= high)) Raise(vberr::Overflow);
    return Variant(d);
}
}  // namespace

// size matters for Text only. Null and Empty are settled first, so the conversions below see real
// values.
Variant ConvertForField(const Variant& value, DefType type, int size) {
    if (value.IsNull() || value.IsEmpty()) {
        // A Yes/No field is never Null.
        return type == DefType::YesNo ? Variant(0) : Variant::Null();
    }
    switch (type) {
        case DefType::Text:
        case DefType::Memo: {
            Variant text(value.ToText());
            // The length must not exceed size: with size 5, a length of 5 passes and 6 raises
            // FieldTooSmall. Nothing is cut off, and Memo has no limit here.
            if (type == DefType::Text && static_cast<int>(text.Length()) > size) dberr::Raise(dberr::FieldTooSmall);
            return text;
        }
        case DefType::Byte: return WholeNumber(value, 0, 255);
        case DefType::Integer: return WholeNumber(value, -32768, 32767);
        case DefType::Long:
        case DefType::Counter: return WholeNumber(value, -2147483648.0, 2147483647.0);
        case DefType::Single:
        case DefType::Double:
        case DefType::Currency: {
            const double d = NumberOf(value);
            if (!std::isfinite(d)) Raise(vberr::Overflow);
            return Variant(d);
        }
        case DefType::DateTime: {
            if (value.IsText()) {
                // Text is tried as a date first and then as a plain number taken as the serial;
                // ConversionError comes only when both fail.
                const auto serial = ReadDateTime(value.TextValue());
                if (!serial) {
                    const auto n = ParseLocaleNumber(value.TextValue());
                    if (!n) dberr::Raise(dberr::ConversionError);
                    return Variant::Date(*n);
                }
                return Variant::Date(*serial);
            }
            return Variant::Date(value.Number());
        }
        case DefType::YesNo: {
            if (value.IsText()) {
                // The words are matched without regard to ASCII case. Other text must be a number,
                // so "-1" gives 1 and "maybe" raises ConversionError. The result is the number 1
                // or 0, whereas ReadColumn gives a Boolean.
                const std::string u = UpperAscii(value.TextValue());
                if (u == "TRUE" || u == "YES" || u == "ON") return Variant(1);
                if (u == "FALSE" || u == "NO" || u == "OFF") return Variant(0);
            }
            return Variant(NumberOf(value) != 0 ? 1 : 0);
        }
        // With no known type there is no rule to apply, so the value passes unchanged.
        case DefType::Unknown: return value;
    }
    return value;
}

}  // namespace terva::db
