/*
 * Builds forecast stores from scenario descriptions, so that a test can name just the fields it
 * cares about. ScenarioLine turns into a line of the forecasts file, Store joins these lines under
 * one location, loads the text and attaches the two fakes, and Select then starts the reading. The
 * fakes answer from public members that the test fills beforehand, and they record what they were
 * asked. Locations, scenarios and season points are counted from 1.
 */
#pragma once
// Stores whose scenarios read small data files of the test's shared folder,
// with fakes of the season-file store and of the weather downloads.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "forecast/forecast.h"
#include "forecast_fixture.h"
#include "formulas/evaluate.h"

namespace terva::test {

class FakeSeasonFiles : public ISeasonFileStore {
public:
    struct Point {
        double date;
        double value;
    };
    std::map<std::string, std::vector<Point>> files;
    std::vector<std::string> asked;
    // Notes the name even when it is unknown. The point calls below read the file last found here,
    // so one call must have answered 1 before them.
    int Initialise(std::string_view name, int) override {
        asked.emplace_back(name);
        auto it = files.find(std::string(name));
        if (it == files.end()) return 0;
        loaded_ = &it->second;
        return 1;
    }
    int PointCount(int) override { return static_cast<int>(loaded_->size()); }
    // Point 1 is element 0. A k of 0 wraps to a huge index, which at() turns into an exception.
    double PointDate(int, int k) override { return loaded_->at(static_cast<std::size_t>(k - 1)).date; }
    double PointValue(int, int k, int) override { return loaded_->at(static_cast<std::size_t>(k - 1)).value; }

private:
    // Points into files. A std::map keeps its elements in place when more are added.
    std::vector<Point>* loaded_ = nullptr;
};

class FakeWeatherDownloads : public IWeatherDownloads {
public:
    MethodFieldList fields;
    DownloadStatusLists lists;
    // Status text by location * 100 + scenario.
    std::map<int, std::string> status;
    // Runs inside DownloadZ after the count has gone up, so a test can change status in the middle
    // of a check.
    std::function<void()> onCheck;
    int checks = 0;
    MethodFieldList MethodFields(int, int) override { return fields; }
    bool AddScenarioToDownload(int, int) override { return false; }
    bool DownloadList() override { return true; }
    int DownloadZ(std::string_view) override {
        ++checks;
        if (onCheck) onCheck();
        return 0;
    }
    bool FileDownloadStatus(int l, int s, std::string& file, std::string& text) override {
        // Location 1, scenario 2 gives key 102 and the name file102. Keys stay distinct while
        // scenario numbers are below 100.
        file = "file" + std::to_string(l * 100 + s);
        auto it = status.find(l * 100 + s);
        text = it == status.end() ? "not exist" : it->second;
        return true;
    }
    const DownloadStatusLists& StatusLists() const override { return lists; }
};

// One scenario line of the forecasts file.
struct ScenarioLine {
    int id = 1;
    int type = 0;
    std::string file = "data.csv";
    int headers = 0;
    int dateColumn = 1;
    int valueColumn = 2;
    int timeColumn = 0;
    std::string factor = "1";
    int assocLocation = 0;
    int assocScenario = 0;
    int method = 0;
    std::string server;
    std::string options = "GGGGGGGGGGGGGGGGGG";
    int used = 1;
    int active = 1;

    // The order in the file is not that of the fields: active, id, type and used come first. The
    // defaults with n = 1 give SCENARIO_1,1,1,0,1,data.csv,0,1,2,0,1,0,0,1,0,, and then the
    // options; the empty server keeps its comma.
    std::string Text(int n) const {
        return "SCENARIO_" + std::to_string(n) + "," + std::to_string(active) + "," + std::to_string(id) + "," +
               std::to_string(type) + "," + std::to_string(used) + "," + file + "," + std::to_string(headers) + "," +
               std::to_string(dateColumn) + "," + std::to_string(valueColumn) + "," + std::to_string(timeColumn) + "," +
               factor + "," + std::to_string(assocLocation) + "," + std::to_string(assocScenario) + ",1," +
               std::to_string(method) + "," + server + "," + options + "\r\n";
    }
};

// The option string with position n set to the value.
inline std::string Options(std::initializer_list<std::pair<int, int>> set) {
    std::string o = "GGGGGGGGGGGGGGGGGG";
    // Positions count from 1 and G stands for 0, so {4, 3} puts J at index 3.
    for (auto [at, value] : set) o[static_cast<std::size_t>(at - 1)] = static_cast<char>('G' + value);
    return o;
}

inline double At(int y, int m, int d, int h = 0, int n = 0) { return DateSerial(y, m, d) + TimeSerial(h, n, 0); }

class ForecastDataTest : public ForecastTest {
protected:
    // A store of one location (ID 3) holding the scenarios.
    std::unique_ptr<CForecast> Store(const std::vector<ScenarioLine>& scenarios, const std::string& more = {}) {
        std::string text = "LOCATION,1,3,Home Block,-31.25,115.75\r\n";
        for (std::size_t i = 0; i < scenarios.size(); ++i) text += scenarios[i].Text(static_cast<int>(i) + 1);
        auto f = Load(text + more);
        // The store gets pointers to fixture members, which outlive a store held in a test body.
        f->SetSeasonFiles(&seasonFiles);
        f->SetWeatherDownloads(&downloads);
        return f;
    }
    std::string Data(const std::string& name, const std::string& text) {
        return program.WriteFile("Shared/" + name, text);
    }
    static const ScenarioRecord& Scenario(const CForecast& f, int l = 1, int s = 1) {
        return f.LocationTable()[l].Scenarios[s];
    }
    // A selection of the location's rain (or other type) scenario over days
    // from the start.
    static bool Select(CForecast& f, double start, double days, int type = 0, int scenario = 0) {
        // Here 3 is the location's ID; its position in the table is 1.
        return f.Initialise(3, type, start, days, scenario, "test");
    }
    // A variable of the formula parser's dictionary.
    static std::string Text(std::string_view name) {
        VQ().SetScope(scope::Dictionary);
        return VQ().FindTextVariable(name);
    }
    static double Number(std::string_view name) {
        VQ().SetScope(scope::Dictionary);
        return VQ().FindVariable(name);
    }
    FakeSeasonFiles seasonFiles;
    FakeWeatherDownloads downloads;
};

}  // namespace terva::test
