#pragma once
// A trace sink for benchmarks: only error lines are built, and none is kept.
#include <string_view>

#include "runtime/kernel/trace.h"

namespace terva::bench {

class QuietTrace : public ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int lineType) const override { return lineType == TraceError; }
};

}  // namespace terva::bench
