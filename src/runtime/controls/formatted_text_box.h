#pragma once
// The formatted value box: binds one text box, combo box or label of a window
// to one value with a display format. The window keeps the value in standard
// units (or a date-time, or plain text); the box shows it in the user's units
// and format, and reads what the user typed back into a value when the
// control loses the focus or the value is asked for.
//
// The window forwards the control's change event (SetDirty(true)) and its
// lost-focus event (LostFocus); the box does not listen to the control.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/vb/variant.h"

namespace terva {

class ITextControl;

enum BoundControlKindCode : std::int16_t { BoundTextBox = 0, BoundComboBox = 1, BoundLabel = 2 };
enum FormatKindCode : std::int16_t { FormatKindNone = 0, FormatKindDateTime = 1, FormatKindNumber = 2 };

class CFTextBox {
public:
    // An empty format sets no format. A date-time format is used as it
    // stands; any other is a format code text ("AMT", "2") turned into a
    // number format with the units when ShowUnits. Does not redisplay.
    void SetFormat(std::string_view as_VOMAFormatCode, bool ab_DateTimeType);
    // The display text of the value.
    std::string Format();
    // Binds the control (not owned; it must outlive the box). The format is
    // av_Format or else the control's tag: format text, and "~DT" (any case)
    // for a date-time format. Another kind of control is refused with
    // "Unknown control type: " + its name and the box stays unbound.
    void Create(ITextControl& a_Control, const std::optional<Variant>& av_Format = std::nullopt,
                std::optional<bool> ab_Units = std::nullopt, const std::optional<Variant>& av_Value = std::nullopt);

    // The control's text ("" when unbound).
    std::string Text() const;
    // Puts the text in, converts it when Dirty, redisplays the value.
    void SetText(std::string_view as_Value);
    double ValueD();
    // Converts typed text first when Dirty.
    Variant Value();
    // Stores a value (standard units) and shows it; Dirty stays.
    void SetValue(const Variant& av_Value);
    void LostFocus();
    bool Dirty() const { return dirty_; }
    void SetDirty(bool ab_Value) { dirty_ = ab_Value; }
    bool Visible() const;
    void SetVisible(bool ab_Value);
    // The irrigation display units choice; redisplays.
    void SetSubType(std::int16_t ai_IrrigationDisplayUnits);

    std::int16_t SubType() const { return subType_; }
    std::int16_t FormatKind() const { return formatKind_; }
    std::int16_t FormatCode() const { return formatCode_; }
    const std::string& FormatText() const { return formatText_; }
    bool ShowUnits() const { return showUnits_; }
    std::int16_t BoundControlKind() const { return boundKind_; }
    bool Bound() const { return control_ != nullptr; }

private:
    void ConvertTextToValue();
    void DisplayText();
    std::string ControlText() const;
    bool ClassError(std::string_view procedure);

    ITextControl* control_ = nullptr;
    std::int16_t boundKind_ = BoundTextBox;
    Variant value_ = Variant::Null();
    std::int16_t formatCode_ = 0;
    std::string formatText_;
    bool dirty_ = false;
    bool showUnits_ = true;
    std::int16_t formatKind_ = FormatKindNone;
    std::int16_t subType_ = 99;
};

}  // namespace terva
