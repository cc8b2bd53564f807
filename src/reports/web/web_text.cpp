// Texts of the web outputs that need no run: feed dates, the footer date,
// line breaks, coordinates, and the checks on names that reach paths.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/text/case_text.h"
#include "base/text/replace_text.h"
#include "base/text/text_helpers.h"
#include "reports/web/web_build.h"

namespace terva::web_text {

namespace {

// English whatever the locale: feeds and pages are read everywhere.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Both tables are indexed by the fields of std::tm, which count from 0: month 0 is "Jan" and
// weekday 0 is "Sun".
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// localtime_r fills the caller's structure, where plain localtime would hand out a buffer shared
// by the whole process.
std::tm LocalTime(std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    return t;
}

// The part that both dates share, ending at the minutes so that RFC822Date can append seconds and
// zone. The day is not padded but hour and minute are: 9 and 7 give "09:07". tm_year counts from
// 1900, so 99 prints as 1999.
std::string DatePart(const std::tm& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d", kDays[t.tm_wday % 7], t.tm_mday, kMonths[t.tm_mon % 12],
                  t.tm_year + 1900, t.tm_hour, t.tm_min);
    return text;
}

}  // namespace

std::string RFC822Date(std::time_t when) {
    const std::tm t = LocalTime(when);
    // tm_gmtoff is in seconds east of UTC, here turned into minutes. The sign is split off first,
    // as division and remainder would each carry it: -12600 seconds are -210 minutes, magnitude
    // 210, printed as "-0330".
    const long offset = t.tm_gmtoff / 60;
    const long magnitude = offset < 0 ? -offset : offset;
    char zone[32];
    std::snprintf(zone, sizeof zone, " %c%02ld%02ld", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    char seconds[8];
    std::snprintf(seconds, sizeof seconds, ":%02d", t.tm_sec);
    return DatePart(t) + seconds + zone;
}

std::string FooterDate(std::time_t when) { return DatePart(LocalTime(when)); }

std::string LineBreaksToBR(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // A CR LF pair is one break, so its LF is skipped; a lone CR or a lone LF counts as
            // one too. "a\r\nb\rc" becomes "a<br>b<br>c".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "<br>";
        } else if (c == '\n') {
            out += "<br>";
        } else {
            out += c;
        }
    }
    return out;
}

std::string CoordinateText(double value) {
    char text[40];
    // to_chars ignores the locale, so the decimal sign is a point even where the user's system
    // writes a comma. Fifteen significant digits hide binary rounding noise, and the general
    // format drops trailing zeros: 47.50 gives "47.5".
    const auto done = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return std::string(text, done.ptr);
}

bool UsableCoordinate(double longitude, double latitude) {
    if (!std::isfinite(longitude) || !std::isfinite(latitude)) return false;
    // A zero in either value is enough to refuse the pair, so 0 with 47.5 is not usable. The
    // limits below are inclusive: 180 and 90 pass.
    if (longitude == 0 || latitude == 0) return false;
    return std::fabs(longitude) <= 180 && std::fabs(latitude) <= 90;
}

bool IsSingleFolderName(std::string_view folder) {
    if (folder.empty() || folder == "." || folder == "..") return false;
    // The bytes are read as unsigned because plain char may be signed; the bytes of a UTF-8 letter
    // would then be negative and fall under the test for control characters.
    for (const unsigned char c : folder) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

// Looks at the text alone, part by part, with both slashes as separators. "a/../b" is refused and
// "a/..b" passes; empty parts and "." pass as well, so "a//b" and "a/" are accepted.
bool IsRelativeBelowRoot(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string_view part =
            name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        for (const unsigned char c : part) {
            if (c < 0x20 || c == 0x7f || c == ':') return false;
        }
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::string Attribute(std::string_view value) { return Quote(XMLEscape(value)); }

// The end mark is cut in two: "a]]>b" closes the section after "a]]" and opens another that starts
// with ">b", so a reader joins the original text again. The caller must write the surrounding
// section itself.
std::string CDataText(std::string_view text) { return ReplaceAll(text, "]]>", "]]]]><![CDATA[>"); }

std::string CommentText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // "--" may not stand inside a comment, nor may one end in "-".
        if (c == '-' && !out.empty() && out.back() == '-') out += ' ';
        out += c;
    }
    if (!out.empty() && out.back() == '-') out += ' ';
    return out;
}

// Accepts the base name followed by ".png", or by an underscore, exactly eight digits and ".png",
// with letter case ignored in name and extension. For "map", "MAP_00000012.PNG" matches, while
// "map_12.png" and "mapper.png" do not. The length test comes first because the substr calls below
// rely on it.
bool IsPictureOf(std::string_view fileName, std::string_view baseName) {
    if (baseName.empty() || fileName.size() < baseName.size() + 4) return false;
    if (!EqualNoCase(fileName.substr(0, baseName.size()), baseName)) return false;
    if (!EqualNoCase(fileName.substr(fileName.size() - 4), ".png")) return false;
    const std::string_view middle = fileName.substr(baseName.size(), fileName.size() - baseName.size() - 4);
    if (middle.empty()) return true;
    if (middle.size() != 9 || middle.front() != '_') return false;
    for (const char c : middle.substr(1)) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace terva::web_text
