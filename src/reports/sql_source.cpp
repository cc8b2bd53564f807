// Words are read outside quoted texts and bracketed names, so a value such
// as 'a;b' or a column [into] does not count.
#include "reports/sql_source.h"

#include <cctype>
#include <vector>

#include "base/text/case_text.h"

namespace terva {

namespace {

bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

}  // namespace

bool IsReadingQuery(std::string_view sql, std::string& reason) {
    std::vector<std::string> words;
    bool statementEnded = false;
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            const char close = c == '[' ? ']' : c;
            const auto end = sql.find(close, i + 1);
            if (end == std::string_view::npos) {
                reason = "a quote or bracket is not closed";
                return false;
            }
            if (statementEnded) {
                reason = "it holds more than one statement";
                return false;
            }
            i = end + 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            reason = "it holds a comment";
            return false;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            reason = "it holds a comment";
            return false;
        } else if (c == ';') {
            statementEnded = true;
            ++i;
        } else if (WordChar(c)) {
            std::size_t end = i;
            while (end < sql.size() && WordChar(sql[end])) ++end;
            if (statementEnded) {
                reason = "it holds more than one statement";
                return false;
            }
            words.push_back(UpperAscii(sql.substr(i, end - i)));
            i = end;
        } else {
            if (statementEnded && !std::isspace(static_cast<unsigned char>(c))) {
                reason = "it holds more than one statement";
                return false;
            }
            ++i;
        }
    }
    if (words.empty() || words.front() != "SELECT") {
        reason = words.empty() ? "it is empty" : "it is no SELECT query";
        return false;
    }
    for (const std::string& word : words) {
        if (word == "INTO") {
            reason = "SELECT ... INTO writes a table";
            return false;
        }
    }
    return true;
}

}  // namespace terva
