#pragma once
// One named transfer service and its line in "ftpServices.ftp": 13 fields
// between "~", the password scrambled, the notes' line breaks as "|".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

inline constexpr std::string_view kServicesFileName = "ftpServices.ftp";

// Protocol codes.
enum TransferProtocol : std::int16_t {
    ProtocolFtp = 0,
    ProtocolSftp = 1,
    ProtocolWinInet = 3,
    ProtocolFolder = 5,
    ProtocolHttp = 6,
    ProtocolIrrimax = 7,
    ProtocolOpenWeather = 8,
};

struct FTPService {
    std::string Name;
    std::string ServerName;
    std::string Port;
    std::string UserName;
    std::string Password;
    std::int16_t Protocol = 0;
    std::int16_t LoginAnonymous = 0;
    std::string Email;
    std::string InitialFolder;
    std::int16_t Lowercase = 0;
    std::int16_t LogFilesSent = 0;
    std::int16_t ZipFiles = 0;
    std::string Notes;

    bool operator==(const FTPService&) const = default;
};

// Reads one line of the file. False when the line has fewer than 7 fields;
// a flag or protocol field that cannot be read raises VbError 13 or 6.
bool ParseServiceLine(std::string_view line, FTPService& service);
// The line of a service (without its line end).
std::string ServiceLine(const FTPService& service);
// Why the service cannot be written so that it reads back the same ("" when
// it can): a field holding "~" or a line break where the line cannot keep it.
std::string UnwritableServiceField(const FTPService& service);

}  // namespace terva
