// Running compiled code must not allocate: counted through the global
// allocation functions of this test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "formula_fakes.h"
#include "formulas/evaluate.h"
#include "support/test_program.h"

namespace {
// Counts calls of the operator new below; the default array form goes through it as well.
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    ++allocations;
    // malloc(0) may return null, which would look like a failure here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The memory came from malloc, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace terva {
namespace {

// Admits no trace level and drops what is written, so the sink adds nothing to the count.
class QuietTrace : public ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int) const override { return false; }
};

TEST(FormulaRun, CompiledCodeRunsWithoutAllocating) {
    test::TestProgram program;
    Program().SetTraceSink(std::make_unique<QuietTrace>());
    test::FakeFields site;
    site.Add("F", 4.0);
    test::FakeReadings readings;
    readings.AddRow("SW");
    readings.cells[{1, 1}] = 10;
    readings.records = 1;
    FormulaSources sources;
    sources.site = &site;
    sources.readings = &readings;
    CEvaluate& vq = VQ();
    vq.SetSources(sources);
    vq.SetScope(scope::Dictionary | scope::Site);
    vq.AssignValue("A", 2);
    vq.AssignText("B", "3");
    // (2 + 3) * 4 = 20, less MAX(2, 1) = 2, plus NOT 0 = -1, plus (30 + 10) / 2 - 10 = 10, plus
    // PI.
    ASSERT_TRUE(
        vq.CompileExpression("(A + B) * F - MAX(A, 7 MOD 3) + IF(A > 1, NOT 0, 5 / A) + GDD(30, 10, 10, 0) + PI"));
    const Variant first = vq.EvaluateCompiledExpression();
    // Read after the first run, so that compiling and that run stay out of the count.
    const long before = allocations.load();
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(vq.EvaluateCompiledExpression(), first);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(first, Variant(20 - 2 - 1 + 10 + 3.14159265358979));
}

}  // namespace
}  // namespace terva
