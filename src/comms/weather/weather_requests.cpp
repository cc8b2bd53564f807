// The requests to the weather services, a web folder, IrriMAX Live and the
// transfer services, and what every reply goes through first.
#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/text_helpers.h"
#include "base/vb/application.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "comms/messages/send_email.h"
#include "comms/weather/weather_downloads.h"
#include "forecast/forecast_io.h"
#include "forecast/forecast_keys.h"
#include "readings/update_settings.h"
#include "runtime/controls/controls.h"
#include "runtime/files/file_ops.h"
#include "runtime/settings/settings.h"

namespace terva {

namespace {

// A query value as data: "&", "#", "=", blanks and the like cannot start
// another parameter or end the address. Commas stay (lat,lon and field lists).
std::string Q(std::string_view value) { return PercentEncoded(value, ","); }

// The characters of a file name that would end or cut a path in an address.
std::string PathPart(std::string_view name) {
    // Only a blank, "#" and "?" are replaced, so "rain #2.csv" becomes "rain%20%232.csv". Slashes
    // pass through and keep subfolders working, and "%" passes too, so a name that is already
    // encoded is not encoded twice.
    std::string out;
    for (const char c : name) {
        switch (c) {
            case ' ': out += "%20"; break;
            case '#': out += "%23"; break;
            case '?': out += "%3F"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

// The choice is kept in option 2 of the method. An index that is not a valid method reads as 0,
// which GetDownloadFromDate() treats as today.
std::int16_t CWeatherDownloads::DownLoadFromDate(int ai_Method) {
    return forecast_.MethodOK(ai_Method) ? forecast_.MethodOption(ai_Method, 2) : std::int16_t{0};
}

void CWeatherDownloads::SetDownLoadFromDate(int ai_Method, std::int16_t ai_Value) {
    if (forecast_.MethodOK(ai_Method)) forecast_.SetMethodOption(ai_Method, 2, ai_Value);
}

// Turns the stored choice into a date: 3 is two days back, 1 is fourteen days back, 2 is the start
// of the season, and any other value is now. Dates count in days, so plain subtraction is enough.
// A location or scenario below 1 also gives now.
double CWeatherDownloads::GetDownloadFromDate(int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:GetDownloadFromDate()", 0.0, [&] {
        const double now = NowTime();
        if (ai_Location < 1 || ai_Scenario < 1) return now;
        switch (DownLoadFromDate(MethodIndexOfScenario(ai_Location, ai_Scenario))) {
            case 3: return now - 2;
            case 1: return now - 14;
            case 2: return UpdateSettings().SeasonStartDate();
            default: return now;
        }
    });
}

void CWeatherDownloads::LoadDownloadFromDate(IListControl& a_Combo) {
    Guarded("CForecast:LoadDownloadFromDate", [&] {
        a_Combo.Clear();
        a_Combo.SetBackColor(0xFFFFFF);
        // The numbers are the stored codes that GetDownloadFromDate() switches on, and they do not
        // follow the order shown. That is why each entry carries its code as item data; its
        // position in the list must not be saved in its place.
        const std::pair<const char*, int> choices[] = {
            {"Today", 0}, {"Today - 2 days", 3}, {"Today - 14", 1}, {"Season Start", 2}};
        for (const auto& [text, data] : choices) a_Combo.SetItemData(a_Combo.AddItem(text), data);
    });
}

std::string CWeatherDownloads::MaskKeys(std::string as_Text) const { return forecast_.HideKeys(std::move(as_Text)); }

// A shared setting, when filled in, wins over the address in the record of method 2. With neither,
// the result is empty.
std::string CWeatherDownloads::IrrimaxLiveBase() {
    const std::string setting = GetSharedSetting(keys::ForecastIrriMAXLiveURL);
    if (!setting.empty()) return setting;
    const MethodRecord* m = forecast_.Method(forecast_.FindMethodIndex(2));
    return m ? m->URL : std::string();
}

// Builds the whole request address for the methods that go through DownloadAPI(). An unknown
// method gives an empty string, and so does a failure part-way, so that a half-built address is
// never requested; Get() answers an empty address with an error of its own.
std::string CWeatherDownloads::MethodURL(int ai_Location, int ai_Scenario) {
    std::string url;
    const bool ok = Guarded("CForecast:MethodURL()", [&] {
        const std::int16_t id = MethodOfScenario(ai_Location, ai_Scenario);
        const MethodRecord* m = forecast_.Method(forecast_.FindMethodIndex(id));
        if (!m) return;
        Trace("MethodURL():method=" + m->Name, TraceStart);
        url = m->URL;
        const std::string lat = Q(forecast_.Latitude(ai_Location));
        const std::string lon = Q(forecast_.Longitude(ai_Location));
        const std::string key = Q(m->APIKey);
        // Without a stored key the parameter is left out altogether. It starts with "&", so each
        // case has to open its query with "?" before calling this.
        auto withKey = [&](std::string_view name) {
            if (!key.empty()) url += "&" + std::string(name) + "=" + key;
        };
        switch (id) {
            case 2: {
                const ScenarioRecord* r = forecast_.LocationScenario(ai_Location, ai_Scenario);
                url += "/?cmd=getsdbcsv&name=" + Q(r ? r->Server : std::string()) +
                       "&from=" + FormatDateTime(GetDownloadFromDate(ai_Location, ai_Scenario), "yyyymmdd");
                withKey("key");
                break;
            }
            case 3:
                url += "/hourly?lat=" + lat + "&lon=" + lon;
                withKey("appid");
                break;
            case 4:
                // The comma between the two coordinates is written as it stands, because it
                // separates them within a single parameter.
                url += "/forecast?query=" + lat + "," + lon + "&forecastdays=1&hourly=1&interval=1&units=m";
                withKey("access_key");
                break;
            case 5:
                url += "?q=" + lat + "," + lon + "&days=7";
                withKey("key");
                break;
            case 6: url += "?lat=" + lat + "&lon=" + lon; break;
            case 7: {
                std::string package = "basic-1h";
                // Package names are joined by an underscore, giving "basic-1h_agro-1h". The option
                // must be the one MethodFields() tests, or the columns would be those of a
                // different reply.
                if (forecast_.MethodOption(forecast_.FindMethodIndex(7), 1) != 0) package += "_agro-1h";
                url += "/" + package + "?lat=" + lat + "&lon=" + lon;
                // The format is sent only for csv. With any other value the service answers in its
                // default format.
                if (m->Format == "csv") url += "&format=" + m->Format;
                withKey("apikey");
                break;
            }
            case 8:
                // The field list comes from MethodFields(), so the columns requested and the
                // column numbers stored for reading them have one source.
                url += "?latitude=" + lat + "&longitude=" + lon +
                       "&hourly=" + Q(MethodFields(ai_Location, ai_Scenario).fields) + "&format=" + Q(m->Format);
                withKey("apikey");
                break;
            default: break;
        }
        Trace("/MethodURL():" + url, TraceExit);
    });
    return ok ? url : std::string();
}

HttpReply CWeatherDownloads::Get(const std::string& as_Url, bool ab_UserAgent) {
    // A copy, so that the extra header goes out with this request only and does not pile up in the
    // shared options.
    HttpOptions options = httpOptions;
    // The Norwegian institute refuses requests that do not name their program.
    if (ab_UserAgent) options.headers.push_back("User-Agent: " + App().Name() + App().Version());
    if (as_Url.empty()) {
        HttpReply reply;
        reply.error = "no address";
        return reply;
    }
    // An error page (not 2xx) is never the file asked for: ok stays false
    // and its body is kept for the raw reply file only.
    HttpReply reply = httpGet(as_Url, options);
    // A success without content is turned into a failure here. The callers then need to test only
    // ok, and an empty body cannot replace a good file.
    if (reply.ok && reply.body.empty()) {
        reply.ok = false;
        reply.error = "the reply was empty";
    }
    return reply;
}

// Keeps a copy of the raw reply when the setting asks for it. It returns true even when the copy
// cannot be written, and true is also the fallback for an error, because trouble with this extra
// file must not fail the download.
bool CWeatherDownloads::HandleResponse(int ai_Location, int ai_Scenario, std::string_view as_Url,
                                       std::string_view as_Reply) {
    return Guarded("CForecast:HandleResponse()", true, [&] {
        Trace("HandleResponse():length=" + std::to_string(as_Reply.size()), TraceLog);
        Trace(std::string(as_Reply.substr(0, 100)), TraceDetail1);
        if (forecast_.settings.SaveResponse == 0) return true;
        const int method = MethodIndexOfScenario(ai_Location, ai_Scenario);
        const MethodRecord* m = forecast_.Method(method);
        std::string name = forecast_.NewFilename(ai_Location, ai_Scenario, 0);
        // The time down to the second keeps replies from different runs in separate files: the
        // suffix reads like _raw_2024_Jan_05_14_30_00. The extension is then changed to the
        // method's format, since the raw reply need not be of the same kind as the cooked file.
        name = AddFileNameSuffix(name, "_raw_" + FormatDateTime(NowTime(), "yyyy_mmm_dd_HH_MM_SS"));
        name = ChangeExtension(name, m ? m->Format : std::string());
        const std::string text = "url: " + std::string(as_Url) + "\r\n\r\n" + std::string(as_Reply) + "\r\n";
        std::string why;
        // The text starts with the request address, which can carry a key, so the whole of it is
        // masked before it reaches the disk.
        if (!forecast_io::ReplaceFileSafely(NativePath(name), MaskKeys(text), why)) {
            currentProblem_ = "HandleResponseError()";
            Trace("HandleResponse():" + why, TraceError);
        } else {
            Trace("Response in file: " + name, TraceLog);
        }
        return true;
    });
}

bool CWeatherDownloads::DownloadAPI(int ai_Location, int ai_Scenario) {
    return Guarded(
        "CForecast:DownloadAPI():Location=" + std::to_string(ai_Location) + " :Scenario=" + std::to_string(ai_Scenario),
        false, [&] {
            const std::int16_t id = MethodOfScenario(ai_Location, ai_Scenario);
            const std::string url = MethodURL(ai_Location, ai_Scenario);
            // Only method 6 needs the program named in the request.
            const HttpReply reply = Get(url, id == 6);
            // Comes before the test of ok, so that the body of an error page is saved as well; it
            // is often the only explanation of a refusal.
            if (!HandleResponse(ai_Location, ai_Scenario, url, reply.body)) return false;
            if (!reply.ok) {
                currentProblem_ = MaskKeys("Error:Response:" + reply.error);
                Trace("DownloadAPI():" + url + ":" + reply.error, TraceError);
                Status(currentProblem_);
                return false;
            }
            return ProcessAny(reply.body, ai_Location, ai_Scenario);
        });
}

bool CWeatherDownloads::DownloadHTTP(int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:DownloadHTTP", false, [&] {
        const ScenarioRecord* r = forecast_.LocationScenario(ai_Location, ai_Scenario);
        if (!r) return false;
        const std::string local = forecast_.LocationScenarioFullFile(ai_Location, ai_Scenario);
        const MethodRecord* m = forecast_.Method(forecast_.FindMethodIndex(r->MethodID));
        // The scenario's own server goes first, and the method's address is used only when that is
        // empty.
        const std::string base = !r->Server.empty() ? r->Server : (m ? m->URL : std::string());
        std::string joined = base;
        // A base that ends in a backslash counts as closed too, because ToForwardSlashes() below
        // turns it into a slash. Adding another would leave two in the address.
        if (!joined.empty() && joined.back() != '/' && joined.back() != '\\') joined += '/';
        const std::string url = ToForwardSlashes(joined + PathPart(r->File));
        const HttpReply reply = Get(url, false);
        if (!HandleResponse(ai_Location, ai_Scenario, url, reply.body)) return false;
        if (!reply.ok) {
            currentProblem_ = MaskKeys("Error:HTTPResponse:" + reply.error);
            Trace("DownloadHTTP:" + url + ":" + reply.error, TraceError);
            Status(currentProblem_);
            return false;
        }
        bool swept = false;
        const std::string native = NativeTarget(local, swept);
        std::string why;
        // The reply is stored as it came with a line end added, and no reader is involved: this
        // method fetches files that are already in their final form.
        if (!forecast_io::ReplaceFileSafely(native, reply.body + "\r\n", why, false, swept)) {
            currentProblem_ = "Error:OpenFile:" + local;
            Trace("DownloadHTTP:" + why, TraceError);
            return false;
        }
        Trace("downloaded=" + local, TraceLog);
        return true;
    });
}

bool CWeatherDownloads::DownloadFTP(int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:DownloadFTP()", false, [&] {
        const ScenarioRecord* r = forecast_.LocationScenario(ai_Location, ai_Scenario);
        if (!r || !transfer) return false;
        // Transfer methods are numbered from 101, so 101 is service 1 and 103 is service 3. The
        // number is looked up by position in the service list, and the name found is what
        // configures the connection.
        const std::string service = transfer->FTPServiceName(r->MethodID - 100);
        const std::string remote = r->File;
        const std::string local = SharedFullPath(remote);
        if (!transfer->ConfigureService(service, true)) {
            currentProblem_ = "FTP:ConfigureService():fail";
            return false;
        }
        if (!transfer->GetFile(remote, local, false)) {
            currentProblem_ = "FTP:GetFile():fail";
            return false;
        }
        // Stamps the file with the time of this run in place of whatever time the transfer left on
        // it. If the stamp cannot be set, the download counts as failed.
        return SetFileModifiedDate(local, NowTime());
    });
}

// For scenarios of method 99. The query and the key are those of method 2, but the base comes from
// IrrimaxLiveBase(), so the shared setting applies here, whereas MethodURL() takes the address
// from the method record alone.
bool CWeatherDownloads::DownloadIrrimax(int ai_Location, int ai_Scenario) {
    return Guarded("CForecast:DownloadIrrimax()", false, [&] {
        const ScenarioRecord* r = forecast_.LocationScenario(ai_Location, ai_Scenario);
        if (!r) return false;
        const MethodRecord* irrimax = forecast_.Method(forecast_.FindMethodIndex(2));
        std::string url = IrrimaxLiveBase() + "/?cmd=getsdbcsv&name=" + Q(r->Server) +
                          "&from=" + FormatDateTime(GetDownloadFromDate(ai_Location, ai_Scenario), "yyyymmdd");
        if (irrimax && !irrimax->APIKey.empty()) url += "&key=" + Q(irrimax->APIKey);
        const HttpReply reply = Get(url, false);
        // The result is not needed, since the raw copy has no say in whether the download worked.
        HandleResponse(ai_Location, ai_Scenario, url, reply.body);
        if (!reply.ok) {
            currentProblem_ = MaskKeys("Error:Response:" + reply.error);
            Trace("DownloadIrrimax():" + url + ":" + reply.error, TraceError);
            return false;
        }
        return IrrimaxProcess(reply.body, ai_Location, ai_Scenario);
    });
}

}  // namespace terva
