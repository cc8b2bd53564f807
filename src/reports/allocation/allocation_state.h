#pragma once
// The allocation report's state: the window's choices that a run reads, the
// run parameters taken from them, the current site's and the current farm's
// amounts by row and date column, and the delivery-rate list. One plain
// record, read by the text output here and by the printed and web pages.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace terva::allocation {

// Value rows, always in this order.
enum Row : int { DeliveredIrrigation = 0, EffectiveIrrigation = 1, DeliveredRain = 2, EffectiveRain = 3 };
constexpr int kRows = 4;

// Report types, as stored and as the option index.
enum ReportKind : int { Prediction = 0, Historical = 1 };

// A cell: no amount (Null, shown empty), never set (Empty, reads as 0) or a
// number. Null and 0 are told apart throughout.
struct Amount {
    double value = 0;
    bool null = false;

    static Amount Null() { return Amount{0, true}; }
    bool IsNull() const { return null; }
    // A Null cell takes the added amount; Empty and numbers add it.
    void Add(double amount) {
        if (null) {
            value = amount;
            null = false;
        } else {
            value += amount;
        }
    }
};

// One edge of a delivery: +1 where it starts, -1 where it ends; the rate is
// per day in the farm irrigation units.
struct RateStep {
    double StepTime = 0;
    int StepSign = 0;
    double StepRate = 0;
};

// What the window's controls hold when a run starts (texts as typed).
struct AllocationChoices {
    int WhichSeason = 2;  // 0 all, 1 selected, 2 current
    int WhichSite = 2;    // 0 all, 1 selected, 2 current, 3 group, 4 farm, 5 crop
    long GroupID = -1, FarmID = -1, CropID = -1;
    std::string GroupText, CropText;
    int ReportType = Prediction;
    int PlotMode = 1;
    int GaugeScaleMode = 1;
    int HTMLFileMode = 1;
    int SiteIrrUnits = 0, FarmIrrUnits = 0, SiteRainUnits = 2, FarmRainUnits = 0;
    int Rate = 1;
    int WhichDWU = 1;
    std::string Delimiter = ",";
    std::array<std::string, 3> HeightFactor{"2", "2", "4"};
    std::string ColumnDateFormat = "d mmm", DueDateFormat = "d mmm";
    std::string SymbolScaleFactor = "0.01";
    // By report type: 0 prediction, 1 historical.
    std::array<std::string, 2> FromDate, ToDate;
    std::array<std::string, 2> DeltaDate{"1", "7"};
    // Chk_Option(0..8): the row kinds.
    std::array<bool, 9> Option{true, true, true, true, true, true, true, true, true};
    // chk_Option2(1..9): 2 quotes around text, 3 quotes around date, 4
    // formatted numbers, 5 field names in first line.
    std::array<bool, 10> Option2{true, true, true, true, true, true, true, true, true, true};
    std::array<bool, 6> ShowGuides{};
    bool Append = false;
    std::string File = "TEST.TXT";
};

// What the window keeps beyond the run's choices.
struct AllocationWindowValues {
    // Margin boxes 0 left, 1 right, 2 top, 3 bottom, 4 header, 5 footer,
    // 6 web picture width: as typed, in the user's paper units. MarginCm
    // reads them; the settings keep cm.
    std::array<std::string, 7> Margin{"1", "1", "1", "1", "1", "1", "20"};
    // The local web site's root folder.
    std::string RootFolder;
    std::string Font = "Arial", FontSize = "8";
    bool MakeNarrower = true;
    // lbl_Colour(0..4) back colours (index 3 unused).
    std::array<std::int32_t, 5> Colour{};
    // The season and site chosen in the list and the tree (-1 none).
    long SeasonID = -1, SiteID = -1;
};

// A margin box's value in cm (0 when it holds no number).
double MarginCm(const std::string& text);
// A value in cm as a margin box shows it, in the user's paper units.
std::string MarginText(double cm);
// The figure of a scale or height box: typed with the user's decimal mark,
// or with the point the settings keep it with; 0 when it holds none.
double BoxFigure(const std::string& text);
// A box's figure as the settings keep it, with a point; a text that holds
// no figure is kept as it stands.
std::string StoredFigure(const std::string& text);
// A kept figure as its box shows it, with the user's decimal mark.
std::string ShownFigure(const std::string& stored);

// Output modes of a run.
enum OutputMode : int { OutputPrinter = 1, OutputClipboard = 2, OutputPreview = 3, OutputFile = 4, OutputWeb = 5 };

struct AllocationState {
    // --- Run parameters ---------------------------------------------------
    int WhichSeason = 2, WhichSite = 2;
    long SelectionID = 0;
    std::string ReportTitle;
    int ReportType = Prediction;
    int PlotMode = 0;
    int GaugeScaleMode = 1;
    int HTMLFileMode = 1;
    int SiteIrrUnits = 0, SiteRainUnits = 2, FarmIrrUnits = 0, FarmRainUnits = 0;
    std::string SiteIrrFormat, SiteRainFormat, FarmIrrFormat, FarmRainFormat;
    std::string SiteIrrLabel, SiteRainLabel, FarmIrrLabel, FarmRainLabel;
    int Rate = 0;
    std::string RateName = "day";
    double RateFactor = 1;
    std::string ColumnDateFormat, DueDateFormat;
    std::string Delimiter = ",";
    std::array<float, 3> HeightFactor{};
    float SymbolScaleFactor = 0;
    std::array<bool, 6> ShowGuides{};
    int WhichDWU = 0;
    double FromDate = 0, ToDate = 0;
    std::string FromDateText, ToDateText;
    double DeltaDate = 1;
    int NColumns = 0;

    // --- Run state ----------------------------------------------------------
    int OutputMode = 0;
    bool Stripped = false;
    bool InFarmRows = false;
    int RunState = 0;
    int PageNumber = 0;
    bool PreviewDone = false;

    // --- Rows and codes -------------------------------------------------------
    std::array<std::string, 11> RowCodes{};

    // --- Amounts: row 0..3, column 0..NColumns (column 0 unused) ----------------
    std::array<std::vector<Amount>, kRows> SiteValues, FarmValues;
    std::array<Amount, kRows> SiteAllocated{}, SiteTotals{}, FarmAllocated{}, FarmTotals{};
    std::array<double, 6> SiteFactor{}, FarmFactor{};

    // --- Counts -------------------------------------------------------------------
    int NumIrri = 0, NumRain = 0, IrrigationsCounted = 0, RainsCounted = 0, FarmNumIrri = 0, FarmNumRain = 0;

    // --- The current site ---------------------------------------------------------
    double CrntDate = 0, CrntAmt = 0, Full = 0, Refill = 0, UpperAmt = 0, LowerAmt = 0;
    bool Drip = false;
    double DripDays = 0;
    int KeyRowGains = 0;
    std::string ScheduleName;
    double ScheduleDWU = 0, ScheduleDate = 0, ScheduleEffective = 0, ScheduleDelivered = 0;

    // --- Delivery rates: steps 1..RateStepCount (index 0 unused) -----------------------
    std::vector<RateStep> RateSteps;
    int RateStepCount = 0;
    int RateStepCapacity = 0;
    double MaxRate = 0, MaxRateDate = 0;
    int MaxRateIndex = 0;
    double MaxTotalRate = 0;

    // --- Found dates (date search) ---------------------------------------------------
    double StartEarliest = 999999, EndEarliest = 999999, EndLatest = 0, MaxDelivery = 0;
};

}  // namespace terva::allocation
