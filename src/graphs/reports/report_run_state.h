#pragma once
// The run state of the report interpreter, shared by its parts.
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "formulas/linear.h"

namespace terva {

class CVQGraph;
class CCanvas;

struct ReportRunState {
    static constexpr int kMaxIfLevel = 10;
    int IFLevel = 0;
    std::array<bool, kMaxIfLevel + 1> IFActive{};
    std::array<bool, kMaxIfLevel + 1> IFNotDone{};
    std::array<std::string, kMaxIfLevel + 1> SelectText{};
    std::string LastReportName;
    bool ReRunAllowed = false;
    bool ReRunning = false;
    bool CopyCommentAfterRun = false;
    bool ReportRunStarted = false;
    long SavedListID = 0;
    CVQGraph* Graph = nullptr;
    CCanvas* Canvas = nullptr;
    int ItemInProgress = 0;
    // Reports being run, the outermost first: an include deeper than the
    // bound is refused.
    int IncludeDepth = 0;
    int InitialiseDepth = 0;
    // Block levels left unbalanced in this run.
    bool Unbalanced = false;
    std::unique_ptr<CLinear> Lines;
};

}  // namespace terva
