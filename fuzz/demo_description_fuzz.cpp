// Reads arbitrary bytes as a demonstration season description: bad text must
// be refused with a line number, never crash, hang or read out of bounds; a
// text that is accepted must hold what the generator relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "demo/demo_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    terva::demo::DemoDescription d;
    std::string error;
    if (!terva::demo::ReadDemoDescription(text, d, error)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    for (const auto& s : d.sites) {
        if (s.depths.empty() || s.depths.size() > terva::demo::kMaxDepths) std::abort();
        if (s.full.size() != s.depths.size() || s.horizons.size() != s.depths.size()) std::abort();
        for (const auto& e : s.rain) {
            if (e.date < s.seasonStart || e.date > s.seasonEnd) std::abort();
        }
    }
    return 0;
}
