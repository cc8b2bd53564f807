// The canvas's geometry and its ports.
#include "draw/canvas/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/numbers/day_of_year_and_lines.h"
#include "base/numbers/scales.h"
#include "base/vb/vb_number.h"
#include "draw/printer_keeper.h"
#include "draw/styles/plot_style_table.h"
#include "options/graph_options.h"
#include "options/system_options.h"

namespace terva {

CCanvas::CCanvas() {
    // Deterministic per canvas; tests give their own source.
    f_Random = [engine = std::minstd_rand(20040301U)]() mutable {
        // Only the engine carries state from call to call; the distribution is built anew each
        // time. The lambda is mutable because drawing a number advances the engine it owns.
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    };
}

CCanvas::~CCanvas() = default;

// --- private routines shared by every part of the canvas

std::int32_t CCanvas::ClampDevice(double v) noexcept {
    // Compared before converting: a double outside the int range must never
    // reach the cast. NaN fails every comparison.
    if (v >= 30000.0) return 30000;
    if (v <= -30000.0) return -30000;
    // Only NaN differs from itself, so it leaves here as 0 and does not reach the cast.
    if (!(v == v)) return 0;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(RoundHalfEven(v));
}

// The axis arrays have three elements with index 0 unused, and std::array does not check an index
// in operator[], so accessors call this before they touch an array.
void CCanvas::CheckAxis(std::int16_t axis) {
    if (axis < 1 || axis > 2) Raise(vberr::Subscript);
}

// Wider than CheckAxis because it guards the 5 by 5 matrices, where rows 0, 3 and 4 exist but hold
// zeros.
void CCanvas::CheckRow(std::int16_t axis) {
    if (axis < 0 || axis > 4) Raise(vberr::Subscript);
}

void CCanvas::Trace(std::string_view text, int lineType) const {
    ProcedureTraceL(TraceGraphs, "CCanvas", lineType, text);
}

void CCanvas::Assert(std::string_view text) const { Trace(":Assert:" + std::string(text), TraceError); }

// Called from catch blocks, which then return normally: the exception ends there, and the caller
// learns of it only through a false or zero result, if the method has one.
bool CCanvas::ClassError(std::string_view text) const {
    // A graph redraws often: its failures go to the trace, never to a box.
    TraceLine("CCanvas:ClassError():" + std::string(text));
    return false;
}

CPrinter& CCanvas::Printer() {
    // Creation on first use is why methods that merely read from the device are not const.
    if (!f_Printer) f_Printer = std::make_unique<CPrinter>();
    return *f_Printer;
}

std::int16_t CCanvas::FontCreate() {
    // -1 marks a mode not read yet. A value given through SetFontCreate is kept until OpenPort
    // reads the option again.
    if (fi_FontCreate < 0) fi_FontCreate = static_cast<std::int16_t>(SystemOptions().FontCreate());
    return fi_FontCreate;
}

// --- binding and ports

std::string CCanvas::Name() const { return "Canvas Destination: " + std::to_string(fi_Destination); }

void CCanvas::SetCanvas(draw::Surface* a_Picture) {
    try {
        // Raised inside the try, so it ends in the handler below with both the picture reference
        // and the device binding unchanged.
        if (a_Picture == nullptr) Raise(91, "Object variable or With block variable not set");
        f_PictureBox = a_Picture;
        Printer().SetCanvas(a_Picture);
    } catch (...) {
        ClassError("SetCanvas");
    }
}

void CCanvas::SetCanvasPrinter() {
    try {
        Printer().SetCanvasPrinter();
    } catch (...) {
        ClassError("SetCanvas");
    }
}

bool CCanvas::InitialiseToPrinter() {
    // Declared outside the try so that the handler can name the step that was under way.
    std::string step;
    try {
        Trace(PrinterKeeper().PrinterName(), TraceStart);
        // Not put back when a later step fails: a caller that wants its former page again needs a
        // Binding taken before this call.
        fi_Destination = 1;
        const std::int16_t orientation = static_cast<std::int16_t>(GOptions().Orientation());
        step = "orientation=" + std::to_string(orientation);
        Trace("InitialiseToPrinter():" + step, TraceDetail1);
        // Straight to the printer: a refusal must fail this step.
        PrinterKeeper().SetOrientation(orientation);
        step = "setcanvas=Printer";
        Trace("InitialiseToPrinter():" + step, TraceDetail1);
        SetCanvasPrinter();
        step = "SetGraphOptionsMargins";
        Trace("call SetGraphOptionsMargins()", TraceDetail1);
        SetGraphOptionsMargins();
        step = "FillStyle=2";
        Printer().SetFillStyle(2);
        // Printing a blank opens the job here, so a printer that cannot
        // start one fails the preparation and not the drawing.
        step = "print ' '";
        Printer().Dc().Print(" ");
        step = "FillStyle=1";
        Printer().SetFillStyle(1);
    } catch (...) {
        ClassError("InitialiseToPrinter\r\n" + step);
        return false;
    }
    Trace("InitialiseToPrinter():okTrue", TraceStart);
    return true;
}

void CCanvas::InitialiseToPreview(draw::Surface* a_Picture) {
    try {
        // Set before the null check, so the destination is 3 even when no picture gets bound.
        fi_Destination = 3;
        if (a_Picture == nullptr) Raise(91, "Object variable or With block variable not set");
        SetCanvas(a_Picture);
        SetGraphOptionsMargins();
    } catch (...) {
        ClassError("InitialiseToPreview");
    }
}

// Copies the margins but only points to the pictures, so both surfaces must outlive the Binding.
// The page size and the mappings are not part of it.
CCanvas::Binding CCanvas::CurrentBinding() {
    Binding b;
    b.destination = fi_Destination;
    b.printerKind = Printer().Kind();
    b.picture = Printer().Picture();
    b.pictureBox = f_PictureBox;
    b.marginLeft = fd_MarginLeft;
    b.marginRight = fd_MarginRight;
    return b;
}

// The page size and matrices still describe the other page afterwards; InitialisePort and then
// CalculateXYTransposeMatrices bring them into line with the device put back.
void CCanvas::Rebind(const Binding& binding) {
    fi_Destination = binding.destination;
    Printer().Rebind(binding.printerKind, binding.picture);
    f_PictureBox = binding.pictureBox;
    fd_MarginLeft = binding.marginLeft;
    fd_MarginRight = binding.marginRight;
}

void CCanvas::SetDefaults() {
    try {
        CPrinter& p = Printer();
        fi_DrawWidth = 1;
        fi_DrawStyle = 0;
        p.SetDrawStyle(0);
        p.SetForeColor(0);
        p.SetFillStyle(1);
        p.SetFontTransparent(true);
        p.SetFillColor(65535);
        fl_EndCap = 0;
    } catch (...) {
        ClassError("SetDefaults");
    }
}

// Needs the device bound already, and must run before the matrices are calculated, since
// ViewPortEdgesD measures the right and bottom margins back from the page size read here.
bool CCanvas::InitialisePort() {
    try {
        CPrinter& p = Printer();
        SetDefaults();
        // A new plot: the labels and rules of the last one are no longer there.
        f_GraphLabels.Clear();
        f_Rules.clear();
        DoPointsToPixels();
        // The scale mode decides the unit of the two reads that follow: fd_PageSize must be in
        // pixels.
        p.SetScaleMode(draw::ScalePixels);
        fd_PageSize[1] = p.ScaleWidth();
        fd_PageSize[2] = p.ScaleHeight();
        return true;
    } catch (...) {
        ClassError("InitialisePort");
        return false;
    }
}

// Leaves the device in pixels whatever mode it had before; the widths read on the way are
// discarded.
void CCanvas::DoPointsToPixels() {
    CPrinter& p = Printer();
    p.SetScaleMode(draw::ScalePoints);
    (void)p.ScaleWidth();
    p.SetScaleMode(draw::ScalePixels);
    (void)p.ScaleWidth();
}

bool CCanvas::OpenPort() {
    try {
        // Read afresh for each port, replacing a mode set earlier through SetFontCreate.
        fi_FontCreate = static_cast<std::int16_t>(SystemOptions().FontCreate());
        CPrinter& p = Printer();
        switch (fi_Destination) {
            case 0:
                p.SetFontName(GOptions().ScreenFont());
                // This is the canvas's own setter: it stores the size in fsng_FontSize and does
                // not touch the device, whereas the font name goes straight to the device.
                SetFontSize(GOptions().ScreenFontSize());
                // The back colour is taken from the style table only for the screen, and stays as
                // it was when there is no table.
                if (draw::IPlotStyleTable* styles = draw::PlotStyleTable()) p.SetBackColor(styles->Colour(0));
                break;
            case 1:
            case 3:
                p.SetFontName(GOptions().PrinterFont());
                SetFontSize(GOptions().PrinterFontSize());
                break;
            case 4:
                p.SetFontName(GOptions().WebFont());
                SetFontSize(GOptions().WebFontSize());
                break;
            default: break;
        }
        return true;
    } catch (...) {
        // A print job that cannot start is the one failure here that goes through ShowAndTrace;
        // every other one is only traced by ClassError.
        if (CurrentError().number == draw::PrinterJobError) {
            ShowAndTrace("Opening printer", true, true);
            return false;
        }
        ClassError("OpenPort");
        return false;
    }
}

void CCanvas::ClosePort() {
    // Both tests count: SetDestination can store 1 while a picture is still bound, and then there
    // is no document to end.
    if (fi_Destination == 1 && Printer().IsPrinter()) Printer().EndDoc();
}

void CCanvas::NewPage() { Printer().NewPage(); }

bool CCanvas::IsPrinter() { return Printer().IsPrinter(); }

draw::Device& CCanvas::hDC() { return Printer().Dc(); }

void CCanvas::Refresh() {
    if (fi_Destination == 0) Printer().Refresh();
}

void CCanvas::ClearScreen() {
    // The remembered labels and rules go for every destination, even where the surface itself is
    // not wiped.
    f_GraphLabels.Clear();
    f_Rules.clear();
    if (fi_Destination == 0 || fi_Destination == 3) Printer().ClearScreen();
}

// --- graph rectangle and page

std::int32_t CCanvas::GraphLeftD(std::int16_t axis) const {
    CheckAxis(axis);
    // Pixels as of the last calculation for this axis; later changes to the limits or margins do
    // not show until it is run again.
    return fl_GraphLeftD[axis];
}

std::int32_t CCanvas::GraphRightD(std::int16_t axis) const {
    CheckAxis(axis);
    return fl_GraphRightD[axis];
}

double CCanvas::GraphLeftP(std::int16_t axis) const {
    CheckAxis(axis);
    return fd_GraphLeftP[axis];
}

void CCanvas::SetGraphLeftP(std::int16_t axis, double value) {
    CheckAxis(axis);
    fd_GraphLeftP[axis] = value;
}

double CCanvas::GraphRightP(std::int16_t axis) const {
    CheckAxis(axis);
    return fd_GraphRightP[axis];
}

void CCanvas::SetGraphRightP(std::int16_t axis, double value) {
    CheckAxis(axis);
    fd_GraphRightP[axis] = value;
}

double CCanvas::GraphLeftPCNT(std::int16_t axis) const {
    CheckAxis(axis);
    return fd_GraphLeftPCNT[axis];
}

void CCanvas::SetGraphLeftPCNT(std::int16_t axis, double value) {
    CheckAxis(axis);
    // A fraction from 0 to 1 in spite of the name; CalculateTransposeMatrices takes 0 and 1 as the
    // page's margins.
    fd_GraphLeftPCNT[axis] = value;
}

double CCanvas::GraphRightPCNT(std::int16_t axis) const {
    CheckAxis(axis);
    return fd_GraphRightPCNT[axis];
}

void CCanvas::SetGraphRightPCNT(std::int16_t axis, double value) {
    CheckAxis(axis);
    fd_GraphRightPCNT[axis] = value;
}

// Works on the extent as it stands, so a second call narrows the already narrowed band. With the
// graph from 0.1 to 0.9, factors 50 and 0 give h = 0.8 and a new extent from 0.5 to 0.9.
void CCanvas::CalculateRelativePosition(std::int16_t, double factorMax, double factorMin) {
    const double h = fd_GraphRightPCNT[2] - fd_GraphLeftPCNT[2];
    const double bottom = fd_GraphRightPCNT[2];
    fd_GraphRightPCNT[2] = bottom - factorMin / 100 * h;
    fd_GraphLeftPCNT[2] = bottom - factorMax / 100 * h;
}

double CCanvas::ViewPortWidthProblem(std::int16_t axis) const {
    CheckAxis(axis);
    return fd_ViewPortRightProblem[axis] - fd_ViewPortLeftProblem[axis];
}

double CCanvas::ViewPortLeftProblem(std::int16_t axis) const {
    CheckAxis(axis);
    return fd_ViewPortLeftProblem[axis];
}

double CCanvas::ViewPortRightProblem(std::int16_t axis) const {
    CheckAxis(axis);
    return fd_ViewPortRightProblem[axis];
}

void CCanvas::Margins(float left, float top, float right, float bottom) {
    // Index 1 is across and 2 is down, so the "left" array holds the left and top margins and the
    // "right" array the right and bottom ones.
    fd_MarginLeft[1] = left;
    fd_MarginLeft[2] = top;
    fd_MarginRight[1] = right;
    fd_MarginRight[2] = bottom;
}

void CCanvas::SetGraphOptionsMargins() {
    CGraphOptions& g = GOptions();
    // The options number the margins left, right, top, bottom, while Margins takes left, top,
    // right, bottom; hence the order 0, 2, 1, 3.
    Margins(g.Margin(0), g.Margin(2), g.Margin(1), g.Margin(3));
}

void CCanvas::ViewPort(float x1, float y1, float x2, float y2) {
    try {
        CPrinter& p = Printer();
        const std::int16_t mode = p.ScaleMode();
        p.SetScaleMode(draw::ScaleCentimetres);
        fd_MarginLeft[1] = x1;
        // A margin is measured from the far edge: on a page 21 cm wide, x2 = 19 leaves a right
        // margin of 2.
        fd_MarginRight[1] = p.ScaleWidth() - x2;
        fd_MarginLeft[2] = y1;
        fd_MarginRight[2] = p.ScaleHeight() - y2;
        p.SetScaleMode(mode);
    } catch (...) {
        ClassError("ViewPort");
    }
}

// Does not check the axis: anything but 1 is taken as vertical, so callers check first. A page 800
// pixels wide with margins worth 40 pixels each gives low = 40 and high = 760.
void CCanvas::ViewPortEdgesD(std::int16_t a, double& low, double& high) {
    CPrinter& p = Printer();
    if (a == 1) {
        low = p.ScaleX(static_cast<float>(fd_MarginLeft[1]), draw::ScaleCentimetres, draw::ScalePixels);
        high =
            fd_PageSize[1] - p.ScaleX(static_cast<float>(fd_MarginRight[1]), draw::ScaleCentimetres, draw::ScalePixels);
    } else {
        low = p.ScaleY(static_cast<float>(fd_MarginLeft[2]), draw::ScaleCentimetres, draw::ScalePixels);
        high =
            fd_PageSize[2] - p.ScaleY(static_cast<float>(fd_MarginRight[2]), draw::ScaleCentimetres, draw::ScalePixels);
    }
}

double CCanvas::ViewPortSizeD(std::int16_t a) {
    try {
        CheckAxis(a);
        double low = 0, high = 0;
        ViewPortEdgesD(a, low, high);
        return high - low;
    } catch (...) {
        ClassError("ViewPortSizeD");
        return 0;
    }
}

void CCanvas::CalculateTransposeMatrices(std::int16_t a) {
    try {
        CheckAxis(a);
        // The coefficients come back as floats, so the matrices hold float precision although
        // their entries are doubles.
        float s = 0;
        float c = 0;
        // Maps the graph's data limits to its page fractions, then inverts that at 0 and 1 to find
        // the data values at the margins. Data 0 to 100 placed at 0.1 to 0.9 gives s = 0.008 and c
        // = 0.1, so the margins stand at -12.5 and 112.5.
        LinearMapCoefficients(fd_GraphLeftP[a], fd_GraphLeftPCNT[a], fd_GraphRightP[a], fd_GraphRightPCNT[a], s, c);
        fd_ViewPortLeftProblem[a] = UnscaleValue(0, s, c);
        fd_ViewPortRightProblem[a] = UnscaleValue(1, s, c);

        double low = 0;
        double high = 0;
        ViewPortEdgesD(a, low, high);

        // With those values and edges at 40 and 760 pixels, s = 720 / 125 = 5.76 and c = 112, so
        // data 0 falls on pixel 112 and data 100 on 688.
        LinearMapCoefficients(fd_ViewPortLeftProblem[a], low, fd_ViewPortRightProblem[a], high, s, c);
        // Each matrix uses two entries per axis, the scale on the diagonal and the offset in
        // column 4; the rest stay zero.
        fd_ProblemToDevice[a][a] = s;
        fd_ProblemToDevice[a][4] = c;
        LinearMapCoefficients(0, fd_ViewPortLeftProblem[a], 1, fd_ViewPortRightProblem[a], s, c);
        fd_PercentToProblem[a][a] = s;
        fd_PercentToProblem[a][4] = c;
        LinearMapCoefficients(0, low, 1, high, s, c);
        fd_PercentToDevice[a][a] = s;
        fd_PercentToDevice[a][4] = c;

        // DeviceX and DeviceY read the current mapping, not the matrix, so it must be installed
        // before the limits are converted. It stays installed, replacing any percent or MyScale
        // mapping.
        SetScaleModeProblem();
        if (a == 1) {
            fl_GraphLeftD[1] = DeviceX(fd_GraphLeftP[1]);
            fl_GraphRightD[1] = DeviceX(fd_GraphRightP[1]);
        } else {
            fl_GraphLeftD[2] = DeviceY(fd_GraphLeftP[2]);
            fl_GraphRightD[2] = DeviceY(fd_GraphRightP[2]);
        }
        for (std::int16_t k = 0; k <= 3; ++k) fi_DrawWidths[k] = GetDrawWidth(GOptions().LineWidth(k));
    } catch (...) {
        ClassError("CalculateTransposeMatrices");
    }
}

void CCanvas::CalculateXYTransposeMatrices() {
    try {
        CalculateTransposeMatrices(1);
        CalculateTransposeMatrices(2);
        // Needs both axes calculated, as it takes the smaller side. The size multiplies directly:
        // 0.02 of 500 pixels gives 10.
        fl_SymbolSizeD = CLng(static_cast<double>(fsng_SymbolSize) * SmallestGraphDimensionDev());
        // On a large graph a share of its side makes symbols that hide the
        // lines they mark: none grows beyond 4 mm (a canvas not yet given a
        // surface has no millimetres to go by).
        std::int32_t largest = 0;
        try {
            // At 96 dpi, 0.4 cm is 15.1 pixels, which rounds to 15.
            largest = CLng(Printer().ScaleX(0.4F, draw::ScaleCentimetres, draw::ScalePixels));
        } catch (...) {
            largest = 0;
        }
        // Zero means that no limit is known, and the size is then left alone rather than cut to
        // nothing.
        if (largest > 0) fl_SymbolSizeD = std::min(fl_SymbolSizeD, largest);
        for (std::int16_t k = 0; k <= 3; ++k) fi_DrawWidths[k] = GetDrawWidth(GOptions().LineWidth(k));
        // These copies are refreshed only here, so calculating a single axis through
        // CalculateTransposeMatrices leaves them behind.
        fl_GraphX1 = fl_GraphLeftD[1];
        fl_GraphX2 = fl_GraphRightD[1];
        fl_GraphY1 = fl_GraphLeftD[2];
        fl_GraphY2 = fl_GraphRightD[2];
    } catch (...) {
        ClassError("CalculateXYTransposeMatrices");
    }
}

std::int32_t CCanvas::SmallestGraphDimensionDev() {
    try {
        // Absolute values, because the low end of an axis may lie at the larger pixel number.
        return MinOfLong(std::abs(fl_GraphRightD[1] - fl_GraphLeftD[1]),
                         std::abs(fl_GraphRightD[2] - fl_GraphLeftD[2]));
    } catch (...) {
        ClassError("SmallestGraphDimensionDev");
        return 0;
    }
}

// --- the current mapping

void CCanvas::SetScaleModeProblem() {
    // Copies the numbers, so a matrix changed later has no effect on DeviceX until the mapping is
    // set again.
    fd_ScaleX = fd_ProblemToDevice[1][1];
    fd_OffsetX = fd_ProblemToDevice[1][4];
    fd_ScaleY = fd_ProblemToDevice[2][2];
    fd_OffsetY = fd_ProblemToDevice[2][4];
}

void CCanvas::SetScaleModePercent() {
    fd_ScaleX = fd_PercentToDevice[1][1];
    fd_OffsetX = fd_PercentToDevice[1][4];
    fd_ScaleY = fd_PercentToDevice[2][2];
    fd_OffsetY = fd_PercentToDevice[2][4];
}

void CCanvas::MyScale(double vx1, double vy1, double vx2, double vy2, double x1, double y1, double x2, double y2) {
    try {
        // There is one saved mapping, not a stack: a second MyScale before MyScaleRestore
        // overwrites the first one saved.
        fd_SavedScaleX = fd_ScaleX;
        fd_SavedOffsetX = fd_OffsetX;
        fd_SavedScaleY = fd_ScaleY;
        fd_SavedOffsetY = fd_OffsetY;
        // All four corners go through the old mapping before any of it is replaced. With scale
        // 5.76 and offset 112, a view from 10 to 20 becomes pixels 170 to 227, and mapping 0 to 1
        // onto it gives scale 57 and offset 170.
        const std::int32_t dx1 = DeviceX(vx1);
        const std::int32_t dy1 = DeviceY(vy1);
        const std::int32_t dx2 = DeviceX(vx2);
        const std::int32_t dy2 = DeviceY(vy2);
        float s = 0;
        float c = 0;
        LinearMapCoefficients(x1, dx1, x2, dx2, s, c);
        fd_ScaleX = s;
        fd_OffsetX = c;
        LinearMapCoefficients(y1, dy1, y2, dy2, s, c);
        fd_ScaleY = s;
        fd_OffsetY = c;
    } catch (...) {
        ClassError("MyDoScaling()");
    }
}

void CCanvas::MyScaleRestore() {
    // Without an earlier MyScale the saved values are zero, and every conversion through the
    // current mapping then gives 0.
    fd_ScaleX = fd_SavedScaleX;
    fd_OffsetX = fd_SavedOffsetX;
    fd_ScaleY = fd_SavedScaleY;
    fd_OffsetY = fd_SavedOffsetY;
}

void CCanvas::ScaleCoordinates(double x, double y, std::int32_t& outX, std::int32_t& outY) const {
    outX = DeviceX(x);
    outY = DeviceY(y);
}

// Only the length is made positive, so the result takes the sign of the scale. Unlike DeviceX it
// is not limited to 30000.
std::int32_t CCanvas::LengthX(double dx) const { return CLng(std::abs(dx) * fd_ScaleX); }
std::int32_t CCanvas::LengthY(double dy) const { return CLng(std::abs(dy) * fd_ScaleY); }

double CCanvas::ProblemLengthX(std::int32_t length) const {
    if (fd_ScaleX == 0) return 0;
    return std::abs(static_cast<double>(length)) / fd_ScaleX;
}

double CCanvas::TextProblemX(std::int32_t length) const {
    if (fd_ScaleX == 0) return 0;
    // The absolute value is taken after the division, so the result is not negative even on an
    // axis with a negative scale; ProblemLengthX keeps that sign.
    return std::abs(length / fd_ScaleX);
}

double CCanvas::TextProblemY(std::int32_t length) const {
    if (fd_ScaleY == 0) return 0;
    return std::abs(length / fd_ScaleY);
}

// --- through the problem matrix

double CCanvas::ProblemX(std::int32_t x) const {
    if (fd_ProblemToDevice[1][1] == 0) return 0;
    // Inverts the problem matrix and not the current mapping, so it still answers in data units
    // while a percent or MyScale mapping is installed. With scale 5.76 and offset 112, pixel 400
    // gives 50.
    return (x - fd_ProblemToDevice[1][4]) / fd_ProblemToDevice[1][1];
}

double CCanvas::ProblemY(std::int32_t y) const {
    if (fd_ProblemToDevice[2][2] == 0) return 0;
    return (y - fd_ProblemToDevice[2][4]) / fd_ProblemToDevice[2][2];
}

void CCanvas::DeviceToProblem(std::int32_t x, std::int32_t y, double& outX, double& outY) const {
    outX = ProblemX(x);
    outY = ProblemY(y);
}

std::int32_t CCanvas::TickDevice(double length, std::int16_t axis) const {
    CheckRow(axis);
    // A length has no position, so the offset is left out; the sign follows the scale.
    return CLng(length * fd_ProblemToDevice[axis][axis]);
}

double CCanvas::TickProblem(std::int32_t length, std::int16_t axis) const {
    CheckRow(axis);
    if (fd_ProblemToDevice[axis][axis] == 0) return 0;
    return length / fd_ProblemToDevice[axis][axis];
}

double CCanvas::DrawWidthProblem(std::int16_t axis) const { return TickProblem(fi_DrawWidth, axis); }

double CCanvas::Points2ProblemX(float points) {
    // Rounded to whole pixels before the conversion: at 96 dpi one point is 1.33 pixels and counts
    // as 1.
    return TickProblem(CLng(Printer().ScaleX(points, draw::ScalePoints, draw::ScalePixels)), 1);
}

double CCanvas::Points2ProblemY(float points) {
    return TickProblem(CLng(Printer().ScaleY(points, draw::ScalePoints, draw::ScalePixels)), 2);
}

// --- through the percent matrices

std::int32_t CCanvas::Percent2DeviceX(double x) const {
    // Uses the percent matrix directly, so neither SetScaleModeProblem nor MyScale affects it.
    return CLng(x * fd_PercentToDevice[1][1] + fd_PercentToDevice[1][4]);
}

std::int32_t CCanvas::Percent2DeviceY(double y) const {
    return CLng(y * fd_PercentToDevice[2][2] + fd_PercentToDevice[2][4]);
}

void CCanvas::Percent2Device(double x, double y, std::int32_t& outX, std::int32_t& outY) const {
    outX = Percent2DeviceX(x);
    outY = Percent2DeviceY(y);
}

// With margins at -12.5 and 112.5 in data units, 0.5 gives 0.5 * 125 - 12.5 = 50.
double CCanvas::Percent2ProblemX(float x) const { return x * fd_PercentToProblem[1][1] + fd_PercentToProblem[1][4]; }

double CCanvas::Percent2ProblemY(float y) const { return y * fd_PercentToProblem[2][2] + fd_PercentToProblem[2][4]; }

void CCanvas::Percent2Problem(float x, float y, double& outX, double& outY) const {
    outX = Percent2ProblemX(x);
    outY = Percent2ProblemY(y);
}

double CCanvas::Problem2Percent(double value, std::int16_t axis) const {
    CheckRow(axis);
    if (fd_PercentToProblem[axis][axis] == 0) return 0;
    // The inverse of Percent2ProblemX and Percent2ProblemY, so the answer is a fraction: 50 in
    // that same example gives 62.5 / 125 = 0.5.
    return (value - fd_PercentToProblem[axis][4]) / fd_PercentToProblem[axis][axis];
}

}  // namespace terva
