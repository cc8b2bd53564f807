// What the drawing layer hands down at start-up: the program's printer to the
// printer dialogs, and the plot-style table to the drawers, the graph
// options' style colours and the system options' reload.
#include <cstdint>

#include "draw/printer_keeper.h"
#include "draw/styles/plot_styles.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/controls/common_dialog.h"

namespace terva {

namespace {

// The printer's settings as the printer dialogs start with them; the dialog
// takes over from the system's default printer.
PrinterDialogSettings DialogFromPrinter(IPrinterKeeper& printer, std::int32_t flags) {
    PrinterDialogSettings dialog;
    dialog.deviceName = printer.PrinterName();
    dialog.driverName = printer.DriverName();
    dialog.port = printer.Port();
    dialog.orientation = printer.Orientation();
    dialog.paperSize = printer.PaperSize();
    dialog.paperBin = printer.PaperBin();
    dialog.colorMode = printer.ColorMode();
    dialog.duplex = printer.Duplex();
    dialog.printQuality = printer.PrintQuality();
    dialog.flags = flags;
    printer.SetTrackDefault(false);
    return dialog;
}

// The confirmed choice goes to the printer and the global options.
void PrinterFromDialog(IPrinterKeeper& printer, const PrinterDialogSettings& dialog) {
    printer.SetPrinter(dialog.deviceName);
    printer.SetOrientation(dialog.orientation);
    printer.SetPaperSize(dialog.paperSize);
    printer.SetPaperBin(dialog.paperBin);
    printer.SetColorMode(dialog.colorMode);
    printer.SetDuplex(dialog.duplex);
    printer.SetPrintQuality(dialog.printQuality);
    if (!dialog.outputFile.empty()) printer.SetOutputFile(dialog.outputFile);
    printer.SetDriverOptions(dialog.driverOptions);
    GOptions().SetPrinterName(printer.PrinterName());
    GOptions().SetOrientation(printer.Orientation());
    GOptions().SetPaperSize(printer.PaperSize());
}

}  // namespace

void WireDrawLayer() {
    PrinterDialogHooks& hooks = CommonDialogPrinterHooks();
    hooks.read = [](std::int32_t flags) { return DialogFromPrinter(PrinterKeeper(), flags); };
    hooks.apply = [](const PrinterDialogSettings& dialog) { PrinterFromDialog(PrinterKeeper(), dialog); };
    hooks.setCopies = [](std::int16_t copies) { PrinterKeeper().SetCopies(copies); };

    // Drawers see the table once a start-up has filled it.
    draw::BindPlotStyleTable([]() -> draw::IPlotStyleTable* { return LoadedPlotStyles(); });
    GOptions().hooks.styleFillColour = [](int style, std::int32_t& colour) {
        const MPlotStyles* styles = LoadedPlotStyles();
        if (!styles || !styles->IsValidStyle(style)) return false;
        colour = styles->Style(style).FillColour;
        return true;
    };
    SystemOptions().hooks.reloadPlotStyles = [] { PlotStyles().Initialise(); };
}

}  // namespace terva
