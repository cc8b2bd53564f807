#pragma once
// Every window remembers where it was: its state, and in the normal state its
// position and size in screen pixels, in the local settings file under a
// section its caller names ("MDITerva" for the main window). Each key carries
// the monitor suffix, so each monitor count keeps its own set of positions.
//
// Keys: "WindowState", "WindowLeft", "WindowWidth", "WindowTop",
// "WindowHeight" (+ suffix); the main window also writes the monitor table
// ("Monitor_n", "MonitorLeft_n", ...), for information only.
#include <cstdint>
#include <string_view>

#include "runtime/controls/forms.h"

namespace terva {

// The keys of a window's place, each followed by the monitor suffix.
namespace place_key {
inline constexpr const char* State = "WindowState";
inline constexpr const char* Left = "WindowLeft";
inline constexpr const char* Width = "WindowWidth";
inline constexpr const char* Top = "WindowTop";
inline constexpr const char* Height = "WindowHeight";
}  // namespace place_key

// Main window: the state, the position when normal, and the monitors
// (enumerated again in pixels).
void MDIWindowSaveState(IForm& a_Form, std::string_view as_Section);
// Main window: maximised unless a normal state was saved; a normal window
// defaults to 90 % of the virtual screen, 5 % in from its top left corner. It
// is not fitted to the monitors.
void MDIWindowLoadState(IForm& a_Form, std::string_view as_Section);

// Child window: the state, and the position when normal.
void WindowSaveState(IForm& a_Form, std::string_view as_Section);
// Child window inside the main window (the parent). The preferred size is in
// twips, 0 meaning none; the orientation docks the default position to a
// side or corner of the parent's child area: 1 top right, 2 right, 3 bottom
// right, 4 bottom, 5 bottom left, 6 left, 7 top left, 8 top, else none. A
// saved minimised state (or garbage) opens maximised.
void WindowLoadState(IForm& a_Parent, IForm& a_Form, std::string_view as_Section, std::int32_t al_Width,
                     std::int32_t al_Height, std::int16_t ai_Orientate);

// Pulls a normal window that lies (almost) outside its area back in: the
// parent's child area for a child window, else the virtual screen.
void WindowCheckPosition(IForm& a_Parent, IForm& a_Form);
// Where a window of its own (a dialog) goes: its frame (title bar
// included) centred over its parent when centre is set, else where it is;
// then moved, and shrunk no smaller than its minimum, so that the whole
// frame lies inside the screen's free area. Answers the frame's place.
PixelRect FitFrameIntoScreen(const PixelRect& frame, const PixelRect& parent, const PixelRect& screen,
                             std::int32_t minWidth, std::int32_t minHeight, bool centre);
// Shows the window, checks its position and brings it to the front; false
// when a step failed (and was reported).
bool WindowShowAndBringToFront(IForm& a_Parent, IForm& a_Form);

}  // namespace terva
