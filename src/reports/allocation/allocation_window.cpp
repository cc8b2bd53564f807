// The allocation window's logic: settings, commands, the date range search,
// the date buttons and the page sample.
#include "reports/allocation/allocation_window.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "base/vb/rgb_colours.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/device.h"
#include "draw/do_printer.h"
#include "draw/printer_keeper.h"
#include "draw/styles/plot_styles.h"
#include "draw/surface.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "options/web_keys.h"
#include "reports/page_writer.h"
#include "reports/report_keys.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "runtime/units/colours.h"
#include "runtime/units/date_labels.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva::allocation {

namespace {

using keys::AllocationSection;
// The page's margins and its header's and footer's heights, in the order
// of the window's boxes.
constexpr const SettingKey* kMarginKeys[6] = {&keys::AllocationLeftMargin,       &keys::AllocationRightMargin,
                                              &keys::AllocationTopMargin,        &keys::AllocationBottomMargin,
                                              &keys::AllocationPageHeaderHeight, &keys::AllocationPageFooterHeight};
// Dates put into the boxes use this format and are read back from that text with ReadDateTime.
constexpr const char* kBoxDate = "d mmm yyyy";
constexpr const char* kTipDate = "dddd, dd mmm yyyy";
// Starting value for the searches that look for the smallest date. It lies far beyond any real day
// number, so the first site's date replaces it.
constexpr double kNotFoundEarly = 999999;
// The status line after a run: the window's own words, not posting's.
constexpr std::int32_t kRunDoneCaption = 50284;
// No page numbers, no selection, no print to file offered.
constexpr std::int32_t kPrintDialogFlags = 0x8010C;

std::string BoxDate(double date) { return FormatDateTime(date, kBoxDate); }
// A search's date other than its "nothing found" (999999 or 0), and not the
// day 0 of a site never read.
bool FoundDate(double date) { return date != kNotFoundEarly && !IsNoDate(date); }
// With no dates stored, each report type's start and end in days from today.
constexpr std::array<std::pair<double, double>, 2> kDefaultDays{{{0, 14}, {-90, 0}}};

// An empty setting is off, and any number other than 0 is on, so "1" and "-1" both count.
bool Flag(const std::string& text) { return !text.empty() && NumberOrZero(text) != 0; }

std::string IntText(long value) { return std::to_string(value); }
// A numbered key: its prefix and the number.
std::string Numbered(std::string_view prefix, std::size_t i) {
    // Prefix "X" and 3 give "X3". Loading and saving must build the key through here with the same
    // index, or a stored choice is not found again.
    return std::string(prefix) + IntText(static_cast<long>(i));
}

// The stored text of a number box: cm without needless places, with "." so
// the local file reads the same under every language.
std::string NumberText(double value) { return SettingNumberText(value); }
// "1,5" is the cm an earlier build kept under a decimal comma.
double StoredCm(const std::string& text) { return SettingNumber(text).value_or(NumberOrZero(text)); }

}  // namespace

// Turns a margin box's text into centimetres, the unit the settings keep and the page is drawn in.
// A blank box counts as 0. MarginText goes the other way, from centimetres to the user's unit.
double MarginCm(const std::string& text) {
    if (text.find_first_not_of(" \t") == std::string::npos) return 0;
    const double value = ParseUserValue(Variant(text));
    // Before the units are read a box is taken in cm.
    return UnitFactor(FormatCodePaper) > 0 ? UserToStandard(FormatCodePaper, value) : value;
}

std::string MarginText(double cm) { return MyFormatN(Variant(cm), "", FormatCodePaper, true); }

double BoxFigure(const std::string& text) {
    // The user's own number format is tried first, then the form the settings use. Text that fits
    // neither counts as 0.
    if (const auto typed = ParseLocaleNumber(text)) return *typed;
    return SettingNumber(text).value_or(0);
}

std::string StoredFigure(const std::string& text) {
    const auto typed = ParseLocaleNumber(text);
    const auto value = typed ? typed : SettingNumber(text);
    // A readable figure is stored in the settings' form. Text that cannot be read is stored as
    // typed, so saving does not wipe what the user entered.
    return value ? SettingNumberText(*value) : text;
}

std::string ShownFigure(const std::string& stored) {
    // "0,01" is the figure an earlier build kept under a decimal comma.
    const auto value = SettingNumber(stored);
    return value ? Format(Variant(*value)) : stored;
}

// model_, text_ and report_ work on this window's own state and choices, so a change made here
// during a run is visible to them. The services and callbacks hold this, so the object must stay
// at its address while they can be called.
AllocationWindowLogic::AllocationWindowLogic(AllocationControls controls, IAllocationSource& source)
    : c_(controls),
      src_(source),
      model_(state_, choices_, source),
      text_(model_, choices_, source),
      report_(model_, choices_, window_, source) {
    AllocationReportServices& services = report_.Services();
    services.getPrinter = [](int& copies, bool& toFile, int& fromPage, int& toPage) {
        CDoPrinter dialog;
        std::int16_t count = 1, from = 1, to = 9999;
        // On a cancel the copy count and page range of the caller stay as they were. The range
        // starts out as 1 to 9999.
        if (!dialog.GetPrinter(0, kPrintDialogFlags, count, toFile, from, to)) return false;
        fromPage = from;
        toPage = to;
        // Each copy is a pass of the report: a count left on the printer
        // would print every pass that many times over.
        PrinterKeeper().SetCopies(1);
        copies = count;
        return true;
    };
    services.printer = [] { return &PrinterKeeper().PrinterDevice(); };
    services.setPageRanges = [](const std::string& ranges) { PrinterKeeper().SetPageRanges(ranges); };
    services.makePageWriter = []() -> std::unique_ptr<IPageWriter> {
        // The hook is looked up at every call, so one set after this window was built is still
        // used. Without one, the web output reports that there is no page writer.
        return ReportsHooksOf().makePageWriter ? ReportsHooksOf().makePageWriter() : nullptr;
    };
    services.enableControls = [this] { EnableControls(); };
    services.betweenSites = [this] {
        if (doEvents) doEvents();
    };
    // Close during a run is a click that arrives between two sites.
    text_.betweenSites = [this] {
        if (doEvents) doEvents();
    };
    model_.status = [this](const std::string& text) { view_.status = text; };
}

AllocationWindowLogic::~AllocationWindowLogic() {
    // Load gave the source the address of progress_, so it is withdrawn before the member goes.
    // Guarded, because an exception leaving a destructor would end the program.
    Guarded("FAllocation:Unload", [&] { src_.ReleaseBigLoopProgress(&progress_); });
}

bool AllocationWindowLogic::FormErrorReport(std::string_view procedure) {
    // A step may fail while it has events switched off. Without this reset the window would ignore
    // every click from then on.
    IgnoreEvents = false;
    return ErrorReport("FAllocation:" + std::string(procedure));
}

// Reads a key built at run time, such as a numbered one, where the caller supplies the default.
// Settings with a fixed SettingKey use the forms below.
std::string AllocationWindowLogic::Setting(std::string_view key, std::string_view defaultValue) const {
    return GetLocalSetting(AllocationSection, key, Variant(std::string(defaultValue))).ToText();
}
std::string AllocationWindowLogic::Setting(const SettingKey& key) const { return GetLocalSetting(key).ToText(); }
std::string AllocationWindowLogic::Setting(const SettingKey& key, const std::string& runtimeDefault) const {
    return GetLocalSetting(key, Variant(runtimeDefault)).ToText();
}

void AllocationWindowLogic::Save(std::string_view key, const std::string& value) const {
    SaveLocalSetting(AllocationSection, key, Variant(value));
}
void AllocationWindowLogic::Save(const SettingKey& key, const std::string& value) const {
    SaveLocalSetting(key, Variant(value));
}

// --- Life -------------------------------------------------------------------------------

void AllocationWindowLogic::Load() {
    // The order matters. The lists are filled before ControlsLoad selects entries in them, and the
    // choices are loaded before GetDateRange searches with them. Its result then decides which
    // stored dates are dropped and which are fitted to the data.
    try {
        if (!src_.RefreshSites()) {
            // An empty register still shows the window with its settings.
        }
        if (c_.Cmb_Delimiter) frm_SystemOptions::LoadDelimiters(*c_.Cmb_Delimiter);
        src_.SetBigLoopProgress(&progress_);
        LoadSelectionLists();
        ControlsLoad();
        CaptionsLoad();
        GetDateRange(0);
        const std::array<bool, 2> dropped = DropDatesOfAnotherSeason();
        // Dates dropped for another season count as never set, so the fitting below may replace
        // them too.
        for (std::size_t i = 0; i < 2; ++i) todayDefaults_[i] = todayDefaults_[i] || dropped[i];
        FitUntouchedDatesToTheData(todayDefaults_);
    } catch (...) {
        FormErrorReport("Load");
    }
    // Taken after a failed load as well, so Activate does not load again until the lists really
    // change.
    listsMark_ = src_.ListsMark();
}

void AllocationWindowLogic::LoadSelectionLists() {
    // The ticks the tree is filled with are the sites' own: none is saved back.
    const bool was = IgnoreEvents;
    // The earlier value is put back and not simply false, so a caller that had events off keeps
    // them off. If the source throws, FormErrorReport switches them on again.
    IgnoreEvents = true;
    if (c_.Lst_Seasons && c_.TV_Sites && c_.Cmb_Farms && c_.Cmb_Groups && c_.Cmb_Crops)
        src_.LoadSelectionLists(choices_.WhichSeason, c_.lbl_CurrentSeason, *c_.Lst_Seasons, *c_.TV_Sites,
                                *c_.Cmb_Farms, *c_.Cmb_Groups, *c_.Cmb_Crops);
    IgnoreEvents = was;
}

// Runs whenever the window comes to the front. It does the full reload only when the source's mark
// shows changed lists and nothing is running.
void AllocationWindowLogic::Activate() {
    IgnoreEvents = false;
    if (Busy() || src_.ListsMark() == listsMark_) return;
    try {
        src_.RefreshSites();
        LoadSelectionLists();
        // The farm, group and crop chosen stay chosen where the lists still hold them.
        IgnoreEvents = true;
        if (c_.Cmb_Crops) SetValue(*c_.Cmb_Crops, Variant(choices_.CropID));
        if (c_.Cmb_Groups) SetValue(*c_.Cmb_Groups, Variant(choices_.GroupID));
        if (c_.Cmb_Farms) SetValue(*c_.Cmb_Farms, Variant(choices_.FarmID));
        IgnoreEvents = false;
        // The site list may have changed, so the dates found before no longer count and are
        // searched again before the boxes are checked against them.
        GetDateRange(0);
        // The boxes as the user left them stay, unless another season has
        // been made current since whose sites they do not reach.
        FitUntouchedDatesToTheData(DropDatesOfAnotherSeason());
    } catch (...) {
        FormErrorReport("Activate");
    }
    listsMark_ = src_.ListsMark();
    if (refresh) refresh();
}

// Fills the choices and window settings from the stored ones, with events off so that setting a
// combo does not start a date search. A throw skips the settings after it, but events and controls
// are switched on either way.
void AllocationWindowLogic::ControlsLoad() {
    IgnoreEvents = true;
    try {
        AllocationChoices& v = choices_;
        const auto option = [&](const SettingKey& key, std::initializer_list<int> allowed, int& into) {
            const int stored = static_cast<int>(NumberOrZero(Setting(key)));
            // A stored number the window has no option for is ignored and the value already there
            // stays. Farm irrigation units allow 0, 1, 4 and 22, so a stored 7 changes nothing.
            if (std::find(allowed.begin(), allowed.end(), stored) != allowed.end()) into = stored;
        };
        option(keys::AllocationReportType, {0, 1}, v.ReportType);
        option(keys::AllocationPlotMode, {0, 1}, v.PlotMode);
        option(keys::AllocationSiteIrrUnits, {0, 1, 2, 3}, v.SiteIrrUnits);
        option(keys::AllocationFarmIrrUnits, {0, 1, 4, 22}, v.FarmIrrUnits);
        option(keys::AllocationSiteRainUnits, {0, 1, 2}, v.SiteRainUnits);
        option(keys::AllocationFarmRainUnits, {0, 4, 11, 22}, v.FarmRainUnits);
        option(keys::AllocationRate, {0, 1, 2}, v.Rate);
        option(keys::AllocationGaugeScaleMode, {0, 1}, v.GaugeScaleMode);
        option(keys::AllocationWhichDWU, {0, 1, 2, 3, 10}, v.WhichDWU);
        option(keys::AllocationWhichSite, {0, 1, 2, 3, 4, 5}, v.WhichSite);
        v.Delimiter = Setting(keys::AllocationDelimiter);
        for (std::size_t i = 0; i < window_.Colour.size(); ++i) {
            // Slot 3 is passed over here, in ControlsSave and in SetColour; the three must agree.
            if (i == 3) continue;
            window_.Colour[i] = GOptions().Colour(kColourNumbers[i]);
            view_.colourTip[i] = ColourDescription(window_.Colour[i]);
        }
        RefreshStyleColours();
        static const std::array<const char*, 3> kHeights{"2", "2", "4"};
        // Stored in the settings' number form, shown in the user's. The defaults are 2, 2 and 4.
        for (std::size_t i = 0; i < 3; ++i)
            v.HeightFactor[i] = ShownFigure(Setting(Numbered(keys::AllocationHeightFactor, i), kHeights[i]));
        v.ColumnDateFormat = Setting(keys::AllocationColumnDateFormat);
        v.DueDateFormat = Setting(keys::AllocationDueDateFormat);
        v.SymbolScaleFactor = ShownFigure(Setting(keys::AllocationSymbolScaleFactor));
        v.CropID = static_cast<long>(NumberOrZero(Setting(keys::AllocationCrops)));
        v.GroupID = static_cast<long>(NumberOrZero(Setting(keys::AllocationGroups)));
        v.FarmID = static_cast<long>(NumberOrZero(Setting(keys::AllocationFarms)));
        // An ID no entry has leaves the combo unselected.
        if (c_.Cmb_Crops) SetValue(*c_.Cmb_Crops, Variant(v.CropID));
        if (c_.Cmb_Groups) SetValue(*c_.Cmb_Groups, Variant(v.GroupID));
        if (c_.Cmb_Farms) SetValue(*c_.Cmb_Farms, Variant(v.FarmID));
        v.File = Setting(keys::AllocationFile);
        const double today = Today();
        const SettingKey* fromDates[2] = {&keys::AllocationFromDate0, &keys::AllocationFromDate1};
        const SettingKey* toDates[2] = {&keys::AllocationToDate0, &keys::AllocationToDate1};
        for (std::size_t i = 0; i < 2; ++i) {
            // Asked with an empty default, since the reads below fill in a date and would hide
            // that nothing was stored. A pair counts as untouched only when both of its dates are
            // missing.
            todayDefaults_[i] = Setting(*fromDates[i], "").empty() && Setting(*toDates[i], "").empty();
        }
        for (std::size_t i = 0; i < 2; ++i) {
            // Slot 0 is the prediction, slot 1 the historical report. With today as day 45000 the
            // defaults are 45000 to 45014 and 44910 to 45000.
            v.FromDate[i] = GetLocalSettingDateText(*fromDates[i], BoxDate(today + kDefaultDays[i].first));
            v.ToDate[i] = GetLocalSettingDateText(*toDates[i], BoxDate(today + kDefaultDays[i].second));
        }
        v.DeltaDate[0] = Setting(keys::AllocationDeltaDate0);
        v.DeltaDate[1] = Setting(keys::AllocationDeltaDate1);
        // Stored in centimetres and shown in the user's paper unit. ControlsSave converts back.
        for (std::size_t i = 0; i < 6; ++i) window_.Margin[i] = MarginText(StoredCm(Setting(*kMarginKeys[i])));
        window_.Margin[6] = MarginText(StoredCm(Setting(keys::AllocationImageWidth)));
        window_.Font = Setting(keys::AllocationFont);
        window_.FontSize = Setting(keys::AllocationFontSize);
        // Print options never stored start switched on, the guides further down switched off.
        for (std::size_t i = 0; i < v.Option.size(); ++i)
            v.Option[i] = Flag(Setting(Numbered(keys::AllocationOption, i), "1"));
        // Starts at 1 in loading and saving alike; slot 0 is not kept.
        for (std::size_t i = 1; i < v.Option2.size(); ++i)
            v.Option2[i] = Flag(Setting(Numbered(keys::AllocationOption2, i), "1"));
        window_.MakeNarrower = Flag(Setting(keys::AllocationMakeNarrower));
        for (std::size_t i = 1; i < v.ShowGuides.size(); ++i)
            v.ShowGuides[i] = NumberOrZero(Setting(Numbered(keys::AllocationShowGuides, i), "0")) != 0;
        view_.rootFolder = GetLocalDataRoot();
        window_.RootFolder = view_.rootFolder;
        option(keys::AllocationHTMLFileMode, {0, 1}, v.HTMLFileMode);
    } catch (...) {
        FormErrorReport("ControlsLoad");
    }
    IgnoreEvents = false;
    EnableControls();
    if (refresh) refresh();
}

// The first index is the frame: site irrigation, farm irrigation, site rain, farm rain. The second
// is the unit number stored for that frame, so the slots filled here are the numbers ControlsLoad
// accepts. A unit added there needs its caption here.
void AllocationWindowLogic::CaptionsLoad() {
    try {
        // Four frames offer the same units: the frames carry the Alt
        // letters, as one letter on each unit would reach none of them.
        auto& u = view_.unitCaption;
        const std::string depth = "Depth (" + UnitLabel(11) + ")";
        const std::string volume = "Volume (" + UnitLabel(13) + ")";
        const std::string large = "Volume (" + UnitLabel(31) + ")";
        u[0][2] = u[2][2] = depth;
        u[0][0] = u[1][0] = u[2][0] = u[3][0] = volume;
        u[1][4] = u[3][4] = large;
        u[0][1] = u[1][1] = "Time (HH:MM)";
        u[0][3] = "Vol/Emitter (" + UnitLabel(16) + ")";
        u[2][1] = u[3][11] = "Time (hh:nn)";
        u[1][22] = u[3][22] = "Depth (mm)";
    } catch (...) {
        FormErrorReport("CaptionsLoad");
    }
}

// The counterpart of ControlsLoad: keys, index ranges and conversions must match it. A setting
// saved here but not read there, or the other way round, is lost at the next load.
void AllocationWindowLogic::ControlsSave() {
    try {
        const AllocationChoices& v = choices_;
        Save(keys::AllocationDelimiter, v.Delimiter);
        Save(keys::AllocationCrops, IntText(v.CropID));
        Save(keys::AllocationGroups, IntText(v.GroupID));
        Save(keys::AllocationFarms, IntText(v.FarmID));
        Save(keys::AllocationReportType, IntText(v.ReportType));
        Save(keys::AllocationPlotMode, IntText(v.PlotMode));
        Save(keys::AllocationSiteIrrUnits, IntText(v.SiteIrrUnits));
        Save(keys::AllocationFarmIrrUnits, IntText(v.FarmIrrUnits));
        Save(keys::AllocationSiteRainUnits, IntText(v.SiteRainUnits));
        Save(keys::AllocationFarmRainUnits, IntText(v.FarmRainUnits));
        Save(keys::AllocationRate, IntText(v.Rate));
        Save(keys::AllocationGaugeScaleMode, IntText(v.GaugeScaleMode));
        Save(keys::AllocationWhichDWU, IntText(v.WhichDWU));
        // Typed in the user's number format and turned into the settings' form, so the value still
        // reads the same after a change of language.
        for (std::size_t i = 0; i < 3; ++i)
            Save(Numbered(keys::AllocationHeightFactor, i), StoredFigure(v.HeightFactor[i]));
        SaveLocalSettingDateText(keys::AllocationFromDate0, v.FromDate[0]);
        SaveLocalSettingDateText(keys::AllocationFromDate1, v.FromDate[1]);
        SaveLocalSettingDateText(keys::AllocationToDate0, v.ToDate[0]);
        SaveLocalSettingDateText(keys::AllocationToDate1, v.ToDate[1]);
        Save(keys::AllocationDeltaDate0, v.DeltaDate[0]);
        Save(keys::AllocationDeltaDate1, v.DeltaDate[1]);
        Save(keys::AllocationColumnDateFormat, v.ColumnDateFormat);
        Save(keys::AllocationDueDateFormat, v.DueDateFormat);
        // "Soil" and "Low water:" show one colour; the one changed last wins.
        for (std::size_t i = 0; i < window_.Colour.size(); ++i) {
            if (i == 3) continue;
            // Compared first, so a colour that has not changed is not written to the graph
            // options.
            if (GOptions().Colour(kColourNumbers[i]) != window_.Colour[i])
                GOptions().SetColour(kColourNumbers[i], window_.Colour[i]);
        }
        Save(keys::AllocationSymbolScaleFactor, StoredFigure(v.SymbolScaleFactor));
        Save(keys::AllocationWhichSite, IntText(v.WhichSite));
        Save(keys::AllocationFile, v.File);
        // Converted to centimetres, so a later change of the paper unit does not change the
        // margins' size.
        for (std::size_t i = 0; i < 6; ++i) Save(*kMarginKeys[i], NumberText(MarginCm(window_.Margin[i])));
        Save(keys::AllocationImageWidth, NumberText(MarginCm(window_.Margin[6])));
        Save(keys::AllocationFont, window_.Font);
        Save(keys::AllocationFontSize, window_.FontSize);
        for (std::size_t i = 0; i < v.Option.size(); ++i)
            Save(Numbered(keys::AllocationOption, i), v.Option[i] ? "1" : "0");
        for (std::size_t i = 1; i < v.Option2.size(); ++i)
            Save(Numbered(keys::AllocationOption2, i), v.Option2[i] ? "1" : "0");
        Save(keys::AllocationMakeNarrower, window_.MakeNarrower ? "1" : "0");
        for (std::size_t i = 1; i < v.ShowGuides.size(); ++i)
            Save(Numbered(keys::AllocationShowGuides, i), v.ShowGuides[i] ? "1" : "0");
        // Kept like every other choice, so a changed web file mode survives
        // the window's next load.
        Save(keys::AllocationHTMLFileMode, IntText(v.HTMLFileMode));
    } catch (...) {
        FormErrorReport("ControlsSave");
    }
}

// --- Commands ---------------------------------------------------------------------------------

void AllocationWindowLogic::DoCommand(int index) {
    // Index 0 saves or cancels, 2 and 3 open help and printer setup, 1 and 4 to 7 produce output,
    // and 8 shows the outbox. A throw is reported, and the run state is still cleared at the end.
    try {
        switch (index) {
            case 0:
                // During a run this command means cancel. It arrives through doEvents, inside the
                // DoCommand call that is running, whose loop finds the 0 after the current site
                // and stops.
                if (state_.RunState == 1) {
                    state_.RunState = 0;
                    EnableControls();
                    return;
                }
                ControlsSave();
                break;
            case 2:
                if (showHelp) showHelp();
                break;
            case 3:
                if (printerSetup) printerSetup();
                break;
            case 1:
            case 4:
            case 5:
            case 6:
            case 7:
            case 8: {
                // Returns and does not break: the lines at the end clear RunState, which would
                // cancel the run already going on.
                if (Busy()) return;
                // Its runs let events through between sites: none of another
                // window starts in them, nor one of these in another's.
                std::optional<RunHold> hold;
                if (index != 8) {
                    // The callback lets the hold stop this run by clearing RunState. Showing the
                    // outbox works through no sites and takes no hold.
                    hold.emplace(this, "Allocation", [this] { state_.RunState = 0; });
                    if (!*hold) return;
                }
                if (c_.Lst_Seasons) window_.SeasonID = Get_Value(*c_.Lst_Seasons);
                if (c_.TV_Sites) {
                    const int node = c_.TV_Sites->SelectedNode();
                    const std::string key = node > 0 ? c_.TV_Sites->NodeKey(node) : std::string();
                    window_.SiteID =
                        key.size() > 1 && key[0] == 'S' ? static_cast<long>(NumberOrZero(key.substr(1))) : -1;
                }
                // Settles season and site before RunState is set, so a refusal here leaves without
                // a run having started.
                if (!src_.DoCurrentSeasonSite(choices_.WhichSeason, choices_.WhichSite, window_.SeasonID,
                                              window_.SiteID))
                    break;
                // Set before EnableControls, which reads it to disable the commands and change the
                // close button's caption. The text run's loop also stops at its first site without
                // it.
                state_.RunState = 1;
                EnableControls();
                if (refresh) refresh();
                bool webDone = false;
                switch (index) {
                    case 1: report_.Run(nullptr, 0, OutputPrinter); break;
                    case 4:
                        if (showPreview) showPreview(report_);
                        break;
                    case 5: text_.DoStrippedAllocationOutput(OutputFile); break;
                    case 6: text_.DoStrippedAllocationOutput(OutputClipboard); break;
                    case 7: webDone = WebOutput(); break;
                    default:
                        if (showOutbox) showOutbox();
                        break;
                }
                // The outbox's sending is a run of its own.
                hold.reset();
                if (webDone && outboxCount) {
                    const long count = outboxCount();
                    // Asked only after a web run that succeeded and left something to send. A "no"
                    // leaves the files queued.
                    if (count > 0 && AskYesNo("Upload " + std::to_string(count) + "  files now")) {
                        if (sendOutbox) sendOutbox();
                        if (showOutbox) showOutbox();
                    }
                }
                view_.status = PrintedStatus(GetLanguageText(kRunDoneCaption) + "...");
                // Records which report type the status line speaks of, so ShowReportType can put
                // it away and bring it back.
                statusKind_ = choices_.ReportType == Historical ? Historical : Prediction;
                progress_.StatusMessage(view_.status);
                break;
            }
            default: break;
        }
    } catch (...) {
        FormErrorReport("DoCommand");
    }
    // Also reached after a throw; otherwise the window would stay in its running state with the
    // commands disabled.
    state_.RunState = 0;
    EnableControls();
}

// Runs the web report on the picture surface and then lists what it left out in one message. The
// message can follow a successful run too, since one grower may be passed over while the others
// are done. Without a surface nothing runs and the result is false.
bool AllocationWindowLogic::WebOutput() {
    draw::Surface* picture = webPicture ? webPicture() : nullptr;
    if (picture == nullptr) return false;
    const bool done = report_.WebOutput(*picture);
    const std::vector<std::string>& problems = report_.WebProblems();
    if (!problems.empty()) {
        std::string text = "The web output passed over:";
        for (const std::string& problem : problems) text += "\n" + problem;
        MyMsgBox(text, vbExclamation);
    }
    return done;
}

void AllocationWindowLogic::EnableControls() {
    const bool running = state_.RunState == 1;
    // A date search disables the commands just as a report does, as both walk the source's batch.
    view_.commandsEnabled = !running && !searching_;
    // The close button changes its caption during a run, matching command 0, which then cancels
    // instead of saving.
    view_.closeCaption = GetLanguageText(running ? 109 : 107);
    view_.symbolsEnabled = !running && state_.PlotMode == 1;
    if (refresh) refresh();
}

// Ignored while the window sets the option itself; ShowReportType can also be called directly.
void AllocationWindowLogic::opt_ReportType_Click(int type) {
    if (IgnoreEvents) return;
    ShowReportType(type);
}

void AllocationWindowLogic::ShowReportType(int type) {
    // Any number other than Historical counts as a prediction, so the index into statusOf_ is
    // valid.
    const int chosen = type == Historical ? Historical : Prediction;
    // Each report type keeps its own status line. The one shown is stored under the old type and
    // the new type's is brought back. A negative statusKind_ means that no type has been shown
    // yet, so there is nothing to put away.
    if (statusKind_ >= 0 && chosen != statusKind_) {
        statusOf_.at(static_cast<std::size_t>(statusKind_)) = view_.status;
        view_.status = statusOf_.at(static_cast<std::size_t>(chosen));
        progress_.StatusMessage(view_.status);
    }
    statusKind_ = chosen;
    choices_.ReportType = chosen;
    EnableControls();
    // The two types have separate date boxes, so the tips must change with the type.
    UpdateDateToolTips();
}

// --- Selection -------------------------------------------------------------------------------------

void AllocationWindowLogic::Opt_WhichSeason_Click() {
    if (IgnoreEvents) return;
    // Refilling the combos would otherwise arrive as clicks in Cmb_Selection_Click and start a
    // date search for each.
    IgnoreEvents = true;
    if (c_.Cmb_Farms && c_.Cmb_Groups && c_.Cmb_Crops)
        src_.LoadFarmsGroupsCrops(choices_.WhichSeason, *c_.Cmb_Farms, *c_.Cmb_Groups, *c_.Cmb_Crops);
    IgnoreEvents = false;
}

void AllocationWindowLogic::Opt_WhichSite_Click() {
    if (IgnoreEvents) return;
    GetDateRange(1);
}

void AllocationWindowLogic::Cmb_Selection_Click(int whichSite) {
    if (IgnoreEvents) return;
    // Choosing from a combo also chooses its kind of selection, so WhichSite is set before the
    // search that uses it.
    choices_.WhichSite = whichSite;
    if (refresh) refresh();
    GetDateRange(1);
}

void AllocationWindowLogic::TV_Sites_NodeCheck(int node) {
    // Ticks set while the lists are being filled are not the user's and must not be passed on to
    // the source. Node numbers of 0 or less stand for no node.
    if (IgnoreEvents || !c_.TV_Sites || node <= 0) return;
    src_.NodeCheck(*c_.TV_Sites, node);
}

void AllocationWindowLogic::cmd_DeselectAll_Click() {
    if (!c_.TV_Sites) return;
    // Events are off while the ticks are cleared, so TV_Sites_NodeCheck does not answer the
    // changes the source makes.
    IgnoreEvents = true;
    src_.DeSelectAll(*c_.TV_Sites);
    IgnoreEvents = false;
}

void AllocationWindowLogic::cmd_EditFGC_Click(int /*index*/) {
    if (!c_.Cmb_Farms || !c_.Cmb_Groups || !c_.Cmb_Crops) return;
    IgnoreEvents = true;
    src_.EditFarmsGroupsCrops(choices_.WhichSeason, choices_.WhichSite, *c_.Cmb_Farms, *c_.Cmb_Groups, *c_.Cmb_Crops);
    IgnoreEvents = false;
}

// --- Dates ---------------------------------------------------------------------------------------------

void AllocationWindowLogic::GetDateRange(int which) {
    // One search at a time, and none while a report runs: both let the
    // window's events in between sites and work on the same batch.
    if (Busy()) return;
    // Nor inside another window's run: the dates found so far stay.
    const RunHold hold(this, "AllocationDates", {});
    // The dates, the count and the status line are still those of the last search, because nothing
    // has been reset at this point.
    if (!hold) return;
    CMousePointer hourglass;
    hourglass.MousePointer(11);
    // Set before EnableControls, so the commands are already disabled when the first site is read.
    searching_ = true;
    EnableControls();
    // The earliest dates start at a value too high and the latest ones at 0. After a search over
    // no sites they still stand there, which FoundDate recognises as nothing found.
    state_.StartEarliest = state_.EndEarliest = kNotFoundEarly;
    state_.EndLatest = state_.MaxDelivery = 0;
    seasonEndLatest_ = 0;
    try {
        if (model_.InitialiseData() && src_.BigLoopCreate(state_.WhichSeason, state_.WhichSite, state_.SelectionID)) {
            // Schedule dates are worked out only on request and for a prediction. The search on
            // loading the window passes 0 and leaves this step out.
            const bool schedules = which == 1 && choices_.ReportType == Prediction;
            while (src_.BigLoopMoveNext()) {
                // The field is a date: read as its day number, 0 when empty.
                const double last = src_.FieldD("CRNTDATE");
                const double start = src_.SeasonStart();
                // Sites starting on days 100, 110 and 105 and last read on 150, 0 and 160 give
                // StartEarliest 100, EndLatest 160 and EndEarliest 0. That 0 comes from a site
                // never read and is later shown as no date.
                state_.StartEarliest = std::min(state_.StartEarliest, start);
                state_.EndLatest = std::max(state_.EndLatest, last);
                state_.EndEarliest = std::min(state_.EndEarliest, last);
                seasonEndLatest_ = std::max(seasonEndLatest_, src_.SeasonEnd());
                if (schedules && src_.RefreshReadings()) {
                    src_.UpdateReadings();
                    // A schedule date after the last reading moves the end on, so the dates
                    // offered also cover the predicted irrigation.
                    state_.EndLatest = std::max(state_.EndLatest, src_.ScheduleDate(state_.WhichDWU));
                    state_.MaxDelivery = std::max(state_.MaxDelivery, src_.MaxDeliveryVolume());
                }
            }
            src_.BigLoopEnd();
        }
    } catch (...) {
        FormErrorReport("GetDateRange");
    }
    view_.siteCount = std::to_string(src_.BigLoopCount());
    view_.status.clear();
    progress_.StatusMessage(view_.status);
    // Runs after a failed search too. Dates that still hold their starting values are shown as
    // "-".
    ShowFoundDates();
    searching_ = false;
    EnableControls();
}

// Replaces a date pair that lies wholly outside the seasons of the selected sites with the default
// days, and tells the caller which pairs it replaced. It depends on the last GetDateRange.
std::array<bool, 2> AllocationWindowLogic::DropDatesOfAnotherSeason() {
    // Dates kept from a season current before, which the selected sites'
    // seasons do not reach, would show that season's days as this one's:
    // such boxes start again as though nothing were stored.
    std::array<bool, 2> dropped{};
    // Without a found start and a season end there is nothing to compare with, so the boxes stay.
    if (!FoundDate(state_.StartEarliest) || seasonEndLatest_ <= 0) return dropped;
    const double first = std::floor(state_.StartEarliest);
    // Readings may go on past the season's end, so the later of the two counts.
    const double last = std::floor(std::max(seasonEndLatest_, state_.EndLatest));
    const double today = Today();
    for (std::size_t i = 0; i < 2; ++i) {
        const auto from = ReadDateTime(choices_.FromDate[i]);
        const auto to = ReadDateTime(choices_.ToDate[i]);
        // A box that cannot be read as a date is left for the user to correct.
        if (!from || !to) continue;
        // One shared day is enough to keep the pair. For a season from 100 to 200, boxes of 190 to
        // 230 stay and boxes of 210 to 240 are dropped.
        if (std::floor(*to) >= first && std::floor(*from) <= last) continue;
        choices_.FromDate[i] = BoxDate(today + kDefaultDays[i].first);
        choices_.ToDate[i] = BoxDate(today + kDefaultDays[i].second);
        dropped[i] = true;
    }
    if (dropped[0] || dropped[1]) UpdateDateToolTips();
    return dropped;
}

// Moves the pairs marked as untouched onto the sites' readings, and only when today lies outside
// them. Like the check before it, it needs the result of the last GetDateRange.
void AllocationWindowLogic::FitUntouchedDatesToTheData(std::array<bool, 2> untouched) {
    // Dates from today's clock on a season that lies elsewhere would make the
    // first report an empty page: the boxes the user never set follow the
    // sites' readings instead.
    const bool found =
        state_.StartEarliest != kNotFoundEarly && state_.EndEarliest != kNotFoundEarly && state_.EndLatest > 0;
    // A season still being read, its last reading a few weeks old, keeps today.
    constexpr double kStillRead = 30;
    const double today = std::floor(Today());
    // With a start at 100 and the last reading on 200, today as day 225 keeps the dates and day
    // 235 moves them.
    if (!found || (today >= std::floor(state_.StartEarliest) && today <= std::floor(state_.EndLatest) + kStillRead)) {
        return;
    }
    // One day past the last reading, so that reading lies inside the range.
    const double end = std::floor(state_.EndLatest) + 1;
    if (untouched[0]) {
        // A site never read (day 0) is no start for a prediction.
        const double from = state_.EndEarliest >= state_.StartEarliest ? std::floor(state_.EndEarliest) : end - 1;
        // With StartEarliest 100, EndEarliest 180 and EndLatest 200 the prediction runs from 180
        // to 201. With EndEarliest 195 it runs to 209, as the range is at least 14 days.
        choices_.FromDate[0] = BoxDate(from);
        choices_.ToDate[0] = BoxDate(std::max(end, from + 14));
    }
    if (untouched[1]) {
        // At most 90 days back from the end, and no earlier than the day before the first start.
        // With a start at 100 and an end at 201 that gives 111 to 201.
        choices_.FromDate[1] = BoxDate(std::max(std::floor(state_.StartEarliest) - 1, end - 90));
        choices_.ToDate[1] = BoxDate(end);
    }
    UpdateDateToolTips();
}

void AllocationWindowLogic::ShowFoundDates() {
    // The same order as the missing-date texts and the view's three date slots; a change in one
    // needs the others changed too.
    const std::array<double, 3> dates{state_.StartEarliest, state_.EndEarliest, state_.EndLatest};
    static const std::array<const char*, 3> kMissing{"no 'start earliest' date", "no 'end earliest' date",
                                                     "no 'end latest' date"};
    for (std::size_t i = 0; i < 3; ++i) {
        const bool found = FoundDate(dates[i]);
        view_.dateText[i] = found ? FormatDateTime(dates[i], kBoxDate) : "-";
        view_.dateTip[i] = found ? FormatDateTime(dates[i], kTipDate) : kMissing[i];
    }
}

// Works on the boxes of the current report type only. Index 0 puts today in the start, 1 sets the
// end from the start, 2 takes over the dates found, and 3 searches again without changing the
// boxes.
void AllocationWindowLogic::Cmd_Date_Click(int index) {
    const auto type = static_cast<std::size_t>(choices_.ReportType == Historical ? 1 : 0);
    std::string& from = choices_.FromDate[type];
    std::string& to = choices_.ToDate[type];
    switch (index) {
        case 0: from = BoxDate(Today()); break;
        case 1:
            // The time of day is cut off before the 14 days are added. A start that cannot be read
            // leaves the end as it is.
            if (const auto start = ReadDateTime(from)) to = BoxDate(std::floor(*start) + 14);
            break;
        case 2:
            // Dates the last search did not find leave the boxes as they are.
            if (type == 1) {
                // A historical report starts the day before the first season start, a prediction
                // at the earliest last reading among the sites.
                if (FoundDate(state_.StartEarliest)) from = BoxDate(state_.StartEarliest - 1);
            } else if (FoundDate(state_.EndEarliest)) {
                from = BoxDate(state_.EndEarliest);
            }
            if (FoundDate(state_.EndLatest)) to = BoxDate(state_.EndLatest + 1);
            break;
        case 3: GetDateRange(1); break;
        default: break;
    }
    UpdateDateToolTips();
    if (refresh) refresh();
}

// The arrow buttons: 0 and 1 move the start, 2 and 3 the end, and 4 and 5 the column step. The odd
// number of each pair adds 1 and the even one takes 1 away.
void AllocationWindowLogic::Cmd_DateChange_Click(int index) {
    const auto type = static_cast<std::size_t>(choices_.ReportType == Historical ? 1 : 0);
    if (index >= 4) {
        const double delta = NumberOrZero(choices_.DeltaDate[type]) + (index == 5 ? 1 : -1);
        choices_.DeltaDate[type] = Format(Variant(delta));
    } else {
        std::string& box = index < 2 ? choices_.FromDate[type] : choices_.ToDate[type];
        // A box without a readable date does not move.
        if (const auto date = ReadDateTime(box)) box = BoxDate(*date + (index % 2 == 1 ? 1 : -1));
    }
    UpdateDateToolTips();
    if (refresh) refresh();
}

// The arrow tips use the same numbers as the buttons in Cmd_DateChange_Click, and each names the
// date its button would set. While a box is unreadable, its last tips stay.
void AllocationWindowLogic::UpdateDateToolTips() {
    const auto type = static_cast<std::size_t>(choices_.ReportType == Historical ? 1 : 0);
    if (const auto from = ReadDateTime(choices_.FromDate[type])) {
        view_.fromTip = FormatDateTime(*from, kTipDate);
        view_.arrowTip[0] = "Change to " + FormatDateTime(*from - 1, kTipDate);
        view_.arrowTip[1] = "Change to " + FormatDateTime(*from + 1, kTipDate);
    }
    if (const auto to = ReadDateTime(choices_.ToDate[type])) {
        view_.toTip = FormatDateTime(*to, kTipDate);
        view_.arrowTip[2] = "Change to " + FormatDateTime(*to - 1, kTipDate);
        view_.arrowTip[3] = "Change to " + FormatDateTime(*to + 1, kTipDate);
    }
}

// --- Colours and sample ---------------------------------------------------------------------------------

void AllocationWindowLogic::SetColour(int index, std::int32_t colour) {
    // Changes only the window's copy; the graph options get the colour in ControlsSave. Slot 3 and
    // numbers out of range are ignored.
    if (index < 0 || index >= static_cast<int>(window_.Colour.size()) || index == 3) return;
    const auto i = static_cast<std::size_t>(index);
    window_.Colour[i] = colour;
    view_.colourTip[i] = ColourDescription(colour);
    // "Soil" and "Low water:" are the one colour.
    if (i == 0 || i == 4) {
        // 4 - i swaps 0 and 4, so whichever of the two changes, the other follows and ControlsSave
        // finds them equal.
        window_.Colour[4 - i] = colour;
        view_.colourTip[4 - i] = view_.colourTip[i];
    }
}

void AllocationWindowLogic::RefreshStyleColours() {
    // Has its own handler, so a style that cannot be read does not stop ControlsLoad, which calls
    // this halfway through its settings.
    try {
        for (std::size_t i = 0; i < kStyleNumbers.size(); ++i) {
            view_.styleColour[i] = PlotStyles().GetStyleColour(kStyleNumbers[i]);
            view_.styleTip[i] = ColourDescription(view_.styleColour[i]);
        }
    } catch (...) {
        FormErrorReport("GetStyleColour");
    }
}

void AllocationWindowLogic::PlotSample(draw::Device& picture, draw::Device& printer, int orientation) {
    try {
        // The printer is shared, so its scale mode is kept, changed to centimetres just for
        // measuring the page, and put back.
        const std::int16_t mode = printer.ScaleMode();
        printer.SetScaleMode(draw::ScaleCentimetres);
        const float pageWidth = printer.ScaleWidth();
        const float pageHeight = printer.ScaleHeight();
        printer.SetScaleMode(mode);
        const auto margin = [&](std::size_t i) { return static_cast<float>(MarginCm(window_.Margin[i])); };
        const float left = margin(0), right = margin(1), top = margin(2), bottom = margin(3);
        picture.Clear();
        // Orientation 1 is the upright page; any other value draws it lying on its side.
        if (orientation == 1) {
            picture.ResizeTwips(1500, 2000);
        } else {
            picture.ResizeTwips(2000, 1500);
        }
        // The small picture takes on the page's own size in centimetres, so the margins can be
        // drawn without converting them.
        picture.SetUserScale(0, 0, pageWidth, pageHeight);
        picture.Clear();
        picture.SetDrawStyle(2);
        picture.SetForeColor(RGB(0, 0, 255));
        picture.Line(left, 0, left, pageHeight);
        picture.Line(0, top, pageWidth, top);
        // Right and bottom margins are measured from the far edge: on a page 21 wide, a right
        // margin of 2 is drawn at 19.
        picture.Line(pageWidth - right, 0, pageWidth - right, pageHeight);
        picture.Line(left, pageHeight - bottom, pageWidth, pageHeight - bottom);
        picture.Refresh();
    } catch (...) {
        FormErrorReport("PlotSample");
    }
}

}  // namespace terva::allocation
