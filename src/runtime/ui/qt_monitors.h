#pragma once
// The monitor table on Qt: the screens Qt sees, and the monitor map.
class QWidget;

namespace terva {

// The monitor table from the screens Qt sees, in its order (the primary
// screen first), and the twips per pixel of the primary screen.
void InstallScreenMonitors();

// Draws the map of the monitors into the window: its picture box
// "Pic_Virtual" shows the virtual screen at 2 twips to a pixel of the
// screen, one label per monitor ("Lbl_Monitors_0" must exist; labels 1, 2,
// ... are made as needed). A window without them is reported.
void ShowMonitors(QWidget* a_Window);

}  // namespace terva
