/*
 * Turns the database layer's error numbers into messages and throws them. Raise builds the message
 * with Text and puts number and message into one VbError, so callers can test the number while
 * users read the text.
 */
#include "platform/db/db_errors.h"

#include "base/kernel/errors.h"

namespace terva::dberr {

// Some messages ignore the detail, some add it in brackets when there is one, and some quote it in
// the sentence. ItemNotFound with "Age" gives "Item not found in this collection. (Age)", and
// without a detail the brackets vanish.
std::string Text(long number, std::string_view detail) {
    const std::string d(detail);
    switch (number) {
        case InvalidArgument: return "Invalid argument.";
        case UpdateWithoutEdit: return "Update or CancelUpdate without AddNew or Edit.";
        case NoCurrentRecord: return "No current record.";
        case DuplicateKey:
            return "The changes you requested to the table were not successful because they would create duplicate "
                   "values in the index, primary key, or relationship." +
                   (d.empty() ? std::string() : " (" + d + ")");
        // The quotes are part of the sentence here, so an empty detail shows as ''. Callers should
        // pass the name.
        case FileNotFound: return "Could not find file '" + d + "'.";
        case ReadOnly: return "Cannot update. Database or object is read-only.";
        case TooFewParameters: return "Too few parameters." + (d.empty() ? std::string() : " (" + d + ")");
        case SyntaxInExpression: return "Syntax error in query expression '" + d + "'.";
        case TableNotFound: return "Cannot find the input table or query '" + d + "'.";
        case InvalidBookmark: return "Not a valid bookmark.";
        case FieldTooSmall: return "The field is too small to accept the amount of data you attempted to add.";
        case FieldNotUpdatable: return "Field '" + d + "' cannot be updated.";
        case RecordDeleted: return "Record is deleted.";
        case ItemNotFound: return "Item not found in this collection." + (d.empty() ? std::string() : " (" + d + ")");
        case UnrecognizedFormat: return "Unrecognized database format '" + d + "'.";
        case ObjectInvalid: return "Object invalid or no longer set.";
        case ConversionError: return "Data type conversion error." + (d.empty() ? std::string() : " (" + d + ")");
        case Cancelled: return "Operation canceled by user.";
        case BudgetSpent:
            return "The query was stopped: it ran longer than a query may run here." +
                   (d.empty() ? std::string() : " (" + d + ")");
        case SyntaxError: return "Syntax error in SQL statement." + (d.empty() ? std::string() : " (" + d + ")");
        // OperationFailed and unlisted numbers land here: the detail becomes the whole message, or
        // a general sentence if it is empty.
        default: return d.empty() ? "Database operation failed." : d;
    }
}

void Raise(long number, std::string_view detail) { throw VbError(number, Text(number, detail)); }

}  // namespace terva::dberr
