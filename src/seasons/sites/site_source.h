#pragma once
// What the layers above read of the site records and the season register:
// the sites of one season with a current site, and moving the register to a
// season and site. The site records and the register implement these; the
// readings store keeps a site's readings through them.
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "options/site_option_numbers.h"

namespace terva {

// The sites of one season, positioned on a current site.
class ISiteSource {
public:
    virtual ~ISiteSource() = default;

    // The site set behind this source: two sources over the same sites
    // answer the same, so a store can tell it holds the current season's
    // readings whichever source it was given.
    virtual const void* Identity() { return this; }

    // The current site's ID (field SITE) and the season the sites belong to.
    virtual long CurrentRID() = 0;
    virtual long Season() = 0;
    // Makes that site current; false when there is none.
    virtual bool FindRID(long site) = 0;

    // A field of the current site as text ("" for Null) and as a whole number.
    virtual std::string GetFieldS(std::string_view field) = 0;
    virtual long GetFieldL(std::string_view field) = 0;
    // A field as a number, a date as its day number: the text of a date
    // reads as no number. 0 for Null.
    virtual double GetFieldD(std::string_view field) { return std::strtod(GetFieldS(field).c_str(), nullptr); }

    virtual std::string RName() = 0;
    // The season database file and the site's readings table (field From).
    virtual std::string RDatabaseName() = 0;
    virtual std::string RFrom() = 0;
    // Site option 1 to 70: the character code at that place minus 71.
    virtual int SiteOption(int option) = 0;

    // The irrigation method (2 drip).
    virtual int IrrigationMode() { return static_cast<int>(GetFieldL("MethodID")); }
    // An irrigation depth as the site shows it (units -1: the site's own).
    virtual std::string FormatIrrigation(double amount, int units, int unitsFlag, int perDay) {
        (void)amount, (void)units, (void)unitsFlag, (void)perDay;
        return {};
    }
    // Critical date 0 (season start) to 8 (season end): its name, and its
    // date (0 when the site has none).
    virtual std::string CriticalDateText(int number) {
        (void)number;
        return {};
    }
    virtual double CriticalDate(int number) {
        (void)number;
        return 0;
    }

    // Automatic import: both files named and present.
    virtual bool OkToImport() = 0;
    virtual std::string ImportDefinition() = 0;
    virtual std::string ImportDataFile() = 0;

    // The season and site of associated kind 0 to 3 ("Weather", "LastYear",
    // "AssocDep", "Assoc3"); false, season -1, when the field has no ":".
    virtual bool GetAssociated(int kind, long& season, long& site) = 0;
};

// The program's season register: the current season's sites and the
// associated-site slots.
class ISeasonRegister {
public:
    virtual ~ISeasonRegister() = default;

    // The current season's sites; null when no season is open.
    virtual ISiteSource* Sites() = 0;
    // Makes that season and site current; with message set, a missing one is
    // reported to the user.
    virtual bool FindYS(long season, long site, bool message) = 0;
    virtual void SaveCurrentSeasonSite() = 0;
    virtual bool RestoreCurrentSeasonSite() = 0;
    // Makes the slot of kind 0 to 3 hold that site of that season.
    virtual bool FindAssociatedYS(long season, long site, int kind, bool message) = 0;
    // The sites of the slot of that kind.
    virtual ISiteSource* AssociatedSite(int kind) = 0;
};

// The program's season register as the readings see it; none until one is
// bound at start-up.
ISeasonRegister* SeasonRegister();
void BindSeasonRegister(std::function<ISeasonRegister*()> provider);

}  // namespace terva
