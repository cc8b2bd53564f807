/*
 * Hands Qt's screens to the monitor table and draws that table as a scaled map of labels inside a
 * window. The source registered at install reads the screens anew at each call, while the twips
 * per pixel are worked out once, from the primary screen. The map takes its rectangles and
 * captions from the table and its scale from the twips. A failure in one label loses only that
 * label's update; one outside the labels goes to ErrorReport.
 */
#include "runtime/ui/qt_monitors.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include "base/kernel/errors.h"
#include "runtime/controls/forms.h"
#include "runtime/system/monitors.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_paper.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"

namespace terva {

void InstallScreenMonitors() {
    SetMonitorSource([] {
        std::vector<MonitorRect> monitors;
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect g = screen->geometry();
            // QRect::right() is the last pixel inside, so the far edges are built from left plus
            // width: a screen 1920 wide at 0 ends at 1920, not 1919.
            monitors.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
        }
        return monitors;
    });
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        const double dpiX = primary->logicalDotsPerInchX();
        const double dpiY = primary->logicalDotsPerInchY();
        // An inch has 1440 twips, so 96 dots an inch give 15 and 120 give 12; 15 also serves when
        // Qt reports no usable resolution.
        SetTwipsPerPixel(dpiX > 0 ? 1440.0 / dpiX : 15.0, dpiY > 0 ? 1440.0 / dpiY : 15.0);
    }
}

namespace {

void SetBack(QWidget* w, std::uint32_t colour) {
    SetPaper(*w, QPalette::Window, ToQColor(colour));
    w->setAutoFillBackground(true);
}

}  // namespace

void ShowMonitors(QWidget* a_Window) {
    try {
        if (a_Window == nullptr) Raise(91, "Object variable or With block variable not set");
        auto* picture = a_Window->findChild<QWidget*>(QStringLiteral("Pic_Virtual"));
        if (picture == nullptr) Raise(ErrNoSuchProperty, "Method or data member not found: Pic_Virtual");
        auto* first = picture->findChild<QLabel*>(QStringLiteral("Lbl_Monitors_0"));
        if (first == nullptr) Raise(ErrNoSuchProperty, "Method or data member not found: Lbl_Monitors");

        const std::vector<MonitorMapLabel> labels = MonitorMap();
        const MonitorRect v = VirtualRect();
        const double spanX = static_cast<double>(v.right) - v.left;
        const double spanY = static_cast<double>(v.bottom) - v.top;
        // No monitor seen: no map to draw.
        if (spanX <= 0 || spanY <= 0) return;
        // Two twips of the window to each pixel of the virtual screen.
        const int innerWidth = static_cast<int>(2 * spanX / TwipsPerPixelX() + 0.5);
        // A height of 1080 at 15 twips a pixel gives 2 * 1080 / 15 = 144; the added 0.5 rounds to
        // the nearest pixel.
        const int innerHeight = static_cast<int>(2 * spanY / TwipsPerPixelY() + 0.5);
        const QMargins frame = picture->contentsMargins();
        picture->resize(innerWidth + frame.left() + frame.right(), innerHeight + frame.top() + frame.bottom());
        SetBack(picture, StandardBackColour);
        picture->setVisible(true);

        first->setFrameShape(QFrame::Box);
        first->setVisible(true);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            try {
                const QString name = QStringLiteral("Lbl_Monitors_%1").arg(i);
                // Labels are found by name, so a second call moves those the first one made.
                auto* label = picture->findChild<QLabel*>(name);
                if (label == nullptr) {
                    label = new QLabel(picture);
                    label->setObjectName(name);
                    label->setFrameShape(QFrame::Box);
                }
                label->setVisible(true);
                const MonitorRect& r = labels[i].rect;
                auto mapX = [&](double x) {
                    return frame.left() + static_cast<int>((x - v.left) * innerWidth / spanX);
                };
                auto mapY = [&](double y) { return frame.top() + static_cast<int>((y - v.top) * innerHeight / spanY); };
                // Width and height are differences of mapped edges, so monitors that share an edge
                // share it on the map too, with no gap from rounding. With the virtual left at
                // -1920, a span of 3840 and 512 pixels inside, x = 0 maps to 256 plus the frame.
                label->setGeometry(mapX(r.left), mapY(r.top), mapX(r.right) - mapX(r.left),
                                   mapY(r.bottom) - mapY(r.top));
                QString caption = ToQt(labels[i].caption);
                caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                label->setText(caption);
                SetBack(label, labels[i].backColour);
            } catch (...) {
                // One label that cannot be drawn does not stop the map.
            }
        }
    } catch (...) {
        ErrorReport("MExternalMonitors:EnumMonitors", true, true);
    }
}

}  // namespace terva
