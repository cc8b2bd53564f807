#pragma once
// What the schedule's commands hand to other windows: the output dialog and
// its reports, the printer's orientation and the modal editors (layout,
// comments, site delivery). The program's windows side sets
// one; tests script a fake.
#include <cstdint>
#include <string>

namespace terva {

// The output dialog's answer. A negative destination is a cancel.
struct ScheduleOutputChoice {
    int style = 0;         // 0 diagram, 1 dates across, 2 sites across, 3 spare, 4 all
    int destination = -1;  // 1 preview, 2 printer, 3 web pages
    std::string growerIDs;
    int orientation = 1;  // 1 portrait, 2 landscape
};

// Menus of the window, for MenuClick.
enum ScheduleMenu : int {
    kMenuFile = 0,
    kMenuRainForecast,
    kMenuRain,
    kMenuShowRZ1,
    kMenuDWUHigh,
    kMenuDWUPosition,
    kMenuIrrigationBlockStyle,
    kMenuIrrigationTimePrecision,
    kMenuIrrigationDepth,
    kMenuIrrigationDepthPlaces,
    kMenuIrrigationVolumeUnits,
    kMenuIrrigationVolumePlaces,
    kMenuPumpingRate,
    kMenuPumpingPlaces,
    kMenuEmitterUnits,
    kMenuEmitterPlaces,
    kMenuSite,
    kMenuNothing,  // items that do nothing: Page Setup, Confirm Dragging, Season File, Help
};

class IScheduleCommands {
public:
    virtual ~IScheduleCommands() = default;
    // The output dialog, modal, on the season, farm (or minus a group) and
    // the destination the command was started with.
    virtual ScheduleOutputChoice AskOutput(std::int32_t seasonID, std::int32_t farm, int destination) = 0;
    // A printed (1 preview, 2 printer) report of a style.
    virtual void PrintReport(int style, int destination) = 0;
    // The web pages of a style, queued in the outbox; answers how many files
    // it queued.
    virtual int WebReport(int style, const std::string& growerIDs) = 0;
    virtual int PrinterOrientation() = 0;
    virtual void SetPrinterOrientation(int orientation) = 0;
    virtual void PrintSetup() = 0;
    // Modal windows.
    // The layout editor on a layout, at a column (0 none).
    virtual void ShowLayoutEditor(const std::string& layout, std::int32_t column) = 0;
    virtual void ShowComments() = 0;
    virtual void ShowSiteDelivery(std::int32_t whereID, std::int32_t site) = 0;
};

// Until the output pages are there: the dialog says so and nothing runs.
class NoScheduleOutput : public IScheduleCommands {
public:
    ScheduleOutputChoice AskOutput(std::int32_t, std::int32_t, int) override;
    void PrintReport(int, int) override {}
    int WebReport(int, const std::string&) override { return 0; }
    int PrinterOrientation() override { return orientation_; }
    void SetPrinterOrientation(int orientation) override { orientation_ = orientation; }
    void PrintSetup() override {}
    void ShowLayoutEditor(const std::string&, std::int32_t) override {}
    void ShowComments() override {}
    void ShowSiteDelivery(std::int32_t, std::int32_t) override {}

private:
    int orientation_ = 1;
};

}  // namespace terva
