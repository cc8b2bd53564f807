#pragma once
// The numbers of the site options: the places in a site's (or crop's)
// option text that hold them. The numbers are stored in every season's
// SITES table and in the crop templates, so none may move. Places 1 to 40,
// 62 and 63 not named here are graph options, read through the global
// options object; 46, 55, 56 and 64 to 70 are free.

namespace terva {

enum SiteOptionNumber : int {
    SiteOptUseTimeLocal = 12,   // 1: the site keeps its own time-graph options
    SiteOptUseDepthLocal = 33,  // 1: the site keeps its own depth-graph options
    // 1: gains go to the keydata rows below, not to gain columns. Readers test
    // for 1 or for not 0, as each always has.
    SiteOptGainsInKeyRows = 41,
    // Keydata row numbers n of row "K"n; 0 none.
    SiteOptKeyDeliveredIrrigation = 42,
    SiteOptKeyEffectiveIrrigation = 43,
    SiteOptKeyDeliveredRain = 44,
    SiteOptKeyEffectiveRain = 45,
    SiteOptKeyScheduleAmount = 47,  // also receives the schedule amount
    SiteOptCorrectForLimits = 48,   // 0 none, 1 between Upper and Lower, 2 at their average, 3 target = previous
    SiteOptAutoImport = 49,         // import when the readings are loaded
    SiteOptUseKSoil = 50,           // adjust water use by the soil correction file
    SiteOptScheduleDateManual = 51,
    SiteOptScheduleAmountManual = 52,
    SiteOptScheduleWith = 53,            // 0 probe, 1 estimated, 2 historical, 3 crop, 4 keydata, 5 forecast
    SiteOptLocalPredictOptions = 54,     // 1 "Local", 0 "Global"
    SiteOptKeyWaterUse = 57,             // keydata row of the water use for source 4
    SiteOptIrrigationDisplayUnits = 58,  // 0 depth, 1 volume, 2 time, 3 volume per emitter
    SiteOptForecastRain = 59,            // use forecast rain in predictions
    SiteOptCropType = 60,                // units: 0 permanent, 1 annual; tens: 1 target lines on top
    SiteOptChopToFull = 61,              // cut a gain back to Full
};

}  // namespace terva
