/*
 * Takes pictures of windows and measures them. GrabArtefact saves a window's picture and returns
 * it, AreaInGrab converts a control's place to that picture's pixels, and DarkPixels counts inside
 * such an area.
 */
#include "support/ui/artefacts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

namespace terva::test {

std::string ArtefactFolder() {
    namespace fs = std::filesystem;
    const char* dir = std::getenv("TERVA_SCREENSHOT_DIR");
    // A variable set to an empty string counts as unset.
    const fs::path folder = (dir != nullptr && *dir != 0)
                                ? fs::path(dir)
                                : fs::path(QCoreApplication::applicationDirPath().toStdString()) / "artefacts";
    fs::create_directories(folder);
    return folder.string();
}

int DarkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    // Clipping keeps pixel() inside the image; an area wholly outside gives 0.
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) dark += qGray(image.pixel(x, y)) < 100;
    }
    return dark;
}

QImage GrabArtefact(QWidget& window, const std::string& name) {
    QApplication::processEvents();
    QImage image = window.grab().toImage();
    image.save(QString::fromStdString(ArtefactFolder() + "/" + name + ".png"));
    return image;
}

QRect AreaInGrab(QWidget& window, QWidget* control) {
    const qreal ratio = window.devicePixelRatioF();
    const QRect r(control->mapTo(&window, QPoint(0, 0)), control->size());
    // Position and size are both scaled: at ratio 1.5, left 10 and width 40 become 15 and 60.
    return QRect(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)), r.size() * ratio);
}

}  // namespace terva::test
