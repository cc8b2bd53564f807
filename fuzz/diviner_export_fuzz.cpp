// Reads arbitrary bytes as Diviner export files: the first byte splits the
// input into a file name and the file's text. A bad file must be reported or
// converted line by line, never crash, hang or read out of bounds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "intake/convert/diviner.h"

namespace {

std::filesystem::path& Home() {
    static std::filesystem::path home;
    return home;
}

void StartOnce() {
    if (!Home().empty()) return;
    Home() = terva::fuzz::FuzzHome("diviner", true);
    std::filesystem::create_directories(Home() / "div");
    terva::ProgramContext& p = terva::StartProgram(Home().string() + "/");
    terva::fuzz::EndProgramAtExit(Home());
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StartOnce();
    if (size < 1) return 0;
    const std::size_t nameLength = std::min<std::size_t>(data[0] % 64, size - 1);
    std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    // A file name cannot hold these; the list only ever shows real names.
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    (void)terva::ParseDivinerFileName(name);
    const std::string fileName = "Diviner Backup 1 Mar 2026(Pro7).csv";
    {
        std::ofstream out(Home() / "div" / fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1 + nameLength),
                  static_cast<std::streamsize>(size - 1 - nameLength));
    }
    terva::DivinerSetup setup;
    setup.folder = (Home() / "div").string();
    setup.files = {fileName};
    setup.lastPostDate = (data[0] & 64) ? "1 Jan 2026" : "Never";
    setup.nextFileName = [] { return (Home() / "OUT.PSD").string(); };
    (void)terva::DivinerBuildPostFile(setup);
    return 0;
}
