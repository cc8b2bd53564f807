#pragma once
// What the axes and the zone shading read of the current site and season.
// The season and site layers above bind an adapter at start-up; with none
// bound (or no current site) callers read zeros.
#include <cstdint>
#include <functional>
#include <string_view>

namespace terva::draw {

class IGraphSite {
public:
    virtual ~IGraphSite() = default;
    // A field of the current site as a number; 0 when it is empty.
    virtual float GetFieldN(std::string_view field) = 0;
    virtual double GetFieldD(std::string_view field) = 0;
    // 0: the crop type (0 permanent, 1 annual); any other: the target flag.
    virtual std::int16_t CropType(std::int16_t which) = 0;
    // The season start of the update settings.
    virtual double SeasonStartDate() = 0;
};

// The site of the run, or nullptr.
IGraphSite* GraphSite();
void BindGraphSite(std::function<IGraphSite*()> source);

}  // namespace terva::draw
