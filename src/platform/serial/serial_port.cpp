/*
 * Turns a settings text into checked line settings, and a port number into a device path. The
 * parser fills a local copy and hands it over at the end, so a refused text changes nothing. The
 * path comes from one process-wide resolver when that is set and answers a name, otherwise from
 * the number itself.
 */
#include "platform/serial/serial_port.h"

#include "base/text/trim_text.h"
#include <charconv>
#include <string>

namespace terva {

namespace {

bool WholeNumber(std::string_view s, int& value) {
    // The whole trimmed text must be the number: "8" passes, "8x" and an empty text fail.
    s = TrimView(s);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size();
}

std::function<std::string(int)>& Resolver() {
    // Built on first use, so setting the resolver does not depend on the order in which other
    // statics start.
    static std::function<std::string(int)> resolver;
    return resolver;
}

}  // namespace

bool ParseSerialSettings(std::string_view text, SerialLineSettings& settings) {
    std::string_view parts[4];
    int count = 0;
    while (count < 4) {
        const auto comma = text.find(',');
        parts[count++] = text.substr(0, comma);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
        if (count == 4) return false;  // a fifth part
    }
    if (count != 4) return false;
    SerialLineSettings read;
    if (!WholeNumber(parts[0], read.baud) || read.baud <= 0) return false;
    const auto parity = TrimView(parts[1]);
    if (parity.size() != 1) return false;
    switch (parity[0]) {
        case 'n':
        case 'N': read.parity = 'N'; break;
        case 'o':
        case 'O': read.parity = 'O'; break;
        case 'e':
        case 'E': read.parity = 'E'; break;
        default: return false;
    }
    if (!WholeNumber(parts[2], read.dataBits) || (read.dataBits != 7 && read.dataBits != 8)) return false;
    if (!WholeNumber(parts[3], read.stopBits) || (read.stopBits != 1 && read.stopBits != 2)) return false;
    settings = read;
    return true;
}

void SetSerialDeviceResolver(std::function<std::string(int)> resolver) { Resolver() = std::move(resolver); }

bool SerialDeviceResolverSet() { return static_cast<bool>(Resolver()); }

std::string SerialDevicePath(int port) {
    if (Resolver()) {
        std::string path = Resolver()(port);
        // An empty answer falls through to the numbered device.
        if (!path.empty()) return path;
    }
    return "/dev/ttyS" + std::to_string(port - 1);
}

}  // namespace terva
