// The report designer's web output: each build runs on a web build of its
// own, attached to the designer's writer before the run is set up, so that
// the run's page set-up and pictures go through it.
#include <functional>
#include <memory>

#include "reports/designer/export_logic.h"
#include "reports/web/web_build.h"

namespace terva {

namespace {

class DesignerWebOutput : public IReportWebOutput {
public:
    void Attach(ReportWriter& writer, const Choices& choices) override {
        build_.reset();
        build_ = std::make_unique<WebBuild>(writer);
        WebBuildOptions& options = build_->Options();
        options.rssAllowHTML = choices.rssHTML;
        options.emailHTML = choices.emailHTML;
        options.googleMapKey = choices.mapKey;
        options.graphBackColour = choices.graphBackColour;
        // The designer's builds always pack the KML, with the icons its
        // pictures step collects.
        build_->SetKmzWanted(true);
        view_.mark = choices.markOutput;
        view_.ticked = choices.showOutputTicked;
        build_->SetView(&view_);
        writer_ = &writer;
    }
    void Detach(ReportWriter& writer) override {
        if (&writer != writer_) return;
        build_.reset();
        writer_ = nullptr;
    }
    void DoImagesRequired(ReportWriter& writer) override { Build(writer).DoImagesRequired(); }
    void DoHTMLOutput(ReportWriter& writer) override { Build(writer).DoHTMLOutput(); }
    void XMLOutput(ReportWriter& writer, bool kmz) override {
        WebBuild& build = Build(writer);
        build.SetKmzWanted(kmz);
        build.XMLOutput();
    }
    Outcome EndBuild(ReportWriter& writer) override {
        WebBuild& build = Build(writer);
        // The designer shows them in its one box.
        build.ProblemsTold();
        return {!build.WriteFailed(), build.Problems()};
    }
    std::string OutputURL(ReportWriter& writer, int kind, bool full) override {
        return Build(writer).OutputURL(kind, full);
    }

private:
    struct View : IWebBuildView {
        void MarkOutput(int kind, bool producing) override {
            if (mark) mark(kind, producing);
        }
        void ShowOutputTicked(int kind, bool ticked) override {
            if (this->ticked) this->ticked(kind, ticked);
        }
        std::function<void(int, bool)> mark;
        std::function<void(int, bool)> ticked;
    };
    // A writer not yet attached (the address shown before any build) gets its build now.
    WebBuild& Build(ReportWriter& writer) {
        if (writer_ != &writer || !build_) Attach(writer, {});
        return *build_;
    }
    // One build at a time, on the writer of the designer that runs it.
    std::unique_ptr<WebBuild> build_;
    ReportWriter* writer_ = nullptr;
    View view_;
};

}  // namespace

void RegisterDesignerWebOutput() {
    static DesignerWebOutput output;
    ReportWebOutput() = &output;
}

}  // namespace terva
