#pragma once
// What a site set keeps of its current site between calls: the irrigation
// geometry, the schedule as last calculated, and the depth, keydata and
// readings-row lists.
#include <string>
#include <vector>

namespace terva {

// Refreshed by CSites::DoAreaStuff.
struct SiteArea {
    // AREA, WATERVOL and WATERTIME all set.
    bool areaFlag = false;
    // AREA, ROWSPACE, EMITSPACE, WETWIDTH and EmitRate all set, and the
    // emitters wet some area.
    bool emitterFlag = false;
    double positionFraction = 0;
    double factor2 = 0;
    double area = 0;
    double waterVolume = 0;
    double waterTime = 0;
    double rowSpace = 0;
    double emitSpace = 0;
    double wetWidth = 0;
    double emitRate = 0;
    double plantSpace = 0;
    double dripDays = 0;
    // Square centimetres.
    double wetAreaPerEmitter = 0;
    long emitters = 0;
    // Hectares that receive water.
    double wetArea = 0;
    // Kilolitres a day; millimetres of one measured application.
    double pumpRate = 1;
    double setDepth = 1;
    // Days per mm, kl per mm over the wetted area, litres per emitter per mm,
    // kl per mm over the whole area; mm a day.
    double timeFactor = 1;
    double volumeFactor = 1;
    double emitterFactor = 1;
    double areaVolumeFactor = 1;
    double maxApplicationRate = 9999;
};

// Set by CSites::CalculateScheduleQuantity.
struct SiteSchedule {
    double amount = 0;
    double date = 0;
    double volume = 0;
    double time = 0;
    double endDate = 0;
    double predictedDate = 0;
    double quantity = 0;
    std::string quantityText;
    int showUnits = 0;
    double effectiveAmount = 0;
};

// Set by CSites::DoDepthsAndKeys and CSites::GenerateFieldNames.
struct SiteRows {
    std::vector<std::string> depths;
    std::vector<std::string> keys;
    // Readings row names and their display names, in the same order.
    std::vector<std::string> realNames;
    std::vector<std::string> aliasNames;
    // Row names before the global formulas.
    int fieldCount = 0;
};

}  // namespace terva
