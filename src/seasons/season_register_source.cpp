// The season register and its site sets as the readings store reaches them:
// the current season's sites and the four associated-site slots.
#include "seasons/season_register_source.h"

#include "base/kernel/program_context.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"

namespace terva {

namespace {

// One site set of the register (the current season's, or a slot's).
class SitesSource : public ISiteSource {
public:
    // A slot of -1 stands for the current season's site set, and 0 to 3 for an associated one.
    // Only the number is kept, and the set is looked up at each call.
    explicit SitesSource(int slot) : slot_(slot) {}
    // Bound to one given set for good; the slot number is then not used.
    explicit SitesSource(CSites& sites) : slot_(-1), sites_(&sites) {}
    // The address of the set behind the source, so two sources over the same set give the same
    // identity even though they are different objects.
    const void* Identity() override { return &Sites(); }
    long CurrentRID() override { return Sites().CurrentRID(); }
    long Season() override { return Sites().Season(); }
    // The second argument is fixed to true here; callers of the interface cannot choose it.
    bool FindRID(long site) override { return Sites().FindRID(site, true); }
    std::string GetFieldS(std::string_view field) override { return Sites().GetFieldS(field); }
    long GetFieldL(std::string_view field) override { return Sites().GetFieldL(field); }
    double GetFieldD(std::string_view field) override { return Sites().GetFieldD(field); }
    std::string RName() override { return Sites().RName(); }
    std::string RDatabaseName() override { return Sites().RDatabaseName().ToText(); }
    std::string RFrom() override { return Sites().RFrom(); }
    int SiteOption(int option) override { return Sites().SiteOption(option); }
    bool OkToImport() override { return Sites().OkToImport(); }
    std::string ImportDefinition() override { return Sites().ImportDefinition(); }
    std::string ImportDataFile() override { return Sites().ImportDataFile(); }
    bool GetAssociated(int kind, long& season, long& site) override {
        return Sites().GetAssociated(kind, season, site);
    }
    int IrrigationMode() override { return Sites().IrrigationMode(); }
    std::string FormatIrrigation(double amount, int units, int unitsFlag, int perDay) override {
        return Sites().FormatIrrigation(Variant(amount), units, unitsFlag, perDay);
    }
    std::string CriticalDateText(int number) override { return Sites().CriticalDateText(number).ToText(); }
    double CriticalDate(int number) override { return Sites().CriticalDate(number); }

private:
    // Each method above goes through here. A bound set wins; otherwise the register is asked
    // afresh, so no pointer into it is held between calls.
    CSites& Sites() {
        if (sites_) return *sites_;
        return slot_ < 0 ? Seasons().Sites() : Seasons().AssociatedSite(slot_);
    }
    int slot_;
    CSites* sites_ = nullptr;
};

// Passes the calls on to the program's register. It holds no season state of its own, just the
// sources handed out by pointer, which live as long as it does.
class RegisterSource : public ISeasonRegister {
public:
    ISiteSource* Sites() override { return &current_; }
    bool FindYS(long season, long site, bool message) override {
        return Seasons().FindYS(season, site, message ? 1 : 0);
    }
    void SaveCurrentSeasonSite() override { Seasons().SaveCurrentSeasonSite(); }
    bool RestoreCurrentSeasonSite() override { return Seasons().RestoreCurrentSeasonSite(); }
    bool FindAssociatedYS(long season, long site, int kind, bool message) override {
        return Seasons().FindAssociatedYS(season, site, kind, message);
    }
    ISiteSource* AssociatedSite(int kind) override {
        // An unknown kind gives null here, while CSeasons::AssociatedSite would raise an error for
        // it.
        if (kind < 0 || kind > 3) return nullptr;
        return &slots_[static_cast<std::size_t>(kind)];
    }

private:
    SitesSource current_{-1};
    // The position in the array and the slot number must agree, since AssociatedSite picks by
    // position.
    SitesSource slots_[4] = {SitesSource(0), SitesSource(1), SitesSource(2), SitesSource(3)};
};

}  // namespace

std::unique_ptr<ISiteSource> MakeSitesSource(CSites& sites) { return std::make_unique<SitesSource>(sites); }

void BindProgramSeasonRegister() {
    // Reached only while the program runs, and never while its objects go.
    BindSeasonRegister([]() -> ISeasonRegister* {
        // Tested at each request rather than once at binding, so a caller must be ready for null.
        if (!ProgramStarted()) return nullptr;
        return &Program().Object<RegisterSource>();
    });
}

}  // namespace terva
