/*
 * Runs the program's file, colour, font, printer and folder choices through Qt dialogs. Each entry
 * point builds a dialog on the stack from the fields it is handed, passes it to beforeShow when
 * that is set, and runs it until the user answers. Results are written back only after the user
 * accepts, so a false return leaves the caller's fields as they were. Printing has one more path:
 * with no print queue, a plain question takes the place of Qt's print dialog.
 */
#include "runtime/ui/qt_common_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "runtime/language/language.h"
#include "runtime/ui/qt_picture_box.h"
#include "runtime/ui/qt_text.h"

namespace terva {

namespace {

// Null when no window of the program is active; the dialog then opens without a parent, which Qt
// allows.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// Without a print queue Qt's print dialog lists nothing to choose: the
// dialog says in words where the report goes, Print or Cancel.
bool AskToPrintToPdf(const std::function<void(QDialog*)>& beforeShow) {
    QDialog dialog(DialogParent());
    dialog.setObjectName("Frm_PrintToPdf");
    const QString print = ToQt(GetLanguageText(12015));
    // In a button's text the ampersand marks the shortcut letter, but a window title would show it
    // as it is, so a copy without it goes there.
    dialog.setWindowTitle(QString(print).remove('&'));
    auto* layout = new QVBoxLayout(&dialog);
    auto* said = new QLabel(ToQt(GetLanguageText(12030)), &dialog);
    said->setObjectName("lbl_NoPrinter");
    layout->addWidget(said);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(print, QDialogButtonBox::AcceptRole);
    buttons->addButton(ToQt(GetLanguageText(109)), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (beforeShow) beforeShow(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// Reads the filter as pairs of description and patterns: "Text files|*.txt|All files|*.*" gives
// "Text files (*.txt)" and "All files (*)". A last part without a partner is dropped, so a filter
// with no bar in it gives an empty list.
QStringList QtNameFilters(const std::string& filter) {
    QStringList filters;
    const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList matched;
        // To Qt "*.*" matches only names with a dot in them, so the pattern for every file becomes
        // "*".
        for (const QString& p : patterns) matched << (p == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed());
        // A description that ends with its own patterns in brackets shows them once.
        const QString shown = QLatin1Char('(') + parts[i + 1] + QLatin1Char(')');
        // Compared with the patterns as they were written, semicolons included: "Pictures
        // (*.jpg;*.png)" loses its brackets here and gets "(*.jpg *.png)" in the next step, the
        // spaced form Qt reads.
        if (description.endsWith(shown)) description.chop(shown.size());
        filters << description.trimmed() + QStringLiteral(" (") + matched.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

// Shared by open and save. Everything is set before beforeShow runs, so the hook sees the dialog
// as the user will, and the chosen names are read back only once the dialog is accepted.
bool QtCommonDialogUi::ShowFile(CommonDialogControl& control, bool save) {
    QFileDialog dialog(DialogParent(), ToQt(control.dialogTitle));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) {
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, so the question is switched off when the
        // flag is absent.
        if ((control.flags & cdlOFNOverwritePrompt) == 0) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else if (control.flags & cdlOFNAllowMultiselect) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else if (control.flags & cdlOFNFileMustExist) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // Stored names come from Windows: patterns match either case.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters = QtNameFilters(control.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The filter index counts from 1 and the list from 0. An index out of range is brought to
        // the nearest filter: with three filters, 0 picks the first and 9 the third.
        const int index = std::clamp<int>(control.filterIndex, 1, static_cast<int>(filters.size())) - 1;
        dialog.selectNameFilter(filters[index]);
    }
    if (!control.initDir.empty()) dialog.setDirectory(ToQt(control.initDir));
    const QString ext = ToQt(control.defaultExt);
    // Only a bare extension such as "txt" can serve as a suffix to add to a typed name; one with a
    // wildcard or a dot, such as "*.txt", is passed over.
    if (!ext.isEmpty() && !ext.contains(QRegularExpression(QStringLiteral("[*?.]")))) dialog.setDefaultSuffix(ext);
    if (!control.fileName.empty()) dialog.selectFile(ToQt(control.fileName));
    if (beforeShow) beforeShow(&dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return false;
    if (files.size() == 1) {
        control.fileName = files.front().toStdString();
        control.fileTitle = QFileInfo(files.front()).fileName().toStdString();
    } else {
        // Several files come back as one string with null characters between the parts: the folder
        // first, then each bare name, as in "/data", "a.txt", "b.txt". The folder is taken from
        // the first file and stands for them all. The string has to be handled by its length,
        // since it holds nulls.
        std::string joined = QFileInfo(files.front()).absolutePath().toStdString();
        for (const QString& f : files) {
            joined += '\0';
            joined += QFileInfo(f).fileName().toStdString();
        }
        control.fileName = joined;
        control.fileTitle.clear();
    }
    return true;
}

bool QtCommonDialogUi::ShowOpen(CommonDialogControl& control) { return ShowFile(control, false); }
bool QtCommonDialogUi::ShowSave(CommonDialogControl& control) { return ShowFile(control, true); }

bool QtCommonDialogUi::ShowColor(CommonDialogControl& control) {
    QColorDialog dialog(ToQColor(static_cast<std::uint32_t>(control.color)), DialogParent());
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (beforeShow) beforeShow(&dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    control.color = static_cast<std::int32_t>(FromQColor(dialog.selectedColor()));
    return true;
}

bool QtCommonDialogUi::ShowFont(CommonDialogControl& control) {
    QFont font(ToQt(control.fontName));
    // A size of zero or less counts as not given, and the font keeps Qt's default size.
    if (control.fontSize > 0) font.setPointSizeF(control.fontSize);
    QFontDialog dialog(font, DialogParent());
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    if (beforeShow) beforeShow(&dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QFont chosen = dialog.selectedFont();
    double size = chosen.pointSizeF();
    // Qt's dialog cannot narrow the sizes it offers; a size outside the
    // limits is brought within them.
    if ((control.flags & cdlCFLimitSize) && control.fontMin > 0 && control.fontMax >= control.fontMin) {
        // With limits of 8 and 12, a chosen 14 becomes 12. The test above lets through only limits
        // in order, as clamp needs a lower bound no higher than the upper one.
        size = std::clamp<double>(size, control.fontMin, control.fontMax);
    }
    control.fontName = chosen.family().toStdString();
    control.fontSize = static_cast<float>(size);
    return true;
}

// The settings are copied into a QPrinter, the dialog changes that printer, and the outcome is
// read back from it. The setup flags choose the page setup dialog, which is tried before the check
// for queues and so also opens when there are none.
bool QtCommonDialogUi::ShowPrinter(PrinterDialogSettings& settings, std::intptr_t) {
    QPrinter printer;
    if (!settings.deviceName.empty()) printer.setPrinterName(ToQt(settings.deviceName));
    printer.setPageOrientation(settings.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QPageSize::PageSizeId size = QPageSize::id(settings.paperSize);
    // A paper number Qt has no size for gives Custom, and the printer then keeps its default page
    // size.
    if (size != QPageSize::Custom) printer.setPageSize(QPageSize(size));
    printer.setColorMode(settings.colorMode == 2 ? QPrinter::Color : QPrinter::GrayScale);
    printer.setDuplex(settings.duplex == 2   ? QPrinter::DuplexLongSide
                      : settings.duplex == 3 ? QPrinter::DuplexShortSide
                                             : QPrinter::DuplexNone);
    printer.setCopyCount(std::max<int>(1, settings.copies));
    if (settings.flags & PrintSetupDialogFlags) {
        QPageSetupDialog dialog(&printer, DialogParent());
        if (beforeShow) beforeShow(&dialog);
        if (dialog.exec() != QDialog::Accepted) return false;
    } else if (QPrinterInfo::availablePrinters().isEmpty()) {
        // The current printer stays the PDF file the program writes; one copy, every page.
        if (!AskToPrintToPdf(beforeShow)) return false;
        // Returns before the reading back below: device name, paper, orientation and the rest stay
        // as the caller set them. A page range of 0 to 0 stands for every page.
        settings.copies = 1;
        settings.fromPage = settings.toPage = 0;
        return true;
    } else {
        QPrintDialog dialog(&printer, DialogParent());
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
        // These three bits each take a choice away: the option is offered while its bit is clear.
        if ((settings.flags & 0x80000) == 0) options |= QAbstractPrintDialog::PrintToFile;
        if ((settings.flags & 0x4) == 0) options |= QAbstractPrintDialog::PrintSelection;
        if ((settings.flags & 0x8) == 0) options |= QAbstractPrintDialog::PrintPageRange;
        dialog.setOptions(options);
        if (beforeShow) beforeShow(&dialog);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    settings.deviceName = printer.printerName().toStdString();
    // The settings hold 16-bit numbers, so the counts are brought into range before the cast; a
    // larger value would otherwise change when narrowed.
    settings.copies = static_cast<std::int16_t>(std::clamp(printer.copyCount(), 1, 32767));
    settings.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    const int windowsId = printer.pageLayout().pageSize().windowsId();
    // A size without a Windows number gives 0 here, and the paper the caller asked for is kept.
    if (windowsId > 0 && windowsId <= 32767) settings.paperSize = static_cast<std::int16_t>(windowsId);
    settings.colorMode = printer.colorMode() == QPrinter::Color ? 2 : 1;
    settings.duplex = printer.duplex() == QPrinter::DuplexLongSide    ? 2
                      : printer.duplex() == QPrinter::DuplexShortSide ? 3
                                                                      : 1;
    settings.fromPage = static_cast<std::int16_t>(std::clamp(printer.fromPage(), 0, 32767));
    settings.toPage = static_cast<std::int16_t>(std::clamp(printer.toPage(), 0, 32767));
    // The options of the queue's driver the dialog set, kept by Qt's CUPS
    // engine under its own property key (0xfe00): name, value, name, value...
    if (QPrintEngine* engine = printer.printEngine()) {
        const QStringList pairs = engine->property(QPrintEngine::PrintEnginePropertyKey(0xfe00)).toStringList();
        // An engine without this property gives an empty list and adds nothing. The bound skips a
        // last name that has no value.
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
            settings.driverOptions.emplace_back(pairs[i].toStdString(), pairs[i + 1].toStdString());
        }
    }
    if (!printer.outputFileName().isEmpty()) {
        settings.flags |= PrintToFileFlag;
        settings.outputFile = printer.outputFileName().toStdString();
    }
    return true;
}

bool QtCommonDialogUi::BrowseForFolder(std::intptr_t, std::string_view title, std::string_view startFolder,
                                       std::string& folder) {
    QFileDialog dialog(DialogParent(), ToQt(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // A start folder that is missing falls back to the folder above it: if "/data/new" does not
    // exist but "/data" does, the dialog opens in "/data". When neither exists, Qt picks the
    // place.
    const QFileInfo start(ToQt(startFolder));
    if (start.isDir()) {
        dialog.setDirectory(start.absoluteFilePath());
    } else if (start.absoluteDir().exists()) {
        dialog.setDirectory(start.absolutePath());
    }
    if (beforeShow) beforeShow(&dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    folder = chosen.front().toStdString();
    return true;
}

}  // namespace terva
