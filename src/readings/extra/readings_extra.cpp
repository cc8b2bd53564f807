// Set-up and calculation of the extra rows.
#include "readings/extra/readings_extra.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/vb/variant.h"
#include "formulas/evaluate.h"
#include "formulas/global_formulas.h"
#include "readings/extra/extra_sources.h"
#include "readings/seasonfiles/season_files.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

struct FixedRow {
    const char* name;
    const char* field;
    int code;
    const char* format;
};

// The position in this table becomes the row's index in Extras, so reordering the entries moves
// the rows. An empty field means that the row's formula does not come through SiteField.
constexpr FixedRow kFixed[6] = {{"Upper", "UPPER", 11, ""},
                                {"Lower", "LOWER", 11, ""},
                                {"SiteET", "SITEGDWU", 10, ""},
                                {"ScheduleET", "", 10, ""},
                                {"CropFactor", "RDIFACTOR", 0, "0.00"},
                                {"Target", "", 11, ""}};

// Fifteen significant digits without trailing zeros: 0.1 is written as "0.1" and 25.0 as "25".
std::string FormatG(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return buffer;
}

// The length is tested first, so a text shorter than the head is no match. Case is ignored:
// "forecast 2" has the head "Forecast".
bool HeadIs(std::string_view text, std::string_view head) {
    return text.size() >= head.size() && EqualNoCase(text.substr(0, head.size()), head);
}

// Calculations started from inside a formula run (a row read by date from
// a formula) must not compile into the level that formula is running on.
int g_calculationDepth = 0;
// CalculateExtra raises the first counter and ValueByDate this one. A calculation started from
// outside runs with 1 and 0, so CalculatePoints takes a first counter above 1, or a second above
// 0, as nested.
int g_formulaDepth = 0;

// The destructor lowers the counter on every way out, exceptions included. A count left too high
// would make later calculations run as nested ones.
struct DepthGuard {
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    int& depth_;
};

}  // namespace

CReadingsExtra::CReadingsExtra() : Extras(6) {
    for (int i = 0; i < 6; ++i) {
        ExtraRow& r = Extras[static_cast<std::size_t>(i)];
        r.Name = kFixed[i].name;
        r.SiteField = kFixed[i].field;
        r.VOMAFormatCode = kFixed[i].code;
        r.VOMAFormat = kFixed[i].format;
    }
}

// The bound is the size of Extras, not fi_NumExtras, so the spare rows that AddRow allocates ahead
// are accepted here. Other rows raise a subscript error.
const ExtraRow& CReadingsExtra::At(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= Extras.size()) Raise(vberr::Subscript);
    return Extras[static_cast<std::size_t>(row)];
}

ExtraRow& CReadingsExtra::At(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= Extras.size()) Raise(vberr::Subscript);
    return Extras[static_cast<std::size_t>(row)];
}

// Points are numbered from 1 and slot 0 stays unused, hence the extra element: a count of 2 needs
// a size of 3. The vector never shrinks here, so PointCount, not its size, tells how many points
// are valid.
void CReadingsExtra::Grow(ExtraRow& row, int count) {
    if (count + 1 > static_cast<int>(row.PointData.size())) row.PointData.resize(static_cast<std::size_t>(count) + 1);
}

bool CReadingsExtra::Report(const std::string& procedure) { return ErrorReport("CExtraData:" + procedure); }

void CReadingsExtra::Trace(std::string_view text, int lineType) {
    ProcedureTraceL(TraceUpdate, "CExtraData", lineType, text);
}

bool CReadingsExtra::Tracing(int lineType) const { return Program().TraceSink().Admits(TraceUpdate, lineType); }

int CReadingsExtra::VOMAFormatCode(int row) const { return IsValidExtra(row) ? At(row).VOMAFormatCode : 0; }

// Returns the index of the row that has this formula or name, ignoring case, or appends a new one.
// Either way the row is set up again by InitialiseExtra, and the index is returned whatever that
// answers.
int CReadingsExtra::AddRow(std::string_view formula, std::string_view format) {
    int index = 0;
    try {
        Trace("AddRow():as_formula=" + std::string(formula) + " :as_VOMAFormat=" + std::string(format), TraceStart);
        bool found = false;
        for (std::size_t i = 0; i < Extras.size() && !found; ++i) {
            // Formula alone may no longer match the text a row was added with, because
            // InitialiseExtra replaces it with the expanded one; Name is left as AddRow set it.
            if (EqualNoCase(Extras[i].Formula, formula) || EqualNoCase(Extras[i].Name, formula)) {
                index = static_cast<int>(i);
                found = true;
            }
        }
        if (!found) {
            ++fi_NumExtras;
            // fi_NumExtras is the highest index in use, not a count, so it has to stay below the
            // size. With 6 rows allocated, index 6 enlarges the vector to 12, which leaves five
            // spare rows after it.
            if (fi_NumExtras >= static_cast<int>(Extras.size()))
                Extras.resize(static_cast<std::size_t>(fi_NumExtras) + 6);
            index = fi_NumExtras;
            ExtraRow& r = Extras[static_cast<std::size_t>(index)];
            r = ExtraRow{};
            r.VOMAFormat = format;
            r.Formula = formula;
            r.Name = FileNameWithoutExtension(formula);
            Trace("Extra added:fi_NumExtras=" + std::to_string(fi_NumExtras) + " :li_Extra=" + std::to_string(index),
                  TraceDetail1);
        }
        InitialiseExtra(index);
        Trace("/AddRow():li_extra=" + std::to_string(index), TraceExit);
        return index;
    } catch (...) {
        Report("AddRow():" + std::string(formula));
        return 0;
    }
}

// Compares season, site and the limits with the values kept from the previous call, and marks the
// rows in use for recalculation when one differs. It also sets the dates from which
// InitialiseExtra derives the number of points, so it has to run before that.
bool CReadingsExtra::Initialise() {
    try {
        IExtraSite& site = ExtraSite();
        TraceIf(TraceStart, [&] {
            return "Initialise():fl_SeasonID=" + std::to_string(fl_SeasonID) +
                   ":fl_SiteID=" + std::to_string(fl_SiteID);
        });
        const long season = site.Season();
        if (season != fl_SeasonID) {
            fb_CalculateRequired = true;
            TraceIf(TraceDetail1, [&] {
                return "recalculate:SeasonID=" + std::to_string(season) +
                       " NEQ OldSeasonID=" + std::to_string(fl_SeasonID);
            });
            fl_SeasonID = season;
        }
        const long rid = site.CurrentRID();
        if (rid != fl_SiteID) {
            fb_CalculateRequired = true;
            TraceIf(TraceDetail1, [&] {
                return "recalculate:Sites.CurrentRID=" + std::to_string(rid) +
                       " NEQ OldSiteID=" + std::to_string(fl_SiteID);
            });
            fl_SiteID = rid;
        }
        const struct {
            const char* field;
            double* value;
        } amounts[] = {{"FULL", &fd_Full}, {"REFILL", &fd_Refill}, {"PWP", &fd_PWP}};
        // The comparison is exact, so the smallest change in a limit counts. The new value is kept
        // at once and becomes the old one at the next call.
        for (const auto& a : amounts) {
            const double v = site.GetFieldD(a.field);
            if (v != *a.value) {
                fb_CalculateRequired = true;
                TraceIf(TraceDetail1, [&] {
                    return std::string("recalculate:") + a.field + "=" + FormatG(v) + " NEQ Old" + a.field + "=" +
                           FormatG(*a.value);
                });
                *a.value = v;
            }
        }
        fd_StartDate = site.SeasonStart();
        fd_CurrentDate = site.GetFieldD("CRNTDATE");
        fd_DateIncrement = 1.0;
        const double end = site.SeasonEnd();
        if (end > fd_EndDate) {
            fb_CalculateRequired = true;
            TraceIf(TraceDetail1, [&] {
                return "recalculate:SeasonEnd=" + FormatDateOrInvalid(Variant(end), false) +
                       " NEQ existing EndDate=" + FormatDateOrInvalid(Variant(fd_EndDate), false);
            });
        }
        fd_EndDate = end;
        if (fb_CalculateRequired) {
            TraceIf(TraceDetail1,
                    [&] { return "--set 0 to " + std::to_string(fi_NumExtras) + " extras .CalculateRequired = True"; });
            for (int i = 0; i <= fi_NumExtras; ++i) Extras[static_cast<std::size_t>(i)].CalculateRequired = true;
        }
        // Cleared only after the rows have been marked. If a site read throws earlier, the flag
        // stays set, and the next call still marks the rows although the new season or site has
        // already been stored.
        fb_CalculateRequired = false;
        return true;
    } catch (...) {
        Report("Initialise()");
        return false;
    }
}

// Works in two stages: it fetches the row's formula from the place that belongs to its index, then
// sorts it into a style. The style and PointCount found here tell CalculatePoints what to do. The
// tests run from forecast over simple field and RDI file to a compiled expression, and the first
// that fits wins.
bool CReadingsExtra::InitialiseExtra(int row) {
    std::string f;
    try {
        bool ok = true;
        TraceIf(TraceStart, [&] { return "InitialiseExtra():extra=" + std::to_string(row); });
        IExtraSite& site = ExtraSite();
        CEvaluate& vq = VQ();
        vq.SetScope(177);
        ExtraRow& r = At(row);
        if (row == ExtraRow_HistoricalDWU) {
            f = site.SiteDWUFormula();
        } else if (row == ExtraRow_ScheduleDWU) {
            std::string source;
            f = site.SchedulingDWUFormula(source);
            r.Source = source;
        } else if (row == ExtraRow_Target) {
            f.clear();
        } else if (row > ExtraRow_Target) {
            // Rows above Target were added by AddRow and have no site field; their own text is
            // expanded and, through the comparison below, stored back as the row's formula.
            f = vq.Expand(r.Formula);
            r.CalculateRequired = true;
        } else if (!r.SiteField.empty()) {
            f = site.GetFieldS(r.SiteField);
        } else {
            ok = false;
        }
        if (f != r.Formula) {
            r.CalculateRequired = true;
            TraceIf(TraceDetail1,
                    [&] { return "formula=" + r.Formula + " <> NewFormula=" + f + ", and .CalculateRequired=True"; });
            r.Formula = f;
        }
        // Only the copy is replaced. The row keeps its own text in Formula, and the replaced text
        // serves just to ask whether it names a forecast.
        std::string global = f, alias, format;
        GlobalFormulas().ReplaceWithGlobalFormula(global, alias, format);
        // Set even when the formula is unchanged: the style and the file index are reset below and
        // may come out differently, so the old points can't be relied on.
        r.CalculateRequired = true;
        r.FormulaStyle = ExtraStyle_None;
        r.SimpleField.clear();
        // Means no file. CalculateExtra looks for a water-use file only when the index is above 0,
        // so an index from an earlier formula must not survive.
        r.DWUIndex = -1;
        r.Draggable = false;
        // Null while no forecast layer is wired. A row whose source begins with "Forecast" still
        // gets the forecast style then, with no points.
        IExtraForecast* forecast = ExtraHooks().forecast ? ExtraHooks().forecast() : nullptr;
        std::string field;
        if (r.Formula.empty() || row == ExtraRow_Target) {
        } else if (HeadIs(r.Source, "Forecast") || (forecast && forecast->IsForecast(global))) {
            const bool scheduled = HeadIs(r.Source, "Forecast");
            r.FormulaStyle = ExtraStyle_Forecast;
            r.PointCount = 0;
            Trace(std::string("call Forecast.Initialise():") + (scheduled ? "to load ET" : "ET") + ":ScenarioType_ET=1",
                  TraceDetail1);
            // A scheduled row names its scenario by location and type 1. Otherwise both are 0, and
            // the forecast uses the name it remembered in the IsForecast call above, so no other
            // name may be asked in between.
            if (forecast &&
                forecast->Initialise(scheduled ? site.LocationID() : 0, scheduled ? 1 : 0, site.GetFieldD("CRNTDate"),
                                     site.DripDays(), "CReadingsExtra.InitialiseExtra()")) {
                r.PointCount = forecast->Points();
                Trace("forecast.Initialise():Forecast.Points()=" + std::to_string(r.PointCount) +
                          ":total point count=" + std::to_string(r.PointCount),
                      TraceDetail1);
            } else {
                Trace("Forecast.Initialise():fail:.PointCount=0", TraceDetail1);
            }
        } else if (vq.IsSimpleFormula(r.Formula, field) != 0) {
            r.FormulaStyle = ExtraStyle_Simple;
            r.SimpleField = field;
            r.PointCount = 2;
            TraceIf(TraceDetail1, [&] { return "IsSimpleFormula:formula=" + r.Formula + ":PointCount=2"; });
        } else if (IsRDIFile(row)) {
            // The index is valid here because IsRDIFile(row) has just stored it in the row; the
            // test has to run before this line.
            CDWU& dwu = DWUs().DWU(r.DWUIndex);
            r.PointCount = dwu.PointCount();
            dwu.SetVOMAFormatCode(r.VOMAFormatCode);
            r.Draggable = true;
            Trace("IsRDIFile:DWUIndex=" + std::to_string(r.DWUIndex) + " :Formula= " + r.Formula, TraceDetail1);
        } else {
            vq.SetLogical(false);
            // A formula that fits no style is left unclassified, silently.
            if (vq.Compiles(r.Formula)) {
                r.FormulaStyle = ExtraStyle_Complex;
                if (fd_DateIncrement > 0 && fd_EndDate > fd_StartDate) {
                    // One point per step, without one on the end date: from day 45000 to day 45120
                    // in steps of 1 gives 120 points, dated 45000 to 45119. A count above 32767
                    // raises an overflow, which the handler below turns into false.
                    const double count = std::nearbyint((fd_EndDate - fd_StartDate) / fd_DateIncrement);
                    if (count > 32767) Raise(vberr::Overflow);
                    r.PointCount = static_cast<int>(count);
                } else {
                    r.PointCount = 0;
                }
                TraceIf(TraceDetail1, [&] {
                    return "ComplexFormula= " + r.Formula + ", so PointCount=" + std::to_string(r.PointCount);
                });
            } else {
                ok = false;
            }
        }
        vq.AssignText("ExtraName", r.Name);
        TraceIf(TraceExit, [&] { return "/InitialiseExtra(" + std::to_string(row) + "):ok=" + TrueFalse(ok); });
        return ok;
    } catch (...) {
        Report("InitialiseExtra(" + std::to_string(row) + ")formula=" + f);
        return false;
    }
}

// More than a test: for a formula that names such a file it sets the style, loads the file through
// DWUs() and stores the index in the row. True means that the index is above 0 and can be used.
bool CReadingsExtra::IsRDIFile(int row) {
    try {
        ExtraRow& r = At(row);
        if (r.Formula.empty() || !CEvaluate::IsRDIFile(r.Formula)) return false;
        r.FormulaStyle = ExtraStyle_RDI;
        r.DWUIndex = DWUs().Initialise(r.Formula, 0);
        if (r.DWUIndex > 0) {
            r.Draggable = true;
            return true;
        }
        Trace("IsRDIFile():extra=" + std::to_string(row) + ":" + r.Formula + ":MyDwus.Initialise():fail", TraceError);
        return false;
    } catch (...) {
        Report("IsRDIFile():extra=" + std::to_string(row));
        return false;
    }
}

// Judges by the styles that the last InitialiseExtra left and classifies nothing itself. Rows
// without a style don't count against the answer; a single file, forecast or complex row makes it
// false, as does a simple field hidden by a variable.
bool CReadingsExtra::ReadsOnlyTheSite() const {
    const CEvaluate& vq = VQ();
    for (int i = 0; i <= fi_NumExtras && i < static_cast<int>(Extras.size()); ++i) {
        const ExtraRow& r = Extras[static_cast<std::size_t>(i)];
        if (r.FormulaStyle == ExtraStyle_None) continue;
        // A variable of that name is read before the field.
        if (r.FormulaStyle != ExtraStyle_Simple || (!r.SimpleField.empty() && vq.HasVariable(r.SimpleField)))
            return false;
    }
    return true;
}

bool CReadingsExtra::CalculateAll(std::string_view calledBy) {
    bool ok = true;
    int row = 0;
    try {
        TraceIf(TraceStart, [&] {
            return "CalculateAll():as_CalledBy=" + std::string(calledBy) +
                   " :fi_NumExtras=" + std::to_string(fi_NumExtras);
        });
        // Read once, so rows added while the pass runs are not part of it.
        const int last = fi_NumExtras;
        for (row = 0; row <= last; ++row) {
            // The first row that fails ends the pass; the rows after it keep the points they had.
            if (!CalculateExtra(row, "CReadingsExtra.CalculateAll()")) {
                ok = false;
                break;
            }
        }
        TraceIf(TraceExit, [&] { return fmt::format("CalculateAll():li_ok={}", ok ? 1 : 0); });
        return ok;
    } catch (...) {
        Report("CalculateAll():li_Row=" + std::to_string(row));
        return false;
    }
}

// Brings one row up to date in a fixed order: site and dates first, then the formula's style, then
// the points. The guard counts calculations within calculations, so that a row reached from
// another row's formula is recognised as nested.
bool CReadingsExtra::CalculateExtra(int row, std::string_view calledBy) {
    try {
        DepthGuard depth(g_calculationDepth);
        TraceIf(TraceStart,
                [&] { return "CalculateExtra():extra=" + std::to_string(row) + ":calledby=" + std::string(calledBy); });
        if (!Initialise() || !InitialiseExtra(row)) {
            Trace("/CalculateExtra()", TraceExit);
            return false;
        }
        ExtraRow& r = At(row);
        // A true answer from SetPointDates marks the row, so that the points are copied again from
        // the file with its current dates.
        if (r.DWUIndex > 0 && DWUs().DWU(r.DWUIndex).SetPointDates(fd_StartDate)) r.CalculateRequired = true;
        if (r.CalculateRequired && !CalculatePoints(row)) return false;
        // Target has no formula and is derived from Upper and Lower, so it is filled once Lower
        // has its points. While Upper still waits for calculation, Target is left as it is.
        if (row == ExtraRow_Lower && !Extras[ExtraRow_Upper].CalculateRequired) FillTarget();
        Trace("/CalculateExtra()", TraceExit);
        return true;
    } catch (...) {
        Report("CalculateExtra():" + std::to_string(row));
        return false;
    }
}

// Relies on the style and the PointCount or DWUIndex that InitialiseExtra has just set. A row
// without a style gets no points here but is still marked as done.
bool CReadingsExtra::CalculatePoints(int row) {
    CEvaluate& vq = VQ();
    ExtraRow& r = At(row);
    vq.SetScope(177);
    vq.SetLogical(false);
    switch (r.FormulaStyle) {
        case ExtraStyle_Simple: {
            // A simple formula gives a flat line: it is evaluated once, and a value of 25 becomes
            // 25 at the season's start and 25 at its end.
            Grow(r, 2);
            const double v = vq.Evaluate(r.Formula, false);
            r.PointData[1] = {v, fd_StartDate, 0};
            r.PointData[2] = {v, fd_EndDate, 0};
            TraceIf(TraceDetail1,
                    [&] { return "SimpleFormula:extra=" + std::to_string(row) + " :formula=" + r.Formula; });
            break;
        }
        case ExtraStyle_RDI: {
            CDWUs& dwus = DWUs();
            // The count is asked again here, so that the array fits the file as it is now and not
            // as it was at classification.
            const int n = dwus.PointCount(r.DWUIndex);
            r.PointCount = n;
            Grow(r, n);
            CDWU& dwu = dwus.DWU(r.DWUIndex);
            for (int p = 1; p <= n; ++p) {
                // The third member keeps the point's number in the file, which ties the row's
                // point to its source; the other styles store 0 there.
                r.PointData[static_cast<std::size_t>(p)] = {dwu.PointValue(p, 1), dwu.PointDate(p), p};
            }
            break;
        }
        case ExtraStyle_Complex: {
            Grow(r, r.PointCount);
            // Inside a formula run the parser's current level belongs to the
            // caller: each day then runs on a level of its own, and the
            // caller's current date is given back.
            const bool nested = g_formulaDepth > 0 || g_calculationDepth > 1;
            const double savedDate = vq.CurrentDate();
            // Outside a formula run the expression is compiled once and then run for each day,
            // with only the current date changing in between.
            if (!nested && !vq.CompileExpression(r.Formula)) break;
            double d = fd_StartDate;
            for (int p = 1; p <= r.PointCount; ++p) {
                ExtraPoint& point = r.PointData[static_cast<std::size_t>(p)];
                point.Date = d;
                point.DWUPoint = 0;
                // Has to come before the evaluation, which would otherwise see the previous day's
                // date.
                vq.SetCurrentDate(d);
                point.Value = nested ? vq.Evaluate(r.Formula, false) : vq.EvaluateCompiledExpression().Number();
                d += fd_DateIncrement;
            }
            if (nested) vq.SetCurrentDate(savedDate);
            break;
        }
        case ExtraStyle_Forecast: {
            // Points answers for the scenario selected last. That is this row's own, because
            // CalculateExtra runs InitialiseExtra for the row shortly before.
            IExtraForecast* forecast = ExtraHooks().forecast ? ExtraHooks().forecast() : nullptr;
            // Sized and filled from the one count asked now.
            const int n = forecast ? forecast->Points() : 0;
            r.PointCount = n;
            Grow(r, n);
            for (int p = 1; p <= n; ++p) {
                r.PointData[static_cast<std::size_t>(p)] = {forecast->PointValue(p), forecast->PointDate(p), 0};
            }
            break;
        }
        default: break;
    }
    // Reached only when no step threw; after an exception the row stays marked and is calculated
    // at the next request.
    r.CalculateRequired = false;
    return true;
}

// The guard covers the whole lookup, so a calculation that the lookup starts runs as nested and
// leaves the caller's compiled formula alone.
double CReadingsExtra::ValueByDate(std::string_view row, double date) {
    DepthGuard depth(g_formulaDepth);
    return YValueByDate_gop(row, date);
}

// Target lies midway between the two limits at each of Lower's dates: Upper 30 and Lower 20 give
// 25. Upper is read by date and not by point number, because its points may be fewer or lie on
// other days.
void CReadingsExtra::FillTarget() {
    const int n = Extras[ExtraRow_Lower].PointCount;
    ExtraRow& target = Extras[ExtraRow_Target];
    target.PointCount = n;
    Grow(target, n);
    for (int p = 1; p <= n; ++p) {
        const ExtraPoint lower = Extras[ExtraRow_Lower].PointData[static_cast<std::size_t>(p)];
        target.PointData[static_cast<std::size_t>(p)] = {(YValueByDate(ExtraRow_Upper, lower.Date) + lower.Value) / 2,
                                                         lower.Date, 0};
    }
}

}  // namespace terva
