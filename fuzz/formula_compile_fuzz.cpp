// Compiles and runs arbitrary formula texts on a fresh parser with every
// source plugged in: a failed compile or run must be reported, never crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/formulas/formula_fakes.h"
#include "app/program_objects.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "formulas/evaluate.h"
#include "fuzz_support.h"

namespace {

void StartOnce() {
    // The flag is set before the work below, so the program is started once per process, however
    // many inputs run.
    static bool started = false;
    if (started) return;
    started = true;
    const auto home = terva::fuzz::FuzzHome("formula");
    std::filesystem::create_directories(home);
    terva::ProgramContext& p = terva::StartProgram(home.string());
    terva::fuzz::EndProgramAtExit(home);
    p.SetUi(std::make_unique<terva::fuzz::SilentUi>());
    p.SetTraceSink(std::make_unique<terva::fuzz::DroppedTrace>(false));
    // The clock stands still at noon of day 45000, the day held by PDATE, so an input gives the
    // same result whenever it is run.
    p.SetClock([] { return 45000.5; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    if (size == 0) return 0;
    const bool logical = (data[0] & 1) != 0;
    // The first byte is split: bit 0 chooses logical, bits 1 to 6 the scope, and bit 7 is ignored.
    // Byte 0x0B gives logical true and scope 5, which SetScope below receives as 5 << 1 | 1 = 11;
    // bit 0 of that value is set for every input.
    const int scope = (data[0] >> 1) & 0x3F;
    const std::string formula(reinterpret_cast<const char*>(data + 1), size - 1);

    terva::test::FakeFields site;
    site.Add("PDATE", 45000.0);
    site.Add("NOTE", "text");
    site.Add("EMPTY", terva::Variant::Null());
    terva::test::FakeFields grid;
    grid.Add("G1", 3.0);
    terva::test::FakeReadings readings;
    readings.records = 5;
    readings.AddRow("SW");
    readings.cells[{1, 1}] = 10;
    terva::test::FakeSeasonFiles seasonFiles;
    terva::test::FakeLookups lookups;
    terva::test::FakeRates rates;
    // The sources hold plain pointers to the fakes above. The fakes are declared before the
    // parser, so they are destroyed after it and the pointers stay valid for its whole life.
    terva::FormulaSources sources;
    sources.site = &site;
    sources.sitesGrid = &grid;
    sources.exportFields = &grid;
    sources.readings = &readings;
    sources.seasonFiles = &seasonFiles;
    sources.lookups = &lookups;
    sources.rates = &rates;

    terva::CEvaluate parser;
    parser.SetSources(sources);
    parser.SetScope(scope << 1 | 1);
    parser.AssignValue("A", 2);
    parser.AssignText("T", "12 mm");
    parser.AssignValue("TYMAX", 100);
    parser.SetCurrentDate(45001);

    parser.Evaluate(formula, logical);
    (void)parser.ErrorDescription();
    parser.SetLogical(logical);
    if (parser.CompileExpression(formula)) {
        // The second run meets whatever state the first left in the parser.
        parser.EvaluateCompiledExpression();
        parser.EvaluateCompiledExpression();
        (void)parser.RPNExpression();
    }
    (void)parser.ErrorDescription();
    (void)parser.FindVariable(formula);
    (void)parser.FindTextVariable(formula);
    parser.EvaluateCoordinate(terva::Variant(formula));
    return 0;
}
