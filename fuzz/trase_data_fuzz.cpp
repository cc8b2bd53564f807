// Reads arbitrary bytes as a TRASE lookup file and a TRASE data file (split
// at the first NUL byte), in the format the first byte chooses: a bad file
// must be reported, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "intake/convert/trase.h"

namespace {

std::filesystem::path& Home() {
    static std::filesystem::path home;
    return home;
}

void StartOnce() {
    if (!Home().empty()) return;
    Home() = terva::fuzz::FuzzHome("trase", true);
    std::filesystem::create_directories(Home());
    terva::ProgramContext& p = terva::StartProgram(Home().string() + "/");
    terva::fuzz::EndProgramAtExit(Home());
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
}

void Write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StartOnce();
    if (size < 1) return 0;
    const int format = data[0] % 5;
    const bool keydata = (data[0] & 8) != 0;
    const bool correct = (data[0] & 16) != 0;
    const auto* rest = data + 1;
    const std::size_t restSize = size - 1;
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(rest, 0, restSize));
    const std::size_t lookupSize = nul ? static_cast<std::size_t>(nul - rest) : 0;
    Write(Home() / "trase.lkp", rest, lookupSize);
    const std::size_t dataStart = nul ? lookupSize + 1 : 0;
    Write(Home() / "data.csv", rest + dataStart, restSize - dataStart);
    terva::MTrase trase;
    std::string post;
    (void)trase.OutputPostFile((Home() / "data.csv").string(), post, (Home() / "trase.lkp").string(), format, keydata,
                               "1", correct);
    return 0;
}
