// What the report engine hands down at start-up: the columns of a report's
// SQL records, as the field source the formulas read in such a run.
#include "base/kernel/program_context.h"
#include "formulas/evaluate.h"
#include "reports/page_writer.h"
#include "reports/report_writer.h"

namespace terva {

namespace {

// The writer whose SQL run is set up; no fields while there is none.
class ReportFields : public IFieldSource {
public:
    bool GetFieldNumber(std::string_view name, int& number) override {
        ReportWriter* writer = ActiveReportWriter();
        return writer != nullptr && writer->GetFieldNumber(name, number);
    }
    Variant GetFieldByNumber(int number) override {
        ReportWriter* writer = ActiveReportWriter();
        return writer != nullptr ? writer->GetFieldByNumber(number) : Variant();
    }
};

ReportFields& TheReportFields() {
    static ReportFields fields;
    return fields;
}

}  // namespace

ReportsHooks& ReportsHooksOf() {
    static ReportsHooks hooks;
    return hooks;
}

void RegisterDesignerWebOutput();

void WireReportsLayer() {
    // The report designer's Build Web runs on the web build.
    RegisterDesignerWebOutput();
    AddDefaultFormulaSources("reports", [](FormulaSources& sources) { sources.exportFields = &TheReportFields(); });
    // A parser made before this wiring takes the source too.
    if (CEvaluate* parser = Program().Existing<CEvaluate>()) {
        FormulaSources sources = parser->Sources();
        sources.exportFields = &TheReportFields();
        parser->SetSources(sources);
    }
}

}  // namespace terva
