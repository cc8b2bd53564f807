#pragma once
// CWindow: sizing by the mouse of fixed-border child windows, which the
// toolkit does not let the user size, within limits; limits for windows with
// a sizable border; placing a window inside a margin; and copy, cut and paste
// of the focused control's selection for the main window's Edit menu.
//
// Lengths are twips (15 to a pixel on a usual screen), as the callers give
// their limits and mouse positions; the window itself is placed in pixels.
#include <cstdint>
#include <string>

#include "runtime/controls/forms.h"

namespace terva {

// The control that has the keyboard focus and the clipboard, as the Edit
// commands see them. The windows install one.
class IEditHost {
public:
    virtual ~IEditHost() = default;
    // False when no control has the focus or it has no selection to offer.
    virtual bool HasFocusedText() const = 0;
    virtual std::string SelectedText() const = 0;
    // Replaces the selection, or inserts at the caret.
    virtual void ReplaceSelection(const std::string& text) = 0;
    virtual void ClearClipboard() = 0;
    virtual std::string ClipboardText() const = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
};
void SetEditHost(IEditHost* host);

class CWindow {
public:
    // Keeps the window inside its parent (child window) or the screen with a
    // margin of 500 twips: too far left or up moves it in, too wide makes it
    // narrower, too tall moves it up.
    void Position(IForm& a_Form);
    void EditCopy();
    // Copies the selection to the clipboard and removes it.
    void EditCut();
    void EditPaste();

    // Binds the window with its limits; true on success.
    bool Initialise(IForm& a_Form, std::int32_t al_MinWidth, std::int32_t al_MaxWidth, std::int32_t al_MinHeight,
                    std::int32_t al_MaxHeight);
    // Mouse events of the bound window, positions in twips of its inner area.
    void MouseMove(int ai_Button, int ai_Shift, std::int32_t al_X, std::int32_t al_Y);
    void MouseDown(int ai_Button, int ai_Shift, std::int32_t al_X, std::int32_t al_Y);
    void MouseUp(int ai_Button, int ai_Shift, std::int32_t al_X, std::int32_t al_Y);
    // For a window with a sizable border: holds its size within the limits.
    void Resize();

    // 0 none, 2 right edge, 3 bottom-right corner, 4 bottom edge.
    int DraggingPotential() const { return draggingPotential_; }
    int DragMode() const { return dragMode_; }
    bool AllowResize() const { return allowResize_; }
    std::int32_t XBorders() const { return xBorders_; }
    std::int32_t YBorders() const { return yBorders_; }

private:
    void SetOuterSize(std::int32_t widthTwips, std::int32_t heightTwips, bool setWidth, bool setHeight);

    IForm* boundForm_ = nullptr;
    bool allowResize_ = false;
    std::int32_t minWidth_ = 0;
    std::int32_t maxWidth_ = 0;
    std::int32_t minHeight_ = 0;
    std::int32_t maxHeight_ = 0;
    std::int32_t hotSpot_ = 0;
    int draggingPotential_ = 0;
    int dragMode_ = 0;
    std::int32_t xOffset_ = 0;
    std::int32_t yOffset_ = 0;
    std::int32_t xBorders_ = 0;
    std::int32_t yBorders_ = 0;
};

}  // namespace terva
