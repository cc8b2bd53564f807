#pragma once
// A season register in memory for the allocation report: sites with their
// farm, fields, schedule and reading columns, and a batch over them.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/text/line_parsing.h"
#include "reports/allocation/allocation_source.h"

namespace terva::test {

struct FakeGainColumn {
    int type = 0;  // 2 irrigation, 3 rain, 26 flood, 1 probe
    double date = 0;
    Variant delivered, effective;
    // Key-row gains: delivered and effective irrigation and rain.
    std::array<double, 4> keyRows{};
};

struct FakeAllocationSite {
    std::string name;
    long farm = 1;
    std::map<std::string, Variant> fields;
    bool drip = false;
    int keyRowGains = 0;
    double seasonStart = 0;
    double scheduleDate = 0, scheduleAmount = 0, maxDelivery = 0;
    std::string scheduleDWU;
    // Irrigation length in days by amount; 0 gives an event without length.
    double daysPerMm = 0;
    // A fixed run in days instead, when not below 0.
    double runDays = -1;
    std::vector<FakeGainColumn> columns;
    // The farm's web folder.
    std::string folder;
    std::map<int, double> displayFactor{{1, 1}, {2, 1}, {3, 1}};
    bool readingsFail = false;
};

class FakeAllocationSource : public allocation::IAllocationSource {
public:
    std::vector<FakeAllocationSite> sites;
    long position = 0;
    bool createFails = false;
    // The batch stopped to keep the current site's unsaved readings.
    bool readingsKept = false;
    std::string seasonNumber = "2025/26";
    int refreshedReadings = 0, updated = 0;
    // Called as the batch moves on (the window's events between sites).
    std::function<void()> onMove;

    // Before a batch moves, the register's current site is the first.
    FakeAllocationSite& Site() { return sites.at(static_cast<std::size_t>(position > 0 ? position - 1 : 0)); }

    bool RefreshSeasons() override { return true; }
    bool RefreshSites() override { return true; }
    bool BigLoopCreate(int, int, long) override {
        position = 0;
        return !createFails;
    }
    bool BigLoopMoveNext() override {
        if (position >= static_cast<long>(sites.size())) return false;
        ++position;
        if (onMove) onMove();
        return true;
    }
    bool BigLoopDoGrowerHeader() override {
        return position == 1 || sites[position - 1].farm != sites[position - 2].farm;
    }
    bool BigLoopDoGrowerFooter() override {
        return position == static_cast<long>(sites.size()) || sites[position - 1].farm != sites[position].farm;
    }
    long BigLoopCount() override { return static_cast<long>(sites.size()); }
    bool BigLoopReadingsKept() override { return readingsKept; }
    void BigLoopEnd() override {}
    void SetBigLoopProgress(CProgress*) override {}
    bool DoCurrentSeasonSite(int, int, long, long) override { return true; }

    // As the register: no name without a site.
    std::string SiteName() override { return sites.empty() ? std::string() : Site().name; }
    Variant Field(std::string_view name) override {
        auto& f = Site().fields;
        auto it = f.find(std::string(name));
        return it == f.end() ? Variant() : it->second;
    }
    double FieldD(std::string_view name) override {
        // As the site register reads a field: numbers, dates and flags as
        // their numbers, texts by their leading number.
        const Variant v = Field(name);
        if (v.IsNumber() || v.IsDate() || v.IsBoolean()) return v.Number();
        return NumberOrZero(v);
    }
    bool Drip() override { return Site().drip; }
    int SiteOption(int option) override { return option == 41 ? Site().keyRowGains : 0; }
    std::string ScheduleName(int) override { return "DWU"; }
    std::string ScheduleDWU(int) override { return Site().scheduleDWU; }
    double ScheduleDate(int) override { return Site().scheduleDate; }
    double ScheduleAmount(int) override { return Site().scheduleAmount; }
    double DisplayFactor(int mode) override { return Site().displayFactor[mode]; }
    bool GetIrrigationStartEnd(double delivered, double date, double& start, double& end) override {
        end = date;
        start = date - (Site().runDays >= 0 ? Site().runDays : delivered * Site().daysPerMm);
        return true;
    }
    double MaxDeliveryVolume() override { return Site().maxDelivery; }
    double SeasonStart() override { return Site().seasonStart; }
    std::string WebFolder() override { return Site().folder; }
    std::string SeasonField(std::string_view name) override { return name == "SEASONNUMBER" ? seasonNumber : ""; }
    long BigLoopGrowerSiteCount() override {
        long n = 0;
        for (const auto& site : sites) n += site.farm == Site().farm ? 1 : 0;
        return n;
    }

    bool RefreshReadings() override {
        ++refreshedReadings;
        return !Site().readingsFail;
    }
    bool UpdateReadings() override {
        ++updated;
        return true;
    }
    long ColumnCount() override { return static_cast<long>(Site().columns.size()); }
    int ColType(long column) override { return Column(column).type; }
    double ColumnDate(long column) override { return Column(column).date; }
    Variant DeliveredCell(long column) override { return Column(column).delivered; }
    Variant EffectiveCell(long column) override { return Column(column).effective; }
    double KeyRowGain(int row, long column) override {
        return Column(column).keyRows.at(static_cast<std::size_t>(row));
    }

private:
    FakeGainColumn& Column(long column) { return Site().columns.at(static_cast<std::size_t>(column - 1)); }
};

}  // namespace terva::test
