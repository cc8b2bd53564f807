#pragma once
// The drawing device over QPainter, on an image or on a printer. One painter
// stays open on the target from the first drawing until the picture is shown
// or read, the page size changes, or the document ends.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "draw/basic_device.h"
#include "draw/recording_device.h"

class QPrinter;

namespace terva::draw {

class PrintJob;

// A call a Qt device drew, as a recording device logs it, and the device.
struct DrawnCall {
    const Device* device = nullptr;
    std::string deviceName;
    DeviceCall call;
};

class QtDevice : public BasicDevice {
public:
    // While a log is set, every Qt device also writes its calls there: what
    // the windows on the screen drew, for the tests that look at them.
    static void SetCallLog(std::vector<DrawnCall>* log);

    // On an image (not owned) at the given dpi.
    QtDevice(std::string name, QImage* image, double dpi = 96);
    // On the pages of a printer (not owned).
    QtDevice(std::string name, QPrinter* printer);
    ~QtDevice() override;

    std::string DeviceName() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    void Refresh() override;
    Pixels Image() const override;

    // Closes the painter so the target can be read, shown or replaced.
    void EndPainting() const;
    // The image was replaced (a resized picture).
    void SetImage(QImage* image);
    // The image holds the device's rows from top on (a band of a tall
    // picture): drawing lands top rows higher, and what falls outside is lost.
    void SetImageTop(int top);
    int ImageTop() const { return imageTop_; }
    // The printer's page changed: take its printable area and paper.
    void TakePrinterGeometry();

    // Called by Refresh (repaint the widget) and by ResizeTwips (new image size).
    std::function<void()> onRefresh;
    // Called as the image starts to change (a painter opens on it, or it is
    // cleared): a picture on the screen asks to be painted again.
    std::function<void()> onDrawing;
    // A printer writing each document to a PDF file of its own: a document
    // with no file named yet asks for one as it starts (chooseOutputFile
    // answers the file, or empty when the user cancels), and the file is
    // forgotten once the document is done.
    bool oneFilePerJob = false;
    void ForgetDeclinedDocument() override { fileDeclined_ = false; }
    bool DocumentDeclined() const override { return fileDeclined_; }
    void EndDoc() override;
    void AbortDoc() override;
    // Options a print server's queue gets with each job, and with the
    // document being printed only (set before it ends).
    std::vector<std::pair<std::string, std::string>> jobOptions;
    std::vector<std::pair<std::string, std::string>> documentOptions;
    std::function<std::string(const std::string& docName)> chooseOutputFile;
    // Told the file a finished document was written to.
    std::function<void(const std::string& file)> onFileWritten;
    std::function<void(int, int)> onResize;

protected:
    bool Logging() const override;
    void Log(std::string_view op, std::string args) override;
    void StartDocument() override;
    void FinishPage() override;
    void FinishDocument() override;
    void CancelDocument() override;
    void OnResize() override;
    void OnClear() override;
    void OnClipChanged() override;
    void DrawSegment(PointI from, PointI to, bool lastPixel, const PenSpec& pen) override;
    void DrawPolylines(const std::vector<std::vector<PointI>>& lines, const PenSpec& pen) override;
    void DrawRectangle(const RectI& rect, const PenSpec& pen, const BrushSpec& brush) override;
    void DrawEllipse(const RectI& rect, const PenSpec& pen, const BrushSpec& brush) override;
    void DrawPolygon(std::span<const PointI> points, const PenSpec& pen, const BrushSpec& brush) override;
    void DrawTextAt(PointI at, std::string_view text, const FontSpec& font) override;
    int DrawTextIn(const RectI& rect, std::string_view text, int flags, const FontSpec& font) override;
    void DrawImage(const Picture& picture, const RectI& target) override;
    PointI Measure(std::string_view text, const FontSpec& font) const override;

private:
    // The user cancelled the file of the run's document.
    bool fileDeclined_ = false;
    int imageTop_ = 0;
    QPainter& Painter();
    void Use(const PenSpec& pen, const BrushSpec& brush);
    const QFont& FontFor(const FontSpec& spec) const;
    void UseFont(const FontSpec& spec);
    void ApplyMode();
    bool DrawSegmentByMask(PointI from, PointI to, const PenSpec& pen);
    bool ModeChange(quint32& change);

    std::string name_;
    QImage* image_ = nullptr;
    QPrinter* printer_ = nullptr;
    // The open document, drawn aside until it is finished.
    std::unique_ptr<PrintJob> job_;

    mutable QPainter painter_;
    // The painter's pen and brush as last set, so unchanged state costs nothing.
    std::optional<PenSpec> usedPen_;
    std::optional<BrushSpec> usedBrush_;
    std::optional<FontSpec> usedFont_;
    int usedMode_ = -1;
    // Long lines in the inverting modes: the pixels a line covers, drawn
    // here and cleared again as they are changed (so all zero between
    // lines), and what the mode does to a pixel for the last pen colour.
    QImage mask_;
    struct {
        int mode = -1;
        QRgb colour = 0;
        quint32 change = 0;
        bool byXor = false;
    } modeChange_;
    mutable FontSpec fontKey_;
    mutable QFont font_;
    mutable bool fontValid_ = false;
    // What a text needs of its font, kept by font and text (bounded): its
    // advance and line height, the ascent, and where its ink falls from
    // the start of its baseline.
    struct TextMetrics {
        PointI size;
        int ascent = 0;
        QRect ink;
    };
    const TextMetrics& MetricsOf(std::string_view text, const FontSpec& spec) const;
    static constexpr std::size_t kMeasuredTexts = 20000;
    mutable std::unordered_map<std::string, TextMetrics> measured_;
    mutable std::string measureKey_;
    mutable std::pair<int, int> measuredDpi_{-1, -1};
};

}  // namespace terva::draw
