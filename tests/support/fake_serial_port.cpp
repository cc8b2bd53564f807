/*
 * Simulates a serial port on a clock held by reference. Scheduled bytes become readable once the
 * clock reaches their time, which counting, reading and waiting check first. No call really
 * sleeps: a wait moves the shared clock on.
 */
#include "support/fake_serial_port.h"

#include <algorithm>

#include "base/kernel/errors.h"

namespace terva::test {

void FakeSerialPort::Open(int port, std::string_view settings) {
    port_ = port;
    settingsText = std::string(settings);
    // Counted before the failure, so a refused Open shows in opens too.
    ++opens;
    if (!failOpen.empty()) Raise(vberr::DeviceIO, failOpen);
    open_ = true;
}

void FakeSerialPort::Deliver() {
    while (!scheduled_.empty() && scheduled_.front().atMs <= clock_) {
        // Bytes that fall due are dropped if the port is closed at this moment, not kept for the
        // next Open.
        if (open_) pending_ += scheduled_.front().bytes;
        scheduled_.pop_front();
    }
}

int FakeSerialPort::InBufferCount() {
    Deliver();
    return static_cast<int>(pending_.size());
}

bool FakeSerialPort::ReadChar(char& c) {
    Deliver();
    if (pending_.empty()) return false;
    c = pending_.front();
    pending_.erase(0, 1);
    return true;
}

void FakeSerialPort::Write(std::string_view text) {
    if (!open_) return;
    sent.push_back({clock_, std::string(text)});
    if (onWrite) onWrite(std::string(text));
}

void FakeSerialPort::WaitForInput(int ms) {
    Deliver();
    if (ms <= 0) return;
    double until = clock_ + ms;
    // Ends at the next arrival: from 100 with ms 50 and bytes due at 120, the clock stops at 120,
    // not 150.
    if (!scheduled_.empty() && scheduled_.front().atMs > clock_) until = std::min(until, scheduled_.front().atMs);
    clock_ = until;
    Deliver();
}

void FakeSerialPort::DispatchEvents() {
    // Taken out first, so an event raised inside onEvent waits for the next dispatch.
    auto events = std::move(events_);
    events_.clear();
    for (int code : events)
        if (onEvent) onEvent(code);
    if (open_ && InBufferCount() > 0 && onEvent) onEvent(SerialReceive);
}

void FakeSerialPort::Arrive(const std::string& bytes, double afterMs) {
    double at = clock_ + afterMs;
    // Keeps the queue in time order, as Deliver looks only at its front.
    if (!scheduled_.empty()) at = std::max(at, scheduled_.back().atMs);
    scheduled_.push_back({at, bytes});
}

std::string FakeSerialPort::Written() const {
    std::string all;
    for (const auto& s : sent) all += s.bytes;
    return all;
}

}  // namespace terva::test
