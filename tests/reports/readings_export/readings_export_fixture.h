/*
 * Sets up the export logic with fake controls, sites, clipboard and printer for the tests built on
 * it. SetUp installs the printer keeper, binds the controls and then loads the stored choices,
 * since loading fills the bound controls. A test adds its sites, runs a command and reads the
 * result from the clipboard's text or from the calls logged by a recording device. TearDown takes
 * the printer keeper away again.
 */
#pragma once
// The readings export logic over sites held in memory, on an A4 page at
// 254 dpi (100 pixels a cm) whose drawing is read back from the device's log.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/vb/vb_format.h"
#include "draw/printer_keeper.h"
#include "draw/program_printer.h"
#include "draw/recording_device.h"
#include "reports/readings_export/fake_export_sources.h"
#include "reports/readings_export/readings_export.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"

namespace terva::test {

class ReadingsExportTest : public ProgramTest {
protected:
    void SetUp() override {
        auto keeper = std::make_unique<MemoryPrinterKeeper>();
        keeper->printers = {{"Laser1", "Generic PCL", "CUPS"}};
        keeper->printerName = "Laser1";
        // Kept before the move, which hands ownership over; the pointer is good until TearDown
        // takes the keeper out.
        printer = keeper.get();
        SetPrinterKeeper(std::move(keeper));
        seasons.folder = program.Home() + "S1";
        for (std::size_t i = 0; i < margins.size(); ++i) controls.txtMargin[i] = &margins[i];
        controls.txtColWidth = {&widths[0], &widths[1]};
        logic.Bind(controls);
        logic.ControlsLoad();
        logic.clipboardSink = [this] { return clipboard.Sink(); };
    }
    void TearDown() override {
        // The program printer goes first, while the keeper is still in place.
        ReleaseProgramPrinter();
        SetPrinterKeeper(nullptr);
    }

    // The returned reference points into the vector, so the next AddSite may make it invalid.
    FakeSite& AddSite(long id, int records, const std::string& farm = "Farm") {
        FakeSite site;
        site.id = id;
        site.name = "Site " + std::to_string(id);
        site.farm = farm;
        site.readings.records = records;
        seasons.sites.push_back(site);
        return seasons.sites.back();
    }
    // Margins 1 cm, label 2.5, data 1.5: the A4 page leaves 19 cm of width.
    void Geometry(bool pwp) {
        // 19 cm less the 2.5 cm label leaves 16.5 cm, the width of 11 data columns of 1.5 cm.
        logic.Margin(0).SetValue(Variant(1.0));
        logic.Margin(1).SetValue(Variant(1.0));
        logic.ColWidth(0).SetValue(Variant(2.5));
        logic.ColWidth(1).SetValue(Variant(1.5));
        logic.Choices().showPWP = pwp;
    }
    // The texts drawn in cells, in order.
    static std::vector<std::string> Cells(const draw::RecordingDevice& device) {
        std::vector<std::string> texts;
        for (const draw::DeviceCall& call : device.Calls()) {
            if (call.op != "DrawText") continue;
            // The drawn text is what stands between the first two quote marks of the logged
            // arguments.
            const auto open = call.args.find('"');
            const auto close = call.args.find('"', open + 1);
            texts.push_back(call.args.substr(open + 1, close - open - 1));
        }
        return texts;
    }
    static int Count(const std::vector<std::string>& texts, const std::string& text) {
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }

    FakeExportSeasons seasons;
    // Built from a reference to seasons, so it has to be declared after it.
    ReadingsExportLogic logic{seasons};
    std::array<FakeTextControl, 6> margins;
    std::array<FakeTextControl, 2> widths;
    ReadingsExportControls controls;
    MemoryClipboard clipboard;
    MemoryPrinterKeeper* printer = nullptr;
    ScriptedDialogs dialogs;
    draw::RecordingSurface page{"Pic_HiddenPicture", 2100, 2970, 254};
};

}  // namespace terva::test
