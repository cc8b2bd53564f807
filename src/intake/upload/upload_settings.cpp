/*
 * Loads and saves the upload record in the local settings. Port, model and the printing flag are
 * common to all models; the other stored values sit under keys that end in the model's number, so
 * the model has to be known before they can be read. Each read or write is a Step, which reports a
 * failure and ends the run there, leaving what was done before it in place.
 */
#include "intake/upload/upload_settings.h"

#include <cmath>
#include <string>

#include "base/kernel/errors.h"
#include "base/text/line_parsing.h"
#include "intake/intake_keys.h"
#include "platform/serial/serial_port.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

using keys::UploadSection;

// Indexed by model number. Models 1 to 3 carry a pause of 200, the others 0.
constexpr ModelDefaults kDefaults[kLoggerModels] = {
    {"300,N,8,1", false, 0, false, false},  {"300,N,8,1", true, 200, false, false},
    {"300,N,8,1", true, 200, true, false},  {"1200,N,8,1", true, 200, true, false},
    {"9600,N,8,1", false, 0, true, true},   {"1200,N,8,1", false, 0, false, false},
    {"9600,N,8,1", false, 0, true, false},  {"300,N,8,1", false, 0, true, false},
    {"115200,N,8,1", false, 0, true, true},
};
// For numbers outside the table; not the same as model 0, whose fourth value is false.
constexpr ModelDefaults kOutside = {"300,N,8,1", false, 0, true, false};

// In model order. A shorter list would still compile, but leave null pointers for ModelCaption()
// to turn into strings.
constexpr const char* kCaptions[kLoggerModels] = {
    "Any logger",           "Original (8 cals)", "503DR", "503DR (Model 3)", "503TDR", "CNC",
    "Delta-T ProfileProbe", "Waterman",          "Elite"};

// Each model's own keys: the name + "_" + the model's number, named once
// for the read and the write. The writer spells the flow control
// "HandShaking"; keys match without regard to case, so both meet in one key.
namespace model_key {
constexpr const char* Settings = "Settings";
constexpr const char* Handshaking = "Handshaking";
constexpr const char* HandshakingWritten = "HandShaking";
constexpr const char* CRCCheck = "CRCCheck";
constexpr const char* Pause = "Pause";
constexpr const char* StripLineNumbers = "StripLineNumbers";
constexpr const char* ReformatDate = "ReformatDate";
}  // namespace model_key

// "Pause" and model 3 give "Pause_3".
std::string PerModel(const char* name, int model) { return std::string(name) + "_" + std::to_string(model); }

// Rounds halves to the even neighbour under the default rounding mode (2.5 gives 2, 3.5 gives 4),
// then holds the result to 16 bits: 32767.4 passes, 32767.5 raises Overflow. The negated test also
// catches NaN, which fails both comparisons.
int WholeNumber(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768 && rounded <= 32767)) Raise(vberr::Overflow);
    return static_cast<int>(rounded);
}

int ReadNumber(const std::string& key, const Variant& fallback) {
    return WholeNumber(NumberOrZero(GetLocalSetting(UploadSection, key, fallback)));
}
int ReadNumber(const SettingKey& key) { return WholeNumber(NumberOrZero(GetLocalSetting(key))); }

// The fallback is given as text so that it passes through the same IsNonZero() test as a stored
// value.
bool ReadFlag(const std::string& key, bool fallback) {
    return IsNonZero(GetLocalSetting(UploadSection, key, fallback ? "1" : "0")) != 0;
}
bool ReadFlag(const SettingKey& key) { return IsNonZero(GetLocalSetting(key)) != 0; }

// Turns a false result into an error, since Step() notices a failure only when something is
// thrown.
void Write(const std::string& key, const Variant& value) {
    if (!SaveLocalSetting(UploadSection, key, value)) Raise(vberr::PathFileAccess, "Cannot save " + key);
}
void Write(const SettingKey& key, const Variant& value) {
    if (!SaveLocalSetting(key, value)) Raise(vberr::PathFileAccess, "Cannot save " + std::string(key.key));
}

// One step of a load or save: a failure is reported and ends the run.
template <class F>
bool Step(const char* procedure, F&& body) {
    try {
        body();
        return true;
    } catch (...) {
        ErrorReport(std::string("FCommunications:") + procedure);
        return false;
    }
}

}  // namespace

ModelDefaults DefaultsOfModel(int model) { return model >= 0 && model < kLoggerModels ? kDefaults[model] : kOutside; }

std::string ModelCaption(int model) { return model >= 0 && model < kLoggerModels ? kCaptions[model] : ""; }

// kTexts has seven entries, so LoggerProfileProbe must not exceed 6. A number with no name of its
// own is spelled out: -1 gives "LoggerType-1".
std::string LoggerType(int model) {
    static constexpr std::int32_t kTexts[] = {15043, 15047, 15046, 15044, 15045, 38150, 38180};
    if (model >= 0 && model <= LoggerProfileProbe) return GetLanguageText(kTexts[model]);
    if (model == LoggerElite) return "Elite";
    return "LoggerType" + std::to_string(model);
}

void UploadSettings::Load() {
    constexpr const char* kWhere = "Controls_Load()";
    // A stored port of 0 or below becomes 1.
    if (!Step(kWhere, [&] {
            commPort = ReadNumber(keys::UploadPort);
            if (commPort <= 0) commPort = 1;
        }))
        return;
    if (!Step(kWhere, [&] { drType = ReadNumber(keys::UploadType); })) return;
    if (!Step(kWhere, [&] { printAsWell = ReadFlag(keys::UploadPrintAsWell); })) return;
    // Must follow the read of drType. The number is not range-checked: 12 would take kOutside's
    // defaults and keys such as "Settings_12".
    const ModelDefaults defaults = DefaultsOfModel(drType);
    if (!Step(kWhere, [&] {
            settings =
                GetLocalSetting(UploadSection, PerModel(model_key::Settings, drType), defaults.settings).ToText();
        }))
        return;
    // The fallback is 0 whatever the model; ModelDefaults is not consulted for flow control.
    if (!Step(kWhere, [&] { handshaking = ReadNumber(PerModel(model_key::Handshaking, drType), "0"); })) return;
    if (!Step(kWhere, [&] { crcCheck = ReadFlag(PerModel(model_key::CRCCheck, drType), defaults.crcCheck); })) return;
    if (!Step(kWhere, [&] { pause = ReadNumber(PerModel(model_key::Pause, drType), defaults.pause); })) return;
    if (!Step(kWhere, [&] {
            stripLineNumber = ReadFlag(PerModel(model_key::StripLineNumbers, drType), defaults.stripLineNumber);
        }))
        return;
    if (!Step(kWhere,
              [&] { reformatDate = ReadFlag(PerModel(model_key::ReformatDate, drType), defaults.reformatDate); }))
        return;
    countDownStart = 3;
}

void UploadSettings::Save() const {
    constexpr const char* kWhere = "Controls_Save()";
    const auto flag = [](bool on) { return on ? 1 : 0; };
    if (!Step(kWhere, [&] { Write(keys::UploadPort, commPort); })) return;
    if (!Step(kWhere, [&] { Write(keys::UploadType, drType); })) return;
    if (!Step(kWhere, [&] { Write(keys::UploadPrintAsWell, flag(printAsWell)); })) return;
    if (!Step(kWhere, [&] { Write(PerModel(model_key::Settings, drType), settings); })) return;
    if (!Step(kWhere, [&] { Write(PerModel(model_key::Pause, drType), pause); })) return;
    if (!Step(kWhere, [&] { Write(PerModel(model_key::StripLineNumbers, drType), flag(stripLineNumber)); })) return;
    if (!Step(kWhere, [&] { Write(PerModel(model_key::ReformatDate, drType), flag(reformatDate)); })) return;
    if (!Step(kWhere, [&] { Write(PerModel(model_key::CRCCheck, drType), flag(crcCheck)); })) return;
    Step(kWhere, [&] { Write(PerModel(model_key::HandshakingWritten, drType), handshaking); });
}

// The new number is stored first because Load() takes the model from the settings, not from an
// argument. Going from 1 to 3, Load() then reads "Pause_3" and its like, and Save() writes the
// values out, defaults included.
void UploadSettings::ChangeDRType(int model) {
    if (!Step("ChangeDRType()", [&] { Write(keys::UploadType, model); })) return;
    Load();
    Save();
}

// Loads a fresh record on each call, so it sees the stored model, not one held unsaved elsewhere.
int GetDRType() {
    UploadSettings record;
    record.Load();
    return record.drType;
}

int NumCalibrations() { return GetDRType() == LoggerOriginal ? 8 : 16; }

// The lookup runs whenever the resolver is called: port 3 reads "Device3", and a missing key gives
// empty text.
void WireUploadPortDevices() {
    SetSerialDeviceResolver(
        [](int port) { return GetLocalSetting(UploadSection, "Device" + std::to_string(port), "").ToText(); });
}

}  // namespace terva
