/*
 * Runs a serial line on a terminal device: Open locks and configures it, Fill moves what has
 * arrived into a buffer, and the read calls take characters from there. Unread characters are
 * those from next_ to the end of buffer_. The descriptor is non-blocking, so waiting for the
 * device is done by poll in Write and WaitForInput. A hang-up noticed by Fill, Write or
 * WaitForInput stays in hungUp_ until the next successful Open, and until then nothing more is
 * read or written. The RTS and DTR choices outlive the descriptor and are applied at each Open.
 */
#include "platform/serial/termios_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/kernel/errors.h"
#include "platform/serial/free_rate.h"

namespace terva {

namespace {

// More than any logger's dump; beyond it the rest waits in the device.
constexpr std::size_t kMaxBuffered = std::size_t{1} << 20;

[[noreturn]] void RaiseSystem(const std::string& what, int error) {
    Raise(vberr::DeviceIO, what + ": " + std::strerror(error));
}

speed_t Speed(int baud) {
    switch (baud) {
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        // 0 is also B0, which tells a terminal to hang up, so ApplyLineSettings returns before
        // handing it to the speed calls.
        default: return 0;
    }
}

}  // namespace

bool ApplyLineSettings(termios& tio, const SerialLineSettings& line) {
    const speed_t speed = Speed(line.baud);
    ::cfmakeraw(&tio);
    // cfmakeraw has just chosen 8 bits without parity, so the asked framing must be set after it,
    // on cleared bits.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= (line.dataBits == 7 ? CS7 : CS8) | CLOCAL | CREAD;
    // PARENB alone means even parity; odd needs PARODD as well.
    if (line.parity != 'N') tio.c_cflag |= PARENB;
    if (line.parity == 'O') tio.c_cflag |= PARODD;
    if (line.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // The mode is two bits: 3 passes both tests and turns on Xon/Xoff and RTS/CTS together.
    if (line.handshaking & 1) tio.c_iflag |= IXON | IXOFF;
    if (line.handshaking & 2) tio.c_cflag |= CRTSCTS;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (speed == 0) return false;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    return true;
}

TermiosSerialPort::~TermiosSerialPort() { Close(); }

void TermiosSerialPort::Open(int port, std::string_view settings) {
    if (fd_ >= 0) return;
    port_ = port;
    SerialLineSettings line;
    if (!ParseSerialSettings(settings, line))
        Raise(vberr::InvalidCall, "Invalid port settings \"" + std::string(settings) + "\"");
    line.handshaking = handshaking_;
    const std::string path = SerialDevicePath(port);
    // O_NONBLOCK keeps the open from waiting for a carrier and later reads from blocking; O_NOCTTY
    // keeps the device from becoming the program's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) RaiseSystem(path, errno);
    try {
        struct stat info {};
        if (::fstat(fd, &info) != 0) RaiseSystem(path, errno);
        if (!S_ISCHR(info.st_mode) || !::isatty(fd)) Raise(vberr::DeviceIO, path + ": not a serial device");
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) Raise(vberr::DeviceIO, path + ": the port is in use by another program");
            RaiseSystem(path, errno);
        }
        termios tio{};
        if (::tcgetattr(fd, &tio) != 0) RaiseSystem(path, errno);
        const bool named = ApplyLineSettings(tio, line);
        if (::tcsetattr(fd, TCSANOW, &tio) != 0) RaiseSystem(path, errno);
        // The attributes go to the device before the free rate, because SetFreeRate reads them
        // back from it and changes only the speed.
        if (!named && !SetFreeRate(fd, line.baud))
            RaiseSystem(path + ": baud rate " + std::to_string(line.baud), errno);
        ::tcflush(fd, TCIFLUSH);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // Only a port that came through the steps above is stored, so a failed Open leaves the object
    // closed.
    fd_ = fd;
    hungUp_ = false;
    hangUpReported_ = false;
    buffer_.clear();
    next_ = 0;
    SetModemLine(TIOCM_RTS, rts_);
    SetModemLine(TIOCM_DTR, dtr_);
}

void TermiosSerialPort::Close() {
    if (fd_ < 0) return;
    ::close(fd_);  // the lock goes with the descriptor
    fd_ = -1;
    buffer_.clear();
    next_ = 0;
}

void TermiosSerialPort::Fill() {
    if (fd_ < 0 || hungUp_) return;
    char chunk[4096];
    // The cap is tested between reads, so the unread part can pass it by less than one chunk.
    while (buffer_.size() - next_ < kMaxBuffered) {
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got > 0) {
            // Space is taken back only once the whole buffer is consumed, so next_ stays a valid
            // position without moving bytes.
            if (next_ > 0 && next_ == buffer_.size()) {
                buffer_.clear();
                next_ = 0;
            }
            buffer_.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (got == 0) {
            // A raw terminal answers an empty read with 0; only a hang-up
            // says the other end has gone.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0) hungUp_ = true;
            return;
        }
        // An I/O error: the other end has gone.
        hungUp_ = true;
        return;
    }
}

void TermiosSerialPort::FlushInput() {
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
    buffer_.clear();
    next_ = 0;
}

int TermiosSerialPort::InBufferCount() {
    Fill();
    return static_cast<int>(buffer_.size() - next_);
}

bool TermiosSerialPort::ReadChar(char& c) {
    if (next_ >= buffer_.size()) Fill();
    if (next_ >= buffer_.size()) return false;
    c = buffer_[next_++];
    return true;
}

void TermiosSerialPort::Write(std::string_view text) {
    if (fd_ < 0 || hungUp_) return;
    std::size_t done = 0;
    int stalls = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd_, text.data() + done, text.size() - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        // At most 49 waits of 100 ms are made, counted over the whole text; after that the rest is
        // dropped without marking a hang-up.
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ++stalls < 50) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        // A device that takes nothing for five seconds is not waited for.
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) hungUp_ = true;
        return;
    }
    // Reached only when the whole text was taken, and at once for an empty one; the early returns
    // raise no event.
    if (onEvent) onEvent(SerialSendDone);
}

bool TermiosSerialPort::ModemLine(int bit) {
    int lines = 0;
    if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &lines) != 0) return false;
    return (lines & bit) != 0;
}

void TermiosSerialPort::SetModemLine(int bit, bool on) {
    if (fd_ < 0) return;
    // A pseudo-terminal has no modem lines; the choice is kept all the same.
    ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
}

void TermiosSerialPort::SetRts(bool on) {
    rts_ = on;
    SetModemLine(TIOCM_RTS, on);
}

void TermiosSerialPort::SetDtr(bool on) {
    dtr_ = on;
    SetModemLine(TIOCM_DTR, on);
}

bool TermiosSerialPort::CdHolding() { return ModemLine(TIOCM_CD) && !hungUp_; }
bool TermiosSerialPort::DsrHolding() { return ModemLine(TIOCM_DSR); }
bool TermiosSerialPort::CtsHolding() { return ModemLine(TIOCM_CTS); }

void TermiosSerialPort::WaitForInput(int ms) {
    if (ms < 0) ms = 0;
    if (fd_ < 0 || hungUp_) {
        ::usleep(static_cast<useconds_t>(ms) * 1000);
        return;
    }
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, ms);
    // A hang-up shows at once and for good: note it so that later waits sleep.
    if (ready > 0 && (p.revents & (POLLHUP | POLLERR)) != 0 && (p.revents & POLLIN) == 0) hungUp_ = true;
}

void TermiosSerialPort::DispatchEvents() {
    if (fd_ < 0) return;
    // InBufferCount runs Fill, which may find the hang-up tested below, so characters that came
    // before it are reported ahead of it.
    if (InBufferCount() > 0 && onEvent) onEvent(SerialReceive);
    if (hungUp_ && !hangUpReported_) {
        // Set before the call, so a handler that dispatches again does not get the same hang-up
        // twice.
        hangUpReported_ = true;
        if (onEvent) onEvent(SerialCdChange);
    }
}

}  // namespace terva
