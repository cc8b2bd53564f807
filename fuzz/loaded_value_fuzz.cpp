// The "...Loaded" values of the local settings file say which child windows
// the last run left open; a hand-edited file can hold any text. Any text
// reads as open, closed or neither without a crash, and the same way again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "windows/main_window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int value = terva::LoadedValue(text);
    if (value < -1 || value > 1) std::abort();
    if (terva::LoadedValue(text) != value) std::abort();
    // Blanks around the value do not change it.
    if (terva::LoadedValue(" " + text + " ") != value) std::abort();
    return 0;
}
