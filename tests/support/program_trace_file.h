#pragma once
// The program's own trace file, at the levels its settings give, in place of
// the test program's recording of every line: for window tests that read no
// trace line. Recording every level formats thousands of lines a user's run
// never writes, four tenths of such a test's time.
#include <memory>

#include "base/kernel/program_context.h"
#include "runtime/trace/trace_file.h"

namespace terva::test {

inline void TraceAsTheProgramDoes() { Program().SetTraceSink(std::make_unique<TraceFile>()); }

}  // namespace terva::test
