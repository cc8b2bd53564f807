/*
 * Runs the import window's logic with no real window or season behind it. The fake season keeps a
 * vector of sites and one index, `current`; its per-site calls read and write the site at that
 * index, so changing site means changing the index. The fixture's constructor wires fake controls
 * into one ImportWindowControls. A test then fills the season's sites, writes definition and data
 * files and calls Open, which builds the logic over both and activates it. Sites have to be in
 * place before Open, because activation shows the current site's settings.
 */
#pragma once
// The import window's logic over controls in memory and a season of a few
// sites, each with its own import settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "intake/import/import_fixture.h"
#include "intake/import/import_window.h"
#include "support/fake_controls.h"

namespace terva::test {

class FakeImportSeason : public IImportWindowSeason {
public:
    struct Site {
        long rid = 0;
        std::string definition;
        std::string data;
        std::string factor2 = "1.00";
        int option41 = 0;
        int option49 = 0;
        int method = 0;
        // A date serial; 0 stands for a site without a probe reading, which the window shows as
        // "none".
        double lastProbe = 0;
        long readings = 0;
    };

    // Throws std::out_of_range when there are no sites, so a test that forgets to add them fails
    // here instead of reading past the vector.
    Site& Current() { return sites.at(current); }

    std::string SeasonFolder() override { return folder; }
    void RefreshSites() override {}
    std::string ImportDefinition() override { return Current().definition; }
    void SetImportDefinition(std::string_view file) override { Current().definition = file; }
    std::string ImportDataFile() override { return Current().data; }
    void SetImportDataFile(std::string_view file) override { Current().data = file; }
    std::string Factor2T() override { return Current().factor2; }
    void SetFactor2(std::string_view text) override { Current().factor2 = text; }
    // Options 41 and 49 are backed by fields; any other number reads as 0.
    int SiteOption(int option) override {
        return option == 41 ? Current().option41 : option == 49 ? Current().option49 : 0;
    }
    // Stores option 49 and drops other numbers silently, so a test sets option41 on the Site
    // itself.
    void SetSiteOption(int option, int value) override {
        if (option == 49) Current().option49 = value;
    }
    int IrrigationMethod() override { return Current().method; }
    // Nodes are added in the order of `sites` and counted from 1, so node n is sites[n - 1]: a
    // test that selects node 2 means sites[1].
    bool LoadNavigation(ITreeControl& tree, int) override {
        tree.Clear();
        for (const Site& site : sites)
            tree.AddNode(0, "S" + std::to_string(site.rid), "Site " + std::to_string(site.rid));
        tree.SelectNode(static_cast<int>(current) + 1);
        return true;
    }
    // An unknown rid leaves `current` where it was. With duplicate rids the first site wins.
    bool FindSite(long rid) override {
        for (std::size_t i = 0; i < sites.size(); ++i) {
            if (sites[i].rid == rid) {
                current = i;
                return true;
            }
        }
        return false;
    }
    bool RefreshReadings() override {
        ++refreshes;
        return refreshOk;
    }
    bool GetLastProbeDate(double& date) override {
        date = Current().lastProbe;
        return true;
    }
    long ReadingCount() override { return Current().readings; }
    // Empties the reading count whatever number is asked for; the number itself is kept in
    // `deleted` for the test to check.
    bool DeleteAllColumns(int howMany) override {
        deleted.push_back(howMany);
        Current().readings = 0;
        return true;
    }
    // Value 2 takes the current site alone, any other value takes each site in order. The starting
    // index is saved before `current` moves to the head of the batch, so that BigLoopEnd can
    // restore it. Needs at least one site, since front() has no meaning on an empty batch.
    bool BigLoopCreate(int whichSites) override {
        batchStart = current;
        batch.clear();
        if (whichSites == 2) {
            batch.push_back(current);
        } else {
            for (std::size_t i = 0; i < sites.size(); ++i) batch.push_back(i);
        }
        position = 0;
        current = batch.front();
        return true;
    }
    // At the last site it returns false and leaves `current` there. Steps count moves, not sites:
    // a batch of three gives progressSteps 2.
    bool BigLoopMoveNext() override {
        if (position + 1 >= batch.size()) return false;
        current = batch[++position];
        ++progressSteps;
        return true;
    }
    void BigLoopEnd() override { current = batchStart; }
    void SetBigLoopProgress(CProgress*) override {}
    void ReleaseBigLoopProgress(CProgress*) override {}
    // Runs the test's hook in the middle of a run, which may call back into the logic as a user
    // pressing a button would.
    void DoEvents() override {
        if (onEvents) onEvents();
    }
    double EvaluateThreshold(std::string_view formula) override { return formula.empty() ? 0 : 1.25; }

    std::vector<Site> sites;
    std::size_t current = 0;
    std::string folder;
    bool refreshOk = true;
    int refreshes = 0;
    std::vector<int> deleted;
    // Indices into `sites`, so the vector must keep its order and size while a run is under way.
    std::vector<std::size_t> batch;
    std::size_t position = 0, batchStart = 0;
    int progressSteps = 0;
    std::function<void()> onEvents;
};

// Writes a file at a full path, folders made.
inline std::string WriteAt(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps the line ends exactly as given. The unnamed stream closes at the end of
    // this statement, so the file is complete before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class ImportWindowTest : public ProgramTest {
protected:
    ImportWindowTest() {
        controls.Cmb_IPTFile = &iptFile;
        controls.Cmb_ImportDatafile = &dataFile;
        controls.Cmb_ParseCharacter = &parse;
        // The boxes are numbered from 1 to 7 as in the window; columns[0] exists to keep the
        // numbers equal and is not wired.
        for (int k = 1; k <= 7; ++k) controls.Cmb_Column[static_cast<std::size_t>(k)] = &columns[k];
        controls.Cmb_SourceField = &source;
        controls.Cmb_Destination = &destination;
        controls.Cmb_ImportFormats = &formats;
        controls.Cmb_ItemOption2 = &itemOption2;
        controls.Cmb_Frequency = &frequency;
        controls.Cmb_StartingAt = &startingAt;
        controls.Cmb_AutomaticThresholdFormula = &threshold;
        controls.Cmb_WhichDWU = &whichDwu;
        controls.Cmb_DeleteColumns = &deleteColumns;
        controls.Cmb_TraceLog = &traceLog;
        controls.Lst_Items = &items;
        controls.TV_Sites = &tree;
        controls.Opt_DateStyle = &dateStyle;
        controls.Opt_DoFrequency = &doFrequency;
        controls.Opt_DateLimit = &dateLimit;
        controls.opt_IrriType = &irriType;
        controls.Opt_Process = &process;
        season.folder = SeasonFolder();
        std::filesystem::create_directories(season.folder);
    }

    // A definition in the shared folder: a new one with the standard items
    // plus the extra item lines.
    std::string Definition(const std::string& name, const std::vector<std::string>& extra = {}) {
        const std::string path = SharedFullPath(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The three standard items take O1 to O3, so extra item lines start at O4. The bare name
        // is returned, not the path, because that is what a site's definition setting holds.
        std::vector<std::string> lines{
            "DELIMIT~0~,",          "LATEST~0~1",           "SAMEDAY~0",  "FREQ1~0",     "WHERE~",
            "ARRAYID~~Col0",        "DATATYPE~2~0~Col1",    "POSTGAIN~0", "DATELIMIT~0", "O1~1~Col1~DATE~0~~G~0~0",
            "O2~1~1~TYPE~0~~G~0~0", "O3~1~9999~SN~0~~G~0~0"};
        for (const std::string& line : extra) lines.push_back(line);
        WriteAt(path, Lines(lines));
        return name;
    }
    std::string Data(const std::string& name, const std::string& text) {
        WriteAt(SeasonFullPath(name), text);
        return name;
    }
    // The site's settings shown, as at activation.
    void Open(std::unique_ptr<ImportWindowLogic>& logic) {
        // A second Open replaces the logic but keeps the same controls and season, so a test can
        // reopen the window on changed files. The engine gets the memory site before activation,
        // and imported records end up in site.records.
        logic = std::make_unique<ImportWindowLogic>(controls, season);
        logic->Load();
        logic->Engine().SetSite(&site);
        logic->Activate();
    }

    FakeListControl iptFile{ListKind::ComboBox};
    FakeListControl dataFile{ListKind::ComboBox};
    FakeListControl parse{ListKind::ComboBox};
    FakeListControl columns[8] = {FakeListControl{ListKind::ComboBox, 2}, FakeListControl{ListKind::ComboBox, 2},
                                  FakeListControl{ListKind::ComboBox, 2}, FakeListControl{ListKind::ComboBox, 2},
                                  FakeListControl{ListKind::ComboBox, 2}, FakeListControl{ListKind::ComboBox, 2},
                                  FakeListControl{ListKind::ComboBox, 2}, FakeListControl{ListKind::ComboBox, 2}};
    FakeListControl source{ListKind::ComboBox};
    FakeListControl destination{ListKind::ComboBox};
    FakeListControl formats{ListKind::ComboBox, 2};
    FakeListControl itemOption2{ListKind::ComboBox, 2};
    FakeListControl frequency{ListKind::ComboBox};
    FakeListControl startingAt{ListKind::ComboBox};
    FakeListControl threshold{ListKind::ComboBox};
    FakeListControl whichDwu{ListKind::ComboBox, 2};
    FakeListControl deleteColumns{ListKind::ComboBox, 2};
    FakeListControl traceLog{ListKind::ComboBox, 2};
    FakeListControl items{ListKind::ListBox};
    FakeTreeControl tree;
    FakeOptionGroup dateStyle{{0, 1, 2, 3, 4, 5, 6, 7}};
    FakeOptionGroup doFrequency{{0, 1}};
    FakeOptionGroup dateLimit{{0, 1, 2, 3}};
    FakeOptionGroup irriType{{0, 1, 2}};
    FakeOptionGroup process{{0, 1, 2, 3, 4, 5}};
    // Holds plain pointers to the control members above, so the logic built on it must not outlive
    // the fixture.
    ImportWindowControls controls;
    FakeImportSeason season;
    MemorySite site;
};

}  // namespace terva::test
