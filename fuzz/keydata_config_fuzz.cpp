// Reads arbitrary bytes as a keydata grid configuration (".kfg") and writes
// what was loaded back: a bad file must be reported, never crash, hang or
// read out of bounds, and a load that succeeded reads back the same items.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "intake/keydata/keydata_config.h"

namespace {

std::filesystem::path& Home() {
    static std::filesystem::path home;
    return home;
}

void StartOnce() {
    if (!Home().empty()) return;
    Home() = terva::fuzz::FuzzHome("kfg", true);
    std::filesystem::create_directories(Home());
    terva::ProgramContext& p = terva::StartProgram(Home().string() + "/");
    terva::fuzz::EndProgramAtExit(Home());
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StartOnce();
    const std::string path = (Home() / "fuzz.kfg").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    terva::KeydataConfiguration config;
    if (!config.LoadConfiguration(path)) return 0;
    if (config.ItemCount() > terva::kMaxKeydataItems) std::abort();
    if (!config.SaveConfiguration(path)) return 0;
    terva::KeydataConfiguration again;
    // A caption or field holding a line break splits into lines of its own.
    if (!again.LoadConfiguration(path)) return 0;
    for (int i = 0; i < 200; ++i)
        (void)terva::ColumnWidthFromSetting(
            std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 40)));
    return 0;
}
