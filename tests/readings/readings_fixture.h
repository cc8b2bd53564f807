/*
 * Stands in for the program's site records and season register, and gives readings tests a real
 * season file to work on. The fake sites keep fields as text in a map and answer for whichever
 * site is current; the fake register moves that same current site, so a test sees a change made
 * through either. Before each test the fixture creates the season file with table R10 and points
 * site 10 at it. Tests then add records by SQL, call Load, edit the store and check the file again
 * with Count.
 */
#pragma once
// Site records and a season register in memory, and season files with a
// readings table, for the readings store tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/vb/vb_date.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "readings/readings_services.h"
#include "readings/vcr_data.h"
#include "runtime/settings/settings.h"
#include "runtime/units/units.h"
#include "seasons/sites/site_source.h"
#include "support/test_program.h"

namespace terva::test {

// One season's sites; fields by name, the current site by ID.
class FakeSites : public ISiteSource {
public:
    using Fields = std::map<std::string, std::string>;

    long CurrentRID() override { return current; }
    long Season() override { return season; }
    // A failed search is logged in moves too, and leaves the current site where it was.
    bool FindRID(long site) override {
        moves.push_back(site);
        if (!sites.count(site)) return false;
        current = site;
        return true;
    }
    std::string GetFieldS(std::string_view field) override {
        // Only the text form is converted: GetFieldD reads the raw value, so a date field still
        // gives its day number there.
        const std::string value = Raw(field);
        // A date field reads as the site records show it: in the user's date form.
        if (!value.empty() && dateFields.count(std::string(field))) return GeneralDateText(std::atof(value.c_str()));
        return value;
    }
    double GetFieldD(std::string_view field) override { return std::atof(Raw(field).c_str()); }
    // An unknown current site or field reads as empty text, which the numeric getters turn into 0.
    // Names must match exactly, case included.
    std::string Raw(std::string_view field) const {
        const auto s = sites.find(current);
        if (s == sites.end()) return {};
        const auto f = s->second.find(std::string(field));
        return f == s->second.end() ? std::string() : f->second;
    }
    long GetFieldL(std::string_view field) override {
        if (field == "SITE") return current;
        return std::atol(GetFieldS(field).c_str());
    }
    std::string RName() override { return GetFieldS("NAME"); }
    std::string RDatabaseName() override { return database; }
    std::string RFrom() override { return GetFieldS("From"); }
    int SiteOption(int option) override {
        std::string text = GetFieldS("OPTIONS");
        // Padding with 'G' (71) makes options beyond the stored text read 0. With "GI", option 2
        // is 73 - 71 = 2 and option 3 is 0.
        text.resize(70, 'G');
        return option < 1 || option > 70 ? 0
                                         : static_cast<unsigned char>(text[static_cast<std::size_t>(option - 1)]) - 71;
    }
    bool OkToImport() override { return okToImport; }
    std::string ImportDefinition() override { return "SITE.DEF"; }
    std::string ImportDataFile() override { return "SITE.DAT"; }
    bool GetAssociated(int kind, long& s, long& site) override {
        static const char* const names[] = {"Weather", "LastYear", "AssocDep", "Assoc3"};
        // The mask keeps the index inside the four names, so kind 4 reads "Weather" again.
        const std::string text = GetFieldS(names[kind & 3]);
        const auto colon = text.find(':');
        // The text is season, colon, site: "7:12" gives 7 and 12. Without a colon the season
        // becomes -1 and the site argument is left untouched.
        if (colon == std::string::npos) {
            s = -1;
            return false;
        }
        s = std::atol(text.substr(0, colon).c_str());
        site = std::atol(text.substr(colon + 1).c_str());
        return true;
    }

    // The site's figures in a form the tests can tell apart.
    std::string FormatIrrigation(double amount, int, int, int) override {
        char text[40];
        std::snprintf(text, sizeof text, "%.1f site mm", amount);
        return text;
    }
    std::string CriticalDateText(int number) override {
        if (number == 0) return "Season Start";
        if (number == 8) return "Season End";
        // Numbers 2 to 7 are shifted down by one, as number 1 is the PDATE: number 3 reads
        // "Date2Text" here and "DATE2" in CriticalDate.
        return number == 1 ? GetFieldS("PDateText") : GetFieldS("Date" + std::to_string(number - 1) + "Text");
    }
    double CriticalDate(int number) override {
        if (number == 0) return GetFieldD("SEASONSTART");
        if (number == 8) return GetFieldD("SEASONEND");
        return GetFieldD(number == 1 ? "PDATE" : "DATE" + std::to_string(number - 1));
    }

    // Sets a field of a site (made when new).
    void Set(long site, const std::string& field, const std::string& value) { sites[site][field] = value; }

    std::map<long, Fields> sites;
    // Fields holding a day number that GetFieldS gives as a date's text.
    std::set<std::string> dateFields;
    // Until a test picks a site, 0 matches no record unless one is set under that ID, so fields
    // read empty.
    long current = 0;
    long season = 7;
    std::string database;
    bool okToImport = false;
    std::vector<long> moves;
};

class FakeSeasons : public ISeasonRegister {
public:
    ISiteSource* Sites() override { return sites; }
    // Moves the current site directly, so the step shows in finds but not in the sites' moves. A
    // wrong season or unknown site changes nothing.
    bool FindYS(long season, long site, bool message) override {
        finds.push_back({season, site});
        if (!sites || season != sites->season || !sites->sites.count(site)) return false;
        sites->current = site;
        return true;
    }
    // There is one slot, not a stack: a second save replaces the first.
    void SaveCurrentSeasonSite() override {
        ++saves;
        saved = sites ? sites->current : 0;
    }
    bool RestoreCurrentSeasonSite() override {
        ++restores;
        // The saved ID is put back without a lookup, so it returns even when that site has been
        // erased meanwhile.
        if (sites) sites->current = saved;
        return true;
    }
    // The answer is whatever the test put in findAssociated; no site is moved.
    bool FindAssociatedYS(long season, long site, int kind, bool message) override {
        associatedFinds.push_back({season, site});
        return findAssociated;
    }
    ISiteSource* AssociatedSite(int kind) override { return associated; }

    // Neither pointer is owned; the test keeps the sites alive while the register is in use.
    FakeSites* sites = nullptr;
    FakeSites* associated = nullptr;
    bool findAssociated = true;
    std::vector<std::pair<long, long>> finds;
    std::vector<std::pair<long, long>> associatedFinds;
    int saves = 0;
    int restores = 0;
    long saved = 0;
};

class ReadingsTest : public ProgramTest {
protected:
    void SetUp() override {
        ResetReadingsHooks();
        ResetHooks();
        LoadFormatCodes();
        InitialiseUnits();
        file = program.Home() + "SEASON.MDB";
        Database db;
        // A fatal failure here ends SetUp, and the test body is then not run.
        ASSERT_TRUE(CreateDatabaseFile(file, db));
        ASSERT_TRUE(CheckTableAndDatabase("R10", "READINGS.DEF", file));
        sites.database = file;
        sites.current = 10;
        Site(10, "20~40~60~~", "RAIN~IRR~~", "R10");
    }
    void TearDown() override {
        ResetReadingsHooks();
        ResetHooks();
        // A test may bind a lambda that refers to its own local register, which is gone by now, so
        // the binding must not outlast the test.
        BindSeasonRegister({});
    }

    // A site with its layout texts and readings table.
    void Site(long id, const std::string& depths, const std::string& keys, const std::string& table) {
        sites.Set(id, "NAME", "Site " + std::to_string(id));
        sites.Set(id, "DEPTHS", depths);
        sites.Set(id, "KEYS", keys);
        sites.Set(id, "ZONES", "0-70~25-70~0-130");
        sites.Set(id, "From", table);
    }

    // Runs SQLite statements on the season file.
    void Exec(const std::string& sql) {
        // The assertion leaves only this helper: the failure is recorded, but the calling test
        // carries on.
        Database db;
        ASSERT_TRUE(OpenDatabase(file, db));
        db->Exec(sql);
    }

    // Adds reading records of these types on days 45000, 45001, ...
    void AddReadings(const std::vector<int>& types, long firstId = 0) {
        for (std::size_t i = 0; i < types.size(); ++i) {
            // With firstId 0 the table assigns the IDs; tests that name IDs after emptying the
            // table pass firstId. Types {1, 2} with firstId 1 give IDs 1 and 2, days 45000 and
            // 45001, and R1 100 and 101.
            const std::string id = firstId > 0 ? std::to_string(firstId + static_cast<long>(i)) : "NULL";
            Exec("INSERT INTO R10 (ID, TYPE, DATE, R1, R2, R3) VALUES (" + id + ", " + std::to_string(types[i]) + ", " +
                 std::to_string(45000 + i) + ", " + std::to_string(100 + i) + ", " + std::to_string(200 + i) + ", " +
                 std::to_string(300 + i) + ")");
        }
    }

    // A store of the current site, loaded.
    void Load() {
        // The store needs its sites before it can refresh. To reload after changing the table,
        // tests call SetLoaded(false) first.
        store.SetParentSites(&sites);
        ASSERT_TRUE(store.RefreshReadings(0));
    }

    long Count(const std::string& where) { return DCount(file, "ID", "R10", where); }

    std::string file;
    // Declared before the store, which points at it, so the store is destroyed first.
    FakeSites sites;
    CVCRData store;
};

}  // namespace terva::test
