// After the fetches: the download log, the notice e-mail, and the small
// conversions the readers share.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "comms/messages/send_email.h"
#include "comms/weather/weather_downloads.h"
#include "db/quillon.h"
#include "options/graph_options.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

constexpr std::int32_t kSendingEmailStatus = 36223;

// A coordinate as the store reads it back: "." decimal, every digit kept.
std::string PlainNumber(double value) {
    // Fifteen significant digits with sign, point and exponent take at most 22 characters, so 40
    // leaves room. At this precision 0.1 prints as 0.1 and -33.50 as -33.5, where seventeen digits
    // would bring out the binary rounding.
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

bool SendByMail(const std::string& to, const std::string& subject, const std::string& body, std::string& message) {
    CSendEmail mail;
    mail.EmailTo = to;
    mail.EmailSubject = subject;
    mail.EmailBody = body;
    const bool sent = mail.Send();
    message = mail.EmailMessage();
    return sent;
}

}  // namespace

// Called from DownloadList() straight after a successful fetch, because the last column measures
// from fileStartTick_, which that loop sets before each file. A test run, or the log setting at 0,
// writes nothing.
void CWeatherDownloads::LogDownload(int ai_Location, int ai_Scenario) {
    Guarded("CForecast:LogDownload()", [&] {
        if (forecast_.settings.LogDownloads == 0 || TestDownload() != 0) return;
        const std::string name = forecast_.LogFilename();
        // Asked before the file is opened for append: a file created by the open would already
        // count as existing, and the header row would be left out.
        const bool exists = FileExistsAPI(name);
        int number = 0;
        if (!OpenFile(name, number, OpenAppend)) return;
        // Closes the number on each way out of the block, the early return below and an exception
        // included. It is declared after the open succeeded, so a failed open closes nothing.
        struct Closer {
            int& n;
            ~Closer() { CloseFileNumber(n); }
        } closer{number};
        if (!exists) {
            PrintLine(number,
                      "Date, Location, Type, Used, Method, Latitude, Longitude, Server, FirstDate, LastDate, "
                      "Count, TimeTakenSecs");
        }
        if (!forecast_.LoadScenarioFile(ai_Location, ai_Scenario)) return;
        const ScenarioRecord* r = forecast_.LocationScenario(ai_Location, ai_Scenario);
        const LocationRecord& l = forecast_.LocationTable()[ai_Location];
        const auto& types = forecast_.TypeTable();
        const auto& used = forecast_.UsedTable();
        const auto& methods = forecast_.MethodTable();
        const int type = forecast_.FindTypeIndex(r->Type);
        const int use = forecast_.FindUsedIndex(r->Used);
        const int method = forecast_.FindMethodIndex(r->MethodID);
        // The forecast folder is shared: English months whatever the language.
        const char* pattern = "dd mmm yyyy HH:MM:SS";
        // Twelve values in the order of the twelve names in the header row, so a new column has to
        // go into both. The last one turns milliseconds into seconds: 2350 ticks are logged as
        // 2.35.
        const std::string fields[] = {
            FormatDateTimeInEnglish(NowTime(), pattern),
            l.Name,
            types[static_cast<std::size_t>(type)].Name,
            used[static_cast<std::size_t>(use)].Name,
            methods[static_cast<std::size_t>(method)].Name,
            forecast_.Latitude(ai_Location),
            forecast_.Longitude(ai_Location),
            r->Server,
            FormatDateTimeInEnglish(r->FirstDate, pattern),
            FormatDateTimeInEnglish(r->LastDate, pattern),
            std::to_string(r->ItemCount),
            Format(static_cast<double>(Ticks() - fileStartTick_) / 1000.0, "#0.00"),
        };
        std::string line;
        for (const std::string& field : fields) {
            if (!line.empty()) line += ", ";
            line += MaskKeys(field);
        }
        PrintLine(number, line);
    });
}

void CWeatherDownloads::SendNotificationEmail() {
    Guarded("CForecast:SendNotificationEmail()", [&] {
        const int mode = forecast_.settings.NotifyEmail;
        Trace("SendNotificationEmail():NotifyEmail=" + std::to_string(mode), TraceStart);
        emailSent_ = false;
        bool due = false;
        if (TestDownload() == 0) {
            // Mode 1 sends after a run that handled at least one file, mode 2 only when something
            // failed. Other modes, and a test run, leave due false and send nothing.
            if (mode == 1) due = !downloadedFiles_.empty() || !failedFiles_.empty();
            if (mode == 2) due = !failedFiles_.empty();
        }
        if (!due) return;
        emailSent_ = true;
        Status(GetLanguageText(kSendingEmailStatus));
        std::string subject = std::to_string(processedCount_) + " forecast file" + PluralS(processedCount_) +
                              " downloaded on: " + FormatDateTime(NowTime(), "d mmm yyyy HH:MM") +
                              " by: " + GOptions().NotifyName();
        // The body takes the subject before the problem mark is added to it. DownloadList() puts a
        // line break before each name, so both lists start on a line of their own.
        std::string body = subject + "\r\n" + downloadedFiles_ + "\r\n";
        if (!failedFiles_.empty()) {
            body += "\r\n***not*** downloaded..." + failedFiles_ + "\r\n";
            subject += " :PROBLEM !";
        }
        const std::string to = forecast_.settings.NotifyEmailAddress;
        std::string message;
        // sendNotice replaces the mail sender when it is set. The conditional makes a temporary,
        // and binding it to the const reference keeps it alive until the block ends.
        const WeatherNoticeSender& send = sendNotice ? sendNotice : WeatherNoticeSender(SendByMail);
        if (send(to, MaskKeys(subject), MaskKeys(body), message)) Trace("email sent to: " + to, TraceLog);
        Status(message);
    });
}

bool CWeatherDownloads::SaveGPS(std::int32_t al_LocationID, double ad_Latitude, double ad_Longitude) {
    return Guarded("CForecast:SaveGPS()", false, [&] {
        const auto& locations = forecast_.LocationTable();
        // Slot 0 of the table is not a location. The loop does not stop at the first match, so
        // every entry with this ID gets the new position.
        for (int l = 1; l < static_cast<int>(locations.size()); ++l) {
            if (locations[l].ID != al_LocationID) continue;
            forecast_.SetLatitude(l, PlainNumber(ad_Latitude));
            forecast_.SetLongitude(l, PlainNumber(ad_Longitude));
        }
        forecast_.SetDirty();
        return true;
    });
}

double CWeatherDownloads::UnixTimeToDate(std::string_view as_Text) {
    const double seconds = Val(as_Text);
    // The negated test also catches NaN. Empty, zero or unusable text becomes 1 January 2000,
    // while 1704067200 is 19723 days and gives 1 January 2024, in UTC.
    if (!(seconds > 0) || !std::isfinite(seconds)) return DateSerial(2000, 1, 1);
    return DateSerial(1970, 1, 1) + seconds / 86400.0;
}

void CWeatherDownloads::NormaliseLineBreaks(std::string& as_Text) {
    // A single carriage return anywhere leaves the whole text as it is, so a second call changes
    // nothing. Otherwise "a\nb" becomes "a\r\nb".
    if (as_Text.find('\r') != std::string::npos) return;
    std::string out;
    out.reserve(as_Text.size() + as_Text.size() / 16);
    for (const char c : as_Text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    as_Text = std::move(out);
}

double CWeatherDownloads::UtcToLocal(double ad_Utc) {
    // The offset in force at that instant, from the C library's zone rules.
    const double seconds = std::round((ad_Utc - DateSerial(1970, 1, 1)) * 86400.0);
    // The limit keeps the cast to time_t in range. Dates beyond it, and those localtime_r cannot
    // express, use the general zone offset instead.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12) return ad_Utc + GetTimeZoneOffset();
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return ad_Utc + GetTimeZoneOffset();
    // tm_gmtoff is seconds east of UTC, summer time included: 36000 adds 10/24 of a day.
    return ad_Utc + static_cast<double>(local.tm_gmtoff) / 86400.0;
}

}  // namespace terva
