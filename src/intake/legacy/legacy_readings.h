#pragma once
// The older product's readings file of one site into a readings table.
#include <string>
#include <string_view>

#include "db/quillon.h"

namespace terva::legacy {

// The migration window's error routine: "FImportNP:" + the procedure text.
bool FImportNP(std::string_view procedure);

// Appends the file's records to the table of the open database, converted
// field by field by name: TYPE and the selected mark from element 3, the
// depth values from element 4 on into R1 to EDWU, the keydata from element
// 28 on into K1 to K16. A missing file (after its warning) leaves the table
// empty and answers true; a file of fewer than 6 records is traced and
// answers false; an error is reported and the records saved before it stay.
// The records of one file are one transaction.
bool LoadReading(const Database& db, std::string_view table, std::string_view file);
// The same from the file's bytes; file names it in the trace and reports.
bool LoadReadingBytes(const Database& db, std::string_view table, std::string_view bytes, std::string_view file);

}  // namespace terva::legacy
