/*
 * Routes drawing calls to whichever device is bound, a picture's or the printer's. SetCanvas and
 * SetCanvasPrinter set the kind and the picture pointer together, and Dev() turns that pair into a
 * device on each call. Several operations run in a loop that reports an error and goes round again
 * while the report answers true; when it answers false they return normally, so the caller is not
 * told. Others let errors from Dev() through.
 */
#include "draw/cprinter.h"

#include <algorithm>
#include <cctype>

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/case_text.h"
#include "base/vb/vb_number.h"
#include "draw/printer_keeper.h"

namespace terva {

namespace {

constexpr const char* Tag = "Cprinter";

void Trace(int type, const std::string& text) { ProcedureTraceL(TraceGeneral, Tag, type, text); }

// The error report, under this class's name; true to retry.
bool Report(const std::string& procedure) { return ErrorReport("CPrinter" + procedure, true, true); }

// Only the name is put in upper case, so the part must be given in upper case.
bool Contains(std::string_view name, std::string_view part) { return UpperAscii(name).find(part) != std::string::npos; }

}  // namespace

// Fax is tested first, so a name holding both words gives 2. A name with neither, an empty one
// included, gives 1.
std::int16_t CPrinter::KindOf(std::string_view deviceName) {
    if (Contains(deviceName, "FAX")) return 2;
    if (Contains(deviceName, "PDF")) return 3;
    return 1;
}

// The kind decides and the picture pointer is looked at only for kind 0. A canvas not yet bound
// has kind 0 and no picture, and raises error 91.
draw::Device& CPrinter::Dev() const {
    // The printer's device is asked for each time: the keeper owns it.
    if (fi_IsPrinter != 0) return PrinterKeeper().PrinterDevice();
    if (f_Picture == nullptr) Raise(91, "Object variable or With block variable not set");
    return f_Picture->Dev();
}

void CPrinter::SetCanvas(draw::Surface* a_Picture) {
    Trace(TraceStart, "SetCanvas()");
    for (;;) {
        try {
            // Tested before either member changes, so a refused null leaves the earlier binding
            // whole.
            if (a_Picture == nullptr) Raise(91, "Object variable or With block variable not set");
            f_Picture = a_Picture;
            fi_IsPrinter = 0;
            break;
        } catch (...) {
            if (!Report("SetCanvas")) break;
        }
    }
    Trace(TraceExit, "SetCanvas():fi_IsPrinter=" + std::to_string(fi_IsPrinter));
}

void CPrinter::SetCanvasPrinter() {
    Trace(TraceStart, "SetCanvas()");
    for (;;) {
        try {
            // The name is read into a local first: if the keeper fails here, the earlier binding
            // stands. A failure in the last call of this block comes after the binding has already
            // moved to the printer.
            const std::int16_t kind = KindOf(PrinterKeeper().PrinterName());
            fi_IsPrinter = kind;
            f_Picture = nullptr;
            // A new run on the printer asks for the document it may have declined before.
            PrinterKeeper().PrinterDevice().ForgetDeclinedDocument();
            break;
        } catch (...) {
            if (!Report("SetCanvas")) break;
        }
    }
    Trace(TraceExit, "SetCanvas():fi_IsPrinter=" + std::to_string(fi_IsPrinter));
}

draw::Rgb CPrinter::BackColor() const {
    if (IsPrinter()) return 0;
    return Dev().BackColor();
}

void CPrinter::SetBackColor(draw::Rgb v) {
    if (IsPrinter()) return;
    Dev().SetBackColor(v);
}

void CPrinter::SetFontName(std::string_view v) {
    if (v.empty()) return;
    Dev().SetFontName(v);
}

void CPrinter::Refresh() {
    if (IsPrinter()) return;
    try {
        Dev().Refresh();
    } catch (...) {
        // A repaint that fails changes nothing that was drawn.
    }
}

void CPrinter::ClearScreen() {
    if (IsPrinter()) return;
    Dev().Clear();
}

std::int16_t CPrinter::Orientation() const {
    if (!IsPrinter()) return 0;
    return PrinterKeeper().Orientation();
}

void CPrinter::SetOrientation(std::int16_t ai_Orientation) {
    if (!IsPrinter()) return;
    for (;;) {
        try {
            PrinterKeeper().SetOrientation(ai_Orientation);
            return;
        } catch (...) {
            if (!Report("LetOrientation=" + std::to_string(ai_Orientation))) return;
        }
    }
}

void CPrinter::CircleDev(std::int32_t x, std::int32_t y, std::int32_t radius, draw::Rgb colour) {
    Dev().Circle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(radius), colour);
}

void CPrinter::PaintPicture(const draw::Picture& picture, double x, double y, double width, double height) {
    for (;;) {
        try {
            // Fetched inside the try, so an unbound canvas is reported like a drawing error, and a
            // retry asks for the device again.
            draw::Device& dev = Dev();
            float w = static_cast<float>(width);
            float h = static_cast<float>(height);
            // One missing size replaces both: 200 by 0 draws the picture at its own pixel size,
            // converted to the device's scale mode. Written as a negation so that NaN lands here
            // too.
            if (!(width > 0 && height > 0)) {
                w = dev.ScaleX(static_cast<float>(picture.pixels.width), draw::ScalePixels, dev.ScaleMode());
                h = dev.ScaleY(static_cast<float>(picture.pixels.height), draw::ScalePixels, dev.ScaleMode());
            }
            dev.PaintPicture(picture, static_cast<float>(x), static_cast<float>(y), w, h);
            return;
        } catch (...) {
            if (!Report("PaintPicture:x=" + NumberText(x) + ":y=" + NumberText(y) + ":w=" + NumberText(width) +
                        ":h=" + NumberText(height))) {
                return;
            }
        }
    }
}

// No report or retry here: an error while ending the document goes to the caller, unlike one in
// NewPage.
void CPrinter::EndDoc() {
    if (!IsPrinter()) return;
    Dev().EndDoc();
}

void CPrinter::NewPage() {
    const std::string kind = "fi_IsPrinter=" + std::to_string(fi_IsPrinter);
    Trace(TraceStart, "NewPage():" + kind);
    // On a picture only the start and exit traces are written.
    if (IsPrinter()) {
        for (;;) {
            try {
                Trace(TraceDetail1, "NewPage:" + kind);
                Trace(TraceDetail1, fi_IsPrinter == 3 ? "NewPage:ending the page on a PDF printer"
                                                      : "NewPage:ending the page on the printer");
                Dev().NewPage();
                Trace(TraceDetail1, "NewPage:page ended");
                break;
            } catch (...) {
                // The error is traced on each failed attempt, before the report decides on a
                // retry.
                const ErrorInfo error = CurrentError();
                Trace(TraceError, "Error=" + std::to_string(error.number) + " " + error.description);
                if (!Report("NewPage:" + kind)) break;
            }
        }
    }
    Trace(TraceExit, "NewPage()");
}

}  // namespace terva
