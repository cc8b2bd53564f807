#include "seasons/current_site_sources.h"

#include "base/kernel/program_context.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// Without a register there is no current site: names do not resolve and
// quantities stay depths.
class CurrentSite : public ISiteRecord, public ISiteIrrigation {
public:
    bool GetFieldNumber(std::string_view name, int& ordinal) override {
        CSites* sites = Sites();
        return sites && sites->GetFieldNumber(name, ordinal);
    }
    Variant GetFieldByNumber(int ordinal) override {
        CSites* sites = Sites();
        return sites ? sites->GetFieldByNumber(ordinal) : Variant();
    }
    double StressAMT(double date) override {
        CSites* sites = Sites();
        return sites ? sites->StressAMT(date) : 0;
    }
    double TargetAMT(double date) override {
        CSites* sites = Sites();
        return sites ? sites->TargetAMT(date) : 0;
    }
    double PredictedRZ1(double date) override {
        CSites* sites = Sites();
        return sites ? sites->PredictedRZ1(date) : 0;
    }

    std::int16_t IrrigationFormatCode(std::int16_t units) override {
        CSites* sites = Sites();
        if (sites) return sites->IrrigationFormatCode(units);
        return units >= 0 && units <= 3 ? IrrigationUnitsFormatCode(units) : std::int16_t{FormatCodeAmount};
    }
    double IrrigationQuantity(double amount, std::int16_t units) override {
        CSites* sites = Sites();
        return sites ? sites->IrrigationQuantity(amount, units) : amount;
    }
    double IrrigationDepth(double quantity, std::int16_t units) override {
        CSites* sites = Sites();
        return sites ? sites->IrrigationDepth(quantity, units) : quantity;
    }

private:
    // The register is never made here: a conversion or a formula must not
    // read the sites filter before the program opens the register.
    static CSites* Sites() {
        if (!ProgramStarted()) return nullptr;
        CSeasons* seasons = Program().Existing<CSeasons>();
        return seasons ? &seasons->Sites() : nullptr;
    }
};

CurrentSite& Forwarder() {
    static CurrentSite site;
    return site;
}

}  // namespace

ISiteRecord& CurrentSiteRecord() { return Forwarder(); }
ISiteIrrigation& CurrentSiteIrrigation() { return Forwarder(); }

}  // namespace terva
