// The program's icon: every size the desktop asks for, from the pictures
// built into the program.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "windows/ui/program_icon.h"

namespace terva {
namespace {

TEST(ProgramIconTest, EverySizeIsBuiltIn) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.width(), size);
        // The drop's blue stands in the picture.
        bool blue = false;
        for (int y = 0; y < size && !blue; ++y) {
            for (int x = 0; x < size && !blue; ++x) {
                const QColor c = image.pixelColor(x, y);
                blue = c.blue() > 180 && c.red() < 100;
            }
        }
        EXPECT_TRUE(blue);
    }
}

}  // namespace
}  // namespace terva
