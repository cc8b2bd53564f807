// Loads arbitrary bytes as the language file and looks texts up: a bad file
// must be reported and give the program's own texts, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "fuzz_support.h"
#include "runtime/language/language.h"

namespace {

// The path stays empty until StartOnce reaches its last line, so an empty path also means "not
// started yet".
std::string& FilePath() {
    static std::string path;
    return path;
}

// Runs its body for the first input only; the program, its silent message boxes and the folder
// then serve every later input in the process.
void StartOnce() {
    if (!FilePath().empty()) return;
    const auto home = terva::fuzz::FuzzHome("language");
    std::filesystem::create_directories(home);
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    FilePath() = (home / "ENG.LNG").string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    {
        // The inner block closes the stream, so the bytes are on file before the load; truncation
        // keeps a longer earlier input from leaving its tail.
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // This state outlives one input, so both marks of the previous load are cleared before the
    // rewritten file is loaded.
    terva::Program().Object<terva::LanguageState>().loaded = false;
    terva::Program().Object<terva::LanguageState>().lastFileTried.clear();
    terva::LoadLanguageFile();
    for (std::int32_t id : {0, 1, 7, 113, 1000, -1, 2147483647}) {
        std::string caption;
        std::string help;
        (void)terva::GetLanguageText(id);
        (void)terva::GetLanguageTextAndHelp(id, caption, help);
    }
    return 0;
}
