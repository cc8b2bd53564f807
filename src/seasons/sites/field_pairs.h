#pragma once
// A record to write: (field name, value) pairs. A pair whose name is Null,
// Empty or "" is skipped.
#include <vector>

#include "base/vb/variant.h"

namespace terva {

struct FieldPair {
    Variant name;
    Variant value;
};
using FieldPairs = std::vector<FieldPair>;

// True for a name that writing skips.
inline bool SkippedFieldName(const Variant& name) { return name.IsNull() || name.IsEmpty() || name.Length() == 0; }

}  // namespace terva
