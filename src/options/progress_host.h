#pragma once
// A window that shows the progress of a long check (the splash, the system
// options window, the seasons window, the transfer window). The names keep
// the spelling every caller uses.
#include <cstdint>
#include <string_view>

namespace terva {

class IProgessHost {
public:
    virtual ~IProgessHost() = default;
    virtual void SetProgessMin(std::int16_t value) = 0;
    virtual void SetProgessMax(std::int32_t value) = 0;
    // Draws the strip with the text at the value and repaints at once.
    virtual void ProgessStatus(std::string_view text, std::int32_t value) = 0;
    virtual void Status(std::string_view text) = 0;
};

}  // namespace terva
