/*
 * Builds a loaded store and a download object whose web and mail calls stay in memory, so a test
 * can script the outside world and then inspect what was asked and sent. Make joins the location,
 * scenario and method lines into one text, loads it, and installs two lambdas that work on the
 * fixture's own lists. A test must call Make before it uses store or wx, since both are null until
 * then and each call replaces them. Scripted replies, recorded requests, mails and statuses
 * survive a second Make, so loops over cases must clear what they compare.
 */
#pragma once
// A scenario store of one or more locations with its weather downloads,
// every method's address on 127.0.0.1, and a scripted HTTP client: replies
// by request path, each request kept with its headers.
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/vb/vb_date.h"
#include "comms/weather/weather_downloads.h"
#include "forecast/forecast_data_fixture.h"
#include "runtime/controls/controls.h"

namespace terva::test {

// The method records, each pointing at the host and port given.
inline std::string MethodLines(const std::string& base, const std::string& key = "K7") {
    // The IDs are the method numbers that scenarios refer to. Each path becomes the tail of the
    // method's address and so decides which scripted reply or route answers it.
    const struct {
        int id;
        const char* name;
        const char* format;
        const char* path;
    } methods[] = {{1, "HTTP", "any", "/downloadfolder"},
                   {2, "IrriMax", "csv", "/api"},
                   {3, "OpenWeather", "json", "/data/3.0/onecall"},
                   {4, "WeatherStack", "json", ""},
                   {5, "WeatherAPI", "json", "/v1/forecast.json"},
                   {6, "NorwayMet", "json", "/weatherapi/locationforecast/2.0/compact"},
                   {7, "MeteoBlue", "csv", "/packages"},
                   {8, "OpenMeteo", "csv", "/v1/forecast"}};
    std::string text;
    for (const auto& m : methods) {
        // Method 1 gets an empty key field. With base B, method 5 becomes
        // "METHOD,5,WeatherAPI,K7,,GGGGGGGGGG,json,B/v1/forecast.json" and a line break.
        text += "METHOD," + std::to_string(m.id) + "," + m.name + "," + (m.id == 1 ? "" : key) + ",,GGGGGGGGGG," +
                m.format + "," + base + m.path + "\r\n";
    }
    return text;
}

// The active flag comes before the ID in the line: Location(3, "North") gives
// "LOCATION,1,3,North,-35.45,147.25". The coordinates are text, so no number formatting alters
// their digits.
inline std::string Location(int id, const std::string& name, const std::string& lat = "-35.45",
                            const std::string& lon = "147.25", int active = 1) {
    return "LOCATION," + std::to_string(active) + "," + std::to_string(id) + "," + name + "," + lat + "," + lon +
           "\r\n";
}

// Shows what the store passes to the window it reports to.
class FakeForecastParent : public IForecastStatus {
public:
    void Status(std::string_view text) override { statuses.emplace_back(text); }
    void ProgessMin(std::int32_t v) override { min = v; }
    void ProgessMax(std::int32_t v) override { max = v; }
    void ProgessStatus(std::string_view text, std::int32_t v) override {
        // Text and value are joined into one entry, for example "page.csv|2", so one comparison
        // covers both.
        progress.emplace_back(std::string(text) + "|" + std::to_string(v));
    }
    std::vector<std::string> statuses;
    std::vector<std::string> progress;
    // Starts at -1, as max does, so that a reported 0 differs from no report at all.
    int min = -1;
    int max = -1;
};

// A label that keeps only its caption; tool tip texts are dropped, and the tag is empty.
class FakeLabel : public ICaptionedControl {
public:
    std::string Name() const override { return "lblStatus"; }
    std::string Tag() const override { return {}; }
    std::string Caption() const override { return caption; }
    void SetCaption(std::string_view text) override { caption = text; }
    std::string ToolTipText() const override { return {}; }
    void SetToolTipText(std::string_view) override {}
    ControlType Type() const override { return ControlType::Label; }
    std::string caption;
};

// Sets the time zone for the case and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied before setenv runs, because setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv("TZ")) old_ = old;
        // Kept apart from the text because an unset TZ and an empty one mean different things, and
        // the destructor has to restore the right one.
        had_ = std::getenv("TZ") != nullptr;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value; the destructor does the same after
        // restoring.
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};

class WeatherTest : public ForecastTest {
protected:
    struct Request {
        std::string url;
        std::vector<std::string> headers;
    };
    // Location "North" (ID 3) at -35.45/147.25 with the scenarios, and more
    // lines after them.
    void Make(const std::vector<ScenarioLine>& scenarios, const std::string& more = {},
              const std::string& base = "http://127.0.0.1:9") {
        std::string text = Location(3, "North");
        // Scenarios are numbered from 1 in the order given, and tests address them by that number.
        for (std::size_t i = 0; i < scenarios.size(); ++i) text += scenarios[i].Text(static_cast<int>(i) + 1);
        store = Load(text + more + MethodLines(base));
        store->SetParent(&parent);
        store->settings.LogDownloads = 0;
        wx = std::make_unique<CWeatherDownloads>(*store);
        // Nothing of a test may leave this machine.
        wx->httpOptions = HttpOptions{};
        wx->httpOptions.onlyHost = "127.0.0.1";
        wx->httpOptions.timeoutSeconds = 5;
        // Each request is recorded first, then the hook runs, and only then is the reply looked
        // up. A hook can therefore script the answer to the very request that triggered it.
        wx->httpGet = [this](const std::string& url, const HttpOptions& options) {
            requests.push_back({url, options.headers});
            if (onRequest) onRequest();
            const std::string path = PathOf(url);
            auto it = replies.find(path);
            if (it == replies.end()) {
                // An unscripted path is answered like a missing page, with the same wording Reply
                // gives for status 404.
                HttpReply r;
                r.status = 404;
                r.error = "the server answered 404";
                return r;
            }
            return it->second;
        };
        // Records the mail and reports success, so the code under test takes the path of a sent
        // notice.
        wx->sendNotice = [this](const std::string& to, const std::string& subject, const std::string& body,
                                std::string& message) {
            mails.push_back({to, subject, body});
            message = "email sent";
            return true;
        };
    }
    static std::string PathOf(const std::string& url) {
        const std::size_t host = url.find("://");
        const std::size_t path = url.find('/', host == std::string::npos ? 0 : host + 3);
        if (path == std::string::npos) return "/";
        return url.substr(path, url.find('?', path) - path);
    }
    // Keeps the query, and unlike PathOf returns an empty string when the address has no path.
    static std::string PathAndQuery(const std::string& url) {
        const std::size_t host = url.find("://");
        const std::size_t path = url.find('/', host == std::string::npos ? 0 : host + 3);
        return path == std::string::npos ? std::string() : url.substr(path);
    }
    // Only a status from 200 to 299 counts as good; others also get an error text. A second call
    // for the same path replaces the first reply.
    void Reply(const std::string& path, const std::string& body, long status = 200) {
        HttpReply r;
        r.ok = status >= 200 && status <= 299;
        r.status = status;
        r.body = body;
        if (!r.ok) r.error = "the server answered " + std::to_string(status);
        replies[path] = r;
    }
    std::string Shared(const std::string& name) { return ReadFile(SharedFullPath(name)); }
    std::string Data(const std::string& name, const std::string& text) {
        return program.WriteFile("Shared/" + name, text);
    }

    struct Mail {
        std::string to, subject, body;
    };
    // wx is built on *store, so it is declared after it and destroyed before it.
    std::unique_ptr<CForecast> store;
    std::unique_ptr<CWeatherDownloads> wx;
    FakeForecastParent parent;
    std::map<std::string, HttpReply> replies;
    std::vector<Request> requests;
    std::vector<Mail> mails;
    // Optional; an empty function is skipped.
    std::function<void()> onRequest;
};

}  // namespace terva::test
