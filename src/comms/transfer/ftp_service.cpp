/*
 * Converts a transfer service to and from its single text line. ParseServiceLine and ServiceLine
 * must agree on field order, and UnwritableServiceField tells beforehand which value would break
 * the line.
 */
#include "comms/transfer/ftp_service.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/text/encrypt.h"
#include "base/text/split_text.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/list_routines.h"
#include "runtime/units/text_conversions.h"

namespace terva {

namespace {

// An absent field takes the given default, so shorter lines still load; a field that is present is
// converted even when empty.
std::int16_t FlagField(const std::vector<std::string_view>& fields, std::size_t index, std::int16_t missing) {
    if (index >= fields.size()) return missing;
    return IsNonZero(Variant(std::string(fields[index])));
}

std::int16_t ProtocolField(std::string_view text) {
    const double code = std::nearbyint(Val(text));
    // The range is tested before the cast, because converting a double that does not fit the
    // integer is undefined.
    if (code < -32768 || code > 32767) Raise(vberr::Overflow, "Protocol out of range: " + std::string(text));
    return static_cast<std::int16_t>(code);
}

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

// Fills a local service first, so the caller's stays unchanged on false or on an exception. A line
// with 7 fields gets Lowercase 1, LogFilesSent 1, protocol 0, ZipFiles 0 and an empty port and
// notes.
bool ParseServiceLine(std::string_view line, FTPService& service) {
    const std::vector<std::string_view> f = SplitView(line, '~');
    if (f.size() < 7) return false;
    auto text = [&](std::size_t i) { return i < f.size() ? std::string(f[i]) : std::string(); };
    FTPService s;
    s.Name = text(0);
    s.ServerName = text(1);
    s.UserName = text(2);
    // The same call with the same seed both scrambles and restores the password, as ServiceLine
    // shows.
    s.Password = CEncrypt().Encrypt(f[3], kTransferServicesSeed);
    s.Email = text(4);
    s.InitialFolder = text(5);
    s.LoginAnonymous = FlagField(f, 6, 0);
    s.Lowercase = FlagField(f, 7, 1);
    s.LogFilesSent = FlagField(f, 8, 1);
    s.Protocol = f.size() > 9 ? ProtocolField(f[9]) : 0;
    s.Port = text(10);
    s.ZipFiles = FlagField(f, 11, 0);
    s.Notes = BarToCRLF(text(12));
    service = std::move(s);
    return true;
}

std::string ServiceLine(const FTPService& s) {
    std::string line;
    line.reserve(128);
    // Positions count from 0 and must match the reader's: protocol is 9, port 10, notes 12. A new
    // field belongs at the end, or existing lines would be misread.
    const std::string fields[] = {s.Name,
                                  s.ServerName,
                                  s.UserName,
                                  CEncrypt().Encrypt(s.Password, kTransferServicesSeed),
                                  s.Email,
                                  s.InitialFolder,
                                  std::to_string(s.LoginAnonymous),
                                  std::to_string(s.Lowercase),
                                  std::to_string(s.LogFilesSent),
                                  std::to_string(s.Protocol),
                                  s.Port,
                                  std::to_string(s.ZipFiles),
                                  CRLFToBar(s.Notes)};
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) line += '~';
        first = false;
        line += field;
    }
    return line;
}

// Only text fields are checked, since numbers cannot hold a separator. The first problem found is
// returned.
std::string UnwritableServiceField(const FTPService& s) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"name", &s.Name},         {"server", &s.ServerName}, {"user name", &s.UserName},
        {"password", &s.Password}, {"e-mail", &s.Email},      {"initial folder", &s.InitialFolder},
        {"port", &s.Port},         {"notes", &s.Notes}};
    for (const auto& [what, value] : fields) {
        if (value->find('~') != std::string::npos) return std::string("its ") + what + " holds \"~\"";
        if (value == &s.Notes) {
            // Only CR LF pairs survive, as "|".
            const std::string rest = CRLFToBar(*value);
            if (HoldsLineBreak(rest)) return "its notes hold a line break without its pair";
        } else if (HoldsLineBreak(*value)) {
            return std::string("its ") + what + " holds a line break";
        }
    }
    return {};
}

}  // namespace terva
