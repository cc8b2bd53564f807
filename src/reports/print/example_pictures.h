#pragma once
// The report writer's example gauge, profile and bucket: what a report will
// draw for the chosen picture output kind, with two sliders to try other
// amounts, and which of the frames' controls apply to the kind and styles.
// Each picture is drawn on its own surface with a canvas of its own.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draw/canvas/scale.h"
#include "draw/surface.h"

namespace terva {

// Picture output kinds.
namespace picture_output {
enum : int { Printer = 0, Web = 1, KmlIcon = 2, GraphReport = 3 };
}

// The frames' choices that decide which controls apply.
struct ExampleChoices {
    int outputKind = picture_output::Printer;
    // 0 "Changes", 1 "VSW".
    int profileStyle = 0;
    // 0 "Same scale", 1 "Same scale, centred", 2 "Auto scale".
    int profileScale = 0;
    // 0 "Sentek", 1 "Fuel", 2 "Fuel2", 3 "Fuel3", 4 "Simple".
    int gaugeStyle = 0;
    // 0 "Same", 1 "Scale".
    int gaugeHeight = 0;
};

// One control of the frames by its name and index (-1 for a control
// without one), and whether it is enabled and visible.
struct ExampleControl {
    std::string name;
    int index = -1;
    bool enabled = true;
    bool visible = true;
};

std::vector<ExampleControl> ExampleControlStates(const ExampleChoices& choices);

// The frames' size boxes: "0.00" with the locale's decimal sign, " cm"
// after it when asked; an empty text stays empty.
std::string FormatCm(std::string_view text, bool withUnit);

// The frames' settings of one output kind, as the global options keep
// them; option arrays by the option's number.
struct ExampleSettings {
    int gaugeStyle = 0;
    int gaugeScale = 0;
    int gaugeRange = 0;
    int fuelOption = 0;
    std::array<bool, 8> gaugeOptions{};  // 3 to 7
    std::array<std::string, 2> gaugeScaleText{"350", "200"};
    std::string gaugeHeight;
    std::string gaugeWidth;
    int profileStyle = 0;
    int profileScale = 0;
    std::array<bool, 10> profileOptions{};  // 3 and 5 to 9
    std::array<std::string, 4> profileScaleText{"10", "50", "10", "50"};
    std::string profileHeight;
    std::string profileWidth;
    bool bucketValue = false;
    std::string bucketHeight;
    std::string bucketWidth;
};

ExampleSettings LoadExampleSettings(int kind);
void SaveExampleSettings(int kind, const ExampleSettings& settings);

class ExamplePictures {
public:
    ExamplePictures();

    static constexpr int kSliderMinimum = 0;
    static constexpr int kSliderMaximum = 100;
    static constexpr std::array<const char*, 6> kNames{"Full", "Current", "Refill", "PWP", "Upper", "Lower"};

    // Nothing is drawn while the window fills its controls.
    bool settingUp = false;
    ExampleChoices choices;
    // Full, current (from the slider at each drawing), Refill, PWP, upper
    // and lower amounts of the example gauge.
    std::array<double, 6> values{340, -99, 200, 160, 300, 240};
    // The two crop-type digits of the current site.
    std::array<std::int16_t, 2> cropTypes{};
    int currentPosition = 0;
    int bucketPosition = 0;

    float CurrentSliderValue() const;
    void SetCurrentSliderValue(float amount);
    int BucketSliderValue() const;
    // The sliders' drag and tooltip texts.
    std::string CurrentSliderText() const;
    std::string BucketSliderText() const;
    // Where the value label of an amount goes on the slider, 0 at its top
    // and 1 at its bottom.
    double LabelFraction(double amount) const;

    bool ProfileEnabled() const { return choices.outputKind != picture_output::KmlIcon; }
    bool BucketEnabled() const { return ProfileEnabled(); }

    // Each draws its picture from scratch; false when it drew nothing.
    bool PlotExampleGauge(draw::Surface& picture);
    bool PlotExampleProfile(draw::Surface& picture);
    bool PlotExampleBucket(draw::Surface& picture);

private:
    CScale gaugeSlider_;
    CScale bucketSlider_;
};

}  // namespace terva
