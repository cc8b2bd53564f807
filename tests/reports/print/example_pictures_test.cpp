// The example gauge, profile and bucket: sliders, size texts, which
// controls apply, and what each kind of output draws.
#include <algorithm>

#include "draw/recording_device.h"
#include "reports/print/example_pictures.h"
#include "support/test_program.h"

namespace terva::test {
namespace {

using ExamplePicturesTest = ProgramTest;

bool Enabled(const ExampleChoices& choices, const std::string& name, int index) {
    for (const ExampleControl& c : ExampleControlStates(choices)) {
        if (c.name == name && c.index == index) return c.enabled;
    }
    ADD_FAILURE() << "no control " << name << "(" << index << ")";
    return false;
}

bool Visible(const ExampleChoices& choices, const std::string& name, int index) {
    for (const ExampleControl& c : ExampleControlStates(choices)) {
        if (c.name == name && c.index == index) return c.visible;
    }
    ADD_FAILURE() << "no control " << name << "(" << index << ")";
    return false;
}

int Shapes(const draw::RecordingSurface& picture) {
    int n = 0;
    for (const draw::DeviceCall& call : const_cast<draw::RecordingSurface&>(picture).Recorder().Calls()) {
        n += call.op == "Rectangle" || call.op == "Polygon" || call.op == "LineTo" || call.op == "Line" ? 1 : 0;
    }
    return n;
}

TEST_F(ExamplePicturesTest, TheCurrentSliderRunsFrom400DownTo140) {
    ExamplePictures examples;
    struct Case {
        int position;
        float amount;
    };
    for (const Case& c : {Case{0, 400}, Case{30, 322}, Case{58, 249.2F}, Case{100, 140}}) {
        examples.currentPosition = c.position;
        EXPECT_NEAR(examples.CurrentSliderValue(), c.amount, 1e-4) << c.position;
    }
    examples.currentPosition = 30;
    EXPECT_NE(examples.CurrentSliderText().find("322"), std::string::npos) << examples.CurrentSliderText();
    for (const auto& [amount, position] : {std::pair{300.0F, 38}, std::pair{250.0F, 58}, std::pair{500.0F, 0}}) {
        examples.SetCurrentSliderValue(amount);
        EXPECT_EQ(examples.currentPosition, position) << amount;
    }
}

TEST_F(ExamplePicturesTest, TheBucketSliderRunsFromAFullAllocationToBelowNothing) {
    ExamplePictures examples;
    struct Case {
        int position;
        const char* text;
    };
    for (const Case& c : {Case{0, "100 % allocation remaining"}, Case{20, "78 % allocation remaining"},
                          Case{100, "-10 % allocation remaining"}}) {
        examples.bucketPosition = c.position;
        EXPECT_EQ(examples.BucketSliderText(), c.text);
    }
}

TEST_F(ExamplePicturesTest, SizeTextsHaveTwoPlaces) {
    struct Case {
        const char* text;
        bool unit;
        const char* expected;
    };
    // "2,5" is typed by a language writing a decimal comma: 2.5 cm, not 2.
    for (const Case& c : {Case{"3", true, "3.00 cm"}, Case{"1.5", false, "1.50"}, Case{"2,5", false, "2.50"},
                          Case{"abc", false, "0.00"}, Case{"", false, ""}, Case{"", true, ""}}) {
        EXPECT_EQ(FormatCm(c.text, c.unit), c.expected) << c.text;
    }
}

TEST_F(ExamplePicturesTest, ControlsApplyByOutputKindAndStyle) {
    ExampleChoices kml;
    kml.outputKind = picture_output::KmlIcon;
    EXPECT_TRUE(Enabled(kml, "Frame_Gauge", 1));
    EXPECT_FALSE(Enabled(kml, "Frame_Gauge", 2));
    EXPECT_FALSE(Enabled(kml, "Frame_Gauge", 3));

    ExampleChoices printer;
    EXPECT_FALSE(Enabled(printer, "Txt_GaugeHeight", 1));
    EXPECT_FALSE(Enabled(printer, "Txt_GaugeHeight", 2));
    EXPECT_FALSE(Enabled(printer, "Txt_GaugeWidth", 2));
    EXPECT_FALSE(Enabled(printer, "Txt_GaugeHeight", 3));
    EXPECT_TRUE(Enabled(printer, "Txt_GaugeWidth", 3));

    ExampleChoices web;
    web.outputKind = picture_output::Web;
    for (const auto& [name, index] : {std::pair{"Txt_GaugeHeight", 1}, std::pair{"Txt_GaugeHeight", 2},
                                      std::pair{"Txt_GaugeWidth", 2}, std::pair{"Txt_GaugeHeight", 3}}) {
        EXPECT_TRUE(Enabled(web, name, index)) << name << index;
    }

    struct Style {
        int style;
        bool options;
        bool fuel;
        bool height;
    };
    for (const Style& s : {Style{0, true, false, true}, Style{1, true, true, true}, Style{2, true, false, false},
                           Style{4, false, false, false}}) {
        ExampleChoices c;
        c.gaugeStyle = s.style;
        for (int option : {3, 5, 7}) EXPECT_EQ(Enabled(c, "Chk_GaugeOption", option), s.options) << s.style;
        EXPECT_TRUE(Enabled(c, "Chk_GaugeOption", 4));
        EXPECT_EQ(Enabled(c, "Cmb_FuelOption", -1), s.fuel) << s.style;
        EXPECT_EQ(Enabled(c, "Frame_GaugeStyle", 4), s.height) << s.style;
    }

    ExampleChoices vsw;
    vsw.profileStyle = 1;
    vsw.profileScale = 2;
    EXPECT_TRUE(Visible(vsw, "Txt_ProfileScale", 0));
    EXPECT_FALSE(Visible(vsw, "Txt_ProfileScale", 2));
    EXPECT_FALSE(Enabled(vsw, "Txt_ProfileScale", 0));
    vsw.gaugeHeight = 1;
    EXPECT_TRUE(Enabled(vsw, "Txt_GaugeScale", 0));
}

TEST_F(ExamplePicturesTest, AMapIconDrawsItsGaugeButNoProfileOrBucket) {
    ExamplePictures examples;
    examples.choices.outputKind = picture_output::KmlIcon;
    draw::RecordingSurface gauge("Pic_Example1", 40, 40), profile("Pic_Example2", 60, 40),
        bucket("Pic_Example3", 40, 40);
    EXPECT_TRUE(examples.PlotExampleGauge(gauge));
    EXPECT_GT(Shapes(gauge), 0);
    EXPECT_FALSE(examples.PlotExampleProfile(profile));
    EXPECT_EQ(Shapes(profile), 0);
    EXPECT_FALSE(examples.PlotExampleBucket(bucket));
    EXPECT_EQ(Shapes(bucket), 0);

    examples.choices.outputKind = picture_output::Printer;
    EXPECT_TRUE(examples.PlotExampleProfile(profile));
    EXPECT_GT(Shapes(profile), 0);
    EXPECT_TRUE(examples.PlotExampleBucket(bucket));
    EXPECT_GT(Shapes(bucket), 0);
}

TEST_F(ExamplePicturesTest, NothingIsDrawnWhileTheWindowFillsItsControls) {
    ExamplePictures examples;
    examples.settingUp = true;
    draw::RecordingSurface gauge("Pic_Example1", 40, 40), bucket("Pic_Example3", 40, 40);
    EXPECT_FALSE(examples.PlotExampleGauge(gauge));
    EXPECT_FALSE(examples.PlotExampleBucket(bucket));
    EXPECT_TRUE(gauge.Recorder().Calls().empty());
    EXPECT_TRUE(bucket.Recorder().Calls().empty());
}

TEST_F(ExamplePicturesTest, TheGaugeFollowsTheSlider) {
    ExamplePictures examples;
    draw::RecordingSurface gauge("Pic_Example1", 40, 40);
    examples.currentPosition = 30;
    examples.PlotExampleGauge(gauge);
    EXPECT_FLOAT_EQ(static_cast<float>(examples.values[1]), 322.0F);
    const std::string first = gauge.Recorder().Text();
    gauge.Recorder().ClearLog();
    examples.currentPosition = 90;
    examples.PlotExampleGauge(gauge);
    EXPECT_NE(gauge.Recorder().Text(), first);
}

}  // namespace
}  // namespace terva::test
