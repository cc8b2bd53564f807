// Reads arbitrary bytes as the master list of the web site's standard files.
// Nothing may crash; no name kept may leave the web folder (no "..", no
// absolute path, no drive, none empty) nor hold "<", and every line is either
// kept or refused or skipped, in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comms/outbox/internet_outbox.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    terva::fuzz::StartQuietProgram("master-list");
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> refused;
    const std::vector<std::string> names = terva::ReadMasterList(text, &refused);
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    if (names.size() + refused.size() > lines) __builtin_trap();
    for (const std::string& name : names) {
        if (name.empty() || name.find('<') != std::string::npos || terva::LeavesWebRoot(name)) __builtin_trap();
        if (name.find("..") != std::string::npos) {
            // Only as part of a name, never as a step.
            for (std::size_t at = name.find(".."); at != std::string::npos; at = name.find("..", at + 1)) {
                const bool startsStep = at == 0 || name[at - 1] == '/' || name[at - 1] == '\\';
                const bool endsStep = at + 2 == name.size() || name[at + 2] == '/' || name[at + 2] == '\\';
                if (startsStep && endsStep) __builtin_trap();
            }
        }
    }
    return 0;
}
