#pragma once
// What the formula parser reads from the rest of the program. The sites, the
// sites grid, the report engine, the readings store, the season files, the
// lookup tables and the rate functions implement these; until one is plugged
// in, its names do not resolve and its functions give nothing.
#include <string>
#include <string_view>
#include <vector>

#include "base/vb/variant.h"

namespace terva {

// A record whose fields formulas name: the current site record, the current
// row of the sites grid, the report engine's current record.
class IFieldSource {
public:
    virtual ~IFieldSource() = default;
    // The field's ordinal by name, compared without regard to case; false
    // when there is no such field.
    virtual bool GetFieldNumber(std::string_view name, int& ordinal) = 0;
    // The field's value in the current record (Null when empty).
    virtual Variant GetFieldByNumber(int ordinal) = 0;
};

// The current site record, with the site values formulas compute from.
class ISiteRecord : public IFieldSource {
public:
    virtual double StressAMT(double date) = 0;
    virtual double TargetAMT(double date) = 0;
    virtual double PredictedRZ1(double date) = 0;
};

// The readings of the current site: rows by name, reading columns 1 to
// RecordCount, the fixed Full (-2), Refill (-1) and PWP (0) records.
class IReadingsStore {
public:
    // Marks "no column" in RowNumber.
    static constexpr int kNoColumn = -99;

    virtual ~IReadingsStore() = default;
    // The row of a name (0 when none) and the column the name carries
    // ("_C12", "_FULL", "_PREVP", ...), kNoColumn when it carries none.
    virtual int RowNumber(std::string_view name, int& column) = 0;
    virtual int RecordCount() = 0;
    virtual int CurrentColumn() = 0;
    virtual int PreviousProbeColumn() = 0;
    virtual int LastProbeCol() = 0;
    virtual int FirstProbeCol() = 0;
    virtual int LatestProbeCol() = 0;
    // The row's value in the current column as shown; false when it has none.
    virtual bool GetValue(int row, double& value) = 0;
    // A cell's value, 0 when it has none.
    virtual double ValueD(int row, int column) = 0;
    // A cell's display text.
    virtual std::string Text(int row, int column) = 0;
    // The row's display text in the column the user has selected.
    virtual std::string GetText(int row) = 0;
    // The value on a date of an extra row named by its number or its name.
    virtual double ExtraValueByDate(std::string_view extraRow, double date) = 0;

    // Column moves of the rate functions, which look back from the current
    // column and set it back afterwards. A store without history keeps the
    // defaults: it cannot move back, so the functions find nothing.
    virtual void SetCurrentColumn(int /*column*/) {}
    // One column back; at column 1 it stays and sets Quit.
    virtual void MovePrevious() {}
    // Whether the last move found no earlier column.
    virtual bool Quit() { return true; }
    // The date-time of the current column.
    virtual double CurrentDateValue() { return 0; }
};

// The program-wide set of season files (value-by-day files).
class ISeasonFiles {
public:
    virtual ~ISeasonFiles() = default;
    // Finds or loads the file of that name; its index, 0 when it cannot be loaded.
    virtual int Initialise(std::string_view name, int style) = 0;
    virtual double Value(int index, double date) = 0;
};

// How a formula's LKV names its table.
struct LookupParameters {
    std::string file;
    std::string mode = "0";
    int colIn = 1;
    int colOut = 2;
    int numHeaders = 0;
    double period = 7.0;
    int adjustDates = 0;
};

// The program-wide set of numeric lookup tables.
class ILookupRegistry {
public:
    virtual ~ILookupRegistry() = default;
    // Registers (and loads) the table; its index.
    virtual int Initialise(const LookupParameters& parameters) = 0;
    // The looked-up value, 0 when the table finds nothing.
    virtual double Value(double value, int index) = 0;
};

// The rate, cumulative and averaging functions RATE .. ACC (codes 55 to 61).
class IRateFunctions {
public:
    virtual ~IRateFunctions() = default;
    // A new formula is being compiled: its sets are numbered afresh.
    virtual void BeginFormula() = 0;
    // Makes the next rate-variable set for a function whose first operand is
    // `field`; parameters[0] is the text between that operand and the first
    // comma, parameters[1] the second argument. Answers the set's number.
    virtual int MakeSet(std::string_view field, const std::vector<std::string>& parameters, int code) = 0;
    // The function's value for the operand's value in the current column.
    virtual double Value(double value, int code, int set) = 0;
    // Names the readings row that the formula about to be compiled fills.
    virtual void InitialiseRateStuff(std::string_view /*thisRow*/) {}
};

// What the parser's start-up reads of the update settings.
class IUpdateSettings {
public:
    virtual ~IUpdateSettings() = default;
    // The scheduling water-use limit, 0 low and 1 high.
    virtual double ScheduleDWULimit(int which) = 0;
    virtual double ScheduleDeliveryLow() = 0;
    virtual double SeasonStartDate() = 0;
    virtual double SeasonEndDate() = 0;
};

// The weather forecasts of a site for a coming period, which formulas name
// as the forecast variables and the extra rows of the readings plot.
class IForecastSource {
public:
    virtual ~IForecastSource() = default;
    // A "location:type:use" reference; remembered for the next Initialise.
    virtual bool IsForecast(std::string_view name) = 0;
    // Selects and totals the scenario of the type for the location (0 takes
    // a remembered reference) over the days from the start, and assigns
    // "Forecast<type>" and "Forecast<type>_T" in the parser. False when
    // there is no forecast for it.
    virtual bool Initialise(long locationID, long typeID, double start, double days, std::string_view calledFrom) = 0;
    // The dated values of the scenario selected last, 1 .. Points().
    virtual int Points() = 0;
    virtual double PointDate(int point) = 0;
    virtual double PointValue(int point) = 0;
};

// The sources one parser reads; a null pointer is a source not present.
struct FormulaSources {
    ISiteRecord* site = nullptr;
    IFieldSource* sitesGrid = nullptr;
    IFieldSource* exportFields = nullptr;
    IReadingsStore* readings = nullptr;
    ISeasonFiles* seasonFiles = nullptr;
    ILookupRegistry* lookups = nullptr;
    // The parser's own rate functions over `readings` when null.
    IRateFunctions* rates = nullptr;
    // Start-up takes the defaults (limits 0, low delivery 5, dates 0) when null.
    IUpdateSettings* updateSettings = nullptr;
    IForecastSource* forecast = nullptr;
};

}  // namespace terva
