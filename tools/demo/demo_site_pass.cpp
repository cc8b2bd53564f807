#include "demo/demo_site_pass.h"

#include <memory>

#include "data/db/quillon.h"
#include "data/seasons/season_register_source.h"
#include "data/seasons/seasons.h"
#include "data/sites/site_source.h"
#include "data/sites/sites.h"
#include "readings/vcr_data.h"
#include "runtime/kernel/trace.h"
#include "runtime/paths/file_paths.h"

namespace terva::demo {

namespace {

constexpr int kReading = 1;
// Columns of the fixed records in the store.
constexpr long kFullColumn = -2;
constexpr long kRefillColumn = -1;

double Number(const Variant& v) { return v.IsNull() ? 0.0 : v.Number(); }

DemoSiteFields FieldsFromRows(const CVCRData& store) {
    DemoSiteFields f;
    long last = 0, previous = 0;
    for (long c = 1; c <= const_cast<CVCRData&>(store).RecordCount(); ++c) {
        if (Number(store.Cell(store.TypeRow(), c)) != kReading) continue;
        previous = last;
        last = c;
    }
    if (last > 0) {
        f.currentAmount = Number(store.Cell(store.RZ1Row(), last));
        f.currentDate = Number(store.Cell(store.DateRow(), last));
        if (store.PDwuRow() > 0) f.probeDWU = Number(store.Cell(store.PDwuRow(), last));
    }
    if (previous > 0) {
        f.previousAmount = Number(store.Cell(store.RZ1Row(), previous));
        f.previousDate = Number(store.Cell(store.DateRow(), previous));
    }
    f.full = Number(store.Cell(store.RZ1Row(), kFullColumn));
    f.refill = Number(store.Cell(store.RZ1Row(), kRefillColumn));
    return f;
}

bool WriteSiteFields(const std::string& seasonFile, long site, const DemoSiteFields& f) {
    long count = 0;
    RecordsetPtr rs;
    if (!OpenRecordset(seasonFile, "SELECT * FROM SITES WHERE SITE = " + std::to_string(site), 2, count, rs) || rs->Eof()) {
        return false;
    }
    rs->Edit();
    rs->SetValue("CRNTAMT", Variant(f.currentAmount));
    rs->SetValue("CRNTDATE", Variant::Date(f.currentDate));
    if (f.previousDate > 0) {
        rs->SetValue("PREVAMT", Variant(f.previousAmount));
        rs->SetValue("PREVDATE", Variant::Date(f.previousDate));
        rs->SetValue("PROBEDWU", Variant(f.probeDWU));
    }
    rs->SetValue("FULL", Variant(f.full));
    rs->SetValue("REFILL", Variant(f.refill));
    rs->Update();
    rs->Close();
    return true;
}

}  // namespace

DemoSitePass ProgramSitePass() {
    // One store for all sites: each load saves the one before.
    auto store = std::make_shared<CVCRData>();
    auto opened = std::make_shared<bool>(false);
    return [store, opened](long site) {
        if (!*opened) {
            // Queries the register kept from an earlier pass may be on closed
            // files: closing them all makes it read its files afresh.
            CloseAllDatabases();
            Seasons().SetDatabaseName(AppFullPath(kAllSeasonsFile));
            if (!Seasons().RefreshSeasons() || !Seasons().RefreshSites()) {
                TraceLine("demo: cannot open " + std::string(kAllSeasonsFile));
                return false;
            }
            BindProgramSeasonRegister();
            *opened = true;
        }
        if (!store->FindYSAndUpdate(kDemoSeasonID, site) || !store->SaveReadings()) {
            TraceLine("demo: the update pass over site " + std::to_string(site) + " failed");
            return false;
        }
        return WriteSiteFields(store->DatabaseName(), site, FieldsFromRows(*store));
    };
}

bool ReadSiteFields(const std::string& seasonFile, long site, DemoSiteFields& f) {
    long count = 0;
    RecordsetPtr rs;
    if (!OpenRecordset(seasonFile, "SELECT * FROM SITES WHERE SITE = " + std::to_string(site), 2, count, rs) || rs->Eof()) {
        return false;
    }
    f.currentAmount = Number(rs->Value("CRNTAMT"));
    f.currentDate = Number(rs->Value("CRNTDATE"));
    f.previousAmount = Number(rs->Value("PREVAMT"));
    f.previousDate = Number(rs->Value("PREVDATE"));
    f.probeDWU = Number(rs->Value("PROBEDWU"));
    f.full = Number(rs->Value("FULL"));
    f.refill = Number(rs->Value("REFILL"));
    rs->Close();
    return true;
}

}  // namespace terva::demo
