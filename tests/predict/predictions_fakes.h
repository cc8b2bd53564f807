/*
 * Stands in for the view, the tree and the site that PredictionsLogic works on, holding their
 * state in memory. A test sets fields or controls, calls a handler of the logic and reads the same
 * objects back. Control state lives in maps keyed by name and index, while many of the site's
 * writes add a line to one log, so both their content and their order can be checked. Flags make
 * chosen calls fail or throw. The two hooks run inside a call, which lets a test enter the logic
 * again before that call has returned.
 */
#pragma once
// A predictions window without widgets: controls made on first use by name
// and index, a scripted tree and a site whose fields a test sets.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "predict/predictions/predictions_window.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace terva::test {

// ControlKey("Cmb_Limits", 0) gives "Cmb_Limits(0)", and a control outside an array uses index -1,
// as in "Txt_Factor(-1)". Tests spell these keys out and Set matches on the part up to the
// bracket, so the format has to stay the same in all of them.
inline std::string ControlKey(std::string_view name, int index) {
    return std::string(name) + "(" + std::to_string(index) + ")";
}

class FakePredictionsView : public IPredictionsView {
public:
    // The tagged text boxes must exist before the logic asks for them, because TextOf makes a
    // missing control as a Label without a tag.
    FakePredictionsView() {
        for (const PredictionsBoxTag& t : PredictionsBoxTags()) {
            texts[ControlKey(t.name, t.index)] =
                std::make_unique<FakeTextControl>(TextControlKind::TextBox, t.name, t.tag);
        }
        // Each count yields indexes from 0 up, so 6 gives 0 to 5.
        const std::pair<const char*, int> groups[] = {
            {"Opt_ScheduleWith", 6},        {"Opt_IrrigationMode", 3},
            {"Opt_IrrigationModeCopy", 3},  {"Opt_IrrigationUnits", 4},
            {"Opt_IrrigationUnitsCopy", 4}, {"Opt_CorrectForLimits", 4},
            {"Opt_CorrectPDWU", 3},         {"Opt_CropType", 2},
            {"Opt_AvailableMode", 4},       {"Opt_ShowUntill", 3},
            {"Opt_AllowEdit", 3},           {"Opt_ScheduleLocal", 2},
        };
        for (const auto& [name, count] : groups) {
            std::vector<int> indexes;
            for (int i = 0; i < count; ++i) indexes.push_back(i);
            options[name] = std::make_unique<FakeOptionGroup>(indexes);
        }
    }

    // The map owns the control through a pointer, so the returned reference stays valid while
    // further controls are added.
    FakeTextControl& TextOf(std::string_view name, int index = -1) {
        auto& slot = texts[ControlKey(name, index)];
        if (!slot) slot = std::make_unique<FakeTextControl>(TextControlKind::Label, std::string(name));
        return *slot;
    }
    FakeListControl& ListOf(std::string_view name, int index = -1) {
        auto& slot = lists[ControlKey(name, index)];
        if (!slot) slot = std::make_unique<FakeListControl>(ListKind::ComboBox);
        return *slot;
    }
    // Groups are not made on demand: a name missing from the constructor's table throws
    // std::out_of_range.
    FakeOptionGroup& Group(std::string_view name) { return *options.at(std::string(name)); }
    // Walks the group by position but returns the control index found there, or -1 when no option
    // is on.
    int ChosenIn(std::string_view name) {
        FakeOptionGroup& g = Group(name);
        for (int p = 0; p < g.Count(); ++p)
            if (g.Value(p)) return g.Index(p);
        return -1;
    }
    // Enabled unless the window said otherwise; an array-wide setting
    // counts for each element.
    bool EnabledOf(std::string_view name, int index = -1) const { return Flag(enabled, name, index); }
    // IsVisible answers the logic from here too, so a control that was not set counts as visible
    // for the code under test as well.
    bool VisibleOf(std::string_view name, int index = -1) const { return Flag(visible, name, index); }

    ITextControl& Text(std::string_view name, int index) override { return TextOf(name, index); }
    IListControl& List(std::string_view name, int index) override { return ListOf(name, index); }
    IOptionGroup& Options(std::string_view name) override { return Group(name); }
    // A box that was not set reads as unticked, and reading it adds its entry to the map.
    bool Checked(std::string_view name, int index) override { return checked[ControlKey(name, index)]; }
    void SetChecked(std::string_view name, int index, bool on) override { checked[ControlKey(name, index)] = on; }
    void SetEnabled(std::string_view name, int index, bool on) override { Set(enabled, name, index, on); }
    void SetVisible(std::string_view name, int index, bool on) override { Set(visible, name, index, on); }
    bool IsVisible(std::string_view name, int index) override { return VisibleOf(name, index); }
    void SetToolTip(std::string_view name, int index, std::string_view text) override {
        tips[ControlKey(name, index)] = std::string(text);
    }
    void SetTitle(std::string_view text) override { title = std::string(text); }
    int SliderValue() override { return sliderValue; }
    int SliderMin() override { return sliderMin; }
    int SliderMax() override { return sliderMax; }
    // Moves the bounds and leaves the value alone; later values are checked against the new
    // bounds.
    void SetSliderRange(int min, int max) override {
        sliderMin = min;
        sliderMax = max;
    }
    // Both bounds are accepted. The throw comes before the store, so a refused value leaves the
    // old one in place.
    void SetSliderValue(int value) override {
        // A slider refuses a value outside its range.
        if (value < sliderMin || value > sliderMax) throw VbError(380, "Invalid property value");
        sliderValue = value;
    }
    void SetSliderTop(int top) override { sliderTop = top; }
    int SliderHeight() override { return 20; }
    int ChartHeight() override { return 300; }
    void PointDWULines(int source) override { dwuLines = source; }
    void Hide() override { hidden = true; }

    std::map<std::string, std::unique_ptr<FakeTextControl>> texts;
    std::map<std::string, std::unique_ptr<FakeListControl>> lists;
    std::map<std::string, std::unique_ptr<FakeOptionGroup>> options;
    std::map<std::string, bool> checked;
    std::map<std::string, bool> enabled;
    std::map<std::string, bool> visible;
    std::map<std::string, std::string> tips;
    std::string title;
    int sliderValue = 10;
    int sliderMin = PredictionsLogic::kSliderMin;
    int sliderMax = PredictionsLogic::kSliderMax;
    int sliderTop = 0;
    // Stays -1 until the logic calls PointDWULines.
    int dwuLines = -1;
    bool hidden = false;

private:
    // An array-wide setting first overwrites the elements that have an entry of their own, since
    // Flag would otherwise still prefer those, and then stores "name(*)" for elements not yet
    // seen. A later setting of one element overrides it again. The bracket in the prefix keeps
    // Opt_IrrigationMode from also matching Opt_IrrigationModeCopy.
    static void Set(std::map<std::string, bool>& flags, std::string_view name, int index, bool on) {
        if (index == kAllElements) {
            const std::string prefix = std::string(name) + "(";
            for (auto& [key, value] : flags)
                if (key.rfind(prefix, 0) == 0) value = on;
            flags[prefix + "*)"] = on;
        } else {
            flags[ControlKey(name, index)] = on;
        }
    }
    // Looks for the element's own entry, then the array-wide one, and takes true when neither
    // exists.
    static bool Flag(const std::map<std::string, bool>& flags, std::string_view name, int index) {
        const auto own = flags.find(ControlKey(name, index));
        if (own != flags.end()) return own->second;
        const auto all = flags.find(std::string(name) + "(*)");
        return all == flags.end() ? true : all->second;
    }
};

class FakePredictionsTree : public IPredictionsTree {
public:
    void LoadNamesAndSetCurrentSeasonSite() override { ++loads; }
    // The call is counted and the hook run before the result is given, also when changeSucceeds is
    // false.
    bool ChangeSite() override {
        ++changes;
        if (onChange) onChange();
        return changeSucceeds;
    }
    void ExpandLevel(int level) override { levels.push_back(level); }
    void Expand(int node) override { expanded.push_back(node); }
    int loads = 0;
    int changes = 0;
    bool changeSucceeds = true;
    std::function<void()> onChange;
    std::vector<int> levels;
    std::vector<int> expanded;
};

// A site, its readings and its predictions as a test gives them; every
// write is kept.
class FakePredictionsSource : public IPredictionsSource {
public:
    bool RefreshSites() override { return refreshSites; }
    bool RefreshReadings() override { return refreshReadings; }
    void ClearReadingsCache() override { ++cacheClears; }
    bool UpdateReadings() override {
        ++updates;
        return updateSucceeds;
    }
    // Does not follow siteKey, so a message naming the old and the new site shows this name twice.
    std::string FullName() override { return "Hill - Block 4"; }
    std::string SiteKey() override { return siteKey; }
    // A field the test leaves out reads as 0, which is how a site without drip geometry is set up.
    double FieldD(std::string_view name) override {
        const auto it = numbers.find(std::string(name));
        return it == numbers.end() ? 0 : it->second;
    }
    float FieldN(std::string_view name) override { return static_cast<float>(FieldD(name)); }
    std::string FieldS(std::string_view name) override {
        const auto it = texts.find(std::string(name));
        return it == texts.end() ? std::string() : it->second;
    }
    // An option that was not set reads as 0.
    int SiteOption(int n) override { return siteOptions[n]; }
    void SetSiteOption(int n, int value) override {
        siteOptions[n] = value;
        Log("option " + std::to_string(n) + "=" + std::to_string(value));
    }
    double RDWU() override { return rdwu; }
    double CropDWU() override { return cropDWU; }
    double KeyRowDWU() override { return 0; }
    long LocationID() override { return location; }
    double DripDays() override { return dripDays; }
    void SetDripDays(double days) override {
        dripDays = days;
        Log("drip days");
    }
    int IrrigationMode() override { return mode; }
    void SetIrrigationMode(int m) override {
        mode = m;
        Log("mode");
    }
    int ScheduleWith() override { return scheduleWith; }
    // Kept in the field but not logged, so a test that compares the whole log does not see it.
    void SetScheduleWith(int s) override { scheduleWith = s; }
    int IrrigationDisplayUnits() override { return units; }
    void SetIrrigationDisplayUnits(int u) override {
        units = u;
        Log("units " + std::to_string(u));
    }
    // Zero asks for the crop type; any other value gets the target.
    int CropType(int which) override { return which == 0 ? cropType : target; }
    void CropTypeSave(int c, int t) override {
        cropType = c;
        target = t;
    }
    std::string Factor2T() override { return "1.00"; }
    double DisplayFactor(int, bool) override { return 1; }
    double SeasonEnd() override { return 46000; }
    void LoadKeydataCombo(IListControl&) override {}
    bool DoAreaStuff() override {
        Log("area");
        return true;
    }
    std::string Available(double amount) override { return "avail " + Variant(amount).ToText(); }
    double WetArea() override { return 0.5; }
    std::string EquivalentDepth(int which) override { return "depth " + std::to_string(which); }
    std::string DeliveryRate(int which, std::string_view units, std::string_view interval) override {
        if (failRates) throw VbError(6, "Overflow");
        return "rate " + std::to_string(which) + " " + std::string(units) + "/" + std::string(interval);
    }
    std::string DeliveryValue(int which) override { return "value " + std::to_string(which); }
    double MaxApplicationRate() override { return 3.5; }
    // Both arguments show in the result: 12 with unit 3 gives 123.
    double IrrigationQuantity(double amount, int u) override { return amount * 10 + u; }
    void ClearKSoilFiles() override { Log("ksoil cleared"); }
    // The record and its log line are stored before the hook runs and before the result is given,
    // so a save set to fail still appears in both.
    bool SaveData(const FieldPairs& pairs, int count) override {
        saved.push_back(pairs);
        Log("SaveData " + std::to_string(count));
        if (onSaveData) onSaveData();
        return saveDataSucceeds;
    }
    bool SetScheduleDate(double date) override {
        Log("schedule date " + Variant(date).ToText());
        return true;
    }
    void SaveScheduleAmount(double depth) override { Log("schedule amount " + Variant(depth).ToText()); }
    bool SaveSitesRegion(long, long location) override {
        Log("region " + std::to_string(location));
        return true;
    }
    long RecordCount() override { return recordCount; }
    // This row shows up in the log when a reading is written, as in "reading 7,3=6.5".
    int EDwuRow() override { return 7; }
    void SetReadingValue(int row, long column, double value) override {
        Log("reading " + std::to_string(row) + "," + std::to_string(column) + "=" + Variant(value).ToText());
    }
    bool ReadPredictions(PredictionFigures& f) override {
        f = figures;
        return true;
    }
    bool ForecastInitialise(long, int, std::string_view, std::string_view, std::string_view) override {
        ++forecastCalls;
        return false;
    }
    std::string ForecastTotal(long, int, int) override { return "-"; }
    // Throws after the items are in, so the error reaches the logic in the middle of its load with
    // the combo already filled.
    void LoadLocations(IListControl& combo) override {
        combo.Clear();
        combo.SetItemData(combo.AddItem("[None]"), 0);
        combo.SetItemData(combo.AddItem("Hilltop"), 3);
        if (failLocations) throw VbError(5, "Invalid procedure call");
    }

    // The value of a field in the last record written; "absent" when none was.
    std::string SavedField(std::string_view name) const {
        if (saved.empty()) return "absent";
        // Searches just the newest record and takes the first match. A field written as null gives
        // "Null", which differs from a field that was not in the record.
        for (const FieldPair& p : saved.back())
            if (p.name.ToText() == name) return p.value.IsNull() ? "Null" : p.value.ToText();
        return "absent";
    }
    void Log(std::string line) { log.push_back(std::move(line)); }

    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
    std::map<int, int> siteOptions;
    std::string siteKey = "season#4";
    // Equals the ESTDWU that the test fixture starts with, so the two agree unless a test changes
    // one.
    double rdwu = 5.0;
    double cropDWU = 0;
    long location = 0;
    double dripDays = 7;
    int mode = 0;
    int scheduleWith = 0;
    int units = 0;
    int cropType = 0;
    int target = 0;
    long recordCount = 3;
    PredictionFigures figures;
    bool refreshSites = true;
    bool refreshReadings = true;
    bool updateSucceeds = true;
    bool saveDataSucceeds = true;
    bool failLocations = false;
    bool failRates = false;
    std::function<void()> onSaveData;
    int updates = 0;
    int cacheClears = 0;
    int forecastCalls = 0;
    std::vector<FieldPairs> saved;
    std::vector<std::string> log;
};

}  // namespace terva::test
