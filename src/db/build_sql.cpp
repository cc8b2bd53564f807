/*
 * Builds SELECT statements, either in one call from finished parts or step by step in a CBuildSQL
 * object. The object stores each clause as it will be printed, and SQL() puts them in order with
 * the opening brackets the joins need.
 */
#include "db/build_sql.h"

namespace terva {

namespace {
const char* const kCrLf = "\r\n";
}

std::string BuildSQLText(std::string_view select, std::string_view from, std::string_view where,
                         std::string_view order) {
    if (from.empty()) return {};
    std::string sql =
        "SELECT " + (select.empty() ? std::string("*") : std::string(select)) + kCrLf + " FROM " + std::string(from);
    if (!where.empty()) sql += std::string(kCrLf) + " WHERE " + kCrLf + std::string(where);
    if (!order.empty()) sql += std::string(kCrLf) + " ORDER BY " + std::string(order);
    return sql;
}

void CBuildSQL::ClearAll() {
    select_.clear();
    from_.clear();
    where_.clear();
    order_.clear();
    joins_ = 0;
}

void CBuildSQL::AddToSelect(std::string_view text) {
    if (select_.empty()) {
        select_ = "SELECT " + std::string(text);
    } else {
        select_ += std::string(kCrLf) + "  ," + std::string(text);
    }
}

// Each join closes a bracket here that SQL() opens at the front, so joins_ must rise with every
// ")". A table and two joins give "((A INNER JOIN b) LEFT JOIN c)", apart from the line breaks.
void CBuildSQL::AddToFrom(std::string_view kind, std::string_view text) {
    if (from_.empty()) {
        from_ = std::string(text);
        return;
    }
    from_ += std::string(kCrLf) + "  " + std::string(kind) + " JOIN " + std::string(text) + ")";
    ++joins_;
}

// Each condition gets its own brackets, so an OR inside one cannot take in its neighbours.
void CBuildSQL::AddToWhere(std::string_view condition) {
    if (condition.empty()) return;
    if (where_.empty()) {
        where_ = "(" + std::string(condition) + ")";
    } else {
        where_ += " AND (" + std::string(condition) + ")";
    }
}

void CBuildSQL::AddToOrder(std::string_view text) {
    if (text.empty()) return;
    order_ += (order_.empty() ? "" : ", ") + std::string(text);
}

std::string CBuildSQL::Where() const { return where_.empty() ? std::string() : " WHERE " + where_; }

std::string CBuildSQL::SQL() const {
    std::string sql = select_ + kCrLf + " FROM " + std::string(static_cast<std::size_t>(joins_), '(') + from_ + kCrLf +
                      Where() + kCrLf;
    if (!order_.empty()) sql += " ORDER BY  " + order_;
    return sql;
}

}  // namespace terva
