/*
 * Backs a drawing device that keeps text entries instead of pixels. Drawing operations arrive at
 * Log, which first lets Check throw a pending injected error and then appends the operation and
 * its arguments; Text joins those entries for comparison. Text sizes come from the font height
 * alone, so they do not depend on installed fonts.
 */
#include "draw/recording_device.h"

#include "base/vb/vb_number.h"

namespace terva::draw {

namespace {

int Round(double v) { return static_cast<int>(RoundHalfEven(v)); }

std::size_t CodePoints(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter
        // such as "é" counts once.
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

RecordingDevice::RecordingDevice(std::string name, bool printerPage, double dpi, int widthPx, int heightPx)
    : BasicDevice(name, printerPage, dpi, dpi, widthPx, heightPx), name_(std::move(name)) {}

RecordingDevice::RecordingDevice(std::string name, int widthPx, int heightPx, double dpi)
    : RecordingDevice(std::move(name), false, dpi, widthPx, heightPx) {}

RecordingDevice RecordingDevice::PrinterPage(std::string name) {
    // The 1 by 1 size only satisfies the constructor; SetPaperCm replaces it at once.
    RecordingDevice page(std::move(name), true, 600, 1, 1);
    page.SetPaperCm(21.0, 29.7);
    return page;
}

void RecordingDevice::SetPaperCm(double width, double height) {
    if (!IsPrinterPage()) return;
    const double pxPerCm = DpiX() / 2.54;
    // For 21 cm at 600 dpi, 20.4 * 236.22 gives 4819 printable pixels; the full paper size is
    // passed in 1440ths of an inch.
    SetPageGeometry(Round((width - 0.6) * pxPerCm), Round((height - 0.6) * pxPerCm), width * 1440 / 2.54,
                    height * 1440 / 2.54);
}

void RecordingDevice::Refresh() { Log("Refresh", ""); }

Pixels RecordingDevice::Image() const {
    Pixels pixels;
    pixels.width = WidthPx();
    pixels.height = HeightPx();
    pixels.data.assign(static_cast<std::size_t>(pixels.width) * pixels.height, BackColor());
    return pixels;
}

void RecordingDevice::FailOn(std::string op, VbError error) { failures_.insert_or_assign(std::move(op), error); }

void RecordingDevice::Check(std::string_view op) {
    const auto it = failures_.find(op);
    if (it == failures_.end()) return;
    // Copied before the erase, which would leave the iterator's error dangling.
    const VbError error = it->second;
    failures_.erase(it);
    throw error;
}

void RecordingDevice::Log(std::string_view op, std::string args) {
    // A failure set for StartDoc is left for StartDocument to throw, so logging that entry does
    // not use it up.
    if (op != "StartDoc") Check(op);
    if (calls_.capacity() == calls_.size()) calls_.reserve(calls_.size() * 2 + 64);
    calls_.push_back(DeviceCall{std::string(op), std::move(args)});
}

void RecordingDevice::StartDocument() { Check("StartDoc"); }

std::string RecordingDevice::Text() const {
    std::string text;
    for (const DeviceCall& call : calls_) {
        text += call.op;
        if (!call.args.empty()) text += " " + call.args;
        text += "\n";
    }
    return text;
}

PointI RecordingDevice::Measure(std::string_view text, const FontSpec& font) const {
    const int charWidth = Round(0.6 * font.charHeightPx);
    const int lineHeight = Round(1.2 * font.charHeightPx);
    return PointI{static_cast<int>(CodePoints(text)) * charWidth, lineHeight};
}

int RecordingDevice::DrawTextIn(const RectI&, std::string_view text, int, const FontSpec& font) {
    // Text without a line break, even empty text, is one line; the rectangle causes no wrapping.
    int lines = 1;
    for (char c : text) {
        if (c == '\n') ++lines;
    }
    return lines * Round(1.2 * font.charHeightPx);
}

}  // namespace terva::draw
