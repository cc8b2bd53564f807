#pragma once
// "All Seasons": the seasons of the open all-seasons file, the one the user
// picks made current for every window, the main tasks on its buttons and a
// one-minute heartbeat in its status strip.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "windows/child_windows.h"

namespace terva {

class CNavigate;
class IListControl;
class INavigationSource;

// Where the controls go for a client area, in twips.
struct SeasonsLayout {
    TwipRect list, status;
    // Buttons 16, 12, 13, 10 and 0, in that order.
    std::array<TwipRect, 5> buttons;
    int diagnosticLeft = 0;
};
SeasonsLayout LayOutSeasons(int scaleWidth, int scaleHeight, int buttonWidth, int buttonHeight, int statusHeight);

// The season the last run left current, which the seasons window opens; the
// post season when none is stored.
long StoredCurrentSeason();

class SeasonsWindowLogic {
public:
    struct View {
        std::function<void(const std::string& text)> status;
        std::function<void(const std::string& caption)> setCaption;
        std::function<void()> configureAllMenus;
        // The buttons' tasks.
        std::function<void()> uploadAndPost, showSites, editSeason, help, exitProgram, checkMonitors, checkResources;
        std::function<bool()> mainMinimised;
        std::function<void(const std::string& caption)> setMainCaption;
    };
    static constexpr const char* kName = "SEASONS";
    static constexpr int kMinWidth = 3500, kMaxWidth = 20000, kMinHeight = 3000, kMaxHeight = 20000;
    static constexpr int kDefaultWidth = 5490, kDefaultHeight = 4550;

    SeasonsWindowLogic(IListControl& list, View view, INavigationSource* source = nullptr);
    ~SeasonsWindowLogic();

    bool Loaded() const { return loaded_; }
    bool SettingUp() const { return settingUp_; }

    void Load();
    void Activate();
    bool Synchronise(const std::string& caller);
    void ReLoadListBoxAndSetToPostSeason();
    void RefreshListBox();
    void SynchroniseCurrentRecord();
    void SeasonClicked();
    void SeasonDoubleClicked();
    void Command(int index);
    void Heartbeat();
    void Unload() { loaded_ = false; }
    int WindowType() const { return kWindowSeasons; }

private:
    int ConfigureNavigation(const std::string& caller);
    long StoredSeason() const;
    void WriteCurrentSeason();
    void Caption();
    void Trace(const std::string& text, int section = 1);

    IListControl& list_;
    View view_;
    std::unique_ptr<CNavigate> navigate_;
    bool loaded_ = false;
    bool settingUp_ = false;
};

}  // namespace terva
