#include "gps/gps_unit.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/split_text.h"
#include "gps/gps_text.h"
#include "platform/serial/serial_port.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"

namespace terva {

namespace gps {

namespace {

// The unit's statuses and boxes.
constexpr std::int32_t kTooFewItemsStatus = 49204;
constexpr std::int32_t kReceivedStatus = 49205;
constexpr std::int32_t kCouldNotOpenPortText = 49206;
constexpr std::int32_t kFoundUnitText = 49207;
constexpr std::int32_t kNoUnitText = 49208;

}  // namespace

std::string NMEAChecksum(std::string_view line) {
    unsigned code = 0;
    for (char ch : line) {
        if (ch == '$') continue;
        if (ch == '*') break;
        code ^= static_cast<unsigned char>(ch);
    }
    char text[3];
    std::snprintf(text, sizeof text, "%02X", code & 0xFF);
    return text;
}

namespace {

// The number that leads a text ("4807.038" of "4807.038xyz"); 0 for none.
double LeadingValue(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && (text[end] == ' ')) ++end;
    const std::size_t start = end;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    bool point = false;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || (text[end] == '.' && !point))) {
        point = point || text[end] == '.';
        ++end;
    }
    return ReadCoordinate(text.substr(start, end - start)).value_or(0);
}

}  // namespace

int TwoDigits(std::string_view text, std::size_t from) {
    return from < text.size() ? static_cast<int>(LeadingValue(text.substr(from, 2))) : 0;
}

double NMEAToDegrees(std::string_view text) {
    const double a = LeadingValue(text);
    const double d = std::trunc(std::floor(a) / 100);
    return d + (a - 100 * d) / 60;
}

std::string DegreesToNMEA(double value) {
    const double w = std::fabs(value);
    const double d = std::floor(w);
    // Whole degrees are a 16-bit number, as a position's are.
    if (!(d <= 32767)) Raise(vberr::Overflow, "Degrees out of range");
    const double m = (w - d) * 60;
    char minutes[32];
    std::snprintf(minutes, sizeof minutes, "%06.3f", m);
    return std::to_string(static_cast<long>(d)) + minutes;
}

}  // namespace gps

namespace {

constexpr int kPortCount = 50;
constexpr long kRates[] = {4800, 9600, 1200};
constexpr int kAttempts = kPortCount * 3;

// A sentence type of any talker: "$GPRMC" and "$GNRMC" are both RMC.
bool IsSentence(const std::string& verb, std::string_view type) {
    return verb.size() == 6 && verb[0] == '$' && verb.compare(3, 3, type) == 0;
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string DateText(const std::tm& t, bool seconds) {
    char text[64];
    if (seconds) {
        std::snprintf(text, sizeof text, "%d %s %04d %02d:%02d:%02d", t.tm_mday, kMonths[t.tm_mon], t.tm_year + 1900,
                      t.tm_hour, t.tm_min, t.tm_sec);
    } else {
        std::snprintf(text, sizeof text, "%d %s %04d %02d:%02d", t.tm_mday, kMonths[t.tm_mon], t.tm_year + 1900,
                      t.tm_hour, t.tm_min);
    }
    return text;
}

}  // namespace

GpsUnit::GpsUnit(Frm_GPSLogic& window, SerialPort& port) : window_(window), port_(port) {
    clockMs = [] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    port_.onEvent = [this](int event) { OnComm(event); };
}

GpsUnit::~GpsUnit() {
    port_.onEvent = nullptr;
    if (port_.IsOpen()) port_.Close();
}

double GpsUnit::Now() const { return clockMs ? clockMs() : 0; }

void GpsUnit::Trace(const std::string& text) const { ProcedureTraceL(0, "FGPS", 4, text); }

void GpsUnit::ShowNMEAMessage(const std::string& text) { window_.ShowStatus(text); }

bool GpsUnit::PortOpen() const { return port_.IsOpen(); }

bool GpsUnit::OpenCommPort() {
    return Guarded("FGPS:OpenCommPort", false, [&] {
        if (port_.IsOpen()) port_.Close();
        // What came before belongs to another port or rate.
        buffer_.clear();
        sentenceSeen_ = false;
        if (window_.c.port < 1 || window_.c.baud < 1) return false;
        try {
            port_.Open(static_cast<int>(window_.c.port), std::to_string(window_.c.baud) + ",N,8,1");
        } catch (const std::exception& e) {
            Trace("OpenCommPort:port=" + std::to_string(window_.c.port) + ":" + e.what());
            return false;
        }
        if (!port_.IsOpen()) return false;
        d.lamp = kLampOpen;
        return true;
    });
}

void GpsUnit::ClosePort() {
    Guarded("FGPS:ClosePort", [&] {
        if (port_.IsOpen()) port_.Close();
        d.lamp = -1;
    });
}

void GpsUnit::OnComm(int event) {
    if (event != SerialReceive) return;
    Guarded("FGPS:MSComm", [&] {
        std::string text;
        char ch = 0;
        while (port_.ReadChar(ch)) text.push_back(ch);
        Received(text);
    });
}

void GpsUnit::Received(std::string_view text) {
    buffer_.append(text);
    for (;;) {
        const std::size_t end = buffer_.find("\r\n");
        if (end == std::string::npos) break;
        d.dataLine = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        ParseGPSLine();
    }
    if (buffer_.size() > gps::kMaxSerialBuffer) {
        // No line end in all that: keep only a sentence that may still be
        // arriving, else nothing.
        const std::size_t dollar = buffer_.rfind('$');
        if (dollar != std::string::npos && buffer_.size() - dollar < 256) {
            buffer_.erase(0, dollar);
        } else {
            buffer_.clear();
        }
    }
}

void GpsUnit::ParseGPSLine() {
    Guarded("FGPS:ParseGPSLine", [&] {
        const std::string line = d.dataLine;
        const std::vector<std::string> items = Split(line, ',');
        const std::string& verb = items[0];
        if (d.trace) TraceLine("FGPS:" + line);
        Trace("line=" + line);
        Trace("verb=" + verb);
        if (line.size() < 3) {
            ShowNMEAMessage("Line too short: " + std::to_string(line.size()) + ":" + line);
        } else if (line[0] != '$') {
            ShowNMEAMessage("No '$' at beginning: " + line);
        } else if (line.compare(line.size() - 2, 2, gps::NMEAChecksum(line)) != 0) {
            ShowNMEAMessage("Failed checksum: " + line);
        } else {
            sentenceSeen_ = true;
            if (IsSentence(verb, "GSV")) {
                if (items.size() > 4) {
                    d.satellites = gps::CoordinateText(gps::ReadCoordinate(items[3]).value_or(0));
                }
                Trace(verb + ":Satellites in View");
            } else if (IsSentence(verb, "RMC")) {
                if (items.size() < 12) {
                    window_.ShowStatus(GetLanguageText(gps::kTooFewItemsStatus));
                } else if (items[2] != "A") {
                    ShowNMEAMessage("No signal:verb=" + verb);
                    d.lamp = kLampNoFix;
                } else {
                    window_.ShowStatus(GetLanguageText(gps::kReceivedStatus) + verb);
                    d.lamp = kLampFix;
                    ShowNMEAMessage("");
                    double latitude = gps::NMEAToDegrees(items[3]);
                    if (items[4] == "S" || items[4] == "s") latitude = -latitude;
                    double longitude = gps::NMEAToDegrees(items[5]);
                    if (items[6] == "W" || items[6] == "w") longitude = -longitude;
                    window_.c.liveCoordinate[0] = gps::FormatCoordinate(longitude);
                    window_.c.liveCoordinate[1] = gps::FormatCoordinate(latitude);
                    d.debugCoordinate[1] = gps::DegreesToNMEA(latitude);
                    d.debugCoordinate[0] = gps::DegreesToNMEA(longitude);
                    Trace(verb + ":lat=" + window_.c.liveCoordinate[1] + ":lon=" + window_.c.liveCoordinate[0]);
                    // hhmmss with an optional fraction of a second.
                    const std::string& time = items[1];
                    double hour = 0, minute = 0, second = 0;
                    if (time.size() >= 6) {
                        hour = gps::TwoDigits(time, 0);
                        minute = gps::TwoDigits(time, 2);
                        second = gps::TwoDigits(time, 4);
                        const std::size_t point = time.find('.');
                        if (point != std::string::npos) {
                            second = std::nearbyint(second + gps::ReadCoordinate("0" + time.substr(point)).value_or(0));
                        }
                    }
                    const std::string& date = items[9];
                    int day = 0, month = 0, year = 0;
                    if (date.size() == 6) {
                        day = static_cast<int>(gps::TwoDigits(date, 0));
                        month = static_cast<int>(gps::TwoDigits(date, 2));
                        year = static_cast<int>(gps::TwoDigits(date, 4));
                    }
                    std::tm utc{};
                    utc.tm_year = (year < 30 ? 2000 + year : 1900 + year) - 1900;
                    utc.tm_mon = month - 1;
                    utc.tm_mday = day;
                    utc.tm_hour = static_cast<int>(hour);
                    utc.tm_min = static_cast<int>(minute);
                    utc.tm_sec = static_cast<int>(second);
                    const std::time_t moment = timegm(&utc);
                    std::tm local{};
                    localtime_r(&moment, &local);
                    d.utcDate = DateText(local, false) + " (" + DateText(utc, true) + " UTC)";
                    Trace(verb + ":utc=" + d.utcDate);
                    window_.ShowStatus(verb + ":GPS location");
                }
            }
        }
        window_.EnableControls();
    });
}

void GpsUnit::ShowLiveClicked(bool ticked) {
    d.showLive = ticked;
    if (ticked) {
        if (!OpenCommPort()) {
            MyMsgBox(GetLanguageText(gps::kCouldNotOpenPortText));
            d.showLive = false;
        }
    } else {
        ClosePort();
    }
    window_.EnableControls();
}

void GpsUnit::FindPortClicked() {
    if (window_.fi_Busy == 1) {
        window_.fb_Cancel = true;
        return;
    }
    if (port_.IsOpen()) {
        port_.Close();
        d.showLive = false;
        window_.fi_Busy = 0;
        window_.EnableControls();
        return;
    }
    StartSearch();
}

void GpsUnit::StartSearch() {
    savedPort_ = window_.c.port;
    savedBaud_ = window_.c.baud;
    window_.fb_Cancel = false;
    window_.fi_Busy = 1;
    searching_ = true;
    found_ = false;
    attempt_ = 0;
    waitUntil_ = -1;
    window_.EnableControls();
    d.dataLine.clear();
    d.lamp = -1;
    window_.c.liveCoordinate = {};
}

int GpsUnit::Step() {
    if (!searching_) return -1;
    return Guarded("FGPS:TryPort", -1, [&] {
        if (waitUntil_ >= 0) {
            // Listening on an open port.
            if (sentenceSeen_) {
                EndSearch(true);
                return -1;
            }
            if (!window_.fb_Cancel && Now() < waitUntil_) return static_cast<int>(std::ceil(waitUntil_ - Now()));
            ClosePort();
            waitUntil_ = -1;
            ++attempt_;
        }
        // Ports that do not open cost no wait: try until one opens.
        while (!window_.fb_Cancel && attempt_ < kAttempts) {
            window_.c.baud = kRates[attempt_ / kPortCount];
            window_.c.port = attempt_ % kPortCount + 1;
            const std::string checking =
                "Checking Port " + std::to_string(window_.c.port) + " at " + std::to_string(window_.c.baud) + " baud";
            window_.ShowStatus(checking);
            Trace("TryPort:" + checking);
            if (OpenCommPort()) {
                waitUntil_ = Now() + gps::kPortWaitMs;
                return gps::kPortWaitMs;
            }
            ++attempt_;
        }
        EndSearch(false);
        return -1;
    });
}

void GpsUnit::EndSearch(bool found) {
    searching_ = false;
    found_ = found;
    waitUntil_ = -1;
    if (found) {
        d.showLive = true;
        MyMsgBox(GetLanguageText(gps::kFoundUnitText));
    } else {
        if (port_.IsOpen()) ClosePort();
        window_.c.port = savedPort_;
        window_.c.baud = savedBaud_;
        d.showLive = false;
        MyMsgBox(GetLanguageText(gps::kNoUnitText));
    }
    window_.fi_Busy = 0;
    window_.fb_Cancel = false;
    window_.EnableControls();
}

void GpsUnit::WhereAreYouClicked() {
    Guarded("FGPS:WhereAreYou", [&] {
        OpenWithDesktop(mapPageBase + "/maps?q=(" + window_.c.liveCoordinate[1] + "," + window_.c.liveCoordinate[0] +
                        ")&t=h");
    });
}

}  // namespace terva
