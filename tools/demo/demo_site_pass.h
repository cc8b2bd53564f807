#pragma once
// The program's own update pass and predictions over one site of the
// generated season.
#include <string>

#include "demo/demo_generator.h"

namespace terva {
class CVCRData;
}

namespace terva::demo {

// The summary fields of one site, as the site list shows them.
struct DemoSiteFields {
    double currentAmount = 0;
    double currentDate = 0;
    double previousAmount = 0;
    double previousDate = 0;
    double probeDWU = 0;
    double full = 0;
    double refill = 0;
};

// What the program's predictions give for one site: prediction 3, the
// site's scheduling source, and its first irrigation.
struct DemoPrediction {
    bool ran = false;
    bool drip = false;
    bool ok = false;
    std::string message;
    double currentDate = 0;
    double seasonEnd = 0;
    // Day and effective amount (mm) of the first predicted irrigation; 0 when none.
    double firstIrrigation = 0;
    double firstAmount = 0;
    // Drip sites: the predicted drip periods and those that bring water.
    int dripGains = 0;
    int dripGainsWithWater = 0;
    double dripDays = 0;
};

// Runs the predictions of the site loaded in the store, as the update pass
// does. False when the store has no prediction object or the run failed.
bool PredictSite(CVCRData& store, DemoPrediction& prediction);

// Opens ALLSEAS.MDB of the program folder on the first site it is given,
// then per site: loads the readings, runs the whole-season update (which
// saves the site's summary fields), saves the rows and runs the predictions. A site fails when its
// predictions fail; a cyclic site also when prediction 3 is not OK or
// predicts no irrigation before the season end. The trace says why.
DemoSitePass ProgramSitePass();

// The summary fields of a site as stored in the season file.
bool ReadSiteFields(const std::string& seasonFile, long site, DemoSiteFields& fields);

}  // namespace terva::demo
