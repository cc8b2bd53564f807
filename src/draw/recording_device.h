#pragma once
// A device without pixels for tests: the whole drawing state as a real
// device keeps it, fixed text metrics, and one log line per call, so a
// drawing can be compared with a golden text. Failures can be injected.
#include <map>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "draw/basic_device.h"
#include "draw/surface.h"

namespace terva::draw {

struct DeviceCall {
    std::string op;
    std::string args;
};

class RecordingDevice : public BasicDevice {
public:
    // A picture of the given pixel size (96 dpi unless given).
    RecordingDevice(std::string name, int widthPx, int heightPx, double dpi = 96);
    // A printer page at 600 dpi on A4, printable area 6 mm smaller each way, centred.
    static RecordingDevice PrinterPage(std::string name);

    // Paper in centimetres (a printer page only).
    void SetPaperCm(double width, double height);
    void SetName(std::string name) { name_ = std::move(name); }
    std::string DeviceName() const override { return name_; }

    void Refresh() override;
    Pixels Image() const override;

    // The next call of that operation throws the error (once).
    void FailOn(std::string op, VbError error);
    const std::vector<DeviceCall>& Calls() const { return calls_; }
    // One line per call: the operation, a blank, its arguments.
    std::string Text() const;
    void ClearLog() { calls_.clear(); }

protected:
    bool Logging() const override { return true; }
    void Log(std::string_view op, std::string args) override;
    void StartDocument() override;
    void DrawSegment(PointI, PointI, bool, const PenSpec&) override {}
    void DrawPolylines(const std::vector<std::vector<PointI>>&, const PenSpec&) override {}
    void DrawRectangle(const RectI&, const PenSpec&, const BrushSpec&) override {}
    void DrawEllipse(const RectI&, const PenSpec&, const BrushSpec&) override {}
    void DrawPolygon(std::span<const PointI>, const PenSpec&, const BrushSpec&) override {}
    void DrawTextAt(PointI, std::string_view, const FontSpec&) override {}
    int DrawTextIn(const RectI& rect, std::string_view text, int flags, const FontSpec& font) override;
    void DrawImage(const Picture&, const RectI&) override {}
    PointI Measure(std::string_view text, const FontSpec& font) const override;

private:
    RecordingDevice(std::string name, bool printerPage, double dpi, int widthPx, int heightPx);
    void Check(std::string_view op);

    std::string name_;
    std::vector<DeviceCall> calls_;
    std::map<std::string, VbError, std::less<>> failures_;
};

class RecordingSurface : public Surface {
public:
    RecordingSurface(std::string name, int widthPx, int heightPx, double dpi = 96)
        : name_(name), device_(std::move(name), widthPx, heightPx, dpi) {}
    std::string Name() const override { return name_; }
    int WidthPx() const override { return device_.WidthPx(); }
    int HeightPx() const override { return device_.HeightPx(); }
    Device& Dev() override { return device_; }
    RecordingDevice& Recorder() { return device_; }

private:
    std::string name_;
    RecordingDevice device_;
};

}  // namespace terva::draw
