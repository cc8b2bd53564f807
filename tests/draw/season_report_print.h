#pragma once
// A two-page printout used by the recording and the real-printer tests: a
// line on page 1, a circle and "Page 2" on page 2, landscape A4.
#include "draw/cprinter.h"
#include "draw/program_printer.h"

namespace terva::test {

inline void PrintSeasonReport(CPrinter& p) {
    ProgramPrinter().SetFilename("Season report");
    ProgramPrinter().SetPaperSize(9);
    p.SetCanvasPrinter();
    p.SetOrientation(2);
    p.SetDrawWidth(3);
    p.SetForeColor(0x0000FF);
    p.PlotLine(1440, 1440, 1440 * 9, 1440 * 4);
    p.NewPage();
    p.CircleDev(1440 * 5, 1440 * 3, 1440, 0xFF0000);
    p.SetFontName("Arial");
    p.SetFontSize(24);
    p.Dc().TextOut(600, 3000, "Page 2");
    p.EndDoc();
}

}  // namespace terva::test
