// The allocation report's model: set-up, per-site and per-farm state, the
// spreading of gains over date columns and the value texts.
#include "reports/allocation/allocation_model.h"

#include <algorithm>
#include <cmath>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "options/system_options.h"
#include "runtime/language/language.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva::allocation {

namespace {

constexpr const char* kTag = "FAllocation:";
// The refusals of a run's choices.
constexpr std::int32_t kNoSitesToReportText = 50290;
constexpr std::int32_t kGroupTitleText = 50291;
constexpr std::int32_t kNotADateText = 50292;
constexpr std::int32_t kFirstDateText = 50293;
constexpr std::int32_t kBeforeLastDateText = 50294;
constexpr std::int32_t kTooManyColumnsText = 50295;
constexpr std::int32_t kColumnsToText = 50296;
constexpr std::int32_t kLaterFirstDateText = 50297;
// Rain is taken to fall at 120 mm a day.
constexpr double kRainPerDay = 120;
// More columns than any page or sheet can use; a typing slip in a date
// would otherwise build lines of tens of thousands of fields.
constexpr int kMostColumns = 10000;

std::string Tagged(std::string_view procedure) { return std::string(kTag) + std::string(procedure); }

}  // namespace

// Counts both ends of the period: dates 10 days apart with a step of 7 give floor(10 / 7) + 1 = 2
// columns, so the last column may reach past toDate. The negated test catches reversed dates and a
// NaN as well, and both give 1. The result stops at kMostColumns + 1, which keeps the cast within
// int and still lets Initialise see that the limit was passed.
int ColumnCount(double fromDate, double toDate, double deltaDate) {
    const double span = toDate - fromDate;
    const double n = deltaDate > 1 ? std::floor(span / deltaDate) + 1 : std::floor(span) + 1;
    if (!(n >= 1)) return 1;
    return n > kMostColumns + 1 ? kMostColumns + 1 : static_cast<int>(n);
}

// The step divides date spans in ColumnCount and AllocateToDays, so text that reads as zero or
// less becomes one day.
double DeltaDateOf(std::string_view text) {
    const double delta = NumberOrZero(std::string(text));
    return delta > 0 ? delta : 1;
}

// Days that the column and the event share. A column from 10 to 11 and an event from 10.25 to 12
// share 0.75. An event that merely touches the column's edge gives 0, so neighbouring columns
// never both take the same stretch of time.
double OverlapDays(double columnStart, double columnEnd, double eventStart, double eventEnd) {
    if (eventEnd > columnStart && eventStart < columnEnd)
        return std::min(eventEnd, columnEnd) - std::max(eventStart, columnStart);
    return 0;
}

// Several report lines can draw on one data row: 1 and 2 both give the effective irrigation, 5 and
// 6 the effective rain. Lines without a data row, such as 3 and 7, give -1, which must be tested
// for before the result is used as an index.
int ReportLineToDataRow(int line) {
    switch (line) {
        case 0: return DeliveredIrrigation;
        case 1:
        case 2: return EffectiveIrrigation;
        case 4: return DeliveredRain;
        case 5:
        case 6: return EffectiveRain;
        default: return -1;
    }
}

// True means the user has been told and the run should stop. An empty loop passes without a
// message when its readings were kept.
bool SaidNoSites(IAllocationSource& source) {
    if (source.BigLoopCount() != 0 || source.BigLoopReadingsKept()) return false;
    MyMsgBox(GetLanguageText(kNoSitesToReportText), vbExclamation);
    return true;
}

// One run works on the shared state in a fixed order. Initialise sets the dates, units and column
// count; ResetFarm clears the farm's sums; then each site is loaded by
// GetSiteInformationAndInitialise and spread by AllocateHistorical or AllocatePrediction.
// SortGains needs the delivery steps that those two have collected. The constructor itself sets
// nothing in the state beyond holding on to it.
AllocationModel::AllocationModel(AllocationState& state, const AllocationChoices& choices, IAllocationSource& source)
    : s_(state), c_(choices), src_(source) {}

// --- A run -----------------------------------------------------------------------

bool AllocationModel::InitialiseData() {
    // The two site choices are copied before the refreshes, and the title is built after them. If
    // either refresh fails the function returns at once, so the title and SelectionID keep what
    // they held before.
    return Guarded(Tagged("InitialiseData"), false, [&] {
        s_.WhichSeason = c_.WhichSeason;
        s_.WhichSite = c_.WhichSite;
        if (!src_.RefreshSeasons()) return false;
        if (!src_.RefreshSites()) return false;
        switch (s_.WhichSite) {
            // The single site's name is asked for here, after RefreshSites has succeeded.
            case 2: s_.ReportTitle = src_.SiteName(); break;
            case 3:
                s_.SelectionID = c_.GroupID;
                s_.ReportTitle = GetLanguageText(kGroupTitleText) + " " + c_.GroupText;
                break;
            case 4:
                s_.SelectionID = c_.FarmID;
                s_.ReportTitle.clear();
                break;
            case 5:
                s_.SelectionID = c_.CropID;
                s_.ReportTitle = c_.CropText;
                break;
            // All or chosen sites have no title of their own: an earlier
            // run's site would head every farm's pages.
            default: s_.ReportTitle.clear(); break;
        }
        return true;
    });
}

bool AllocationModel::Initialise() {
    return Guarded(Tagged("Initialise"), false, [&] {
        s_.RateStepCapacity = 50;
        // Steps are stored from index 1, so the vector holds one element more than the capacity
        // and element 0 stays unused.
        s_.RateSteps.assign(51, RateStep{});
        s_.RateStepCount = 0;
        s_.MaxTotalRate = 0;
        s_.MaxRate = 0;
        s_.MaxRateDate = 0;
        s_.MaxRateIndex = 0;
        s_.SymbolScaleFactor = static_cast<float>(BoxFigure(c_.SymbolScaleFactor));
        for (std::size_t i = 0; i < s_.HeightFactor.size(); ++i)
            s_.HeightFactor[i] = static_cast<float>(BoxFigure(c_.HeightFactor[i]));
        s_.GaugeScaleMode = c_.GaugeScaleMode;
        s_.Delimiter = frm_SystemOptions::ExpandControl(c_.Delimiter);
        // Any choice other than Historical counts as Prediction. This leaves just two possible
        // values for the index into the date and step boxes below.
        s_.ReportType = c_.ReportType == Historical ? Historical : Prediction;
        s_.PlotMode = c_.PlotMode;
        s_.HTMLFileMode = c_.HTMLFileMode;
        s_.SiteIrrUnits = c_.SiteIrrUnits;
        s_.SiteRainUnits = c_.SiteRainUnits;
        s_.FarmIrrUnits = c_.FarmIrrUnits;
        s_.FarmRainUnits = c_.FarmRainUnits;
        s_.Rate = c_.Rate;
        // RateFactor is the number of the chosen units in a day, 24 hours or 1440 minutes, because
        // dates and durations here are counted in days.
        if (s_.Rate == 1) {
            s_.RateName = "hour";
            s_.RateFactor = 24;
        } else if (s_.Rate == 2) {
            s_.RateName = "minute";
            s_.RateFactor = 1440;
        } else {
            s_.RateName = "day";
            s_.RateFactor = 1;
        }
        s_.ColumnDateFormat = c_.ColumnDateFormat;
        s_.DueDateFormat = c_.DueDateFormat;
        UnitFormat(s_.SiteIrrUnits, s_.SiteIrrLabel, s_.SiteIrrFormat);
        UnitFormat(s_.SiteRainUnits, s_.SiteRainLabel, s_.SiteRainFormat);
        UnitFormat(s_.FarmIrrUnits, s_.FarmIrrLabel, s_.FarmIrrFormat);
        UnitFormat(s_.FarmRainUnits, s_.FarmRainLabel, s_.FarmRainFormat);
        for (int i = 1; i <= 5; ++i)
            s_.ShowGuides[static_cast<std::size_t>(i)] = c_.ShowGuides[static_cast<std::size_t>(i)];
        const auto type = static_cast<std::size_t>(s_.ReportType);
        // A box that holds no date stops the run with one clear message.
        for (const std::string* text : {&c_.FromDate[type], &c_.ToDate[type]}) {
            // Both texts are tested before either is converted, so DateTimeValue below gets only
            // text that ReadDateTime accepted. The message ends with today's date as a sample of
            // how a date may be written.
            if (!ReadDateTime(*text)) {
                MyMsgBox(
                    "\"" + *text + "\" " + GetLanguageText(kNotADateText) + " " + FormatDateTime(Today(), "d mmm yyyy"),
                    vbOKOnly);
                // A refused date leaves a column count of 1, so code that sizes its rows by
                // NColumns does not meet a count from an earlier run.
                s_.NColumns = 1;
                return false;
            }
        }
        s_.FromDate = DateTimeValue(Variant(c_.FromDate[type]));
        s_.ToDate = DateTimeValue(Variant(c_.ToDate[type]));
        s_.FromDateText = FormatDateTime(s_.FromDate, "dddd, d mmmm yyyy");
        s_.ToDateText = FormatDateTime(s_.ToDate, "dddd, d mmmm yyyy");
        s_.WhichDWU = c_.WhichDWU;
        s_.DeltaDate = DeltaDateOf(c_.DeltaDate[type]);
        // Needs FromDate, ToDate and DeltaDate from the lines above. It is stored before the range
        // checks, so a refused run also holds a count between 1 and kMostColumns + 1.
        s_.NColumns = ColumnCount(s_.FromDate, s_.ToDate, s_.DeltaDate);
        bool ok = true;
        // Equal dates are refused too, although ColumnCount would give them one column. This test
        // comes first, so reversed dates get the message about their order.
        if (s_.ToDate <= s_.FromDate) {
            MyMsgBox(GetLanguageText(kFirstDateText) + " (" + s_.FromDateText + ") " +
                         GetLanguageText(kBeforeLastDateText) + " (" + s_.ToDateText + ")",
                     vbOKOnly);
            ok = false;
        } else if (s_.NColumns > kMostColumns) {
            MyMsgBox(GetLanguageText(kTooManyColumnsText) + " " + s_.FromDateText + " " +
                         GetLanguageText(kColumnsToText) + " " + s_.ToDateText + ": " +
                         GetLanguageText(kLaterFirstDateText),
                     vbOKOnly);
            ok = false;
        }
        // These resets also happen when the dates were refused for their order or for too many
        // columns; only an unreadable date returns before them.
        s_.PageNumber = 0;
        s_.RunState = 1;
        s_.PreviewDone = false;
        return ok;
    });
}

// Multiplier from the source's amounts to the chosen unit. Choices 1 and 11 share a factor, as do
// 2 and 22, which take amounts unchanged. Choice 4 is choice 0 divided by 1000, so a figure of
// 2500 becomes 2.5. An unknown choice gives 0, which turns its values into zeros.
double AllocationModel::UnitFactor(int choice) {
    switch (choice) {
        case 0: return src_.DisplayFactor(1);
        case 1:
        case 11: return src_.DisplayFactor(2);
        case 2:
        case 22: return 1;
        case 3: return src_.DisplayFactor(3);
        case 4: return src_.DisplayFactor(1) / 1000;
        default: return 0;
    }
}

// The choices must stay in step with UnitFactor: one scales the number, the other names and
// formats it, and a change to a single one would print a figure under the wrong unit. An unknown
// choice leaves label and format as they were.
void AllocationModel::UnitFormat(int choice, std::string& label, std::string& format) {
    switch (choice) {
        case 0:
            format = "VOL";
            label = UnitLabel(13);
            break;
        case 3:
            // Per emitter: the emitter's own unit, as the site shows it.
            format = "EMITRATE";
            label = UnitLabel(16);
            break;
        case 1:
        case 11:
            format = "LONGTIME";
            label = "d:h:m";
            break;
        case 2:
        case 22:
            format = "AMT";
            label = UnitLabel(11);
            break;
        case 4:
            format = "VOL";
            label = UnitLabel(31);
            break;
        default: break;
    }
}

// Loads the source's current site and empties its rows. Initialise must have run, since NColumns,
// WhichDWU and the unit choices are used here. ResetFarm must come before a farm's first site and
// not between its sites, because this function adds to the farm's counts and totals.
void AllocationModel::GetSiteInformationAndInitialise() {
    Guarded(Tagged("GetSiteInformationAndInitialise"), [&] {
        s_.CrntDate = src_.FieldD("CRNTDATE");
        s_.CrntAmt = src_.FieldD("CRNTAMT");
        s_.Full = src_.FieldD("FULL");
        s_.Refill = src_.FieldD("REFILL");
        s_.UpperAmt = src_.FieldD("UPPERAMT");
        s_.LowerAmt = src_.FieldD("LOWERAMT");
        s_.Drip = src_.Drip();
        s_.DripDays = src_.FieldD("DRIPDAYS");
        s_.KeyRowGains = src_.SiteOption(SiteOptGainsInKeyRows);
        s_.ScheduleName = src_.ScheduleName(s_.WhichDWU);
        s_.ScheduleDWU = NumberOrZero(src_.ScheduleDWU(s_.WhichDWU));
        s_.ScheduleDate = src_.ScheduleDate(s_.WhichDWU);
        s_.ScheduleEffective = src_.ScheduleAmount(s_.WhichDWU);
        // The order must follow the row numbers: delivered irrigation, effective irrigation,
        // delivered rain, effective rain. The factors below use the same order, with 0 and 1 for
        // irrigation and 2 and 3 for rain.
        const std::array<double, kRows> seasonTotals{src_.FieldD("DelivIrri"), src_.FieldD("EffIrri"),
                                                     src_.FieldD("DelivRain"), src_.FieldD("EffRain")};
        s_.NumIrri = static_cast<int>(src_.FieldD("NumIrri"));
        s_.NumRain = static_cast<int>(src_.FieldD("NumRain"));
        // Columns are numbered from 1 to NColumns, so each row needs one cell more; AllocateToDays
        // does not write to cell 0.
        const auto columns = static_cast<std::size_t>(s_.NColumns) + 1;
        for (std::size_t row = 0; row < kRows; ++row) {
            // Null differs from zero here: ValueText prints a null as empty text, so a column that
            // no event reaches can stay blank.
            s_.SiteValues[row].assign(columns, Amount::Null());
            s_.SiteAllocated[row] = Amount::Null();
            s_.SiteTotals[row] = Amount::Null();
            // A farm not reset yet still gets cells to add into.
            if (s_.FarmValues[row].size() != columns) s_.FarmValues[row].assign(columns, Amount{});
        }
        s_.IrrigationsCounted = 0;
        s_.RainsCounted = 0;
        s_.FarmNumIrri += s_.NumIrri;
        s_.FarmNumRain += s_.NumRain;
        s_.SiteFactor[0] = s_.SiteFactor[1] = UnitFactor(s_.SiteIrrUnits);
        s_.SiteFactor[2] = s_.SiteFactor[3] = UnitFactor(s_.SiteRainUnits);
        s_.FarmFactor[0] = s_.FarmFactor[1] = UnitFactor(s_.FarmIrrUnits);
        s_.FarmFactor[2] = s_.FarmFactor[3] = UnitFactor(s_.FarmRainUnits);
        // Uses the effective amount read above, so it must stay below that line.
        // AllocatePrediction takes the result as the amount to deliver.
        s_.ScheduleDelivered = s_.ScheduleEffective * src_.FieldD("FACTOR2");
        for (std::size_t row = 0; row < kRows; ++row) {
            // The totals cover the season as the source reports it, while SiteAllocated and
            // FarmAllocated gather just what lands in the report's columns. The two can therefore
            // differ. Site and farm each scale the same raw figure by their own factor, as their
            // units may differ.
            s_.SiteTotals[row] = Amount{seasonTotals[row] * s_.SiteFactor[row], false};
            s_.FarmTotals[row].Add(seasonTotals[row] * s_.FarmFactor[row]);
        }
    });
}

// Starts a new farm. It sizes the rows by NColumns, so Initialise has to come first, and it must
// run before the farm's first site is loaded or that site's counts and totals would be lost.
void AllocationModel::ResetFarm() {
    const auto columns = static_cast<std::size_t>(s_.NColumns) + 1;
    for (std::size_t row = 0; row < kRows; ++row) {
        s_.SiteValues[row].assign(columns, Amount{});
        s_.FarmValues[row].assign(columns, Amount{});
        s_.SiteAllocated[row] = s_.SiteTotals[row] = s_.FarmAllocated[row] = s_.FarmTotals[row] = Amount{};
    }
    s_.FarmNumIrri = 0;
    s_.FarmNumRain = 0;
    static const std::array<const char*, 9> kCodes{"ID", "IE", "RD", "RE", "I%", "IS", "R%", "RS", "RATE"};
    for (std::size_t i = 0; i < kCodes.size(); ++i) s_.RowCodes[i] = kCodes[i];
    // Each farm's delivery rates are its own sites' deliveries, and so is
    // the peak its plot is scaled to and labelled at.
    s_.RateStepCount = 0;
    // SortGains only ever raises MaxRate from what it finds there, so a peak left from the farm
    // before would hide a lower one in this farm.
    s_.MaxRate = 0;
    s_.MaxRateDate = 0;
    s_.MaxRateIndex = 0;
}

// --- Allocation ------------------------------------------------------------------------

ColumnGain AllocationModel::ColumnGains(long column) {
    ColumnGain g;
    if (s_.KeyRowGains == 1) {
        g.deliveredIrrigation = src_.KeyRowGain(0, column);
        g.effectiveIrrigation = src_.KeyRowGain(1, column);
        g.deliveredRain = src_.KeyRowGain(2, column);
        g.effectiveRain = src_.KeyRowGain(3, column);
        g.irrigation = g.deliveredIrrigation != 0;
        g.rain = g.deliveredRain != 0;
    }
    const int type = src_.ColType(column);
    if (type == ColumnRain) {
        g.rain = true;
        // The sign is dropped, so a cell written as -12 counts as a gain of 12.
        g.effectiveRain = std::fabs(NumberOrZero(src_.EffectiveCell(column)));
        g.deliveredRain = std::fabs(NumberOrZero(src_.DeliveredCell(column)));
    } else if (type == ColumnIrrigation || type == ColumnFlood) {
        g.irrigation = true;
        g.effectiveIrrigation = std::fabs(NumberOrZero(src_.EffectiveCell(column)));
        g.deliveredIrrigation = std::fabs(NumberOrZero(src_.DeliveredCell(column)));
    }
    return g;
}

// Turns each reading of the current site into events with a start and an end, and spreads those
// over the columns. The site must have been loaded by GetSiteInformationAndInitialise, which
// supplies the factors, drip settings and empty rows.
void AllocationModel::AllocateHistorical() {
    Guarded(Tagged("AllocateHistorical"), [&] {
        if (!src_.RefreshReadings()) return;
        const long count = src_.ColumnCount();
        // A drip site's daily amounts cannot stand each at its date in a
        // column of days: its rows show each column's sum instead.
        const bool perGain = !s_.Drip;
        for (long column = 1; column <= count; ++column) {
            const double date = src_.ColumnDate(column);
            const ColumnGain g = ColumnGains(column);
            if (g.irrigation) {
                double start = date, end = date;
                // Every key-row irrigation, the first one too, runs for the
                // site's drip days up to its reading.
                if (s_.KeyRowGains == 1 && s_.DripDays > 0) {
                    start = date - s_.DripDays;
                } else if (!src_.GetIrrigationStartEnd(g.deliveredIrrigation, date, start, end)) {
                    start = end = date;
                }
                // The end decides whether an event belongs to the report. One that began before
                // FromDate but ends inside is counted once, and AllocateToDays takes just the part
                // within the columns.
                if (s_.FromDate <= end && end <= s_.ToDate) {
                    AllocateToDays(g.effectiveIrrigation, end, start, EffectiveIrrigation);
                    AllocateToDays(g.deliveredIrrigation, end, start, DeliveredIrrigation);
                    ++s_.IrrigationsCounted;
                    if (drawing_ && s_.PlotMode == 1) {
                        // The plotted texts show the event's whole amount, not the share that fell
                        // within the columns. The last argument is the number of the option that
                        // switches the item on.
                        if (perGain && c_.Option[0])
                            drawing_->PlotText(FormatValue(Amount{g.deliveredIrrigation * s_.SiteFactor[0]}), date, 0);
                        if (perGain && c_.Option[1])
                            drawing_->PlotText(FormatValue(Amount{g.effectiveIrrigation * s_.SiteFactor[1]}), date, 1);
                        if (perGain && c_.Option[2])
                            drawing_->PlotText(Efficiency(Amount{g.effectiveIrrigation}, Amount{g.deliveredIrrigation}),
                                               date, 2);
                        if (c_.Option[3])
                            drawing_->PlotGainSymbol(start, end, date, g.effectiveIrrigation, g.deliveredIrrigation, 3,
                                                     false);
                    }
                }
                // Scaled by the farm's factor, not the site's, because the steps of all the farm's
                // sites are added up in one list and need a common unit.
                AddDeliveryRateStep(g.deliveredIrrigation * s_.FarmFactor[0], start, end);
            }
            if (g.rain) {
                // The rain's length in days, centred on its date: 60 mm takes 60 / 120 = 0.5 day,
                // from a quarter day before the date to a quarter day after. A large fall can so
                // be shared between neighbouring columns.
                const double length = g.deliveredRain / kRainPerDay;
                const double start = date - length / 2, end = date + length / 2;
                if (s_.FromDate <= end && end <= s_.ToDate) {
                    AllocateToDays(g.effectiveRain, end, start, EffectiveRain);
                    AllocateToDays(g.deliveredRain, end, start, DeliveredRain);
                    ++s_.RainsCounted;
                    if (drawing_ && s_.PlotMode == 1) {
                        if (perGain && c_.Option[4])
                            drawing_->PlotText(FormatRainValue(Amount{g.deliveredRain * s_.SiteFactor[2]}), date, 4);
                        if (perGain && c_.Option[5])
                            drawing_->PlotText(FormatRainValue(Amount{g.effectiveRain * s_.SiteFactor[3]}), date, 5);
                        if (perGain && c_.Option[6])
                            drawing_->PlotText(Efficiency(Amount{g.effectiveRain}, Amount{g.deliveredRain}), date, 6);
                        if (c_.Option[7])
                            drawing_->PlotGainSymbol(start, end, date, g.effectiveRain, g.deliveredRain, 7, true);
                    }
                }
            }
        }
    });
}

// Spreads the one scheduled irrigation in place of past readings, using the schedule amounts and
// date that GetSiteInformationAndInitialise stored.
void AllocationModel::AllocatePrediction() {
    Guarded(Tagged("AllocatePrediction"), [&] {
        double start = 0, end = 0;
        // A failed lookup sets both dates to 0. The test on end then skips the spreading, and
        // AddDeliveryRateStep ignores the empty span, but the bar is still handed to the drawing
        // with zero dates.
        if (!src_.GetIrrigationStartEnd(s_.ScheduleDelivered, s_.ScheduleDate, start, end)) start = end = 0;
        // No test against FromDate is needed, as AllocateToDays cuts off whatever lies before the
        // first column.
        if (end > 0 && start < s_.ToDate) {
            AllocateToDays(s_.ScheduleEffective, end, start, EffectiveIrrigation);
            AllocateToDays(s_.ScheduleDelivered, end, start, DeliveredIrrigation);
        }
        AddDeliveryRateStep(s_.ScheduleDelivered * s_.FarmFactor[0], start, end);
        if (drawing_) drawing_->PlotIrrigationBar(start, end, s_.ScheduleDate, s_.ScheduleDelivered * s_.SiteFactor[0]);
    });
}

// Spreads an amount evenly over its time. With FromDate 100, a step of 7 and an amount of 10 from
// 105 to 110, the rate is 2 a day: column 1 (100 to 107) gets 4 and column 2 (107 to 114) gets 6.
// Parts outside the columns are dropped. The amount comes in unscaled, and the row's site and farm
// factors are applied here.
void AllocationModel::AllocateToDays(double amount, double endDate, double startDate, int row) {
    const auto r = static_cast<std::size_t>(row);
    const int n = s_.NColumns;
    const double from = s_.FromDate, delta = s_.DeltaDate;
    const double last = from + n * delta;
    std::vector<Amount>& site = s_.SiteValues[r];
    std::vector<Amount>& farm = s_.FarmValues[r];
    // Rows not yet sized for this run's columns are left alone, which prevents writes past their
    // end.
    if (site.size() < static_cast<std::size_t>(n) + 1 || farm.size() < static_cast<std::size_t>(n) + 1) return;
    const double siteFactor = s_.SiteFactor[r], farmFactor = s_.FarmFactor[r];
    double allocated = 0;
    bool any = false;
    if (endDate > startDate) {
        const double rate = amount / (endDate - startDate);
        // Only the columns the event can meet.
        int first = static_cast<int>(std::floor((startDate - from) / delta)) + 1;
        // For an end of 110 with FromDate 100 and a step of 7 this is ceil(10 / 7) = 2. An end
        // exactly on a boundary, 107, gives 1, so the column that starts there is not visited.
        int lastColumn = static_cast<int>(std::ceil((endDate - from) / delta));
        first = std::max(first, 1);
        lastColumn = std::min(lastColumn, n);
        for (int i = first; i <= lastColumn; ++i) {
            const double columnStart = from + (i - 1) * delta;
            const double share = OverlapDays(columnStart, columnStart + delta, startDate, endDate) * rate;
            // Skipping an empty share keeps a null cell null, where adding a zero could make it
            // print as a figure.
            if (!(share > 0)) continue;
            allocated += share;
            any = true;
            site[static_cast<std::size_t>(i)].Add(share * siteFactor);
            farm[static_cast<std::size_t>(i)].Add(share * farmFactor);
        }
    } else if (endDate == startDate && amount > 0 && endDate >= from && endDate <= last) {
        // An event without length (no pump rate to time it by) lands whole
        // in the column of its date rather than vanishing from the report.
        int i = static_cast<int>(std::floor((endDate - from) / delta)) + 1;
        // A date exactly on the end of the last column would fall one too far: with FromDate 100,
        // a step of 7 and 2 columns, 114 gives floor(14 / 7) + 1 = 3, which is brought back to 2.
        i = std::clamp(i, 1, n);
        allocated = amount;
        any = true;
        site[static_cast<std::size_t>(i)].Add(amount * siteFactor);
        farm[static_cast<std::size_t>(i)].Add(amount * farmFactor);
    }
    // An event that met no column leaves the allocated sums untouched, so a null sum stays null.
    if (!any) return;
    s_.SiteAllocated[r].Add(allocated * siteFactor);
    s_.FarmAllocated[r].Add(allocated * farmFactor);
}

// Records a delivery as two steps, its rate added at the start and taken away at the end: 24 over
// two days gives +12 and -12. SortGains adds them up in time order. A span of zero or less is
// ignored, since the rate would need a division by it.
void AllocationModel::AddDeliveryRateStep(double amount, double startDate, double endDate) {
    if (!(endDate - startDate > 0)) return;
    const double rate = amount / (endDate - startDate);
    s_.RateStepCount += 2;
    if (s_.RateStepCount > s_.RateStepCapacity) {
        // Growing 50 beyond the need avoids a resize for each delivery; resizing keeps the steps
        // already stored.
        s_.RateStepCapacity = s_.RateStepCount + 50;
    }
    if (s_.RateSteps.size() < static_cast<std::size_t>(s_.RateStepCapacity) + 1)
        s_.RateSteps.resize(static_cast<std::size_t>(s_.RateStepCapacity) + 1);
    // The pair takes the last two counted places, so the first delivery fills 1 and 2 and the next
    // 3 and 4.
    s_.RateSteps[static_cast<std::size_t>(s_.RateStepCount) - 1] = RateStep{startDate, +1, rate};
    s_.RateSteps[static_cast<std::size_t>(s_.RateStepCount)] = RateStep{endDate, -1, rate};
}

// Finds the highest combined delivery rate. A rate of 5 from day 1 to 3 and one of 4 from day 2 to
// 4 give running totals of 5, 9, 4 and 0, so the peak is 9 on day 2. Run it once the farm's sites
// have all added their steps, with MaxRate cleared by ResetFarm.
void AllocationModel::SortGains() {
    Guarded(Tagged("SortGains"), [&] {
        const auto n = static_cast<std::size_t>(s_.RateStepCount);
        if (s_.RateSteps.size() < n + 1) s_.RateSteps.resize(n + 1);
        // Sorting starts after the unused element 0, and just the counted steps take part; spare
        // capacity behind them may hold old entries.
        const auto begin = s_.RateSteps.begin() + 1;
        std::stable_sort(begin, begin + static_cast<std::ptrdiff_t>(n),
                         [](const RateStep& a, const RateStep& b) { return a.StepTime < b.StepTime; });
        s_.MaxRateIndex = 0;
        double total = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            const RateStep& step = s_.RateSteps[i];
            total += step.StepSign * step.StepRate;
            // Deliveries that end as others start at the same moment never
            // run together: the total counts once every step of that moment
            // is in.
            if (i < n && s_.RateSteps[i + 1].StepTime == step.StepTime) continue;
            // The strict comparison keeps the earliest moment when the same peak is reached again.
            if (total > s_.MaxRate) {
                s_.MaxRate = total;
                s_.MaxRateDate = step.StepTime;
                s_.MaxRateIndex = static_cast<int>(i);
            }
        }
        // Gives the plot a scale above zero when nothing was delivered. MaxRateDate and
        // MaxRateIndex get no value from the loop in that case.
        if (s_.MaxRate == 0) s_.MaxRate = 100;
    });
}

// --- Value texts -----------------------------------------------------------------------------

std::string AllocationModel::ValueText(const Amount& value, const std::string& siteFormat,
                                       const std::string& farmFormat) const {
    if (value.IsNull()) return {};
    // Plain text skips the unit formats and writes the bare number, already scaled by the caller.
    if (PlainText()) return Format(Variant(value.value));
    return FormatTimeOrValue(Variant(value.value), Variant(s_.InFarmRows ? farmFormat : siteFormat), false);
}

std::string AllocationModel::FormatValue(const Amount& value) const {
    return ValueText(value, s_.SiteIrrFormat, s_.FarmIrrFormat);
}

std::string AllocationModel::FormatRainValue(const Amount& value) const {
    return ValueText(value, s_.SiteRainFormat, s_.FarmRainFormat);
}

// Divides the first amount by the second, so callers pass the effective amount first and both in
// the same unit. Amounts of 8 and 10 give 0.8 as plain text and 80 otherwise. A null on either
// side or a zero divisor gives empty text.
std::string AllocationModel::Efficiency(const Amount& first, const Amount& second) const {
    if (first.IsNull() || second.IsNull() || second.value == 0) return {};
    if (PlainText()) return Format(Variant(first.value / second.value));
    return Format(first.value / second.value * 100, "0");
}

// Option2[4] chooses a readable date over the bare date number. The number also goes through
// Field, because a decimal comma would clash with a comma as delimiter.
std::string AllocationModel::FormatDate(double date) const {
    if (c_.Option2[4]) {
        const std::string text = FormatDateTime(date, "General Date");
        return c_.Option2[3] ? Quoted(text) : Field(text);
    }
    return Field(Format(Variant(date)));
}

// Zero, negative and NaN values give empty text, not a printed 0.
std::string AllocationModel::FormatDWU(double value) const {
    if (!(value > 0)) return {};
    if (PlainText()) return Format(Variant(value));
    return FormatTimeOrValue(Variant(value), Variant("DWU"), false);
}

// A quote inside the text is doubled, so a reader that follows the usual rule for delimited text
// gets it back whole: 5" pipe becomes "5"" pipe".
std::string AllocationModel::Quoted(std::string_view text) const {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
    return out;
}

// Quotes a text only when it would break the line's structure, by holding a quote, a line break or
// part of the delimiter. With an empty delimiter just the first two count.
std::string AllocationModel::Field(std::string_view text) const {
    // Any character of the delimiter counts: a field ending in "," before a
    // ",," delimiter would otherwise read as another split.
    const bool risky = text.find_first_of("\"\r\n") != std::string_view::npos ||
                       (!s_.Delimiter.empty() && text.find_first_of(s_.Delimiter) != std::string_view::npos);
    return risky ? Quoted(text) : std::string(text);
}

// The option forces quotes around every text; without it Field still adds them where they are
// needed. QuoteDate does the same under its own option, so texts and dates can be set apart.
std::string AllocationModel::QuoteText(std::string_view text) const {
    return c_.Option2[2] ? Quoted(text) : Field(text);
}

std::string AllocationModel::QuoteDate(std::string_view text) const {
    return c_.Option2[3] ? Quoted(text) : Field(text);
}

}  // namespace terva::allocation
