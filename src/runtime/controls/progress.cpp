/*
 * Holds a mouse pointer for the life of an object and paints a status text with a bar into a
 * picture box. CMousePointer saves the pointer at its first change and its destructor restores it.
 * CProgress keeps a range, a value and the last text; Increment goes through Value, and Value
 * through Status, which draws text and bar. Initialise must bind a picture box before anything
 * shows. The box is not owned and must outlive the drawing calls.
 */
#include "runtime/controls/progress.h"

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/vb/application.h"
#include "base/vb/vb_number.h"
#include "runtime/system/owner.h"
#include "runtime/system/run_hold.h"

namespace terva {

namespace {

constexpr std::uint32_t Black = 0;
constexpr std::uint32_t White = 0xFFFFFF;

bool CProgressErrorReport(const std::string& procedure) { return ErrorReport("CProgress:" + procedure, true, true); }

void Trace(int lineType, const std::string& text) { ProcedureTraceL(TraceGeneral, "CProgress", lineType, text); }

std::string Num(long long value) { return std::to_string(value); }

// A failure of the pointer itself is shown in a plain box and ends the step.
void ShowPointerError() {
    try {
        Program().Ui().ShowMessage(CurrentError().description, vbOKOnly, App().Title());
    } catch (...) {
        // No box can be shown: there is nowhere left to tell of it.
    }
}

}  // namespace

CMousePointer::~CMousePointer() {
    // -1 means this object changed nothing, also when a run kept the hourglass for itself.
    if (savedPointer_ < 0) return;
    try {
        Program().Ui().SetMousePointer(savedPointer_);
    } catch (...) {
        // An exception leaving a destructor would end the program, so it stops here.
        ShowPointerError();
    }
}

void CMousePointer::MousePointer(std::int16_t ai_Pointer) {
    try {
        // Inside a run the run keeps the hourglass to its end: nothing to
        // give back here.
        if (ai_Pointer == vbHourglass && savedPointer_ == -1 && RunHold::KeepHourglass()) return;
        IMessageUi& ui = Program().Ui();
        // Saved once only: with pointer 7 before, setting 11 and then 0 still restores 7.
        if (savedPointer_ == -1) savedPointer_ = static_cast<std::int16_t>(ui.MousePointer());
        ui.SetMousePointer(ai_Pointer);
    } catch (...) {
        ShowPointerError();
    }
}

void SetPictureStatus(IPictureBox& a_Picture, std::string_view as_Text, std::int64_t al_Colour) {
    std::uint32_t colour;
    if (as_Text.empty()) {
        colour = a_Picture.ButtonFaceColour();
    } else {
        // A negative colour means none given; the 64-bit argument leaves room for that beside
        // every 32-bit colour.
        colour = al_Colour < 0 ? StandardBackColour : static_cast<std::uint32_t>(al_Colour & 0xFFFFFF);
    }
    // Must come before the text, because setting the back colour clears the box.
    a_Picture.SetBackColour(colour);
    a_Picture.Print(as_Text);
}

void CProgress::DebugStuff(std::string_view as_m, bool ab_traceIDE) {
    try {
        if (picture_ != nullptr && ab_traceIDE) {
            DebugTrace("DebugStuff():" + std::string(as_m) + ":" + picture_->Name() + ":" + picture_->ContainerName());
        }
    } catch (...) {
        CProgressErrorReport("DebugStuff:" + std::string(as_m));
    }
}

void CProgress::Clear() {
    try {
        // The stored value and range stay, so a later Increment goes on from the old count, now
        // with an empty text.
        Status("", 0);
        Trace(TraceDetail1, "/Clear()");
    } catch (...) {
        CProgressErrorReport("Clear");
    }
}

void CProgress::Increment() {
    Trace(TraceDetail1, "Increment():fl_value=" + Num(value_));
    // Added as a double, so the largest 32-bit value meets the conversion in CLng, not a signed
    // overflow.
    Value(CLng(static_cast<double>(value_) + 1));
}

void CProgress::Value(std::int32_t al_Value) {
    Trace(TraceDetail1, "LET.Value():START:al_value=" + Num(al_Value));
    value_ = al_Value;
    if (value_ > max_) {
        // Leaves room above the value so the bar does not stand full at once: with a range of 0 to
        // 100, value 101 makes the maximum 121. Without a usable range the maximum becomes the
        // value plus 2.
        max_ = max_ > min_ ? CLng(static_cast<double>(value_) * 1.2) : CLng(static_cast<double>(value_) + 2);
    }
    Status(statusText_, value_);
}

void CProgress::Max(std::int32_t al_max) {
    Trace(TraceDetail1, "LET.Max=" + Num(al_max));
    max_ = al_max;
}

void CProgress::Min(std::int32_t al_Min) {
    Trace(TraceDetail1, "LET.Min=" + Num(al_Min));
    min_ = al_Min;
}

void CProgress::ProgressStatus(std::string_view as_m, std::int32_t al_Value, std::int32_t al_Min, std::int32_t al_max) {
    try {
        // The range has to be stored first, because Status draws with it.
        Min(al_Min);
        Max(al_max);
        Status(as_m, al_Value);
    } catch (...) {
        CProgressErrorReport("ProgressStatus");
    }
}

void CProgress::Initialise(IPictureBox* a_Picturebox, std::int32_t al_Min, std::int32_t al_max) {
    try {
        Trace(TraceDetail1, "Initialise():START:min=" + Num(al_Min) + ":max=" + Num(al_max));
        picture_ = a_Picturebox;
        if (picture_ != nullptr) picture_->SetBackColour(EmptyColour);
        Min(al_Min);
        Max(al_max);
        // A range of 5 to 5 becomes 5 to 6, which keeps the divisor in Status above zero.
        if (al_Min >= al_max) Max(CLng(static_cast<double>(al_Min) + 1));
    } catch (...) {
        CProgressErrorReport("Initialise");
    }
}

// Leaves the stored text alone, so the next call of Value draws the earlier text again.
void CProgress::StatusMessage(std::string_view as_m, std::int16_t) {
    try {
        if (picture_ == nullptr) {
            Trace(-1, "StatusMessage():PictureBox Is Nothing !:m=" + std::string(as_m));
            return;
        }
        const int w = picture_->ScaleWidth();
        const int h = picture_->ScaleHeight();
        picture_->FillRect(0, 0, w, h, as_m.empty() ? picture_->ButtonFaceColour() : EmptyColour);
        if (!as_m.empty()) picture_->DrawText(1, 0, w - 1, h, as_m, Black);
        picture_->Refresh();
    } catch (...) {
        CProgressErrorReport("StatusMessage");
    }
}

// Draws the value without storing it; only the setter Value changes the count that Increment
// continues from.
void CProgress::Status(std::string_view as_m, std::int32_t al_Value) {
    try {
        // The text may be statusText_ itself (a new value redraws it): take
        // the copy before the old one is freed, and draw from the copy.
        statusText_ = std::string(as_m);
        const std::string_view shown = statusText_;
        if (picture_ == nullptr) {
            Trace(-1, "Status():PictureBox Is Nothing !:m=" + statusText_ + ":value" + Num(al_Value));
            return;
        }
        const int w = picture_->ScaleWidth();
        const int h = picture_->ScaleHeight();
        double v = al_Value;
        std::uint32_t back;
        if (shown.empty()) {
            back = picture_->ButtonFaceColour();
        } else {
            back = (al_Value != 0 && max_ != 0) ? ActiveColour : EmptyColour;
        }
        picture_->FillRect(0, 0, w, h, back);
        picture_->DrawText(1, 0, w - 1, h, shown, Black);
        if (al_Value == -1) {
            // No position known: show one fifth.
            if (max_ <= min_) {
                // This range is stored, not just used for one drawing, so later values are
                // measured against 0 to 100 too.
                min_ = 0;
                max_ = 100;
            }
            // With 0 to 100 this is 20. From here v is an ordinary position in the range.
            v = RoundHalfEven(min_ + 0.2 * (static_cast<double>(max_) - min_));
        }
        if (max_ > min_) {
            // With w = 200, a range of 0 to 50 and v = 20 the bar is 80 pixels wide. The next line
            // holds it between 0 and w for values outside the range.
            const double b = RoundHalfEven(w * (v - min_) / (static_cast<double>(max_) - min_));
            const int bar = b < 0 ? 0 : (b > w ? w : static_cast<int>(b));
            if (bar > 0) {
                picture_->FillRect(0, 0, bar, h, BarColour);
                // The same text again at the same place, now white and clipped at the bar's edge.
                // A letter on that edge is white over the bar and black beyond it, so the text
                // stays readable at any position.
                picture_->DrawText(1, 0, bar, h, shown, White);
            }
        }
        picture_->Refresh();
    } catch (...) {
        CProgressErrorReport("Status");
    }
}

}  // namespace terva
