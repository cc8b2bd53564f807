// The report designer's file, font and colour controls: the lookup file of
// the join and its fields, the style sheet, the web graphs' font, printer
// shading and the report colours kept by the global options.
#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "options/graph_options.h"
#include "reports/designer/export_logic.h"
#include "runtime/controls/choosers.h"
#include "runtime/system/questions.h"
#include "runtime/units/colours.h"

namespace terva {

// Colours is indexed by box number, so only the boxes listed in kReportColourBoxes are filled and
// other entries keep what they held. Shading is a number in the options and a flag here: a value
// other than 0 counts as on.
void ExportLogic::LoadGlobalControls() {
    CGraphOptions& g = GOptions();
    for (int box : kReportColourBoxes) controls_.Colours[static_cast<std::size_t>(box)] = g.Colour(box);
    controls_.WebFont = g.WebFont();
    controls_.WebFontSize = g.WebFontSize();
    for (int i = 0; i < 2; ++i) controls_.PrinterShading[static_cast<std::size_t>(i)] = g.PrinterShading(i) != 0;
}

// The reverse of LoadGlobalControls over the same boxes. The setters come first and
// SaveGraphSettings last, so that the save finds the new values. Shading goes back as 0 or 1, so
// an option that held 2 is 1 after a load and a save.
void ExportLogic::SaveGlobalControls() {
    CGraphOptions& g = GOptions();
    for (int box : kReportColourBoxes) g.SetColour(box, controls_.Colours[static_cast<std::size_t>(box)]);
    g.SetWebFont(controls_.WebFont);
    g.SetWebFontSize(controls_.WebFontSize);
    for (int i = 0; i < 2; ++i) g.SetPrinterShading(i, controls_.PrinterShading[static_cast<std::size_t>(i)] ? 1 : 0);
    g.SaveGraphSettings();
}

void ExportLogic::LookupFileChosen(const std::string& file) {
    // While the window fills its controls the call is ignored; otherwise showing a definition
    // would write to it and mark it changed.
    if (SettingUp()) return;
    // Kept in the form SharedRelativePath gives; EditFile turns it back with SharedFullPath, so
    // the two have to stay a pair.
    Definition().LookupFile = SharedRelativePath(file);
    SetDirty();
}

void ExportLogic::JoinClick(bool join) {
    if (SettingUp()) return;
    Definition().JoinLookup = join ? 1 : 0;
    SetDirty();
}

void ExportLogic::OuterJoinClick(bool outer) {
    if (SettingUp()) return;
    Definition().OuterJoin = outer ? 1 : 0;
    SetDirty();
}

void ExportLogic::FirstLineClick(bool names) {
    if (SettingUp()) return;
    Definition().FirstLineHasNames = names ? 1 : 0;
    SetDirty();
}

void ExportLogic::JoinFieldChanged(int index, const std::string& field) {
    if (SettingUp()) return;
    // An index outside JoinField throws here, before the definition is marked dirty.
    Definition().JoinField.at(static_cast<std::size_t>(index)) = field;
    SetDirty();
}

void ExportLogic::EditFile(int index) {
    try {
        const ReportDefinition& d = Definition();
        switch (index) {
            case 0: ShellEdit(AppFullPath(d.OutputFile)); break;
            case 1:
                ShellEdit(AppFullPath(d.CSSFile));
                editing_.LoadCSSCombos();
                break;
            case 2: ShellEdit(SharedFullPath(d.LookupFile)); break;
            default: break;
        }
    } catch (...) {
        // A failure to open a file ends in a report and does not leave the click that asked for
        // it.
        FormErrorReport("Edit");
    }
}

void ExportLogic::CSSFileChosen(const std::string& file) {
    Definition().CSSFile = file;
    editing_.LoadCSSCombos();
}

bool ExportLogic::ColourChosen(int box, std::int32_t colour) {
    bool known = false;
    // The box is checked before it serves as an index into Colours; an unknown one returns false
    // with nothing changed.
    for (int b : kReportColourBoxes) known = known || b == box;
    if (!known) return false;
    controls_.Colours[static_cast<std::size_t>(box)] = colour;
    // The e-mail boxes only show their colours; the others are drawn in the
    // example pictures, which read them from the settings.
    if (box != 15 && box != 16) {
        // Saved before the redraw, or the examples would still show the old colour.
        ControlsSave();
        if (showExamples) showExamples(0);
    }
    InitialiseReportColours(-1);
    return true;
}

bool ExportLogic::SetDefaultColours() {
    // A refusal leaves the colours alone, and false tells the caller so.
    if (!AskYesNo("Revert to default colours")) return false;
    for (int box : kReportColourBoxes)
        controls_.Colours[static_cast<std::size_t>(box)] = CGraphOptions::DefaultColour(box);
    ControlsSave();
    InitialiseReportColours(-1);
    if (showExamples) showExamples(0);
    return true;
}

bool ExportLogic::OutputDefaultColours() {
    if (!AskYesNo("Output default colours")) return false;
    GOptions().DebugColours(false);
    return true;
}

void ExportLogic::CopyColour(int box) {
    // A number outside Colours is ignored, without a copy or a message.
    if (box < 0 || box >= static_cast<int>(controls_.Colours.size())) return;
    CopyColourDescription(ColourDescription(controls_.Colours[static_cast<std::size_t>(box)]));
}

void ExportLogic::CopyColourDescription(const std::string& description) {
    if (copyToClipboard) copyToClipboard(description);
    MyMsgBox("Colour copied");
}

}  // namespace terva
