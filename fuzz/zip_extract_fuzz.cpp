// An archive comes from a transfer service or a backup folder, made by any
// tool. Unpacked below a folder, nothing may be written outside it, and
// what is written must be plain files and folders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz_support.h"
#include "platform/zip/zip_archive.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path home = terva::fuzz::StartFuzzProgram("zip_extract", "box/target");
    const fs::path box = home / "box";
    const fs::path target = box / "target";
    std::error_code ec;
    fs::remove_all(box, ec);
    fs::create_directories(target);
    const std::string archive = (home / "in.zip").string();
    std::ofstream(archive, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    terva::zip::ZipReader reader;
    if (reader.Open(archive)) {
        for (std::int64_t i = 0; i < reader.Count() && i < 100; ++i) reader.Entry(i);
        reader.ExtractAll(target.string(), true, {.maxEntries = 200, .maxTotalBytes = 4u << 20});
    }
    // Nothing beside the target, and nothing but files and folders in it.
    for (const auto& e : fs::directory_iterator(box)) {
        if (e.path() != target) std::abort();
    }
    for (const auto& e : fs::recursive_directory_iterator(target)) {
        const auto type = e.symlink_status().type();
        if (type != fs::file_type::regular && type != fs::file_type::directory) std::abort();
    }
    return 0;
}
