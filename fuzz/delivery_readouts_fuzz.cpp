// Types arbitrary texts into the site delivery window's pumping and emitter
// boxes (one line a box: area, volume, time, row, emitter and plant
// spacing, wet width, emitter rate) and leaves each. Nothing may crash, and
// a pumping volume worked out without a message is a number.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "layouts/op_codes.h"
#include "runtime/controls/text_controls.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule/site_delivery.h"

namespace {

class Box : public terva::ITextControl {
public:
    terva::TextControlKind Kind() const override { return terva::TextControlKind::TextBox; }
    std::string Name() const override { return "Txt_Site"; }
    std::string Tag() const override { return {}; }
    std::string Text() const override { return text; }
    void SetText(std::string_view t) override { text = t; }
    bool Visible() const override { return true; }
    void SetVisible(bool) override {}
    std::int32_t BackColor() const override { return 0; }
    void SetBackColor(std::int32_t) override {}
    void SetToolTipText(std::string_view) override {}
    int SelStart() const override { return 0; }
    void SetSelText(std::string_view t) override { text += t; }
    std::string text;
};

class NoView : public terva::ISiteDeliveryView {
public:
    bool Checked(int) const override { return false; }
    void SetChecked(int, bool) override {}
    void EnableCommands(bool, bool, bool) override {}
    void EnableDripFrame(bool) override {}
    void EnableDisplayUnit(int, bool) override {}
    void HideWindow() override {}
    void ShowCrops(long) override {}
};

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    terva::fuzz::StartQuietProgram("delivery-fuzz");
    terva::LoadConfigureFiles();
    terva::InitialiseUnits();
}

bool IsMessage(const std::string& text) {
    return text == "Hours=0" || text == "Area=0" || text == "RowSpace=0" || text == "EmitSpace=0";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StartOnce();
    std::vector<Box> boxes(terva::kDeliveryFields);
    std::vector<Box> readouts(8);
    terva::SiteDeliveryControls c;
    for (int i = 0; i < terva::kDeliveryFields; ++i)
        c.site[static_cast<std::size_t>(i)] = &boxes[static_cast<std::size_t>(i)];
    for (int i = 0; i < 8; ++i) c.calculated[static_cast<std::size_t>(i)] = &readouts[static_cast<std::size_t>(i)];
    NoView view;
    terva::SiteDeliveryLogic logic(c, view);
    logic.Load();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (int i : {1, 2, 3, 6, 7, 8, 9, 29}) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        boxes[static_cast<std::size_t>(i)].SetText(start < input.size() ? input.substr(start, end - start) : "");
        logic.SiteChange(i);
        logic.SiteLostFocus(i);
        start = end + 1;
    }
    // Each read-out needs its own inputs, so messages and figures may stand
    // side by side; a volume worked out with no message must be a number.
    int messages = 0;
    for (int i = 4; i <= 7; ++i) messages += IsMessage(readouts[static_cast<std::size_t>(i)].text) ? 1 : 0;
    if (!std::isfinite(logic.Box(2).ValueD()) && messages == 0) std::abort();
    return 0;
}
