#include "draw/ui/qt_device.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygon>
#include <QPrinter>
#include <algorithm>
#include <cstdlib>

#include "base/kernel/declined.h"
#include "base/kernel/errors.h"
#include "draw/ui/qt_print_job.h"
#include "runtime/language/language.h"
#include "runtime/ui/qt_text.h"

namespace terva::draw {

namespace {

QColor Colour(Rgb rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

Qt::BrushStyle BrushStyleOf(int style) {
    switch (style) {
        case 0: return Qt::SolidPattern;
        case 2: return Qt::HorPattern;
        case 3: return Qt::VerPattern;
        case 4: return Qt::BDiagPattern;
        case 5: return Qt::FDiagPattern;
        case 6: return Qt::CrossPattern;
        case 7: return Qt::DiagCrossPattern;
        default: return Qt::NoBrush;
    }
}

QPen PenOf(const PenSpec& spec) {
    if (spec.style == 5) return QPen(Qt::NoPen);
    QPen pen(Colour(spec.colour));
    const int width = std::max(1, spec.widthPx);
    pen.setWidth(width);
    // A pattern only on a one-pixel pen; wider pens draw solid.
    Qt::PenStyle style = Qt::SolidLine;
    if (width == 1) {
        switch (spec.style) {
            case 1: style = Qt::DashLine; break;
            case 2: style = Qt::DotLine; break;
            case 3: style = Qt::DashDotLine; break;
            case 4: style = Qt::DashDotDotLine; break;
            default: break;
        }
    }
    pen.setStyle(style);
    if (spec.geometric) {
        pen.setCapStyle(spec.endCap == 256 ? Qt::SquareCap : spec.endCap == 512 ? Qt::FlatCap : Qt::RoundCap);
        pen.setJoinStyle(spec.join == 4096 ? Qt::BevelJoin : spec.join == 8192 ? Qt::MiterJoin : Qt::RoundJoin);
    } else {
        // A one-pixel line ends where its pixels end; wider cosmetic pens are round.
        pen.setCapStyle(width == 1 ? Qt::FlatCap : Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

}  // namespace

namespace {

std::vector<DrawnCall>*& CallLog() {
    static std::vector<DrawnCall>* log = nullptr;
    return log;
}

}  // namespace

void QtDevice::SetCallLog(std::vector<DrawnCall>* log) { CallLog() = log; }

bool QtDevice::Logging() const { return CallLog() != nullptr; }

void QtDevice::Log(std::string_view op, std::string args) {
    if (CallLog()) CallLog()->push_back({this, name_, {std::string(op), std::move(args)}});
}

QtDevice::QtDevice(std::string name, QImage* image, double dpi)
    : BasicDevice(name, false, dpi, dpi, image ? image->width() : 1, image ? image->height() : 1),
      name_(std::move(name)),
      image_(image) {}

QtDevice::QtDevice(std::string name, QPrinter* printer)
    : BasicDevice(name, true, printer->resolution(), printer->resolution(), 1, 1),
      name_(std::move(name)),
      printer_(printer) {
    TakePrinterGeometry();
}

QtDevice::~QtDevice() {
    // A document never ended is not sent half-drawn.
    if (painter_.isActive()) painter_.end();
    job_.reset();
}

void QtDevice::TakePrinterGeometry() {
    if (printer_ == nullptr) return;
    SetDpi(printer_->resolution(), printer_->resolution());
    const QPageLayout layout = printer_->pageLayout();
    const QRect paint = layout.paintRectPixels(printer_->resolution());
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    SetPageGeometry(paint.width(), paint.height(), paper.width() * 20.0, paper.height() * 20.0);
}

void QtDevice::SetImage(QImage* image) {
    EndPainting();
    image_ = image;
}

void QtDevice::SetImageTop(int top) {
    EndPainting();
    imageTop_ = top;
}

void QtDevice::EndPainting() const {
    if (printer_ == nullptr && painter_.isActive()) painter_.end();
}

QPainter& QtDevice::Painter() {
    if (painter_.isActive()) return painter_;
    if (printer_ != nullptr) Raise(PrinterJobError, "The printer has no job open");
    if (image_ == nullptr || image_->isNull()) Raise(5, "The picture has no image");
    painter_.begin(image_);
    if (onDrawing) onDrawing();
    if (imageTop_ != 0) painter_.translate(0, -imageTop_);
    // GDI draws without smoothing; the pixel rules below rely on it.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    usedPen_.reset();
    usedBrush_.reset();
    usedFont_.reset();
    usedMode_ = -1;
    OnClipChanged();
    return painter_;
}

void QtDevice::ApplyMode() {
    // A printer page draws every mode as plain copy.
    const int mode = printer_ != nullptr ? 13 : DrawMode();
    if (mode == usedMode_) return;
    usedMode_ = mode;
    switch (mode) {
        case 6: painter_.setCompositionMode(QPainter::RasterOp_NotDestination); break;
        case 7: painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
        // not (pen xor screen) = (not pen) xor screen
        case 10: painter_.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
        default: painter_.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
}

void QtDevice::Use(const PenSpec& pen, const BrushSpec& brush) {
    QPainter& p = Painter();
    ApplyMode();
    if (!usedPen_ || *usedPen_ != pen) {
        p.setPen(PenOf(pen));
        usedPen_ = pen;
    }
    if (!usedBrush_ || *usedBrush_ != brush) {
        p.setBrush(QBrush(Colour(brush.colour), BrushStyleOf(brush.style)));
        usedBrush_ = brush;
    }
}

void QtDevice::UseFont(const FontSpec& spec) {
    // Setting a font makes the painter resolve it and find its engine again,
    // even when it is the font it has.
    if (usedFont_ && *usedFont_ == spec) return;
    painter_.setFont(FontFor(spec));
    usedFont_ = spec;
}

const QFont& QtDevice::FontFor(const FontSpec& spec) const {
    if (!fontValid_ || !(spec == fontKey_)) {
        QFont font(ToQt(spec.face));
        // The character height, as GDI takes a negative lfHeight.
        font.setPixelSize(std::max(1, spec.charHeightPx));
        font.setWeight(spec.weight >= 600 ? QFont::Bold : QFont::Normal);
        font_ = font;
        fontKey_ = spec;
        fontValid_ = true;
    }
    return font_;
}

// --- document

void QtDevice::StartDocument() {
    if (printer_ == nullptr) return;
    if (oneFilePerJob && printer_->outputFileName().isEmpty() && chooseOutputFile) {
        const std::string file = chooseOutputFile(printer_->docName().toStdString());
        if (file.empty()) {
            fileDeclined_ = true;
            throw DeclinedByUser(PrinterJobError, GetLanguageText(12032));
        }
        printer_->setOutputFileName(ToQt(file));
    }
    job_ = std::make_unique<PrintJob>(*printer_, jobOptions);
    if (!painter_.begin(printer_)) {
        job_.reset();
        Raise(PrinterJobError, "The printer cannot start the job");
    }
    painter_.setRenderHint(QPainter::Antialiasing, false);
    usedPen_.reset();
    usedBrush_.reset();
    usedFont_.reset();
    usedMode_ = -1;
    OnClipChanged();
}

void QtDevice::EndDoc() {
    fileDeclined_ = false;
    BasicDevice::EndDoc();
}

void QtDevice::AbortDoc() {
    fileDeclined_ = false;
    BasicDevice::AbortDoc();
}

void QtDevice::FinishPage() {
    if (printer_ != nullptr && !printer_->newPage()) Raise(PrinterJobError, "The printer cannot start a new page");
}

void QtDevice::FinishDocument() {
    if (printer_ == nullptr || !painter_.isActive()) return;
    const bool drawn = painter_.end();
    std::unique_ptr<PrintJob> job = std::move(job_);
    std::string whyNot;
    const bool sent = drawn && (!job || job->Finish(whyNot, documentOptions));
    documentOptions.clear();
    job.reset();
    const std::string file =
        printer_->outputFormat() == QPrinter::PdfFormat ? printer_->outputFileName().toStdString() : "";
    if (sent && !file.empty() && onFileWritten) onFileWritten(file);
    // The next document asks for its own file.
    if (oneFilePerJob) printer_->setOutputFileName(QString());
    if (!drawn) Raise(482, "Printer error");
    if (!sent) Raise(482, "Printer error: " + whyNot);
}

void QtDevice::CancelDocument() {
    if (printer_ == nullptr) return;
    // Only a document that was under way takes its own options with it.
    if (job_ || painter_.isActive()) documentOptions.clear();
    if (painter_.isActive()) painter_.end();
    job_.reset();
    if (oneFilePerJob) printer_->setOutputFileName(QString());
}

// --- surface

void QtDevice::Refresh() {
    EndPainting();
    if (onRefresh) onRefresh();
}

Pixels QtDevice::Image() const {
    Pixels pixels;
    if (image_ == nullptr) return pixels;
    EndPainting();
    // A band's pixels: its rows from the band's top.
    pixels.width = std::min(WidthPx(), image_->width());
    pixels.height = std::min(HeightPx() - imageTop_, image_->height());
    if (pixels.height < 0) pixels.height = 0;
    pixels.data.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
    for (int y = 0; y < pixels.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image_->constScanLine(y));
        for (int x = 0; x < pixels.width; ++x) {
            const QRgb c = line[x];
            pixels.data[static_cast<std::size_t>(y) * pixels.width + x] = qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16);
        }
    }
    return pixels;
}

void QtDevice::OnResize() {
    EndPainting();
    if (onResize) onResize(WidthPx(), HeightPx());
}

void QtDevice::OnClear() {
    if (image_ == nullptr) return;
    EndPainting();
    image_->fill(Colour(BackColor()));
    if (onDrawing) onDrawing();
}

void QtDevice::OnClipChanged() {
    if (!painter_.isActive()) return;
    if (const auto clip = Clip()) {
        // QRect's width counts pixels, so right and bottom stay outside.
        painter_.setClipRect(QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top));
    } else {
        painter_.setClipping(false);
    }
}

// --- drawing

void QtDevice::DrawSegment(PointI from, PointI to, bool lastPixel, const PenSpec& pen) {
    Use(pen, BrushSpec{});
    // An aliased line with flat ends stops before its end pixel, as GDI's
    // LineTo does; the toolkit's Line takes the end pixel in.
    if (!DrawSegmentByMask(from, to, pen)) painter_.drawLine(from.x, from.y, to.x, to.y);
    if (lastPixel && pen.style != 5) painter_.drawPoint(to.x, to.y);
}

namespace {

bool Inverting(int mode) { return mode == 6 || mode == 7 || mode == 10; }

}  // namespace

// What the mode does to a pixel in the pen's colour, asked of the toolkit
// on two pixels: a change by xor (the inverting modes are), or false.
bool QtDevice::ModeChange(quint32& change) {
    const QRgb colour = painter_.pen().color().rgba();
    if (modeChange_.mode != usedMode_ || modeChange_.colour != colour) {
        constexpr quint32 kFirst = 0xFF000000u, kSecond = 0xFF5A3C96u;
        QImage probe(2, 1, QImage::Format_RGB32);
        probe.setPixel(0, 0, kFirst);
        probe.setPixel(1, 0, kSecond);
        {
            QPainter p(&probe);
            p.setCompositionMode(painter_.compositionMode());
            p.setPen(QPen(painter_.pen().color(), 1));
            p.drawPoint(0, 0);
            p.drawPoint(1, 0);
        }
        modeChange_.mode = usedMode_;
        modeChange_.colour = colour;
        modeChange_.change = probe.pixel(0, 0) ^ kFirst;
        modeChange_.byXor = (probe.pixel(1, 0) ^ kSecond) == modeChange_.change;
    }
    change = modeChange_.change;
    return modeChange_.byXor;
}

// A long line in an inverting mode: the toolkit blends more than about a
// hundred rows of it on its thread pool, so each interactive step woke
// threads for a few hundred pixels and waited on them (longest on a loaded
// machine). The line is drawn instead onto the mask with the same pen,
// place and clip, which covers the same pixels, and those pixels are
// changed here. Short lines, wide pens and other transforms go the usual way.
bool QtDevice::DrawSegmentByMask(PointI from, PointI to, const PenSpec& pen) {
    constexpr int kLongest = 64;
    const int dx = to.x - from.x, dy = to.y - from.y;
    if (printer_ != nullptr || image_ == nullptr || image_->format() != QImage::Format_RGB32 || pen.style == 5 ||
        painter_.pen().width() > 1 || !Inverting(usedMode_) || std::max(std::abs(dx), std::abs(dy)) < kLongest ||
        painter_.transform().type() > QTransform::TxTranslate)
        return false;
    quint32 change = 0;
    if (!ModeChange(change)) return false;
    if (mask_.size() != image_->size()) {
        mask_ = QImage(image_->size(), QImage::Format_RGB32);
        std::fill_n(reinterpret_cast<quint32*>(mask_.bits()), mask_.sizeInBytes() / 4, 0u);
    }
    {
        QPainter p(&mask_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setTransform(painter_.transform());
        if (const auto clip = Clip())
            p.setClipRect(QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top));
        p.setCompositionMode(QPainter::CompositionMode_Source);
        QPen white = painter_.pen();
        white.setColor(QColor(255, 255, 255));
        p.setPen(white);
        p.drawLine(from.x, from.y, to.x, to.y);
    }
    // The covered pixels lie within a few of the line: each row (or column,
    // for a line more across than down) is looked at only there.
    const int ox = static_cast<int>(painter_.transform().dx()), oy = static_cast<int>(painter_.transform().dy());
    const int x0 = from.x + ox, y0 = from.y + oy;
    const int width = mask_.width(), height = mask_.height();
    // Within a pixel of the line's centre, which the whole division below
    // finds to within one more.
    constexpr int kAround = 2;
    // The picture's pixels where the painter draws them: its buffer as the
    // painter holds it, not a copy a detach would make.
    uchar* const picture = const_cast<uchar*>(image_->constBits());
    const qsizetype pictureLine = image_->bytesPerLine();
    uchar* const mask = mask_.bits();
    const qsizetype maskLine = mask_.bytesPerLine();
    auto changeAt = [&](int x, int y) {
        auto* m = reinterpret_cast<quint32*>(mask + y * maskLine) + x;
        if (*m == 0) return;
        *m = 0;
        reinterpret_cast<quint32*>(picture + y * pictureLine)[x] ^= change;
    };
    const bool down = std::abs(dy) >= std::abs(dx);
    const int along = down ? dy : dx;
    const int step = along >= 0 ? 1 : -1;
    for (int i = -kAround * step; i != along + (kAround + 1) * step; i += step) {
        const int across = (down ? x0 : y0) + static_cast<int>(static_cast<long long>(i) * (down ? dx : dy) / along);
        const int at = (down ? y0 : x0) + i;
        if (at < 0 || at >= (down ? height : width)) continue;
        const int first = std::max(0, across - kAround), last = std::min((down ? width : height) - 1, across + kAround);
        for (int j = first; j <= last; ++j) down ? changeAt(j, at) : changeAt(at, j);
    }
    return true;
}

void QtDevice::DrawPolylines(const std::vector<std::vector<PointI>>& lines, const PenSpec& pen) {
    Use(pen, BrushSpec{});
    QPainterPath path;
    for (const auto& line : lines) {
        if (line.empty()) continue;
        path.moveTo(line[0].x, line[0].y);
        for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(line[i].x, line[i].y);
    }
    painter_.strokePath(path, PenOf(pen));
}

void QtDevice::DrawRectangle(const RectI& rect, const PenSpec& pen, const BrushSpec& brush) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    Use(pen, brush);
    if (brush.style != 1) painter_.fillRect(QRect(rect.left, rect.top, w, h), painter_.brush());
    if (pen.style != 5) {
        // An aliased outline covers width + 1 pixels; GDI stops before right and bottom.
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(QRect(rect.left, rect.top, w - 1, h - 1));
        usedBrush_.reset();
    }
}

void QtDevice::DrawEllipse(const RectI& rect, const PenSpec& pen, const BrushSpec& brush) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    Use(pen, brush);
    painter_.drawEllipse(QRect(rect.left, rect.top, w - 1, h - 1));
}

void QtDevice::DrawPolygon(std::span<const PointI> points, const PenSpec& pen, const BrushSpec& brush) {
    Use(pen, brush);
    QPolygon polygon(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) polygon.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    painter_.drawPolygon(polygon, Qt::OddEvenFill);
}

void QtDevice::DrawTextAt(PointI at, std::string_view text, const FontSpec& spec) {
    QPainter& p = Painter();
    ApplyMode();
    UseFont(spec);
    p.setPen(Colour(ForeColor()));
    usedPen_.reset();
    p.setBackgroundMode(FontTransparent() ? Qt::TransparentMode : Qt::OpaqueMode);
    p.setBackground(Colour(BackColor()));
    const int ascent = MetricsOf(text, spec).ascent;
    if (spec.escapementTenths != 0) {
        // Counter-clockwise about the top-left anchor.
        p.save();
        p.translate(at.x, at.y);
        p.rotate(-spec.escapementTenths / 10.0);
        p.drawText(0, ascent, ToQt(text));
        p.restore();
    } else {
        p.drawText(at.x, at.y + ascent, ToQt(text));
    }
}

int QtDevice::DrawTextIn(const RectI& rect, std::string_view text, int flags, const FontSpec& spec) {
    QPainter& p = Painter();
    ApplyMode();
    UseFont(spec);
    p.setPen(Colour(ForeColor()));
    usedPen_.reset();
    p.setBackgroundMode(FontTransparent() ? Qt::TransparentMode : Qt::OpaqueMode);
    p.setBackground(Colour(BackColor()));
    int align = (flags & DtRight) ? Qt::AlignRight : (flags & DtCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
    align |= (flags & DtBottom) ? Qt::AlignBottom : (flags & DtVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    if (flags & DtWordBreak) align |= Qt::TextWordWrap;
    if (flags & DtExpandTabs) align |= Qt::TextExpandTabs;
    if (flags & DtSingleLine) align |= Qt::TextSingleLine;
    QRect r(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // A left-aligned line's first capital or digit keeps its left bearing
    // from the box's edge; the last glyph of a right-aligned one (a digit,
    // an "r") has next to none on its right and reads as touching a rule
    // there. Right-aligned text keeps that bearing, the same for every
    // text of a font so a column of numbers still lines up, when the text
    // fits on one line with it.
    if ((flags & DtRight) != 0 && (flags & DtCenter) == 0 && text.find_first_of("\r\n") == std::string_view::npos) {
        const int bearing = std::max(0, MetricsOf("H", spec).ink.left());
        if (bearing > 0 && MetricsOf(text, spec).size.x + bearing <= r.width()) r.setWidth(r.width() - bearing);
    }
    QRect used;
    // A clip costs the painter a pass over the picture's every line when a
    // glyph meets its edge, which a tall pane of many rows pays per text: a
    // line whose ink stays inside its box, with the box inside the rect,
    // needs none.
    bool clipped = true;
    if ((flags & DtSingleLine) != 0 && (flags & DtWordBreak) == 0 &&
        text.find_first_of("\t\r\n") == std::string_view::npos) {
        const TextMetrics& m = MetricsOf(text, spec);
        const bool inkInBox = m.ink.isEmpty() || (m.ink.left() >= 0 && m.ink.right() < m.size.x &&
                                                  m.ink.top() >= -m.ascent && m.ink.bottom() < m.size.y - m.ascent);
        clipped = !(inkInBox && m.size.x + 2 <= r.width() && m.size.y + 2 <= r.height());
    }
    if (clipped) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    p.drawText(r, align, ToQt(text), &used);
    if (clipped) p.restore();
    return used.height();
}

void QtDevice::DrawImage(const Picture& picture, const RectI& target) {
    QPainter& p = Painter();
    ApplyMode();
    QImage image(picture.pixels.width, picture.pixels.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = picture.pixels.At(x, y);
            line[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    p.drawImage(QRect(target.left, target.top, target.right - target.left, target.bottom - target.top), image);
}

PointI QtDevice::Measure(std::string_view text, const FontSpec& spec) const { return MetricsOf(text, spec).size; }

const QtDevice::TextMetrics& QtDevice::MetricsOf(std::string_view text, const FontSpec& spec) const {
    // A row's texts are measured and drawn again at every redraw; shaping
    // them is the cost, so each text's figures are kept by font and text.
    measureKey_.assign(spec.face);
    measureKey_ += '\x1f';
    measureKey_ += std::to_string(spec.charHeightPx);
    measureKey_ += ',';
    measureKey_ += std::to_string(spec.weight);
    measureKey_ += ',';
    measureKey_ += std::to_string(spec.escapementTenths);
    measureKey_ += '\x1f';
    measureKey_ += text;
    QPaintDevice* device = printer_ != nullptr ? static_cast<QPaintDevice*>(printer_) : image_;
    // Widths follow the target's resolution, which a new image or page may change.
    const std::pair<int, int> dpi = device ? std::pair{device->logicalDpiX(), device->logicalDpiY()} : std::pair{0, 0};
    if (dpi != measuredDpi_) {
        measured_.clear();
        measuredDpi_ = dpi;
    }
    if (const auto it = measured_.find(measureKey_); it != measured_.end()) return it->second;
    const QFontMetrics metrics = device ? QFontMetrics(FontFor(spec), device) : QFontMetrics(FontFor(spec));
    const QString qtext = ToQt(text);
    TextMetrics m;
    m.size = PointI{metrics.horizontalAdvance(qtext), metrics.height()};
    m.ascent = metrics.ascent();
    m.ink = metrics.boundingRect(qtext);
    if (measured_.size() >= kMeasuredTexts) measured_.clear();
    return measured_.emplace(measureKey_, m).first->second;
}

}  // namespace terva::draw
