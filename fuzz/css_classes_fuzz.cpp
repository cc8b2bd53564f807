// Reads arbitrary bytes as a style sheet for its selectors. Any sheet must
// read without a crash or hang; no selector is listed twice (letter case
// ignored) and none holds a rule's opening brace.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case_text.h"
#include "comms/outbox/style_selectors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> names = terva::StyleSheetSelectors(text);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].find('{') != std::string::npos) __builtin_trap();
        for (std::size_t j = 0; j < i; ++j) {
            if (terva::EqualNoCase(names[i], names[j])) __builtin_trap();
        }
    }
    const std::string stripped = terva::StripBetween(text, "/*", "*/");
    if (stripped.size() > text.size()) __builtin_trap();
    return 0;
}
