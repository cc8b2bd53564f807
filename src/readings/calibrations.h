#pragma once
// Probe counts to volumetric soil water (VSW) and back: one straight line
// per probe serial number and soil type, from the CALIBRATIONS table of the
// calibrations database. The equations of the serial numbers met since the
// last Initialise or change of soil types are cached by depth row of the
// store converting, so a cell is converted without a query.
//
// The SN cell of a reading holds a probe serial number (individual method:
// that serial's equations) or a water-drum count (count ratio: the count is
// divided by it first, with the equations of serial 1); the shared setting
// "SNOption" picks one, or picks per reading by "SNThreshold".
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/kernel/program_context.h"
#include "base/vb/variant.h"
#include "platform/db/connection.h"

namespace terva {

class CCalibrations {
public:
    static constexpr int kDepthRows = 16;

    CCalibrations() { NewAnswers(); }

    // The soil type of depth row 1 to 16 (others ignored); 0 or less: none.
    void SetSoilType(int depthRow, int soilType);
    std::int16_t SoilType(int depthRow) const;
    // The soil types of depth rows 0 to 16 of one store's site. The cache is
    // laid out by soil type, so a change drops it; owner (never 0) names the
    // store's load, so the store converting again costs one compare.
    using SoilTypes = std::array<std::int16_t, kDepthRows + 1>;
    void UseSoilTypes(std::uint64_t owner, const SoilTypes& soilTypes);

    // Empties the cache and reads the calibrations database name and the
    // SN settings. Soil types stay.
    bool Initialise();
    void ReloadCalibrations() { Initialise(); }

    // Count to VSW in place: true with the value converted, or unchanged for
    // a null or negative serial and in display modes 1 and 6; false with the
    // value unchanged when the serial has no equations.
    bool CalibratedValue(double& value, const Variant& serial, int depthRow);
    // The same for a serial that is a number, where the display mode is
    // known to be the plain one (0): the update pass converts every depth of
    // every column this way.
    bool CalibratedCount(double& value, double serial, int depthRow);
    // VSW back to a count; false when there are no equations or the slope is 0.
    bool UnCalibratedValue(double& value, const Variant& serial, int depthRow);

    // Stays while every count converts as it did: grows at an Initialise or
    // a soil type set, and at a conversion that failed, whose answer may
    // differ without either (a serial without equations is looked for again
    // once the file changed). Never 0, never the same in two objects.
    std::uint64_t AnswersStamp() const { return answers_; }

    const std::string& DatabaseName() const { return databaseName_; }
    std::int16_t SNOption() const { return snOption_; }
    std::int32_t SNThreshold() const { return snThreshold_; }
    int HighestSlot() const { return highestSlot_; }
    bool CountRatioMethod() const { return countRatio_; }

private:
    struct CalibrationSlot {
        // Below 1: a free slot.
        std::int32_t Serial = 0;
        std::array<float, kDepthRows + 1> Slope{};
        std::array<float, kDepthRows + 1> Intercept{};
    };

    void NewAnswers();
    void DropEquations();
    std::uint64_t answers_ = 0;
    std::uint64_t soilTypesOwner_ = 0;

    bool CalibrationsLoaded(std::int32_t serial);
    // The conversion once the serial is read and not passed through.
    bool Calibrate(double& value, double serial, int depthRow);
    bool GetCalibrationSlot();
    bool LoadCalibrations(std::int32_t serial);
    // "No calibrations for SN=..." to the trace, never a box.
    void NoCalibrations(const std::string& text) const;
    // Equations whose slope is 0, in a box once for each.
    void TellZeroSlopes(std::int32_t serial, const std::vector<std::int16_t>& soilTypes);

    std::vector<CalibrationSlot> slots_;
    int highestSlot_ = -1;
    int currentSlot_ = -1;
    std::int32_t currentSerial_ = -1;
    SoilTypes soilTypes_{};
    std::string databaseName_;
    std::int16_t snOption_ = 0;
    std::int32_t snThreshold_ = 10000;
    bool countRatio_ = false;
    // A failed query is shown once per Initialise, then only traced: cells
    // ask for every conversion and must not raise a box each.
    bool queryFailureShown_ = false;
    // The threshold text last reported as no number, and the option text
    // last reported as no method; each is reported once.
    std::string badThresholdReported_;
    std::string badOptionReported_;
    // A posting converts every value of every reading: a missing file is
    // looked for again only once its folder changed (looked at once after
    // each Initialise, as every load runs it), and told once; serials
    // without equations are asked for once while the file stays as it was.
    bool MissingFileKnown();
    std::string missingFile_;
    std::string missingFolder_;
    std::int64_t missingFolderTime_ = 0;
    bool missingLookedAt_ = false;
    // The serial last refused for the missing file since it was looked at,
    // and the slot that left current: the same serial is refused again
    // without the slots searched.
    std::optional<std::int32_t> missingSerial_;
    int missingSlot_ = -1;
    std::string missingFileTold_;
    std::vector<std::int32_t> serialsWithout_;
    // The conversion failed on a slope of 0, not for want of equations.
    bool zeroSlope_ = false;
    std::set<std::pair<std::int32_t, std::int16_t>> zeroSlopesTold_;
    std::string zeroSlopesFile_;
    std::optional<db::Connection::Stamp> serialsStamp_;
    std::string serialsFile_;
};

// The program-wide calibrations.
CCalibrations& Calibrations();
// Their AnswersStamp, 0 before they are made; inline: the update pass asks
// at every probe reading.
inline std::uint64_t CalibrationsAnswersStamp() {
    const CCalibrations* calibrations = Program().Existing<CCalibrations>();
    return calibrations ? calibrations->AnswersStamp() : 0;
}

}  // namespace terva
