/*
 * Holds the state behind the settings dialog and moves it between three places: the public members
 * the controls show, the upload window's settings record, and the comma-separated line text such
 * as "1200,N,8,2". Loading runs from the record to the members and splits the text into option
 * indices; an edit runs the other way, rebuilding the text first and then saving the record. A
 * flag held during loading keeps control changes from being saved. Port tests borrow the upload
 * window's own port and leave it closed.
 */
#include "intake/upload/settings_dialog.h"

#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/split_text.h"
#include "base/text/trim_text.h"
#include "intake/upload/communications.h"
#include "platform/serial/serial_port.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

// Marks a stretch in which the members are being filled. It puts back the earlier value rather
// than false, so a guard inside another one does not end the outer stretch too soon.
class LoadingGuard {
public:
    explicit LoadingGuard(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~LoadingGuard() { flag_ = was_; }
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;

private:
    bool& flag_;
    bool was_;
};

// The dialog's messages, from the language file.
constexpr std::int32_t kPauseNotWholeText = 14139;
constexpr std::int32_t kCheckingPortText = 14140;
constexpr std::int32_t kPortWordText = 14141;
constexpr std::int32_t kPortOkText = 14142;
constexpr std::int32_t kCarryOnLookingText = 14143;
constexpr std::int32_t kPortsCheckedText = 14144;
constexpr std::int32_t kPortsFoundText = 14145;
constexpr std::int32_t kPortListText = 14146;

// Asks the file system only, without opening the device. A path that exists but is no character
// device, such as a plain file, does not count as a port.
bool DeviceExists(int port) {
    struct stat info {};
    return ::stat(SerialDevicePath(port).c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

}  // namespace

SettingsDialogLogic::SettingsDialogLogic(Communications& parent) : deviceExists(DeviceExists), parent_(parent) {}

void SettingsDialogLogic::Refresh() {
    if (refresh) refresh();
}

void SettingsDialogLogic::Load() {
    Guarded("Load", 0, [&] {
        ControlsLoad();
        ShowPortSettings();
        return 0;
    });
    Refresh();
}

// Copies the record into the members and replaces what the controls cannot show: a port outside 1
// to 40 becomes 1, an unknown flow control or model becomes -1. The record itself changes only
// with the next save.
void SettingsDialogLogic::ControlsLoad() {
    LoadingGuard guard(loading_);
    const UploadSettings& record = parent_.Settings();
    chosenPort = record.commPort;
    if (chosenPort <= 0 || chosenPort > kListedPorts) chosenPort = 1;
    settingsText = record.settings;
    handshaking = record.handshaking >= 0 && record.handshaking <= 3 ? record.handshaking : -1;
    listPort = chosenPort;
    drType = record.drType >= 0 && record.drType < kLoggerModels ? record.drType : -1;
    pauseText = std::to_string(record.pause);
    pauseProblem.clear();
    crcCheck = record.crcCheck;
    printAsWell = record.printAsWell;
    stripLineNumber = record.stripLineNumber;
    reformatDate = record.reformatDate;
}

void SettingsDialogLogic::ShowPortSettings() {
    LoadingGuard guard(loading_);
    // With fewer than four fields the whole text is replaced by the default, since each of the
    // four is read by its position below.
    auto parts = Split(settingsText, ',');
    if (parts.size() < 4) {
        settingsText = "1200,N,8,2";
        parts = Split(settingsText, ',');
    }
    baud = -1;
    const double rate = std::atof(Trim(parts[0]).c_str());
    for (int b : kBauds)
        if (rate == b) baud = b;
    std::string letter = Trim(parts[1]);
    for (char& c : letter) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (letter == "N")
        parity = 0;
    else if (letter == "O")
        parity = 1;
    else if (letter == "E")
        parity = 2;
    dataBits = Trim(parts[2]) == "7" ? 0 : 1;
    // The stop bits are rounded before the check, so a stored "1.5" becomes 2 and passes, while
    // "0" or "3" is refused.
    const double stop = std::nearbyint(std::atof(Trim(parts[3]).c_str()));
    if (stop != 1 && stop != 2) Raise(vberr::InvalidCall, "Stop bits \"" + parts[3] + "\" must be 1 or 2");
    stopBits = static_cast<int>(stop);
}

// The reverse of ShowPortSettings: baud 9600, parity 2, dataBits 0 and stopBits 1 give
// "9600,E,7,1". Groups with nothing selected fall back to N, 8 and 1.
void SettingsDialogLogic::BuildPortSettings() {
    static const char* kParity[] = {"N", "O", "E"};
    // A rate the list does not offer (38,400, say) stays as it was stored.
    std::string rate = std::to_string(baud);
    if (baud < 0) {
        const auto parts = Split(settingsText, ',');
        if (!parts.empty() && !Trim(parts[0]).empty()) rate = Trim(parts[0]);
    }
    settingsText = rate + "," + (parity >= 0 ? kParity[parity] : "N") + "," + (dataBits == 0 ? "7" : "8") + "," +
                   (stopBits == 2 ? "2" : "1");
}

// Expects settingsText to be up to date, which is why Changed and Ok call BuildPortSettings first.
// A bad delay does not stop the rest from being saved.
void SettingsDialogLogic::ControlsSave() {
    UploadSettings& record = parent_.Settings();
    record.commPort = listPort;
    record.settings = settingsText;
    record.handshaking = handshaking < 0 ? 0 : handshaking;
    record.drType = drType < 0 ? 0 : drType;
    // Typing a new delay passes through an empty box: the stored delay stays
    // until the box holds a whole number again.
    const std::string text = Trim(pauseText);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "250ms" fails at its end pointer. The bounds fit the
    // rounding: 32767.4 is stored as 32767, while 32767.5 would become 32768 and is refused. The
    // negated test also turns away "nan".
    if (text.empty() || end != text.c_str() + text.size() || !(value >= -32768.5 && value < 32767.5)) {
        pauseProblem = GetLanguageText(kPauseNotWholeText);
    } else {
        pauseProblem.clear();
        record.pause = static_cast<int>(std::nearbyint(value));
    }
    record.crcCheck = crcCheck;
    record.printAsWell = printAsWell;
    record.stripLineNumber = stripLineNumber;
    record.reformatDate = reformatDate;
    parent_.Controls_Save();
}

void SettingsDialogLogic::Changed() {
    if (loading_) return;
    Guarded("Controls_Save", 0, [&] {
        BuildPortSettings();
        ControlsSave();
        return 0;
    });
    Refresh();
}

void SettingsDialogLogic::PortChosen(int port) {
    if (loading_) return;
    if (TestPort(port, false)) {
        chosenPort = port;
        listPort = port;
    } else {
        LoadingGuard guard(loading_);
        listPort = chosenPort;
    }
    Refresh();
}

// The record changes model first; only then do the reloads show that model's values.
void SettingsDialogLogic::ModelChosen(int model) {
    if (loading_) return;
    Guarded("Controls_Load", 0, [&] {
        parent_.Settings().ChangeDRType(model);
        ControlsLoad();
        ShowPortSettings();
        return 0;
    });
    Refresh();
}

void SettingsDialogLogic::Ok() {
    Guarded("Controls_Save", 0, [&] {
        BuildPortSettings();
        ControlsSave();
        return 0;
    });
}

// Closes the upload window's port if it is open and does not reopen it, whatever the result. A
// failed open arrives as an exception and becomes false.
bool SettingsDialogLogic::TestPort(int port, bool showMessage) {
    SerialPort& comms = parent_.Port();
    try {
        if (comms.IsOpen()) comms.Close();
        comms.Open(port, settingsText);
        comms.Close();
        return true;
    } catch (const std::exception& e) {
        if (showMessage) MyMsgBox(GetLanguageText(kPortWordText) + std::to_string(port) + " - " + e.what());
        return false;
    }
}

// Tries ports 1 to 100 and asks after each hit whether to go on; No picks that port and stops. The
// closing summary appears either way: hits on 1 and 4 with a No at 4 give 4 checked, 2 found and
// the list "1,4".
void SettingsDialogLogic::FindPort() {
    int probed = 0;
    int found = 0;
    std::string list;
    Guarded("FindPort", 0, [&] {
        for (int port = 1; port <= 100; ++port) {
            probed = port;
            status = GetLanguageText(kCheckingPortText) + std::to_string(port);
            Refresh();
            if (!deviceExists(port) || !TestPort(port, false)) continue;
            ++found;
            list += (list.empty() ? "" : ",") + std::to_string(port);
            const std::string question = GetLanguageText(kPortWordText) + " " + std::to_string(port) + " " +
                                         GetLanguageText(kPortOkText) + "\r\n" + GetLanguageText(kCarryOnLookingText) +
                                         " ";
            if (MyMsgBox(question, vbYesNo + vbQuestion) == vbNo) {
                // Ports above kListedPorts have no entry in the list, so they are reported but not
                // chosen.
                if (port <= kListedPorts) PortChosen(port);
                break;
            }
        }
        return 0;
    });
    MyMsgBox(GetLanguageText(kPortsCheckedText) + " " + std::to_string(probed) + "\r\n" +
             GetLanguageText(kPortsFoundText) + " " + std::to_string(found) + "\r\n" + GetLanguageText(kPortListText) +
             " " + list);
    Refresh();
}

}  // namespace terva
