// The intake layer's wiring: the readings store imports a site's data file
// by itself whenever it loads a site set to import automatically.
#include "intake/import/import_engine.h"
#include "intake/import/import_site.h"
#include "intake/upload/upload_settings.h"
#include "readings/readings_services.h"

namespace terva {
namespace {

class AutomaticImport : public IReadingsImport {
public:
    explicit AutomaticImport(CVCRData& store) : site_(MakeStoreImportSite(store)) { engine_.SetSite(site_.get()); }

    bool InitialiseImport(const std::string& definitionFile, const std::string& dataFile) override {
        engine_.SetImportDefinitionFile(definitionFile);
        engine_.SetInputFile(dataFile);
        return engine_.InitialiseImport();
    }
    bool Import(double lastDate, bool latestOnly) override {
        engine_.SetLastDateInReadings(lastDate);
        engine_.ForceLatestDate(latestOnly);
        return engine_.Import();
    }

private:
    std::unique_ptr<IImportSite> site_;
    CImport engine_;
};

}  // namespace

void WireIntakeLayer() {
    ReadingsHooks().makeImport = [](CVCRData& store) -> std::unique_ptr<IReadingsImport> {
        return std::make_unique<AutomaticImport>(store);
    };
    WireUploadPortDevices();
}

}  // namespace terva
