#pragma once
// The program's icon, as the desktop entry names it, for every window.
#include <QIcon>

namespace terva {

QIcon ProgramIcon();

}  // namespace terva
