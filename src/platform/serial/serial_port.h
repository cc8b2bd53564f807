#pragma once
// A serial port as the logger upload uses it: opened by number with a line
// settings text ("9600,N,8,1"), read one character at a time, written in
// texts, with the modem lines and the port's events. The Qt side watches the
// descriptor and calls DispatchEvents; waits on the UI thread block in
// WaitForInput so that nothing spins.
#include <functional>
#include <string>
#include <string_view>

namespace terva {

// The port's event codes, as the old serial control numbered them.
enum SerialEvent : int {
    SerialSendDone = 1,
    SerialReceive = 2,
    SerialCtsChange = 3,
    SerialDsrChange = 4,
    SerialCdChange = 5,
    SerialRing = 6,
    SerialEndOfFile = 7,
    SerialBreak = 1001,
    SerialCtsTimeout = 1002,
    SerialDsrTimeout = 1003,
    SerialFrameError = 1004,
    SerialOverrun = 1006,
    SerialCdTimeout = 1007,
    SerialRxOverflow = 1008,
    SerialParityError = 1009,
    SerialTxFull = 1010,
};

struct SerialLineSettings {
    int baud = 9600;
    char parity = 'N';  // N, O or E
    int dataBits = 8;   // 7 or 8
    int stopBits = 1;   // 1 or 2
    // 0 none, 1 Xon/Xoff, 2 RTS/CTS, 3 both: the settings' "Handshaking".
    int handshaking = 0;
};

// Reads "9600,N,8,1" (parity in any case); false, leaving the result as it
// was, when the text has not four parts or a part is not one the port takes.
bool ParseSerialSettings(std::string_view text, SerialLineSettings& settings);

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the port; a failure raises VbError with the system's reason.
    // Opening an open port changes nothing.
    virtual void Open(int port, std::string_view settings) = 0;
    // The flow control of the next Open (0 none, 1 Xon/Xoff, 2 RTS/CTS, 3 both).
    virtual void SetHandshaking(int mode) { (void)mode; }
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The port number last set or opened.
    virtual int Port() const = 0;

    // Drops what is waiting to be read.
    virtual void FlushInput() = 0;
    // Characters waiting to be read.
    virtual int InBufferCount() = 0;
    // Reads one character; false when none is waiting.
    virtual bool ReadChar(char& c) = 0;
    // Writes the text; a closed port writes nothing.
    virtual void Write(std::string_view text) = 0;

    virtual void SetRts(bool on) = 0;
    virtual bool Rts() const = 0;
    virtual void SetDtr(bool on) = 0;
    virtual bool Dtr() const = 0;
    virtual bool CdHolding() = 0;
    virtual bool DsrHolding() = 0;
    virtual bool CtsHolding() = 0;

    // Blocks up to ms milliseconds until new characters reach the device; a
    // closed or hung-up port just waits. What is already read but not taken
    // does not end the wait, so a handler that holds characters back cannot
    // make a waiting loop spin.
    virtual void WaitForInput(int ms) = 0;
    // The other end has gone (a hang-up); nothing more will arrive.
    virtual bool HungUp() const { return false; }
    // Reports what happened since the last call through onEvent: a receive
    // event while characters wait, a carrier change on hang-up.
    virtual void DispatchEvents() = 0;
    // The descriptor to watch for input; -1 when closed.
    virtual int Descriptor() const { return -1; }

    std::function<void(int event)> onEvent;
};

// The port a number stands for: set by the layer that keeps the settings;
// without it port n is /dev/ttyS(n-1).
void SetSerialDeviceResolver(std::function<std::string(int port)> resolver);
std::string SerialDevicePath(int port);
bool SerialDeviceResolverSet();

}  // namespace terva
