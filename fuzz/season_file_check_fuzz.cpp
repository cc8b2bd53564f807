// Reads arbitrary bytes as a season file that a run checks before it
// starts: the check must answer "" or a reason, never crash or hang, write
// no byte to the file, and give the same answer when asked again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/db/connection.h"
#include "runtime/files/whole_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = terva::fuzz::StartQuietProgram("season-file-check") + "2025DATA.MDB";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    const std::string problem = terva::db::DatabaseReadProblem(path, "SITES");
    std::string after;
    std::string why;
    if (terva::whole_file::ReadRegularFile(path, size + 1, after, why) != terva::whole_file::ReadStatus::Ok &&
        !bytes.empty()) {
        std::abort();
    }
    if (after != bytes) std::abort();
    if (terva::db::DatabaseReadProblem(path, "SITES") != problem) std::abort();
    return 0;
}
