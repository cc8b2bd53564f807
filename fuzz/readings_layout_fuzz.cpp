// Loads a readings store whose site record holds arbitrary layout texts
// (DEPTHS, HORIZONS, KEYS, ZONES, GSTYLES and the readings table name, one
// per line of the input) from a small season file, then addresses its rows
// and cells: a bad site record must fail the load or give a usable store,
// never crash, hang or run a statement it did not mean to.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "fuzz_support.h"
#include "readings/vcr_data.h"
#include "seasons/sites/site_source.h"

namespace {

class Site : public terva::ISiteSource {
public:
    std::string file;
    std::map<std::string, std::string> fields;
    long CurrentRID() override { return 1; }
    long Season() override { return 1; }
    bool FindRID(long) override { return true; }
    std::string GetFieldS(std::string_view f) override {
        const auto it = fields.find(std::string(f));
        return it == fields.end() ? std::string() : it->second;
    }
    long GetFieldL(std::string_view) override { return 1; }
    std::string RName() override { return "Fuzz"; }
    std::string RDatabaseName() override { return file; }
    std::string RFrom() override { return GetFieldS("From"); }
    int SiteOption(int option) override { return option == 42 ? static_cast<int>(GetFieldS("KEYS").size() % 5) : 0; }
    bool OkToImport() override { return false; }
    std::string ImportDefinition() override { return {}; }
    std::string ImportDataFile() override { return {}; }
    bool GetAssociated(int, long&, long&) override { return false; }
};

Site& StartOnce() {
    static Site site;
    if (!site.file.empty()) return site;
    const auto home = terva::fuzz::FuzzHome("readings");
    std::filesystem::create_directories(home);
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(true));
    site.file = (home / "SEASON.MDB").string();
    terva::Database db;
    if (!terva::CreateDatabaseFile(site.file, db) || !terva::CheckTableAndDatabase("R1", "READINGS.DEF", site.file)) {
        std::abort();
    }
    db->Exec(
        "INSERT INTO R1 (TYPE, DATE, R1, R2, K1, COMMENT3) VALUES (1, 45000, 10, 20, 1, 'a'), (2, 45001, 5, 6, 7, 'b')");
    db->Exec("INSERT INTO R1 (TYPE, R1, RZ1) VALUES (-8, 30, 42), (-6, 33, 44)");
    return site;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Site& site = StartOnce();
    static const char* const names[] = {"DEPTHS", "HORIZONS", "KEYS", "ZONES", "GSTYLES", "From"};
    const std::string input(reinterpret_cast<const char*>(data), size);
    site.fields.clear();
    site.fields["From"] = "R1";
    std::size_t start = 0;
    for (const char* name : names) {
        if (start > input.size()) break;
        const std::size_t end = std::min(input.find('\n', start), input.size());
        site.fields[name] = input.substr(start, end - start);
        start = end + 1;
    }
    terva::CVCRData store;
    store.SetParentSites(&site);
    if (store.RefreshReadings(1)) {
        for (int r = 0; r <= store.GraphFieldCount() + 1; ++r) {
            int column = 0;
            const int row = store.RowNumber(
                r >= 1 && r <= store.GraphFieldCount() ? store.GraphField(r).Name + "_C1" : "RZ2", column);
            (void)store.ValueD(row, column);
            (void)store.Text(row, -3);
        }
        store.SetLatest(static_cast<int>(size % 4));
        store.MoveFirst();
        store.MoveLast();
    }
    // The readings table is still there for the next input.
    if (!terva::TableExistInFile("R1", site.file)) std::abort();
    return 0;
}
