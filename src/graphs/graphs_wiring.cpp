// What the graph layer hands down at start-up: the system options' reload
// marks the graph-report files for reading again, and the reports name their
// operations by the layouts' code table.
#include "graphs/reports/graph_reports.h"
#include "layouts/op_codes.h"
#include "options/system_options.h"

namespace terva {

namespace {

class LayoutOpCodes : public IReportOpCodes {
public:
    std::int16_t GetOpCode(std::string_view text, std::string_view caller) override {
        return OpCodes().GetOpCode(text, caller);
    }
    std::string PublicOpCode(int code) override { return OpCodes().PublicOpCode(code); }
};

}  // namespace

void WireGraphsLayer() {
    SystemOptions().hooks.reloadReports = [] { GReports().ReLoadReports(); };
    BindReportOpCodes([] {
        static LayoutOpCodes codes;
        return static_cast<IReportOpCodes*>(&codes);
    });
}

}  // namespace terva
