/*
 * Replaces the window's screen and its download service with maps and plain fields that a test can
 * set beforehand and inspect afterwards. The view makes a text or list control the first time its
 * name and index are asked for, so the window logic and the test reach the same object whichever
 * comes first. The downloads fake answers from its fields and notes the calls it gets, without
 * fetching or storing data elsewhere. Each has a pump callback, through which a test can act in
 * the middle of a running operation.
 */
#pragma once
// Fakes of the forecast window's controls and of its side of the weather
// downloads, for its tests and benchmarks.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forecast/window/forecast_window_downloads.h"
#include "forecast/window/forecast_window_logic.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace terva::test {

class FakeForecastView : public IForecastView {
public:
    // An index of -1 stands for a control outside an array, so "Chk_Archive" is kept under
    // "Chk_Archive(-1)". A test that reaches into the maps directly has to write that suffix;
    // options alone is keyed by the bare name.
    static std::string Key(std::string_view name, int index) {
        return std::string(name) + "(" + std::to_string(index) + ")";
    }
    FakeTextControl& TextOf(std::string_view name, int index = -1) {
        // A new key gives an empty pointer, which is filled once. The control lives on the heap,
        // so references handed out earlier stay valid as the map grows.
        auto& slot = texts[Key(name, index)];
        if (!slot) slot = std::make_unique<FakeTextControl>(TextControlKind::TextBox, std::string(name));
        return *slot;
    }
    FakeListControl& ListOf(std::string_view name, int index = -1) {
        auto& slot = lists[Key(name, index)];
        if (!slot) {
            // The name's prefix decides the kind of list, and only on the first request.
            const bool listBox = name.substr(0, 4) == "Lst_";
            slot = std::make_unique<FakeListControl>(listBox ? ListKind::ListBox : ListKind::ComboBox);
        }
        return *slot;
    }
    ITextControl& Text(std::string_view name, int index) override { return TextOf(name, index); }
    IListControl& List(std::string_view name, int index) override { return ListOf(name, index); }
    // Reading adds an unchecked entry for an unknown key. A test that uses count to see whether a
    // box was ever set must therefore do so before reading it.
    bool Checked(std::string_view name, int index) override { return checks[Key(name, index)]; }
    void SetChecked(std::string_view name, int index, bool on) override { checks[Key(name, index)] = on; }
    int Option(std::string_view name) override {
        auto it = options.find(std::string(name));
        return it == options.end() ? 0 : it->second;
    }
    void SetOption(std::string_view name, int index) override { options[std::string(name)] = index; }
    void SetEnabled(std::string_view name, int index, bool on) override { enabled[Key(name, index)] = on; }
    void SetVisible(std::string_view name, int index, bool on) override { visible[Key(name, index)] = on; }
    int Tab() override { return tab; }
    void SetTab(int t) override { tab = t; }
    int ProblemsLeft() override { return 120; }
    int ProblemsWidth() override { return problemsWidth; }
    void PlaceStatusLabel(int index, int left, int width) override { places[index] = {left, width}; }
    void PlaceAmount(const PeriodTotalPlace& place) override { amountPlace = place; }
    // The window logic has to work without a picture box here.
    IPictureBox* StatusPicture() override { return nullptr; }
    void PumpEvents() override {
        if (pump) pump();
    }
    void Hide() override { hidden = true; }

    bool IsEnabled(std::string_view name, int index = -1) { return enabled[Key(name, index)]; }
    // A control counts as visible until it is hidden, whereas IsEnabled reports one that was never
    // enabled as disabled.
    bool IsVisible(std::string_view name, int index = -1) {
        auto it = visible.find(Key(name, index));
        return it == visible.end() || it->second;
    }

    std::map<std::string, std::unique_ptr<FakeTextControl>> texts;
    std::map<std::string, std::unique_ptr<FakeListControl>> lists;
    std::map<std::string, bool> checks;
    std::map<std::string, int> options;
    std::map<std::string, bool> enabled;
    std::map<std::string, bool> visible;
    std::map<int, std::pair<int, int>> places;
    // No real tab has this number, so a test can tell that none was chosen yet.
    int tab = -1;
    int problemsWidth = 6001;
    PeriodTotalPlace amountPlace;
    bool hidden = false;
    std::function<void()> pump;
};

class FakeWindowDownloads : public IForecastWindowDownloads {
public:
    void SetDownloadOptions(std::int16_t always, std::int16_t test) override {
        this->always = always;
        this->test = test;
    }
    // There is no bounds check: which must be 0 to 3.
    int DownloadCount(int which) const override { return counts[which]; }
    bool Downloading() const override { return downloading; }
    void SetDownloading(bool v) override { downloading = v; }
    void SetUserCancel(bool v) override { cancel = v; }
    int ListBoxMode() const override { return mode; }
    void SetListBoxMode(int m) override { mode = m; }
    bool CanDownload(int location, int scenario, int, std::string& reason) override {
        // Noted before the answer is formed, so refused requests are listed too. An empty
        // canReason means yes; any other text is handed back as the reason for a no.
        asked.emplace_back(location, scenario);
        reason = canReason;
        return canReason.empty();
    }
    // The location and scenario of each CanDownload.
    std::vector<std::pair<int, int>> asked;
    void SetListBoxReference(IListControl* l) override { list = l; }
    void SetLabelReference(int slot, ICaptionedControl* label) override { labels[slot] = label; }
    void SetPumpEvents(std::function<void()> p) override { pump = std::move(p); }
    std::int16_t DownLoadFromDate(int method) override { return fromDate[method]; }
    void SetDownLoadFromDate(int method, std::int16_t v) override { fromDate[method] = v; }
    // As a date serial, 45000 is 15 Mar 2023.
    double GetDownloadFromDate(int, int) override { return 45000; }
    void LoadDownloadFromDate(IListControl& combo) override {
        combo.Clear();
        const std::pair<const char*, int> entries[] = {{"Today", 0}, {"Today - 14", 1}, {"Season Start", 2}};
        // The data is attached at the index AddItem returns, so each text keeps its own number
        // wherever the list puts it.
        for (auto [text, data] : entries) combo.SetItemData(combo.AddItem(text), data);
    }
    bool SaveGPS(std::int32_t id, double latitude, double longitude) override {
        saved.push_back({id, latitude, longitude});
        return true;
    }
    struct Gps {
        std::int32_t id;
        double latitude;
        double longitude;
    };
    int counts[4] = {0, 0, 0, 0};
    bool downloading = false;
    bool cancel = false;
    int mode = 1;
    int always = -1;
    int test = -1;
    std::string canReason;
    IListControl* list = nullptr;
    ICaptionedControl* labels[4] = {nullptr, nullptr, nullptr, nullptr};
    std::function<void()> pump;
    std::map<int, std::int16_t> fromDate;
    std::vector<Gps> saved;
};

}  // namespace terva::test
