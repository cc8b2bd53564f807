/*
 * Stands in for the seasons and their readings with a vector of sites walked by one position.
 * BigLoopCreate opens the batch at the first site, BigLoopMoveNext steps on until the end or a set
 * cancel, and BigLoopEnd closes it; the site calls answer for the site at that position. Readings
 * hands out that site's grid and ties it to the shared display mode, so a mode set on the seasons
 * changes the grid's text. Hooks and public fields let a test act between sites and see what was
 * called.
 */
#pragma once
// Sites held in memory for the readings export: each site's readings store
// is a small grid (TYPE, ID, SELECTED, DATE, the depth rows, SN, three root
// zones, DEFICIT, PDWU, EDWU, the keydata rows and COMMENT3) and the batch
// walks the sites in order. Tests and benchmarks share them.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/vb/vb_format.h"
#include "reports/readings_export/export_sources.h"
#include "reports/readings_export/text_sink.h"

namespace terva::test {

// The row numbers are worked out from one another, so a change of depths or keys moves the rows
// below. With 2 depths and no keys, R1 and R2 are rows 5 and 6, SN 7, the root zones 8 to 10,
// DEFICIT 11, PDWU 12, EDWU 13 and COMMENT3 14. Columns from 1 up are readings, 0 to -2 the PWP,
// Refill and Full columns, and -3 the alias.
class FakeReadings : public IExportReadings {
public:
    int depths = 2;
    int zones = 3;
    int keys = 0;
    int records = 3;
    // The latest count last set (SetLatest).
    int latest = 0;
    bool refreshes = true;
    int displayMode = 0;
    // When set, takes the place of displayMode, so that the grid follows the mode of the seasons
    // it belongs to.
    std::function<int()> mode;
    std::string comment = "ok";
    std::string typeText = "Probe";
    // The readings' time of day, and the DATE row's format.
    double time = 0;
    // A probe serial in every reading's SN row when not 0, shown with the
    // places of a row format.
    double serial = 0;
    std::string dateFormat = "d mmm yyyy";

    int TypeRow() const { return 1; }
    int DateRow() const { return 4; }
    int FirstDepthRow() const { return 5; }
    int SNRow() const { return 5 + depths; }
    int RZ1Row() const { return SNRow() + 1; }
    int DeficitRow() const { return RZ1Row() + 3; }
    int EDwuRow() const { return DeficitRow() + 2; }
    // 0 means no keydata rows. With 2 depths and 2 keys they stand on rows 14 and 15 and the
    // comment on 16.
    int KeyRow() const { return keys > 0 ? EDwuRow() + 1 : 0; }
    int CommentRow() const { return EDwuRow() + 1 + keys; }

    bool RefreshReadings() override { return refreshes; }
    void SetLatest(int count) override { latest = count; }
    // A latest column of its own, past the readings, when not 0.
    int latestColumn = 0;
    int LatestProbeCol() override {
        if (latestColumn != 0) return latestColumn;
        // With 3 records the latest 2 start at column 2; asking for more than exist starts at
        // column 1. Without a latest count the column is 32000, far past the readings.
        return latest <= 0 ? 32000 : std::max(1, records - latest + 1);
    }
    int RecordCount() override { return records; }
    int FieldCount() override { return CommentRow(); }
    ExportRows Rows() override {
        ExportRows r;
        r.type = 1;
        r.id = 2;
        r.selected = 3;
        r.date = 4;
        r.lastProbe = 4 + depths;
        r.sn = SNRow();
        r.rz1 = RZ1Row();
        r.deficit = DeficitRow();
        r.edwu = EDwuRow();
        r.key = KeyRow();
        return r;
    }
    double ColumnDate(int column) override { return 45900 + column + time; }
    Variant Value(int row, int column) override {
        if (row == DateRow()) return column >= 1 ? Variant(ColumnDate(column)) : Variant::Null();
        if (row == SNRow() && serial != 0) return Variant(serial);
        // Row and column can be read back from the number: row 5, column 2 gives 502.
        return Variant(static_cast<double>(row * 100 + column));
    }
    std::string Text(int row, int column) override {
        if (column == -3) return Alias(row);
        if (column > records) return {};
        if (row == TypeRow()) return column == -2 ? "Full" : column == -1 ? "Refill" : column == 0 ? "PWP" : typeText;
        if (row == DateRow()) {
            if (column < 1) return {};
            return Mode() == 6 ? Format(ColumnDate(column), "") : DateText(column);
        }
        if (row == CommentRow()) return column >= 1 ? comment : std::string();
        // The serial has one decimal here but is a bare number in Value, so a test can tell which
        // of the two was used.
        if (row == SNRow() && serial != 0) return Format(serial, "0.0");
        // Thousands separators show in the formatted mode.
        if (row == FirstDepthRow() && Mode() != 6) return "1,2" + std::to_string(column + 3);
        // In mode 6 the first depth row reaches this line too, so its text agrees with Value: 502
        // in column 2, against 1,25 in the formatted mode.
        return std::to_string(row * 100 + column);
    }
    std::string DateText(int column) override {
        return column >= 1 && column <= records ? FormatDateTime(ColumnDate(column), dateFormat) : std::string();
    }
    std::string Alias(int row) override {
        const std::string name = FieldName(row);
        if (name == "DEFICIT") return "Deficit";
        if (name == "PDWU") return "ProbeDWU";
        if (name == "EDWU") return "EstimatedDWU";
        // A zone past the count has an empty alias but keeps its row, so the rows below stay put:
        // with 2 depths and zones at 2, RZ3 still takes row 10.
        if (row >= RZ1Row() && row < RZ1Row() + 3) return row - RZ1Row() < zones ? name : std::string();
        if (row >= FirstDepthRow() && row < SNRow()) return std::to_string((row - FirstDepthRow() + 1) * 10);
        return name;
    }
    std::string FieldName(int row) override {
        static const char* fixed[] = {"", "TYPE", "ID", "SELECTED", "DATE"};
        if (row >= 1 && row <= 4) return fixed[row];
        // From here each test gives just the upper limit of its block, so they depend on running
        // from the top row down.
        if (row < SNRow()) return "R" + std::to_string(row - FirstDepthRow() + 1);
        if (row == SNRow()) return "SN";
        if (row < DeficitRow()) return "RZ" + std::to_string(row - RZ1Row() + 1);
        if (row == DeficitRow()) return "DEFICIT";
        if (row == DeficitRow() + 1) return "PDWU";
        if (row == EDwuRow()) return "EDWU";
        if (row < CommentRow()) return "K" + std::to_string(row - EDwuRow());
        return "COMMENT3";
    }

private:
    int Mode() const { return mode ? mode() : displayMode; }
};

struct FakeSite {
    long id = 1;
    std::string name = "Site";
    std::string farm = "Farm";
    FakeReadings readings;
};

class FakeExportSeasons : public IReadingsExportSeasons {
public:
    std::vector<FakeSite> sites;
    long position = -1;
    bool batchOpen = false;
    int batchesEnded = 0;
    int displayMode = 0;
    std::string folder;
    std::vector<std::string> pages;
    bool positionOK = true;
    // Runs before each move to the next site (a click handled between sites).
    std::function<void(long position)> beforeNext;
    // The position a Cancel stops the walk before (-1 none).
    long cancelAt = -1;
    std::vector<std::string> aggregateCalls;
    std::vector<ReadingsFilter> filters;

    long BatchID(int whichSites, IControl*, IControl*, IControl*) override { return whichSites; }
    bool BigLoopCreate(int, int, long) override {
        if (sites.empty()) return false;
        batchOpen = true;
        position = 0;
        return true;
    }
    std::string BigLoopMessage() override { return "Total sites: " + std::to_string(sites.size()); }
    long BigLoopCount() override { return static_cast<long>(sites.size()); }
    bool BigLoopMoveFirst() override {
        position = 0;
        return !sites.empty();
    }
    bool BigLoopMoveNext() override {
        // Runs ahead of the end check, so it is called at the last site too, and a cancelAt it
        // sets takes effect on this very step.
        if (beforeNext) beforeNext(position);
        // A cancel looks like the end of the list: with 3 sites and cancelAt 2, positions 0 and 1
        // are visited and the walk stays at 1.
        if (position + 1 >= static_cast<long>(sites.size()) || position + 1 == cancelAt) return false;
        ++position;
        return true;
    }
    void BigLoopEnd() override {
        batchOpen = false;
        ++batchesEnded;
    }
    void BigLoopProgress(CProgress*) override {}
    bool DoCurrentSeasonSite(int, int, long, long) override { return positionOK; }
    long SiteID() override { return Site().id; }
    std::string SiteName() override { return Site().name; }
    std::string FarmName() override { return Site().farm; }
    IExportReadings& Readings() override {
        FakeReadings& r = Site().readings;
        // Set on each call, since tests fill sites with plain copies. The hook points to this
        // object, so the grid must not be read after it is gone.
        r.mode = [this] { return displayMode; };
        return r;
    }
    int DisplayMode() override { return displayMode; }
    void SetDisplayMode(int mode) override { displayMode = mode; }
    std::string SeasonFolder() override { return folder; }
    void AssignPage(const std::string& label) override { pages.push_back(label); }
    bool BLProcessing() override { return batchOpen; }
    void BLUserCancel() override { aggregateCalls.push_back("cancel"); }
    bool InitialiseBLAggregate(bool readings) override {
        aggregateCalls.push_back(readings ? "init readings" : "init sites");
        return true;
    }
    bool AddToSitesTable() override {
        aggregateCalls.push_back("sites " + std::to_string(SiteID()));
        return true;
    }
    bool BLCopyReadings(const ReadingsFilter& filter) override {
        aggregateCalls.push_back("readings " + std::to_string(SiteID()));
        filters.push_back(filter);
        return true;
    }
    void CleanupBLAggregate(bool) override { aggregateCalls.push_back("cleanup"); }

    // A position of -1 reads the first site, so the site calls work before a batch starts; with no
    // sites at() throws.
    FakeSite& Site() { return sites.at(static_cast<std::size_t>(std::max<long>(position, 0))); }
};

// A text sink in memory standing for the clipboard: each run empties it at
// its start and sets it once at its end.
class MemoryClipboard {
public:
    std::string text;
    int sets = 0;
    // The sink writes through a reference, so this object must outlive it. Take a new sink for
    // each run, since the pending text is kept after Close.
    std::unique_ptr<ITextSink> Sink() {
        class Sink : public ITextSink {
        public:
            explicit Sink(MemoryClipboard& c) : c_(c) {}
            bool Open(const std::string&, std::string&) override {
                c_.text.clear();
                open_ = true;
                return true;
            }
            // Text waits here until Close, so a run that never closes leaves the clipboard empty
            // and sets unchanged.
            void Write(std::string_view t) override { pending_ += t; }
            bool Close(std::string&) override {
                open_ = false;
                c_.text = pending_;
                ++c_.sets;
                return true;
            }
            bool IsOpen() const override { return open_; }

        private:
            MemoryClipboard& c_;
            std::string pending_;
            bool open_ = false;
        };
        return std::make_unique<Sink>(*this);
    }
};

}  // namespace terva::test
