#pragma once
// What the readings store needs of the parts built on top of it: the update
// engine, the season files, the plot styles, and the graph, prediction,
// extra-row and import objects that each store owns. Those parts register
// here when they land; until then a store runs without them (no update, no
// graph, no import) and every style number from 1 up is accepted.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace terva {

class CVCRData;

// The depth and time graphs of one store.
class IReadingsGraph {
public:
    virtual ~IReadingsGraph() = default;
    // Binds the graph to a store; the next plot draws its readings.
    virtual void SetReadings(CVCRData* store) = 0;
    virtual bool PlotGraphPrivate() = 0;
};

// The prediction object and the extra rows of one store.
class IReadingsCompanion {
public:
    virtual ~IReadingsCompanion() = default;
    virtual void SetReadings(CVCRData* store) = 0;
    // Forgets what it computed, so that it is computed again on next use.
    virtual void Clear() {}
    // The value on a date of a row named or numbered by the text (extra rows).
    virtual double ValueByDate(std::string_view /*row*/, double /*date*/) { return 0; }
};

// One automatic import of a site's data file into a store.
class IReadingsImport {
public:
    virtual ~IReadingsImport() = default;
    // Checks both files and loads the definition.
    virtual bool InitialiseImport(const std::string& definitionFile, const std::string& dataFile) = 0;
    // Imports the records after lastDate (all when latestOnly is false),
    // appending, saving and updating them itself.
    virtual bool Import(double lastDate, bool latestOnly) = 0;
};

struct ReadingsServices {
    // The update pass over a store's site, which is current while it runs.
    std::function<bool(CVCRData& store, bool wholeSeason)> updateReadings;
    // The site totals, predictions and summary of a store's site.
    std::function<void(CVCRData& store)> predictAndUpdateSiteData;
    // Writes the site's predicted season to the season's schedule tables
    // (with each scheduled gain when detail; the volume required to the
    // site when saveAllocation); false when nothing was written.
    std::function<bool(CVCRData& store, bool detail, bool saveAllocation)> exportSchedule;
    // Empties the program's season-file cache, so files are read again.
    std::function<void()> clearSeasonFiles;
    // The number of styles in the plot-style table.
    std::function<int()> plotStyleCount;
    // The objects a store owns, made by its constructor.
    std::function<std::unique_ptr<IReadingsGraph>()> makeGraph;
    std::function<std::unique_ptr<IReadingsCompanion>()> makePredict;
    std::function<std::unique_ptr<IReadingsCompanion>()> makeExtra;
    // The import of a store's site, writing into that store.
    std::function<std::unique_ptr<IReadingsImport>(CVCRData& store)> makeImport;
    // Stores what the readings window has typed into its open cell, before
    // the store is saved: false when the text was kept in the box (it does
    // not read, or the user said No), and the save does not go on.
    std::function<bool(const CVCRData& store)> storeTypedCell;
};

ReadingsServices& ReadingsHooks();
void ResetReadingsHooks();

// Registers the store's routines with the layers below it (the default
// graph styles of a new readings table); the layer's wiring calls it.
void RegisterReadingsHooks();

}  // namespace terva
