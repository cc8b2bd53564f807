// The logger upload against a logger simulated on a pseudo-terminal: a dump
// of 3,000 checksummed lines of 60 characters, each answered at once (no
// interline delay), beside a plain loop that reads the same dump from the
// same kind of pair and answers each line; and the processor time the run
// takes while it waits 2 seconds before a NAK.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "bench_support.h"
#include "intake/upload/communications.h"
#include "platform/serial/termios_serial_port.h"
#include "runtime/settings/settings.h"
#include "support/logger_simulator.h"

namespace terva {
namespace {

constexpr int kLines = 3000;

double SteadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ProcessCpuMs() { return 1e3 * terva::bench::ProcessCpuSeconds(); }

class NoParent : public IUploadParent {
public:
    void Status(std::string_view) override {}
    void ClearProcessStatus() override {}
    void ProcessStatus(double) override {}
};

// Line i of the dump: a line number, then digits to 60 characters with the
// checksum.
std::string Body(int i) {
    std::string body = std::to_string(i) + ",101,46080.5";
    while (body.size() < 52) body += "," + std::to_string(1000 + (i * 7 + static_cast<int>(body.size())) % 9000);
    return body;
}

// A logger woken by one command, answering in lockstep.
void ScriptDump(test::LoggerSimulator& sim, int lines) {
    sim.Expect("p");
    for (int i = 1; i <= lines; ++i) {
        sim.SendLine(Body(i));
        sim.Expect("\x06");
    }
}

// The program once, in a folder of this run; boxes answered OK.
void StartOnce() {
    static const bool started = [] {
        ProgramContext& program = StartProgram(bench::FreshFolder() + "/");
        program.SetTraceSink(std::make_unique<bench::QuietTrace>());
        program.SetUi(std::make_unique<ConsoleMessageUi>());
        return true;
    }();
    (void)started;
}

struct Upload {
    bool started = (StartOnce(), true);
    test::LoggerSimulator sim;
    TermiosSerialPort port;
    Communications comms{port, SteadyMs};
    Upload() {
        SaveLocalSetting("DRCommunications", "Type", Variant(7));
        SaveLocalSetting("DRCommunications", "Settings_7", Variant("115200,N,8,1"));
        SaveLocalSetting("DRCommunications", "CRCCheck_7", Variant(1));
        SaveLocalSetting("DRCommunications", "Pause_7", Variant(0));
        SaveLocalSetting("DRCommunications", "StripLineNumbers_7", Variant(1));
        SaveLocalSetting("DRCommunications", "Device1", Variant(sim.SlavePath()));
        WireUploadPortDevices();
        std::ofstream(AppFullPath("cnc_commands.txt"), std::ios::binary) << "p\r\n";
    }
};

void BM_UploadDumpOverPty(benchmark::State& state) {
    long lost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Upload>();
        ScriptDump(run->sim, kLines);
        run->sim.Start();
        NoParent parent;
        state.ResumeTiming();
        run->comms.UploadLogger(parent);
        state.PauseTiming();
        run->sim.Stop();
        std::ifstream file(run->comms.PostFilePath(), std::ios::binary);
        std::string line;
        int i = 0;
        while (std::getline(file, line)) {
            ++i;
            const std::string body = Body(i);
            if (line != body.substr(body.find(',') + 1) + "\r") ++lost;
        }
        lost += std::abs(kLines - i);
        run.reset();
        state.ResumeTiming();
    }
    state.counters["lines_lost_or_doubled"] = static_cast<double>(lost);
}
BENCHMARK(BM_UploadDumpOverPty)->Iterations(2)->Unit(benchmark::kMillisecond);

// The same dump read by a plain loop: poll, read, answer each CR with ACK.
void BM_PlainReadLoopOverPty(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        test::LoggerSimulator sim;
        ScriptDump(sim, kLines);
        // The port opened raw at the logger's speed with plain termios.
        const int fd = ::open(sim.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios tio{};
        if (fd < 0 || ::tcgetattr(fd, &tio) != 0) {
            state.SkipWithError("no port");
            return;
        }
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        ::tcsetattr(fd, TCSANOW, &tio);
        sim.Start();
        state.ResumeTiming();
        [[maybe_unused]] ssize_t sent = ::write(fd, "p", 1);
        std::string line;
        int lines = 0;
        char buffer[4096];
        while (lines < kLines) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 100);
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                for (ssize_t i = 0; i < n; ++i) {
                    if (buffer[i] != '\r') {
                        line += buffer[i];
                        continue;
                    }
                    ++lines;
                    benchmark::DoNotOptimize(line);
                    line.clear();
                    sent = ::write(fd, "\x06", 1);
                }
            }
        }
        state.PauseTiming();
        sim.Stop();
        ::close(fd);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainReadLoopOverPty)->Iterations(2)->Unit(benchmark::kMillisecond);

// One bad line: the run waits 2 seconds before its NAK, then the silence
// ends it. The share of the processor it takes meanwhile shows any spin.
void BM_NakWaitCpu(benchmark::State& state) {
    double percent = 0;
    for (auto _ : state) {
        Upload run;
        run.sim.Expect("p");
        run.sim.Send(Body(1) + ",1\r");
        run.sim.Expect("\x15");
        run.sim.Start();
        NoParent parent;
        const double wall0 = SteadyMs();
        const double cpu0 = ProcessCpuMs();
        run.comms.UploadLogger(parent);
        percent = 100.0 * (ProcessCpuMs() - cpu0) / (SteadyMs() - wall0);
        run.sim.Stop();
    }
    state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_NakWaitCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace terva
