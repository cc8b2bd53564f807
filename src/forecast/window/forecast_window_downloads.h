#pragma once
// What the forecast window needs of the weather downloads, which live in a
// layer above the store: the download switches, the status counts and the
// problem list, the download-from dates and the copying of coordinates. The
// comms layer registers the program's downloads; tests hand in a fake.
#include <cstdint>
#include <functional>
#include <string>

namespace terva {

class ICaptionedControl;
class IListControl;

class IForecastWindowDownloads {
public:
    virtual ~IForecastWindowDownloads() = default;
    virtual void SetDownloadOptions(std::int16_t ai_Always, std::int16_t ai_Test) = 0;
    // 1 files queued, 2 fetched today, 3 scenarios with problems.
    virtual int DownloadCount(int ai_Which) const = 0;
    virtual bool Downloading() const = 0;
    virtual void SetDownloading(bool ab_Value) = 0;
    virtual void SetUserCancel(bool ab_Value) = 0;
    virtual int ListBoxMode() const = 0;
    virtual void SetListBoxMode(int ai_Mode) = 0;
    // Option 0 only checks; the reason says why not.
    virtual bool CanDownload(int ai_Location, int ai_Scenario, int ai_Option, std::string& as_Reason) = 0;
    // The problem list and the status labels (slots 0 to 3); nullptr detaches.
    virtual void SetListBoxReference(IListControl* a_List) = 0;
    virtual void SetLabelReference(int ai_Slot, ICaptionedControl* a_Label) = 0;
    // Runs between the files of a download, so the window takes a cancel.
    virtual void SetPumpEvents(std::function<void()> a_Pump) = 0;
    virtual std::int16_t DownLoadFromDate(int ai_Method) = 0;
    virtual void SetDownLoadFromDate(int ai_Method, std::int16_t ai_Value) = 0;
    virtual double GetDownloadFromDate(int ai_Location, int ai_Scenario) = 0;
    virtual void LoadDownloadFromDate(IListControl& a_Combo) = 0;
    // Overwrites the coordinates of every location with the ID.
    virtual bool SaveGPS(std::int32_t al_LocationID, double ad_Latitude, double ad_Longitude) = 0;
};

// The program's downloads as the window sees them; unset (or answering
// nullptr) the window downloads nothing and shows no download status.
std::function<IForecastWindowDownloads*()>& ForecastWindowDownloads();

}  // namespace terva
