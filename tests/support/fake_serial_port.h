#pragma once
// A serial port in memory on a test clock: bytes arrive at scheduled times,
// waits move the clock on, every write is kept with its time, and the modem
// lines and error events a pseudo-terminal cannot show are set by the test.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/serial/serial_port.h"

namespace terva::test {

class FakeSerialPort : public SerialPort {
public:
    explicit FakeSerialPort(double& clockMs) : clock_(clockMs) {}

    struct Sent {
        double atMs;
        std::string bytes;
    };

    void Open(int port, std::string_view settings) override;
    void SetHandshaking(int mode) override { handshaking = mode; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    int Port() const override { return port_; }
    void FlushInput() override { pending_.clear(); }
    int InBufferCount() override;
    bool ReadChar(char& c) override;
    void Write(std::string_view text) override;
    void SetRts(bool on) override { rts = on; }
    bool Rts() const override { return rts; }
    void SetDtr(bool on) override { dtr = on; }
    bool Dtr() const override { return dtr; }
    bool CdHolding() override { return cd; }
    bool DsrHolding() override { return dsr; }
    bool CtsHolding() override { return cts; }
    void WaitForInput(int ms) override;
    void DispatchEvents() override;

    // Bytes the port receives after the delay, in order after what is
    // already scheduled.
    void Arrive(const std::string& bytes, double afterMs = 0);
    // An event reported at the next dispatch.
    void RaiseEvent(int code) { events_.push_back(code); }
    // Everything written, as one text.
    std::string Written() const;

    // Set: Open raises with this reason.
    std::string failOpen;
    // Called with each write, after it is kept: a scripted logger answers here.
    std::function<void(const std::string&)> onWrite;
    std::vector<Sent> sent;
    std::string settingsText;
    int handshaking = -1;
    int opens = 0;
    bool rts = false, dtr = false, cd = false, dsr = false, cts = false;

private:
    void Deliver();

    double& clock_;
    bool open_ = false;
    int port_ = 1;
    std::string pending_;
    struct Scheduled {
        double atMs;
        std::string bytes;
    };
    std::deque<Scheduled> scheduled_;
    std::vector<int> events_;
};

}  // namespace terva::test
