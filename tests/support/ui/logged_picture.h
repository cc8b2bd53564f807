#pragma once
// A real picture whose Qt device also keeps the log a recording device
// would write, and the filled shapes of such a log: tests save the picture
// and check each shape's colour in the saved pixels.
#include <QImage>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "draw/recording_device.h"
#include "draw/surface.h"
#include "draw/ui/qt_device.h"

namespace terva::test {

// A Qt device that also keeps the log a recording device would write.
class LoggedQtDevice : public draw::QtDevice {
public:
    using draw::QtDevice::QtDevice;
    std::vector<draw::DeviceCall> calls;

protected:
    bool Logging() const override { return true; }
    void Log(std::string_view op, std::string args) override { calls.push_back({std::string(op), std::move(args)}); }
};

inline QImage Blank(int width, int height, double dpi) {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
    return image;
}

class LoggedImageSurface : public draw::Surface {
public:
    LoggedImageSurface(int width, int height, double dpi)
        : image_(Blank(width, height, dpi)), device_("picWeb", &image_, dpi) {
        device_.onResize = [this, dpi](int w, int h) {
            image_ = Blank(w, h, dpi);
            device_.SetImage(&image_);
        };
    }
    std::string Name() const override { return "picWeb"; }
    int WidthPx() const override { return image_.width(); }
    int HeightPx() const override { return image_.height(); }
    draw::Device& Dev() override { return device_; }
    const std::vector<draw::DeviceCall>& Calls() const { return device_.calls; }

private:
    QImage image_;
    LoggedQtDevice device_;
};

inline draw::Rgb RgbOf(QRgb c) { return qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16); }

inline draw::Rgb HexColour(const std::string& hex) {
    const unsigned long v = std::stoul(hex, nullptr, 16);
    // The log writes red, green, blue.
    return static_cast<draw::Rgb>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

struct Filled {
    std::vector<draw::PointI> points;  // a rectangle as its two corners
    bool rectangle = false;
    draw::Rgb colour = 0;
};

// The filled rectangles and polygons of a log, in drawing order.
inline std::vector<Filled> FilledShapes(const std::vector<draw::DeviceCall>& calls) {
    std::vector<Filled> shapes;
    const std::regex brush(" brush=solid/([0-9A-F]{6})");
    const std::regex point("(-?[0-9]+),(-?[0-9]+)");
    for (const draw::DeviceCall& call : calls) {
        if (call.op != "Rectangle" && call.op != "Polygon") continue;
        std::smatch m;
        if (!std::regex_search(call.args, m, brush)) continue;
        Filled shape;
        shape.rectangle = call.op == "Rectangle";
        shape.colour = HexColour(m[1]);
        const std::string geometry = call.args.substr(0, call.args.find(" pen="));
        std::smatch corners;
        if (shape.rectangle) {
            // "left,top-right,bottom"
            if (!std::regex_search(geometry, corners, std::regex("^(-?[0-9]+),(-?[0-9]+)-(-?[0-9]+),(-?[0-9]+)$")))
                continue;
            shape.points = {{std::stoi(corners[1]), std::stoi(corners[2])},
                            {std::stoi(corners[3]), std::stoi(corners[4])}};
            shapes.push_back(shape);
            continue;
        }
        for (auto it = std::sregex_iterator(geometry.begin(), geometry.end(), point); it != std::sregex_iterator();
             ++it) {
            shape.points.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
        }
        shapes.push_back(shape);
    }
    return shapes;
}

// A point well inside the shape: a rectangle's centre, or the middle of
// the widest inside span of a polygon's middle row. False when too thin.
inline bool InsidePoint(const Filled& s, draw::PointI& at) {
    if (s.rectangle) {
        const draw::PointI a = s.points[0];
        const draw::PointI b = s.points[1];
        if (b.x - a.x < 3 || b.y - a.y < 3) return false;
        at = {(a.x + b.x - 1) / 2, (a.y + b.y - 1) / 2};
        return true;
    }
    int top = s.points[0].y;
    int bottom = top;
    for (const auto& p : s.points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const double y = (top + bottom) / 2 + 0.5;
    std::vector<double> xs;
    for (std::size_t i = 0; i + 1 < s.points.size() || (i + 1 == s.points.size() && s.points.size() > 2); ++i) {
        const draw::PointI a = s.points[i];
        const draw::PointI b = s.points[(i + 1) % s.points.size()];
        if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / double(b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    double best = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        if (xs[i + 1] - xs[i] > best) {
            best = xs[i + 1] - xs[i];
            at = {static_cast<int>((xs[i] + xs[i + 1]) / 2), static_cast<int>(y)};
        }
    }
    return best >= 4;
}

inline bool Contains(const Filled& s, draw::PointI p) {
    if (!s.rectangle) return false;
    return p.x >= s.points[0].x && p.x < s.points[1].x && p.y >= s.points[0].y && p.y < s.points[1].y;
}

// A point inside each shape that has one, the colour the drawing gave it (a
// later box over the same place wins) and the colour the picture holds.
struct ShapeCheck {
    std::size_t index;
    draw::PointI at;
    draw::Rgb expected;
    draw::Rgb found;
};

inline std::vector<ShapeCheck> CheckShapes(const std::vector<Filled>& shapes, const QImage& saved) {
    std::vector<ShapeCheck> checks;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        draw::PointI at;
        if (!InsidePoint(shapes[i], at)) continue;
        draw::Rgb expected = shapes[i].colour;
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            if (Contains(shapes[j], at)) expected = shapes[j].colour;
        }
        checks.push_back({i, at, expected, RgbOf(saved.pixel(at.x, at.y))});
    }
    return checks;
}

}  // namespace terva::test
