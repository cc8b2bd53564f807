#pragma once
// "Communication Settings": the port, line settings, flow control, delay,
// model and upload options of the current logger model, applied to the
// upload window's record and saved as each is changed; and the port finder.
#include <functional>
#include <string>

namespace terva {

class Communications;

class SettingsDialogLogic {
public:
    explicit SettingsDialogLogic(Communications& parent);

    static constexpr int kBauds[] = {300, 600, 1200, 2400, 9600, 14400, 19200, 115200};
    static constexpr int kListedPorts = 40;

    // What the controls show; -1 where a group has nothing selected.
    int chosenPort = 1;
    int listPort = -1;
    int baud = -1;
    int parity = -1;    // 0 None, 1 Odd, 2 Even
    int dataBits = -1;  // 0 "7", 1 "8"
    int stopBits = -1;  // 1 or 2
    int handshaking = -1;
    int drType = -1;
    std::string pauseText;
    bool crcCheck = false;
    bool printAsWell = false;
    bool stripLineNumber = false;
    bool reformatDate = false;
    std::string settingsText;
    std::string status;
    // Set when the delay box holds no whole number: nothing else is lost,
    // the stored delay stays.
    std::string pauseProblem;

    void Load();
    void ControlsLoad();
    void ShowPortSettings();
    void BuildPortSettings();
    void ControlsSave();
    // A click on an option, the baud list or a check box, or a change of the
    // delay text: the record and the settings file follow at once.
    void Changed();
    void PortChosen(int port);
    void ModelChosen(int model);
    void Ok();

    // Opens and closes the port on the upload window's port; false with the
    // reason shown (when asked) when it cannot be opened.
    bool TestPort(int port, bool showMessage);
    void FindPort();
    // Whether a port number stands for a device at all; the finder opens
    // only those, since opening a terminal raises its DTR line.
    std::function<bool(int port)> deviceExists;

    bool Loading() const { return loading_; }
    std::function<void()> refresh;

private:
    void Refresh();
    Communications& parent_;
    bool loading_ = false;
};

}  // namespace terva
