// Depth increments: how many centimetres of each root zone every measured
// depth stands for.
#include <cmath>
#include <string>

#include "base/kernel/message_box.h"
#include "base/text/line_parsing.h"
#include "readings/vcr_data.h"

namespace terva {

namespace {

int Split(std::string_view text, char separator, FieldArray& fields) {
    if (fields.empty()) fields.resize(11);
    int count = 0;
    Parse(text, separator, fields, count);
    return count;
}

// The leading number of a field ("10cm" is 10; "" is 0).
double Leading(const std::string& text) { return std::atof(text.c_str()); }

// Top and bottom of "0-70", "0:70" or "0 70".
bool SplitZone(const std::string& text, double& top, double& bottom) {
    const auto at = text.find_first_of("-: ");
    if (at == std::string::npos) return false;
    top = Leading(text.substr(0, at));
    bottom = Leading(text.substr(at + 1));
    return true;
}

}  // namespace

void CVCRData::LoadDepthIncrements() {
    // Nothing of a previously loaded site may survive into this one's root
    // zones, so the table starts empty for every load.
    for (auto& zone : depthIncrement_) zone.fill(0);
    FieldArray fields;
    int n = Split(depths_, '~', fields);
    while (n > 1 && Leading(fields[static_cast<std::size_t>(n)]) == 0) --n;
    if (n == 0 || depths_.empty()) return;
    if (n > 16) {
        ShowAndTrace("CVCRData:LoadDepthIncrements:" + std::to_string(n) + " depths, at most 16 are used", false, true);
        n = 16;
    }
    depth_.fill(0);
    for (int i = 1; i <= n; ++i) depth_[static_cast<std::size_t>(i)] = Leading(fields[static_cast<std::size_t>(i)]);
    depth_[0] = -9999;
    depth_[static_cast<std::size_t>(n) + 1] = 9999;
    const auto d = [&](int i) { return depth_[static_cast<std::size_t>(i)]; };

    int zoneCount = Split(zones_, '~', fields);
    if (zoneCount == 0 || zoneCount > 3 || zones_.empty()) zoneCount = Split("0-70~25-70~0-130", '~', fields);
    for (int k = 1; k <= 3; ++k) {
        double top = 0, bottom = 0;
        if (k > zoneCount || !SplitZone(fields[static_cast<std::size_t>(k)], top, bottom)) continue;
        auto& inc = depthIncrement_[static_cast<std::size_t>(k)];
        double sum = 0;
        for (int i = 1; i <= n; ++i) {
            if (d(i) < top || d(i) > bottom) continue;
            double value = (i == 1 || d(i - 1) < top) ? d(i) - top : (d(i) - d(i - 1)) / 2;
            value += (i == n || d(i + 1) > bottom) ? bottom - d(i) : (d(i + 1) - d(i)) / 2;
            inc[static_cast<std::size_t>(i)] = value;
            sum += value;
        }
        const double width = bottom - top;
        if (std::fabs(sum - width) <= 0.1) continue;
        // No depth inside the zone: its thickness goes to the nearest depths.
        if (top > d(n)) {
            inc[static_cast<std::size_t>(n)] = width;
        } else if (bottom < d(1)) {
            inc[1] = width;
        } else {
            for (int i = 1; i < n; ++i) {
                if (d(i) < top && d(i + 1) > bottom) {
                    const double f = ((top + bottom) / 2 - d(i)) / (d(i + 1) - d(i));
                    inc[static_cast<std::size_t>(i)] = (1 - f) * width;
                    inc[static_cast<std::size_t>(i) + 1] = f * width;
                    break;
                }
            }
        }
    }
}

}  // namespace terva
