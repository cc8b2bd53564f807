// Reads arbitrary texts as typed coordinates and as node tags: the reader
// answers a finite number or nothing, a number it answers reads back the
// same from the text a tag stores, and a tag's reader raises only its own
// error (9, a missing part).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/kernel/errors.h"
#include "gps/gps_text.h"
#include "gps/gps_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto value = terva::gps::ReadCoordinate(text)) {
        if (!std::isfinite(*value)) std::abort();
        const auto again = terva::gps::ReadCoordinate(terva::gps::CoordinateText(*value));
        if (!again || std::fabs(*again - *value) > 1e-13 * std::max(1.0, std::fabs(*value))) std::abort();
        if (std::fabs(*value) < 1e6) {
            const std::string box = terva::gps::FormatCoordinate(*value);
            if (!terva::gps::ReadCoordinate(box)) std::abort();
            if (terva::gps::DegreesMinutesText(*value).find("60'") != std::string::npos) std::abort();
        }
    }
    for (int index = 0; index < 2; ++index) {
        try {
            const double v = terva::gps::TagCoordinate(text, index);
            if (!std::isfinite(v)) std::abort();
        } catch (const terva::VbError& e) {
            if (e.Number() != terva::vberr::Subscript) std::abort();
        }
    }
    return 0;
}
