/*
 * Builds one multi-size icon from PNGs in Qt's resources.
 */
#include "windows/ui/program_icon.h"

namespace terva {

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        // Size 16 names :/icons/terva-16.png, declared as 16x16.
        icon.addFile(QStringLiteral(":/icons/terva-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace terva
