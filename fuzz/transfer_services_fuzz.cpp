// Reads arbitrary bytes as "ftpServices.ftp". Any file must load without a
// crash or hang; what is saved must read back to the same services, and
// saving those again must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/paths/file_paths.h"
#include "comms/transfer/cftp.h"
#include "fuzz_support.h"

namespace {

std::string& FilePath() {
    static std::string path;
    return path;
}

void StartOnce() {
    if (!FilePath().empty()) return;
    const auto home = terva::fuzz::StartFuzzProgram("transfer-services", "Shared");
    // Boxes answered with their default, as an unattended run would.
    terva::Program().SetUi(std::make_unique<terva::fuzz::SilentUi>());
    terva::Program().SetClock([] { return 46000.5; });
    FilePath() = terva::SharedFullPath(terva::kServicesFileName);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<terva::FTPService> Services(terva::CFtp& ftp) {
    std::vector<terva::FTPService> list;
    const int count = ftp.FTPServiceCount();
    for (int i = 1; i <= count; ++i) {
        ftp.CurrentService(static_cast<std::int16_t>(i));
        list.push_back(ftp.Service());
    }
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    terva::CFtp read;
    const std::vector<terva::FTPService> first = Services(read);
    if (!read.ServicesLoaded()) return 0;  // too big or a line too long: refused
    if (!read.SaveFTPServices()) __builtin_trap();
    const std::string saved = ReadAll(FilePath());

    terva::CFtp again;
    if (Services(again) != first) __builtin_trap();
    if (!again.SaveFTPServices()) __builtin_trap();
    if (ReadAll(FilePath()) != saved) __builtin_trap();

    // The list operations over what was read.
    again.CurrentService(1);
    again.AddNew();
    again.CurrentService(static_cast<std::int16_t>(again.FTPServiceCount()));
    again.DeleteService();
    (void)again.UploadTo();
    return 0;
}
