// A figure kept as text in a settings file (written with a point, or with a
// lone comma by an earlier build) can be edited by hand into any text. Any
// text reads as one number or as none, without a crash; blanks around it
// change nothing; and a figure read, written and read again writes the same
// text, so a file read and saved twice holds what saving it once did.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "runtime/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> value = terva::SettingNumber(text);
    if (terva::SettingNumber(" " + text + "\t") != value) std::abort();
    if (!value) return 0;
    if (!std::isfinite(*value)) std::abort();
    const std::string written = terva::SettingNumberText(*value);
    const std::optional<double> again = terva::SettingNumber(written);
    if (!again) std::abort();
    if (terva::SettingNumberText(*again) != written) std::abort();
    return 0;
}
