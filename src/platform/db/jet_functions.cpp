/*
 * Gives a SQLite connection Jet's LIKE matching and the jet_* scalar functions, and puts bounded
 * versions in place of printf and format. RegisterJetFunctions hands SQLite one shared callback,
 * Call, with the C++ function to run as its user data. Call reads the SQL arguments into Variants,
 * runs that function and turns its result or exception into the SQLite result. Positions and
 * lengths in the text functions count UTF-8 characters, not bytes. The printf pair bypasses Call:
 * it checks the format first, then runs the engine's own printf on a private in-memory connection
 * kept per thread.
 */
#include "platform/db/jet_functions.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <map>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "platform/db/db_value.h"

namespace terva::db {

namespace {

// Length of the UTF-8 character at s[i] (1 for a stray byte).
std::size_t CharLen(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 14,
    // so 3; 0xF0 >> 3 is 30, so 4. A sequence cut off by the end of the text, or without proper
    // continuation bytes, counts as one byte. The result is at least 1, which the loops that step
    // by it need in order to end.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    }
    return n;
}

// Matches p from pi against t from ti and succeeds only when both are used up together. Only "*"
// recurses; the other pattern elements advance both positions in the loop. The budget is passed by
// reference, so the whole recursion shares it, and once it is spent the answer is no match.
bool MatchHere(std::string_view t, std::size_t ti, std::string_view p, std::size_t pi, int& budget) {
    while (pi < p.size()) {
        if (--budget < 0) return false;
        const char pc = p[pi];
        if (pc == '*') {
            while (pi < p.size() && p[pi] == '*') ++pi;
            // A "*" at the end of the pattern takes whatever is left, so no position has to be
            // tried.
            if (pi == p.size()) return true;
            // Tries the rest of the pattern at each character start and also at the very end of
            // the text, because "*" may stand for everything that is left. Stepping by CharLen
            // keeps a "?" after the star from starting in the middle of a character.
            for (std::size_t k = ti; k <= t.size(); k += (k < t.size() ? CharLen(t, k) : 1)) {
                if (MatchHere(t, k, p, pi, budget)) return true;
                if (k == t.size()) break;
            }
            return false;
        }
        if (ti >= t.size()) return false;
        const std::size_t tl = CharLen(t, ti);
        if (pc == '?') {
            ti += tl;
            ++pi;
        } else if (pc == '#') {
            if (!std::isdigit(static_cast<unsigned char>(t[ti]))) return false;
            ++ti;
            ++pi;
        } else if (pc == '[') {
            const std::size_t close = p.find(']', pi + 1);
            if (close == std::string_view::npos) {
                // An unclosed "[" stands for itself.
                if (t[ti] != '[') return false;
                ++ti;
                ++pi;
                continue;
            }
            std::string_view set = p.substr(pi + 1, close - pi - 1);
            bool negate = false;
            if (!set.empty() && set[0] == '!') {
                negate = true;
                set.remove_prefix(1);
            }
            const unsigned char c = static_cast<unsigned char>(LowerAscii(t[ti]));
            bool in = false;
            for (std::size_t k = 0; k < set.size(); ++k) {
                // A range needs a character on both sides of the "-". In "[a-c]" the set is "a-c":
                // at k = 0 the bounds are a and c, and k skips to the c. In "[a-]" no character
                // follows the "-", so it is compared as itself.
                if (k + 2 < set.size() && set[k + 1] == '-') {
                    const unsigned char lo = static_cast<unsigned char>(LowerAscii(set[k]));
                    const unsigned char hi = static_cast<unsigned char>(LowerAscii(set[k + 2]));
                    if (c >= lo && c <= hi) in = true;
                    k += 2;
                } else if (static_cast<unsigned char>(LowerAscii(set[k])) == c) {
                    in = true;
                }
            }
            // A plain set fails when the character is not in it, a negated one when it is. An
            // empty set "[]" therefore matches no character.
            if (in == negate) return false;
            ti += tl;
            pi = close + 1;
        } else {
            const std::size_t pl = CharLen(p, pi);
            if (pl != tl) return false;
            for (std::size_t k = 0; k < pl; ++k) {
                if (LowerAscii(p[pi + k]) != LowerAscii(t[ti + k])) {
                    return false;
                }
            }
            ti += tl;
            pi += pl;
        }
    }
    return ti == t.size();
}

using Fn = Variant (*)(const std::vector<Variant>&);

// The callback SQLite runs for the functions registered through Add. The user data is the function
// pointer itself, so one callback serves them all.
void Call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const Fn fn = reinterpret_cast<Fn>(sqlite3_user_data(ctx));
    std::vector<Variant> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) args.push_back(ReadValue(argv[i]));
    // An exception from the function must not unwind through SQLite's C frames, so it ends here
    // and its text becomes the error of the SQL statement.
    try {
        ResultValue(ctx, fn(args));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

bool AnyNull(const std::vector<Variant>& a) {
    for (const auto& v : a) {
        if (v.IsNull()) return true;
    }
    return false;
}

double Num(const Variant& v) { return CDbl(v); }
double Serial(const Variant& v) { return CDate(v); }
long Count(const Variant& v) {
    const double d = Num(v);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The upper bound keeps the cast to long in range. A fraction is cut off: 2.9 counts as 2.
    if (!(d >= 0 && d < 1e9)) throw std::runtime_error("Invalid procedure call or argument");
    return static_cast<long>(d);
}

// Byte offset of the character number n (0-based) of s, or s.size().
std::size_t CharOffset(std::string_view s, long n) {
    // Stops at the end of the text, so a count that is too large yields s.size(), which substr
    // accepts. For "aéb" and n = 2 the offset is 1 + 2 = 3.
    std::size_t i = 0;
    while (n > 0 && i < s.size()) {
        i += CharLen(s, i);
        --n;
    }
    return i;
}
long CharCount(std::string_view s) {
    long n = 0;
    for (std::size_t i = 0; i < s.size(); i += CharLen(s, i)) ++n;
    return n;
}

Variant Like(const std::vector<Variant>& a) {
    // SQLite evaluates "X LIKE Y" as like(Y, X), so the pattern is a[0] and the text a[1]. JetLike
    // takes them the other way round.
    if (a[0].IsNull() || a[1].IsNull()) return Variant::Null();
    return Variant(JetLike(a[1].ToText(), a[0].ToText()) ? 1 : 0);
}
Variant Left(const std::vector<Variant>& a) {
    if (a[0].IsNull()) return Variant::Null();
    const std::string s = a[0].ToText();
    return Variant(s.substr(0, CharOffset(s, Count(a[1]))));
}
Variant Right(const std::vector<Variant>& a) {
    if (a[0].IsNull()) return Variant::Null();
    const std::string s = a[0].ToText();
    const long total = CharCount(s);
    // Capping the count at the length keeps total - n from going below zero. With "abcd" and 2,
    // the text from character offset 4 - 2 = 2 is "cd"; with 9 it is the whole text.
    const long n = std::min(Count(a[1]), total);
    return Variant(s.substr(CharOffset(s, total - n)));
}
Variant Mid(const std::vector<Variant>& a) {
    if (a[0].IsNull()) return Variant::Null();
    const std::string s = a[0].ToText();
    const long start = Count(a[1]);
    // Positions start at 1, so 0 is an error and not the first character. Mid("abcdef", 2, 3) cuts
    // at offset 1 to "bcdef" and keeps 3 characters, "bcd". A start beyond the end gives an empty
    // text.
    if (start < 1) throw std::runtime_error("Invalid procedure call or argument");
    const std::size_t from = CharOffset(s, start - 1);
    if (a.size() < 3) return Variant(s.substr(from));
    const std::string rest = s.substr(from);
    return Variant(rest.substr(0, CharOffset(rest, Count(a[2]))));
}
Variant Len(const std::vector<Variant>& a) {
    if (a[0].IsNull()) return Variant::Null();
    return Variant(static_cast<double>(CharCount(a[0].ToText())));
}
Variant UCase(const std::vector<Variant>& a) {
    if (a[0].IsNull()) return Variant::Null();
    return Variant(UpperAscii(a[0].ToText()));
}
Variant LCase(const std::vector<Variant>& a) {
    if (a[0].IsNull()) return Variant::Null();
    return Variant(LowerAscii(a[0].ToText()));
}
Variant InStr(const std::vector<Variant>& a) {
    if (AnyNull(a)) return Variant::Null();
    long start = 1;
    std::size_t k = 0;
    // With three arguments the start position comes first and the two texts move up by one; k is
    // the index of the searched text.
    if (a.size() == 3) {
        start = Count(a[0]);
        if (start < 1) throw std::runtime_error("Invalid procedure call or argument");
        k = 1;
    }
    const std::string s = LowerAscii(a[k].ToText());
    const std::string f = LowerAscii(a[k + 1].ToText());
    const std::size_t from = CharOffset(s, start - 1);
    if (from > s.size()) return Variant(0);
    const std::size_t at = s.find(f, from);
    if (at == std::string::npos) return Variant(0);
    // The byte position found is turned back into a character position, counted from the beginning
    // of the text and not from the start argument. InStr(3, "abcabc", "b") searches from offset 2,
    // finds offset 4 and returns 4 + 1 = 5.
    return Variant(static_cast<double>(CharCount(std::string_view(s).substr(0, at)) + 1));
}
Variant IntF(const std::vector<Variant>& a) { return a[0].IsNull() ? Variant::Null() : Variant(Int(Num(a[0]))); }
Variant FixF(const std::vector<Variant>& a) { return a[0].IsNull() ? Variant::Null() : Variant(Fix(Num(a[0]))); }
Variant YearF(const std::vector<Variant>& a) { return a[0].IsNull() ? Variant::Null() : Variant(Year(Serial(a[0]))); }
Variant MonthF(const std::vector<Variant>& a) { return a[0].IsNull() ? Variant::Null() : Variant(Month(Serial(a[0]))); }
Variant DayF(const std::vector<Variant>& a) { return a[0].IsNull() ? Variant::Null() : Variant(Day(Serial(a[0]))); }
Variant HourF(const std::vector<Variant>& a) { return a[0].IsNull() ? Variant::Null() : Variant(Hour(Serial(a[0]))); }
Variant MinuteF(const std::vector<Variant>& a) {
    return a[0].IsNull() ? Variant::Null() : Variant(Minute(Serial(a[0])));
}
Variant SecondF(const std::vector<Variant>& a) {
    return a[0].IsNull() ? Variant::Null() : Variant(Second(Serial(a[0])));
}
Variant DateF(const std::vector<Variant>&) { return Variant(Today()); }
Variant NowF(const std::vector<Variant>&) { return Variant(Now()); }
Variant DateValueF(const std::vector<Variant>& a) {
    if (a[0].IsNull()) return Variant::Null();
    if (a[0].IsText()) return Variant(DateValueText(a[0].TextValue()));
    // For a number, the time of day is the fraction of the serial, so Int leaves the date:
    // 45292.75 becomes 45292.
    return Variant(Int(Num(a[0])));
}
Variant CDateF(const std::vector<Variant>& a) { return a[0].IsNull() ? Variant::Null() : Variant(Serial(a[0])); }
Variant CDblF(const std::vector<Variant>& a) { return Variant(Num(a[0])); }
Variant CLngF(const std::vector<Variant>& a) { return Variant(static_cast<double>(CLng(Num(a[0])))); }
Variant CIntF(const std::vector<Variant>& a) { return Variant(static_cast<double>(CInt(Num(a[0])))); }
Variant CStrF(const std::vector<Variant>& a) {
    // Null is an error here, whereas the other text functions pass it through as Null.
    if (a[0].IsNull()) throw std::runtime_error("Invalid use of Null");
    return Variant(a[0].ToText());
}
Variant FormatF(const std::vector<Variant>& a) {
    if (a[0].IsNull()) return Variant::Null();
    return Variant(Format(a[0], a.size() > 1 ? a[1].ToText() : std::string()));
}
Variant NzF(const std::vector<Variant>& a) {
    if (!a[0].IsNull()) return a[0];
    return a.size() > 1 ? a[1] : Variant("");
}
Variant ValF(const std::vector<Variant>& a) { return a[0].IsNull() ? Variant::Null() : Variant(Val(a[0].ToText())); }
Variant IsNullF(const std::vector<Variant>& a) { return Variant(a[0].IsNull() ? 1 : 0); }
Variant TrimF(const std::vector<Variant>& a) {
    if (a[0].IsNull()) return Variant::Null();
    return Variant(Trim(a[0].ToText()));
}
Variant LTrimF(const std::vector<Variant>& a) {
    if (a[0].IsNull()) return Variant::Null();
    return Variant(TrimLeft(a[0].ToText()));
}
Variant RTrimF(const std::vector<Variant>& a) {
    if (a[0].IsNull()) return Variant::Null();
    return Variant(TrimRight(a[0].ToText()));
}
Variant IDivF(const std::vector<Variant>& a) {
    if (AnyNull(a)) return Variant::Null();
    return Variant(static_cast<double>(IntDivide(Num(a[0]), Num(a[1]))));
}

void Add(sqlite3* db, const char* name, int args, Fn fn) {
    // The function pointer travels as user data and needs no destructor. SQLITE_DETERMINISTIC is
    // left out, so SQLite does not assume that equal arguments give equal results, which would be
    // wrong for jet_now and jet_date.
    sqlite3_create_function_v2(db, name, args, SQLITE_UTF8, reinterpret_cast<void*>(fn), Call, nullptr, nullptr,
                               nullptr);
}

// SQLite's printf builds a width or precision of any size one character at
// a time before its length limit can stop it, inside one step no progress
// handler sees: printf('%.*c', 2000000000, 'x') runs for seconds. The
// program's printf and format refuse a width or precision beyond the
// connection's length limit first, then let the engine's own do the work
// on a private connection.
class EnginePrintf {
public:
    ~EnginePrintf() {
        // Statements go before the connection: sqlite3_close refuses to close one that still has
        // unfinalized statements.
        for (auto& [args, statement] : statements_) sqlite3_finalize(statement);
        if (db_) sqlite3_close(db_);
    }
    sqlite3_stmt* Statement(int args) {
        if (!db_ &&
            sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            return nullptr;
        }
        // A reference into the map, so preparing the statement below also stores it. There is one
        // statement per argument count; for 3 the SQL is "SELECT printf(?1, ?2, ?3)". The bounded
        // functions are not registered on this connection, so printf here is the engine's own.
        sqlite3_stmt*& statement = statements_[args];
        if (!statement) {
            std::string sql = "SELECT printf(?1";
            for (int i = 2; i <= args; ++i) sql += ", ?" + std::to_string(i);
            sql += ")";
            if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) statement = nullptr;
        }
        return statement;
    }
    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::map<int, sqlite3_stmt*> statements_;
};

// Whether every width and precision of the format stays within limit; the
// ones given by "*" are read from the arguments that follow the format.
bool PrintfWithin(const unsigned char* format, int argc, sqlite3_value** argv, std::int64_t limit) {
    if (!format) return true;
    // Argument 0 is the format, so the values start at 1. The index must move as the engine's
    // does: "%*d %.*f" takes argument 1 as width, 2 as value, 3 as precision and 4 as value.
    int next = 1;
    auto number = [&](const unsigned char*& p) -> std::int64_t {
        if (*p == '*') {
            ++p;
            const std::int64_t v = next < argc ? sqlite3_value_int64(argv[next]) : 0;
            ++next;
            // A negative width means left alignment by its absolute value, so that is what is
            // compared. INT64_MIN has no positive counterpart and is mapped to the maximum.
            return v < 0 ? (v == INT64_MIN ? INT64_MAX : -v) : v;
        }
        std::int64_t v = 0;
        while (*p >= '0' && *p <= '9') {
            // Digits stop being added once the value is over the limit. A very long number then
            // cannot overflow and is still reported as too large.
            if (v <= limit) v = v * 10 + (*p - '0');
            ++p;
        }
        return v;
    };
    for (const unsigned char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0,!", *p)) ++p;
        if (number(p) > limit) return false;
        if (*p == '.') {
            ++p;
            if (number(p) > limit) return false;
        }
        while (*p == 'l') ++p;
        // The format ended inside a conversion. Without the break, the loop's own ++p would step
        // past the terminating zero.
        if (!*p) break;
        ++next;
    }
    return true;
}

void BoundedPrintf(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc < 1) return;
    sqlite3* db = sqlite3_context_db_handle(context);
    // A new limit of -1 only reads the current one and changes nothing.
    const std::int64_t limit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1);
    if (!PrintfWithin(sqlite3_value_text(argv[0]), argc, argv, limit)) {
        sqlite3_result_error_toobig(context);
        return;
    }
    thread_local EnginePrintf engine;
    sqlite3_stmt* statement = engine.Statement(argc);
    if (!statement) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // Set on each call, because the thread's private connection may serve callers with different
    // limits.
    sqlite3_limit(engine.Handle(), SQLITE_LIMIT_LENGTH, static_cast<int>(limit));
    for (int i = 0; i < argc; ++i) sqlite3_bind_value(statement, i + 1, argv[i]);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    } else if (rc == SQLITE_TOOBIG) {
        sqlite3_result_error_toobig(context);
    } else {
        sqlite3_result_error(context, sqlite3_errmsg(engine.Handle()), -1);
    }
    // Comes after the result or error text has been handed over, since both belong to the
    // statement or its connection until then. Clearing the bindings also lets go of large
    // arguments between calls.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

}  // namespace

bool JetLike(std::string_view text, std::string_view pattern) {
    int budget = 200000;  // bounds the backtracking of "*a*a*a*..."
    return MatchHere(text, 0, pattern, 0, budget);
}

// The names and argument counts must cover what the translator in jet_sql.cpp writes: a jet_* name
// in its table without an entry here fails when the statement is prepared. Registering "like" also
// changes the LIKE operator itself on this connection.
void RegisterJetFunctions(sqlite3* db) {
    Add(db, "like", 2, Like);
    Add(db, "like", 3, Like);
    Add(db, "jet_left", 2, Left);
    Add(db, "jet_right", 2, Right);
    Add(db, "jet_mid", 2, Mid);
    Add(db, "jet_mid", 3, Mid);
    Add(db, "jet_len", 1, Len);
    Add(db, "jet_ucase", 1, UCase);
    Add(db, "jet_lcase", 1, LCase);
    Add(db, "jet_instr", 2, InStr);
    Add(db, "jet_instr", 3, InStr);
    Add(db, "jet_int", 1, IntF);
    Add(db, "jet_fix", 1, FixF);
    Add(db, "jet_year", 1, YearF);
    Add(db, "jet_month", 1, MonthF);
    Add(db, "jet_day", 1, DayF);
    Add(db, "jet_hour", 1, HourF);
    Add(db, "jet_minute", 1, MinuteF);
    Add(db, "jet_second", 1, SecondF);
    Add(db, "jet_date", 0, DateF);
    Add(db, "jet_now", 0, NowF);
    Add(db, "jet_datevalue", 1, DateValueF);
    Add(db, "jet_cdate", 1, CDateF);
    Add(db, "jet_cdbl", 1, CDblF);
    Add(db, "jet_clng", 1, CLngF);
    Add(db, "jet_cint", 1, CIntF);
    Add(db, "jet_cstr", 1, CStrF);
    Add(db, "jet_format", 1, FormatF);
    Add(db, "jet_format", 2, FormatF);
    Add(db, "jet_nz", 1, NzF);
    Add(db, "jet_nz", 2, NzF);
    Add(db, "jet_val", 1, ValF);
    Add(db, "jet_isnull", 1, IsNullF);
    Add(db, "jet_trim", 1, TrimF);
    Add(db, "jet_ltrim", 1, LTrimF);
    Add(db, "jet_rtrim", 1, RTrimF);
    Add(db, "jet_idiv", 2, IDivF);
    // Registered for any number of arguments (-1), these take the place of the built-in functions
    // of the same names. Jet's own Format is translated to jet_format and does not come here.
    for (const char* name : {"printf", "format"}) {
        sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, BoundedPrintf, nullptr,
                                   nullptr, nullptr);
    }
}

}  // namespace terva::db
