#pragma once
// The main window's child windows as a set: each registers itself when it
// loads and leaves when it unloads. Asking about a window never loads it;
// opening one by name loads it through the opener its window registered,
// and a window whose opener is missing cannot be opened.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/controls/forms.h"

namespace terva {

// Window kinds that the menus care about.
enum WindowKind : int {
    kWindowOther = 0,
    kWindowSeasons = 1,
    kWindowSites = 2,  // also the schedule window
    kWindowReadings = 3,
    kWindowGraphs = 4,
};

// The names the child windows are known by.
namespace window_names {
inline constexpr const char* kSeasons = "frm_Seasons";
inline constexpr const char* kSites = "frm_Sites2";
inline constexpr const char* kReadings = "Frm_Readings";
inline constexpr const char* kGraphs = "frm_Graphs";
inline constexpr const char* kComments = "frm_Comments";
inline constexpr const char* kSummary = "Frm_Summary";
inline constexpr const char* kSchedule = "frm_Schedule";
inline constexpr const char* kFarms = "frm_Farms";
}  // namespace window_names

// A place in twips.
struct TwipRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const TwipRect&) const = default;
};

class IChildWindow {
public:
    virtual ~IChildWindow() = default;
    virtual std::string Name() const = 0;
    // A window without the property throws VbError 438.
    virtual int WindowType() const = 0;
    // Loaded and visible.
    virtual bool FormLoaded() const = 0;
    virtual void MyRefresh(const std::string& reason) = 0;
    // Placement, showing and bringing to the front.
    virtual IForm& Form() = 0;
    // Within the main window's child area.
    virtual TwipRect Placement() const = 0;
    // Normal state first.
    virtual void MoveNormal(const TwipRect& place) = 0;
    // Stays loaded.
    virtual void Hide() = 0;
    // False when the window would not go (its own question was cancelled).
    virtual bool Unload() = 0;
};

class ChildWindowRegistry {
public:
    using Opener = std::function<void()>;

    void Register(IChildWindow& window);
    void Unregister(IChildWindow& window);
    // The loaded window of the name; null when it is not loaded.
    IChildWindow* Find(std::string_view name) const;
    // Loaded and visible; false for a window not loaded.
    bool FormLoaded(std::string_view name) const;
    // Loaded windows in the order they loaded.
    const std::vector<IChildWindow*>& Loaded() const { return loaded_; }

    // What makes (and registers) the window, or runs it as a dialog.
    void SetOpener(std::string_view name, Opener opener);
    bool HasOpener(std::string_view name) const;
    // Shows the window in front, loading it first when needed. Throws when
    // the window cannot be made.
    void Open(std::string_view name);
    void Hide(std::string_view name);
    // True when the window is not loaded (any more).
    bool Unload(std::string_view name);
    void MyRefresh(std::string_view name, const std::string& reason);

    // The main window, for placing the others; and the active child window
    // (null when there is none).
    std::function<IForm*()> mainForm;
    std::function<IChildWindow*()> active;
    // The kind of the active child window: 0 when there is none, or it has
    // no kind, or asking fails.
    int ActiveWindowType() const;

private:
    std::vector<IChildWindow*> loaded_;
    std::map<std::string, Opener, std::less<>> openers_;
};

ChildWindowRegistry& ChildWindows();

}  // namespace terva
