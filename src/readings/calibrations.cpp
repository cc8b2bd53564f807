#include "readings/calibrations.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "platform/db/connection.h"
#include "platform/db/db_value.h"
#include "readings/readings_keys.h"
#include "readings/update_settings.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

namespace fs = std::filesystem;

constexpr int kFirstSlots = 11;

bool Report(std::string_view procedure) { return ErrorReport("Calibrations:" + std::string(procedure), true, true); }

// Detail lines are built only when the trace takes them: conversions run
// for every cell shown.
bool Tracing() { return Program().TraceSink().Admits(TraceReadings, TraceDetail1); }

void Trace(std::string_view text) { ProcedureTraceL(TraceReadings, "Calibrations", TraceDetail1, text); }

bool NoSerial(const Variant& serial) {
    return serial.IsNull() || serial.IsEmpty() || (serial.IsText() && serial.TextValue().empty());
}

double SerialNumber(const Variant& serial) {
    return serial.IsNumber() || serial.IsDate() || serial.IsBoolean() ? serial.Number() : NumberOrZero(serial);
}

// Counts pass through in the counts and raw-data modes.
bool ShowsCounts() {
    const std::int16_t mode = ReadingsDisplayMode();
    return mode == 1 || mode == 6;
}

std::string SiteText() {
    ISeasonRegister* seasons = SeasonRegister();
    ISiteSource* sites = seasons ? seasons->Sites() : nullptr;
    if (!sites) return "0/";
    return std::to_string(sites->CurrentRID()) + "/" + sites->RName();
}

// The folder of a file as the system names it.
std::string NativeFolder(const std::string& file) {
    const fs::path folder = fs::path(NativePath(AppFullPath(file))).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The folder's modification time, 0 when it has none: a file made, renamed
// or removed in it moves it.
std::int64_t FolderTime(const std::string& folder) {
    std::error_code ec;
    const auto time = fs::last_write_time(folder, ec);
    return ec ? 0 : static_cast<std::int64_t>(time.time_since_epoch().count());
}

void CheckDepthRow(int depthRow) {
    if (depthRow < 0 || depthRow > CCalibrations::kDepthRows) Raise(vberr::Subscript);
}

}  // namespace

void CCalibrations::NewAnswers() {
    // Shared by every object: a new one never repeats an old one's stamp.
    static std::atomic<std::uint64_t> stamps{0};
    answers_ = ++stamps;
}

void CCalibrations::SetSoilType(int depthRow, int soilType) {
    if (depthRow < 1 || depthRow > kDepthRows) return;
    soilTypes_[static_cast<std::size_t>(depthRow)] = static_cast<std::int16_t>(soilType);
    soilTypesOwner_ = 0;
    NewAnswers();
}

void CCalibrations::UseSoilTypes(std::uint64_t owner, const SoilTypes& soilTypes) {
    if (owner != 0 && owner == soilTypesOwner_) return;
    soilTypesOwner_ = owner;
    // Another store of the same soil types keeps the equations and the
    // stamp, so its kept root zones stay.
    if (soilTypes == soilTypes_) return;
    soilTypes_ = soilTypes;
    DropEquations();
    NewAnswers();
}

void CCalibrations::DropEquations() {
    slots_.assign(kFirstSlots, CalibrationSlot{});
    highestSlot_ = kFirstSlots - 1;
    currentSlot_ = -1;
    currentSerial_ = -1;
    missingSerial_.reset();
}

std::int16_t CCalibrations::SoilType(int depthRow) const {
    if (depthRow < 1 || depthRow > kDepthRows) return 0;
    return soilTypes_[static_cast<std::size_t>(depthRow)];
}

bool CCalibrations::Initialise() {
    NewAnswers();
    std::string badOption;
    DropEquations();
    queryFailureShown_ = false;
    missingLookedAt_ = false;
    // A setting that cannot be read keeps its previous value.
    try {
        databaseName_ = CalibrationsDatabaseName();
        // An option that names no method would leave each count to be read by
        // whichever method the conversion before used: the default one is
        // used instead, and said once.
        const std::string option = GetSharedSetting(keys::SNOption);
        const double method = IsNumericText(option) ? RoundHalfEven(NumberOrZero(option)) : -1;
        if (option.empty() || (method >= 0 && method <= 2)) {
            snOption_ = static_cast<std::int16_t>(option.empty() ? 0 : method);
            badOptionReported_.clear();
        } else {
            snOption_ = 0;
            if (option != badOptionReported_) {
                badOptionReported_ = option;
                badOption = "SNOption \"" + option + "\" is not 0, 1 or 2: \"Individual Serial Number\" is used";
            }
        }
        // The threshold is saved as the user typed it. One that is no number
        // would read as 0 and turn every reading into a water-drum count:
        // it is reported once, and the previous threshold stays in use.
        const std::string threshold = GetSharedSetting(keys::SNThreshold);
        const double value = IsNumericText(threshold) ? RoundHalfEven(NumberOrZero(threshold)) : -1e300;
        if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
            snThreshold_ = static_cast<std::int32_t>(value);
            badThresholdReported_.clear();
        } else if (threshold != badThresholdReported_) {
            badThresholdReported_ = threshold;
            Raise(vberr::TypeMismatch, "SNThreshold \"" + threshold +
                                           "\" is not a number: " + std::to_string(snThreshold_) + " stays in use");
        }
    } catch (...) {
        Report("Initialise");
    }
    if (!badOption.empty()) ShowAndTrace(badOption, true, true);
    return true;
}

bool CCalibrations::CalibratedValue(double& value, const Variant& serial, int depthRow) {
    try {
        if (NoSerial(serial) || ShowsCounts()) return true;
        zeroSlope_ = false;
        if (Calibrate(value, SerialNumber(serial), depthRow)) return true;
        // The same answer until the next Initialise.
        if (zeroSlope_) return false;
    } catch (...) {
        Report("CalibratedValue");
    }
    NewAnswers();
    return false;
}

bool CCalibrations::CalibratedCount(double& value, double serial, int depthRow) {
    try {
        zeroSlope_ = false;
        if (Calibrate(value, serial, depthRow)) return true;
        if (zeroSlope_) return false;
    } catch (...) {
        Report("CalibratedValue");
    }
    NewAnswers();
    return false;
}

bool CCalibrations::Calibrate(double& value, double sn, int depthRow) {
    if (sn < 0) return true;
    CheckDepthRow(depthRow);
    if (Tracing()) {
        Trace("CalibratedValue():value=" + NumberText(value) + ":serial=" + NumberText(sn) +
              ":row=" + std::to_string(depthRow) + ":CountRatioMethod=" + TrueFalse(countRatio_));
    }
    if (!CalibrationsLoaded(CLng(sn))) return false;
    const CalibrationSlot& slot = slots_[static_cast<std::size_t>(currentSlot_)];
    const double slope = slot.Slope[static_cast<std::size_t>(depthRow)];
    const double intercept = slot.Intercept[static_cast<std::size_t>(depthRow)];
    // A slope of 0 turns every count into the intercept, no soil water at
    // all: the depth is not calibrated (LoadCalibrations told the user).
    // Depth row 0 holds no equation and converts to 0 as it always did.
    if (slope == 0 && depthRow >= 1) {
        if (Tracing()) Trace("/CalibratedValue():EXIT:slope 0");
        zeroSlope_ = true;
        return false;
    }
    if (countRatio_) {
        // A water-drum count of 0 has no ratio: not calibrated, no box
        // (every cell of the reading would raise one).
        if (sn == 0) {
            if (Tracing()) Trace("/CalibratedValue():EXIT:water-drum count 0");
            return false;
        }
        value = value / sn * slope + intercept;
    } else {
        value = value * slope + intercept;
    }
    if (Tracing()) Trace("/CalibratedValue():EXIT:value=" + NumberText(value));
    return true;
}

bool CCalibrations::UnCalibratedValue(double& value, const Variant& serial, int depthRow) {
    try {
        if (NoSerial(serial) || ShowsCounts()) return true;
        const double sn = SerialNumber(serial);
        CheckDepthRow(depthRow);
        if (Tracing()) {
            Trace("UnCalibratedValue():value=" + NumberText(value) + ":serial=" + NumberText(sn) +
                  ":row=" + std::to_string(depthRow));
        }
        if (!CalibrationsLoaded(CLng(sn))) return false;
        const CalibrationSlot& slot = slots_[static_cast<std::size_t>(currentSlot_)];
        const double slope = slot.Slope[static_cast<std::size_t>(depthRow)];
        const double intercept = slot.Intercept[static_cast<std::size_t>(depthRow)];
        if (slope == 0) return false;
        value = countRatio_ ? sn * (value - intercept) / slope : (value - intercept) / slope;
        if (Tracing()) Trace("/UnCalibratedValue():EXIT:value=" + NumberText(value));
        return true;
    } catch (...) {
        Report("UnCalibratedValue");
        return false;
    }
}

bool CCalibrations::CalibrationsLoaded(std::int32_t serial) {
    try {
        switch (snOption_) {
            case 1:
                countRatio_ = true;
                serial = 1;
                break;
            case 2:
                countRatio_ = serial >= snThreshold_;
                if (countRatio_) serial = 1;
                break;
            // Initialise keeps the option to 0, 1 or 2.
            default: countRatio_ = false; break;
        }
        if (slots_.empty()) Initialise();
        if (serial == currentSerial_) return true;
        if (missingSerial_ == serial && missingLookedAt_ && missingFile_ == databaseName_) {
            currentSlot_ = missingSlot_;
            currentSerial_ = -99;
            return false;
        }
        // Free slots hold serial 0: a serial below 1 never matches one.
        if (serial >= 1) {
            for (int s = 0; s <= highestSlot_; ++s) {
                if (slots_[static_cast<std::size_t>(s)].Serial == serial) {
                    currentSlot_ = s;
                    currentSerial_ = serial;
                    return true;
                }
            }
        }
        if (!GetCalibrationSlot()) return false;
        if (!LoadCalibrations(serial)) return false;
        currentSerial_ = serial;
        return true;
    } catch (...) {
        Report("CalibrationsLoaded");
        return false;
    }
}

bool CCalibrations::GetCalibrationSlot() {
    try {
        for (int s = 0; s <= highestSlot_; ++s) {
            if (slots_[static_cast<std::size_t>(s)].Serial < 1) {
                currentSlot_ = s;
                return true;
            }
        }
        // Every slot in use: the cache grows, never dropping a serial.
        slots_.emplace_back();
        ++highestSlot_;
        TraceLine("Redim Calibrations to: " + std::to_string(highestSlot_));
        currentSlot_ = highestSlot_;
        return true;
    } catch (...) {
        Report("GetCalibrationSlot");
        return false;
    }
}

void CCalibrations::NoCalibrations(const std::string& text) const { ShowAndTrace(text, false, true); }

bool CCalibrations::MissingFileKnown() {
    if (missingFile_.empty()) return false;
    if (missingFile_ == databaseName_ && missingFolderTime_ != 0 &&
        (missingLookedAt_ || FolderTime(missingFolder_) == missingFolderTime_)) {
        // The folder is looked at once per load, not once a value.
        missingLookedAt_ = true;
        return true;
    }
    missingFile_.clear();
    return false;
}

bool CCalibrations::LoadCalibrations(std::int32_t serial) {
    currentSerial_ = -99;
    struct Equation {
        double soilType, slope, intercept;
    };
    std::vector<Equation> equations;
    try {
        if (MissingFileKnown()) {
            missingSerial_ = serial;
            missingSlot_ = currentSlot_;
            return false;
        }
        missingSerial_.reset();
        // Taken before the look, so a file made meanwhile is not missed.
        const std::string folder = DatabaseOpen(databaseName_) ? std::string() : NativeFolder(databaseName_);
        const std::int64_t folderTime = folder.empty() ? 0 : FolderTime(folder);
        Database db;
        if (!OpenDatabase(databaseName_, db)) {
            if (Tracing()) Trace("LoadCalibrations():no database:" + databaseName_);
            missingFile_ = databaseName_;
            missingFolder_ = folder;
            missingFolderTime_ = folderTime;
            // Once for the file, not once a value.
            if (missingFileTold_ != databaseName_) {
                missingFileTold_ = databaseName_;
                std::error_code ec;
                const bool exists = fs::exists(NativePath(AppFullPath(databaseName_)), ec);
                ShowAndTrace("The calibrations database " + databaseName_ + " cannot be opened (" +
                                 (exists ? std::string("not a database") : std::strerror(ENOENT)) +
                                 "): readings are not calibrated.",
                             true, true);
            }
            return false;
        }
        missingFileTold_.clear();
        // Serials found without equations stay so while the file is unchanged.
        const db::Connection::Stamp stamp = db->ChangeStamp();
        if (serialsFile_ != databaseName_ || !serialsStamp_ || !(*serialsStamp_ == stamp)) {
            serialsWithout_.clear();
            serialsFile_ = databaseName_;
            serialsStamp_ = stamp;
        }
        if (std::find(serialsWithout_.begin(), serialsWithout_.end(), serial) != serialsWithout_.end()) return false;
        // The serial reaches the query only as a bound value. Of two rows for
        // one soil type the first entered is used, as the window lists it first.
        db::Statement st(*db, db->Translate("SELECT SoilType, Slope, Intercept FROM CALIBRATIONS WHERE Serial = ?1 "
                                            "ORDER BY SoilType, rowid")
                                  .sql);
        st.Bind(1, Variant(static_cast<long>(serial)));
        while (st.Step()) {
            auto number = [&](int column) {
                return NumberOrZero(db::ReadColumn(st.Get(), column, db::DefType::Unknown));
            };
            equations.push_back({number(0), number(1), number(2)});
        }
    } catch (...) {
        const std::string what = "LoadCalibrations Serial: " + std::to_string(serial);
        if (!queryFailureShown_) {
            queryFailureShown_ = true;
            Report(what);
        } else {
            TraceLine("Calibrations:" + what + ":failed again");
        }
        return false;
    }
    if (equations.empty()) {
        NoCalibrations("No calibrations for SN=" + std::to_string(serial) + " :Site=" + SiteText());
        serialsWithout_.push_back(serial);
        return false;
    }
    CalibrationSlot& slot = slots_[static_cast<std::size_t>(currentSlot_)];
    std::vector<std::int16_t> zeroSlopes;
    for (int d = 1; d <= kDepthRows; ++d) {
        const auto at = static_cast<std::size_t>(d);
        slot.Slope[at] = 1;
        slot.Intercept[at] = 0;
        const std::int16_t soil = soilTypes_[at];
        if (soil < 1) continue;
        bool found = false;
        for (const Equation& e : equations) {
            if (e.soilType == soil) {
                slot.Slope[at] = static_cast<float>(e.slope);
                slot.Intercept[at] = static_cast<float>(e.intercept);
                if (slot.Slope[at] == 0 && std::find(zeroSlopes.begin(), zeroSlopes.end(), soil) == zeroSlopes.end())
                    zeroSlopes.push_back(soil);
                found = true;
                break;
            }
        }
        if (!found) {
            NoCalibrations("No calibrations for SN=" + std::to_string(serial) + " :Soil Type=" + std::to_string(soil) +
                           ":Site=" + SiteText());
        }
    }
    slot.Serial = serial;
    currentSerial_ = serial;
    TellZeroSlopes(serial, zeroSlopes);
    return true;
}

// Once for each equation in a run of the program: every load of a site
// looks its serials up again.
void CCalibrations::TellZeroSlopes(std::int32_t serial, const std::vector<std::int16_t>& soilTypes) {
    if (zeroSlopesFile_ != databaseName_) {
        zeroSlopesFile_ = databaseName_;
        zeroSlopesTold_.clear();
    }
    std::string told;
    for (const std::int16_t soil : soilTypes) {
        if (!zeroSlopesTold_.insert({serial, soil}).second) continue;
        told += (told.empty() ? "" : ", ") + std::to_string(soil);
    }
    if (told.empty()) return;
    // Slopes kept as 0 came from an earlier version under a decimal comma.
    ShowAndTrace("The calibration of SN=" + std::to_string(serial) + " for soil type " + told +
                     " has a slope of 0: readings at that depth are not calibrated (NoCals). Enter the slope in "
                     "Probe > Calibrations, or import its calibration file again.",
                 true, true);
}

CCalibrations& Calibrations() { return Program().Object<CCalibrations>(); }

}  // namespace terva
