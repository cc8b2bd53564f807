// The delivery figures derived from the site's irrigation geometry and
// latest state, the volume worked out from the emitters, and the tidy
// emitter default boxes.
#include <charconv>
#include <exception>

#include "base/text/line_parsing.h"
#include "base/vb/variant.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "predict/predictions/predictions_window.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/text_controls.h"
#include "runtime/language/language.h"
#include "runtime/system/questions.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

constexpr std::int16_t kDwuCode = 10;
constexpr std::int16_t kAmountCode = 11;
constexpr std::int16_t kAreaCode = 12;
constexpr std::int32_t kCalculateVolumeText = 34254;

// A box without a value, or with the missing mark, has nothing to subtract.
bool Missing(const Variant& v) {
    if (v.IsEmpty() || v.IsNull()) return true;
    if (v.IsText() && v.ToText().empty()) return true;
    return NumberOrZero(v) <= MissingValue;
}

}  // namespace

// Fills the labels one after another through show, which takes each figure as a function so that a
// failure while working it out stays with that label.
void PredictionsLogic::ShowDeliveryValues() {
    // Each figure stands alone: one that cannot be worked out shows "-" and
    // the others are still filled.
    const auto difference = [this](std::string_view a, int ia, std::string_view b, int ib) {
        const Variant va = Box(a, ia).Value();
        const Variant vb = Box(b, ib).Value();
        if (Missing(va) || Missing(vb)) return std::string("-");
        // With 30 in the first box and 12 in the second, the label shows 18 in the amount format.
        return MyFormatN(Variant(NumberOrZero(va) - NumberOrZero(vb)), "", kAmountCode, true);
    };
    // A figure the site's geometry cannot give shows "-"; the failure is
    // traced, not boxed, as it would come back at every refresh.
    const auto show = [this](std::string_view name, int index, const std::function<std::string()>& text) {
        std::string shown;
        try {
            shown = text();
        } catch (const std::exception& e) {
            shown = "-";
            PredictionsTrace("ShowDeliveryValues:" + std::string(name) + "(" + std::to_string(index) +
                             "): " + e.what());
        }
        // Setting the label is a step of its own, reached both with a figure and with the dash.
        PredictionsStep("ShowDeliveryValues", [&] { view_.Text(name, index).SetText(shown); });
    };
    // Has to come first, ahead of the geometry figures. If it fails, the method returns and every
    // label keeps its earlier text.
    if (!PredictionsStep("ShowDeliveryValues", [&] { source_.DoAreaStuff(); })) return;
    show("lbl_Current", 10, [&] { return difference("lbl_Limits", 0, "lbl_Limits", 1); });
    show("lbl_Current", 11, [&] { return source_.Available(BoxNumber("lbl_Current", 1)); });
    // Copies the text just put into label 11, so it must stay after it. A dash there becomes a
    // dash here.
    show("lbl_Current", 12, [&] { return view_.Text("lbl_Current", 11).Text(); });
    show("lbl_Current", 14, [&] {
        const Variant last = Box("lbl_Current", 6).Value();
        const Variant previous = Box("lbl_Current", 8).Value();
        // A difference needs both readings. With one missing, the mark itself would enter the
        // subtraction and give a meaningless figure.
        if (Missing(last) || Missing(previous)) return std::string("-");
        return FormatTimeOrValue(Variant(NumberOrZero(last) - NumberOrZero(previous)), Variant("AMT"), true);
    });
    show("lbl_Current", 13, [&] { return difference("lbl_Current", 2, "lbl_Current", 1); });
    show("lbl_Calculated", 6, [&] { return MyFormatN(Variant(source_.WetArea()), "", kAreaCode, true); });
    show("lbl_Calculated", 0, [&] { return source_.EquivalentDepth(0); });
    show("lbl_Calculated", 3, [&] { return source_.EquivalentDepth(1); });
    const struct {
        int index;
        const char* units;
        const char* interval;
    } rates[] = {{1, "VOL", "hr"}, {2, "AMT", "hr"}, {4, "VOL", "day"}, {5, "AMT", "day"}};
    // The rates fill the places between the two equivalent depths, 0 and 3: volume then amount per
    // hour in 1 and 2, and the same per day in 4 and 5.
    for (const auto& r : rates) {
        show("lbl_Calculated", r.index, [&] { return source_.DeliveryRate(0, r.units, r.interval); });
    }
    show("lbl_EmitterCount", -1, [&] { return source_.DeliveryValue(1); });
    show("lbl_BowlArea", -1, [&] { return source_.DeliveryValue(2); });
    show("lbl_VolumePerPlant", -1, [&] { return source_.DeliveryValue(5); });
    show("lbl_EmittersPerPlant", -1, [&] { return source_.DeliveryValue(4); });
    show("Lbl_DWU", 9, [&] { return MyFormatN(Variant(source_.MaxApplicationRate()), "", kDwuCode, true); });
    show("lbl_DeliverAmount", -1, [&] {
        // Only the number at the start of the box is used, so "30 cm" is read as 30.
        const double depth = LeadingNumberOf(view_.Text("Txt_Depth").Text());
        return Variant(source_.IrrigationQuantity(depth, Chosen("Opt_IrrigationUnitsCopy"))).ToText();
    });
}

// Works the volume out from the boxes and offers it in a question; box 2 changes only on a yes.
void PredictionsLogic::CalculateVolume() {
    PredictionsStep("CalculateVolume", [&] {
        const float r = static_cast<float>(BoxNumber("txt_Irrigation", 3) / 100);
        const float e = static_cast<float>(BoxNumber("txt_Irrigation", 4) / 100);
        const float q = static_cast<float>(BoxNumber("txt_Irrigation", 5));
        // The first zero in the order r, e, q picks the message, so with all three at zero only
        // 33202 is shown. The test also keeps r and e from being a zero divisor below.
        const int refused = r == 0 ? 33202 : e == 0 ? 33203 : q == 0 ? 33204 : 0;
        if (refused != 0) {
            MyMsgBox(GetLanguageText(refused));
            return;
        }
        const float rate = q / (r * e);
        // With 100, 50 and 2 in boxes 3 to 5, r is 1, e is 0.5 and the rate is 4. Boxes 0 and 1
        // holding 3 and 2 then give 3 * 2 * 4 * 24 * 10 = 5760.
        const double volume = BoxNumber("txt_Irrigation", 0) * BoxNumber("txt_Irrigation", 1) * rate * 24 * 10;
        if (!AskYesNo(GetLanguageText(kCalculateVolumeText) + " " +
                      FormatTimeOrValue(Variant(volume), Variant("VOL"), true)))
            return;
        Box("txt_Irrigation", 2).SetValue(Variant(volume));
        // The site is marked as changed only once the box holds the new volume, and the delivery
        // figures are refreshed last.
        SetSiteDirty();
        ShowDeliveryValues();
    });
}

// Reads the number at the start of a text and ignores what follows, such as a unit. A point or a
// comma serves as the decimal mark, so " -2,5 m" gives -2.5. Text without a leading number gives
// 0.
double LeadingNumberOf(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    std::string number;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) number += text[at++];
    bool mark = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            number += c;
        } else if ((c == '.' || c == ',') && !mark) {
            // Only one mark is taken and a second ends the number: "1,234.5" is read as 1.234, as
            // commas are not thousands separators here.
            mark = true;
            number += '.';
        } else {
            break;
        }
    }
    double value = 0;
    // std::from_chars accepts a leading minus but no plus, so "+3" would otherwise give 0.
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    // The error result needs no test: on failure, from a lone sign or a number out of range, value
    // keeps its 0.
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

// Rewrites each box as a number with one decimal and its unit, so "1.6" in the first box becomes
// "1.6 l/hr". It can run again on its own output, because LeadingNumberOf drops the unit before it
// is added anew. An empty box becomes zero with its unit.
void PredictionsLogic::FormatDripperBoxes() {
    const char* const units[] = {" l/hr", " m", " m"};
    for (int i = 0; i < 3; ++i) {
        PredictionsStep("FormatDripperBoxes", [&] {
            ITextControl& box = view_.Text("txt_Drippers", i);
            box.SetText(Format(LeadingNumberOf(box.Text()), "0.0") + units[i]);
        });
    }
}

}  // namespace terva
