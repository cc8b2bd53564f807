#pragma once
// What the weather-scenario store needs of services that are not its own:
// the season value-by-day files (.DWU) that a scenario may read its data
// from, and the weather downloads, which share the store's records. The
// program's top hands the store their implementations; without them a
// season file does not load and nothing is downloaded or checked.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

// The program-wide store of season value-by-day files.
class ISeasonFileStore {
public:
    virtual ~ISeasonFileStore() = default;
    // Finds the file of that name or loads it (style 0: plain numbers); its
    // index, 0 when it cannot be loaded.
    virtual int Initialise(std::string_view as_FileName, int ai_Style) = 0;
    virtual int PointCount(int ai_Index) = 0;
    // Point 1 .. PointCount.
    virtual double PointDate(int ai_Index, int ai_Point) = 0;
    // Column 1 is the first value column.
    virtual double PointValue(int ai_Index, int ai_Point, int ai_Column) = 0;
};

// The columns a download method writes into its data files.
struct MethodFieldList {
    // Comma-separated field names after the first column "DateTime"; empty
    // for a method without such a list.
    std::string fields;
    // Column numbers counting "DateTime" as 1; 0 for none.
    std::int16_t rainColumn = 0;
    std::int16_t etColumn = 0;
    std::int16_t temperatureColumn = 0;
    std::int16_t rhColumn = 0;
    // Time between rows, in days.
    double interval = 1.0 / 24.0;
};

// The scenarios a checking run lists, each item location index * 100 +
// scenario index, separated by ",".
struct DownloadStatusLists {
    std::string noFileName;
    std::string noMethod;
    std::string problem;
    std::string downloadedToday;
};

// The weather downloads. They queue files in the store's Downloads() table
// and mark the scenarios whose file they fetched as not loaded.
class IWeatherDownloads {
public:
    virtual ~IWeatherDownloads() = default;
    // The field list of the scenario's download method.
    virtual MethodFieldList MethodFields(int ai_Location, int ai_Scenario) = 0;
    // Queues the scenario's file and those of its associated scenarios that
    // must be fetched; true when a scenario was found to queue.
    virtual bool AddScenarioToDownload(int ai_Location, int ai_Scenario) = 0;
    // Fetches the queue; true on success.
    virtual bool DownloadList() = 0;
    // "all" or a scenario index as text. While the store's TestDownload() is
    // 1 it only checks: it fills the queue and the status lists and fetches
    // nothing. The number of files queued.
    virtual int DownloadZ(std::string_view as_Which) = 0;
    // The scenario's data file with its path and a status text ("no file
    // name", "not exist", "downloaded today", a problem ...); true when the
    // file is to be downloaded.
    virtual bool FileDownloadStatus(int ai_Location, int ai_Scenario, std::string& as_File, std::string& as_Status) = 0;
    // The lists of the last run.
    virtual const DownloadStatusLists& StatusLists() const = 0;
};

}  // namespace terva
