// Reads arbitrary bytes as a readings file of the older product into a
// readings table: any length, NaNs, infinities and huge types must give
// records or a reported stop, never a crash or a read past the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/quillon.h"
#include "db/table_procedures.h"
#include "fuzz_support.h"
#include "intake/legacy/legacy_readings.h"
#include "platform/db/connection.h"

namespace {

terva::Database& Table() {
    static terva::Database db;
    return db;
}

void StartOnce() {
    if (Table()) return;
    const auto home = terva::fuzz::StartFuzzProgram("legacy-readings", "data");
    const std::string file = (home / "data" / "S.MDB").string();
    if (!terva::CreateDatabaseFile(file, Table()) || !terva::CreateReadingsTable("T1", file, false)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    // Past the size check the conversion is what is tried; a huge input only repeats it.
    if (size > 172 * 64) return 0;
    Table()->Exec("DELETE FROM main.T1");
    terva::legacy::LoadReadingBytes(Table(), "T1", std::string_view(reinterpret_cast<const char*>(data), size),
                                    "FUZZ.NPS");
    return 0;
}
