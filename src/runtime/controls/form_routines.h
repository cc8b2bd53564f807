#pragma once
// Routines that windows use on menu arrays, whole windows and the child
// windows of the main window.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/controls/forms.h"

namespace terva {

// Ticks the item of that index and unticks every other item from the start
// on; -1 unticks them all. No handler: a missing item raises to the caller.
void CheckMenuArrayItem(IMenuArray& a_Menu, std::int16_t ai_Start, std::int16_t ai_Index);
// The first ticked item at or after the start; -1 when none.
std::int16_t FirstCheckedMenuIndex(const IMenuArray& a_Menu, std::int16_t ai_Start);
// The Tag of that item; "" when none is ticked.
std::string CheckedMenuTag(const IMenuArray& a_Menu, std::int16_t ai_Start);

// Turns repainting of the window off (flag 0) or on.
void SetRedraw(IForm& a_Form, std::int16_t ai_On);
// Erases and repaints the window and all its controls at once.
void RedrawEntireWindow(IForm& a_Form);

// Moves the control against the reference: 0 left edges in line, 1 centred
// across, 2 right edges in line, 3 top edges, 4 centred up and down, 5 bottom
// edges; any other mode does nothing. No handler: a control without the
// property raises to the caller.
void AlignControl(IPlacedControl& a_Control, const IPlacedControl& a_Reference, std::int16_t ai_Mode);

// Brings every child tool window (fixed border) that asks for OnTop to the
// top of the child windows, without activating it. The list is the loaded
// windows in the toolkit's order; the main window and windows that are not
// its children are skipped.
void MDIToolWindowsOnTop(const std::vector<IForm*>& loadedForms);

// A maximised child window becomes normal and fills the main window's child
// area (the parent's inner size); true when it was moved.
bool HandleMaximised(const IForm& a_MainWindow, IForm& a_Form);

}  // namespace terva
