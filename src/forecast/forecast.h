#pragma once
// The weather-scenario store: forecast locations with their rain,
// evapotranspiration, temperature and humidity scenarios, the scenario types,
// the uses and the download methods, kept in the forecasts configuration file
// ("forecasts.txt" in the shared folder by default). One program-wide object,
// Forecast(), created on first use and written back at shut-down.
//
// Operations address records by position: 1-based, in list order; slot 0 of
// every table exists and stays empty (the use table keeps its built-in
// "none" there). Every stored cross-reference holds IDs, never positions.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forecast/forecast_services.h"
#include "runtime/controls/forms.h"

namespace terva {

class IListControl;
class IForecastSource;

// Scenario type IDs the predictions look for.
inline constexpr std::int32_t ScenarioType_Rain = 0;
inline constexpr std::int32_t ScenarioType_ET = 1;

// A dated value loaded from a scenario's data file.
struct ForecastEvent {
    double Date = 0;        // date and time
    double Amount = 0;      // after units and factor
    double LoadedDate = 0;  // as read, before any year shift
    std::int16_t InPeriod = 0;
    // Copied from an associated scenario: it belongs to another file.
    bool Appended = false;
};

struct ScenarioRecord {
    // Stored in the configuration file, in the file's order.
    std::int16_t Active = 0;
    std::int16_t ID = 0;
    std::int16_t Type = 0;  // a type ID
    std::int16_t Used = 0;  // a use ID
    std::string File;       // relative to the shared folder, or absolute
    std::int16_t Headers = 0;
    std::int16_t DateColumn = 0;
    std::int16_t TimeColumn = 0;
    std::int16_t ValueColumn = 0;
    double Factor = 0;
    std::int32_t AssocLocationID = 0;
    std::int32_t AssocScenarioID = 0;
    std::int32_t Spare2 = 0;
    std::int16_t MethodID = 0;  // a method ID, 100 + a transfer service, or 0
    std::string Server;
    std::string Options;

    // The loaded state of the data file; never written to the configuration.
    std::string Delimiter;
    std::string FileDate;
    std::vector<std::string> HeaderLines;
    std::int16_t ItemsNeeded = 0;
    std::vector<ForecastEvent> Events;  // from index 0
    std::int16_t Loaded = 0;
    std::int16_t PeriodCount = 0;
    std::int16_t YearOffset = 0;
    double MaxAmount = 0;
    std::int32_t SeasonFileIndex = 0;
    double AggregateAmount = 0;
    std::string AggregateText;
    std::string AggregateReason;
    double FirstDate = 0;
    double LastDate = 0;
    std::int32_t ItemCount = 0;
    // Why writing the events back would not give the file that was read
    // (other columns, keywords, day totals, lines the reader dropped); empty
    // when the writer reproduces it.
    std::string LayoutProblem;
};

struct LocationRecord {
    std::int16_t Active = 0;
    std::int32_t ID = 0;
    std::string Name;
    double Latitude = 0;
    double Longitude = 0;
    std::string Options;
    std::vector<ScenarioRecord> Scenarios{1};  // 1 .. ScenarioCount()

    std::int16_t ScenarioCount() const { return static_cast<std::int16_t>(Scenarios.size() - 1); }
};

struct TypeRecord {
    std::int32_t ID = 0;
    std::string Name;
    std::string Units;
    std::string Format;
    std::int32_t GraphStyleID = 0;
    std::string Options;
};

struct UsedRecord {
    std::int32_t ID = 0;
    std::string Name;
    std::string Options;
    std::string Description;
};

struct MethodRecord {
    std::int32_t ID = 0;
    std::string Name;  // from the built-in table; the file's name is not read
    std::string APIKey;
    std::string StartDate;
    std::string Options;
    std::int16_t Listed = 0;
    std::string DefaultFormat;
    std::string Format;
    std::string DefaultURL;
    std::string URL;
    // Columns of the method's downloaded data: 0 none, -99 not yet known.
    std::int16_t RainColumn = 0;
    std::int16_t ETColumn = 0;
    std::int16_t TemperatureColumn = 0;
    std::int16_t RHColumn = 0;
    double Interval = 0;
};

struct DownloadItem {
    std::string File;
    std::int16_t Location = 0;
    std::int16_t Scenario = 0;
    // Why its fetch failed; empty otherwise.
    std::string Problem;
};

// The names of the file-transfer services, which a scenario may name as its
// download method (100 + the service's number).
class IFileTransferServices {
public:
    virtual ~IFileTransferServices() = default;
    virtual std::int16_t FTPServiceCount() const = 0;
    // Service 1 .. FTPServiceCount().
    virtual std::string FTPServiceName(int ai_Service) const = 0;
};

// A window that shows the store's status texts and, during a download run,
// its progress. The names keep the spelling every caller uses.
class IForecastStatus {
public:
    virtual ~IForecastStatus() = default;
    virtual void Status(std::string_view as_Text) = 0;
    virtual void ProgessMin(std::int32_t) {}
    virtual void ProgessMax(std::int32_t) {}
    virtual void ProgessStatus(std::string_view, std::int32_t) {}
};

// A menu control array that the scenario menu fills: besides checks and
// tags, captions, visibility, and loading items beyond the array's end.
class IScenarioMenu : public IMenuArray {
public:
    virtual void SetCaption(int index, std::string_view caption) = 0;
    virtual void SetTag(int index, std::string_view tag) = 0;
    virtual void SetVisible(int index, bool visible) = 0;
    // Adds item index (UBound grows to it); throws when it cannot.
    virtual void Load(int index) = 0;
};

// The settings of section "Forecast" of the local and shared files.
struct ForecastSettings {
    std::int16_t NotifyEmail = 0;
    std::string NotifyEmailAddress = "forecasts@example.com";
    std::int16_t DownloadWhen = 0;
    std::int16_t Archive = 0;
    std::int16_t LogDownloads = 1;
    std::int16_t SaveResponse = 0;
    bool ShowTrace = false;
    std::int16_t UseWhichLocation = 0;
    std::int32_t UseLocationID = -1;
    std::int32_t UseID[2] = {1, 1};
};

class CForecast {
public:
    // Reads the settings and the configuration file.
    CForecast();
    ~CForecast();
    CForecast(const CForecast&) = delete;
    CForecast& operator=(const CForecast&) = delete;

    // The end of the run: saves a changed configuration when the user agrees
    // and writes the settings back.
    void Terminate();

    ForecastSettings settings;
    void SetParent(IForecastStatus* a_Parent) { parent_ = a_Parent; }
    IForecastStatus* Parent() const { return parent_; }
    void SetTransferServices(const IFileTransferServices* a_Services) { transfer_ = a_Services; }
    const IFileTransferServices* TransferServices() const { return transfer_; }

    // Read-only views of the tables (slot 0 included).
    const std::vector<LocationRecord>& LocationTable() const { return locations_; }
    const std::vector<TypeRecord>& TypeTable() const { return types_; }
    const std::vector<UsedRecord>& UsedTable() const { return used_; }
    const std::vector<MethodRecord>& MethodTable() const { return methods_; }
    std::vector<DownloadItem>& Downloads() { return downloads_; }

    // --- Lookups and primitives ---
    // Index of the first record with the ID; 0 when none has it.
    std::int16_t FindLocationIndex(std::int32_t al_LocationID) const;
    std::int16_t FindScenarioIndex(int ai_Location, std::int32_t al_ScenarioID) const;
    std::int16_t FindTypeIndex(std::int32_t al_TypeID) const;
    // Slot 0 ("none") is not searched.
    std::int16_t FindUsedIndex(std::int32_t al_UsedID) const;
    std::int16_t FindMethodIndex(std::int32_t al_MethodID) const;
    // Selects the first active location with the ID and, in it, the first
    // active scenario of the type and use; UseScenario is -1 when that
    // scenario has no data file. True when both were found.
    bool FindScenario(std::int32_t al_LocationID, std::int32_t al_TypeID, std::int32_t al_UsedID);
    // A blank location after the position (at the end when below 1); its index.
    std::int16_t LocationAdd(int ai_After);
    // A blank scenario at the end of the location; the new count.
    std::int16_t ScenarioAdd(int ai_Location, int ai_Scenario);
    // Traces one line per duplicate location ID or scenario ID within a location.
    void CheckDuplicates(std::string_view as_Caller);
    // Orders the events of a scenario of the current location by date.
    void Sort(int ai_Scenario);
    // The first of "," TAB "~" ";" in the line; "," when none is.
    static std::string DetectDelimiter(std::string_view as_Line);
    // The text after the key (letter case ignored), when the key occurs.
    static bool ValueAfterKey(std::string_view as_Text, std::string_view as_Key, std::string& as_Value);
    // True for a season water-use file (extension DWU in any case).
    static bool IsDWUFile(std::string_view as_FileName);

    // --- The configuration file ---
    // Replaces the locations with those of ForecastFile; uses, types and
    // methods are updated by ID. True when the file was read to its end.
    bool LoadForecasts();
    // Writes the configuration when it has changed and the user agrees. False
    // when the file could not be written: the store stays dirty.
    bool SaveForecastFileIfDirty();
    // Switches to another configuration file (resolved against the shared
    // folder); reads nothing when it is the file in use.
    bool LoadForecastsFile(std::string_view as_FileName);
    const std::string& ForecastsFilename() const { return forecastFile_; }
    // True after a read that stopped early or a file that could not be read:
    // saving then asks before replacing the file.
    bool LoadIncomplete() const { return loadIncomplete_; }

    // --- Position checks ---
    bool LocationOK(int ai_Location) const;
    // The current location is set and the scenario lies within it.
    bool ScenarioOK(int ai_Scenario) const;
    bool EventOK(int ai_Event) const;
    bool TypeOK(int ai_Type) const;
    bool MethodOK(int ai_Method) const;
    bool UsedOK(int ai_Used) const;

    // --- Locations ---
    std::int16_t LocationCount() const { return static_cast<std::int16_t>(locations_.size() - 1); }
    std::int16_t LocationActive(int ai_Location) const;
    void SetLocationActive(int ai_Location, std::int16_t ai_Value);
    std::string LocationName(int ai_Location) const;
    // Text setters refuse a comma or a line break (they would break the
    // file's lines), with a message; false then.
    bool SetLocationName(int ai_Location, std::string_view as_Name);
    std::string LocationID(int ai_Location) const;
    void SetLocationID(int ai_Location, std::string_view as_ID);
    std::string Latitude(int ai_Location) const;
    void SetLatitude(int ai_Location, std::string_view as_Value);
    std::string Longitude(int ai_Location) const;
    void SetLongitude(int ai_Location, std::string_view as_Value);
    // The name of the first location with the ID; "ID=" + the ID when none.
    std::string LocationNameByID(std::int32_t al_LocationID);

    // --- Scenarios of the current location ---
    std::int16_t Active(int ai_Scenario) const;
    void SetActive(int ai_Scenario, std::int16_t ai_Value);
    std::int16_t Loaded(int ai_Scenario) const;
    void SetLoaded(int ai_Scenario, std::int16_t ai_Value);
    std::int16_t DateColumn(int ai_Scenario) const;
    void SetDateColumn(int ai_Scenario, std::int16_t ai_Value);
    std::int16_t TimeColumn(int ai_Scenario) const;
    void SetTimeColumn(int ai_Scenario, std::int16_t ai_Value);
    std::int16_t ValueColumn(int ai_Scenario) const;
    void SetValueColumn(int ai_Scenario, std::int16_t ai_Value);
    std::int16_t ScenarioType(int ai_Scenario) const;
    void SetScenarioType(int ai_Scenario, std::int16_t ai_Value);
    std::int16_t Used(int ai_Scenario) const;
    void SetUsed(int ai_Scenario, std::int16_t ai_Value);
    std::int32_t AssociatedLocationID(int ai_Scenario) const;
    void SetAssociatedLocationID(int ai_Scenario, std::int32_t al_Value);
    std::int32_t AssociatedScenarioID(int ai_Scenario) const;
    void SetAssociatedScenarioID(int ai_Scenario, std::int32_t al_Value);
    std::int16_t Headers(int ai_Scenario) const;
    void SetHeaders(int ai_Scenario, std::int16_t ai_Value);
    std::int16_t ScenarioMethodID(int ai_Scenario) const;
    void SetScenarioMethodID(int ai_Scenario, std::int16_t ai_Value);
    std::string Server(int ai_Scenario) const;
    bool SetServer(int ai_Scenario, std::string_view as_Value);
    std::string Factor(int ai_Scenario) const;
    void SetFactor(int ai_Scenario, std::string_view as_Value);
    std::int16_t ScenarioOption(int ai_Scenario, int ai_Option);
    void SetScenarioOption(int ai_Scenario, int ai_Option, std::int16_t ai_Value);
    // Any location's scenario; positions outside the tables raise VbError 9,
    // an ID outside 16 bits VbError 6.
    std::int32_t ScenarioID(int ai_Location, int ai_Scenario) const;
    void SetScenarioID(int ai_Location, int ai_Scenario, std::int32_t al_ID);
    // The record of a scenario of the current location, for the data-file
    // reader and the download code; nullptr for an invalid scenario.
    ScenarioRecord* Scenario(int ai_Scenario) { return CurrentScenario(ai_Scenario); }
    // The data file as a full path; "" for an invalid scenario.
    std::string FullFile(int ai_Scenario) const;
    void GenerateFilename(int, int) {}

    // --- Scenario types ---
    std::string ScenarioTypeName(int ai_Type) const;
    bool SetScenarioTypeName(int ai_Type, std::string_view as_Name);
    std::string VOMAFormat(int ai_Type) const;
    bool SetVOMAFormat(int ai_Type, std::string_view as_Format);
    std::string ScenarioTypeID(int ai_Type) const;
    std::string ScenarioTypeUnits(int ai_Type) const;
    bool SetScenarioTypeUnits(int ai_Type, std::string_view as_Units);
    std::int32_t GraphStyleID(int ai_Type) const;
    void SetGraphStyleID(int ai_Type, std::int32_t al_Value);
    // The graph style of the current scenario's type; 0 without one.
    std::int32_t ScenarioTypeGraphStyle() const;

    // --- Uses ---
    std::string UsedID(int ai_Used) const;
    std::string UsedName(int ai_Used) const;
    bool SetUsedName(int ai_Used, std::string_view as_Name);
    std::string UsedDescription(int ai_Used) const;
    bool SetUsedDescription(int ai_Used, std::string_view as_Text);
    std::int16_t UsedOption(int ai_Used, int ai_Option);
    void SetUsedOption(int ai_Used, int ai_Option, std::int16_t ai_Value);

    // --- Download methods ---
    std::string MethodName(int ai_Method) const;
    // No position check: a method outside the table raises VbError 9.
    std::string APIKey(int ai_Method) const;
    bool SetAPIKey(int ai_Method, std::string_view as_Key);
    std::string URL(int ai_Method) const;
    bool SetURL(int ai_Method, std::string_view as_URL);
    std::string DownloadFormat(int ai_Method) const;
    bool SetDownloadFormat(int ai_Method, std::string_view as_Format);
    std::int16_t MethodOption(int ai_Method, int ai_Option);
    void SetMethodOption(int ai_Method, int ai_Option, std::int16_t ai_Value);

    // --- Global options, selection and summaries ---
    std::int16_t GlobalOption(int ai_Option);
    void SetGlobalOption(int ai_Option, std::int16_t ai_Value);
    std::int16_t UseLocation() const { return useLocation_; }
    void SetUseLocation(int ai_Location) { useLocation_ = static_cast<std::int16_t>(ai_Location); }
    std::int16_t UseScenario() const { return useScenario_; }
    std::int16_t UseScenarioType() const;
    double MaximumAmount() const;
    // "Location: <name> File: <file>", or "None" without a current scenario.
    std::string CurrentDescription() const;
    // The rain-scenario key of stored schedule rows: always 0.
    static std::int32_t RainScenarioID(int) { return 0; }
    void GetDownloadDetails(int ai_Download, std::int16_t& ai_Location, std::int16_t& ai_Scenario) const;
    std::int16_t LogDownloads() const { return settings.LogDownloads; }
    void SetLogDownloads(std::int16_t ai_Value) { settings.LogDownloads = ai_Value; }
    std::int16_t SaveResponse() const { return settings.SaveResponse; }
    void SetSaveResponse(std::int16_t ai_Value) { settings.SaveResponse = ai_Value; }
    std::string LogFilename() const;
    const std::string& ReportFilename() const { return reportFilename_; }
    void DebugTypes(std::string_view, int, bool) {}
    void DebugUsed(std::string_view, bool) {}

    // --- List fillers (item data carry IDs) ---
    void LoadMethods(IListControl& a_Control);
    void LoadTypes(IListControl& a_Control);
    void LoadUsed(IListControl& a_Control);
    void LoadAggregates(IListControl& a_Control);

    // --- Editing ---
    void SetDirty();
    bool IsDirty();
    // The file's text as a save would write it.
    std::string ConfigurationText() const;
    // Marks a store whose text is what was last read or saved: nothing to save.
    void SetClean() { dirty_ = false; }
    // option 1 copies the location; anything else makes a new blank one.
    std::int16_t LocationNew(int ai_Location, int ai_Option);
    // The index to select next: -1 when none is left.
    std::int16_t LocationDelete(int ai_Location);
    // direction -1 up, +1 down; the moved location's new index.
    std::int16_t LocationMove(int ai_Location, int ai_Direction);
    std::int16_t ScenarioNew(int ai_Location, int ai_Scenario);
    std::int16_t ScenarioDelete(int ai_Location, int ai_Scenario);
    std::int16_t ScenarioMove(int ai_Scenario, int ai_Direction);
    std::int16_t ScenarioTypeAdd(int ai_Selected);
    std::int16_t ScenarioTypeDelete(int ai_Type);
    std::int16_t UsedAdd();
    std::int16_t UsedDelete(int ai_Used);

    // --- Scenario data-file names ---
    // "<location>[_<method>][_DD_MMM_YYYY].csv", blanks made "_".
    std::string AutomaticFilename(int ai_Location, int ai_Method);
    // The scenario's data file as a full path; with update set, the automatic
    // scenarios of the same method and location take the new name.
    std::string NewFilename(int ai_Location, int ai_Scenario, int ai_Update);
    std::string File(int ai_Scenario) const;
    bool SetFile(int ai_Scenario, std::string_view as_Name);
    std::string LocationScenarioFullFile(int ai_Location, int ai_Scenario) const;
    // Writes the scenario's header lines and events back to its data file,
    // in the scenario's own layout, so that reading it again gives the same
    // values.
    bool SaveFile(int ai_Scenario);

    // --- Lists and menus ---
    // option 1 starts with "[None]".
    void LoadLocations(IListControl& a_Control, int ai_Option);
    // option above 0 starts with "[none]".
    void LoadScenarios(IListControl& a_Control, int ai_Location, int ai_Option);
    void LoadAssociatedScenarios(IListControl& a_Control, std::int32_t al_AssociatedLocationID,
                                 std::int32_t al_LocationID, std::int32_t al_ScenarioID);
    void LoadMenuWithScenarioNames(IScenarioMenu& a_Menu, int ai_First);
    void LoadUniqueFiles(IListControl& a_List);
    // The type's name, with " (<use>)" for uses above 1.
    std::string ScenarioName(int ai_Location, int ai_Scenario) const;
    std::string ScenarioFile(int ai_Location, int ai_Scenario) const;
    void LoadEvents(IListControl& a_List, int ai_Scenario);
    // Every scenario is read again at its next use.
    void Clear();
    std::string DownloadSource(int ai_Location, int ai_Scenario) const;
    static std::string InactiveMarker(int ai_Active) { return ai_Active != 0 ? std::string() : "(~a)"; }
    void DebugDownloads() {}
    void DebugMethods() {}
    void DebugScenariosInLocation() {}
    void DebugLocation() {}
    void DebugData() {}
    void DebugLocations2() {}

    // --- Services of other areas ---
    void SetSeasonFiles(ISeasonFileStore* a_Files) { seasonFiles_ = a_Files; }
    ISeasonFileStore* SeasonFiles() const { return seasonFiles_; }
    void SetWeatherDownloads(IWeatherDownloads* a_Downloads) { weatherDownloads_ = a_Downloads; }
    // Keeps the downloads for the store's life and uses them.
    void AdoptWeatherDownloads(std::unique_ptr<IWeatherDownloads> a_Downloads) {
        ownedDownloads_ = std::move(a_Downloads);
        weatherDownloads_ = ownedDownloads_.get();
    }
    IWeatherDownloads* WeatherDownloads() const { return weatherDownloads_; }
    // 1 while a download run only checks.
    std::int16_t TestDownload() const { return testDownload_; }
    void SetTestDownload(std::int16_t ai_Value) { testDownload_ = ai_Value; }
    // Any location's scenario and any method record, for the downloads;
    // nullptr outside the tables.
    ScenarioRecord* LocationScenario(int ai_Location, int ai_Scenario);
    MethodRecord* Method(int ai_Method);
    // The text with the methods' keys and any address's key values and
    // passwords hidden, for traces, files and messages.
    std::string HideKeys(std::string text) const;
    // Reads the scenario's data file into its events (first and last dates,
    // count); true on success.
    bool LoadScenarioFile(int ai_Location, int ai_Scenario) { return LoadFile(ai_Location, ai_Scenario); }

    // --- Scenario data files ---
    // Fills the forecast window's column boxes (option 1: the time column's)
    // with "Col1".."Col80", named from the current scenario's first header
    // line or its method's field list.
    void LoadColumnDropDown(IListControl& a_Combo, int ai_Option);

    // --- Period totals ---
    // The aggregate of the scenario over the current period, its text and
    // the reason when the period lies outside the data.
    void CalculateTotalMaxMin(int ai_Location, int ai_Scenario);
    // Continues the scenario with the later events of its associated
    // scenario, and each of those with its own, four files at most.
    bool AppendAssociatedEvents(int ai_Location, int ai_Scenario);
    // which 0: the aggregate as a number text; 1: its display text; 2: the
    // reason there is none. "-" for positions outside the tables.
    std::string TotalAmount(int ai_Location, int ai_Scenario, int ai_Which) const;
    std::string TotalAmountByID(std::int32_t al_LocationID, std::int32_t al_TypeID, int ai_Which);
    // Events of a scenario of the current location, 1-based.
    std::string EventAmount(int ai_Scenario, int ai_Record, bool ab_Formatted) const;
    double EventDate(int ai_Scenario, int ai_Record) const;
    std::int16_t EventInPeriod(int ai_Scenario, int ai_Record) const;
    std::int16_t EventCount(int ai_Scenario) const;
    std::int16_t PeriodCount(int ai_Scenario) const;
    // "+0", "-3" ...
    std::string YearOffset(int ai_Scenario) const;
    double StartDate() const { return startDate_; }
    double EndDate() const { return endDate_; }
    double PeriodDays() const { return periodDays_; }
    double PeriodActualDays() const { return periodActualDays_; }

    // --- Forecast variables and scenario selection ---
    // Selects the location's scenario of the type for the configured use,
    // loads it, totals it over the period from the start and publishes
    // "Forecast<type>" and "Forecast<type>_T" to the formula parser. A
    // scenario above 0 replaces the one found. False when no scenario with a
    // data file was found or its file did not load; the variables of the
    // type are then 0 and "-".
    bool Initialise(std::int32_t al_LocationID, std::int32_t al_TypeID, double ad_StartDate, double ad_Days,
                    int ai_Scenario, std::string_view as_CalledFrom);
    // The same with the forecast window's texts: a date (or a date number)
    // and a number of days.
    bool Initialise(std::int32_t al_LocationID, std::int32_t al_TypeID, std::string_view as_StartDate,
                    std::string_view as_Days, int ai_Scenario, std::string_view as_CalledFrom);
    // "location:type:use": remembers the selection for the next Initialise.
    bool IsForecast(std::string_view as_Name);
    std::int32_t NamedLocationID() const { return namedLocationID_; }
    std::int32_t NamedTypeID() const { return namedTypeID_; }
    std::int32_t NamedUsedID() const { return namedUsedID_; }
    // Selects the location's scheduling scenario of the type; loads nothing.
    bool SelectScenario(std::int32_t al_LocationID, std::int32_t al_TypeID);
    // "Forecast" + the type's name, + "_T" for which 1.
    std::string ForecastVariableName(int ai_Location, int ai_Scenario, int ai_Which) const;
    // Events of the selected scenario.
    std::int16_t Points() const;
    double PointDate(int ai_Event) const;
    double PointValue(int ai_Event) const;
    std::string YDataText(int ai_Event, bool ab_WithUnits) const;
    // The last aggregate of the location's scheduling scenario; "" without one.
    std::string AggregateTotal(std::int32_t al_LocationID, std::int32_t al_TypeID, bool ab_Formatted);
    // Moves the events by whole years so the data covers the period's start
    // (scenario option 1).
    bool AdjustDates(int ai_Location, int ai_Scenario);

    // --- Forecast rain for scheduling ---
    // The next event after the index with rain in the period; the index
    // becomes its number.
    bool NextRain(double ad_Start, double ad_End, double& ad_RainDate, double& ad_RainAmount, int& ai_Index);
    bool DateInPeriod(int ai_Event, double ad_Start, double ad_End) const;
    // Stores a rain dragged on the schedule (amount -1 or date -1 for
    // unchanged) and writes the data file. False, with a message, when the
    // scenario may not be edited or its file cannot be written as it was.
    bool SaveRain(std::int32_t al_Index, double ad_Date, double ad_Amount);

    // --- Generated weather files ---
    // An 8-day test file in the layout of the scenario's download method.
    void GenerateRainfallFile(int ai_Location, int ai_Scenario, std::string_view as_Start, double ad_Rain,
                              double ad_ET);
    const std::string& GenerateRainfallFilename() const { return generatedFilename_; }
    // A copy of the data file with every date moved so the first data line
    // falls on the start.
    void AdjustDate(int ai_Location, int ai_Scenario, std::string_view as_Start);

    // --- Reports ---
    // The configuration and download check, beside the forecasts file.
    void DoReport(std::string_view as_Delimiter);
    // Two short messages of the download check; false when scenarios lack a
    // file name or have a problem.
    bool DownloadStatus(std::string& as_Ok, std::string& as_Problem, std::string_view as_CalledBy);

private:
    struct LoadCache;
    bool LoadFile(int ai_Location, int ai_Scenario);
    void MakeEvents(ScenarioRecord& s, const std::vector<double>& dates, const std::vector<double>& values, bool dwu);
    bool ReadSeasonFile(ScenarioRecord& s, std::vector<double>& dates, std::vector<double>& values);
    void ReadDataText(const std::string& as_Text, const ScenarioRecord& s, bool ab_Inches, std::string& as_Delimiter,
                      std::vector<std::string>& as_HeaderLines, std::vector<double>& ad_Dates,
                      std::vector<double>& ad_Values, std::string& as_Problem, const std::string& as_Path,
                      bool ab_Report);
    void AddToAggregate(ScenarioRecord& s, int ai_Kind, double ad_Amount, double ad_Calculated);
    void PublishVariables(std::int32_t al_TypeID, double ad_Value, const std::string& as_Text);
    std::string UsedText(int ai_Used) const;
    std::string AssociatedText(std::int32_t al_LocationID, std::int32_t al_ScenarioID) const;
    void DoReportList(std::string& out, const std::string& as_List, std::string_view as_Kind, std::string_view as_What);
    void DoReportScenario(std::string& out, int ai_Count, int ai_Location, int ai_Scenario);
    bool Tracing(int ai_LineType) const;

    bool ErrorReport(std::string_view as_Procedure) const;
    void Trace(std::string_view as_Text, int ai_LineType) const;
    void ShowStatus(std::string_view as_Text);
    std::int16_t LocationScenarioOption(int ai_Location, int ai_Scenario, int ai_Option);
    // Field n (from 1) of the line last split; the default when missing.
    std::string LineItem(int n, std::string_view as_Default) const;
    std::string LineItemOrDefault(int n, std::string_view as_Default) const;
    void ReadSettings();
    void WriteSettings();
    void FillBuiltIns();
    ScenarioRecord* CurrentScenario(int ai_Scenario);
    const ScenarioRecord* CurrentScenario(int ai_Scenario) const;
    bool ReadConfiguration(const std::string& as_Text, int& ai_FailedLine);

    std::vector<LocationRecord> locations_{1};
    std::vector<UsedRecord> used_;
    std::vector<TypeRecord> types_{1};
    std::vector<MethodRecord> methods_{1};
    std::vector<DownloadItem> downloads_{1};
    std::vector<std::string> items_;
    std::int16_t useLocation_ = 0;
    std::int16_t useScenario_ = 0;
    std::string forecastFile_;
    std::string globalOptions_ = "HHGGGGGGGGGGGGGGGGGG";
    std::string reportFilename_;
    bool dirty_ = false;
    bool loadIncomplete_ = false;
    IForecastStatus* parent_ = nullptr;
    const IFileTransferServices* transfer_ = nullptr;

    ISeasonFileStore* seasonFiles_ = nullptr;
    IWeatherDownloads* weatherDownloads_ = nullptr;
    std::unique_ptr<IWeatherDownloads> ownedDownloads_;
    std::int16_t testDownload_ = 0;
    double startDate_ = 0;
    double endDate_ = 0;
    double periodDays_ = 0;
    double periodActualDays_ = 0;
    std::int32_t namedLocationID_ = -99;
    std::int32_t namedTypeID_ = -99;
    std::int32_t namedUsedID_ = -99;
    std::string generatedFilename_;
    std::string reportDelimiter_;
    std::string reportIndent_;
    // Data files already read, so a scenario read again at every selection
    // (an associated scenario) is not parsed again while its file is unchanged.
    std::shared_ptr<LoadCache> loadCache_;
};

// The program-wide store, kept with the program-wide objects.
CForecast& Forecast();
// The transfer services the store names its download methods by, handed to
// it when it is made; the comms layer registers it.
std::function<const IFileTransferServices*()>& ForecastTransferServices();
// The weather downloads the store is handed when it is made; the comms layer
// registers them.
std::function<std::unique_ptr<IWeatherDownloads>(CForecast&)>& ForecastWeatherDownloads();
// The store as the formula parser's forecast source.
IForecastSource& ForecastFormulaSource();

}  // namespace terva
