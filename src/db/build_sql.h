#pragma once
// SQL text builders. The texts, line breaks and blanks are those the
// program's queries and traces have always had.
#include <string>
#include <string_view>

namespace terva {

// "SELECT " + list (an empty list is "*") + CR LF + " FROM " + from, then
// the WHERE and ORDER BY parts when given; "" without a FROM text.
std::string BuildSQLText(std::string_view select, std::string_view from, std::string_view where,
                         std::string_view order);

class CBuildSQL {
public:
    void ClearAll();
    void AddToSelect(std::string_view text);
    // The first call sets the FROM part; later ones add "kind JOIN text)".
    void AddToFrom(std::string_view kind, std::string_view text);
    void AddToWhere(std::string_view condition);
    void AddToOrder(std::string_view text);
    // " WHERE " + the conditions, or "".
    std::string Where() const;
    std::string SQL() const;
    int JoinCount() const { return joins_; }

private:
    std::string select_;
    std::string from_;
    std::string where_;
    std::string order_;
    int joins_ = 0;
};

}  // namespace terva
