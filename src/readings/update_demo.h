#pragma once
// The Update Options window's sample week: a few readings, one gain, and what
// the current update settings make of it (the effective amount, chopping to
// Full, the probe daily water use), drawn on a picture whose readings, limits
// and gain the user drags. Nothing here touches a site or is saved; the
// window feeds in what the user typed and shows what comes back.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace terva {

namespace draw {
class Device;
}
class CUpdateSettings;

// An amount and a daily water use as the demonstration and the window's
// labels show them: in the user's units, with the unit label.
std::string DemoAmountText(double value);
std::string DemoDailyUseText(double value);

enum DemoGainType : int { DemoRain = 0, DemoCyclic = 1, DemoContinous = 2, DemoFlood = 3 };
// How an amount box looks: plain, computed by the calculator, or typed.
enum DemoValueLook : int { LookPlain = 0, LookCalculated = 1, LookUserEntry = 2 };
// What a press in the picture takes hold of.
enum DemoDragCode : int {
    DragNone = -1,
    DragFull = 100,
    DragStress = 101,
    DragDeliveredTop = 102,
    DragDripLevel = 103,
};

class UpdateDemo {
public:
    explicit UpdateDemo(CUpdateSettings& settings);

    // --- The calculator ------------------------------------------------------
    float EffectiveGain() const { return effective_; }
    // A program write: the box keeps its look.
    void SetEffectiveGain(float value) { effective_ = value; }
    float DeliveredGain() const { return delivered_; }
    // As the user types it: the box shows a user entry.
    void SetDeliveredGain(float value);
    // The user typed the effective amount.
    void TypeEffectiveGain(float value);
    // The estimate box; empty reads 0 for every source.
    void SetEstimatedDWU(std::optional<double> value) { estimatedDWU_ = value; }
    double EstimatedDWU() const { return estimatedDWU_.value_or(0); }
    // The evaluated scheduling limits, 0 minimum and 1 maximum.
    void SetDWULimit(int index, double value) { limits_.at(static_cast<std::size_t>(index)) = value; }
    double DWULimit(int index) const { return limits_.at(static_cast<std::size_t>(index)); }
    int EffectiveLook() const { return effectiveLook_; }
    int DeliveredLook() const { return deliveredLook_; }
    // The effective amount by the method of the gain's kind, chopped to Full
    // and kept positive as the settings say: 1 when it moved by more than 0.5.
    int CalculateEffectiveGains();
    // The daily water use of a source: 0 probe, 1 estimate, 3 probe inside
    // the limits else the estimate.
    float DWUToUse(int source) const;

    // --- The model -----------------------------------------------------------
    int GainType() const { return gainType_; }
    void SetGainType(int type) { gainType_ = type; }
    // The starting week of the gain type; both boxes look plain.
    void SetDemoValues();
    // At most 11 passes until the effective amount settles.
    void Calculate();
    // Scale and drawing; the scale is held while dragging.
    void PlotDemo(draw::Device& dev, int widthPx, int heightPx);

    float Amount(int i) const { return amount_.at(static_cast<std::size_t>(i)); }
    void SetAmount(int i, float v) { amount_.at(static_cast<std::size_t>(i)) = v; }
    double Day(int i) const { return day_.at(static_cast<std::size_t>(i)); }
    void SetDay(int i, double v) { day_.at(static_cast<std::size_t>(i)) = v; }
    float DWU(int i) const { return dwu_.at(static_cast<std::size_t>(i)); }
    void SetDWU(int i, float v) { dwu_.at(static_cast<std::size_t>(i)) = v; }
    // The closing message of the last calculation ("" when it settled).
    const std::string& Closing() const { return closing_; }
    int Passes() const { return passes_; }
    double ScaleTop() const { return scaleTop_; }
    double ScaleBottom() const { return scaleBottom_; }
    double ScaleLeft() const { return scaleLeft_; }
    double ScaleRight() const { return scaleRight_; }
    double DripBase() const { return dripBase_; }
    double DripRate(double amount) const;
    std::string DripLabel(double amount) const;

    // --- Dragging (user units: days across, amounts up) ----------------------
    int HitTestDemo(double x, double y);
    void SetDragLimits();
    // Answers whether a drag started.
    bool MouseDown(double x, double y);
    // Answers whether the model changed (the picture is to be drawn again).
    bool MouseMove(double x, double y);
    void MouseUp();
    bool Dragging() const { return dragging_; }
    int DragCode() const { return dragCode_; }
    void SetDragCode(int code) { dragCode_ = code; }
    double DragLower() const { return dragLower_; }
    double DragUpper() const { return dragUpper_; }
    // A pixel of the last drawing in user units.
    double UserX(double px) const;
    double UserY(double py) const;

    // --- What the window shows ----------------------------------------------
    std::function<void(std::string_view)> status;
    // The daily water use in use (the probe and the copied DWU labels).
    std::function<void(double dwu)> showDWU;
    // The effective amount of a delivered one by the kind's formula, on the
    // current site's readings; unset answers the effective amount.
    std::function<double(int index, double delivered, double effective)> effectiveWithFormula;

private:
    void Status(std::string_view text) const {
        if (status) status(text);
    }
    void MyApplyStyle(draw::Device& dev, int style) const;
    int StyleColour(draw::Device& dev, int style) const;
    void PlotStyledLine(draw::Device& dev, double x1, double y1, double x2, double y2, int style) const;
    void PlotRZ1Symbol(draw::Device& dev, double x, double y) const;
    void PlotDragHandle(draw::Device& dev, double x, double y) const;
    void PlotTextXY(draw::Device& dev, std::string_view text, double x, double y, int position, int colour) const;
    void PlotDWUMarker(draw::Device& dev, int index, int from, int to) const;
    void PlotGainBar(draw::Device& dev) const;
    void PlotDrip(draw::Device& dev);
    void PlotDripBar(draw::Device& dev, double amount, int from, int to, int kind) const;
    void PlotGainLegend(draw::Device& dev) const;

    CUpdateSettings& settings_;
    int gainType_ = DemoRain;
    std::array<float, 11> amount_{};
    std::array<double, 11> day_{};
    std::array<float, 11> dwu_{};
    float effective_ = 0;
    float delivered_ = 0;
    std::optional<double> estimatedDWU_ = 6.5;
    std::array<double, 2> limits_{0.5, 10.0};
    int effectiveLook_ = LookPlain;
    int deliveredLook_ = LookPlain;
    std::string closing_;
    int passes_ = 0;

    double scaleTop_ = -1e30;
    double scaleBottom_ = 0;
    double scaleLeft_ = 0;
    double scaleRight_ = 1;
    double dripBase_ = 0;
    double dripLabelLevel_ = 0;
    double tickLength_ = 0;
    double markerHeight_ = 0;
    int widthPx_ = 1;
    int heightPx_ = 1;

    bool dragging_ = false;
    int dragCode_ = DragNone;
    double grabOffsetY_ = 0;
    double dragUpper_ = 0;
    double dragLower_ = 0;
    double lastDragY_ = 0;
};

}  // namespace terva
