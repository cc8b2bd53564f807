/*
 * Takes readings from a data logger over a serial port into a post file, with an optional printed
 * copy, and lets the same window act as a simple terminal. A run goes through Upload: the files
 * and the port are opened, GetHeader wakes the logger, and a loop calls DoEvents until
 * fi_QuitUpload holds a reason; EndSteps then closes up and judges the result. Port events and the
 * four software timers are served from DoEvents, which the pauses also call, so handlers can be
 * entered again during a wait. Flags such as fi_Uploading, inUpload_ and fi_ReceiveBusy keep those
 * nested calls apart.
 */
#include "intake/upload/communications.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/cprinter.h"
#include "intake/intake_keys.h"
#include "intake/posting/post_file_names.h"
#include "intake/posting/posting_options.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_lists.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"

namespace terva {

namespace {

// The upload's statuses and the port's events and errors.
constexpr std::int32_t kWaitingStatus = 14050;
constexpr std::int32_t kWakingStatus = 14051;
constexpr std::int32_t kRingingStatus = 14052;
constexpr std::int32_t kEndOfFileStatus = 14053;
constexpr std::int32_t kBreakStatus = 14054;
constexpr std::int32_t kCtsTimeoutStatus = 14055;
constexpr std::int32_t kDsrTimeoutStatus = 14056;
constexpr std::int32_t kCdTimeoutStatus = 14057;
constexpr std::int32_t kFramingText = 14058;
constexpr std::int32_t kOverrunText = 14059;
constexpr std::int32_t kRxOverflowText = 14060;
constexpr std::int32_t kParityText = 14061;
constexpr std::int32_t kTxFullText = 14062;
constexpr std::int32_t kUnknownEventStatus = 14063;
constexpr std::int32_t kQuitOrIgnoreTitle = 14064;
constexpr std::int32_t kRetryStatus = 14065;
constexpr std::int32_t kUploadingStatus = 14066;
constexpr std::int32_t kOpenPortText = 14067;
constexpr std::int32_t kErrorText = 14068;
constexpr std::int32_t kPrintingStatus = 14069;
constexpr std::int32_t kCancelUploadQuestion = 14070;

// CR ends a logger line, and ACK or NAK answers it when checksums are on. A received LF is dropped
// with the other control characters.
constexpr char kCR = 13;
constexpr char kLF = 10;
constexpr char kESC = 27;
constexpr char kACK = 6;
constexpr char kNAK = 21;
// Longer than any logger line; what comes after it until CR is dropped, so a
// stream without line ends cannot grow the buffer without bound.
constexpr std::size_t kMaxLine = 4096;
// A command file line longer than this is not a command.
constexpr std::size_t kMaxCommandLine = 4096;
// The terminal text is checked against these sizes before new text is added, see AddTerminalText.
constexpr int kTerminalLimit = 512;
constexpr int kTerminalKeep = 1024;

// Puts a blank where the minus sign would stand: 5 gives " 5" and -3 gives "-3". Callers can
// therefore append a count straight after a text.
std::string Leading(long long n) { return (n < 0 ? "" : " ") + std::to_string(n); }

// Val, with a number beyond any range read as no number (NaN).
double LeadingValue(std::string_view text) {
    try {
        return Val(text);
    } catch (const VbError&) {
        return std::nan("");
    }
}

// The number a line begins with, rounded, kept within an int.
int LeadingNumber(const std::string& line) {
    // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives
    // 4.
    const double value = std::nearbyint(LeadingValue(line));
    // The range test is negated so that NaN, which fails both comparisons, also ends up as 0.
    // Casting a double outside the int range would be undefined.
    if (!(value > -1e9 && value < 1e9)) return 0;
    return static_cast<int>(value);
}

// The lines on the program's printer, a new page when one is full.
bool PrintOnProgramPrinter(const std::vector<std::string>& lines) {
    CPrinter printer;
    printer.SetCanvasPrinter();
    draw::Device& device = printer.Dc();
    for (const std::string& line : lines) {
        // The test comes before the line is printed and includes its height, so a line that would
        // cross the bottom edge starts the next page instead.
        if (device.CurrentY() + device.TextHeight("X") > printer.ScaleHeight()) printer.NewPage();
        device.Print(line);
    }
    printer.EndDoc();
    return true;
}

std::string TraceTime() {
    const double now = Now();
    return Format(now, "hh:nn:ss") + "." + std::to_string(Second(now));
}

}  // namespace

std::string QuitReasonText(int code) {
    switch (code) {
        case QuitNone: return "Ok";
        case QuitSilence: return "waited 3 seconds";
        case QuitRetries: return "5 retries";
        case QuitUserCancel: return "user cancel";
        case QuitPrinter: return "Printer problem";
        case QuitFile: return "file problem";
        case QuitNoHeader: return "No header line";
        case QuitAllLines: return "All lines receeived ok";
        default: return "Reason unknown:" + std::to_string(code);
    }
}

// Checks and cuts off the checksum after the last comma. The sum covers the bytes before that
// comma and the comma itself: for "AB,175" it is 65 + 66 + 44 = 175, so the line passes and
// becomes "AB". A line with no comma, or with fewer than two characters before the last one, fails
// and is left unchanged.
bool CheckCRC(std::string& line) {
    const auto comma = line.rfind(',');
    if (comma == std::string::npos || comma < 2) return false;
    const double sent = std::nearbyint(LeadingValue(std::string_view(line).substr(comma + 1)));
    long long total = 0;
    // The cast makes bytes above 127 count as 128 to 255; where char is signed they would
    // otherwise lower the sum.
    for (std::size_t i = 0; i <= comma; ++i) total += static_cast<unsigned char>(line[i]);
    // The checksum is cut off even when the sums differ. A sent sum too large to read is NaN,
    // which equals nothing, so that line fails.
    line.resize(comma);
    return sent == static_cast<double>(total);
}

// Drops everything up to and including the first comma, so "12,3.5,7" becomes "3.5,7". A line
// without a comma stays as it is.
void RemoveLineNumber(std::string& line) {
    const auto comma = line.find(',');
    if (comma != std::string::npos) line.erase(0, comma + 1);
}

std::uint32_t LogicalColour(bool state) { return state ? kLedTrue : kLedFalse; }

Communications::Communications(SerialPort& port, std::function<double()> nowMs, std::function<void()> pump)
    : port_(port), nowMs_(std::move(nowMs)), pump_(std::move(pump)) {
    view_.leds.fill(kButtonFace);
    printLines = PrintOnProgramPrinter;
    // The handler captures this object, so the port must outlive it and the destructor has to take
    // the handler off again.
    port_.onEvent = [this](int event) { OnComm(event); };
}

Communications::~Communications() {
    // Taken off first, so that no port event can call into the object while its files are being
    // closed.
    port_.onEvent = nullptr;
    ClosePostFile();
    if (printFile_ != nullptr) std::fclose(printFile_);
    CloseFileNumber(traceFile_);
}

void Communications::Refresh() {
    if (refresh) refresh();
}

void Communications::FormTrace(std::string_view text, int type) { ProcedureTraceL(12, "DRCommunications", type, text); }

// ---------------------------------------------------------------- lifecycle

void Communications::Load() {
    settings_.Load();
    // Settings that cannot be read are reported and the options keep the values they have; loading
    // goes on.
    try {
        showText = IsNonZero(GetLocalSetting(keys::UploadShowUserText)) != 0;
        commsTrace = IsNonZero(GetLocalSetting(keys::UploadCommsTrace)) != 0;
        echo = IsNonZero(GetLocalSetting(keys::UploadEcho)) != 0;
    } catch (...) {
        ErrorReport("FCommunications:Load()");
    }
    showLeds = true;
    ShowCommsTrace("Form_Load()");
    DisplayPortStatus();
    DisplayCommandStatus();
    ShowCommsTrace("/Form_Load()");
}

void Communications::Activate() {
    ShowCommsTrace("Form_Activate():BackFromOtherForm=False");
    // A box shown during a run hands the focus back here: the run goes on.
    if (!inUpload_) fi_Uploading = false;
    // Set before the displays below, because DisplayPortStatus does nothing outside user mode.
    fi_UserMode = true;
    terminalActive_ = false;
    DisplayPortStatus();
    DisplayCommandStatus();
    ShowCommsTrace("/Activate():UserMode=True");
}

bool Communications::QueryClose() {
    if (inUpload_) {
        // The run's wait still uses this window: ask to stop it and close
        // once it has ended.
        closeWanted_ = true;
        // UploadOrCancel asks the user. Only a yes sets QuitUserCancel; after a no the wish to
        // close is withdrawn again. Either way the answer here is false, because Upload is still
        // on the call stack and uses this object.
        if (fi_Uploading) UploadOrCancel();
        if (fi_QuitUpload != QuitUserCancel) closeWanted_ = false;
        return false;
    }
    return true;
}

void Communications::Unload() {
    Controls_Save();
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    SaveLocalSetting(keys::UploadShowUserLeds, flag(showLeds));
    SaveLocalSetting(keys::UploadShowUserText, flag(showText));
    SaveLocalSetting(keys::UploadCommsTrace, flag(commsTrace));
    SaveLocalSetting(keys::UploadEcho, flag(echo));
    // Comes after the settings are saved and before the port is closed; ClosePort writes to the
    // procedure trace and not to this file.
    CloseCommsTrace();
    ClosePostFile();
    ClosePort();
}

void Communications::Controls_Save() { settings_.Save(); }

// ------------------------------------------------------------------ waiting

void Communications::DoEvents(int maxWaitMs) {
    // One turn of the event loop: wait for input up to the given time, let the window handle its
    // messages, hand port events to OnComm, then run the timers that are due. Timers come last, so
    // characters that have just arrived restart the silence countdown before it is lowered.
    port_.WaitForInput(maxWaitMs);
    if (pump_) pump_();
    port_.DispatchEvents();
    RunDueTimers();
}

// Waits without blocking: port events and timers go on being served, so a line can arrive or
// fi_QuitUpload can change during the pause. At least one turn is made, even for 0 ms. Outside a
// run fi_Uploading is false and the pause ends after that single turn.
void Communications::MyPauseD(double ms) {
    const double start = nowMs_();
    const double end = start + ms;
    const double limit = start + 30000;
    ShowCommsTrace("MyPauseD(): " + std::to_string(static_cast<long long>(ms)) + " ms START");
    for (;;) {
        const double left = end - nowMs_();
        // Waits in slices of at most 10 ms. Adding 0.999 rounds up, so with 0.4 ms left the wait
        // is 1 ms and not a busy loop of zero waits, while 10 stays 10.
        DoEvents(left <= 0 ? 0 : static_cast<int>(std::min(left, 10.0) + 0.999));
        // A cancel cuts the pause short. Other reasons to quit leave fi_Uploading set, so the
        // pause then runs to its end.
        if (!fi_Uploading) {
            ShowCommsTrace("---User Cancel:fi_Uploading=False , so EXIT PAUSE()");
            break;
        }
        // No pause lasts much beyond 30 seconds, whatever the interline setting says: one of 45000
        // ms ends just after 30000.
        if (nowMs_() > limit) {
            ShowCommsTrace("---> 30 secs, so EXIT PAUSE()");
            break;
        }
        if (nowMs_() >= end) break;
    }
    ShowCommsTrace("/MyPauseD():pause=" + std::to_string(static_cast<long long>(ms)) +
                   " :actual=" + std::to_string(static_cast<long long>(nowMs_() - start)) + " ms END");
}

// Gives the logger its full waiting time again. It is called for what goes to the logger during a
// run and for each batch received, so the countdown reaches zero only after real silence.
void Communications::RestartCountDown() {
    // A running timer keeps its next due time. Moving it on each call would let steady traffic
    // push the tick away for good.
    if (!timerOn_[0]) {
        timerOn_[0] = true;
        timerDue_[0] = nowMs_() + 1000;
    }
    countDown_ = settings_.countDownStart;
}

void Communications::RunDueTimers() {
    for (int i = 0; i < 4; ++i) {
        if (!timerOn_[i]) continue;
        const double now = nowMs_();
        if (now < timerDue_[i]) continue;
        // Set before the tick runs, so a tick that lets events through finds its timer already
        // moved on. A timer due at 5000 and served at 5040 is next due at 6000. Served at 9000
        // after a stall, it is due again at 9000, so one extra tick follows and the others missed
        // are not made up.
        timerDue_[i] = std::max(timerDue_[i] + 1000, now);
        TimerTick(i);
    }
}

void Communications::TimerTick(int index) {
    try {
        switch (index) {
            case 0:
                // Timer 0 is the silence countdown. From 3, the value left after a complete line,
                // the ticks give 2 and 1, which are shown as a status, and then 0, which ends the
                // run.
                countDown_ -= 1;
                if (countDown_ > 2) {
                    ShowCommsTrace("waiting " + std::to_string(static_cast<int>(countDown_)));
                } else if (countDown_ > 0) {
                    Status(GetLanguageText(kWaitingStatus) + " " + Leading(static_cast<int>(countDown_)) + "...");
                } else {
                    // This is also the normal end of a transfer, since the run waits for the
                    // logger to fall silent. ShowProcedureErrors decides from the line counts
                    // whether it was a success.
                    fi_QuitUpload = QuitSilence;
                    ShowCommsTrace("count-down= " + std::to_string(static_cast<int>(countDown_)) +
                                   ", so set Quit because: " + QuitReasonText(QuitSilence));
                }
                DisplayMSCOMMStatus();
                break;
            case 1:
                // Timers 1 and 2 are not stopped by their own tick. They go on once a second until
                // EndSteps clears them, putting out a light that was set in between.
                view_.leds[LedTransmit] = kButtonFace;
                Refresh();
                // The logger's lines change without an event of their own.
                DisplayMSCOMMStatus();
                break;
            case 2:
                view_.leds[LedReceive] = kButtonFace;
                Refresh();
                break;
            case 3: timerOn_[3] = false; break;
            default: break;
        }
    } catch (...) {
        ShowCommsTrace("Timer():index=" + std::to_string(index));
        ErrorReport("FCommunications:Timer():index=" + std::to_string(index));
    }
}

// ------------------------------------------------------------------ sending

void Communications::SendToLogger(std::string_view text, std::string_view label) {
    // Restarted before sending, so the logger has the whole waiting time to answer. SendText
    // leaves this out, so keys typed in the terminal do not start the silence countdown.
    RestartCountDown();
    ShowCommsTrace("send: " + std::string(label));
    Transmit(text);
}

void Communications::Transmit(std::string_view text) {
    // With the port closed the text is dropped without a report. That can happen in mid-run, when
    // the user answers a port error with Cancel.
    if (!port_.IsOpen()) return;
    port_.Write(text);
    // Started once and then left running, so the light can go out less than a second after a later
    // write.
    if (!timerOn_[1]) {
        timerOn_[1] = true;
        timerDue_[1] = nowMs_() + 1000;
    }
    DisplayLed(LedTransmit, false);
}

void Communications::SendAndWait(std::string_view text, std::string_view label, double ms) {
    SendToLogger(text, label);
    MyPauseD(ms);
}

void Communications::SendText(std::string_view text, std::string_view label) {
    ShowCommsTrace("SEND: " + std::string(label));
    Transmit(text);
}

// Wakes the logger with the key sequence of its model and tells whether data is coming.
// ReceiveCharacters does the detecting: while waitingForHeader_ is set, the first character to
// arrive sets fi_HeaderComing. Both flags must be set up before the first send, or an early answer
// would be missed. waitingForHeader_ is cleared again on each way out.
bool Communications::GetHeader() {
    const int model = settings_.drType;
    Status(GetLanguageText(kWakingStatus));
    ShowCommsTrace("GetHeader:DRType= " + LoggerType(model));
    RestartCountDown();
    waitingForHeader_ = true;
    fi_HeaderComing = false;
    const std::string cr(1, kCR);
    bool respondingTrace = false;
    switch (model) {
        case LoggerOriginal:
        case Logger503DR:
            // These models get a fixed sequence of four keys, one second apart. An early answer
            // does not shorten it; the result is looked at after the switch.
            SendAndWait("p", "p", 1000);
            SendAndWait("p", "p", 1000);
            SendAndWait(cr, "[cr]", 1000);
            SendAndWait(cr, "[cr]", 1000);
            respondingTrace = true;
            break;
        case Logger503DRModel3:
            SendAndWait("p", "p", 1000);
            SendAndWait("p", "p", 1000);
            SendAndWait(cr, "[cr]", 1000);
            // After the first three keys, "p" and CR are repeated up to five times, about two
            // seconds a try. An answer ends the loop, and so does a reason to quit, for instance
            // the silence countdown running out.
            for (int tries = 5; tries >= 1; --tries) {
                if (fi_HeaderComing) break;
                if (fi_QuitUpload != QuitNone) {
                    waitingForHeader_ = false;
                    return false;
                }
                SendAndWait("p", "p", 1000);
                SendAndWait(cr, "[cr]", 1000);
                ShowCommsTrace("--try=" + std::to_string(tries) +
                               ":MSComm.InBufferCount=" + std::to_string(port_.IsOpen() ? port_.InBufferCount() : 0));
            }
            respondingTrace = true;
            break;
        case Logger503TDR: {
            // Cancel leaves fi_QuitUpload at QuitNone. ShowProcedureErrors has no text for that,
            // so the run ends without a further box.
            if (MyMsgBox(GetLanguageText(14040), vbOKCancel + vbExclamation) == vbCancel) {
                waitingForHeader_ = false;
                return false;
            }
            bool answered = false;
            for (int tries = 0; tries < 5; ++tries) {
                // Up to five escapes at 200 ms, so about one second passes before this model is
                // taken not to answer.
                SendAndWait(std::string(1, kESC), "[esc]", 200);
                if (fi_HeaderComing) {
                    ShowCommsTrace("---responding !");
                    answered = true;
                    break;
                }
                if (fi_QuitUpload != QuitNone) {
                    waitingForHeader_ = false;
                    return false;
                }
            }
            if (!answered) {
                ShowCommsTrace("---not coming, so assume 503TDR already awake...");
                // With no answer the logger is taken to be awake already, and the flag is set by
                // hand. From here on this branch reports success, and a logger that is really
                // silent is found out later by the countdown in Upload.
                fi_HeaderComing = true;
            }
            SendAndWait("p", "p", 1000);
            SendAndWait("z", "z", 1000);
            SendAndWait("z", "z", 1000);
            // The pause is only 1 ms because the data should follow this CR; the waiting is left
            // to the loop in Upload.
            SendAndWait(cr, "[cr]", 1);
            ShowCommsTrace("Sent p z z [cr]...");
            break;
        }
        case LoggerElite: SendCommandsFromFile("elite"); break;
        default: SendCommandsFromFile("cnc"); break;
    }
    if (fi_HeaderComing) {
        if (respondingTrace) ShowCommsTrace("---responding !");
        waitingForHeader_ = false;
        ShowCommsTrace("/GetHeader():EXIT:fi_HeaderComing=True");
        return true;
    }
    // A stop the user asked for during the wake-up stays the reason: the
    // upload then ends quietly instead of blaming the cable or the logger.
    if (fi_QuitUpload != QuitUserCancel) fi_QuitUpload = QuitNoHeader;
    ShowCommsTrace("---HeaderComing=False, so quit because: " + QuitReasonText(fi_QuitUpload));
    waitingForHeader_ = false;
    ShowCommsTrace("/GetHeader():EXIT:fi_HeaderComing=False");
    return false;
}

// Plays the device's command file to the logger one character at a time, 50 ms apart, with the
// interline pause after each line. The line end itself is not sent; a CR has to be written as \r.
// Without a command file nothing is sent and the result is still true, so GetHeader then sees that
// no header came.
bool Communications::SendCommandsFromFile(const std::string& device) {
    const std::string commands = AppFullPath(device + "_commands.txt");
    const std::string tracePath = AppFullPath(device + "_trace.txt");
    ShowCommsTrace("SendCommandsFromFile= " + commands + " :Interline delay=" + std::to_string(settings_.pause) +
                   " ms START");
    int traceFile = 0;
    int commandFile = 0;
    bool ok = true;
    try {
        if (FileExistsAPI(commands)) {
            if (OpenFile(tracePath, traceFile, OpenAppend))
                terva::PrintLine(traceFile, "commands sent at: " + Format(Now(), "d mmm yyyy  hh:nn:ss"));
            if (OpenFile(commands, commandFile, OpenInput)) {
                std::string line;
                while (LineInput(commandFile, line, kMaxCommandLine)) {
                    for (std::size_t i = 0; i < line.size(); ++i) {
                        std::string send(1, line[i]);
                        std::string label = send;
                        if (line[i] == '\\') {
                            label = "\\";
                            if (i + 1 >= line.size()) {
                                send.clear();
                            } else {
                                const char next = line[++i];
                                send = std::string(1, next);
                                if (next == 'n')
                                    send = std::string(1, kLF), label = "[lf]";
                                else if (next == 'r')
                                    send = std::string(1, kCR), label = "[cr]";
                                else if (next == 'e')
                                    send = std::string(1, kESC), label = "[esc]";
                            }
                        }
                        SendAndWait(send, label, 50);
                    }
                    // The trace file is optional: the commands are sent even if it could not be
                    // opened.
                    if (traceFile != 0) terva::PrintLine(traceFile, "pause:" + std::to_string(settings_.pause));
                    MyPauseD(settings_.pause);
                }
            }
        }
    } catch (...) {
        const std::string where = "SendCommandsFromFile():device=" + device + " :file=" + commands;
        ShowCommsTrace(where);
        ErrorReport("FCommunications:" + where);
        ok = false;
    }
    // Both closes stand after the try block, so they are reached after an error as well.
    CloseFileNumber(commandFile);
    CloseFileNumber(traceFile);
    ShowCommsTrace("/SendCommandsFromFile():FINISH");
    return ok;
}

// ---------------------------------------------------------------- receiving

void Communications::OnComm(int event) {
    if (event == SerialReceive) {
        // Reading a line can pause for its ACK or NAK, and that pause dispatches events again. The
        // nested call must not read: it would add to lineBuffer_ while GetLine still works on it.
        // The characters stay in the port, and the outer loop in ReceiveCharacters picks them up.
        if (fi_ReceiveBusy) {
            ShowCommsTrace("Comms busy:fi_ReceiveBusy=True, so exit and try again");
            return;
        }
        fi_ReceiveBusy = true;
        try {
            ReceiveCharacters();
        } catch (const std::exception& e) {
            // Errors are held here so that the end of the method is still reached and the busy
            // flag cleared. If it stayed set, later receive events would be turned away.
            ShowCommsTrace(std::string("Error:fi_ReceiveBusy=True :") + e.what());
        } catch (...) {
            ShowCommsTrace("Error:fi_ReceiveBusy=True :");
        }
    } else {
        switch (event) {
            case SerialSendDone:
                DisplayLed(LedTransmit, false);
                DisplayLed(LedReceive, true);
                // Its timer puts it out as after a receive: with no logger
                // answering nothing else would.
                if (!timerOn_[2]) {
                    timerOn_[2] = true;
                    timerDue_[2] = nowMs_() + 1000;
                }
                break;
            case SerialCtsChange:
            case SerialDsrChange:
            case SerialCdChange: break;
            case SerialRing: Status(GetLanguageText(kRingingStatus)); break;
            case SerialEndOfFile: Status(GetLanguageText(kEndOfFileStatus)); break;
            case SerialBreak: Status(GetLanguageText(kBreakStatus)); break;
            case SerialCtsTimeout: Status(GetLanguageText(kCtsTimeoutStatus)); break;
            case SerialDsrTimeout: Status(GetLanguageText(kDsrTimeoutStatus)); break;
            case SerialCdTimeout: Status(GetLanguageText(kCdTimeoutStatus)); break;
            case SerialFrameError: ReportPortError(GetLanguageText(kFramingText)); break;
            case SerialOverrun: ReportPortError(GetLanguageText(kOverrunText)); break;
            case SerialRxOverflow: ReportPortError(GetLanguageText(kRxOverflowText)); break;
            case SerialParityError: ReportPortError(GetLanguageText(kParityText)); break;
            case SerialTxFull: ReportPortError(GetLanguageText(kTxFullText)); break;
            default: Status(GetLanguageText(kUnknownEventStatus) + std::to_string(event)); break;
        }
    }
    DisplayPortStatus();
    fi_ReceiveBusy = false;
}

// OK ignores the error and the run goes on. Cancel closes the port and ends pauses through
// fi_Uploading, but gives no reason to quit, so the loop in Upload ends when the silence countdown
// runs out.
void Communications::ReportPortError(std::string_view text) {
    ShowCommsTrace(text);
    if (MyMsgBox(text, vbOKCancel, GetLanguageText(kQuitOrIgnoreTitle)) == vbCancel) {
        port_.Close();
        fi_Uploading = false;
    }
}

// Empties the port's input buffer. Outside a run the characters go only to the terminal text.
// During a run they are either written as raw bytes or gathered into lines that pass through
// GetLine, PrintLine and SaveLine in that order.
bool Communications::ReceiveCharacters() {
    RestartCountDown();
    DisplayLed(LedReceive, false);
    if (!timerOn_[2]) {
        timerOn_[2] = true;
        timerDue_[2] = nowMs_() + 1000;
    }
    // The port is tested again for each character, because the pause inside GetLine lets events
    // through and one of them may close it.
    while (port_.IsOpen() && port_.InBufferCount() != 0) {
        char c = 0;
        const bool got = port_.ReadChar(c);
        if (waitingForHeader_) {
            if (!got) {
                ShowCommsTrace("Waiting for header and received: zero length string !");
            } else {
                const auto code = static_cast<unsigned char>(c);
                ShowCommsTrace("Waiting for header and received: " +
                               (code < 32 ? "(LowAscii):" + std::to_string(code) : std::string(1, c)));
                // One character of whatever kind is enough to count as an answer. It is not used
                // up here: the code below still stores it as data.
                fi_HeaderComing = true;
                waitingForHeader_ = false;
            }
        }
        if (!got) break;
        if (fi_Uploading) {
            const int model = settings_.drType;
            // These two types are stored byte for byte, without lines, checksums or counts of
            // lines. rawCount_ is what ShowProcedureErrors later judges them by.
            if (model == LoggerAny || model == LoggerCNC) {
                if (postFile_ != nullptr) {
                    // Flushed after each byte, so a full disk is noticed at once and not when the
                    // file is closed.
                    if (std::fputc(static_cast<unsigned char>(c), postFile_) == EOF || std::fflush(postFile_) != 0) {
                        fi_QuitUpload = QuitFile;
                        ShowCommsTrace("SaveLine:Error:so quit because: " + QuitReasonText(QuitFile));
                        ClosePostFile();
                    } else {
                        ++rawCount_;
                    }
                }
            } else if (c == kCR) {
                // GetLine has already changed lineBuffer_ by the time it returns: checksum, line
                // number and date are dealt with, so both copies get the finished line. A rejected
                // line is thrown away below and has to come again from the logger.
                if (GetLine()) {
                    // The logger has its ACK: the line is kept whatever
                    // becomes of the print copy.
                    PrintLine();
                    SaveLine();
                }
                lineBuffer_.clear();
                // After a complete line three seconds of silence are enough to end the run,
                // whatever longer start value RestartCountDown has set. The next characters bring
                // that value back.
                countDown_ = 3;
            } else if (c != kLF && static_cast<unsigned char>(c) >= 32 && lineBuffer_.size() < kMaxLine) {
                // Control characters are skipped, and so is whatever exceeds the length limit; the
                // line still ends at its CR.
                lineBuffer_ += c;
            }
        }
        if (fi_UserMode && showText) AddTerminalText(std::string(1, c));
    }
    DisplayLed(LedReceive, false);
    return true;
}

// Accepts or rejects the line in lineBuffer_ and edits it in place. With checksums on, the logger
// gets ACK or NAK from here; without them each line is accepted. The result tells
// ReceiveCharacters whether to keep the line.
bool Communications::GetLine() {
    bool accepted = false;
    if (!settings_.crcCheck) {
        // The first line starts with the number of lines to come. It has to be read before
        // RemoveLineNumber below, which can cut that number off.
        if (fi_LinesIn == 0) {
            fi_LinesExpected = LeadingNumber(lineBuffer_);
            ShowCommsTrace("LinesIn=0, so expecting " + std::to_string(fi_LinesExpected) + " lines");
        }
        ++fi_LinesIn;
        accepted = true;
    } else {
        ShowCommsTrace("Check CRC:line|" + lineBuffer_);
        if (CheckCRC(lineBuffer_)) {
            ShowCommsTrace("CRC ok:pause=" + std::to_string(settings_.pause) + " ms");
            // The logger is given the interline pause before it gets the ACK. A cancel during the
            // pause closes the post file, which SaveLine allows for.
            MyPauseD(settings_.pause);
            SendToLogger(std::string(1, kACK), "[ack]");
            RestartCountDown();
            if (fi_LinesIn == 0) {
                fi_LinesExpected = LeadingNumber(lineBuffer_);
                ShowCommsTrace("GetLine():CRCCheck:fi_LinesIn=0, so expecting" + std::to_string(fi_LinesExpected) +
                               " lines");
            }
            // The errors are counted in a row, so one good line clears them.
            errorCount_ = 0;
            ++fi_LinesIn;
            accepted = true;
        } else {
            ShowCommsTrace("CRC error ! - so pause 2 seconds and send NAK");
            MyPauseD(2000);
            SendToLogger(std::string(1, kNAK), "[nack]");
            RestartCountDown();
            ++errorCount_;
            Status(GetLanguageText(kRetryStatus) + Leading(errorCount_));
            // The sixth bad line in a row ends the run; the first five are each answered with a
            // NAK and shown as a retry.
            if (errorCount_ > 5) {
                fi_QuitUpload = QuitRetries;
                ShowCommsTrace("CRC mode:ErrorCount=" + std::to_string(errorCount_) +
                               ", so set Quit because:" + QuitReasonText(QuitRetries));
            }
        }
    }
    // Progress as a fraction: 12 of 48 lines gives 0.25. The test keeps out a first line without a
    // usable number, which would mean dividing by zero.
    if (fi_LinesExpected > 0) ProcessStatus(static_cast<double>(fi_LinesIn) / fi_LinesExpected);
    // For LoggerOriginal the first line loses its leading field even when stripping is switched
    // off.
    if (settings_.stripLineNumber || (settings_.drType == LoggerOriginal && fi_LinesIn == 1))
        RemoveLineNumber(lineBuffer_);
    if (settings_.reformatDate) {
        RemoveQuotes(lineBuffer_);
        // fi_LinesIn already includes this line, so dates are reformatted from the 18th line on,
        // while quotes are removed from the earlier lines too.
        if (fi_LinesIn > 17) ReformatCPNDate(lineBuffer_);
    }
    return accepted;
}

// ---------------------------------------------------------------- the run

bool Communications::UploadLogger(IUploadParent& parent) {
    FormTrace("UploadLogger()", TraceStart);
    CMousePointer pointer;
    pointer.MousePointer(vbHourglass);
    // Status and progress go to the parent while fi_UserMode is false, so the parent must stay
    // alive for the whole run.
    parent_ = &parent;
    fi_UserMode = false;
    ShowCommsTrace("UploadLogger():UserMode=False:START");
    settings_.Load();
    const bool ok = Upload();
    FormTrace(ok ? "Upload():ok" : "Upload():fail", TraceLog);
    Controls_Save();
    ShowCommsTrace("/UploadLogger():UserMode=False:FINISH");
    FormTrace("/UploadLogger():ok=" + TrueFalse(ok), TraceExit);
    return ok;
}

// One button both starts and stops a run. While inUpload_ is set but fi_Uploading is not, the run
// is opening its files and port or closing up, and a click changes nothing.
void Communications::UploadOrCancel() {
    FormTrace("cmd_DoCmd_Click():index=2", TraceStart);
    if (fi_Uploading) {
        // Words of its own: the text of the graph reports' question named
        // stepping through the sites.
        if (AskYesNo(GetLanguageText(kCancelUploadQuestion))) {
            ClosePostFile();
            // Both are needed: the reason ends the loop in Upload, and clearing fi_Uploading ends
            // a pause that is under way.
            fi_QuitUpload = QuitUserCancel;
            fi_Uploading = false;
            ShowCommsTrace("UserCancel:so quit because:" + QuitReasonText(fi_QuitUpload) + " and set Uploading=False");
        }
        FormTrace("fi_Uploading=" + TrueFalse(fi_Uploading) + ":fi_QuitUpload=" + std::to_string(fi_QuitUpload),
                  TraceDetail1);
    } else if (!inUpload_) {
        fi_UserMode = true;
        FormTrace("call Upload():fi_UserMode=True", TraceDetail1);
        Upload();
    }
    DisplayPortStatus();
    DisplayCommandStatus();
    FormTrace("/cmd_DoCmd_Click()", TraceExit);
}

bool Communications::Upload() {
    // Events are let through during a run, so a second start can arrive here while the first is
    // still on the stack.
    if (inUpload_) return false;
    // It writes the post file and waits on the logger with events let through.
    const RunHold hold(this, "Upload", [this] { fi_QuitUpload = QuitUserCancel; });
    if (!hold) return false;
    inUpload_ = true;
    bool ok = false;
    // The step at which EndSteps begins: 1 closes the port and the post file, 2 only the post
    // file, 3 neither. Each failure below picks the value that fits what has been opened so far.
    int from = 1;
    bool judge = true;
    try {
        FormTrace("Upload():fi_UserMode=" + TrueFalse(fi_UserMode) + ":fi_DRType=" + std::to_string(settings_.drType),
                  TraceStart);
        Controls_Save();
        ShowCommsTrace("Starting data transfer at: " + Format(Now(), "d mmm yyyy hh:nn:ss") +
                       " :fi_UserMode=" + TrueFalse(fi_UserMode));
        ShowCommsTrace("Print=" + std::to_string(settings_.printAsWell) +
                       " :CRCCheck=" + std::to_string(settings_.crcCheck) +
                       " :StripLineNumber=" + std::to_string(settings_.stripLineNumber) +
                       " :ReformatDate=" + std::to_string(settings_.reformatDate) + " :Baud=" + settings_.settings +
                       " :InterlineDelay=" + std::to_string(settings_.pause));
        fi_LinesIn = 0;
        fi_QuitUpload = QuitNone;
        failureTold_ = false;
        rawCount_ = 0;
        // A run starts afresh: nothing of a cancelled run or of the terminal
        // may count against this one.
        errorCount_ = 0;
        lineBuffer_.clear();
        fi_LinesExpected = 0;
        terminalActive_ = false;
        ClearProcessStatus();
        Status(GetLanguageText(kUploadingStatus));
        DisplayCommandStatus();
        DisplayPortStatus();
        // The steps form one chain, and each is tried only if the one before succeeded. The print
        // file must follow the post file, because its name is made from the post file's.
        // LoggerProfileProbe opens nothing and is not judged either.
        if (settings_.drType == LoggerProfileProbe) {
            from = 3;
        } else if (!OpenPostFile()) {
            FormTrace("OpenPostFile():fail", TraceError);
            from = 3;
        } else if (FormTrace("OpenPostFile():ok", TraceDetail1), !OpenPrintFile()) {
            FormTrace("OpenPrintFile():fail", TraceError);
            from = 2;
        } else if (FormTrace("OpenPrintFile():ok", TraceDetail1), !OpenCommunications()) {
            FormTrace("OpenCommunications():fail", TraceError);
            from = 2;
        } else {
            FormTrace("OpenCommunications():ok", TraceDetail1);
            view_.hourglass = true;
            // Must be set before GetHeader: MyPauseD stops after one turn while it is false, and
            // ReceiveCharacters would not store the data.
            fi_Uploading = true;
            DisplayCommandStatus();
            if (fi_UserMode) view_.postFileBack = kAttention;
            Refresh();
            if (!GetHeader()) {
                // A logger that does not answer is the user's to mend: the box
                // at the end says what to check; it is no fault of the program.
                FormTrace("GetHeader():fail", TraceLog);
            } else {
                FormTrace("GetHeader():ok: data lines should be coming", TraceLog);
                // From here the work is done by the events. The loop ends once something sets a
                // reason: silence, too many retries, a file error or a cancel.
                RestartCountDown();
                while (fi_QuitUpload == QuitNone) DoEvents(10);
            }
        }
    } catch (...) {
        // The port, the post file and the timers are closed all the same.
        fi_Uploading = false;
        view_.hourglass = false;
        ErrorReport("FCommunications:Upload");
        // Closing from step 1 fits wherever the error came from, since both closes test whether
        // there is something open. judge is turned off because the error has already been
        // reported.
        from = 1;
        judge = false;
    }
    view_.hourglass = false;
    EndSteps(from, ok, judge);
    inUpload_ = false;
    Refresh();
    return ok;
}

// Closes up after a run, starting at the step given. The print copy is handled whatever the step
// was, so lines received before a failure or a cancel can still be printed.
void Communications::EndSteps(int from, bool& ok, bool judge) {
    if (from <= 1) ClosePort();
    if (from <= 2) ClosePostFile();
    view_.postFileBack = kWhite;
    // Stopped before the printing and the boxes below, so the countdown cannot set a new reason
    // while they are open.
    timerOn_.fill(false);
    // The timers that put the transmit and receive lights out are stopped:
    // a run whose logger never answered would leave them lit.
    view_.leds[LedTransmit] = kButtonFace;
    view_.leds[LedReceive] = kButtonFace;
    // ClosePort above could not update the port display while this was set, so it is cleared first
    // and the display is then drawn again.
    fi_Uploading = false;
    DisplayPortStatus();
    PrintPostFile();
    Status(GetLanguageText(133) + "...");
    ClearProcessStatus();
    if (judge) ShowProcedureErrors(ok);
    // Comes after the result has been judged, because that step still writes to this trace.
    CloseCommsTrace();
    FormTrace("/Upload():lb_OK=" + TrueFalse(ok), TraceExit);
}

// Turns the reason to quit and the counts into ok and a text for the user. A cancel, or a run that
// stopped before there was a reason, gives no text and so no box, but ok stays false.
void Communications::ShowProcedureErrors(bool& ok) {
    ok = false;
    std::string text;
    const int model = settings_.drType;
    if (model != LoggerProfileProbe) {
        switch (fi_QuitUpload) {
            case QuitSilence:
                if (model == LoggerAny || model == LoggerCNC) {
                    ok = rawCount_ > 0;
                    text = GetLanguageText(ok ? 14048 : 14044);
                } else if (fi_LinesIn == 0 || (fi_LinesIn == 1 && settings_.crcCheck)) {
                    // With checksums on, a single line counts the same as none; without them it
                    // gets the next text.
                    text = GetLanguageText(14044);
                } else if (fi_LinesIn == 1) {
                    text = GetLanguageText(14045);
                } else if (settings_.crcCheck && fi_LinesIn != fi_LinesExpected) {
                    // Only checksum mode compares the counts. With 48 expected and 40 received the
                    // box names both numbers. Without checksums, two lines or more are a success
                    // whatever the first line announced.
                    text = GetLanguageText(14046) + Leading(fi_LinesExpected) + "\r\n" + GetLanguageText(14047) +
                           Leading(fi_LinesIn);
                } else {
                    ok = true;
                    text = GetLanguageText(14048);
                }
                break;
            case QuitRetries: text = GetLanguageText(14049); break;
            case QuitPrinter: text = GetLanguageText(14042); break;
            case QuitFile: text = GetLanguageText(14043); break;
            case QuitNoHeader: text = GetLanguageText(14041); break;
            default: break;
        }
    }
    ShowCommsTrace("ShowProcedureErrors():DRType=" + std::to_string(model) + "(" + LoggerType(model) +
                   "):Quit because=" + QuitReasonText(fi_QuitUpload) + " :LinesIn=" + std::to_string(fi_LinesIn) +
                   " :LinesExpected=" + std::to_string(fi_LinesExpected) + " :ok=" + TrueFalse(ok));
    Status(text);
    if (ok) {
        // A success gets a box only when the user started the run in this window; a failure gets
        // one in either mode.
        if (fi_UserMode && !text.empty()) MyMsgBox(text, vbInformation);
    } else if (!text.empty()) {
        failureTold_ = true;
        MyMsgBox(text + "...", vbExclamation);
    }
}

std::string Communications::PostFolder() const { return NewPostFilesFolder(); }

std::string Communications::PostFilePath() const {
    // There is no name until OpenPostFile has chosen one. Later the text is kept relative to the
    // folder and made whole again here.
    if (postFileText_.empty()) return {};
    return FullPath(postFileText_, PostFolder());
}

// Chooses the next free name, shows it and creates the file. False comes without a report when no
// name is found or the user declines to overwrite; other failures are raised and reported in the
// handler below.
bool Communications::OpenPostFile() {
    try {
        ShowCommsTrace("OpenPostFile(): " + PostFilePath());
        PostingOptions options;
        LoadPostingOptions(options);
        const std::string folder = PostFolder();
        std::error_code ignored;
        // An error here is passed over, because a missing folder makes the fopen below fail, and
        // that is reported.
        std::filesystem::create_directories(folder, ignored);
        const std::string path = NextFileName(folder, options.postFileFormat, "PST", [] { return Now(); });
        if (path.empty()) return false;
        postFileText_ = RelativePath(path, folder);
        Refresh();
        ClosePostFile();
        // The question is put only in user mode. In a run for a parent an existing file of that
        // name is emptied without asking.
        if (fi_UserMode && FileExistsAPI(path) && !AskOverwriteFile(path)) return false;
        // Binary mode keeps the CR LF that SaveLine writes, and the raw bytes of the other types,
        // exactly as given.
        postFile_ = std::fopen(path.c_str(), "wb");
        if (postFile_ == nullptr) Raise(vberr::PathFileAccess, "Cannot create " + path);
        return true;
    } catch (...) {
        ClosePostFile();
        ShowCommsTrace("OpenPostFile");
        ErrorReport("FCommunications:OpenPostFile");
        return false;
    }
}

void Communications::ClosePostFile() {
    if (postFile_ != nullptr) std::fclose(postFile_);
    postFile_ = nullptr;
}

bool Communications::SaveLine() {
    // Flushed line by line, so a write error shows at the line it concerns and the earlier lines
    // are already handed to the system.
    if (postFile_ != nullptr &&
        std::fwrite(lineBuffer_.data(), 1, lineBuffer_.size(), postFile_) == lineBuffer_.size() &&
        std::fputs("\r\n", postFile_) != EOF && std::fflush(postFile_) == 0)
        return true;
    if (postFile_ == nullptr && !fi_Uploading) return false;  // cancelled: the file is closed
    fi_QuitUpload = QuitFile;
    ShowCommsTrace("SaveLine:Error:so quit because: " + QuitReasonText(QuitFile));
    try {
        // Thrown and caught on the spot, so that ErrorReport has a current error with a number and
        // the path in it.
        Raise(vberr::DeviceIO, "Cannot write to the post file " + PostFilePath());
    } catch (...) {
        ErrorReport("FCommunications:SaveLine");
    }
    ClosePostFile();
    return false;
}

bool Communications::OpenCommunications() {
    try {
        ShowCommsTrace("OpenCommunications():Port=" + std::to_string(settings_.commPort) +
                       " :Settings=" + settings_.settings);
        // The port may still be open from the terminal, perhaps with other settings, so it is
        // closed before being opened again.
        ClosePort();
        port_.SetRts(true);
        return OpenCommPort();
    } catch (...) {
        ErrorReport("FCommunications:OpenCommunications");
        return false;
    }
}

bool Communications::OpenCommPort() {
    bool ok = true;
    try {
        // Opening failures are shown to the user in a box with the port number and the cause, and
        // only the result goes back to the caller.
        port_.SetHandshaking(settings_.handshaking);
        port_.Open(settings_.commPort, settings_.settings);
        // Characters left over from earlier must go, or GetHeader would take them for the logger's
        // answer.
        port_.FlushInput();
    } catch (const std::exception& e) {
        MyMsgBox(GetLanguageText(kOpenPortText) + Leading(settings_.commPort) + " :" + GetLanguageText(kErrorText) +
                     e.what(),
                 vbExclamation);
        ok = false;
    }
    DisplayPortStatus();
    return ok;
}

void Communications::ClosePort() {
    if (port_.IsOpen()) port_.Close();
    DisplayPortStatus();
    FormTrace("/ClosePort():Me.MSComm1.PortOpen=" + TrueFalse(port_.IsOpen()), TraceLog);
}

void Communications::SwitchRts() {
    port_.SetRts(!port_.Rts());
    DisplayPortStatus();
    DisplayCommandStatus();
}

void Communications::SwitchDtr() {
    port_.SetDtr(!port_.Dtr());
    DisplayPortStatus();
    DisplayCommandStatus();
}

// ---------------------------------------------------------------- terminal

bool Communications::TerminalKey(char key) {
    try {
        // The first key opens the port, so the terminal needs no separate connect step. If opening
        // fails, the key is not sent and the result is true.
        if (!port_.IsOpen()) {
            FormTrace("KeyPress():call OpenCommunications()", TraceDetail1);
            if (OpenCommunications())
                DisplayPortStatus();
            else
                FormTrace("OpenCommunications():fail", TraceError);
        }
        if (!port_.IsOpen()) return true;
        if (!terminalActive_) {
            // DisplayCommandStatus then switches the default buttons off, which stays so until
            // Activate or a new run.
            terminalActive_ = true;
            DisplayCommandStatus();
        }
        const auto code = static_cast<unsigned char>(key);
        const std::string label = code < 32 ? "[" + std::to_string(code) + "]" : "[" + std::string(1, key) + "]";
        SendText(std::string(1, key), label);
        // Once the key is sent, the result is the echo option.
        return echo;
    } catch (...) {
        ErrorReport("FCommunications:KeyPress():KeyAscii=" + std::to_string(static_cast<unsigned char>(key)));
        return true;
    }
}

void Communications::AddTerminalText(std::string_view text) {
    // ReceiveCharacters adds one character at a time, so the text reaches 512 and is then emptied
    // before the next one goes in. The view therefore stays small on a long stream.
    if (static_cast<int>(view_.terminal.size()) >= kTerminalLimit)
        view_.terminal = view_.terminal.size() >= kTerminalKeep ? view_.terminal.substr(kTerminalKeep - 1) : "";
    view_.terminal += text;
    Refresh();
}

// ---------------------------------------------------------------- displays

void Communications::DisplayLed(int index, bool state) {
    // The index is checked before it is used on the array. Without user mode the lights stay as
    // they are, since the parent shows the run.
    if (!showLeds || !fi_UserMode || index < 0 || index >= static_cast<int>(view_.leds.size())) return;
    view_.leds[static_cast<std::size_t>(index)] = LogicalColour(state);
    Refresh();
}

void Communications::DisplayPortStatus() {
    // The display stands still during a run, which is why EndSteps clears fi_Uploading before it
    // calls this.
    if (fi_Uploading || !fi_UserMode) return;
    const bool open = port_.IsOpen();
    view_.portBack = open ? 0x808000 : kWhite;
    view_.portFore = open ? kWhite : 0;
    // An open port shows its own number, a closed one the number from the settings.
    view_.portCaption = std::to_string(open ? port_.Port() : settings_.commPort);
    Refresh();
}

void Communications::DisplayMSCOMMStatus() {
    // The line states are shown only between runs; timers 0 and 1 call this on their ticks in
    // either case.
    if (fi_Uploading || !fi_UserMode) return;
    view_.leds[LedRts] = LogicalColour(port_.Rts());
    view_.leds[LedDtr] = LogicalColour(port_.Dtr());
    view_.leds[LedCd] = LogicalColour(port_.CdHolding());
    view_.leds[LedDsr] = LogicalColour(port_.DsrHolding());
    view_.leds[LedCts] = LogicalColour(port_.CtsHolding());
    Refresh();
}

void Communications::DisplayCommandStatus() {
    view_.closeCaption = GetLanguageText(106);
    view_.editCaption = GetLanguageText(111);
    // The same button starts and cancels, so its caption follows fi_Uploading. Code that changes
    // that flag has to call this afterwards.
    view_.uploadCaption = GetLanguageText(fi_Uploading ? 108 : 14027);
    view_.idleButtonsEnabled = !fi_Uploading;
    view_.defaultButtons = !terminalActive_;
    Refresh();
}

void Communications::Status(std::string_view text, std::int64_t colour) {
    if (fi_UserMode) {
        view_.status = std::string(text);
        view_.statusColour = colour;
        Refresh();
        // Lets the window paint the new text during a long step. Messages handled here can call
        // back into this object, so a caller must have its state in order before it sets a status.
        if (pump_) pump_();
        ShowCommsTrace("Status: " + std::string(text));
    } else {
        ShowCommsTrace("Status: " + std::string(text));
        if (parent_ != nullptr) parent_->Status(text);
    }
    FormTrace("Status()=" + std::string(text), TraceDetail1);
}

void Communications::ClearProcessStatus() {
    ShowCommsTrace("ClearProcessStatus()");
    if (!fi_UserMode && parent_ != nullptr) parent_->ClearProcessStatus();
}

void Communications::ProcessStatus(double completion) {
    // The fraction goes only to a parent; in user mode the progress is not shown.
    if (!fi_UserMode && parent_ != nullptr) parent_->ProcessStatus(completion);
}

// ------------------------------------------------------------ comms trace

std::string Communications::CommsTracePath() { return AppFullPath("COMTRACE.TXT"); }

// Writes one line to the communication trace, if it is switched on. Errors are swallowed, so a
// trace that cannot be written does not stop an upload.
void Communications::ShowCommsTrace(std::string_view text) {
    if (!commsTrace) return;
    try {
        // The file is opened by the first line that needs it, in append mode, and gets a heading,
        // so several runs can follow each other in one file.
        if (traceFile_ == 0) {
            if (!OpenFile(CommsTracePath(), traceFile_, OpenAppend)) return;
            // The namespace has to be named: a plain PrintLine would find the member function,
            // which takes no arguments.
            terva::PrintLine(traceFile_, std::string(57, '='));
            terva::PrintLine(traceFile_, "Communication trace on " + Format(Now(), "d mmm yyyy  hh:nn:ss"));
            terva::PrintLine(traceFile_, "Logger type: " + LoggerType(settings_.drType));
        }
        terva::PrintLine(traceFile_, TraceTime() + ": " + std::string(text));
    } catch (...) {
        CloseFileNumber(traceFile_);
    }
}

void Communications::CloseCommsTrace() { CloseFileNumber(traceFile_); }

// ------------------------------------------------------------- print copy

std::string Communications::PrintCopyPath() const {
    // The copy has the post file's name with another ending: "new/0105.PST" gives "new/0105.TMP".
    // The dot counts only after the last slash, so a dot in a folder name, as in "a.b/0105", is
    // left alone.
    const std::string path = PostFilePath();
    const auto dot = path.rfind('.');
    const auto slash = path.find_last_of("/\\");
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return stem + ".TMP";
}

bool Communications::OpenPrintFile() {
    ShowCommsTrace("OpenPrintFile():PrintAsWell=" + std::to_string(settings_.printAsWell));
    // With printing switched off there is nothing to open, and that counts as success, so the run
    // goes on.
    if (!settings_.printAsWell) return true;
    if (printFile_ != nullptr) std::fclose(printFile_);
    printFile_ = std::fopen(PrintCopyPath().c_str(), "wb");
    return printFile_ != nullptr;
}

bool Communications::WritePrintCopy(std::string_view line) {
    // False if no copy is open as well as after a failed write; PrintLine tells the two apart by
    // printFile_.
    return printFile_ != nullptr && std::fwrite(line.data(), 1, line.size(), printFile_) == line.size() &&
           std::fputs("\r\n", printFile_) != EOF;
}

bool Communications::PrintLine() {
    if (!settings_.printAsWell) return true;
    if (WritePrintCopy(lineBuffer_)) return true;
    // One report for the run; later lines go on to the post file regardless.
    if (printFile_ != nullptr) {
        std::fclose(printFile_);
        // Setting it to null also marks the error as reported: the next line fails in
        // WritePrintCopy but skips this block.
        printFile_ = nullptr;
        try {
            Raise(vberr::DeviceIO, "Cannot write the print copy " + PrintCopyPath());
        } catch (...) {
            ErrorReport("FCommunications:PrintLine");
        }
    }
    return false;
}

void Communications::PrintPostFile() {
    ProcedureTraceL(12, "DRCommunications", TraceLog,
                    "PrintPostFile():fi_PrintAsWell=" + std::to_string(settings_.printAsWell));
    // Closing comes before the reading below, because lines still in the write buffer would
    // otherwise be missing from the printout.
    if (printFile_ != nullptr) std::fclose(printFile_);
    printFile_ = nullptr;
    if (!settings_.printAsWell) return;
    try {
        Status(GetLanguageText(kPrintingStatus));
        std::vector<std::string> lines;
        int file = 0;
        // A run that stopped before a copy was made has nothing to print, and that is not an
        // error.
        if (!FileExistsAPI(PrintCopyPath())) return;
        if (!OpenFile(PrintCopyPath(), file, OpenInput)) return;
        std::string line;
        while (LineInput(file, line, kMaxLine)) lines.push_back(line);
        CloseFileNumber(file);
        // The lines go through a replaceable function, which the constructor sets to the program's
        // printer.
        if (printLines) printLines(lines);
    } catch (...) {
        ErrorReport("FCommunications:PrintPostFile");
    }
}

}  // namespace terva
