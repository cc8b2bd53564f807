/*
 * Plays a script on the master end of a pseudo-terminal in a thread of its own. Run takes the
 * steps in order, and while it waits, Drain moves what the program wrote into the log and the
 * received text, where an Expect step looks for its bytes. The mutex guards the log, the received
 * text, the match position and the failure text; the stop and done flags are atomic. The step list
 * has no lock, so the script must be complete before Start. After a script that ran through, the
 * thread goes on draining until Stop joins it.
 */
#include "support/logger_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace terva::test {

namespace {

double NowNs() {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

LoggerSimulator::LoggerSimulator() {
    // Raw mode from the start, so the terminal neither echoes bytes nor turns CR into a newline
    // before the program sets its own mode.
    termios raw{};
    ::cfmakeraw(&raw);
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");
    slavePath_ = name;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

LoggerSimulator::~LoggerSimulator() {
    // The thread still uses the master end, so it must be joined before the descriptors are
    // closed.
    Stop();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

void LoggerSimulator::Expect(const std::string& bytes, int timeoutMs) {
    steps_.push_back({Step::Expect, bytes, timeoutMs});
}
void LoggerSimulator::Send(const std::string& bytes) { steps_.push_back({Step::Send, bytes, 0}); }
void LoggerSimulator::SendLine(const std::string& body) { Send(WithChecksum(body) + "\r"); }
void LoggerSimulator::Silence(int ms) { steps_.push_back({Step::Silence, {}, ms}); }
void LoggerSimulator::HangUp() { steps_.push_back({Step::HangUp, {}, 0}); }

std::string LoggerSimulator::WithChecksum(const std::string& body) {
    // Starts from the comma's code, 44: for the body "A" the total is 44 + 65 = 109 and the line
    // becomes "A,109".
    long total = ',';
    for (unsigned char c : body) total += c;
    return body + "," + std::to_string(total);
}

void LoggerSimulator::Start() {
    startNs_ = NowNs();
    thread_ = std::thread([this] { Run(); });
}

void LoggerSimulator::Stop() {
    stop_ = true;
    // Not joinable when Start was never called or Stop has already run, so the destructor may call
    // this again.
    if (thread_.joinable()) thread_.join();
}

double LoggerSimulator::Elapsed() const { return (NowNs() - startNs_) / 1e6; }

void LoggerSimulator::Drain(int waitMs) {
    if (master_ < 0) {
        // After a hang-up there is nothing to poll; the pause keeps the callers' loops from
        // spinning.
        if (waitMs > 0) ::usleep(static_cast<useconds_t>(waitMs) * 1000);
        return;
    }
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0 || (p.revents & POLLIN) == 0) {
        // No slave open besides ours reads nothing: only a pause.
        if ((p.revents & (POLLHUP | POLLERR)) != 0 && waitMs > 0) ::usleep(static_cast<useconds_t>(waitMs) * 1000);
        return;
    }
    unsigned char chunk[4096];
    const ssize_t got = ::read(master_, chunk, sizeof chunk);
    if (got <= 0) return;
    const double at = Elapsed();
    // Locked only after the poll and the read, so Log and Received never wait for the program to
    // write.
    std::lock_guard<std::mutex> lock(mutex_);
    for (ssize_t i = 0; i < got; ++i) {
        log_.push_back({at, chunk[i], true});
        received_ += static_cast<char>(chunk[i]);
    }
}

void LoggerSimulator::Run() {
    for (const Step& step : steps_) {
        if (stop_) break;
        switch (step.kind) {
            case Step::Expect: {
                const double until = Elapsed() + step.ms;
                for (;;) {
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        // Searches from the end of the last match and skips what lies before the
                        // new one. With "AB" received, expecting "B" moves the position to 2, and
                        // a later "A" must arrive anew.
                        const auto at = received_.find(step.bytes, matched_);
                        if (at != std::string::npos) {
                            matched_ = at + step.bytes.size();
                            break;
                        }
                    }
                    // Tested after the search, so bytes already there count even with a time-out
                    // of 0. Failing ends the script and the thread, and sets the done flag as
                    // well: read Failure beside ScriptDone. A Stop during the wait leaves the same
                    // text as a time-out.
                    if (Elapsed() > until || stop_) {
                        std::lock_guard<std::mutex> lock(mutex_);
                        failure_ = "expected bytes did not come";
                        done_ = true;
                        return;
                    }
                    Drain(5);
                }
                break;
            }
            case Step::Send: {
                std::size_t done = 0;
                while (done < step.bytes.size() && !stop_) {
                    // A write may take only part of the bytes, so the rest follows from done. When
                    // none go, a short drain comes before the next try.
                    const ssize_t put = ::write(master_, step.bytes.data() + done, step.bytes.size() - done);
                    if (put <= 0) {
                        Drain(1);
                        continue;
                    }
                    const double at = Elapsed();
                    std::lock_guard<std::mutex> lock(mutex_);
                    for (ssize_t i = 0; i < put; ++i)
                        log_.push_back(
                            {at, static_cast<unsigned char>(step.bytes[done + static_cast<std::size_t>(i)]), false});
                    done += static_cast<std::size_t>(put);
                }
                break;
            }
            case Step::Silence: {
                const double until = Elapsed() + step.ms;
                // Waits in slices of 1 to 20 ms, so Stop is noticed soon and bytes arriving in the
                // silence get a time close to their arrival.
                while (Elapsed() < until && !stop_)
                    Drain(static_cast<int>(std::max(1.0, std::min(20.0, until - Elapsed()))));
                break;
            }
            case Step::HangUp:
                ::close(master_);
                // From here Drain only sleeps, the destructor skips this end and Attributes asks
                // the slave.
                master_ = -1;
                break;
        }
    }
    // Set before the last drain loop, so ScriptDone can be true while late bytes are still being
    // recorded.
    done_ = true;
    while (!stop_) Drain(10);
}

std::vector<LoggerSimulator::Byte> LoggerSimulator::Log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

std::string LoggerSimulator::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::string LoggerSimulator::SentBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Rebuilt from the log, as only the received direction keeps a text of its own.
    std::string out;
    for (const Byte& b : log_)
        if (!b.fromProgram) out += static_cast<char>(b.c);
    return out;
}

std::string LoggerSimulator::Failure() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

termios LoggerSimulator::Attributes() const {
    termios tio{};
    ::tcgetattr(master_ >= 0 ? master_ : slave_, &tio);
    return tio;
}

}  // namespace terva::test
