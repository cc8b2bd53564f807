#include "runtime/controls/formatted_text_box.h"

#include <optional>
#include <string>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/text/trim_text.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/text_controls.h"
#include "runtime/units/units.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// The value as a number for comparing with numbers; a text that is no
// number cannot be compared.
double ComparableNumber(const Variant& value) {
    if (value.IsText()) {
        if (!IsNumericText(value.TextValue())) Raise(vberr::TypeMismatch);
        return Val(value.TextValue());
    }
    return value.Number();
}

// A cleared box is 0. A date shown under one language may be read under
// another (a folder shared by two computers), so the box reads the month
// names of each. A text that reads in none is told and leaves the value as
// it was: the box shows its date again rather than losing it.
bool ReadDateBox(const std::string& text, Variant& value) {
    if (TrimView(text).empty()) {
        value = Variant(0.0);
        return true;
    }
    const std::optional<double> date = ReadDateTimeInAnyLanguage(text);
    if (!date) {
        ShowAndTrace("Date+Time Error with: " + text, true, false);
        return false;
    }
    value = Variant(*date);
    return true;
}

}  // namespace

bool CFTextBox::ClassError(std::string_view procedure) {
    return ErrorReport("CTextBox:" + std::string(procedure), true, true);
}

void CFTextBox::SetFormat(std::string_view as_VOMAFormatCode, bool ab_DateTimeType) {
    try {
        if (as_VOMAFormatCode.empty()) {
            formatKind_ = FormatKindNone;
        } else if (ab_DateTimeType) {
            formatKind_ = FormatKindDateTime;
            formatText_ = as_VOMAFormatCode;
        } else {
            std::int16_t code = 0;
            formatText_ = ValueFormatText(as_VOMAFormatCode, showUnits_, code);
            formatCode_ = code;
            formatKind_ = FormatKindNumber;
        }
    } catch (...) {
        ClassError("SetFormat");
    }
}

std::string CFTextBox::Format() {
    try {
        if (value_.IsNull()) return {};
        switch (formatKind_) {
            case FormatKindDateTime: {
                if (IsNullOrEmpty(value_)) return {};
                const double number = ComparableNumber(value_);
                if (number == -1) return "below refill";
                if (number <= 0) return {};
                return FormatTimeOrValue(value_, Variant(formatText_), false);
            }
            case FormatKindNumber:
                if (IsNullOrEmpty(value_)) return {};
                // A number pattern too: a digit format's places are in it,
                // not in its code. A name without a pattern of its own ("DWU",
                // "IRR2") is no Format pattern: it shows two places.
                return MyFormatN(value_,
                                 formatText_.find_first_of("0#") == std::string::npos ? std::string() : formatText_,
                                 formatCode_, showUnits_, subType_);
            default:
                if (IsNullOrEmpty(value_)) return {};
                return value_.ToText();
        }
    } catch (...) {
        ClassError("Format");
        return {};
    }
}

void CFTextBox::Create(ITextControl& a_Control, const std::optional<Variant>& av_Format, std::optional<bool> ab_Units,
                       const std::optional<Variant>& av_Value) {
    try {
        switch (a_Control.Kind()) {
            case TextControlKind::TextBox: boundKind_ = BoundTextBox; break;
            case TextControlKind::ComboBox: boundKind_ = BoundComboBox; break;
            case TextControlKind::Label: boundKind_ = BoundLabel; break;
            default:
                boundKind_ = BoundTextBox;
                MyMsgBox("Unknown control type: " + a_Control.Name(), vbOKOnly);
                return;
        }
        control_ = &a_Control;
        value_ = Variant::Null();
        formatText_.clear();
        formatKind_ = FormatKindNone;
        formatCode_ = 0;
        subType_ = 99;
        showUnits_ = ab_Units.value_or(true);

        const std::string spec = av_Format ? av_Format->ToText() : a_Control.Tag();
        std::string format = spec;
        bool dateTime = false;
        const auto tilde = spec.find('~');
        if (tilde != std::string::npos) {
            format = spec.substr(0, tilde);
            const auto next = spec.find('~', tilde + 1);
            const std::string second =
                spec.substr(tilde + 1, next == std::string::npos ? std::string::npos : next - tilde - 1);
            dateTime = EqualNoCase(second, "DT");
        }
        SetFormat(format, dateTime);
        if (av_Value) {
            value_ = *av_Value;
            DisplayText();
        }
        dirty_ = false;
    } catch (...) {
        ClassError("Create");
    }
}

std::string CFTextBox::ControlText() const { return control_ ? control_->Text() : std::string(); }

std::string CFTextBox::Text() const { return ControlText(); }

void CFTextBox::SetText(std::string_view as_Value) {
    if (!control_) Raise(91);
    control_->SetText(as_Value);
    if (dirty_) ConvertTextToValue();
    DisplayText();
    dirty_ = false;
}

// A date the program put into the box is its serial; NumberOrZero would read
// it as 0 and a box shown with a date would save none.
double CFTextBox::ValueD() {
    const Variant v = Value();
    return v.IsDate() ? v.Number() : NumberOrZero(v);
}

Variant CFTextBox::Value() {
    if (dirty_) ConvertTextToValue();
    return value_;
}

void CFTextBox::SetValue(const Variant& av_Value) {
    value_ = av_Value;
    DisplayText();
}

void CFTextBox::LostFocus() {
    try {
        if (dirty_) ConvertTextToValue();
        DisplayText();
        dirty_ = false;
    } catch (...) {
        ClassError("LostFocus");
    }
}

bool CFTextBox::Visible() const { return control_ ? control_->Visible() : false; }

void CFTextBox::SetVisible(bool ab_Value) {
    if (!control_) Raise(91);
    control_->SetVisible(ab_Value);
}

void CFTextBox::SetSubType(std::int16_t ai_IrrigationDisplayUnits) {
    subType_ = ai_IrrigationDisplayUnits;
    DisplayText();
}

void CFTextBox::ConvertTextToValue() {
    try {
        const std::string text = ControlText();
        Variant value;
        switch (formatKind_) {
            case FormatKindDateTime:
                if (formatText_ == "LONGTIME") {
                    value = Variant(ParseTimeValue(Variant(text)));
                } else if (!ReadDateBox(text, value)) {
                    dirty_ = false;
                    return;
                }
                break;
            case FormatKindNumber:
                if (text.empty()) {
                    value = Variant::Null();
                } else if (formatCode_ == FormatCodeIrr && subType_ >= 0 && subType_ <= 3) {
                    // An irrigation amount is typed in the units it is shown in.
                    const int code = IrrigationUnitsFormatCode(subType_);
                    value = Variant(code == FormatCodeLongTime ? ParseTimeValue(Variant(text))
                                                               : UserToStandard(code, ParseUserValue(Variant(text))));
                } else {
                    value = Variant(TypedValueToStandard(Variant(text), formatCode_));
                }
                break;
            default: value = Variant(text); break;
        }
        value_ = value;
        dirty_ = false;
    } catch (...) {
        ClassError("ConvertTextToValue");
    }
}

void CFTextBox::DisplayText() {
    try {
        if (!control_) Raise(91);
        const std::string text = Format();
        switch (boundKind_) {
            case BoundTextBox:
            case BoundComboBox:
            case BoundLabel: control_->SetText(text); break;
            default: break;
        }
    } catch (...) {
        ClassError("DisplayText");
    }
}

}  // namespace terva
