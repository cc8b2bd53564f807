/*
 * Sizes, places and limits a window, and serves the Edit commands through one host pointer shared
 * by the whole program. Initialise comes first: it binds the form, stores the limits and measures
 * the borders. For a fixed-border form, MouseMove notes which edge the pointer is near, MouseDown
 * turns that note into a drag mode, later moves set the new size, and MouseUp ends the drag. For
 * other borders the mouse handling stays idle and Resize applies the limits instead. Sizes are
 * worked out in twips and go back to the form as pixels.
 */
#include "runtime/controls/cwindow.h"

#include <cmath>
#include <cstdlib>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/application.h"
#include "base/vb/vb_number.h"
#include "runtime/system/monitors.h"

namespace terva {

namespace {

// Returns a reference to the static pointer, so SetEditHost can assign through it. The pointer is
// null until a host is installed, and the Edit commands then do nothing.
IEditHost*& EditHost() {
    static IEditHost* host = nullptr;
    return host;
}

bool CWindowErrorReport(const std::string& procedure) { return ErrorReport("CWindow:" + procedure, true, true); }

void Trace(int lineType, const std::string& text) { ProcedureTraceL(TraceGeneral, "CWindow", lineType, text); }

// The parameters are double so that callers can subtract two pixel values as doubles before the
// conversion, without overflowing a 32-bit integer.
std::int32_t ToTwipsX(double pixels) { return CLng(pixels * TwipsPerPixelX()); }
std::int32_t ToTwipsY(double pixels) { return CLng(pixels * TwipsPerPixelY()); }
std::int32_t ToPixelsX(double twips) { return CLng(twips / TwipsPerPixelX()); }
std::int32_t ToPixelsY(double twips) { return CLng(twips / TwipsPerPixelY()); }

// The high limit is tested first, so the caller must keep low at or below high for the result to
// lie within both.
std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
    if (value > high) return high;
    if (value < low) return low;
    return value;
}

// The copy without its own report: a cut whose copy failed must not go on
// to remove the selection, or the text would be nowhere. The selection is
// read first, so a failed read leaves the clipboard as it was.
void CopySelection(IEditHost& host) {
    // No focused control, or one without text to offer, puts the empty text there.
    const std::string text = host.HasFocusedText() ? host.SelectedText() : std::string();
    host.ClearClipboard();
    host.SetClipboardText(text);
}

}  // namespace

void SetEditHost(IEditHost* host) { EditHost() = host; }

void CWindow::Position(IForm& a_Form) {
    try {
        // Measured from the area's corner: a second screen starts further right.
        const PixelRect area = a_Form.ContainerArea();
        const double limitWidth = ToTwipsX(area.width);
        const double limitHeight = ToTwipsY(area.height);
        const PixelRect p = a_Form.Placement();
        // Subtracting the area's corner makes left and top relative to the area, so the margins
        // below work the same wherever the area starts. The corner is added back in the Move.
        double left = ToTwipsX(static_cast<double>(p.left) - area.left);
        double top = ToTwipsY(static_cast<double>(p.top) - area.top);
        double width = ToTwipsX(p.width);
        const double height = ToTwipsY(p.height);
        if (left < 500) left = 500;
        if (top < 500) top = 500;
        // Runs after left has its final value. With a limit of 12000, left 2000 and width 11000,
        // the sum 13500 is too much, so the width becomes 12000 - 2000 - 500 = 9500.
        if (width + left + 500 > limitWidth) width = limitWidth - left - 500;
        // The height is kept and the top gives way: with a limit of 9000, top 3000 and height
        // 7000, the top becomes 9000 - 7000 - 500 = 1500.
        if (height + top + 500 > limitHeight) top = limitHeight - height - 500;
        // The height goes back as the pixels it was read in, so it takes no rounding from the trip
        // through twips.
        a_Form.Move({area.left + ToPixelsX(left), area.top + ToPixelsY(top), ToPixelsX(width), p.height});
    } catch (...) {
        const ErrorInfo error = CurrentError();
        Program().Ui().ShowMessage(error.description + "\r\nWindow.Position()", vbOKOnly, App().Title());
    }
}

void CWindow::EditCopy() {
    try {
        if (IEditHost* host = EditHost()) CopySelection(*host);
    } catch (...) {
        CWindowErrorReport("EditCopy");
    }
}

void CWindow::EditCut() {
    try {
        IEditHost* host = EditHost();
        if (host == nullptr) return;
        CopySelection(*host);
        // Reached only when the copy did not throw. Replacing the selection with empty text is
        // what deletes it.
        if (host->HasFocusedText()) host->ReplaceSelection(std::string());
    } catch (...) {
        CWindowErrorReport("EditCut");
    }
}

void CWindow::EditPaste() {
    try {
        IEditHost* host = EditHost();
        if (host == nullptr) return;
        // With no focused control the paste does nothing.
        const std::string text = host->ClipboardText();
        if (host->HasFocusedText()) host->ReplaceSelection(text);
    } catch (...) {
        CWindowErrorReport("EditPaste");
    }
}

bool CWindow::Initialise(IForm& a_Form, std::int32_t al_MinWidth, std::int32_t al_MaxWidth, std::int32_t al_MinHeight,
                         std::int32_t al_MaxHeight) {
    try {
        Trace(TraceStart, "Initialise():MinWidth=" + std::to_string(al_MinWidth));
        // Only the address is kept, so the form must outlive its use by the mouse and resize
        // handlers.
        boundForm_ = &a_Form;
        minWidth_ = al_MinWidth;
        maxWidth_ = al_MaxWidth;
        minHeight_ = al_MinHeight;
        maxHeight_ = al_MaxHeight;
        const int border = a_Form.BorderStyle();
        // This flag divides the work: when true, MouseMove sizes the window and Resize returns at
        // once; when false, it is the other way round.
        allowResize_ = border == vbFixedSingle || border == vbFixedToolWindow;
        hotSpot_ = 60;
        const PixelRect outer = a_Form.Placement();
        const PixelSize inner = a_Form.ScaleSize();
        // Mouse positions refer to the inner area but Move takes the outer size, so the difference
        // is kept for MouseMove to add. An outer width of 406 pixels and an inner one of 400 give
        // 6 pixels, or 90 twips at 15 to a pixel.
        xBorders_ = ToTwipsX(static_cast<double>(outer.width) - inner.width);
        yBorders_ = ToTwipsY(static_cast<double>(outer.height) - inner.height);
        Trace(TraceExit, "/Initialise():XBorders=" + std::to_string(xBorders_) +
                             ":YBorders=" + std::to_string(yBorders_) + ":HotSpot=" + std::to_string(hotSpot_) +
                             ":AllowResize=" + TrueFalse(allowResize_));
        return true;
    } catch (...) {
        CWindowErrorReport("Initialise");
        return false;
    }
}

// Reads the placement afresh and changes only the chosen sides, so the position and the other side
// keep their exact pixels. It does not test boundForm_; both callers do so first.
void CWindow::SetOuterSize(std::int32_t widthTwips, std::int32_t heightTwips, bool setWidth, bool setHeight) {
    PixelRect p = boundForm_->Placement();
    if (setWidth) p.width = ToPixelsX(widthTwips);
    if (setHeight) p.height = ToPixelsY(heightTwips);
    boundForm_->Move(p);
}

void CWindow::MouseMove(int, int, std::int32_t al_X, std::int32_t al_Y) {
    if (!allowResize_ || boundForm_ == nullptr) return;
    try {
        IForm& form = *boundForm_;
        // Pointer shape and potential are worked out anew on every move. dragMode_ is left alone,
        // so a drag goes on after the pointer has left the hot spot.
        form.SetMousePointer(vbDefault);
        draggingPotential_ = 0;
        const PixelSize inner = form.ScaleSize();
        // The wider type keeps the differences and sums with the mouse position from overflowing
        // 32 bits.
        const long long scaleWidth = ToTwipsX(inner.width);
        const long long scaleHeight = ToTwipsY(inner.height);
        const long long x = al_X;
        const long long y = al_Y;
        // Absolute distances count a pointer slightly past the edge as well as one slightly inside
        // it.
        const long long right = std::llabs(scaleWidth - x);
        const long long bottom = std::llabs(scaleHeight - y);
        const long long left = std::llabs(x);
        const long long top = std::llabs(y);
        auto setOffsets = [&](long long dx, long long dy) {
            xOffset_ = CLng(static_cast<double>(dx));
            yOffset_ = CLng(static_cast<double>(dy));
        };
        // The corner must be tested before the single edges, because a point near the corner meets
        // their conditions too.
        if (right < hotSpot_ && bottom < hotSpot_) {
            draggingPotential_ = 3;
            // The offset is the gap between pointer and edge. A move that lands outside the hot
            // spots keeps the last one stored.
            setOffsets(scaleWidth - x, scaleHeight - y);
            form.SetMousePointer(vbSizeNWSE);
        } else if (right < hotSpot_) {
            draggingPotential_ = 2;
            setOffsets(scaleWidth - x, scaleHeight - y);
            form.SetMousePointer(vbSizeWE);
        } else if (bottom < hotSpot_) {
            draggingPotential_ = 4;
            setOffsets(scaleWidth - x, scaleHeight - y);
            form.SetMousePointer(vbSizeNS);
        } else if (left < hotSpot_ && top < hotSpot_) {
            // The top-left corner shows the pointer but starts no drag.
            setOffsets(-x, -y);
            form.SetMousePointer(vbSizeNWSE);
        }
        if (dragMode_ < 1) return;
        // Pointer plus offset gives the inner width, and the border makes it the outer one. With
        // an inner width of 6000, a grab at 5980 stores offset 20; a move straight to 6500 with
        // borders of 90 gives 6610, which is then held within the limits.
        const std::int32_t width = Clamp(CLng(static_cast<double>(x + xOffset_ + xBorders_)), minWidth_, maxWidth_);
        const std::int32_t height = Clamp(CLng(static_cast<double>(y + yOffset_ + yBorders_)), minHeight_, maxHeight_);
        // Mode 2 sets the width, 4 the height and 3 both.
        SetOuterSize(width, height, dragMode_ == 2 || dragMode_ == 3, dragMode_ == 3 || dragMode_ == 4);
    } catch (...) {
        CWindowErrorReport("MouseMove");
    }
}

// Takes over what the last MouseMove found, so a move must come before the press. A press away
// from the edges stores 0 and starts no drag.
void CWindow::MouseDown(int, int, std::int32_t, std::int32_t) { dragMode_ = draggingPotential_; }

// Clearing the potential too means that another press needs a new MouseMove before it can start a
// drag.
void CWindow::MouseUp(int, int, std::int32_t, std::int32_t) {
    dragMode_ = 0;
    draggingPotential_ = 0;
}

void CWindow::Resize() {
    if (allowResize_ || boundForm_ == nullptr) return;
    try {
        const PixelRect p = boundForm_->Placement();
        const std::int32_t width = ToTwipsX(p.width);
        const std::int32_t height = ToTwipsY(p.height);
        const std::int32_t newWidth = Clamp(width, minWidth_, maxWidth_);
        const std::int32_t newHeight = Clamp(height, minHeight_, maxHeight_);
        // A size already within the limits causes no Move. Otherwise only the side that was out of
        // range is set: a width of 3000 with a minimum of 4500 becomes 4500, and a valid height is
        // untouched.
        if (newWidth != width || newHeight != height) {
            SetOuterSize(newWidth, newHeight, newWidth != width, newHeight != height);
        }
    } catch (...) {
        CWindowErrorReport("Resize");
    }
}

}  // namespace terva
