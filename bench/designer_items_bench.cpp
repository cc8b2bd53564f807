// The report designer's item list in a 1,000-item definition: choosing the
// Detail section (its record and list loaded) and moving its last item down
// into the Columns and back, beside a plain loop that lists the same titles
// and moves the same record in a vector.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "reports/designer/designer_fakes.h"
#include "reports/report_writer.h"
#include "runtime/units/code_tables.h"

namespace {

// Must be a multiple of 10 and not 0. The section index is n / (kItems / 10), which would run past
// the ten sections for a count such as 1,005.
constexpr int kItems = 1000;
// The ten listed sections hold 100 items each.
constexpr int kSections[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11};

// The order matters: the folder must exist before the code table is copied into it, and the copy
// must be there before LoadAlignCodes runs.
void StartOnce() {
    static const bool started = [] {
        const std::string folder = terva::bench::StartSeasonsFolder();
        terva::Program().SetTraceSink(std::make_unique<terva::bench::QuietTrace>());
        std::ifstream in(std::string(TERVA_RESOURCES_DIR) + "/OPCODES2.TXT", std::ios::binary);
        std::stringstream codes;
        codes << in.rdbuf();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is loaded. No separator is added, so the folder name has to end in
        // one.
        std::ofstream(folder + "OPCODES2.TXT") << codes.str();
        terva::LoadAlignCodes();
        return true;
    }();
    (void)started;
}

void Fill(terva::ReportWriter& writer) {
    for (int n = 0; n < kItems; ++n) {
        writer.AddPrintObject();
        // Items are numbered from 1, so the count is also the index of the item just added.
        terva::ReportItem& item = writer.Definition().Item(writer.Definition().ItemCount);
        item = terva::ReportItem{};
        item.Active = true;
        // For n = 437 the index is 437 / 100 = 4, which gives section 5.
        item.Section = kSections[n / (kItems / 10)];
        // Lines and boxes: a run's preparation has no formula to look up.
        item.OpCode = 30;
        item.Title = "Item " + std::to_string(n + 1);
        item.Options = terva::kDefaultItemOptions;
    }
}

// Finds the list entry by the section number stored with it, not by its position, then runs the
// click handler that loads the section.
void Choose(terva::test::DesignerFakes& fakes, terva::DesignerEditing& editing, int section) {
    for (int n = 0; n < fakes.sections.ListCount(); ++n) {
        if (fakes.sections.ItemData(n) == section) fakes.sections.SetListIndex(n);
    }
    editing.SectionsClick();
}

void BM_ListAndMove1000Items(benchmark::State& state) {
    StartOnce();
    terva::ReportWriter writer;
    Fill(writer);
    terva::test::DesignerFakes fakes;
    terva::DesignerEditing editing(writer);
    editing.Bind(fakes.Controls());
    editing.LoadSectionsListBox();
    for (auto _ : state) {
        Choose(fakes, editing, terva::report_section::Detail);
        fakes.items.SetListIndex(fakes.items.ListCount() - 1);
        editing.ItemsClick();
        // Down followed by Up leaves the item where it began, so every pass starts from the same
        // definition.
        editing.EditCommand(terva::edit_command::Down);
        editing.EditCommand(terva::edit_command::Up);
        if (fakes.items.ListCount() != 100) state.SkipWithError("the item did not come back");
    }
}
BENCHMARK(BM_ListAndMove1000Items)->Unit(benchmark::kMillisecond);

struct PlainItem {
    int section;
    std::string title;
};

void BM_ListAndMove1000ItemsFloor(benchmark::State& state) {
    std::vector<PlainItem> items;
    for (int n = 0; n < kItems; ++n) items.push_back({kSections[n / (kItems / 10)], "Item " + std::to_string(n + 1)});
    for (auto _ : state) {
        std::vector<std::string> listed;
        int first = 0;
        for (std::size_t n = 0; n < items.size(); ++n) {
            if (items[n].section != 5) continue;
            if (listed.empty()) first = static_cast<int>(n);
            listed.push_back(items[n].title);
        }
        // Relies on a section's items lying side by side. Section 5 fills indexes 400 to 499, so
        // this is 400 + 100 - 1 = 499, titled "Item 500".
        PlainItem& moved = items[static_cast<std::size_t>(first) + listed.size() - 1];
        moved.section = 7;
        // With the moved item counted in, this list holds 101 titles.
        std::vector<std::string> columns;
        for (const PlainItem& item : items) {
            if (item.section == 7) columns.push_back(item.title);
        }
        // Put back so that the next pass finds 100 items in section 5 again.
        moved.section = 5;
        benchmark::DoNotOptimize(listed);
        benchmark::DoNotOptimize(columns);
    }
}
BENCHMARK(BM_ListAndMove1000ItemsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
