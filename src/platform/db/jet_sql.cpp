/*
 * Turns Jet SQL into SQLite SQL token by token, without building a syntax tree. Tokenize splits
 * the text, RewriteBinaryFunctions replaces the "\" and "^" operators, and Translator then walks
 * the tokens once, with a stack of frames for the open brackets. It writes the new text and
 * collects what a caller needs besides: the tables, whether the result is read-only, the INTO
 * target and where the select list starts. JetConditionProblem checks a single expression with the
 * same tokenizer and ends with a trial translation. Errors in the Jet text are raised as
 * exceptions, but JetConditionProblem returns them as text.
 */
#include "platform/db/jet_sql.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "base/kernel/errors.h"
#include "base/text/case_text.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "platform/db/db_errors.h"

namespace terva::db {

namespace {

enum class K { Space, Word, QIdent, Str, Num, Date, Punct };

// Blanks are kept as tokens, so the translated text keeps the spacing of the source. The kind
// remembers the quoting that the text has lost: a QIdent such as [Select] is a name and not the
// keyword.
struct Tok {
    K kind;
    std::string text;  // QIdent and Str unquoted, Date the inner text
};

// Bytes from 0x80 up count as letters, so a name with UTF-8 characters stays one word.
bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

[[noreturn]] void Bad(std::string_view jet) { dberr::Raise(dberr::SyntaxInExpression, jet); }

std::vector<Tok> Tokenize(std::string_view s) {
    std::vector<Tok> out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    // On return i stands behind the closing sign. With doubled set, 'it''s' yields it's; names and
    // dates end at the first closer. Reaching the end of the text without a closer is a syntax
    // error.
    auto closing = [&](char close, bool doubled) {
        // Reads a quoted run starting after s[i]; a doubled closer stands for itself.
        std::string text;
        std::size_t j = i + 1;
        for (;;) {
            if (j >= n) Bad(s);
            if (s[j] == close) {
                if (doubled && j + 1 < n && s[j + 1] == close) {
                    text += close;
                    j += 2;
                    continue;
                }
                break;
            }
            text += s[j++];
        }
        i = j + 1;
        return text;
    };
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            std::size_t j = i;
            while (j < n && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
            out.push_back({K::Space, std::string(s.substr(i, j - i))});
            i = j;
        } else if (c == '[') {
            out.push_back({K::QIdent, closing(']', false)});
        } else if (c == '`') {
            // Both quote signs make a text, as in Jet. SQLite reads double quotes as a name, which
            // is why the translator writes texts again through QuoteLiteral instead of copying
            // them.
            out.push_back({K::QIdent, closing('`', false)});
        } else if (c == '"') {
            out.push_back({K::Str, closing('"', true)});
        } else if (c == '\'') {
            out.push_back({K::Str, closing('\'', true)});
        } else if (c == '#') {
            out.push_back({K::Date, closing('#', false)});
        } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t j = i;
            while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            if (j < n && s[j] == '.') {
                ++j;
                while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            }
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
                // The exponent belongs to the number only if a digit follows. "1e5" is one number,
                // while "2e" gives the number 2 and the word e.
                if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    while (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
                    j = k;
                }
            }
            out.push_back({K::Num, std::string(s.substr(i, j - i))});
            i = j;
        } else if (IsWordStart(c)) {
            std::size_t j = i;
            while (j < n && IsWordChar(static_cast<unsigned char>(s[j]))) ++j;
            out.push_back({K::Word, std::string(s.substr(i, j - i))});
            i = j;
        } else {
            static constexpr std::array<std::string_view, 7> twos{"<=", ">=", "<>", "!=", "||", "==", "<<"};
            std::size_t len = 1;
            for (auto t : twos) {
                if (s.substr(i, 2) == t) len = 2;
            }
            out.push_back({K::Punct, std::string(s.substr(i, len))});
            i += len;
        }
    }
    return out;
}

bool IsSig(const Tok& t) { return t.kind != K::Space; }
bool IsName(const Tok& t) { return t.kind == K::Word || t.kind == K::QIdent; }
bool IsPunct(const Tok& t, std::string_view p) { return t.kind == K::Punct && t.text == p; }
// w must be given in upper case, since only the token is converted. A quoted name does not match,
// whatever its text.
bool IsWord(const Tok& t, std::string_view w) {
    if (t.kind != K::Word || t.text.size() != w.size()) return false;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (UpperAscii(t.text[i]) != w[i]) return false;
    }
    return true;
}

// Index of the next (or previous) significant token; npos-like -1 when none.
long NextSig(const std::vector<Tok>& t, long i) {
    for (long j = i + 1; j < static_cast<long>(t.size()); ++j) {
        if (IsSig(t[j])) return j;
    }
    return -1;
}
long PrevSig(const std::vector<Tok>& t, long i) {
    for (long j = i - 1; j >= 0; --j) {
        if (IsSig(t[j])) return j;
    }
    return -1;
}

bool IsClauseWord(const std::string& upper);

// "\" and "^" have no SQLite operator: rewrite "a \ b" as jet_idiv(a, b) and
// "a ^ b" as pow(a, b) over the nearest operands.
long OperandStart(const std::vector<Tok>& t, long end) {
    if (end < 0) return -1;
    if (IsPunct(t[end], ")")) {
        int depth = 0;
        for (long j = end; j >= 0; --j) {
            if (IsPunct(t[j], ")")) ++depth;
            if (IsPunct(t[j], "(")) {
                if (--depth == 0) {
                    const long p = PrevSig(t, j);
                    return (p >= 0 && t[p].kind == K::Word) ? p : j;
                }
            }
        }
        return -1;
    }
    if (t[end].kind == K::Punct) return -1;
    long start = end;
    // a qualified name: T.col
    for (;;) {
        const long dot = PrevSig(t, start);
        if (dot < 0 || !IsPunct(t[dot], ".")) break;
        const long name = PrevSig(t, dot);
        if (name < 0 || !IsName(t[name])) break;
        start = name;
    }
    return start;
}
long OperandEnd(const std::vector<Tok>& t, long start) {
    if (start < 0) return -1;
    long i = start;
    if (IsPunct(t[i], "-") || IsPunct(t[i], "+")) {
        i = NextSig(t, i);
        if (i < 0) return -1;
    }
    if (t[i].kind == K::Word) {
        const long nx = NextSig(t, i);
        if (nx >= 0 && IsPunct(t[nx], "(")) i = nx;
    }
    if (IsPunct(t[i], "(")) {
        int depth = 0;
        for (long j = i; j < static_cast<long>(t.size()); ++j) {
            if (IsPunct(t[j], "(")) ++depth;
            if (IsPunct(t[j], ")") && --depth == 0) return j;
        }
        return -1;
    }
    if (t[i].kind == K::Punct || (t[i].kind == K::Word && IsClauseWord(UpperAscii(t[i].text)))) return -1;
    long end = i;
    for (;;) {
        const long dot = NextSig(t, end);
        if (dot < 0 || !IsPunct(t[dot], ".")) break;
        const long name = NextSig(t, dot);
        if (name < 0 || !IsName(t[name])) break;
        end = name;
    }
    return end;
}

void RewriteBinaryFunctions(std::vector<Tok>& t, std::string_view jet) {
    for (long guard = 0; guard < 10000; ++guard) {
        long op = -1;
        for (long i = 0; i < static_cast<long>(t.size()); ++i) {
            if (IsPunct(t[i], "\\") || IsPunct(t[i], "^")) {
                op = i;
                break;
            }
        }
        if (op < 0) return;
        const long ls = OperandStart(t, PrevSig(t, op));
        const long re = OperandEnd(t, NextSig(t, op));
        if (ls < 0 || re < 0) Bad(jet);
        const std::string fn = IsPunct(t[op], "\\") ? "jet_idiv" : "pow";
        std::vector<Tok> repl;
        repl.push_back({K::Word, fn});
        repl.push_back({K::Punct, "("});
        for (long j = ls; j < op; ++j) repl.push_back(t[j]);
        repl.push_back({K::Punct, ","});
        for (long j = op + 1; j <= re; ++j) repl.push_back(t[j]);
        repl.push_back({K::Punct, ")"});
        // repl holds copies of the operand tokens, so the old range can be erased before the new
        // one goes in at the same place.
        t.erase(t.begin() + ls, t.begin() + re + 1);
        t.insert(t.begin() + ls, repl.begin(), repl.end());
    }
    Bad(jet);
}

// Jet functions that SQLite lacks or names differently; registered as
// application functions under these names.
const char* JetFunction(const std::string& upper) {
    // The jet_* names must be registered by RegisterJetFunctions with fitting argument counts. The
    // keys are upper case, as is the name passed in.
    static const std::pair<const char*, const char*> map[] = {
        {"LEFT", "jet_left"},   {"RIGHT", "jet_right"},         {"MID", "jet_mid"},       {"LEN", "jet_len"},
        {"UCASE", "jet_ucase"}, {"LCASE", "jet_lcase"},         {"INSTR", "jet_instr"},   {"INT", "jet_int"},
        {"FIX", "jet_fix"},     {"YEAR", "jet_year"},           {"MONTH", "jet_month"},   {"DAY", "jet_day"},
        {"HOUR", "jet_hour"},   {"MINUTE", "jet_minute"},       {"SECOND", "jet_second"}, {"DATE", "jet_date"},
        {"NOW", "jet_now"},     {"DATEVALUE", "jet_datevalue"}, {"CDBL", "jet_cdbl"},     {"CLNG", "jet_clng"},
        {"CINT", "jet_cint"},   {"CSTR", "jet_cstr"},           {"FORMAT", "jet_format"}, {"NZ", "jet_nz"},
        {"VAL", "jet_val"},     {"ISNULL", "jet_isnull"},       {"TRIM", "jet_trim"},     {"LTRIM", "jet_ltrim"},
        {"RTRIM", "jet_rtrim"}, {"CDATE", "jet_cdate"},         {"SGN", "sign"},
    };
    for (const auto& [jet, sqlite] : map) {
        if (upper == jet) return sqlite;
    }
    return nullptr;
}

// SQLite's own functions that a condition may call by the same name as Jet.
bool IsSharedFunction(const std::string& upper) {
    // Only JetConditionProblem uses this list; the translator passes these names through
    // unchanged. REPLACE is also among the statement words, and the bracket after it decides:
    // "REPLACE(" is the function, a bare REPLACE is refused.
    static const char* names[] = {"ABS",    "IIF",    "REPLACE",  "ROUND",  "UPPER",  "LOWER",
                                  "LENGTH", "SUBSTR", "COALESCE", "IFNULL", "NULLIF", "CAST"};
    for (const char* n : names) {
        if (upper == n) return true;
    }
    return false;
}

// Words that make a statement, a sub-select or a change: a condition holds none.
bool IsStatementWord(const std::string& upper) {
    static const char* words[] = {
        "SELECT",    "WITH",    "RECURSIVE",   "VALUES",  "FROM",    "EXISTS",   "WHERE",  "UNION",    "INTERSECT",
        "EXCEPT",    "DROP",    "DELETE",      "INSERT",  "UPDATE",  "REPLACE",  "CREATE", "ALTER",    "ATTACH",
        "DETACH",    "PRAGMA",  "VACUUM",      "INTO",    "EXEC",    "EXECUTE",  "COMMIT", "ROLLBACK", "BEGIN",
        "SAVEPOINT", "RELEASE", "TRANSACTION", "REINDEX", "ANALYZE", "TRUNCATE", "GRANT",  "RAISE",    "RETURNING"};
    for (const char* w : words) {
        if (upper == w) return true;
    }
    return false;
}

bool IsAggregate(const std::string& upper) {
    // An aggregate in the outer select list merges rows, so the result no longer maps to single
    // table rows and is marked read-only.
    static const char* names[] = {"COUNT", "SUM",   "MIN", "MAX",   "AVG",         "FIRST",
                                  "LAST",  "STDEV", "VAR", "TOTAL", "GROUP_CONCAT"};
    for (const char* n : names) {
        if (upper == n) return true;
    }
    return false;
}

// Words that end a table reference, so they are not its alias.
bool IsClauseWord(const std::string& upper) {
    // The lists is also used to reject a keyword as an operand. LEFT is in it because of "T LEFT
    // JOIN U", where LEFT must not be taken as the alias of T.
    static const char* words[] = {"WHERE",   "GROUP",     "ORDER",   "HAVING",    "UNION",  "LEFT",    "RIGHT",
                                  "INNER",   "OUTER",     "FULL",    "CROSS",     "JOIN",   "ON",      "SET",
                                  "VALUES",  "LIMIT",     "NATURAL", "USING",     "INTO",   "IN",      "SELECT",
                                  "FROM",    "AS",        "EXCEPT",  "INTERSECT", "WINDOW", "INDEXED", "NOT",
                                  "DEFAULT", "RETURNING", "WITH",    "PLAN"};
    for (const char* w : words) {
        if (upper == w) return true;
    }
    return false;
}

std::string NumberLiteral(double d) {
    // 17 significant digits bring a double back exactly. Without a point or exponent SQLite would
    // read an integer, so 45292 is written as 45292.0.
    std::string s = fmt::format("{:.17g}", d);
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

// The state of one open bracket, or of the statement itself for the bottom frame. Join is a
// bracket around tables in a FROM clause, Sub one that starts with SELECT, and Expr the rest.
// Keeping the flags per frame lets the outer clause go on where it was when a bracket closes.
struct Frame {
    enum class Kind { Top, Expr, Join, Sub } kind = Kind::Top;
    bool inFrom = false;
    // The next name is a table: set after FROM, JOIN or a comma in FROM, and cleared once the name
    // or a bracket in its place has been read.
    bool expectTable = false;
    bool selectStart = false;    // just after SELECT: DISTINCT, TOP may follow
    // Held back until the frame ends, because LIMIT stands at the end of a select while TOP stands
    // at its beginning.
    std::string limit;           // from TOP n
    bool isOuterSelect = false;  // the outermost select or a join group of its FROM clause
};

// Translates one text in a single Run: the output and the result are moved out at the end. It
// keeps a view of the text and a reference to the lookup, so both must outlive it.
class Translator {
public:
    Translator(std::string_view jet, const JetNameLookup& lookup) : jet_(jet), lookup_(lookup) {}

    JetTranslation Run(bool expressionOnly) {
        toks_ = Tokenize(jet_);
        // A trailing ";" ends the statement.
        const long last = PrevSig(toks_, static_cast<long>(toks_.size()));
        // Removes a single final ";" before the next loop, which takes a ";" that is still there
        // as a sign of more text.
        if (last >= 0 && IsPunct(toks_[last], ";")) toks_.erase(toks_.begin() + last);
        for (const auto& t : toks_) {
            if (IsPunct(t, ";")) dberr::Raise(dberr::SyntaxError, "characters found after end of SQL statement");
        }
        // Must come before the walk below, which copies operators one by one and would pass "\"
        // and "^" on to SQLite.
        RewriteBinaryFunctions(toks_, jet_);

        const long first = NextSig(toks_, -1);
        const std::string verb = (first >= 0 && toks_[first].kind == K::Word) ? UpperAscii(toks_[first].text) : "";
        // For a bare expression the verb flags stay false, so the handling tied to SELECT, DELETE,
        // UPDATE and INSERT at the top level does not apply.
        if (!expressionOnly) {
            result_.isSelect = verb == "SELECT";
            isDelete_ = verb == "DELETE";
            isUpdate_ = verb == "UPDATE";
            isInsert_ = verb == "INSERT";
            if (verb == "TRANSFORM" || verb == "PARAMETERS") {
                dberr::Raise(dberr::SyntaxError, verb + " is not supported");
            }
        }
        frames_.push_back({});
        frames_.back().isOuterSelect = result_.isSelect;

        // Step gets i by reference and may move it on when it uses up more than one token.
        for (long i = 0; i < static_cast<long>(toks_.size()); ++i) Step(i);

        // A frame left over means that a "(" was not closed.
        if (frames_.size() != 1) Bad(jet_);
        // "SELECT TOP 5 a FROM T ORDER BY a" ends as "SELECT a FROM T ORDER BY a LIMIT 5".
        if (!frames_.back().limit.empty()) Emit(" LIMIT " + frames_.back().limit);
        result_.sql = std::move(out_);
        return std::move(result_);
    }

private:
    void Emit(std::string_view piece) {
        if (piece.empty()) return;
        if (!out_.empty()) {
            const unsigned char a = static_cast<unsigned char>(out_.back());
            const unsigned char b = static_cast<unsigned char>(piece.front());
            // Pieces that would change their meaning when joined get a blank between them. "a--1"
            // would turn the rest into a comment and is written "a- -1"; two words would become
            // one; two quote signs in a row would read as an escaped quote.
            if ((a == '-' && b == '-') || (a == '/' && b == '*') || (IsWordChar(a) && IsWordChar(b)) ||
                (a == '"' && b == '"') || (a == '\'' && b == '\'')) {
                out_ += ' ';
            }
        }
        out_ += piece;
    }

    // Drops the token at i and the blank after it.
    void Skip(long& i) {
        // Leaves i on the last dropped token, since the loop in Run moves on by one itself.
        if (i + 1 < static_cast<long>(toks_.size()) && toks_[i + 1].kind == K::Space) ++i;
    }

    Frame& F() { return frames_.back(); }

    bool InOuterFromChain() const {
        // Goes from the innermost frame outwards and accepts only join brackets on the way. The
        // tables in "FROM (A INNER JOIN B ON ...)" belong to the outer select, while those of a
        // sub-select do not.
        for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
            if (it->kind == Frame::Kind::Top) return it->isOuterSelect;
            if (it->kind != Frame::Kind::Join) return false;
        }
        return false;
    }

    void TableName(long& i, bool allowAlias) {
        const Tok& t = toks_[i];
        const long nx = NextSig(toks_, i);
        // A name before "." is only a prefix, and one before "(" is a table function; both are
        // written without a lookup. In INSERT INTO T (a, b) the bracket opens the column list, so
        // with allowAlias false T is still looked up.
        if (nx >= 0 && (IsPunct(toks_[nx], ".") || (IsPunct(toks_[nx], "(") && allowAlias))) {
            EmitName(t);
            return;
        }
        // An alias follows: "T AS A" or "T A".
        std::string alias;
        // The alias is only read ahead here; its tokens stay in place and are written by later
        // steps.
        if (nx >= 0 && IsWord(toks_[nx], "AS")) {
            const long a = NextSig(toks_, nx);
            if (a >= 0 && IsName(toks_[a])) alias = toks_[a].text;
        } else if (nx >= 0 && IsName(toks_[nx]) &&
                   !(toks_[nx].kind == K::Word && IsClauseWord(UpperAscii(toks_[nx].text)))) {
            alias = toks_[nx].text;
        }
        JetNameInfo info;
        if (lookup_) info = lookup_(t.text);
        JetTableRef ref;
        ref.alias = alias.empty() ? t.text : alias;
        switch (info.kind) {
            case JetNameInfo::Kind::BrokenLink: dberr::Raise(dberr::TableNotFound, t.text);
            case JetNameInfo::Kind::Link:
                Emit(QuoteIdentifier(info.schema) + "." + QuoteIdentifier(info.source));
                // The rest of the statement still refers to the link by its Jet name, as in T.col.
                // Without an alias of its own, the source table gets that name as alias so that
                // such references resolve.
                if (alias.empty() && allowAlias) Emit(" AS " + QuoteIdentifier(t.text));
                ref.schema = info.schema;
                ref.source = info.source;
                ref.rowTable = true;
                break;
            case JetNameInfo::Kind::Table:
                EmitName(t);
                ref.schema = info.schema.empty() ? "main" : info.schema;
                ref.source = info.source.empty() ? t.text : info.source;
                ref.rowTable = true;
                break;
            case JetNameInfo::Kind::View:
                EmitName(t);
                // A view in the outer FROM makes the result read-only, and it is left out of the
                // table list below.
                result_.readOnly = result_.readOnly || InOuterFromChain();
                break;
            case JetNameInfo::Kind::Unknown:
                EmitName(t);
                ref.source = t.text;
                ref.schema = "main";
                ref.rowTable = true;
                break;
        }
        // Only tables in the FROM clause of an outer SELECT are recorded. For other statements,
        // and inside sub-selects, the name is translated but not listed.
        if (InOuterFromChain() && info.kind != JetNameInfo::Kind::View) result_.tables.push_back(ref);
    }

    void EmitName(const Tok& t) {
        if (t.kind == K::QIdent) {
            Emit(QuoteIdentifier(t.text));
        } else {
            Emit(t.text);
        }
    }

    void Step(long& i) {
        const Tok& t = toks_[i];
        // DELETE * FROM, DELETE *.* FROM, DELETE T.* FROM: whatever stands
        // between DELETE and FROM goes.
        if (isDelete_ && !deleteFromSeen_ && frames_.size() == 1 && IsSig(t) && !IsWord(t, "DELETE") &&
            !IsWord(t, "FROM")) {
            Skip(i);
            return;
        }
        switch (t.kind) {
            case K::Space: Emit(t.text); return;
            case K::Str:
                Emit(QuoteLiteral(t.text));
                NoteListStart();
                return;
            case K::Date: {
                // #1/15/2024# becomes 45306.0, the day serial in which dates are stored, so
                // comparisons work on numbers.
                const auto serial = JetDateLiteral(t.text);
                if (!serial) Bad(jet_);
                NoteListStart();
                Emit(NumberLiteral(*serial));
                return;
            }
            case K::Num:
                NoteListStart();
                Emit(t.text);
                return;
            case K::QIdent:
                // The order matters: after SELECT ... INTO the name is the target table, in a
                // table position it is looked up, after SET it is a column to strip, and only
                // otherwise is it written as it stands. Word follows the same order for unquoted
                // names.
                if (intoNext_) {
                    IntoName(i);
                    return;
                }
                if (F().inFrom && F().expectTable) {
                    F().expectTable = false;
                    NoteListStart();
                    TableName(i, !isInsertTable_);
                    isInsertTable_ = false;
                    return;
                }
                if (SetTarget(i)) return;
                NoteListStart();
                EmitName(t);
                return;
            case K::Punct: Punct(i); return;
            case K::Word: Word(i); return;
        }
    }

    void NoteListStart() {
        // The mark is set at the outer SELECT and used up by the first item of its list, so the
        // position is recorded once. DISTINCT does not count as an item: for "SELECT DISTINCT a
        // FROM T" the position is 15, right after DISTINCT.
        if (markList_) {
            markList_ = false;
            result_.selectListPos = out_.size();
            // The blank written before the first item belongs to the list.
            while (result_.selectListPos > 0 && out_[result_.selectListPos - 1] == ' ') --result_.selectListPos;
        }
    }

    void Punct(long& i) {
        const std::string& p = toks_[i].text;
        if (p == "(") {
            // The bracket's kind depends on what follows and where it stands. A SELECT opens a
            // sub-select, which makes the result read-only when it stands for a table of the outer
            // FROM. Any other bracket in a table position groups joins and itself starts by
            // expecting a table.
            Frame f;
            const long nx = NextSig(toks_, i);
            const bool sub = nx >= 0 && IsWord(toks_[nx], "SELECT");
            if (sub) {
                f.kind = Frame::Kind::Sub;
                if (F().inFrom && F().expectTable && InOuterFromChain()) result_.readOnly = true;
            } else if (F().inFrom && F().expectTable) {
                f.kind = Frame::Kind::Join;
                f.inFrom = true;
                f.expectTable = true;
            } else {
                f.kind = Frame::Kind::Expr;
            }
            NoteListStart();
            Emit("(");
            frames_.push_back(f);
            return;
        }
        if (p == ")") {
            if (frames_.size() <= 1) Bad(jet_);
            const Frame f = frames_.back();
            // The limit of a sub-select goes inside its bracket: "(SELECT TOP 1 a FROM T)" becomes
            // "(SELECT a FROM T LIMIT 1)".
            if (!f.limit.empty()) Emit(" LIMIT " + f.limit);
            frames_.pop_back();
            // The closed bracket took the place of the table, so a name after it is an alias and
            // must not be looked up.
            if (f.kind == Frame::Kind::Join || f.kind == Frame::Kind::Sub) F().expectTable = false;
            Emit(")");
            return;
        }
        if (p == ",") {
            if (F().inFrom) F().expectTable = true;
            // Only commas outside brackets separate assignments; those between the arguments of a
            // function in a SET value lie in a deeper frame.
            if (setMode_ && frames_.size() == 1) setTargetNext_ = true;
            Emit(",");
            return;
        }
        NoteListStart();
        if (p == "&") {
            Emit("||");
        } else if (p == "/") {
            // SQLite divides two integers without a fraction, while Jet's "/" keeps it: 7/2 is
            // written as 7*1.0/2 and gives 3.5 instead of 3.
            Emit("*1.0/");
        } else {
            Emit(p);
        }
    }

    // The name after SELECT ... INTO: taken out of the statement.
    void IntoName(long& i) {
        // "SELECT a INTO B FROM T" is written as "SELECT a FROM T", and B is handed to the caller
        // in intoTable.
        intoNext_ = false;
        result_.intoTable = toks_[i].text;
        Skip(i);
    }

    // "SET T.col = ..." targets lose their table.
    bool SetTarget(long& i) {
        // Returns whether it has written the name. SQLite accepts no table prefix on the left of
        // an assignment, so "SET T.a = 1" becomes "SET a = 1", with i moved on to the column. The
        // flag falls after one name, which leaves T.b on the right-hand side complete.
        if (!setTargetNext_) return false;
        setTargetNext_ = false;
        const long dot = NextSig(toks_, i);
        if (dot >= 0 && IsPunct(toks_[dot], ".")) {
            const long col = NextSig(toks_, dot);
            if (col >= 0 && IsName(toks_[col])) {
                EmitName(toks_[col]);
                i = col;
                return true;
            }
        }
        EmitName(toks_[i]);
        return true;
    }

    void Word(long& i) {
        const Tok& t = toks_[i];
        const std::string u = UpperAscii(t.text);
        const bool top = frames_.size() == 1;

        if (u == "DISTINCTROW") {
            Skip(i);
            return;
        }
        if (intoNext_) {
            IntoName(i);
            return;
        }
        // DISTINCT and ALL leave selectStart set, so that TOP may still follow them. The first
        // other word ends this phase and goes on to the checks below.
        if (F().selectStart) {
            if (u == "DISTINCT" || u == "ALL") {
                if (u == "DISTINCT" && F().kind == Frame::Kind::Top) result_.readOnly = true;
                Emit(t.text);
                return;
            }
            if (u == "TOP") {
                const long num = NextSig(toks_, i);
                if (num < 0 || toks_[num].kind != K::Num) Bad(jet_);
                const long pc = NextSig(toks_, num);
                if (pc >= 0 && IsWord(toks_[pc], "PERCENT")) {
                    dberr::Raise(dberr::SyntaxError, "TOP n PERCENT is not supported");
                }
                F().limit = toks_[num].text;
                // Jumps over the count, so neither TOP nor its number reaches the output; the kept
                // text returns as LIMIT.
                i = num;
                Skip(i);
                return;
            }
            F().selectStart = false;
        }
        if (setTargetNext_ && SetTarget(i)) return;

        // Comes before the keyword checks, so a word in a table position is taken as a table name.
        if (F().inFrom && F().expectTable) {
            F().expectTable = false;
            NoteListStart();
            TableName(i, !isInsertTable_);
            isInsertTable_ = false;
            return;
        }

        const long nx = NextSig(toks_, i);
        const bool call = nx >= 0 && IsPunct(toks_[nx], "(");
        const long pv = PrevSig(toks_, i);
        const bool qualified = pv >= 0 && IsPunct(toks_[pv], ".");

        if (u == "SELECT") {
            F().selectStart = true;
            F().inFrom = false;
            // selectSeen_ limits this to the first top-level SELECT; one after UNION must not move
            // the list position.
            if (top && result_.isSelect && !selectSeen_) {
                selectSeen_ = true;
                markList_ = true;
                inOuterList_ = true;
            }
            Emit(t.text);
            return;
        }
        if (u == "FROM") {
            if (top) {
                inOuterList_ = false;
                if (isDelete_) deleteFromSeen_ = true;
            }
            F().inFrom = true;
            F().expectTable = true;
            Emit(t.text);
            return;
        }
        if (u == "JOIN") {
            if (F().inFrom) F().expectTable = true;
            Emit(t.text);
            return;
        }
        if (u == "INTO") {
            // This INTO is dropped along with the name after it. The INTO of an INSERT is written,
            // and the table after it is read without an alias.
            if (top && result_.isSelect && inOuterList_) {
                intoNext_ = true;
                Skip(i);
                return;
            }
            if (top && isInsert_) {
                F().inFrom = true;
                F().expectTable = true;
                isInsertTable_ = true;
            }
            Emit(t.text);
            return;
        }
        if (u == "UPDATE" && top && isUpdate_) {
            F().inFrom = true;
            F().expectTable = true;
            Emit(t.text);
            return;
        }
        if (u == "SET" && top && isUpdate_) {
            F().inFrom = false;
            setMode_ = true;
            setTargetNext_ = true;
            Emit(t.text);
            return;
        }
        if (u == "ON") {
            F().expectTable = false;
            Emit(t.text);
            return;
        }
        if (u == "WHERE" || u == "GROUP" || u == "ORDER" || u == "HAVING" || u == "UNION" || u == "VALUES" ||
            u == "LIMIT" || u == "EXCEPT" || u == "INTERSECT") {
            // These words end the FROM clause or the SET list. From here on, a comma introduces
            // neither a table nor an assignment target.
            F().inFrom = false;
            F().expectTable = false;
            if (top) {
                setMode_ = false;
                inOuterList_ = false;
                // Grouped or combined rows have no single source row, so the result is read-only.
                // WHERE, ORDER and LIMIT leave it as it was.
                if (u == "GROUP" || u == "HAVING" || u == "UNION" || u == "EXCEPT" || u == "INTERSECT") {
                    result_.readOnly = true;
                }
            }
            Emit(t.text);
            return;
        }
        NoteListStart();
        if (u == "MOD" && !call) {
            Emit("%");
            return;
        }
        if (call && !qualified) {
            // An aggregate inside a sub-select of the list concerns only that sub-select and does
            // not count.
            if (inOuterList_ && IsAggregate(u) && !InSubquery()) result_.readOnly = true;
            // Renamed only when a bracket follows and no "." stands before it: "LEFT(a, 2)"
            // becomes jet_left(a, 2), while LEFT JOIN or a column called Date stays as it is.
            if (const char* fn = JetFunction(u)) {
                Emit(fn);
                return;
            }
        }
        Emit(t.text);
    }

    bool InSubquery() const {
        // Looks through the whole stack, because the call may stand in further brackets inside the
        // sub-select.
        for (const auto& f : frames_) {
            if (f.kind == Frame::Kind::Sub) return true;
        }
        return false;
    }

    std::string_view jet_;
    const JetNameLookup& lookup_;
    std::vector<Tok> toks_;
    std::vector<Frame> frames_;
    std::string out_;
    JetTranslation result_;
    bool isDelete_ = false, isUpdate_ = false, isInsert_ = false;
    bool deleteFromSeen_ = false;
    bool selectSeen_ = false;
    // markList_ waits for the first list item; inOuterList_ holds from the outer SELECT until its
    // FROM or a later top-level clause word.
    bool markList_ = false;
    bool inOuterList_ = false;
    bool intoNext_ = false;
    bool isInsertTable_ = false;
    // setMode_ holds within the SET clause of an UPDATE, and setTargetNext_ when the next name in
    // it is a column being assigned.
    bool setMode_ = false;
    bool setTargetNext_ = false;
};

// Reads at most five digits, which keeps the value within an int, and leaves i behind them. A
// longer run leaves a digit where the caller looks for a separator. The digit count tells the
// caller whether a number can be a year.
bool ReadNumber(std::string_view s, std::size_t& i, int& value, int& digits) {
    value = 0;
    digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && digits < 5) {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    return digits > 0;
}

bool ValidDay(int y, int m, int d) {
    // The month is checked before DaysInMonth is called with it.
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

}  // namespace

std::optional<double> JetDateLiteral(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    const std::string_view s = text.substr(b, e - b);
    if (s.empty()) return std::nullopt;

    // Numeric dates: m/d/y first (the engine's rule), d/m/y when that is no date.
    std::size_t i = 0;
    // a, bb and c are the three numbers in the order written; da, db and dc are their digit
    // counts.
    int a = 0, da = 0, bb = 0, db = 0, c = 0, dc = 0;
    if (ReadNumber(s, i, a, da) && i < s.size() && (s[i] == '/' || s[i] == '-')) {
        const char sep = s[i++];
        if (ReadNumber(s, i, bb, db)) {
            bool hasYear = false;
            if (i < s.size() && s[i] == sep) {
                ++i;
                if (!ReadNumber(s, i, c, dc)) return std::nullopt;
                hasYear = true;
            }
            if (i == s.size() || std::isspace(static_cast<unsigned char>(s[i]))) {
                double time = 0;
                const std::string_view rest = s.substr(i);
                if (rest.find_first_not_of(" \t") != std::string_view::npos) {
                    const auto t = ReadTimePart(rest);
                    // The text after the numbers must be a time alone. A date part in it makes the
                    // literal invalid.
                    if (!t || ReadDatePart(rest).value_or(0) != 0) return std::nullopt;
                    time = *t;
                }
                // Years of one or two digits are placed between 1930 and 2029: 29 becomes 2029 and
                // 30 becomes 1930.
                auto year = [](int y, int digits) { return digits <= 2 ? (y < 30 ? 2000 + y : 1900 + y) : y; };
                int y = 0, m = 0, d = 0;
                // Three or more digits in front mean that the year comes first. That form needs
                // all three numbers, and its month and day are not swapped.
                if (da >= 3) {  // y/m/d
                    if (!hasYear) return std::nullopt;
                    y = a, m = bb, d = c;
                } else {
                    y = hasYear ? year(c, dc) : Year(Today());
                    m = a, d = bb;
                    // #2/3/2024# is February 3. #13/2/2024# has no month 13, so the two change
                    // places and it becomes February 13. If that is no date either, the check
                    // below refuses it.
                    if (!ValidDay(y, m, d)) std::swap(m, d);
                }
                if (!ValidDay(y, m, d)) return std::nullopt;
                // The time is a fraction of a day: 1/1/2024 at noon gives 45292 + 0.5.
                return static_cast<double>(SerialFromCivil(y, m, d)) + time;
            }
        }
    }
    // A report's criterion is kept in its file, which an older run may have
    // written with the month names of another language.
    return ReadDateTimeInAnyLanguage(s);
}

bool JetNamesEqual(std::string_view a, std::string_view b) { return EqualNoCase(a, b); }

std::string QuoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char ch : name) {
        // A quote sign inside the name is doubled, so a"b becomes "a""b" and cannot end the
        // identifier early.
        if (ch == '"') out += '"';
        if (ch == '\0') continue;  // a name cannot hold NUL
        out += ch;
    }
    out += '"';
    return out;
}

std::string QuoteLiteral(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        // The statement text cannot carry NUL: write the bytes in hex.
        std::string out = "CAST(X'";
        for (unsigned char ch : text) out += fmt::format("{:02X}", ch);
        out += "' AS TEXT)";
        return out;
    }
    std::string out = "'";
    for (char ch : text) {
        // it's becomes 'it''s', the escaped form SQLite reads back as one quote.
        if (ch == '\'') out += '\'';
        out += ch;
    }
    out += '\'';
    return out;
}

// Returns the first reason found why the text cannot serve as a condition, or an empty text when
// no check objects. Unlike the translator, it works from lists of what is allowed: signs, and
// words that may stand before a bracket.
std::string JetConditionProblem(std::string_view jet) {
    std::vector<Tok> toks;
    try {
        toks = Tokenize(jet);
    } catch (const VbError&) {
        return "a quote or bracket is not closed";
    }
    static const char* const signs[] = {"=", "<>", "<", ">", "<=", ">=", "!=", "==", "+",  "-", "*",
                                        "/", "\\", "^", "&", "(",  ")",  ",",  ".",  "||", "%"};
    int depth = 0;
    for (long i = 0; i < static_cast<long>(toks.size()); ++i) {
        const Tok& t = toks[static_cast<std::size_t>(i)];
        if (t.kind == K::Date && !JetDateLiteral(t.text)) return "#" + t.text + "# is no date";
        if (t.kind == K::Punct) {
            const bool next = i + 1 < static_cast<long>(toks.size());
            // The token directly after, blanks included. "a--b" is thus taken as a comment, while
            // in "a - -b" a blank comes between the signs and the check passes.
            const Tok* after = next ? &toks[static_cast<std::size_t>(i + 1)] : nullptr;
            if (t.text == ";") return "it holds more than one statement";
            if ((t.text == "-" && after && IsPunct(*after, "-")) || (t.text == "/" && after && IsPunct(*after, "*"))) {
                return "it holds a comment";
            }
            if (std::none_of(std::begin(signs), std::end(signs), [&](const char* s) { return t.text == s; })) {
                return "it holds the sign " + t.text;
            }
            if (t.text == "(") ++depth;
            // Tested at each closing bracket, because a final count alone would accept "a) OR (b",
            // which opens and closes equally often.
            if (t.text == ")" && --depth < 0) return "its brackets do not balance";
            continue;
        }
        if (t.kind != K::Word) continue;
        const std::string u = UpperAscii(t.text);
        const long nx = NextSig(toks, i);
        const bool call = nx >= 0 && IsPunct(toks[static_cast<std::size_t>(nx)], "(");
        // A bracket after a word looks like a call, so operators such as IN and AND, which may
        // also stand before one, are let through by the list below. Names in brackets or
        // backquotes are not Word tokens and do not reach this point.
        if (call && !(JetFunction(u) || IsSharedFunction(u))) {
            static const char* const operators[] = {"IN",     "NOT",  "AND",  "OR",   "LIKE", "BETWEEN", "IS",
                                                    "ESCAPE", "WHEN", "THEN", "ELSE", "CASE", "GLOB"};
            if (std::none_of(std::begin(operators), std::end(operators), [&](const char* w) { return u == w; })) {
                return IsStatementWord(u) ? "it holds the statement word " + u
                                          : "it calls " + t.text + ", which a condition cannot use";
            }
        }
        if (!call && IsStatementWord(u)) return "it holds the statement word " + u;
    }
    if (depth != 0) return "its brackets do not balance";
    try {
        // The translated text is discarded; the call is made for the errors it raises, which
        // become the answer.
        JetExpressionToSqlite(jet);
    } catch (const VbError& e) {
        return e.what();
    }
    return {};
}

JetTranslation JetToSqlite(std::string_view jet, const JetNameLookup& lookup) {
    return Translator(jet, lookup).Run(false);
}

std::string JetExpressionToSqlite(std::string_view jet, const JetNameLookup& lookup) {
    return Translator(jet, lookup).Run(true).sql;
}

bool IsSqlWord(std::string_view name) {
    // Compares without regard to case. BY, AND and OR are added here because neither word list
    // holds them.
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return IsStatementWord(upper) || IsClauseWord(upper) || upper == "BY" || upper == "AND" || upper == "OR";
}

}  // namespace terva::db
