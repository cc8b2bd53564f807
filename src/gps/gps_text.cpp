#include "gps/gps_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/text/text_helpers.h"

namespace terva::gps {

namespace {

std::string Chars(double value, std::chars_format format, int precision) {
    // Room for any double written out in full (309 digits, a sign and 40
    // decimals); a failed conversion must not hand back the buffer's bytes.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

void TrimZeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
}

}  // namespace

std::string FormatCoordinate(double value) {
    if (value == 0) return "0.0";
    std::string text = Chars(value, std::chars_format::fixed, 6);
    // A tiny negative value rounds to zero without a sign.
    if (text == "-0.000000") text = "0.000000";
    return text;
}

std::string CoordinateText(double value) {
    if (value == 0 || !std::isfinite(value)) return "0";
    std::string text = Chars(value, std::chars_format::general, 15);
    if (text.find('e') != std::string::npos) {
        // Below 1e-5 or above 1e15: written out in full, then trimmed.
        const int digits = static_cast<int>(14 - std::floor(std::log10(std::fabs(value))));
        text = Chars(value, std::chars_format::fixed, std::max(0, std::min(digits, 40)));
        TrimZeros(text);
    }
    return text;
}

std::optional<double> ReadCoordinate(std::string_view text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    std::string plain(text.substr(start, end - start));
    // Long enough for any number the tag writer writes out in full (up to
    // 309 digits and a sign), so every value read back reads again.
    if (plain.empty() || plain.size() > 330) return std::nullopt;
    bool negative = false;
    std::size_t i = 0;
    if (plain[0] == '+' || plain[0] == '-') {
        negative = plain[0] == '-';
        i = 1;
    }
    int digits = 0;
    int marks = 0;
    for (std::size_t k = i; k < plain.size(); ++k) {
        const char c = plain[k];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' || c == ',') {
            if (++marks > 1) return std::nullopt;
            plain[k] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    double value = 0;
    const char* first = plain.data() + i;
    const char* last = plain.data() + plain.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::string DegreesMinutesText(double value) {
    const long total = std::lround(std::fabs(value) * 60);
    const bool negative = value < 0 && total != 0;
    return (negative ? "-" : "") + std::to_string(total / 60) + "\xC2\xB0 " + (total % 60 < 10 ? "0" : "") +
           std::to_string(total % 60) + "'";
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string GroundOverlayKml(std::string_view pictureName, const OverlayEdges& edges) {
    const std::string name = XMLEscape(pictureName);
    const char* const eol = "\r\n";
    std::string out;
    auto line = [&](const std::string& text) { out += text + eol; };
    line("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    line("<kml xmlns=\"http://www.opengis.net/kml/2.2\">");
    line("  <GroundOverlay>");
    line("   <name>" + name + "</name>");
    line("   <color>44ffffff</color>");
    line("   <Icon>");
    line("    <href>" + name + "</href>");
    line("    <viewBoundScale>0.75</viewBoundScale>");
    line("   </Icon>");
    line("   <LatLonBox>");
    line("    <north>" + FormatCoordinate(edges.north) + "</north>");
    line("    <south>" + FormatCoordinate(edges.south) + "</south>");
    line("    <east>" + FormatCoordinate(edges.east) + "</east>");
    line("    <west>" + FormatCoordinate(edges.west) + "</west>");
    line("    <rotation>0</rotation>");
    line("   </LatLonBox>");
    line("  </GroundOverlay>");
    line("</kml>");
    return out;
}

}  // namespace terva::gps
