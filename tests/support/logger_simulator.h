#pragma once
// A probe logger on the far side of a pseudo-terminal: the test maps a port
// to SlavePath(), scripts what the logger expects and sends, and reads back
// every byte that went either way with its time. The slave end stays open
// (unread) here, so the program's own open and close never hang up the pair.
#include <termios.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace terva::test {

class LoggerSimulator {
public:
    LoggerSimulator();
    ~LoggerSimulator();
    LoggerSimulator(const LoggerSimulator&) = delete;
    LoggerSimulator& operator=(const LoggerSimulator&) = delete;

    const std::string& SlavePath() const { return slavePath_; }

    // The script, run in order once Start is called.
    // Waits until these bytes have come from the program (after what earlier
    // expectations took); gives up after the time-out.
    void Expect(const std::string& bytes, int timeoutMs = 15000);
    void Send(const std::string& bytes);
    // Sends a line with its checksum and CR.
    void SendLine(const std::string& body);
    void Silence(int ms);
    // Closes the master end: the program's port sees a hang-up.
    void HangUp();
    void Start();
    // Stops after the script, keeping what arrived until now.
    void Stop();

    struct Byte {
        double atMs;  // since Start
        unsigned char c;
        bool fromProgram;
    };
    std::vector<Byte> Log() const;
    // The bytes one way, as a text.
    std::string Received() const;
    std::string SentBytes() const;
    // Set when a step failed (an expectation that timed out).
    std::string Failure() const;
    bool ScriptDone() const { return done_; }
    // The line settings the program gave the device.
    termios Attributes() const;

    // The line with its checksum: body, ",", the sum of the codes of body and
    // that comma.
    static std::string WithChecksum(const std::string& body);

private:
    struct Step {
        enum Kind { Expect, Send, Silence, HangUp } kind;
        std::string bytes;
        int ms = 0;
    };
    void Run();
    void Drain(int waitMs);
    double Elapsed() const;

    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::vector<Step> steps_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    mutable std::mutex mutex_;
    std::vector<Byte> log_;
    std::string received_;
    std::size_t matched_ = 0;
    std::string failure_;
    double startNs_ = 0;
};

}  // namespace terva::test
