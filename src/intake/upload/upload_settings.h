#pragma once
// The serial and upload settings of each logger model, kept in section
// "DRCommunications" of the local settings file: three keys shared by every
// model and six per model ("Settings_2" holds model 2's line settings).
#include <cstdint>
#include <string>

namespace terva {

// The logger models.
enum LoggerModel : int {
    LoggerAny = 0,
    LoggerOriginal = 1,
    Logger503DR = 2,
    Logger503DRModel3 = 3,
    Logger503TDR = 4,
    LoggerCNC = 5,
    LoggerProfileProbe = 6,
    LoggerWaterman = 7,
    LoggerElite = 8,
};
constexpr int kLoggerModels = 9;

// What a model starts with before any of its keys are stored.
struct ModelDefaults {
    const char* settings;
    bool crcCheck;
    int pause;
    bool stripLineNumber;
    bool reformatDate;
};
ModelDefaults DefaultsOfModel(int model);
// The caption of a model's option ("503DR"); "" outside 0 to 8.
std::string ModelCaption(int model);
// The name of a model in the communication trace.
std::string LoggerType(int model);

struct UploadSettings {
    int commPort = 1;
    int drType = Logger503DR;
    std::string settings = "300,N,8,1";
    int handshaking = 0;
    int pause = 200;
    bool crcCheck = true;
    bool printAsWell = false;
    bool stripLineNumber = true;
    bool reformatDate = false;
    // Seconds of silence that end an upload.
    int countDownStart = 3;

    // Reads the record of the stored model; a key missing takes its default.
    // A failed step is reported under "FCommunications:Controls_Load()" and
    // ends the load with the steps done so far.
    void Load();
    // Writes the shared keys, then the current model's keys, one by one.
    void Save() const;
    // Makes the model current and stored; a model used for the first time
    // has its defaults written at once.
    void ChangeDRType(int model);
};

// The stored model, read afresh.
int GetDRType();
// The calibration lines after a post file's header for the stored model:
// 8 for "Original (8 cals)", else 16.
int NumCalibrations();

// Port n is the device in key "Device" + n of "DRCommunications" (a USB
// adapter, a pseudo-terminal); without one, the system's n-th serial port.
void WireUploadPortDevices();

}  // namespace terva
