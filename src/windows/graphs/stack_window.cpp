#include "windows/graphs/stack_window.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "base/kernel/message_box.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/canvas/scale.h"
#include "draw/device.h"
#include "draw/styles/plot_styles.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"

namespace terva {

namespace {

constexpr const char* kSection = "GraphStylesStack";
// The words of the refusals and the question before stacking.
constexpr std::int32_t kTwoStylesText = 28512;
constexpr std::int32_t kMaxOverMinText = 28513;
constexpr std::int32_t kVswNumbersText = 28514;
constexpr std::int32_t kSetScalesText = 28515;
constexpr std::int32_t kStylesText = 28516;
struct BoxSetting {
    const char* key;
    const char* fallback;
};
constexpr std::array<BoxSetting, 4> kBoxSettings{{
    {"MaxVSW", "35"},
    {"MinVSW", "20"},
    {"PositionTop", "95"},
    {"PositionBottom", "10"},
}};

struct Sample {
    float vsw, x;
};
constexpr std::array<Sample, FrmStackLogic::kSampleCount> kSamples{{{29, 1}, {25, 5}, {30, 6}, {27, 9}}};

constexpr draw::Rgb Rgb(int r, int g, int b) { return static_cast<draw::Rgb>(r | (g << 8) | (b << 16)); }

// A box's number as typed in the user's language ("90,5" in French).
double Typed(const std::string& text) {
    const std::optional<double> number = ParseLocaleNumber(text);
    return number ? *number : Val(text);
}

// The styles file and the shared settings are read with "." as the decimal
// mark under every language: "66,7" would read as 66, and "32,5" as 325.
std::string StyleNumber(const std::string& typed) {
    const std::optional<double> number = ParseLocaleNumber(typed);
    if (!number) return typed;
    char buffer[64];
    return std::string(PlainNumberText(*number, buffer));
}

// The shared settings hold the boxes with a point, so users of two
// languages sharing one settings folder read the same figures. A number
// saved before that, as typed under a decimal comma ("32,5"), is still read.
std::optional<double> StoredNumber(const std::string& stored) {
    bool digits = false, mark = false;
    std::string plain;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if ((c == '.' || c == ',') && !mark) {
            mark = true;
            plain += '.';
            continue;
        } else if (!(i == 0 && (c == '-' || c == '+'))) {
            return std::nullopt;
        }
        plain += c;
    }
    if (!digits) return std::nullopt;
    return Val(plain);
}

std::string ShownBox(const std::string& stored) {
    const std::optional<double> number = StoredNumber(stored);
    return number ? NumberText(*number) : stored;
}

std::string Position(float value) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 1);
    return std::string(buffer, end.ptr);
}

}  // namespace

FrmStackLogic::FrmStackLogic(MPlotStyles& styles) : styles_(styles) {}

void FrmStackLogic::Controls_Load() {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] =
            ShownBox(GetSharedSetting(kSection, kBoxSettings[i].key, Variant(std::string(kBoxSettings[i].fallback))));
}

void FrmStackLogic::Controls_Save() const {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        SaveSharedSetting(kSection, kBoxSettings[i].key, Variant(StyleNumber(boxes[i])));
}

void FrmStackLogic::LoadNavigation() {
    entries.clear();
    for (int n = 1; n <= styles_.NumStyles; ++n) {
        if (!styles_.IsValidStyle(n)) continue;
        const PlotStyle& s = styles_.Style(n);
        if ((s.Type == 1 && n >= 26 && n <= 41) || s.Type == 6) entries.push_back({s.Name, n, n >= 26 && n <= 33});
    }
}

FrmStackLogic::ScaleFigures FrmStackLogic::ShowStyleScale(int entry) {
    ScaleFigures f;
    if (entry < 0 || entry >= static_cast<int>(entries.size())) return f;
    const PlotStyle& clicked = styles_.Style(entries[static_cast<std::size_t>(entry)].style);
    f.whichAxis = clicked.WhichAxis;
    const PlotStyle& shown = clicked.WhichAxis == 1 ? clicked : styles_.Style(0);
    f.relativeMax = shown.RelativeMax;
    f.relativeMin = shown.RelativeMin;
    f.scaleMax = shown.ScaleMax;
    f.scaleMin = shown.ScaleMin;
    return f;
}

int FrmStackLogic::TickedCount() const {
    int n = 0;
    for (const StackEntry& e : entries) n += e.ticked ? 1 : 0;
    return n;
}

StackReadoutTops PlaceStackReadouts(double pictureTop, double pictureHeight, double labelHeight,
                                    const std::string& relativeMax, const std::string& relativeMin, bool anyTicked,
                                    double vswBottomTop) {
    StackReadoutTops tops;
    const std::string* values[2] = {&relativeMax, &relativeMin};
    for (int i = 0; i < 2; ++i) {
        tops.relativeTop[i] = pictureTop + (100 - Val(*values[i])) * 0.01 * pictureHeight - labelHeight / 2;
    }
    tops.vswTop[0] = tops.relativeTop[0];
    tops.vswTop[1] = anyTicked ? tops.relativeTop[1] : vswBottomTop;
    return tops;
}

bool FrmStackLogic::StackEnabled() const { return Typed(boxes[2]) - Typed(boxes[3]) > 10 && TickedCount() >= 2; }

bool FrmStackLogic::StackScales() {
    const float top0 = static_cast<float>(Typed(boxes[2]));
    const float range = static_cast<float>(Typed(boxes[2]) - Typed(boxes[3]));
    const int ticked = TickedCount();
    if (ticked < 2) {
        MyMsgBox(GetLanguageText(kTwoStylesText));
        return false;
    }
    if (!(range > 0)) {
        MyMsgBox(GetLanguageText(kMaxOverMinText));
        return false;
    }
    // The texts become the styles' own scales, which every later plot
    // evaluates: a word there would leave each stacked style without an axis.
    if (!IsNumericText(boxes[0]) || !IsNumericText(boxes[1])) {
        MyMsgBox(GetLanguageText(kVswNumbersText));
        return false;
    }
    if (!AskYesNo(GetLanguageText(kSetScalesText) + " " + std::to_string(ticked) + " " + GetLanguageText(kStylesText)))
        return false;
    const float band = range / static_cast<float>(ticked);
    float top = top0;
    for (const StackEntry& e : entries) {
        if (!e.ticked) continue;
        PlotStyle& s = styles_.Style(e.style);
        s.ScaleMax = StyleNumber(boxes[0]);
        s.ScaleMin = StyleNumber(boxes[1]);
        s.RelativeMax = Position(top);
        s.RelativeMin = Position(top - band);
        s.WhichAxis = 1;
        top -= band;
    }
    // Changed styles are written by the style editor's OK or at the
    // program's close; unmarked, both passed them over and they were lost.
    styles_.SetStylesDirty();
    return true;
}

std::int32_t FrmStackLogic::SampleColour(int n) {
    static const std::array<draw::Rgb, 16> palette{
        Rgb(0, 0, 0),     Rgb(0, 0, 128),     Rgb(0, 128, 0),     Rgb(0, 128, 128),  Rgb(128, 0, 0), Rgb(128, 0, 128),
        Rgb(128, 128, 0), Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(0, 0, 255),    Rgb(0, 255, 0), Rgb(0, 255, 255),
        Rgb(255, 0, 0),   Rgb(255, 0, 255),   Rgb(255, 255, 0),   Rgb(255, 255, 255)};
    // Past the sixteenth style the colours start again from the first.
    const int i = ((n % 16) + 16) % 16;
    return static_cast<std::int32_t>(palette[static_cast<std::size_t>(i)]);
}

void FrmStackLogic::DrawStack(draw::Device& pic) const {
    pic.SetUserScale(0, 100, 10, 0);
    pic.SetBackColor(Rgb(255, 251, 240));
    pic.Clear();
    const draw::Rgb brown = Rgb(165, 42, 42);
    pic.SetForeColor(brown);
    pic.SetDrawWidth(2);
    pic.SetDrawStyle(0);
    const float top = static_cast<float>(Typed(boxes[2])), bottom = static_cast<float>(Typed(boxes[3]));
    pic.Line(0, top, 10, top);
    pic.SetDrawWidth(1);
    pic.SetDrawStyle(2);
    pic.Line(0, bottom, 10, bottom);
    pic.SetDrawStyle(0);
    int n = 0;
    for (const StackEntry& e : entries)
        if (e.ticked) DrawStyleSample(pic, ++n, e.style);
}

void FrmStackLogic::DrawStyleSample(draw::Device& pic, int n, int style) const {
    const PlotStyle& s = styles_.Style(style);
    CScale scale;
    // Words in the scale texts read as 0; equal ends pass values through.
    scale.SetOriginalScale(0, Val(s.ScaleMin), 10, Val(s.ScaleMax));
    scale.SetAnswerScale(0, Val(s.RelativeMin), 10, Val(s.RelativeMax), "STACK");
    const float relMax = static_cast<float>(Val(s.RelativeMax)), relMin = static_cast<float>(Val(s.RelativeMin));
    pic.SetDrawStyle(2);
    pic.SetDrawWidth(1);
    pic.SetForeColor(Rgb(0, 0, 0));
    pic.Line(0, relMax, 10, relMax);
    pic.SetForeColor(Rgb(255, 0, 0));
    pic.Line(0, relMin, 10, relMin);
    pic.SetForeColor(static_cast<draw::Rgb>(SampleColour(n)));
    pic.SetDrawStyle(s.DrawStyle);
    pic.SetDrawWidth(1);
    float lastX = 0, lastY = 0;
    for (std::size_t i = 0; i < kSamples.size(); ++i) {
        const float y = static_cast<float>(scale.AnswerY(kSamples[i].vsw));
        const float x = kSamples[i].x;
        if (i > 0) pic.Line(lastX, lastY, x, y);
        LabelXY(pic, Format(kSamples[i].vsw, "0.0") + "%", x, y, 8);
        lastX = x;
        lastY = y;
    }
    LabelXY(pic, s.Label, lastX, lastY, 2);
    pic.SetDrawStyle(0);
}

void FrmStackLogic::LabelXY(draw::Device& pic, const std::string& text, double x, double y, int code) const {
    if (code < 0) code = -code;
    const double w = pic.TextWidth(text);
    const double h = pic.TextHeight(text);
    if (code == 5 || code == 6 || code == 7) x -= w;
    if (code == 0 || code == 4 || code == 8) x -= w / 2;
    if (code == 1 || code == 7 || code == 8) y -= h;
    if (code == 0 || code == 2 || code == 6) y -= h / 2;
    // A text that would run past the picture's side is moved in, clear of
    // the edge: a style's label starts at the last sample, a tenth from the
    // right edge, and was cut there ("Depth" for "Depth 1").
    const double left = pic.ScaleLeft(), right = left + pic.ScaleWidth();
    const double gap = pic.TextWidth(" ") / 2;
    if (x + w > right - gap) x = right - gap - w;
    if (x < left) x = left;
    pic.SetCurrentX(static_cast<float>(x));
    pic.SetCurrentY(static_cast<float>(y));
    pic.Print(text);
}

}  // namespace terva
