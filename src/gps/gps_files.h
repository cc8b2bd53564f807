#pragma once
// Coordinates in and out of the GPS window: import from KML, KMZ and GPX
// files (count and ask, then update), export to KML with styles and folders
// and to GPX waypoints.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <unordered_set>

#include "gps/gps_window.h"

namespace pugi {
class xml_node;
}

namespace terva {

class GpsCoordinateFiles {
public:
    explicit GpsCoordinateFiles(Frm_GPSLogic& window);

    // Import state.
    bool fb_CancelImport = false;
    int fi_ImportSiteCount = 0;
    int fi_ImportGrowerCount = 0;
    int fi_ImportOwnerCount = 0;
    int fi_ImportTotal = 0;
    int fi_ImportPass = 0;
    std::string fs_ImportMessage;
    bool Importing() const { return importing_; }
    // "Import", or "Cancel" while an import runs.
    const std::string& ImportCaption() const { return importCaption_; }

    // Lets the window's events run; called every few tenths of a second
    // while a file is walked, never per element.
    std::function<void()> pumpEvents;
    // Milliseconds of a steady clock, which tell when events are due.
    std::function<double()> clockMs;
    // The local time the GPX file names.
    std::function<std::time_t()> now;

    // The Import button and menu item: starts an import, or asks the running
    // one to stop.
    void Cmd_Import_Click();
    void Import();
    // The whole import of one file, as Import runs it after the dialog.
    void ImportFile(const std::string& path);
    void ImportKML(const std::string& path);
    void ImportGPX(const std::string& path);
    void IdentifyPointAndSave(const std::string& name, double longitude, double latitude, bool grower = false);

    // 0 KML or GPX by the extension chosen, 1 KML, 2 GPX.
    void ExportCoordinates(int which);
    bool ExportKML(const std::string& path);
    bool ExportGPX(const std::string& path);

private:
    void WriteFileLine(int level, const std::string& text);
    template <class Lines>
    bool WriteExport(const char* procedure, const std::string& path, Lines&& writeLines);
    bool PumpDue();
    void ResetPassCounts();
    // The names met in the pass, the first few of them by name.
    std::string NamesMet() const;
    template <class Start, class Visit>
    void WalkPasses(const std::string& path, const pugi::xml_node& document, Start&& startPass, Visit&& visit);

    Frm_GPSLogic& w_;
    std::string out_;
    std::string importCaption_ = "Import";
    bool importing_ = false;
    double lastPump_ = 0;
    // What the pass has counted already: a site or grower named by many
    // points is one site or grower.
    std::unordered_set<int> countedNodes_;
    bool ownerCounted_ = false;
    long namesLeftOut_ = 0;
    // The file of this import could not be read (and has said why).
    bool unreadable_ = false;
};

// Reads a file as the old module's reader did: every placemark's name and
// point; stores nothing. True when it ended without an error.
class CKMLToTerva {
public:
    bool LoadKML(const std::string& path);
    int placemarks = 0;
};

}  // namespace terva
