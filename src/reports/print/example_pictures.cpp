// The example pictures of the report writer's gauge, profile and bucket
// frames, their sliders and the enabling of the frames' controls.
#include "reports/print/example_pictures.h"

#include <algorithm>
#include <cmath>

#include "base/kernel/errors.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/pictures/mini_canvas.h"
#include "options/graph_options.h"
#include "readings/profile_data.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// An inch is 1440 twips and 2.54 cm, so a centimetre is about 566.93 twips. The pictures are laid
// out in centimetres, while the device is resized in twips.
constexpr double kTwipsPerCm = 1440 / 2.54;
constexpr std::int16_t kWithBorder = 1;
constexpr std::int16_t kAmountCode = 11;

using Rule = bool (*)(const ExampleChoices&);

// The rules are plain function pointers, so the captureless lambdas of the table convert to them
// and the table can stay constexpr. A rule can therefore depend on nothing but the ExampleChoices
// passed in. An index of -1 marks a control that has none.
struct ControlRule {
    const char* name;
    int index;
    Rule enabled;
    Rule visible;
};

// Fills a rule column that does not depend on the choices. ExampleControlStates calls both
// pointers of a row without a null check, so a row must never leave one out.
constexpr bool Always(const ExampleChoices&) { return true; }

// Which control applies when: the frames' whole enabling in one table.
constexpr std::array<ControlRule, 22> kRules{{
    {"Txt_ProfileScale", 0, [](const ExampleChoices& c) { return c.profileScale != 2; },
     [](const ExampleChoices& c) { return c.profileStyle == 1; }},
    {"Txt_ProfileScale", 1, [](const ExampleChoices& c) { return c.profileScale != 2; },
     [](const ExampleChoices& c) { return c.profileStyle == 1; }},
    {"Txt_ProfileScale", 2, [](const ExampleChoices& c) { return c.profileScale != 2; },
     [](const ExampleChoices& c) { return c.profileStyle == 0; }},
    {"Txt_ProfileScale", 3, [](const ExampleChoices& c) { return c.profileScale != 2; },
     [](const ExampleChoices& c) { return c.profileStyle == 0; }},
    {"Txt_GaugeScale", 0, [](const ExampleChoices& c) { return c.gaugeHeight == 1; }, Always},
    {"Txt_GaugeScale", 1, [](const ExampleChoices& c) { return c.gaugeHeight == 1; }, Always},
    {"Frame_Gauge", 1, Always, Always},
    {"Txt_GaugeHeight", 1, [](const ExampleChoices& c) { return c.outputKind != picture_output::Printer; }, Always},
    {"Txt_GaugeWidth", 1, Always, Always},
    {"Chk_GaugeOption", 6, Always, Always},
    {"Chk_GaugeOption", 4, Always, Always},
    {"Chk_GaugeOption", 3, [](const ExampleChoices& c) { return c.gaugeStyle != 4; }, Always},
    {"Chk_GaugeOption", 5, [](const ExampleChoices& c) { return c.gaugeStyle != 4; }, Always},
    {"Chk_GaugeOption", 7, [](const ExampleChoices& c) { return c.gaugeStyle != 4; }, Always},
    {"Cmb_FuelOption", -1, [](const ExampleChoices& c) { return c.gaugeStyle == 1; }, Always},
    {"Frame_GaugeStyle", 4, [](const ExampleChoices& c) { return c.gaugeStyle == 0 || c.gaugeStyle == 1; }, Always},
    {"Frame_Gauge", 2, [](const ExampleChoices& c) { return c.outputKind != picture_output::KmlIcon; }, Always},
    {"Frame_Gauge", 3, [](const ExampleChoices& c) { return c.outputKind != picture_output::KmlIcon; }, Always},
    {"Txt_GaugeHeight", 2, [](const ExampleChoices& c) { return c.outputKind == picture_output::Web; }, Always},
    {"Txt_GaugeWidth", 2, [](const ExampleChoices& c) { return c.outputKind == picture_output::Web; }, Always},
    {"Txt_GaugeHeight", 3, [](const ExampleChoices& c) { return c.outputKind == picture_output::Web; }, Always},
    {"Txt_GaugeWidth", 3,
     [](const ExampleChoices& c) {
         // This width box applies to printer and web output, while the height box of the same
         // index applies to web alone. With outputKind 0 the width is enabled and the height is
         // not; with 2 or 3 both are disabled.
         return c.outputKind == picture_output::Printer || c.outputKind == picture_output::Web;
     },
     Always},
}};

// A fresh, cleared picture in centimetres under a canvas of its own, the
// given size in twips when one is given.
void SetUp(draw::Surface& picture, CMiniCanvas& canvas, float width, float height) {
    // Both measures are set here because the canvas is new for each drawing: centimetres on the
    // device, and the twip factors on the canvas.
    draw::Device& dev = picture.Dev();
    dev.SetScaleMode(draw::ScaleCentimetres);
    dev.Clear();
    canvas.SetCanvas(&picture);
    canvas.SetCmToTwip(kTwipsPerCm);
    // At 96 dots per inch a pixel is 1440 / 96 = 15 twips. The floor of 1 keeps the factor from
    // rounding to zero on a very fine device.
    canvas.SetPixToTwip(std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(1440 / dev.DpiX()))));
    // Both sizes must be above zero, otherwise the picture keeps the size it has.
    // PlotExampleBucket passes 0, 0 for that reason and resizes later, once it knows that the
    // bucket applies.
    if (width > 0 && height > 0) dev.ResizeTwips(width * kTwipsPerCm, height * kTwipsPerCm);
}

}  // namespace

// Gives one entry per row of kRules, in table order. Names repeat with different indexes, so a
// caller has to match on name and index together.
std::vector<ExampleControl> ExampleControlStates(const ExampleChoices& choices) {
    std::vector<ExampleControl> states;
    states.reserve(kRules.size());
    for (const ControlRule& rule : kRules) {
        // The two answers are independent. With profileStyle 0 and profileScale 0,
        // Txt_ProfileScale 0 comes back enabled but not visible, since its visibility asks for
        // style 1.
        states.push_back({rule.name, rule.index, rule.enabled(choices), rule.visible(choices)});
    }
    return states;
}

// The result carries the locale's decimal sign and may be passed in again: "2,50" goes through the
// same comma rule as typed text. SizeShown and SizeStored rely on this when a size travels from
// the options to its box and back.
std::string FormatCm(std::string_view text, bool withUnit) {
    if (text.empty()) return {};
    // One comma and no point is the decimal mark of a language that writes
    // one: "2,5" is 2.5 cm, not 2.
    std::string typed(text);
    // The comma is replaced only when it stands alone. "2,5" becomes "2.5", but "1,234.5" has a
    // point and "1,2,3" has two commas, so both reach Val as typed.
    if (std::count(typed.begin(), typed.end(), ',') == 1 && typed.find('.') == std::string::npos)
        std::replace(typed.begin(), typed.end(), ',', '.');
    std::string result = Format(Val(typed), "0.00");
    if (withUnit) result += " cm";
    return result;
}

namespace {

// Sizes are kept as "null" when none is given.
std::string SizeShown(const std::string& stored) { return stored == "null" ? std::string() : FormatCm(stored, false); }
// The inverse of SizeShown: an emptied box is stored as "null", and a typed "3" is stored with two
// decimals.
std::string SizeStored(const std::string& shown) {
    const std::string text = FormatCm(shown, false);
    return text.empty() ? std::string("null") : text;
}

}  // namespace

// Reads one output kind into a plain struct that SaveExampleSettings writes back option by option.
// The two must stay in step: an option handled in one of them alone would be shown but not kept,
// or overwritten with the struct's default.
ExampleSettings LoadExampleSettings(int kind) {
    const CGraphOptions& o = GOptions();
    ExampleSettings s;
    s.gaugeStyle = o.GaugeOption(kind, 0);
    s.gaugeScale = o.GaugeOption(kind, 1);
    s.gaugeRange = o.GaugeOption(kind, 2);
    s.fuelOption = o.GaugeOption(kind, 8);
    // The array is indexed by the option's own number, so slots 0 to 2 stay unused. Those options
    // hold a choice rather than a yes or no and have int fields of their own, as has option 8.
    for (int w = 3; w <= 7; ++w) s.gaugeOptions[static_cast<std::size_t>(w)] = o.GaugeOption(kind, w) != 0;
    for (int w = 0; w < 2; ++w) s.gaugeScaleText[static_cast<std::size_t>(w)] = NumberText(o.GaugeScale(kind, w));
    s.gaugeHeight = SizeShown(o.GaugeHeight(kind));
    s.gaugeWidth = SizeShown(o.GaugeWidth(kind));
    s.profileStyle = o.ProfileOption(kind, 0);
    s.profileScale = o.ProfileOption(kind, 1);
    // Options 0 and 1 are the style and scale above. Options 2 and 4 are left out here and in the
    // save, which therefore does not set them.
    for (int w : {3, 5, 6, 7, 8, 9}) s.profileOptions[static_cast<std::size_t>(w)] = o.ProfileOption(kind, w) != 0;
    for (int w = 0; w < 4; ++w) s.profileScaleText[static_cast<std::size_t>(w)] = NumberText(o.ProfileScale(kind, w));
    s.profileHeight = SizeShown(o.ProfileHeight(kind));
    s.profileWidth = SizeShown(o.ProfileWidth(kind));
    s.bucketValue = o.BucketOption(kind, 6) != 0;
    s.bucketHeight = SizeShown(o.BucketHeight(kind));
    s.bucketWidth = SizeShown(o.BucketWidth(kind));
    return s;
}

// Takes the whole struct, not just what changed, so it should start from LoadExampleSettings for
// the same kind; a default-built struct would overwrite that kind's settings with the defaults.
void SaveExampleSettings(int kind, const ExampleSettings& s) {
    CGraphOptions& o = GOptions();
    o.SetGaugeOption(kind, 0, s.gaugeStyle);
    o.SetGaugeOption(kind, 1, s.gaugeScale);
    o.SetGaugeOption(kind, 2, s.gaugeRange);
    o.SetGaugeOption(kind, 8, s.fuelOption);
    // Flags are written as 1 or 0. Since the load takes any nonzero value as set, a stored 2 would
    // come back as 1 after a load and a save.
    for (int w = 3; w <= 7; ++w) o.SetGaugeOption(kind, w, s.gaugeOptions[static_cast<std::size_t>(w)] ? 1 : 0);
    for (int w = 0; w < 2; ++w) o.SetGaugeScale(kind, w, NumberOrZero(s.gaugeScaleText[static_cast<std::size_t>(w)]));
    o.SetGaugeHeight(kind, SizeStored(s.gaugeHeight));
    o.SetGaugeWidth(kind, SizeStored(s.gaugeWidth));
    o.SetProfileOption(kind, 0, s.profileStyle);
    o.SetProfileOption(kind, 1, s.profileScale);
    for (int w : {3, 5, 6, 7, 8, 9}) o.SetProfileOption(kind, w, s.profileOptions[static_cast<std::size_t>(w)] ? 1 : 0);
    for (int w = 0; w < 4; ++w) {
        o.SetProfileScale(kind, w, NumberOrZero(s.profileScaleText[static_cast<std::size_t>(w)]));
    }
    o.SetProfileHeight(kind, SizeStored(s.profileHeight));
    o.SetProfileWidth(kind, SizeStored(s.profileWidth));
    o.SetBucketOption(kind, 6, s.bucketValue ? 1 : 0);
    o.SetBucketHeight(kind, SizeStored(s.bucketHeight));
    o.SetBucketWidth(kind, SizeStored(s.bucketWidth));
}

// Each scale pairs the slider's ends with two amounts. On the gauge position 0 stands for 400 and
// position 100 for 140, so amounts fall as the position grows. On the bucket the ends are 100 and
// -10 percent, which lets the example show an overdrawn allocation.
ExamplePictures::ExamplePictures() {
    gaugeSlider_.SetName("Gauge");
    gaugeSlider_.SetOriginalScale(400, 0, 140, 1);
    gaugeSlider_.SetAnswerScale(kSliderMinimum, 0, kSliderMaximum, 1, "Gauge");
    bucketSlider_.SetName("Bucket");
    bucketSlider_.SetOriginalScale(100, 0, -10, 1);
    bucketSlider_.SetAnswerScale(kSliderMinimum, 0, kSliderMaximum, 1, "Bucket");
}

float ExamplePictures::CurrentSliderValue() const {
    return static_cast<float>(gaugeSlider_.OriginalX(currentPosition));
}

// The position is a whole step, so the amount read back can differ from the one set: a step is 260
// / 100 = 2.6, and 341 lands on position 23, which reads as about 340.2.
void ExamplePictures::SetCurrentSliderValue(float amount) {
    const double position = RoundHalfEven(gaugeSlider_.AnswerX(amount));
    // Clamped while still a double, before the cast to int. An amount of 500 works out at about
    // -38 and ends on position 0.
    currentPosition = static_cast<int>(std::clamp<double>(position, kSliderMinimum, kSliderMaximum));
}

// Rounded to a whole percent, and both the text and the drawing take this figure, so they agree.
// Position 3 gives 96.7 and so 97.
int ExamplePictures::BucketSliderValue() const {
    return static_cast<int>(RoundHalfEven(bucketSlider_.OriginalX(bucketPosition)));
}

std::string ExamplePictures::CurrentSliderText() const {
    return MyFormatN(Variant(static_cast<double>(CurrentSliderValue())), "", kAmountCode, true);
}

std::string ExamplePictures::BucketSliderText() const {
    return Format(Variant(BucketSliderValue()), "0") + " % allocation remaining";
}

// Not clamped: 400 gives 0, 140 gives 1 and 340 about 0.23, but an amount off the scale gives a
// fraction outside 0 to 1.
double ExamplePictures::LabelFraction(double amount) const { return gaugeSlider_.AnswerX(amount) / kSliderMaximum; }

// Unlike the profile and bucket, the gauge is drawn for every output kind, including the KML icon.
// While settingUp is true the picture is left as it was.
bool ExamplePictures::PlotExampleGauge(draw::Surface& picture) {
    if (settingUp) return false;
    try {
        // Refreshed at each drawing, so the placeholder -99 in values is replaced before the gauge
        // is drawn.
        values[1] = CurrentSliderValue();
        CMiniCanvas canvas;
        SetUp(picture, canvas, 1, 1);
        canvas.PlotGauge(0, 0, 1, 1, values, cropTypes, static_cast<std::int16_t>(choices.outputKind), kWithBorder);
        return true;
    } catch (...) {
        ErrorReport("FExport: PlotExampleGauge");
        return false;
    }
}

// The picture is cleared before anything is decided, so an early return here leaves it blank. The
// gauge and bucket return during setting up without touching theirs.
bool ExamplePictures::PlotExampleProfile(draw::Surface& picture) {
    try {
        draw::Device& dev = picture.Dev();
        dev.Clear();
        dev.SetScaleMode(draw::ScaleCentimetres);
        if (settingUp) return false;
        CProfileData profile;
        if (!profile.Calculate(true, 0, 0, static_cast<std::int16_t>(choices.outputKind))) return false;
        CMiniCanvas canvas;
        SetUp(picture, canvas, 1.5F, 1);
        // Tested after SetUp, so a kind without a profile still gets an empty picture of 1.5 by 1
        // cm.
        if (!ProfileEnabled()) return false;
        canvas.PlotProfile(0, 0, 1.5F, 1, profile, static_cast<std::int16_t>(choices.outputKind), kWithBorder);
        return true;
    } catch (...) {
        ErrorReport("FExport: PlotExampleProfile");
        return false;
    }
}

bool ExamplePictures::PlotExampleBucket(draw::Surface& picture) {
    if (settingUp) return false;
    try {
        // Runs from 1.0 at position 0 to -0.1 at position 100, so PlotBucket can be handed a
        // negative fraction.
        const double fraction = BucketSliderValue() / 100.0;
        CMiniCanvas canvas;
        SetUp(picture, canvas, 0, 0);
        if (!BucketEnabled()) return false;
        // The 1 cm square is set only for a bucket that will be drawn; when it does not apply, the
        // cleared picture keeps its former size.
        picture.Dev().ResizeTwips(kTwipsPerCm, kTwipsPerCm);
        canvas.PlotBucket(0, 0, 1, 1, fraction, static_cast<std::int16_t>(choices.outputKind), kWithBorder);
        return true;
    } catch (...) {
        ErrorReport("FExport: PlotExampleBucket");
        return false;
    }
}

}  // namespace terva
