// The schedule's rows: the date window shared by every row, each row's own
// prediction and scales, its gain cells and share of the period totals, and
// the drawing of headers, cells, check boxes and gauges.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "layouts/op_codes.h"
#include "layouts/screens.h"
#include "predict/prediction_kinds.h"
#include "readings/update/update_engine.h"
#include "runtime/controls/list_routines.h"
#include "runtime/units/value_formats.h"
#include "schedule/schedule_keep_site.h"
#include "schedule/schedule_prediction.h"
#include "schedule/schedule_window.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_services.h"

namespace terva {

namespace {

// These op codes have a drawing routine of their own. ScreenRecord leaves 41 and 45 blank and
// sends any other code to DrawCell.
constexpr int kDiagramOpCode = 38;
constexpr int kGaugeOpCode = 36;
constexpr int kCheckBoxOpCode = 39;
constexpr int kIrrigationTypeOpCode = 49;
// Colours are packed with red in the low byte and blue in the high one: kRed is 0x0000FF, and
// kYellow, 0x00FFFF, is red plus green.
constexpr draw::Rgb kWhite = 0xFFFFFF;
constexpr draw::Rgb kYellow = 0x00FFFF;
constexpr draw::Rgb kBlue = 0xFF0000;
constexpr draw::Rgb kRed = 0x0000FF;
constexpr draw::Rgb kCyan = 0xFFFF00;
constexpr draw::Rgb kRowBorder = 0x808080;

// Halves go to the even pixel, so 2.5 gives 2 and 3.5 gives 4. The value is expected to fit in 32
// bits.
std::int32_t Nearest(double value) { return static_cast<std::int32_t>(RoundHalfEven(value)); }

std::int16_t Short(std::int32_t value) {
    // Clamping keeps a large number from wrapping to a negative one: 40000 becomes 32767.
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

double SiteN(CSites& sites, std::string_view field) { return static_cast<double>(sites.GetFieldN(field)); }

}  // namespace

// --- Date window ------------------------------------------------------------------

bool ScheduleWindowLogic::ScheduleControlInitialise() {
    // The work runs in three stages: gather the extremes of the listed sites, choose the date
    // window from them, then set the date scale and the totals' periods. InitialiseRecord uses the
    // window, the widest amount range and the greatest rain found here, so this has to run before
    // rows are prepared. The flag is cleared first so that an early return leaves the window
    // marked as not ready.
    fb_DateWindowReady = false;
    FormTrace("ScheduleControlInitialise()", TraceStart);
    try {
        ScheduleColumns();
        FormTrace("--ScheduleColumn=" + std::to_string(fi_ScheduleColumn) +
                      ":ScheduleAmtColumn=" + std::to_string(fi_ScheduleAmtColumn) +
                      ":ScheduledateColumn=" + std::to_string(fi_ScheduleDateColumn),
                  TraceDetail1);
        // Column numbers start at 1, so 0 means the layout has no diagram column and there is no
        // window to work out.
        if (fi_ScheduleColumn == 0) {
            FormTrace("/ScheduleControlInitialise()", TraceExit);
            return false;
        }
        DateExtremes x;
        // Each extreme starts at a value the first real site replaces. If no site is found, the
        // greatest range stays 0 and the least stays 9999.
        fd_LatestCurrentDate = 0;
        fd_MaxAmountRange = 0;
        fd_MinAmountRange = 9999;
        if (Seasons().RID() > 0) {
            // FindRID in the loop moves the program's current site, so the keeper is made before
            // the first search and lives until this block ends.
            KeepCurrentSite keep;
            CSites& sites = Seasons().Sites();
            // Records are numbered from 1, so the number doubles as the index into Records_ and
            // slot 0 holds no listed site.
            for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
                ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
                // A site that cannot be found keeps the figures its record already had and takes
                // no part in the extremes.
                if (!sites.FindRID(rec.SiteID, false)) continue;
                rec.CurrentDate = SiteN(sites, "CrntDate");
                // A date of 0 means none. Without this test a site with no reading would win the
                // minimum and drag the earliest date to 0.
                if (rec.CurrentDate > 0) {
                    fd_LatestCurrentDate = std::max(fd_LatestCurrentDate, rec.CurrentDate);
                    x.earliestCurrent = std::min(x.earliestCurrent, rec.CurrentDate);
                }
                rec.PreviousDate = SiteN(sites, "PrevDate");
                if (rec.PreviousDate > 0) x.earliestPrevious = std::min(x.earliestPrevious, rec.PreviousDate);
                rec.ScheduleAmount = SiteN(sites, "ScheduleAMT");
                rec.ScheduleDate = SiteN(sites, "ScheduleDate");
                if (rec.ScheduleDate > 0) x.latestSchedule = std::max(x.latestSchedule, rec.ScheduleDate);
                rec.UpperAmount = sites.AvailableMaximum();
                rec.LowerAmount = sites.AvailableMinimum();
                // The span from Refill to Full. The widest one lets rows share one vertical scale
                // when fi_AmountScale is 1.
                const double range = rec.UpperAmount - rec.LowerAmount;
                fd_MaxAmountRange = std::max(fd_MaxAmountRange, range);
                fd_MinAmountRange = std::min(fd_MinAmountRange, range);
                const double end = sites.SeasonEnd();
                if (end > 0) x.latestSeasonEnd = std::max(x.latestSeasonEnd, end);
                x.earliestSeasonStart = std::min(x.earliestSeasonStart, sites.SeasonStart());
            }
        }
        x.latestCurrent = fd_LatestCurrentDate;
        // Moves the end to the following midnight so the last scheduled day lies wholly inside:
        // 45000.25 becomes 45001, and so does 45000.
        if (x.latestSchedule > 0) x.latestSchedule = std::floor(x.latestSchedule) + 1;
        const double from = options_.GetDate(0);
        const double to = options_.GetDate(1);
        // The two option dates can only widen the season's extremes here, never narrow them, and a
        // date of 0 is ignored.
        if (from > 0 && from < x.earliestSeasonStart) x.earliestSeasonStart = from;
        if (to > 0 && to > x.latestSeasonEnd) x.latestSeasonEnd = to;
        DefaultFromToDates();
        // An earliest date no site gave is no date: it would show 2173.
        const auto given = [](double earliest) { return earliest < DateExtremes::kNoEarliest ? earliest : 0; };
        options_.SetLabelDate(0, given(x.earliestPrevious));
        options_.SetLabelDate(1, given(x.earliestCurrent));
        options_.SetLabelDate(2, fd_LatestCurrentDate);
        options_.SetLabelDate(3, x.latestSchedule);
        fi_IrrigationBlockStyle = options_.IrrigationBlockStyle();
        // The window in use so far goes in along with the extremes. The option dates are read
        // again rather than taken from the variables above, because those were filled before
        // DefaultFromToDates ran.
        const DateWindow w = ChooseDateWindow(x, fi_FromDate, fi_ToDate, options_.GetDate(0), options_.GetDate(1),
                                              fd_ScheduleStartDate, fd_ScheduleEndDate, Program().Now());
        fd_ScheduleStartDate = w.start;
        fd_ScheduleEndDate = w.end;
        FormTrace("--fi_FromDate=" + std::to_string(fi_FromDate) + ", so ScheduleStartDate=" + StrText(w.start) +
                      ":fi_ToDate=" + std::to_string(fi_ToDate) + ", so ScheduleEndDate=" + StrText(w.end),
                  TraceDetail1);
        // Told once on the status line, not in a box at every redraw.
        if (w.note != dateWindowNote_) {
            dateWindowNote_ = w.note;
            if (!w.note.empty()) Status(w.note);
        }
        // The greatest rain among predictions the rows already hold. A row not yet predicted has
        // no Work and adds nothing, so the figure can be 0 on a first pass.
        fd_MaxRain = 0;
        for (std::int32_t r = 1; r <= fi_RecordCount; ++r) {
            const ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
            if (!rec.Work) continue;
            CPredict& p = rec.Work->Predict;
            p.SetWhichPrediction(PredictSchedule);
            for (int g = 1; g <= p.GainCount(); ++g) {
                if (p.GainType(g) == GainRain) fd_MaxRain = std::max(fd_MaxRain, p.GainDeliverAmount(g));
            }
        }
        // Only the horizontal part matters: the vertical range is 0 to 99 on both sides, while
        // dates run from the left to the right edge of the diagram.
        DateScale.SetOriginalScale(fd_ScheduleStartDate, 0, fd_ScheduleEndDate, 99);
        DateScale.SetAnswerScale(fl_ScheduleLeft, 0, fl_ScheduleRight, 99, "PPDate");
        // One period per whole day the window touches: an end in the
        // afternoon is no day more, as the page's heading says.
        const long first = static_cast<long>(std::floor(fd_ScheduleStartDate));
        const long last = static_cast<long>(std::floor(fd_ScheduleEndDate));
        // The window counts as ready only if the totals accept these periods as well, and the
        // column header prints dates only when it is.
        fb_DateWindowReady = gains_.Initialise(first, last, fi_RecordCount);
    } catch (...) {
        FormErrorReport("ScheduleControlInitialise");
        fb_DateWindowReady = false;
    }
    FormTrace("/ScheduleControlInitialise()", TraceExit);
    return fb_DateWindowReady;
}

// --- One row's prediction and scales -------------------------------------------------

void ScheduleWindowLogic::InitialiseRecord(std::int32_t r) {
    // The caller must already have made the row's site the current one, because the steps read
    // from Sites() without searching. Their order matters: PlaceRecord sets the band the scales
    // map onto, PredictRecord supplies the gains, and DoGainStuff turns those gains into pixels
    // with the scales set in between. An exception is reported and leaves the row partly prepared.
    FormTrace("InitialiseRecord():record=" + std::to_string(r), TraceStart);
    try {
        ScheduleRecord& rec = Records_.at(static_cast<std::size_t>(r));
        CSites& sites = Seasons().Sites();
        PlaceRecord(rec, r);
        PredictRecord(rec, sites);
        rec.Drip = sites.Drip();
        // In mode 0 a row's own range fills its band; in mode 1 rows share the widest range, so
        // equal depths have equal heights. With Refill 20, Full 60 and a widest range of 80, mode
        // 0 maps 20 to 60 onto the band and mode 1 maps 20 to 100, which puts Full at half height.
        // Another mode leaves the range as it was.
        if (fi_AmountScale == 0) {
            rec.AmountScale.SetOriginalScale(0, rec.LowerAmount, 99, rec.UpperAmount);
        } else if (fi_AmountScale == 1) {
            rec.AmountScale.SetOriginalScale(0, rec.LowerAmount, 99, rec.LowerAmount + fd_MaxAmountRange);
        }
        // Pixels grow downwards, so the low amount is paired with BandBottom and the high one with
        // BandTop. The scales below follow the same pairing.
        rec.AmountScale.SetAnswerScale(0, rec.BandBottom, 99, rec.BandTop, "Amount?");
        rec.DripDays = SiteN(sites, "DripDays");
        // An option value of 1 with 5 drip days gives 0.2. Without drip days the factor falls back
        // to a seventh, which also avoids dividing by zero.
        rec.DripFactor = rec.DripDays > 0 ? options_.DripFactor() / rec.DripDays : 1.0 / 7.0;
        rec.DripScale.SetOriginalScale(0, 0, 99, 1.5);
        rec.DripScale.SetAnswerScale(0, rec.BandBottom, 99, rec.BandTop, "Drip");
        rec.CropFactorScale.SetOriginalScale(0, 0, 99, 1.5);
        rec.CropFactorScale.SetAnswerScale(0, rec.BandBottom, 99, rec.BandTop, "RDIFactor");
        // The automatic scale leaves a fifth of headroom above the greatest rain: 25 gives a top
        // of 30. Otherwise the top is the value set in the options.
        const double rainMax = fi_RainScale == 0 ? fd_MaxRain * 1.2 : options_.GetValue(1);
        rec.RainScale.SetOriginalScale(fd_ScheduleStartDate, 0, fd_ScheduleEndDate, rainMax);
        rec.RainScale.SetAnswerScale(fl_ScheduleLeft, rec.BandBottom, fl_ScheduleRight, rec.BandTop, "Rain");
        // The base of this scale is lifted off the band's bottom by a percentage of its height.
        // For a band from 100 to 200 and a position of 25, it lies at 200 - 100 * 25 / 100 = 175.
        const std::int32_t dwuBase = Nearest(rec.BandBottom - (rec.BandBottom - rec.BandTop) * fd_DWUPosition / 100.0);
        rec.DWUScale.SetOriginalScale(0, 0, 99, fd_DWUHigh);
        rec.DWUScale.SetAnswerScale(0, dwuBase, 99, rec.BandTop, "DWU");
        // The date scale belongs to the window rather than the row. Setting it again here means
        // DoGainStuff does not depend on what used the scale last.
        DateScale.SetOriginalScale(fd_ScheduleStartDate, 0, fd_ScheduleEndDate, 99);
        DateScale.SetAnswerScale(fl_ScheduleLeft, 0, fl_ScheduleRight, 99, "PPDate");
        DoGainStuff(r);
        ReadRecordFigures(rec, sites);
    } catch (...) {
        FormErrorReport("InitialiseRecord");
    }
    FormTrace("/InitialiseRecord():record=" + std::to_string(r), TraceExit);
}

// The row's band on its destination and its cells' check boxes.
void ScheduleWindowLogic::PlaceRecord(ScheduleRecord& rec, std::int32_t r) {
    // Screen rows are stacked down one tall surface, a web row starts at 0 in a picture of its
    // own, and on paper the position comes from the canvas's current output place.
    switch (canvas_.fi_Destination) {
        case kOutputScreen:
            // The product is formed in 64 bits because many rows times a tall height can pass the
            // 32-bit range. Row 3 at a height of 40 runs from 80 to 120.
            rec.Top =
                static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{r - 1} * fl_RowHeight, 0, INT32_MAX));
            rec.Bottom = rec.Top + fl_RowHeight;
            fl_BlockHalfWidth = 4;
            break;
        case kOutputWeb:
            rec.Top = 0;
            rec.Bottom = fl_RowHeight;
            fl_BlockHalfWidth = 4;
            break;
        default:
            rec.Top = canvas_.OutputY(0);
            rec.Bottom = canvas_.OutputY(LayoutSizes[1]);
            fl_BlockHalfWidth = canvas_.CmToPixelsX(0.2F);
            break;
    }
    const std::int32_t h = rec.Bottom - rec.Top;
    // The margins are fractions of the row's height: 0.1 of a 50 pixel row takes 5 pixels. What is
    // left between them is the band the scales draw in.
    rec.BandTop = rec.Top + Nearest(fn_BandTopMargin * h);
    rec.BandBottom = rec.Bottom - Nearest(fn_BandBottomMargin * h);
    fl_CheckBoxSize = canvas_.CmToPixelsX(0.2F);
    fl_CheckBoxHalf = fl_CheckBoxSize / 2;
    // Box 1 belongs to the amount column and box 2 to the date column. Boxes 0 and 3 are not
    // placed here.
    const auto configureCheckBox = [&](int box, std::int32_t column) {
        CellCheckBox& b = rec.CheckBoxes[box];
        const std::int32_t s = fl_EntryBoxHeight;
        // The layout may lack the column, in which case its number lies outside 1 to
        // fi_ColumnCount and the box is hidden.
        if (column < 1 || column > fi_ColumnCount) {
            b.Shown = false;
            return;
        }
        LayoutColumn& c = Columns_[static_cast<std::size_t>(column - 1)];
        b.X = c.Left + Nearest(0.3 * s);
        // Two entry-box heights are needed to put the box and its caption below the value. With a
        // height of 20, a 40 pixel row gets the caption; a 39 pixel row gets a bare box, centred
        // beside the value.
        if (fl_RowHeight >= 2 * s) {
            b.Text = "manual";
            // The caption stands centred on the box: wholly above the
            // row's bottom line.
            const std::int32_t lowest = rec.Bottom - canvas_.MyTextHeight(b.Text) / 2 - 2;
            b.Y = std::min((rec.Top + rec.Bottom) / 2 + Nearest(0.9 * s), lowest);
        } else {
            b.Y = (rec.Top + rec.Bottom) / 2;
            b.Text.clear();
            // Moves the start of the cell's text to the right so that the value does not run into
            // the box. DrawCell reads HomeLeft later, so the row must be placed before its cells
            // are drawn.
            c.HomeLeft = c.Left + s;
        }
        b.Shown = true;
    };
    configureCheckBox(1, fi_ScheduleAmtColumn);
    configureCheckBox(2, fi_ScheduleDateColumn);
}

// The row's prediction: run again only when what it reads has changed.
void ScheduleWindowLogic::PredictRecord(ScheduleRecord& rec, CSites& sites) {
    const auto freshWork = [&] {
        // A new object is made rather than the old one cleared, because copies of the record share
        // Work and would otherwise lose their prediction too. The callback holds this window's
        // address, so the work must not outlive the window.
        rec.Work = std::make_shared<RecordPrediction>();
        rec.Work->Predict.SetParent([this](const std::string& text) { Status(text); });
    };
    if (!rec.Work) freshWork();
    FormTrace("--call .Predict.Initialise2(RID=" + std::to_string(sites.CurrentRID()), TraceDetail2);
    // This check and KeepPredictionInputs below are left out during a drawing pass. It comes
    // before the test so that the comparison uses the generation as it stands after the check.
    if (!drawingPass_) PredictionInputsKept();
    if (rec.Calculated && rec.PredictedGeneration == predictionGeneration_) {
        // Nothing the prediction reads has changed: the row is drawn from
        // what it holds, and nothing is written to the site again.
        FormTrace("--already calculated", TraceDetail2);
        // A reused prediction still publishes its figures, since the run that would have produced
        // them is skipped. A row whose extra rows were not ready has none.
        if (rec.ExtraReady) rec.Work->Predict.PublishScheduleFigures();
    } else {
        // Counted before the extra rows are calculated, so that PredictOnExtras is given the count
        // from before either step.
        const int messages = MessageCount();
        // A site not read yet has nothing to predict from: no run, and
        // no word of one on the status line; its row shows "-".
        const bool read = SiteN(sites, "CrntDate") >= kFirstRealDate;
        rec.ExtraReady = read && rec.Work->Extra.CalculateAll("frm_Schedule.InitialiseSchedule()");
        bool predicted = false;
        if (rec.ExtraReady) {
            // One run in mode 1: a run in mode 0 first would only be
            // overwritten by it.
            FormTrace("--call .Predict.DoPredictions()", TraceDetail2);
            rec.Work->Predict.SetMode(1);
            predicted = rec.Work->PredictOnExtras(messages);
            ++predictionRuns_;
            FormTrace("---back from DoPredictions for SITE= " + std::to_string(rec.SiteID), TraceDetail2);
        }
        // Remembered now because ExtraReady is cleared below when the prediction fails, and the
        // marking further down has to know that a run was made.
        const bool ran = rec.ExtraReady;
        if (!predicted) {
            // What the row held was an earlier run's, perhaps of another
            // site or season: a row without a run of its own plans nothing.
            freshWork();
            rec.ExtraReady = false;
        }
        // A failed run and a site without a reading are both marked as calculated, so they are not
        // tried again until the generation changes. A site with a reading whose extra rows could
        // not be calculated is left unmarked and is tried again at the next drawing.
        if (ran || !read) {
            rec.Calculated = true;
            rec.PredictedGeneration = predictionGeneration_;
            // The run wrote its results to the site: the file as it is
            // now is what the kept predictions stand on.
            if (!drawingPass_) KeepPredictionInputs();
        }
    }
    CPredict& p = rec.Work->Predict;
    if (rec.ExtraReady) {
        p.SetWhichPrediction(PredictSchedule);
        // Gain cells are indexed from 0 up to and including the gain count, hence the one extra.
        // The vector only grows, so it can be longer than the present prediction; LastGainCell
        // tells where the filled cells end.
        const auto needed = static_cast<std::size_t>(std::max(p.GainCount(), 0)) + 1;
        if (needed > rec.GainCells.size()) rec.GainCells.resize(needed);
    }
}

// The site's figures the row draws: its start, latest probe, irrigations
// and critical dates.
void ScheduleWindowLogic::ReadRecordFigures(ScheduleRecord& rec, CSites& sites) {
    // With this setting the row starts from the season's beginning instead of the latest reading,
    // and the current date read by ScheduleControlInitialise is replaced.
    if (SiteScheduleFrom() == 0) {
        rec.CurrentDate = sites.SeasonStart();
        rec.CurrentAmount = SiteN(sites, "RZ1START");
        // A start amount of 0 is taken as not given, and the middle of the range stands in: Refill
        // 20 and Full 60 give 40.
        if (rec.CurrentAmount == 0) rec.CurrentAmount = rec.LowerAmount + (rec.UpperAmount - rec.LowerAmount) * 0.5;
    } else {
        rec.CurrentDate = SiteN(sites, "CRNTDATE");
        rec.CurrentAmount = SiteN(sites, "CRNTAMT");
    }
    rec.LatestProbeDate = SiteN(sites, "LPRBDATE");
    rec.LatestProbeAmount = SiteN(sites, "LPRBAMT");
    rec.PreviousDate = SiteN(sites, "PREVDATE");
    rec.PreviousAmount = SiteN(sites, "PREVAMT");
    rec.LastIrrigationDate = SiteN(sites, "LIRRDATE");
    rec.LastIrrigationAmount = SiteN(sites, "LIRRAMT");
    rec.LastIrrigationDelivered = SiteN(sites, "LIRRDAMT");
    rec.LastIrrigationEffective = SiteN(sites, "LIRREAMT");
    rec.LastRainDelivered = SiteN(sites, "LIRRDRAIN");
    rec.LastRainEffective = SiteN(sites, "LIRRERAIN");
    rec.IrrigationDisplayUnits = sites.IrrigationDisplayUnits();
    // The indexes 0 to 8 fill the nine marks of the record's fixed array, so the two must change
    // together.
    for (int i = 0; i <= 8; ++i) {
        CriticalDateMark& mark = rec.CriticalDates[static_cast<std::size_t>(i)];
        mark.Date = sites.CriticalDate(i);
        const Variant text = sites.CriticalDateText(i);
        // A Null or empty text becomes an empty string, so a mark from an earlier reading of the
        // row does not linger.
        mark.Text = text.IsNull() || text.IsEmpty() ? std::string() : text.ToText();
    }
    // Only noted: moving the crops editor to this crop would change an
    // open editor's record under the user.
    rec.CropNum = Nearest(SiteN(sites, "CropNum"));
}

void ScheduleWindowLogic::DoGainStuff(std::int32_t r) {
    FormTrace("DoGainStuff():record=" + std::to_string(r), TraceStart);
    // The row's earlier share is taken out first; otherwise drawing a row twice would count its
    // deliveries twice.
    gains_.ClearTotalsForSite(r);
    ScheduleRecord& rec = Records_.at(static_cast<std::size_t>(r));
    rec.TotalsAdded.clear();
    // Set to -1 while the list is being rebuilt. If something below throws, AddKeptTotals finds no
    // matching generation and refuses the half-filled list.
    rec.TotalsGeneration = -1;
    if (!rec.Work) return;
    CPredict& p = rec.Work->Predict;
    CSites& sites = Seasons().Sites();
    const int count = std::max(p.GainCount(), 0);
    if (static_cast<std::size_t>(count) + 1 > rec.GainCells.size()) {
        // Makes room for the count plus one and ten spare cells: 12 gains need 13 cells and get
        // 23, so a few more gains later do not force another resize.
        rec.GainCells.resize(static_cast<std::size_t>(count) + 11);
    }
    // The totals add volumes: a site shown in hours or per emitter would
    // otherwise add hours to kilolitres. A site without an area has no
    // volume to add: its own periods show the depths it needs.
    sites.DoAreaStuff();
    // Unit 1 is what the totals are added in, so the site must be able to convert to it; a drip
    // site must also manage unit 3. Otherwise its deliveries go to the row's depths.
    const bool volumeKnown = IsNonZero(sites.CanDoIrrigationDisplayUnits(1)) != 0 &&
                             (!sites.Drip() || IsNonZero(sites.CanDoIrrigationDisplayUnits(3)) != 0);
    for (int g = 0; g <= count; ++g) {
        GainCell& cell = rec.GainCells[static_cast<std::size_t>(g)];
        const double deliver = p.GainDeliverAmount(g);
        cell.StartDate = p.GainStartDate(g);
        cell.EndDate = p.GainEndDate(g);
        // The cell keeps the quantity in the site's own display units, while the totals below ask
        // for unit 1 so that sites can be added together.
        cell.Quantity = sites.IrrigationQuantity(deliver, -1);
        const int type = p.GainType(g);
        if (IsWateringGain(type) && volumeKnown) {
            const double volume = sites.IrrigationQuantity(deliver, 1);
            gains_.AccumulateGain(r, static_cast<std::int16_t>(type), volume, cell.StartDate, cell.EndDate);
            // Records exactly what was handed to the totals, in the same order, so that
            // AddKeptTotals can replay it without converting or predicting again.
            rec.TotalsAdded.push_back({static_cast<std::int16_t>(type), volume, cell.StartDate, cell.EndDate});
        } else if (IsWateringGain(type)) {
            gains_.AccumulateDepth(r, deliver, cell.StartDate, cell.EndDate);
            // The closing true marks the figure as a depth, which sends it back to AccumulateDepth
            // when it is replayed.
            rec.TotalsAdded.push_back({static_cast<std::int16_t>(type), deliver, cell.StartDate, cell.EndDate, true});
        }
        cell.XStart = Nearest(DateScale.AnswerX(cell.StartDate));
        cell.XSchedule = Nearest(DateScale.AnswerX(p.GainScheduleDate(g)));
        cell.XEnd = Nearest(DateScale.AnswerX(cell.EndDate));
        // A gain too short to span a pixel would vanish, so it is given three pixels ending at its
        // date: 100 to 100 becomes 97 to 100.
        if (cell.XStart == cell.XEnd) {
            cell.XStart -= 3;
            cell.XEnd = cell.XStart + 3;
        }
        // The type decides which scale gives the box its height. A type without a case keeps the
        // top and bottom its cell already had.
        switch (type) {
            case 3:
                // These bars stand on the zero of the rain scale, so they do not move with the
                // row's amounts.
                cell.YTop = Nearest(rec.RainScale.AnswerY(deliver));
                cell.YBottom = Nearest(rec.RainScale.AnswerY(0));
                break;
            case 4:
                cell.YBottom = rec.BandBottom;
                // The amount's height is spread by the drip factor: a delivery worth 70 pixels
                // with a factor of a seventh rises 10 pixels from the band's bottom.
                cell.YTop = Nearest(rec.BandBottom - rec.AmountScale.AnswerLengthY(deliver) * rec.DripFactor);
                break;
            case 2:
                // Style 0 fills the whole band whatever the amount. Style 1 starts at the lowest
                // amount before the delivery and rises by what is delivered, so the box shows the
                // water gained.
                if (fi_IrrigationBlockStyle == 0) {
                    cell.YTop = rec.BandTop;
                    cell.YBottom = rec.BandBottom;
                } else if (fi_IrrigationBlockStyle == 1) {
                    cell.YTop = Nearest(rec.AmountScale.AnswerY(p.GainLowestAmount(g) + deliver));
                    cell.YBottom = Nearest(rec.AmountScale.AnswerY(p.GainLowestAmount(g)));
                }
                break;
            case 15:
                // Reaches two pixels past the band at both ends, so it still shows where a
                // full-height irrigation box covers the same date.
                cell.YTop = rec.BandTop - 2;
                cell.YBottom = rec.BandBottom + 2;
                break;
            default: break;
        }
        rec.LastGainCell = g;
    }
    // The list is tied to the prediction it came from. An uncalculated row keeps -1 and has to be
    // prepared again.
    if (rec.Calculated) rec.TotalsGeneration = rec.PredictedGeneration;
    FormTrace("/DoGainStuff():record=" + std::to_string(r), TraceExit);
}

std::int32_t ScheduleWindowLogic::AmountToY(std::int32_t r, double amount) const {
    // Depends on the scale InitialiseRecord last gave the row; before that the result means
    // nothing.
    return Nearest(Records_.at(static_cast<std::size_t>(r)).AmountScale.AnswerY(amount));
}

// --- Headers and rows ----------------------------------------------------------------

void ScheduleWindowLogic::ScreenColumnHeaders() {
    FormTrace("ScreenColumnHeaders()", TraceStart);
    try {
        // Panes 0 and 1 hold the headers of the fixed and the scrolling columns. Both are cleared
        // before any header is drawn, because the column loop moves between them.
        for (int pane = 0; pane <= 1; ++pane) {
            canvas_.fi_Canvas = static_cast<std::int16_t>(pane);
            draw::Device& d = view_.Pane(pane);
            d.SetBackColor(fl_RowColour1);
            d.Clear();
        }
        canvas_.SetCanvasDefaults();
        canvas_.SetDrawWidth(1);
        for (std::int32_t c = 1; c <= fi_ColumnCount; ++c) DrawColumnHeader(c);
        // The dividers come in a second pass, once the header boxes have been filled, so that no
        // later fill can cover a line.
        for (std::int32_t c = 1; c <= fi_ColumnCount; ++c) {
            const LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
            // A column squeezed to nothing gets no divider, so it does not lay a second line over
            // its neighbour's.
            if (column.PixelWidth < 1) continue;
            canvas_.fi_DrawColumn = Short(c);
            canvas_.fi_Canvas = static_cast<std::int16_t>(c <= fi_FixedColumns ? 0 : 1);
            canvas_.SetForeColor(0);
            canvas_.PlotLineDev(column.Right, 0, column.Right, fi_HeaderHeight,
                                "Change column " + std::to_string(c) + " width", 3, 2);
        }
        OutputFixedColumnDragLine(0);
        OutputFixedColumnDragLine(1);
    } catch (...) {
        FormErrorReport("ScreenColumnHeaders");
    }
    // Stands after the catch so that the column is reset even when drawing failed; later drawing
    // would otherwise be put down to the last column.
    canvas_.fi_DrawColumn = 0;
    FormTrace("/ScreenColumnHeaders()", TraceExit);
}

void ScheduleWindowLogic::DrawColumnHeader(std::int32_t c) {
    const LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
    canvas_.fi_DrawColumn = Short(c);
    canvas_.fi_Canvas = static_cast<std::int16_t>(c <= fi_FixedColumns ? 0 : 1);
    canvas_.SetForeColor(fl_RowColour1);
    canvas_.SetFillColor(fl_RowColour1);
    canvas_.SetFillStyle(0);
    canvas_.PlotBoxDev(column.Left + 1, 0, column.Right, fi_HeaderHeight);
    // The dates are printed only over the diagram column that the window was worked out for, and
    // only once that window is ready.
    const bool dated = column.OpCode == kDiagramOpCode && c == fi_ScheduleColumn && fb_DateWindowReady;
    // The diagram's caption leaves the lower part to the dates.
    const std::int32_t bottom = dated ? fi_HeaderHeight - fi_DatesHeight : fi_HeaderHeight;
    canvas_.DrawTextXYDev(column.Caption, column.Left, 0, column.Right, bottom, 100, 0, false, 4, 0, false, column.Help,
                          1);
    if (dated) PlotScheduleDates(0);
    canvas_.SetCanvasDefaults();
}

draw::Rgb ScheduleWindowLogic::RecordBackColour(std::int32_t r) const {
    // The current row is cyan when rows alternate, since the second row colour is then taken by
    // the odd rows. Without alternation that second colour marks the current row and the others
    // are white.
    const bool current = r == fi_CurrentRecord;
    if (options_.AlternateColours()) {
        if (current) return kCyan;
        return r % 2 == 1 ? fl_RowColour2 : fl_RowColour1;
    }
    return current ? fl_RowColour2 : kWhite;
}

void ScheduleWindowLogic::ScreenRecord(std::int32_t r) {
    if (r < 1 || r > fi_RecordCount) return;
    FormTrace("ScreenRecord():record=" + std::to_string(r), TraceStart);
    // The row's site is made current only to draw it: a row drawn on its own
    // must not leave the program on a site the other windows were not told of.
    std::optional<KeepCurrentSite> keep;
    if (!drawingPass_) keep.emplace();
    try {
        // A row drawn again replaces its objects rather than piling copies.
        if (canvas_.fi_Destination == kOutputScreen) canvas_.ForgetRecordObjects(r);
        canvas_.fi_DrawRecord = r;
        ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
        // A row outside the pictures' band is lost as it is drawn.
        if (canvas_.fi_Destination == kOutputScreen && static_cast<std::size_t>(r) < recordDrawn_.size() &&
            r >= bandFirst_ && r <= bandLast_) {
            recordDrawn_[static_cast<std::size_t>(r)] = 1;
        }
        // When the site is not found the cells are skipped, but a screen row still gets its bottom
        // lines at the position its record last had.
        const bool found = Seasons().RID() > 0 && Seasons().Sites().FindRID(rec.SiteID, false);
        if (found) {
            Status("Site: " + std::to_string(rec.SiteID));
            InitialiseRecord(r);
            const draw::Rgb back = RecordBackColour(r);
            canvas_.SetCanvasDefaults();
            if (canvas_.fi_Destination == kOutputScreen) {
                // The background is filled in both row panes before the cells, as the boxes and
                // text that follow are drawn on top of it.
                for (int pane = 2; pane <= 3; ++pane) {
                    canvas_.fi_Canvas = static_cast<std::int16_t>(pane);
                    canvas_.SetForeColor(back);
                    canvas_.SetFillColor(back);
                    canvas_.SetFillStyle(0);
                    canvas_.PlotBoxDev(0, rec.Top, PaneRect(pane).width + 1, rec.Bottom + 1);
                }
                canvas_.SetCanvasDefaults();
            }
            // The scope is set after the search has moved to the row's site and before the cell
            // loop, because formulas in the cells are evaluated through the same evaluator.
            VQ().SetScope(scope::Dictionary | scope::Site, "-");
            for (std::int32_t c = 1; c <= fi_ColumnCount; ++c) {
                const LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
                canvas_.fi_DrawColumn = Short(c);
                if (canvas_.fi_Destination == kOutputScreen) {
                    // Rows use pane 2 for fixed columns and pane 3 for scrolling ones. Other
                    // destinations stay on the canvas that is already chosen.
                    canvas_.fi_Canvas = static_cast<std::int16_t>(c > fi_FixedColumns ? 3 : 2);
                }
                switch (column.OpCode) {
                    case kGaugeOpCode: PlotGauge(0, r, c); break;
                    case kDiagramOpCode: PlotSchedule(r, c); break;
                    case kCheckBoxOpCode: OutputCheckBox(r, c); break;
                    // These columns show only the row's background and the divider drawn below.
                    case 41:
                    case 45: break;
                    case kIrrigationTypeOpCode: PlotIrrigationType(r, c); break;
                    default: DrawCell(r, c); break;
                }
                canvas_.SetFillStyle(1);
                canvas_.SetForeColor(fl_TextColour);
                canvas_.SetDrawWidth(1);
                canvas_.PlotLineDev(column.Right, rec.Top, column.Right, rec.Bottom);
            }
            canvas_.fi_DrawColumn = 0;
            // The boxes are drawn after the cells and dividers so that neither covers them.
            // DrawCell may already have drawn boxes 1 and 2 when it set their state.
            for (int box = 0; box <= 3; ++box) OutputCellCheckBox(r, box);
        }
        if (fi_ColumnCount > 0 && canvas_.fi_Destination == kOutputScreen) {
            canvas_.SetCanvasDefaults();
            canvas_.fi_Canvas = 3;
            canvas_.SetForeColor(kRowBorder);
            canvas_.PlotLineDev(0, rec.Bottom - 1, PaneRect(3).width, rec.Bottom - 1);
            canvas_.fi_Canvas = 2;
            canvas_.SetForeColor(fl_HighlightColour);
            // The line that serves for dragging the row's height ends at the last fixed column.
            // Without a usable number of fixed columns it takes the pane's width.
            const std::int32_t right = fi_FixedColumns >= 1 && fi_FixedColumns <= fi_ColumnCount
                                           ? Columns_[static_cast<std::size_t>(fi_FixedColumns - 1)].Right
                                           : PaneRect(2).width;
            canvas_.PlotLineDev(0, rec.Bottom - 1, right, rec.Bottom - 1, "Row Height {" + std::to_string(r) + "}", 4,
                                1);
        }
    } catch (...) {
        FormErrorReport("ScreenRecord");
    }
    canvas_.fi_DrawRecord = 0;
    FormTrace("/ScreenRecord():record=" + std::to_string(r), TraceExit);
}

bool ScheduleWindowLogic::AddKeptTotals(std::int32_t r) {
    if (r < 1 || r > fi_RecordCount || canvas_.fi_Destination != kOutputScreen) return false;
    ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
    // Three things must hold: the row was calculated, its prediction is current, and its list was
    // made from that prediction. On false the totals are untouched, and the row has to be prepared
    // to be counted.
    if (!rec.Calculated || rec.PredictedGeneration != predictionGeneration_ ||
        rec.TotalsGeneration != predictionGeneration_)
        return false;
    // The position is still brought up to date, since the row height may have changed while the
    // prediction did not. The band and the scales are left until the row is next prepared.
    rec.Top = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{r - 1} * fl_RowHeight, 0, INT32_MAX));
    rec.Bottom = rec.Top + fl_RowHeight;
    gains_.ClearTotalsForSite(r);
    for (const ScheduleRecord::TotalsDelivery& d : rec.TotalsAdded) {
        if (d.depth) {
            gains_.AccumulateDepth(r, d.volume, d.start, d.end);
        } else {
            gains_.AccumulateGain(r, d.type, d.volume, d.start, d.end);
        }
    }
    return true;
}

void ScheduleWindowLogic::PrepareRecord(std::int32_t r) {
    if (r < 1 || r > fi_RecordCount) return;
    try {
        canvas_.fi_DrawRecord = r;
        const ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
        // Prepares the row, and so its totals, without drawing it. No keeper is made here, so the
        // row's site stays current afterwards and a caller that minds must hold one.
        if (Seasons().RID() > 0 && Seasons().Sites().FindRID(rec.SiteID, false)) InitialiseRecord(r);
    } catch (...) {
        FormErrorReport("ScreenRecord");
    }
    canvas_.fi_DrawRecord = 0;
}

// --- Cells -------------------------------------------------------------------------

std::string ScheduleWindowLogic::CellText(std::int32_t r, std::int32_t c) {
    if (c < 1 || c > fi_ColumnCount) Raise(vberr::Subscript, "CellText: no column " + std::to_string(c));
    LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
    const ScheduleRecord& rec = Records_.at(static_cast<std::size_t>(r));
    CScreens& s = Screens();
    // NaN stands for no number, which 0 could not do because 0 is a value a cell may show.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    double value = kNone;
    std::string text;
    if (s.FindCurrentLayout(fs_LoadedLayoutName)) {
        // The item is chosen before formatting because FormatValue and OutputText are given no
        // column and work from the current one.
        s.SetCurrentItem(column.Item);
        if (column.OpCode == opcode::VariableFormula) {
            // A schedule cell of this kind names the text variable that
            // holds its formula; an empty variable has no number to show.
            text = "-";
            if (const std::string formula = VQ().FindTextVariable(column.Source); !formula.empty()) {
                value = VQ().Evaluate(formula, false);
                text = s.FormatValue(value);
            }
        } else {
            text = s.OutputText(value);
        }
    }
    bool numeric = !std::isnan(value);
    // The text is also empty when the layout was not found, so such a cell shows a formatted 0
    // too.
    if (text.empty()) {
        // An empty text shows the number 0 as the column's numbers show.
        value = 0;
        numeric = true;
        text = s.FormatValue(0);
    }
    canvas_.SetForeColor(0);
    // Both describe the last cell drawn and live in the shared column, so they are reset for each
    // cell. A caller must read them after this call and before the next row's.
    column.TextColour = 0;
    column.CssClass.clear();
    // A site with nothing to predict from (no reading yet) has no next
    // irrigation: its stored date 0 would read "30 Dec" and past, and its
    // amount 0 as one planned. An amount typed by hand is still shown.
    if ((c == fi_ScheduleDateColumn || c == fi_ScheduleAmtColumn) && Seasons().RID() > 0) {
        CSites& sites = Seasons().Sites();
        // The exemption covers the amount column alone: a date column without a real date reads
        // "-" even if its manual option is set.
        const bool typed = c == fi_ScheduleAmtColumn && sites.SiteOption(SiteOptScheduleAmountManual) != 0;
        if (!typed && !(SiteN(sites, "ScheduleDate") >= kFirstRealDate)) return "-";
    }
    // Text without a number, columns without the special format, and values below -32000 or from
    // 1E10 upwards are returned without colouring.
    if (!numeric || column.SpecialFormat == 0 || value < -32000 || value >= 1E10) return text;
    const bool web = canvas_.fi_Destination == kOutputWeb;
    // A date is flagged once it is earlier than now, and a number when it is below zero: -3.5 is
    // flagged and 0 is not.
    const bool flagged = column.IsDate ? value < FixedNowValue() : value < 0;
    if (!flagged) return text;
    if (web) {
        // A web page gets its colour from the class, so nothing is painted for it here.
        column.CssClass = "negative";
        return text;
    }
    canvas_.SetFillStyle(0);
    canvas_.SetFillColor(column.IsDate ? fl_PastDateColour : fl_NegativeColour);
    canvas_.SetForeColor(column.IsDate ? fl_PastDateColour : fl_NegativeColour);
    // The coloured box is painted here, one pixel inside the cell's edges, so the caller must draw
    // the text after this call or it would be covered.
    canvas_.PlotBoxDev(column.Left + 1, rec.Top + 1, column.Right - 1, rec.Bottom - 1);
    canvas_.SetFillStyle(1);
    canvas_.SetForeColor(0);
    // Numbers turn white on their coloured box, while flagged dates keep black text.
    if (!column.IsDate) column.TextColour = kWhite;
    return text;
}

void ScheduleWindowLogic::DrawCell(std::int32_t r, std::int32_t c) {
    // Comes first because it paints the flagged background and sets the column's text colour,
    // which the drawing below reads.
    const std::string text = CellText(r, c);
    const LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
    const ScheduleRecord& rec = Records_.at(static_cast<std::size_t>(r));
    const bool editable = column.AllowDataEntry && column.SingleSlot != 0;
    // A one-line text wider than its cell ("Stony Creek Chardonnay") wraps
    // where the row has room for its lines, rather than being cut.
    std::int16_t alignment = column.Alignment;
    // HomeLeft may have been moved by PlaceRecord to clear a check box, so the room can be
    // narrower than the column.
    const std::int32_t room = column.HomeRight - column.HomeLeft - 4;
    if (alignment >= 0 && alignment <= 2 && canvas_.MyTextWidth(text) > room &&
        rec.Bottom - rec.Top >= 2 * canvas_.MyTextHeight(text)) {
        // Alignments 0, 1 and 2 become 3, 5 and 4; the last two are crossed over, so this is not a
        // plain offset.
        alignment = alignment == 0 ? 3 : alignment == 1 ? 5 : 4;
    }
    canvas_.DrawTextXYDev(text, column.HomeLeft, rec.Top, column.HomeRight, rec.Bottom, 100, column.TextColour,
                          column.ColumnOption != 0, alignment, alignment <= 2 ? 1 : 0, false, {}, 0, editable ? 6 : 0);
    if (Seasons().RID() <= 0) return;
    // The box follows the site's stored option whenever the cell is drawn, so a change made
    // elsewhere shows at the next drawing.
    if (c == fi_ScheduleAmtColumn)
        SetCellCheckBox(r, 1, Seasons().Sites().SiteOption(SiteOptScheduleAmountManual) != 0 ? 1 : 0);
    if (c == fi_ScheduleDateColumn)
        SetCellCheckBox(r, 2, Seasons().Sites().SiteOption(SiteOptScheduleDateManual) != 0 ? 1 : 0);
}

std::string ScheduleWindowLogic::TextToHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A bar and a CR LF pair each become one break: "A|B", CR LF, "C" gives "A<br>B<br>C". A
        // CR or LF on its own is copied unchanged.
        if (text[i] == '|') {
            out += "<br>";
        } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "<br>";
            // Steps over the LF of the pair, which would otherwise be copied after the break.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void ScheduleWindowLogic::OutputCheckBox(std::int32_t r, std::int32_t c) {
    try {
        const LayoutColumn& column = Columns_.at(static_cast<std::size_t>(c - 1));
        const ScheduleRecord& rec = Records_.at(static_cast<std::size_t>(r));
        CEvaluate& vq = VQ();
        // Options in the source are replaced before it is evaluated, and a result other than 0
        // ticks the box.
        const double value = vq.Evaluate(vq.ReplaceOption(column.Source));
        DrawCheckBox((column.Left + column.Right) / 2, (rec.Top + rec.Bottom) / 2, value != 0 ? 1 : 0);
        canvas_.SetCanvasDefaults();
    } catch (...) {
        FormErrorReport("OutputCheckBox");
    }
}

std::int32_t ScheduleWindowLogic::DrawCheckBox(std::int32_t x, std::int32_t y, std::int16_t state) {
    // Half the side of the box: 5 pixels in general, 2 points on the printer, where a fixed pixel
    // count would come out tiny. It is returned so that the caller can place a caption beside the
    // box.
    std::int32_t half = 5;
    std::int16_t pen = 1;
    if (canvas_.fi_Canvas == kPrinterCanvas) {
        half = Nearest(canvas_.ScaleXDev(2, draw::ScalePoints, draw::ScalePixels));
        pen = 0;
    }
    canvas_.SetDrawWidth(pen);
    // Read back from the canvas after the pen is set, since the cross below is offset by the width
    // in force rather than the one asked for.
    const std::int32_t p = canvas_.fi_DrawWidth;
    canvas_.SetForeColor(0);
    canvas_.SetFillColor(kYellow);
    canvas_.SetFillStyle(0);
    canvas_.PlotBoxDev(x - half, y - half, x + half, y + half);
    // Only state 1 draws the cross. With a half of 5 and a width of 1 around 0,0 the strokes run
    // from -4,-4 to 5,5 and from -5,4 to 5,-6.
    if (state == 1) {
        canvas_.PlotLineDev(x + p - half, y + p - half, x + half, y + half);
        canvas_.PlotLineDev(x - half, y + half - p, x + half, y - half - p);
    }
    return half;
}

void ScheduleWindowLogic::SetCellCheckBox(std::int32_t r, int box, std::int16_t state) {
    CellCheckBox& b = Records_.at(static_cast<std::size_t>(r)).CheckBoxes[box];
    b.State = state;
    // A ticked box is shown even if it was hidden, but clearing the state does not hide it, so an
    // empty box stays there to be ticked.
    if (state != 0) b.Shown = true;
    OutputCellCheckBox(r, box);
}

std::int16_t ScheduleWindowLogic::GetCellCheckBox(std::int32_t r, int box) const {
    return Records_.at(static_cast<std::size_t>(r)).CheckBoxes[box].State;
}

void ScheduleWindowLogic::ToggleCellCheckBox(std::int32_t r, int box) {
    // A state other than 1 turns into 1, so the toggle settles on 0 and 1 whatever was stored.
    SetCellCheckBox(r, box, GetCellCheckBox(r, box) == 1 ? 0 : 1);
}

void ScheduleWindowLogic::OutputCellCheckBox(std::int32_t r, int box) {
    const CellCheckBox& b = Records_.at(static_cast<std::size_t>(r)).CheckBoxes[box];
    if (!b.Shown) return;
    // The position is the one PlaceRecord stored, so the row must have been placed for the present
    // destination. The caption starts at the box's right edge.
    const std::int32_t half = DrawCheckBox(b.X, b.Y, b.State);
    canvas_.PlotTextAtXYDev(b.Text, b.X + half, b.Y, 0, -2);
}

void ScheduleWindowLogic::PlotIrrigationType(std::int32_t r, std::int32_t c) {
    try {
        const LayoutColumn& column = Columns_.at(static_cast<std::size_t>(c - 1));
        const ScheduleRecord& rec = Records_.at(static_cast<std::size_t>(r));
        canvas_.SetForeColor(0);
        canvas_.SetFillStyle(0);
        // Drip is read from the site in InitialiseRecord, so the row has to be prepared before
        // this cell is drawn.
        canvas_.SetFillColor(rec.Drip ? fl_DripColour : fl_IrrigationColour);
        canvas_.PlotBoxDev(column.Left, rec.Top, column.Right, rec.Bottom);
        canvas_.DrawTextXYDev(rec.Drip ? "Drip" : "Non-Drip", column.Left, rec.Top, column.Right, rec.Bottom, 100,
                              kWhite, false, 2, 1, true);
        canvas_.SetCanvasDefaults();
    } catch (...) {
        FormErrorReport("PlotIrrigationType");
    }
}

int ScheduleWindowLogic::PlotGauge(int mode, std::int32_t r, std::int32_t c) {
    int state = 0;
    try {
        const ScheduleRecord& rec = Records_.at(static_cast<std::size_t>(r));
        // Mode 0 draws in a cell, where the column's source picks the reading. Mode 1 draws the
        // previous reading on the diagram at its date, and another mode the current one. The
        // result is 1 above Full, 2 below Refill, and 0 in between or when nothing is drawn.
        bool previous = mode == 1;
        if (mode == 0 && c >= 1 && c <= fi_ColumnCount) {
            previous = EqualNoCase(Columns_[static_cast<std::size_t>(c - 1)].Source, "PREVAMT");
        }
        const bool paper = canvas_.fi_Destination == kOutputPreview || canvas_.fi_Destination == kOutputPrinter;
        const std::int32_t w = paper ? canvas_.CmToPixelsX(0.5F) : 8;
        std::int32_t x = 0;
        if (mode == 0) {
            const LayoutColumn& column = Columns_.at(static_cast<std::size_t>(c - 1));
            x = (column.Left + column.Right) / 2;
            if (canvas_.fi_Destination == kOutputWeb) {
                // A web gauge is a picture of its own, the cell's size.
                canvas_.fi_Canvas = 6;
                draw::Device& picture = view_.Pane(6);
                // The size is given in twips, 15 to a pixel at 96 dots per inch. From here on x
                // counts from the picture's own left edge rather than the row's.
                picture.ResizeTwips((column.Right - column.Left) * 15.0, (rec.Bottom - rec.Top) * 15.0);
                picture.Clear();
                x = (column.Right - column.Left) / 2;
            }
        } else {
            x = Nearest(DateScale.AnswerX(previous ? rec.PreviousDate : rec.CurrentDate));
        }
        const double a = previous ? rec.PreviousAmount : rec.CurrentAmount;
        const double date = previous ? rec.PreviousDate : rec.CurrentDate;
        // Without Full above Refill the row's amount scale has no height, and
        // without a reading there is no water to show: either way the gauge
        // would be a bar of no meaning, out of the row, so the cell stays empty.
        const bool limits = rec.UpperAmount > rec.LowerAmount && rec.LowerAmount != MissingValue;
        if (!limits || date <= 0 || a == MissingValue) {
            canvas_.SetCanvasDefaults();
            return 0;
        }
        // Both comparisons are strict, so an amount exactly at Full or Refill counts as within the
        // limits.
        state = a > rec.UpperAmount ? 1 : (a < rec.LowerAmount ? 2 : 0);
        // An amount far past Full or below the scale's foot stops at the
        // row's edge: a cell's gauge has no clip of its own.
        const auto inRow = [&](std::int32_t y) { return std::clamp(y, rec.Top, rec.Bottom); };
        const std::int32_t yFull = inRow(AmountToY(r, rec.UpperAmount));
        const std::int32_t yAmount = inRow(AmountToY(r, a));
        const std::int32_t left = x - w / 2;
        const std::int32_t right = left + w;
        canvas_.SetDrawWidthPoints(1);
        canvas_.SetForeColor(0);
        canvas_.SetFillColor(kYellow);
        canvas_.SetFillStyle(0);
        // The first box is the empty part. With Refill 20 at pixel 200 and Full 60 at 100, an
        // amount of 30 lies at 175 and yellow runs from 100 to 175. Above Full, yellow keeps only
        // the right half, from Full to the bottom.
        canvas_.PlotBoxDev(state == 1 ? x : left, yFull, right, state == 0 ? yAmount : rec.BandBottom);
        canvas_.SetFillColor(state == 2 ? kRed : kBlue);
        // The second box is the water. On the same scale an amount of 30 is blue from 175 to 200;
        // 70 is blue in the left half from 75, rising past Full; 16 lies at 210, so red hangs from
        // 200 to 210 below the band.
        canvas_.PlotBoxDev(left, yAmount, state == 1 ? x : right, rec.BandBottom);
        canvas_.SetCanvasDefaults();
    } catch (...) {
        FormErrorReport("PlotGauge");
    }
    return state;
}

// --- Coordinates -------------------------------------------------------------------

std::int32_t ScheduleWindowLogic::WhichColumn(int pane, float x) const {
    // Even panes hold the fixed columns and the others the scrolling ones. Positions start afresh
    // in the scrolling pane, so the search must keep to the columns of the pane x was measured in.
    const bool fixedPane = pane == 0 || pane == 2 || pane == 4;
    const std::int32_t first = fixedPane ? 1 : fi_FixedColumns + 1;
    const std::int32_t last = fixedPane ? std::min(fi_FixedColumns, fi_ColumnCount) : fi_ColumnCount;
    for (std::int32_t c = first; c <= last; ++c) {
        const LayoutColumn& column = Columns_[static_cast<std::size_t>(c - 1)];
        // Both edges count as inside, so a point on an edge shared by two columns goes to the left
        // one.
        if (column.Left <= x && x <= column.Right) return c;
    }
    // A miss answers column 1, even in a scrolling pane, and 0 only when there are no columns. A
    // caller cannot tell a miss from a hit on column 1.
    return fi_ColumnCount > 0 ? 1 : 0;
}

bool ScheduleWindowLogic::ExtraValueToY(std::int32_t r, int kind, double value, std::int32_t& y) {
    // Only a row number outside the list gives false, and y is then left alone. An unknown kind
    // gives true with y at 0. The scales are those from the row's last InitialiseRecord.
    if (r < 1 || r > fi_RecordCount) return false;
    const ScheduleRecord& rec = Records_[static_cast<std::size_t>(r)];
    switch (kind) {
        case 0:
        case 1: y = Nearest(rec.AmountScale.AnswerY(value)); break;
        case 2:
        case 3: y = Nearest(rec.DWUScale.AnswerY(value)); break;
        case 4: y = Nearest(rec.CropFactorScale.AnswerY(value)); break;
        default: y = 0; break;
    }
    return true;
}

std::string ScheduleWindowLogic::FormatExtraValue(int kind, double value, bool withUnits) {
    std::int16_t units = 9;
    // The kinds match those of ExtraValueToY: 0 and 1 are amounts and 2 and 3 share the second
    // scale. Other kinds get two decimals and no unit, even when withUnits is set.
    switch (kind) {
        case 0:
        case 1: return MyFormatN(Variant(value), "", 11, withUnits, units);
        case 2:
        case 3: return MyFormatN(Variant(value), "", 10, withUnits, units);
        default: return Format(value, "0.00");
    }
}

}  // namespace terva
