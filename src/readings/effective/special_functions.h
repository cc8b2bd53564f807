#pragma once
// Rows whose definition carries a user formula are filled column by column
// from the update's first column to the last.
namespace terva {

class CVCRData;

// Rows in ascending order, so a row sees the new values of the rows above
// it. False only when a step failed outside the formulas themselves.
bool DoSpecialFunctions(CVCRData& store, long startColumn);

}  // namespace terva
