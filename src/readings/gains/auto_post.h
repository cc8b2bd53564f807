#pragma once
// Gains the store posts by itself: while readings are imported, wherever the
// soil water between two readings of a site fell less than a threshold water
// use explains (or rose); and, after a probe dump, whether the site's last
// interval asks for an irrigation.
#include <cstdint>
#include <string_view>

namespace terva {

class CVCRData;

class CAutoPostGain {
public:
    explicit CAutoPostGain(CVCRData& store) : store_(store) {}

    // useDWU 0 takes the probe DWU of the interval before, other values the
    // estimated DWU; gainType 0 rain, 1 irrigation, 2 flood.
    bool AutomaticPostGainInitialise(std::int16_t useDWU, std::int16_t gainType, std::int16_t postEstimate,
                                     std::string_view thresholdFormula);
    // Examines the store's current column against the reading examined
    // before; true when a gain was posted.
    bool DoAutomaticPostGain(double thresholdDWU);
    // After the whole season's update: true when the current site's last
    // interval needs a gain (option 2 always, else when its probe DWU is
    // below dwu), with the gain's date and amount.
    bool GainNeedsPosting(std::int16_t option, float dwu, double& date, float& amount);

private:
    CVCRData& store_;
    std::int16_t useDWU_ = 0;
    std::int16_t gainType_ = 1;
    std::int16_t postEstimate_ = 0;
    bool keyRows_ = false;
    double factor_ = 1;
    long column_ = 0;
    double date_ = 0, rz1_ = 0;
    double previousDate_ = 0, previousRZ1_ = 0, previousPDWU_ = 0;
    bool previousOK_ = false;
    // The season and site of the previous reading: an interval is only
    // formed between readings of one site.
    long previousSeason_ = 0, previousSite_ = 0;
};

}  // namespace terva
