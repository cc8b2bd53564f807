#pragma once
// The program is closing: set by the main window when its closing begins,
// cleared again when the closing is cancelled. While it is set the child
// windows skip re-laying out their controls on resize.
namespace terva {

bool gb_Closing();
void SetClosing(bool closing);

}  // namespace terva
