// What the graph layer hands down at start-up: the system options' reload
// marks the graph-report files for reading again, the reports name their
// operations by the layouts' code table, and every readings store gets its
// graph object.
#include "editors/site_editor/site_editor_hooks.h"
#include "graphs/engine/vq_graph.h"
#include "graphs/reports/graph_reports.h"
#include "graphs/reports/graph_reports_window.h"
#include "graphs/reports/report_site.h"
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
    // The preview prints a report of the graph-reports window through it.
    ReportHooksOf().graphReportsDoCommand = [](int command) {
        if (GraphReportsLogic* window = LoadedGraphReports()) window->DoCommand(command);
    };
    ReadingsHooks().makeGraph = []() -> std::unique_ptr<IReadingsGraph> { return std::make_unique<CVQGraph>(); };
    // The site editor lists the reports a site may print, without placeholders.
    SiteEditorHooksOf().loadGraphReportNames = [](IListControl& list) { GReports().LoadNames(list, 2); };
}

}  // namespace terva
