#pragma once
// A GPS receiver on a serial port sending NMEA 0183 sentences: finding its
// port and rate, cutting what arrives into lines and showing each position
// and fix time on the "GPS device" page. The search is a state machine that
// a timer steps, so the window keeps running while ports are tried.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gps/gps_window.h"

namespace terva {

class SerialPort;

namespace gps {

// Exclusive-or of the characters after "$" and before "*", as two
// upper-case hexadecimal digits.
std::string NMEAChecksum(std::string_view line);
// ddmm.mmmm (or dddmm.mmmm) to decimal degrees; 0 for a text with no number.
double NMEAToDegrees(std::string_view text);
// Degrees without sign as whole degrees followed by minutes "00.000".
std::string DegreesToNMEA(double value);
// The number the two characters from `from` hold; 0 when none.
int TwoDigits(std::string_view text, std::size_t from);

// The receiver's lines are short; what has no line end after this many
// characters is noise and is dropped.
inline constexpr std::size_t kMaxSerialBuffer = 4096;
// A unit sends once a second: a port is listened to a little longer.
inline constexpr int kPortWaitMs = 1500;

}  // namespace gps

// What the "GPS device" page shows besides the window's shared controls.
struct GpsDeviceLabels {
    std::string dataLine;            // Lbl_DataLine
    std::string debugCoordinate[2];  // Lbl_DebugCoordinate
    std::string utcDate;             // Lbl_UTCDate
    std::string satellites;          // Lbl_Satellites
    std::int32_t lamp = -1;          // Lbl_NMEAStatus back colour; -1 button face
    bool showLive = false;           // Chk_ShowLive
    bool trace = false;              // Chk_Trace
};

class GpsUnit {
public:
    static constexpr std::int32_t kLampOpen = RGB(0, 196, 196);
    static constexpr std::int32_t kLampFix = RGB(0, 128, 0);
    static constexpr std::int32_t kLampNoFix = RGB(240, 128, 128);

    GpsUnit(Frm_GPSLogic& window, SerialPort& port);
    ~GpsUnit();
    GpsUnit(const GpsUnit&) = delete;
    GpsUnit& operator=(const GpsUnit&) = delete;

    GpsDeviceLabels d;
    // Milliseconds since some start; the tests set their own.
    std::function<double()> clockMs;
    // The base of the web map page "Where are you" opens.
    std::string mapPageBase = "https://maps.google.com";

    // The user's actions.
    void ShowLiveClicked(bool ticked);
    void FindPortClicked();
    void WhereAreYouClicked();

    bool OpenCommPort();
    void ClosePort();
    bool PortOpen() const;
    // The port's event: every complete line received is handled.
    void OnComm(int event);
    // Text as it arrives, cut into lines at CR LF.
    void Received(std::string_view text);
    void ParseGPSLine();

    // The search: Start, then Step whenever the answer's milliseconds have
    // passed (or data arrived); Step answers -1 when the search has ended.
    bool Searching() const { return searching_; }
    void StartSearch();
    int Step();
    // The result of the last search.
    bool Found() const { return found_; }

private:
    void EndSearch(bool found);
    void ShowNMEAMessage(const std::string& text);
    void Trace(const std::string& text) const;
    double Now() const;

    Frm_GPSLogic& window_;
    SerialPort& port_;
    std::string buffer_;
    // A checked sentence has arrived since the port was opened.
    bool sentenceSeen_ = false;
    bool searching_ = false;
    bool found_ = false;
    int attempt_ = 0;
    double waitUntil_ = -1;
    long savedPort_ = -1, savedBaud_ = -1;
};

}  // namespace terva
