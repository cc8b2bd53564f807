#pragma once
// The weather downloads of the scenario store: which scenario files are due,
// the queue with the files of associated scenarios, the fetch of each file
// from a weather service, a web folder, IrriMAX Live or a transfer service,
// the readers that turn each service's reply into the scenario's cooked
// forecast file, the download log and the notice e-mail.
//
// Locations and scenarios are 1-based indexes into the store. Everything
// runs on the caller's thread; after each file the run calls PumpEvents so
// a window can take a cancel click.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "comms/transfer/http_client.h"
#include "forecast/forecast.h"

namespace terva {

class ICaptionedControl;
class IListControl;
class JsonPath;

// What a transfer-service download needs of the transfer object.
class IWeatherFileTransfer {
public:
    virtual ~IWeatherFileTransfer() = default;
    // Service 1 ..; throws for a number outside the list.
    virtual std::string FTPServiceName(int ai_Service) = 0;
    virtual bool ConfigureService(std::string_view as_Name, bool ab_Connect) = 0;
    virtual bool GetFile(std::string_view as_Remote, std::string_view as_Local, bool ab_CheckFolders) = 0;
};

// The notice e-mail's sender: true when sent; message receives its status.
using WeatherNoticeSender = std::function<bool(const std::string& to, const std::string& subject,
                                               const std::string& body, std::string& message)>;

// Kinds of lines the problem list shows (ListBoxMode).
enum WeatherListMode : int { ListNone = 0, ListQueued = 1, ListToday = 2, ListProblems = 3 };

class CWeatherDownloads : public IWeatherDownloads {
public:
    explicit CWeatherDownloads(CForecast& a_Forecast);
    ~CWeatherDownloads() override;

    // --- The store's interface ---
    MethodFieldList MethodFields(int ai_Location, int ai_Scenario) override;
    bool AddScenarioToDownload(int ai_Location, int ai_Scenario) override;
    bool DownloadList() override;
    int DownloadZ(std::string_view as_Which) override;
    bool FileDownloadStatus(int ai_Location, int ai_Scenario, std::string& as_File, std::string& as_Status) override;
    const DownloadStatusLists& StatusLists() const override { return lists_; }

    // --- The run ---
    void AddFileToDownloadList(int ai_Location, int ai_Scenario);
    void SetDownloadOptions(std::int16_t ai_Always, std::int16_t ai_Test);
    // 1 the queue's count, 2 files fetched today, 3 scenarios with problems.
    int DownloadCount(int ai_Which) const;
    bool Downloading() const { return downloading_; }
    void SetDownloading(bool ab_Value) { downloading_ = ab_Value; }
    void SetUserCancel(bool ab_Value) { userCancel_ = ab_Value; }
    std::int16_t AlwaysDownload() const { return alwaysDownload_; }
    std::int16_t TestDownload() const;
    int ProcessedCount() const { return processedCount_; }
    const std::string& DownloadedFiles() const { return downloadedFiles_; }
    const std::string& FailedFiles() const { return failedFiles_; }
    const std::string& CurrentProblem() const { return currentProblem_; }
    bool EmailSent() const { return emailSent_; }
    // "Manual", "at StartUp", "AsRequired"; "" for other values.
    static std::string DownloadWhenText(int ai_Value);
    // The store's setting, traced with its text.
    std::int16_t DownloadWhen() const;
    // The summary of the last run that fetched.
    const std::string& Summary() const { return summary_; }

    // --- Status checks and the problem list ---
    bool CanDownload(int ai_Location, int ai_Scenario, int ai_Option, std::string& as_Status);
    void AddToList(int ai_Location, int ai_Scenario, std::string& as_List, int ai_Kind, std::string_view as_Status);
    void AddProblemItem(int ai_Location, int ai_Scenario, std::string_view as_Status);
    void RemoveProblemItem(int ai_Location, int ai_Scenario);
    int FindInDownloadList(std::string_view as_File) const;
    int ListBoxMode() const { return listBoxMode_; }
    void SetListBoxMode(int ai_Mode) { listBoxMode_ = ai_Mode; }
    // The forecast window's problem list and status labels (slots 0 to 3);
    // nullptr detaches them.
    void SetListBoxReference(IListControl* a_List) { list_ = a_List; }
    void SetLabelReference(int ai_Slot, ICaptionedControl* a_Label);
    // The scenario's code in the lists and as a problem line's item data.
    static std::int32_t ScenarioCode(int ai_Location, int ai_Scenario) { return ai_Location * 100 + ai_Scenario; }

    // --- Log, notice and small conversions ---
    void LogDownload(int ai_Location, int ai_Scenario);
    void SendNotificationEmail();
    bool SaveGPS(std::int32_t al_LocationID, double ad_Latitude, double ad_Longitude);
    static double UnixTimeToDate(std::string_view as_Text);
    static void NormaliseLineBreaks(std::string& as_Text);
    // A UTC date-time as the local date-time of that instant (daylight time
    // as it is then, not as it is now).
    static double UtcToLocal(double ad_Utc);

    // --- Requests ---
    std::string MethodURL(int ai_Location, int ai_Scenario);
    bool DownloadAPI(int ai_Location, int ai_Scenario);
    bool DownloadHTTP(int ai_Location, int ai_Scenario);
    bool DownloadFTP(int ai_Location, int ai_Scenario);
    bool DownloadIrrimax(int ai_Location, int ai_Scenario);
    bool HandleResponse(int ai_Location, int ai_Scenario, std::string_view as_Url, std::string_view as_Reply);
    std::int16_t DownLoadFromDate(int ai_Method);
    void SetDownLoadFromDate(int ai_Method, std::int16_t ai_Value);
    double GetDownloadFromDate(int ai_Location, int ai_Scenario);
    void LoadDownloadFromDate(IListControl& a_Combo);
    // The request address of IrriMAX Live (method 99): the shared setting
    // Forecast/IrriMAXLiveURL, else the IrriMax method's address.
    std::string IrrimaxLiveBase();
    // The text with every API key's value hidden.
    std::string MaskKeys(std::string as_Text) const;

    // --- Reply readers ---
    bool ProcessAny(std::string_view as_Reply, int ai_Location, int ai_Scenario);
    bool OpenWeatherProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario);
    bool IrrimaxProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario);
    bool WeatherStackProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario);
    bool WeatherAPIProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario);
    bool NorwayMetProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario);
    bool OpenMeteoProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario);
    bool MeteoBlueProcess(std::string_view as_Reply, int ai_Location, int ai_Scenario);

    // --- What the caller may replace (tests, the windows) ---
    // The date-time now, and a millisecond tick count.
    std::function<double()> clock;
    std::function<std::int64_t()> tickCount;
    // Lets the window handle its pending events between files.
    std::function<void()> pumpEvents;
    // One GET; the options carry the headers and time-outs of the request.
    std::function<HttpReply(const std::string& url, const HttpOptions& options)> httpGet;
    // The certificates, time-outs and host limit every request uses.
    HttpOptions httpOptions;
    // The transfer object (the program's by default).
    IWeatherFileTransfer* transfer = nullptr;
    WeatherNoticeSender sendNotice;

private:
    std::int16_t MethodOfScenario(int ai_Location, int ai_Scenario);
    int MethodIndexOfScenario(int ai_Location, int ai_Scenario);
    std::int16_t ScenarioOptionOf(int ai_Location, int ai_Scenario, int ai_Option);
    HttpReply Get(const std::string& as_Url, bool ab_UserAgent);
    // Writes a cooked file whole (a temporary renamed over the old file); false
    // when it cannot be written.
    bool WriteCooked(int ai_Location, int ai_Scenario, const std::string& as_Text, std::string_view as_Procedure);
    // Removes, in one listing of the folder, what killed writers left of the
    // queued files, which their writes then skip (each once, in this run).
    void SweepQueuedFiles();
    // The file's name on this system, and whether the run has swept it.
    std::string NativeTarget(const std::string& as_Path, bool& ab_Swept);
    void SetLabel(int ai_Slot, std::string_view as_Text);
    void Progress(std::string_view as_Text, int ai_Value);
    void Status(std::string_view as_Text);
    // A reply that cannot be read: its problem goes to the run's summary;
    // outside a run it is shown as well. In a run every location may fail
    // alike (a wrong key), and a box for each would stop the run each time.
    void ReplyProblem(std::string_view problem, std::string_view shown);
    // The same for a reply that is no JSON: outside a run the JSON reader's
    // error is shown with where it came from.
    void ReplyNotJson(std::string_view procedure, std::string_view error, std::string_view problem);
    void Trace(std::string_view as_Text, int ai_LineType) const;
    bool ErrorReport(std::string_view as_Procedure) const;
    double NowTime() const;
    std::int64_t Ticks() const;

    CForecast& forecast_;
    DownloadStatusLists lists_;
    std::int16_t alwaysDownload_ = 0;
    std::int16_t testDownload_ = 0;
    bool downloading_ = false;
    // While the list walks its queue: a count asked meanwhile (a click on
    // the window's status line) must not refill the queue under it.
    bool walking_ = false;
    bool userCancel_ = false;
    int processedCount_ = 0;
    int failedCount_ = 0;  // of processedCount_
    std::string firstProblem_;
    std::string downloadedFiles_;
    std::map<std::string, std::string> swept_;  // the program's name of a file, its name here
    std::string failedFiles_;
    std::string currentProblem_;
    std::int64_t fileStartTick_ = 0;
    bool emailSent_ = false;
    std::string summary_;
    int listBoxMode_ = 0;
    IListControl* list_ = nullptr;
    ICaptionedControl* labels_[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<IWeatherFileTransfer> programTransfer_;
};

// The registration of the comms layer: the downloads the store is made with.
std::unique_ptr<IWeatherDownloads> MakeWeatherDownloads(CForecast& a_Forecast);
// The program's downloads (those of Forecast()).
CWeatherDownloads* ProgramWeatherDownloads();

}  // namespace terva
