#pragma once
// What the profile picture reads of a site's two latest readings: the
// readings store fills it beforehand; drawing only reads stored values.
// p is 0 (previous) or 1 (latest).
#include <string>

#include "draw/device.h"

namespace terva::draw {

class IProfileData {
public:
    virtual ~IProfileData() = default;
    // The value range across the picture.
    virtual double ScaleMin() const = 0;
    virtual double ScaleMax() const = 0;
    // Depths of the profile points, i = 0 to NumDepths, growing downwards.
    virtual int NumDepths() const = 0;
    virtual double Depth(int i) const = 0;
    // 0 changes, 1 volumetric soil water.
    virtual int Style() const = 0;
    virtual double ProfileValue(int p, int i) const = 0;
    virtual Rgb ProfileColour(int p) const = 0;
    // Outlines of the two filled areas, k = 1 to PolygonCount.
    virtual int PolygonCount() const = 0;
    virtual double PolygonDepth(int k) const = 0;
    virtual double PolygonValue(int p, int k) const = 0;
    virtual Rgb PolygonColour(int p) const = 0;
    // Zone z lies between ZoneDepth(z - 1) and ZoneDepth(z), z = 1 to ZoneCount.
    virtual int ZoneCount() const = 0;
    virtual double ZoneDepth(int z) const = 0;
    virtual double ZoneMidDepth(int z) const = 0;
    // The change of the zone; positive is a gain.
    virtual double ZoneAmount(int z) const = 0;
    virtual std::string ZoneDepthText(int z, bool withUnits) const = 0;
    virtual std::string ZoneAmountText(int z, bool withUnits) const = 0;
};

}  // namespace terva::draw
