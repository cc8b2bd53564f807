// The readings export reads its choices back from section "ReadingsExport"
// of the local settings, which a user or another copy of the program may
// have written anything into. Each input line "key=value" is stored there;
// the window's choices must then load, and a text run and a preview of a
// few sites must end, without a crash or a run left going.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/reports/readings_export/fake_export_sources.h"
#include "draw/printer_keeper.h"
#include "draw/recording_device.h"
#include "fuzz_support.h"
#include "reports/readings_export/readings_export.h"
#include "runtime/controls/text_controls.h"
#include "runtime/settings/settings.h"

namespace {

class Box : public terva::ITextControl {
public:
    terva::TextControlKind Kind() const override { return terva::TextControlKind::TextBox; }
    std::string Name() const override { return "Txt_margin"; }
    std::string Tag() const override { return {}; }
    std::string Text() const override { return text; }
    void SetText(std::string_view t) override { text = t; }
    bool Visible() const override { return true; }
    void SetVisible(bool) override {}
    std::int32_t BackColor() const override { return 0; }
    void SetBackColor(std::int32_t) override {}
    void SetToolTipText(std::string_view) override {}
    int SelStart() const override { return static_cast<int>(text.size()); }
    void SetSelText(std::string_view t) override { text += t; }
    std::string text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string home = terva::fuzz::StartQuietProgram("readings-export");
    static const bool printer = [] {
        terva::SetPrinterKeeper(std::make_unique<terva::MemoryPrinterKeeper>());
        return true;
    }();
    (void)printer;
    if (size > 4096) return 0;
    const std::string text = terva::fuzz::FileText(data, size);
    {
        terva::SettingsWriteBatch batch;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            const auto eq = line.find('=');
            if (eq != std::string::npos && eq > 0 && line.find_first_of("[]\r") == std::string::npos) {
                terva::SaveLocalSetting("ReadingsExport", line.substr(0, eq), terva::Variant(line.substr(eq + 1)));
            }
            start = end + 1;
        }
    }
    terva::test::FakeExportSeasons seasons;
    seasons.folder = home + "S1";
    for (long id = 1; id <= 3; ++id) {
        terva::test::FakeSite site;
        site.id = id;
        site.readings.records = static_cast<int>(id * 7);
        site.readings.keys = static_cast<int>(id - 1);
        seasons.sites.push_back(site);
    }
    terva::ReadingsExportLogic logic(seasons);
    std::array<Box, 8> boxes;
    terva::ReadingsExportControls c;
    for (std::size_t i = 0; i < 6; ++i) c.txtMargin[i] = &boxes[i];
    c.txtColWidth = {&boxes[6], &boxes[7]};
    logic.Bind(c);
    logic.ControlsLoad();
    logic.Choices().whichSite = 0;
    terva::test::MemoryClipboard clipboard;
    logic.clipboardSink = [&] { return clipboard.Sink(); };
    logic.DoCommand(6);
    terva::draw::RecordingSurface page("page", 210, 297, 25.4);
    logic.PrintReport(page, 1, 3);
    logic.PrintReport(page, 3, 3);
    if (logic.Running() != 0 || seasons.batchOpen) std::abort();
    // What was stored goes back to the settings in the window's own form.
    logic.ControlsSave();
    return 0;
}
