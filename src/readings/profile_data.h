#pragma once
// The data of the small soil-water profile picture of the current site: the
// soil water of its latest probe reading and of an earlier one down the
// depths, the wetting and drying between them as two outlines, the depth
// zones that got wetter or drier with the water gained or lost in each, and
// the picture's value scale. The profile picture routine reads it all.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw/pictures/profile_data.h"

namespace terva {

class CProfileData : public draw::IProfileData {
public:
    // The two profiles as the readings store gives them: the count of depths,
    // then depths, earlier and latest values at 1 to count.
    using ProfileSource = std::function<bool(std::int16_t& count, std::vector<float>& depths,
                                             std::vector<float>& previous, std::vector<float>& latest)>;

    // Fills everything for an output kind (0 the sites list, 1 web pages ...):
    // from the current site's readings store, or from the built-in example
    // when demo is set. False when the store has no earlier probe reading or
    // no depths; the outlines, zones and scale are then not computed. The two
    // IDs are not used.
    bool Calculate(bool ab_Demo, long al_ID1, long al_ID2, std::int16_t ai_OutputTo);
    // Where the profiles come from instead of the current site's store.
    void SetSource(ProfileSource source) { source_ = std::move(source); }

    double ScaleMin() const override { return scaleMin_; }
    double ScaleMax() const override { return scaleMax_; }
    int PolygonCount() const override { return polygonCount_; }
    double PolygonDepth(int k) const override;
    // The wetting outline for p not 0, the drying one for 0.
    double PolygonValue(int p, int k) const override;
    draw::Rgb PolygonColour(int p) const override;
    int NumDepths() const override { return numDepths_; }
    draw::Rgb ProfileColour(int p) const override;
    int Style() const override { return style_; }
    double Depth(int i) const override;
    // Style 0: the change latest - previous (0 for p = 0); else the value.
    double ProfileValue(int p, int i) const override;
    int ZoneCount() const override { return zoneCount_; }
    double ZoneMidDepth(int z) const override;
    double ZoneDepth(int z) const override;
    // In the user's depth unit, with its label when asked.
    std::string ZoneDepthText(int z, bool withUnits) const override;
    // In the user's amount unit, "+" before 0 and above.
    std::string ZoneAmountText(int z, bool withUnits) const override;
    double ZoneAmount(int z) const override;
    std::string VSWValueText(int i, bool withUnits) const { return {}; }
    int ScaleMode() const { return scaleMode_; }

private:
    bool Fill(bool demo);
    void Build();
    void SetScale();

    ProfileSource source_;
    std::int16_t style_ = 0;
    std::int16_t scaleMode_ = 0;
    std::int16_t outputTo_ = 0;
    std::int16_t numDepths_ = 0;
    std::vector<float> depths_;
    std::vector<float> previous_;
    std::vector<float> latest_;
    std::vector<float> polygonDepths_;
    std::vector<float> wetting_;
    std::vector<float> drying_;
    int polygonCount_ = 0;
    std::vector<float> zoneDepths_;
    std::vector<float> zoneMiddles_;
    std::vector<float> zoneAmounts_;
    int zoneCount_ = 0;
    float scaleMin_ = 0;
    float scaleMax_ = 0;
    float largest_ = 0, smallest_ = 0, largestChange_ = 0, smallestChange_ = 0;
};

}  // namespace terva
