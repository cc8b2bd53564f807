#pragma once
// Scale ends as the styles file and a readings row keep them: a plain
// number is written with a point, the mark the graph's formula reader takes
// under every language, and shown and typed with the user's mark; any other
// text (a formula) stays as typed.
#include <string>
#include <string_view>

namespace terva {

class Variant;

// Digits with at most one point and a leading sign.
bool PlainPointNumber(std::string_view text);
// A stored scale end as the user reads it.
std::string ShownScaleEnd(const std::string& stored);
// A typed scale end as it is stored.
std::string StoredScaleEnd(const std::string& typed);
// A readings row's own scale end as a number, 0 when it is none.
double RowScaleEndValue(const Variant& value);

}  // namespace terva
