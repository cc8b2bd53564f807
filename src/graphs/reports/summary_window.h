#pragma once
// The summary window without Qt: the quick report of the current site on a
// picture, following the current site while it is loaded. Synchronise and
// RefreshIfVisible work whether or not the window is open and never open it.
#include <functional>
#include <string>

#include "draw/device.h"

namespace terva {

class SummaryLogic {
public:
    SummaryLogic();
    ~SummaryLogic();
    SummaryLogic(const SummaryLogic&) = delete;
    SummaryLogic& operator=(const SummaryLogic&) = delete;

    // The picture to draw on (null while there is none), whether the window
    // is minimised or visible, and its caption.
    std::function<draw::Device*()> picture;
    std::function<bool()> minimised;
    std::function<bool()> visible;
    std::function<void(const std::string&)> setCaption;
    // Draws a quick report on a picture (GReports unless a test gives its own).
    std::function<void(draw::Device&, const std::string&)> drawReport;
    // The current site's name with its farm.
    std::function<std::string()> siteCaption;
    // Whether a site is current; without one the report is not drawn.
    std::function<bool()> siteShown;
    // Shows the main window's "OnTop" pop-up at the pointer and answers the
    // index of the item chosen, -1 for none.
    std::function<int()> popUpOnTop;
    // Hides the window; it stays loaded and the Graphs menu shows it again.
    std::function<void()> hide;
    // Ticks or clears the "On top" box, which then calls SetOnTop.
    std::function<void(bool)> tickOnTop;

    void Load();
    void Activate();
    void Resize();
    // Closing: the "On top" choice is kept; the loaded flag goes.
    void QueryUnload();
    void MyRefresh(const std::string& caller);
    // A button released over the window (1 left, 2 right): after the right
    // one the "OnTop" pop-up, whose "&Hide" hides the window and whose
    // "&Always on top" turns "On top" over.
    void MouseUp(int button);

    bool FormLoaded() const;
    bool Synchronise(const std::string& caller);
    void RefreshIfVisible();
    bool OnTop() const { return onTop_; }
    void SetOnTop(bool on) { onTop_ = on; }
    const std::string& ReportName() const { return reportName_; }

private:
    bool loaded_ = false;
    bool onTop_ = false;
    std::string reportName_ = "SUMMARY";
};

// The loaded summary window's logic, or null.
SummaryLogic* LoadedSummary();
// For the season register: true and nothing more when the window is not open.
bool SummarySynchronise(const std::string& caller);
void SummaryRefreshIfVisible();

}  // namespace terva
