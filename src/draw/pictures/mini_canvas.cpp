// The mini canvas's binding, page geometry, sections, defaults and guides.
#include "draw/pictures/mini_canvas.h"

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_number.h"
#include "draw/printer_keeper.h"

namespace terva {

// --- private routines shared by every part of the canvas

draw::Device& CMiniCanvas::PrinterDev() const { return PrinterKeeper().PrinterDevice(); }

draw::Device& CMiniCanvas::Dev() const {
    if (fb_IsPrinter) return PrinterDev();
    return BoundPicture().Dev();
}

draw::Surface& CMiniCanvas::BoundPicture() const {
    if (f_PictureBox == nullptr) Raise(91, "Object variable or With block variable not set");
    return *f_PictureBox;
}

// Pure length conversions, so pixels count from the device's top-left
// corner whatever its scale origin. A value beyond 32 bits (or NaN) fails
// here rather than reaching the device.
std::int32_t CMiniCanvas::PixelX(float x) const {
    return CLng(Dev().ScaleX(SectionX(x), draw::ScaleCentimetres, draw::ScalePixels));
}

std::int32_t CMiniCanvas::PixelY(float y) const {
    return CLng(Dev().ScaleY(SectionY(y), draw::ScaleCentimetres, draw::ScalePixels));
}

bool CMiniCanvas::ClassError(std::string_view text) const {
    // Pictures are drawn cell after cell: failures go to the trace with the
    // season and site, never to a box in normal use.
    return ErrorWithContext("CMCanvas:" + std::string(text));
}

void CMiniCanvas::Trace(std::string_view text, int lineType) const {
    ProcedureTraceL(TraceGraphs, "CMCanvas", lineType, text);
}

void CMiniCanvas::Assert(std::string_view text) const { TraceAssert("CMCanvas:" + std::string(text)); }

// --- binding

void CMiniCanvas::SetCanvas(draw::Surface* a_Picture) {
    try {
        if (a_Picture == nullptr) Raise(91, "Object variable or With block variable not set");
        f_PictureBox = a_Picture;
        fb_IsPrinter = false;
    } catch (...) {
        ClassError("SetCanvas");
    }
}

void CMiniCanvas::SetCanvasPrinter() { fb_IsPrinter = true; }

draw::Surface* CMiniCanvas::CanvasReference() const { return fb_IsPrinter ? nullptr : f_PictureBox; }

// --- page and sections

void CMiniCanvas::SetMargins(float an_Left, float an_Right, float an_Top, float an_Bottom) {
    fn_MarginLeft = an_Left;
    fn_MarginRight = an_Right;
    fn_MarginTop = an_Top;
    fn_MarginBottom = an_Bottom;
}

bool CMiniCanvas::Initialise() {
    Trace("Initialise()", TraceStart);
    try {
        // The paper is the printer's whatever is bound: a preview page is a
        // full sheet of that paper.
        draw::Device& printer = PrinterDev();
        printer.SetScaleMode(draw::ScaleCentimetres);
        if (!fb_IsPrinter) BoundPicture().Dev().SetScaleMode(draw::ScaleCentimetres);
        const std::int32_t paperTwipsW = CLng(printer.WidthTwips());
        const std::int32_t paperTwipsH = CLng(printer.HeightTwips());
        const float pw = printer.ScaleX(static_cast<float>(paperTwipsW), draw::ScaleTwips, draw::ScaleCentimetres);
        const float ph = printer.ScaleY(static_cast<float>(paperTwipsH), draw::ScaleTwips, draw::ScaleCentimetres);
        const float sw = printer.ScaleWidth();
        const float sh = printer.ScaleHeight();
        if (fb_IsPrinter) {
            // Printer coordinates start at the printable area; the
            // unprintable border is taken as equal on both sides.
            fn_PageOriginX = fn_MarginLeft - (pw - sw) / 2;
            fn_PageOriginY = fn_MarginTop - (ph - sh) / 2;
        } else {
            fn_PageOriginX = fn_MarginLeft;
            fn_PageOriginY = fn_MarginTop;
        }
        fn_NetWidth = pw - fn_MarginLeft - fn_MarginRight;
        fn_NetHeight = ph - fn_MarginTop - fn_MarginBottom;
        if (fb_IsPrinter) {
            // A blank opens the job, so a printer that cannot start one
            // stops the report before anything is drawn.
            try {
                printer.Print(" ");
                (void)printer.DeviceName();
            } catch (...) {
                const std::string why = CurrentError().description;
                if (printer.DocumentDeclined()) {
                    // The user's Cancel in the PDF file box: said once, plainly.
                    MyMsgBox(why);
                    Trace("Initialise():" + why, TraceDetail1);
                    return false;
                }
                Trace("Initialise():printer not ready:" + why, TraceError);
                return false;
            }
            Trace("Initialise():printer=" + printer.DeviceName(), TraceDetail1);
        } else {
            draw::Device& picture = BoundPicture().Dev();
            picture.SetPersistent(true);
            picture.SetDrawMode(13);
            picture.ResizeTwips(paperTwipsW, paperTwipsH);
            picture.Clear();
        }
    } catch (...) {
        ClassError("Initialise");
        return false;
    }
    SetDefaults();
    fi_PageNumber = 0;
    Trace("/Initialise()", TraceExit);
    return true;
}

void CMiniCanvas::TopOfPage() {
    if (fi_PageNumber == INT16_MAX) Raise(vberr::Overflow);
    ++fi_PageNumber;
    fn_CurrentSectionY = fn_PageOriginY;
    fn_CurrentSectionX = fn_PageOriginX;
}

std::int16_t CMiniCanvas::IncrementCurrentSectionY(float an_Height) {
    fn_CurrentSectionY += an_Height;
    return 0;
}

// --- the device's own properties

void CMiniCanvas::SetScaleMode(std::int16_t mode) {
    try {
        Dev().SetScaleMode(mode);
    } catch (...) {
        ClassError("LetScaleMode=" + std::to_string(mode));
    }
}

void CMiniCanvas::SetDefaults() {
    Trace("SetDefaults()", TraceStart);
    try {
        Dev().SetScaleMode(draw::ScaleCentimetres);
        fi_DrawWidthPixels = 1;
        SetDrawStyle(0);
        SetForeColor(0);
        SetFillStyle(1);
        SetFillColor(0xFFFFFF);
        fl_EndCap = 256;
        fl_JoinStyle = 8192;
        fl_BrushStyle = 0;
        SetFontName("Arial");
        SetFontSize(8);
        SetFontTransparent(true);
    } catch (...) {
        ClassError("SetDefaults");
    }
}

void CMiniCanvas::ClearScreen() {
    if (!fb_IsPrinter) BoundPicture().Dev().Clear();
}

void CMiniCanvas::Refresh() {
    if (!fb_IsPrinter) BoundPicture().Dev().Refresh();
}

float CMiniCanvas::ScaleX(float an_Width, std::int16_t ai_fromScale, std::int16_t ai_ToScale) {
    return Dev().ScaleX(an_Width, ai_fromScale, ai_ToScale);
}

float CMiniCanvas::ScaleY(float an_Width, std::int16_t ai_fromScale, std::int16_t ai_ToScale) {
    return Dev().ScaleY(an_Width, ai_fromScale, ai_ToScale);
}

// --- guides

void CMiniCanvas::SetGuidePen() {
    // Dotted on the screen so guides stand apart from the report's own lines.
    draw::Device& dev = Dev();
    dev.SetDrawStyle(fb_IsPrinter ? 0 : 2);
    dev.SetDrawWidth(1);
}

void CMiniCanvas::ShowGuideLine(float an_X1, float an_Y1, float an_X2, float an_Y2, draw::Rgb al_Colour) {
    SetGuidePen();
    draw::Device& dev = Dev();
    if (!fb_IsPrinter) {
        dev.SetCurrentX(SectionX(an_X1));
        dev.SetCurrentY(SectionY(an_Y1));
        dev.Print(SingleText(an_X1) + "/" + SingleText(an_Y1));
    }
    // The toolkit's coloured line leaves the fore colour as it was.
    const draw::Rgb fore = dev.ForeColor();
    dev.SetForeColor(al_Colour);
    dev.Line(SectionX(an_X1), SectionY(an_Y1), SectionX(an_X2), SectionY(an_Y2));
    dev.SetForeColor(fore);
}

void CMiniCanvas::ShowGuideBox(float an_X1, float an_Y1, float an_X2, float an_Y2, draw::Rgb al_Colour,
                               const std::string& as_Text) {
    try {
        ShowGuideLine(an_X1, an_Y1, an_X2, an_Y1, al_Colour);
        ShowGuideLine(an_X2, an_Y1, an_X2, an_Y2, al_Colour);
        ShowGuideLine(an_X2, an_Y2, an_X1, an_Y2, al_Colour);
        ShowGuideLine(an_X1, an_Y2, an_X1, an_Y1, al_Colour);
        ShowGuideLine(an_X1, an_Y1, an_X2, an_Y2, al_Colour);
        ShowGuideLine(an_X1, an_Y2, an_X2, an_Y1, al_Colour);
        if (!as_Text.empty()) {
            draw::Device& dev = Dev();
            // Measured in the font in force, then written at 6 points.
            const double width = dev.TextWidth(as_Text);
            const double height = dev.TextHeight(as_Text);
            dev.SetCurrentX(static_cast<float>(SectionX((an_X1 + an_X2) / 2) - width / 2));
            dev.SetCurrentY(static_cast<float>(SectionY((an_Y1 + an_Y2) / 2) - height / 2));
            if (fb_IsPrinter) {
                dev.SetFontSize(6);
                dev.SetForeColor(al_Colour);
            } else {
                dev.SetForeColor(al_Colour);
                dev.SetFontSize(6);
            }
            dev.Print(as_Text);
        }
    } catch (...) {
        ClassError("ShowGuideBox");
    }
}

void CMiniCanvas::ShowMargins() {
    const float w = fn_NetWidth;
    const float h = fn_NetHeight;
    ShowGuideLine(0, 0, 0, h, 255);
    ShowGuideLine(w, 0, w, h, 255);
    ShowGuideLine(0, 0, w, 0, 255);
    ShowGuideLine(0, h, w, h, 255);
}

void CMiniCanvas::ShowGrid() {
    for (int x = 0; x <= fn_NetWidth; ++x)
        ShowGuideLine(static_cast<float>(x), 0, static_cast<float>(x), fn_NetHeight, 0);
    for (int y = 0; y <= fn_NetHeight; ++y)
        ShowGuideLine(0, static_cast<float>(y), fn_NetWidth, static_cast<float>(y), 0);
}

}  // namespace terva
