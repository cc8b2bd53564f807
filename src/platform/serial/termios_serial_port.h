#pragma once
// The serial port on a POSIX terminal device, raw mode, opened for exclusive
// use. A pseudo-terminal serves as well, which is how the tests talk to a
// simulated logger.
#include <termios.h>

#include "platform/serial/serial_port.h"

namespace terva {

// Raw mode with the line settings; false when the rate has no terminal
// speed (14400 among them): the rest is set and the rate is left for
// SetFreeRate once the attributes are on the device.
bool ApplyLineSettings(termios& tio, const SerialLineSettings& line);

class TermiosSerialPort : public SerialPort {
public:
    TermiosSerialPort() = default;
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort&) = delete;
    TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

    void Open(int port, std::string_view settings) override;
    void SetHandshaking(int mode) override { handshaking_ = mode; }
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    int Port() const override { return port_; }
    void FlushInput() override;
    int InBufferCount() override;
    bool ReadChar(char& c) override;
    void Write(std::string_view text) override;
    void SetRts(bool on) override;
    bool Rts() const override { return rts_; }
    void SetDtr(bool on) override;
    bool Dtr() const override { return dtr_; }
    bool CdHolding() override;
    bool DsrHolding() override;
    bool CtsHolding() override;
    void WaitForInput(int ms) override;
    void DispatchEvents() override;
    int Descriptor() const override { return fd_; }
    bool HungUp() const override { return hungUp_; }

private:
    int handshaking_ = 0;
    bool ModemLine(int bit);
    void SetModemLine(int bit, bool on);
    // Reads what the device holds into the buffer; notes a hang-up.
    void Fill();

    int fd_ = -1;
    int port_ = 1;
    bool rts_ = true;
    bool dtr_ = true;
    bool hungUp_ = false;
    bool hangUpReported_ = false;
    std::string buffer_;
    std::size_t next_ = 0;
};

}  // namespace terva
