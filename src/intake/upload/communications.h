#pragma once
// The upload window's logic without Qt: the settings record of the current
// logger model, the conversation with the logger (wake-up, lines with
// checksums answered by ACK or NAK, raw characters), the upload run into a
// new post file, the communication trace, the print copy and what the window
// shows (status, indicators, terminal text, buttons). Everything runs on the
// UI thread: waits let the port's events, the one-second timers and the
// window's own events run.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "intake/upload/upload_settings.h"
#include "platform/serial/serial_port.h"

namespace terva {

// The window that runs an upload without showing this one.
class IUploadParent {
public:
    virtual ~IUploadParent() = default;
    virtual void Status(std::string_view text) = 0;
    virtual void ClearProcessStatus() = 0;
    virtual void ProcessStatus(double completion) = 0;
};

// Quit reasons.
enum QuitCode : int {
    QuitNone = 0,
    QuitSilence = 2,
    QuitRetries = 3,
    QuitUserCancel = 4,
    QuitPrinter = 5,
    QuitFile = 6,
    QuitNoHeader = 7,
    QuitAllLines = 8,
};
std::string QuitReasonText(int code);

// Checks and removes the checksum after a line's last comma: the sum of the
// character codes up to and including that comma. Totals are kept whole, so
// a long line or a damaged field is a plain failure.
bool CheckCRC(std::string& line);
// Removes everything up to and including the first comma.
void RemoveLineNumber(std::string& line);

// Indicator indices of the window.
enum LedIndex : int { LedRts = 4, LedDtr = 5, LedCd = 9, LedDsr = 10, LedCts = 11, LedReceive = 12, LedTransmit = 13 };
constexpr std::uint32_t kLedFalse = 0x00C000;  // RGB(0,192,0), as 0xBBGGRR
constexpr std::uint32_t kLedTrue = 0xFF0000;   // RGB(0,0,255)
constexpr std::uint32_t kButtonFace = 0xF0F0F0;
constexpr std::uint32_t kAttention = 0x9F97F1;  // RGB(241,151,159)
constexpr std::uint32_t kWhite = 0xFFFFFF;
std::uint32_t LogicalColour(bool state);

class Communications {
public:
    // The clock in milliseconds; the pump runs the window's pending events.
    Communications(SerialPort& port, std::function<double()> nowMs, std::function<void()> pump = {});
    virtual ~Communications();
    Communications(const Communications&) = delete;
    Communications& operator=(const Communications&) = delete;

    UploadSettings& Settings() { return settings_; }
    SerialPort& Port() { return port_; }

    // --- window lifecycle
    void Load();
    void Activate();
    // Closing: false while an upload runs, which is asked to stop instead;
    // the window closes once the run has ended (CloseWanted).
    bool QueryClose();
    bool CloseWanted() const { return closeWanted_; }
    void Unload();

    // --- the upload
    bool UploadLogger(IUploadParent& parent);
    bool Upload();
    // The Upload/Cancel button (index 2); also what Cancel does.
    void UploadOrCancel();
    void Cancel() { UploadOrCancel(); }
    bool Uploading() const { return fi_Uploading; }
    int QuitUpload() const { return fi_QuitUpload; }
    std::string QuitReason() const { return QuitReasonText(fi_QuitUpload); }
    int LinesIn() const { return fi_LinesIn; }
    int LinesExpected() const { return fi_LinesExpected; }
    int ErrorCount() const { return errorCount_; }
    long RawCount() const { return rawCount_; }
    bool UserMode() const { return fi_UserMode; }
    // The last upload failed and a box told the user why.
    bool FailureTold() const { return failureTold_; }
    // The new post file's full path, "" before the first upload.
    std::string PostFilePath() const;
    const std::string& PostFileText() const { return postFileText_; }
    // The folder new post files go to.
    std::string PostFolder() const;

    // --- the conversation
    bool GetHeader();
    void SendToLogger(std::string_view text, std::string_view label);
    void SendAndWait(std::string_view text, std::string_view label, double ms);
    void SendText(std::string_view text, std::string_view label);
    void MyPauseD(double ms);
    bool SendCommandsFromFile(const std::string& device);
    void OnComm(int event);
    bool GetLine();
    void RestartCountDown();
    void TimerTick(int index);
    // Runs the ticks that are due; the window calls it between events.
    void RunDueTimers();

    // --- the port
    bool OpenCommunications();
    void ClosePort();
    void SwitchRts();
    void SwitchDtr();

    // --- the terminal area
    // A key typed there; answers whether it stays visible in the box.
    bool TerminalKey(char key);
    bool TerminalActive() const { return terminalActive_; }

    // --- what the window shows
    struct View {
        std::string status;
        std::int64_t statusColour = -1;
        std::array<std::uint32_t, 14> leds{};
        std::string terminal;
        std::uint32_t postFileBack = kWhite;
        std::string portCaption = "1";
        std::uint32_t portBack = kWhite;
        std::uint32_t portFore = 0;
        std::string uploadCaption;
        std::string closeCaption;
        std::string editCaption;
        bool idleButtonsEnabled = true;  // Edit, Close, Help, Settings, Post, view
        bool defaultButtons = true;      // Enter uploads, Esc closes
        bool hourglass = false;
    };
    const View& Shown() const { return view_; }
    std::function<void()> refresh;

    bool showLeds = true;
    bool showText = false;
    bool commsTrace = false;
    bool echo = true;

    void DisplayPortStatus();
    void DisplayMSCOMMStatus();
    void DisplayCommandStatus();
    void DisplayLed(int index, bool state);
    void AddTerminalText(std::string_view text);
    void Status(std::string_view text, std::int64_t colour = -1);
    void ClearProcessStatus();
    void ProcessStatus(double completion);

    // --- the communication trace, "COMTRACE.TXT" in the program folder
    void ShowCommsTrace(std::string_view text);
    void CloseCommsTrace();
    static std::string CommsTracePath();

    // --- the print copy
    bool OpenPrintFile();
    bool PrintLine();
    void PrintPostFile();
    std::string PrintCopyPath() const;
    // Prints the lines on the program's printer and ends the job; true when
    // printed. Tests replace it.
    std::function<bool(const std::vector<std::string>&)> printLines;

    // Saves the record and the display keys.
    void Controls_Save();

    // The line being received.
    const std::string& LineBuffer() const { return lineBuffer_; }

protected:
    // Writes a line to the print copy; false when the write failed.
    virtual bool WritePrintCopy(std::string_view line);

private:
    void DoEvents(int maxWaitMs);
    // Writes to an open port and lights the transmit indicator.
    void Transmit(std::string_view text);
    bool OpenPostFile();
    bool SaveLine();
    void ClosePostFile();
    bool OpenCommPort();
    void ShowProcedureErrors(bool& ok);
    void EndSteps(int from, bool& ok, bool judge);
    void FormTrace(std::string_view text, int type);
    bool ReceiveCharacters();
    void ReportPortError(std::string_view text);
    void Refresh();

    SerialPort& port_;
    std::function<double()> nowMs_;
    std::function<void()> pump_;
    UploadSettings settings_;
    IUploadParent* parent_ = nullptr;

    bool fi_Uploading = false;
    int fi_QuitUpload = QuitNone;
    bool waitingForHeader_ = false;
    bool fi_HeaderComing = false;
    bool fi_ReceiveBusy = false;
    std::string lineBuffer_;
    int fi_LinesIn = 0;
    int fi_LinesExpected = 0;
    int errorCount_ = 0;
    long rawCount_ = 0;
    double countDown_ = 3;
    bool fi_UserMode = true;
    bool terminalActive_ = false;
    bool closeWanted_ = false;
    bool inUpload_ = false;
    bool failureTold_ = false;

    std::array<bool, 4> timerOn_{};
    std::array<double, 4> timerDue_{};

    std::FILE* postFile_ = nullptr;
    std::string postFileText_;
    std::FILE* printFile_ = nullptr;
    int traceFile_ = 0;
    View view_;
};

}  // namespace terva
