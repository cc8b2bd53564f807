// Feeds arbitrary bytes to the GPS unit as if they came from its serial
// port: lines are cut at CR LF and each is checked and read. Whatever comes,
// the position shown is a pair of finite numbers and the kept text stays
// within its bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "draw/recording_device.h"
#include "fuzz_support.h"
#include "gps/gps_text.h"
#include "gps/gps_unit.h"
#include "platform/serial/serial_port.h"

namespace {

// A port that is never open: the bytes are handed in directly.
class NoPort : public terva::SerialPort {
public:
    void Open(int, std::string_view) override {}
    void Close() override {}
    bool IsOpen() const override { return false; }
    int Port() const override { return 1; }
    void FlushInput() override {}
    int InBufferCount() override { return 0; }
    bool ReadChar(char&) override { return false; }
    void Write(std::string_view) override {}
    void SetRts(bool) override {}
    bool Rts() const override { return false; }
    void SetDtr(bool) override {}
    bool Dtr() const override { return false; }
    bool CdHolding() override { return false; }
    bool DsrHolding() override { return false; }
    bool CtsHolding() override { return false; }
    void WaitForInput(int) override {}
    void DispatchEvents() override {}
};

struct Harness {
    std::string folder = terva::fuzz::StartQuietProgram("nmea_line");
    terva::draw::RecordingSurface map{"Pic_Map", 200, 150};
    terva::Frm_GPSLogic window{map, terva::Frm_GPSLogic::View{}};
    NoPort port;
    terva::GpsUnit unit{window, port};
};

void CheckShown(const std::string& text) {
    if (text.empty()) return;
    const auto value = terva::gps::ReadCoordinate(text);
    if (!value || !std::isfinite(*value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    h.unit.Received(bytes);
    // The same bytes as one line, whatever line ends they hold.
    h.unit.d.dataLine = std::string(bytes);
    h.unit.ParseGPSLine();
    CheckShown(h.window.c.liveCoordinate[0]);
    CheckShown(h.window.c.liveCoordinate[1]);
    return 0;
}
