#pragma once
// Error numbers of the database layer. They keep the numbers the old data
// engine gave, because callers test them (3022 duplicate key, 3021 no
// current record, ...).
#include <string>
#include <string_view>

namespace terva::dberr {

enum : long {
    InvalidArgument = 3001,
    UpdateWithoutEdit = 3020,
    NoCurrentRecord = 3021,
    DuplicateKey = 3022,
    FileNotFound = 3024,
    ReadOnly = 3027,
    TooFewParameters = 3061,
    SyntaxInExpression = 3075,
    TableNotFound = 3078,
    InvalidBookmark = 3159,
    FieldTooSmall = 3163,
    FieldNotUpdatable = 3164,
    RecordDeleted = 3167,
    ItemNotFound = 3265,
    UnrecognizedFormat = 3343,
    ObjectInvalid = 3420,
    ConversionError = 3421,
    OperationFailed = 3146,
    SyntaxError = 3000,
    Cancelled = 3059,
    // The old engine had no budget: a number of our own.
    BudgetSpent = 3901,
};

// The engine's text for a number, with a detail where the text names one
// (a table, an expression, a file).
std::string Text(long number, std::string_view detail = {});

// Throws VbError with the number and its text.
[[noreturn]] void Raise(long number, std::string_view detail = {});

}  // namespace terva::dberr
