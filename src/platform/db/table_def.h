#pragma once
// Table definition files (.DEF): one per table, line by line.
//   ' a comment
//   NAME~TYPE[~SIZE][~DEFAULT]       a field (TYPE: TEXT, MEMO, BYTE, INTEGER,
//                                    LONG, SINGLE, DOUBLE, CURRENCY, DATETIME,
//                                    YESNO, COUNTER; TEXT size 1..255, 50 when
//                                    not given)
//   DELETE~NAME                      an obsolete field, dropped
//   INDEX~Name~F1[;F2...][~PRIMARY|UNIQUE]
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_value.h"

namespace terva::db {

class Connection;

struct DefField {
    std::string name;
    DefType type = DefType::Text;
    int size = 50;
    std::string defaultValue;  // as written; "" for none
};

struct DefIndex {
    std::string name;
    std::vector<std::string> fields;
    bool primary = false;
    bool unique = false;
};

struct TableDef {
    std::vector<DefField> fields;
    std::vector<std::string> deletes;
    std::vector<DefIndex> indexes;
};

// Parses a definition; a line that does not read gives VbError 3000 naming
// the line.
TableDef ParseTableDef(std::string_view text);

// The file of a definition name: the program folder, its "defs" folder,
// then the shipped definitions; letter case does not matter. "" when none.
std::string FindDefFile(std::string_view defName);

// Reads and parses the named definition; false with a problem text when it
// is missing or does not read.
bool LoadTableDef(std::string_view defName, TableDef& def, std::string& problem);

// Brings a local table to the definition: creates it, adds fields, drops
// DELETE fields, rebuilds it (in one transaction, so a failure keeps the old
// table) when a type differs or a counter or primary field must come, and
// creates missing indexes. Answers the changes made, one text each.
std::vector<std::string> ApplyTableDef(Connection& c, std::string_view table, const TableDef& def);

}  // namespace terva::db
