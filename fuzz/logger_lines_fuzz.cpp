// Feeds arbitrary bytes to the logger upload as the characters a logger
// sends: line building, the checksum test, stripping and date reformatting,
// raw reception, and the same bytes as a command file. Every run must end
// (the clock is the harness's own), never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "base/paths/file_paths.h"
#include "fuzz_support.h"
#include "intake/upload/communications.h"
#include "platform/serial/serial_port.h"

namespace {

// A port in memory: what the logger sends is waiting from the start, in
// pieces after each answer so that later lines meet the waits.
class MemoryPort : public terva::SerialPort {
public:
    explicit MemoryPort(double& clock) : clock_(clock) {}
    void Open(int, std::string_view) override { open_ = true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    int Port() const override { return 1; }
    void FlushInput() override {}
    int InBufferCount() override { return open_ ? static_cast<int>(input.size() - next) : 0; }
    bool ReadChar(char& c) override {
        if (!open_ || next >= input.size()) return false;
        c = input[next++];
        return true;
    }
    void Write(std::string_view) override {}
    void SetRts(bool) override {}
    bool Rts() const override { return true; }
    void SetDtr(bool) override {}
    bool Dtr() const override { return true; }
    bool CdHolding() override { return false; }
    bool DsrHolding() override { return false; }
    bool CtsHolding() override { return false; }
    void WaitForInput(int ms) override { clock_ += ms > 0 ? ms : 0; }
    void DispatchEvents() override {
        if (InBufferCount() > 0 && onEvent) onEvent(terva::SerialReceive);
    }

    std::string input;
    std::size_t next = 0;

private:
    double& clock_;
    bool open_ = false;
};

class NoParent : public terva::IUploadParent {
public:
    void Status(std::string_view) override {}
    void ClearProcessStatus() override {}
    void ProcessStatus(double) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    terva::fuzz::StartQuietProgram("logger_lines");
    if (size < 1 || size > 8192) return 0;
    const std::uint8_t flags = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    terva::UploadSettings record;
    record.drType = (flags & 8) ? terva::LoggerAny : ((flags & 16) ? terva::LoggerCNC : terva::Logger503DR);
    record.crcCheck = flags & 1;
    record.stripLineNumber = flags & 2;
    record.reformatDate = flags & 4;
    record.pause = 0;
    record.Save();
    if (flags & 16) std::ofstream(terva::AppFullPath("cnc_commands.txt"), std::ios::binary) << bytes;

    double clock = 0;
    MemoryPort port(clock);
    port.input = bytes;
    terva::Communications comms(port, [&clock] { return clock; });
    comms.printLines = [](const std::vector<std::string>&) { return true; };
    NoParent parent;
    comms.UploadLogger(parent);

    std::string line = bytes.substr(0, 512);
    terva::CheckCRC(line);
    terva::RemoveLineNumber(line);
    return 0;
}
