// The report designer window's state, settings, definitions, commands, web
// build, page diagram and season and site choice.
#include "reports/designer/export_logic.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/bool_text.h"
#include "base/text/case_text.h"
#include "base/text/line_parsing.h"
#include "base/text/text_helpers.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "draw/printer_keeper.h"
#include "draw/recording_device.h"
#include "editors/farms/frm_farms.h"
#include "formulas/evaluate.h"
#include "lookups/lookup_text.h"
#include "options/system_options.h"
#include "options/web_keys.h"
#include "platform/ini/safe_file.h"
#include "reports/designer/serial_tables.h"
#include "reports/report_keys.h"
#include "reports/web/map_icons.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "schedule/outbox.h"
#include "schedule/schedule_web_files.h"
#include "seasons/current_site_keeper.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

using keys::ExportSection;
// An inch is 1440 twips and 2.54 cm, so 1440 / 2.54 = 566.929. A page 11906 twips wide comes out
// at about 21.0 cm in ShowPageLayout().
constexpr float kTwipsPerCm = 566.929F;
// "Up to page": a preview's walk over the sites ends at the page it shows.
constexpr std::int32_t kUpToPageText = 158;
constexpr std::int32_t kLoseChangesText = 23266;

// For keys whose name is put together at run time, such as ExportRecentFile with a slot number
// behind it. The caller gives the fallback, since no SettingKey is passed for these.
std::string LocalText(std::string_view key, std::string_view fallback) {
    return GetLocalSetting(ExportSection, key, Variant(std::string(fallback))).ToText();
}
std::string LocalText(const SettingKey& key) { return GetLocalSetting(key).ToText(); }

// A check box takes 0, 1 or 2 only; anything else is an error of the
// settings file.
int CheckValue(const std::string& text) {
    // Raising here ends ControlsLoad() at the bad key: its catch reports the error, and the
    // settings that come later in its order keep the values they had.
    if (!IsNumericText(text)) Raise(vberr::TypeMismatch, "not a check value: " + text);
    const double value = Val(text);
    // The comparison is made on the double, before the cast, so that 1.5 is refused instead of
    // being cut to 1.
    if (value != 0 && value != 1 && value != 2) Raise(vberr::InvalidCall, "not a check value: " + text);
    return static_cast<int>(value);
}

// An option group keeps its selection for an index it has no button of;
// text that is no number counts as 0.
int OptionIndex(const std::string& text, int current, int highest) {
    // With highest 2 and current 1, "2" gives 2 and "7" gives 1. Text such as "abc" gives 0, which
    // is itself a valid index and so selects the first button instead of keeping the current one.
    const int index = IsNumericText(text) ? static_cast<int>(Val(text)) : 0;
    return index >= 0 && index <= highest ? index : current;
}

// Finds the width in kBorderWidths that a settings text stands for. Both sides are whole
// thousandths of a point, so "0.5" is compared as 500 and no two floating point numbers have to be
// equal.
std::optional<int> BorderIndex(const std::string& points) {
    // Kept with a point; "0,5" is what an earlier build kept under a decimal comma.
    const long thousandths = std::lround(SettingNumber(points).value_or(NumberOrZero(points)) * 1000);
    for (std::size_t n = 0; n < kBorderWidths.size(); ++n) {
        if (kBorderWidths[n] == thousandths) return static_cast<int>(n);
    }
    // No offered width matches. ControlsLoad() then leaves the output's border as it was, and
    // ControlsSave() skips the key, so an unusual width in the settings is not overwritten.
    return std::nullopt;
}

bool NeedsQuoting(std::string_view text, std::string_view delimiter) {
    if (text.find_first_of("\"\r\n") != std::string_view::npos) return true;
    // An empty delimiter would be found at position 0 of any text, and everything would be quoted;
    // the first test rules that out when the output is not delimited.
    return !delimiter.empty() && text.find(delimiter) != std::string_view::npos;
}

// Turns a line break inside a title into a bar, so "Site\r\nname" becomes "Site|name". A lone \r
// or \n is copied as it is, and NeedsQuoting() then has the title quoted.
std::string CrLfToBar(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '|';
            // Steps over the \n of the pair; the loop's own ++i has yet to pass the \r.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The text output's file: written beside the target under a temporary name
// and put in place when the run ends, so that a failed run leaves the old
// file as it was.
class TextOutput {
public:
    explicit TextOutput(std::string path) : path_(std::move(path)) {
        // The target is examined before the temporary file is made, so a refused path leaves
        // nothing behind. A result other than 0 is an error code that Fail() puts into words, as
        // it does with errno.
        const int refused = ini::RefusedWriteTarget(path_);
        if (refused != 0) Fail(refused);
        fd_ = ini::CreateTemporaryFor(path_, temp_, 0644);
        if (fd_ < 0) Fail(errno);
    }
    // Cleans up after a run that did not reach the end of Commit(), whether by an early return or
    // an exception: the descriptor is closed and the temporary file removed. After a full Commit()
    // fd_ is -1 and temp_ is empty, so nothing happens here.
    ~TextOutput() {
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }
    // A copy would close the same descriptor and unlink the same temporary file a second time.
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    // Writes the whole buffer, going round again when the system takes part of it or a signal
    // interrupts the call. The buffer is emptied only after all of it is out, so the caller can go
    // on appending to the same string.
    void Write(std::string& buffer) {
        std::size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::write(fd_, buffer.data() + done, buffer.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                Fail(errno);
            }
            done += static_cast<std::size_t>(n);
        }
        buffer.clear();
    }
    void Commit() {
        // The data must be on the disk before the rename gives it the target's name; in the other
        // order a power cut could leave the new name on an incomplete file.
        if (::fsync(fd_) != 0) Fail(errno);
        if (::close(fd_) != 0) {
            // The descriptor is given up even when close() fails. Closing the same number again in
            // the destructor could hit a file opened since.
            fd_ = -1;
            Fail(errno);
        }
        fd_ = -1;
        // The temporary file lies beside the target, so the rename stays within one file system
        // and replaces the old file in a single step: a reader sees the old file or the new one,
        // not a mixture.
        if (::rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno);
        // An empty name tells the destructor that there is no temporary file left to remove.
        temp_.clear();
        // The rename changes the folder, not the file, so the folder is synced after it for the
        // new entry to last.
        ini::SyncFolderOf(path_);
    }

private:
    // Ends in a raised error, which DoOutputToFile() catches and reports. The destructor has
    // removed the temporary file by then.
    [[noreturn]] void Fail(int error) {
        Raise(vberr::PathFileAccess, path_ + " cannot be written: " + ini::WriteErrorText(error));
    }
    std::string path_;
    std::string temp_;
    int fd_ = -1;
};

}  // namespace

// Answers a reference to the pointer, so that the web output can be installed by assignment. It is
// null until then, and the callers here test it before use. The pointer is not owned: nothing in
// this code deletes what it points to.
IReportWebOutput*& ReportWebOutput() {
    static IReportWebOutput* output = nullptr;
    return output;
}

// --------------------------------------------------------------- page diagram

PageDiagram PageLayout(float pageWidthCm, float pageHeightCm, const std::array<float, 4>& marginsCm) {
    PageDiagram d;
    d.pageWidth = pageWidthCm;
    d.pageHeight = pageHeightCm;
    // The diagram is drawn at 40 twips to the centimetre: a page of 21.0 by 29.7 cm becomes 840 by
    // 1188 twips.
    d.widthTwips = static_cast<int>(std::lround(pageWidthCm * 40));
    d.heightTwips = static_cast<int>(std::lround(pageHeightCm * 40));
    // Margins come in the order left, right, top, bottom. The right and bottom ones are measured
    // from the far edge, so on a page 21 cm wide a right margin of 2 puts its line at x = 19.
    const float left = marginsCm[0];
    const float right = pageWidthCm - marginsCm[1];
    const float top = marginsCm[2];
    const float bottom = pageHeightCm - marginsCm[3];
    d.margins[0] = {left, 0, left, pageHeightCm};
    d.margins[1] = {right, 0, right, pageHeightCm};
    d.margins[2] = {0, top, pageWidthCm, top};
    d.margins[3] = {0, bottom, pageWidthCm, bottom};
    return d;
}

void DrawPageDiagram(draw::Device& device, const PageDiagram& diagram) {
    device.SetPersistent(true);
    device.Clear();
    // Tested after Clear(), so that a page without a size wipes the old drawing, and before the
    // scale is set, which needs a width and a height above 0.
    if (diagram.pageWidth <= 0 || diagram.pageHeight <= 0) return;
    // From here on the device counts in centimetres with the page's own size, so the lines of
    // PageLayout() can be drawn with their coordinates unchanged.
    device.SetUserScale(0, 0, diagram.pageWidth, diagram.pageHeight);
    device.SetDrawWidth(1);
    device.SetDrawStyle(2);  // dotted
    device.SetForeColor(0);
    for (const PageDiagram::Line& line : diagram.margins) device.Line(line.x1, line.y1, line.x2, line.y2);
    device.SetDrawStyle(0);
    device.Refresh();
}

ScrollBarLayout ConfigureScrollBar(int pictureTwips, int viewportTwips) {
    ScrollBarLayout bar;
    // A picture of 5000 twips in a viewport of 3000 gives a maximum of 2000, small steps of 40 and
    // large steps of 200. For a very small overhang the division rounds to 0, and a step of at
    // least 1 keeps the bar movable.
    if (pictureTwips > viewportTwips) {
        // Scroll bars count in 16 bits.
        bar.maximum = std::min(pictureTwips - viewportTwips, 32767);
        bar.smallChange = std::max(1, static_cast<int>(std::nearbyint(bar.maximum / 50.0)));
        bar.largeChange = std::max(1, static_cast<int>(std::nearbyint(bar.maximum / 10.0)));
        bar.enabled = true;
    } else {
        // A picture that fits needs no bar and is centred instead: 840 twips in a viewport of 2840
        // leaves an edge of 1000 on either side.
        bar.centredEdge = (viewportTwips - pictureTwips) / 2;
    }
    return bar;
}

// --------------------------------------------------------------- load, state

ExportLogic::ExportLogic() {
    // The writer's view and the callbacks below all hold this object's address, so the object has
    // to stay where it was built. The destructor takes the view back.
    writer_.SetView(this);
    editing_.addRecentFile = [this](const std::string& file) { AddRecentFile(file); };
    editing_.showDefinitionFile = [this](const std::string& caption) {
        // The name is kept here as well because LoadRPTFile() compares it to see whether the shown
        // file is being opened again, and SaveFileIfDirty() puts it in its question.
        definitionFile_ = Definition().FileName;
        controls_.Caption = caption;
    };
    editing_.dirtyChanged = [this] {
        if (refresh) refresh();
    };
    editing_.saveFileIfDirty = [this] { return SaveFileIfDirty(); };
    editing_.loadRPTFile = [this](const std::string& file) { return LoadRPTFile(file); };
    editing_.runInputs = [this] {
        // Put together afresh at each request, so that the controls are enabled by the run state
        // and the output file names of that moment and not by those of the last load.
        EnableInputs in;
        in.run = RunState();
        in.webBuilt = webBuilt_;
        in.webPagesTick = writer_.Definition().WebOutput[web_output::WebPages];
        for (int kind : {output_kind::WebPage, output_kind::Rss, output_kind::Map}) {
            in.checkFiles[static_cast<std::size_t>(kind)] = LocalOutputFile(kind);
        }
        return in;
    };
}

void ExportLogic::SaveSectionAndItemRecords() {
    editing_.SaveSectionRecord();
    editing_.SaveItemRecord();
}

ExportLogic::~ExportLogic() {
    // FurnishWebFolder() attached the web output to writer_, a member that is destroyed right
    // after this body. The web output has to let go of it first.
    if (IReportWebOutput* web = ReportWebOutput()) web->Detach(writer_);
    writer_.SetView(nullptr);
}

void ExportLogic::Load() {
    writer_.FormTrace("Load()", TraceStart);
    SetSettingUp(true);
    InitialiseSections(Definition());
    // The footers of the second group, the report and the page start empty.
    for (int slot : {report_section::Group2Footer, report_section::ReportFooter, report_section::PageFooter}) {
        Definition().Section(slot).Height = 0;
    }
    ControlsLoad();
    editing_.LoadCSSCombos();
    editing_.LoadColumnHeadersPositions();
    // The flag is cleared before the diagram is asked for, because ShowPageLayout() answers an
    // empty one while the window is being set up.
    SetSettingUp(false);
    ShowPageLayout();
    writer_.FormTrace("/Load()", TraceExit);
}

std::vector<SectionEntry> ExportLogic::SectionsList() const {
    std::vector<SectionEntry> list;
    const ReportDefinition& d = writer_.Definition();
    for (int slot = 1; slot <= kReportSections; ++slot) {
        // Column headers and sections without a caption are left out, so a position in the list is
        // not a slot number. Each entry therefore carries its slot, which is what SelectSection()
        // takes.
        if (slot == report_section::ColumnHeaders || d.Section(slot).Caption.empty()) continue;
        list.push_back({d.Section(slot).Caption, slot});
    }
    return list;
}

bool ExportLogic::FormErrorReport(std::string_view procedure) {
    // A failed run must not leave its state behind: Running() would stay true, and LoadRPTFile()
    // would refuse to open a report from then on.
    runState_ = run_state::Idle;
    return writer_.FormErrorReport(procedure);
}

void ExportLogic::SetDirty() {
    // Only the step from unchanged to changed goes further. A handler whose new value must show at
    // once, such as SetWhere(), therefore calls refresh itself, since on a changed definition this
    // returns here.
    if (SettingUp() || IsDirty()) return;
    writer_.SetDirty();
    if (refresh) refresh();
}

void ExportLogic::ClearDirty() {
    writer_.ClearDirty();
    if (refresh) refresh();
}

bool ExportLogic::QueryUnload() {
    writer_.FormTrace("QueryUnload()", TraceStart);
    // The section and item being edited are stored first, so that a change still in the editors
    // counts when SaveFileIfDirty() looks at the changed mark.
    SaveCurrentEdits();
    // Also during a run's set-up, before its run state is set.
    if (OwnRunGoing()) {
        // The run ends at its next record; the user closes again.
        SetStopRun();
        return false;
    }
    // False means the user cancelled the question or the file could not be saved; either way the
    // window stays open with the changes in it.
    const bool close = SaveFileIfDirty();
    writer_.FormTrace("/QueryUnload()", TraceExit);
    return close;
}

// The designer's own state, a web build or a text file, comes first. With none, the writer's
// ActiveRun answers, so that a print or preview counts as a run too.
int ExportLogic::RunState() const { return runState_ != run_state::Idle ? runState_ : writer_.Run().ActiveRun; }

bool ExportLogic::Running() const { return RunState() != 0 || RunHold::Busy(); }

// Narrower than Running(), which also counts a hold taken anywhere else: a run of another window
// must not keep this one from closing. The names have to be the same ones that BuildWeb() and
// DoOutputToFile() give to their RunHold, or their set-up time goes unnoticed.
bool ExportLogic::OwnRunGoing() const {
    return RunState() != run_state::Idle || RunHold::HeldBy(this, "BuildWeb") ||
           RunHold::HeldBy(this, "OutputToFile") || RunHold::HeldBy(&writer_, ReportWriter::kPagesRun);
}

void ExportLogic::SelectSection(int slot) {
    if (SettingUp()) return;
    if (editing_.Bound()) {
        {
            // The guard covers just the setting of the list, so that the list's own event is
            // ignored. It must be gone before SectionsClick(), which then does the work once, as
            // for a user's click.
            DesignerEditing::SettingUpGuard choosing(editing_);
            SetValue(*editing_.Controls().Lst_Sections, Variant(slot));
        }
        editing_.SectionsClick();
        return;
    }
    DesignerState& s = writer_.Designer();
    s.CurrentSection = slot;
    // These are the values for a section without items: no current item, and a first item one past
    // the end. With 7 items and none in the section, that is -1 and 8. The loop replaces both at
    // the first item that belongs to the slot; items count from 1.
    s.CurrentItem = -1;
    s.FirstItemOfSection = Definition().ItemCount + 1;
    for (int n = 1; n <= Definition().ItemCount; ++n) {
        if (Definition().Item(n).Section == slot) {
            s.FirstItemOfSection = n;
            s.CurrentItem = n;
            break;
        }
    }
    EnableControls();
}

void ExportLogic::SelectItem(int listPosition) {
    if (SettingUp()) return;
    if (editing_.Bound()) {
        {
            DesignerEditing::SettingUpGuard choosing(editing_);
            // Same pattern as in SelectSection(): the list is set under the guard, and the click
            // is run by hand once the guard has ended.
            editing_.Controls().Lst_Items->SetListIndex(listPosition);
        }
        editing_.ItemsClick();
        return;
    }
    // listPosition counts from 0 among the items of the current section. If items 1 and 3 are in
    // it and item 2 is not, position 1 means item 3. A position past the end leaves the current
    // item as it was.
    int seen = 0;
    for (int n = 1; n <= Definition().ItemCount; ++n) {
        if (Definition().Item(n).Section != CurrentSection()) continue;
        if (seen++ == listPosition) {
            writer_.Designer().CurrentItem = n;
            break;
        }
    }
    EnableControls();
}

std::vector<std::string> ExportLogic::ItemsList() const {
    std::vector<std::string> list;
    for (int n = 1; n <= writer_.Definition().ItemCount; ++n) {
        // The same filter and order as in SelectItem(), so that a position in this list leads back
        // to the right item there.
        if (writer_.Definition().Item(n).Section == writer_.Designer().CurrentSection) {
            list.push_back(writer_.ItemDescription(n));
        }
    }
    return list;
}

std::vector<std::string> ExportLogic::LookupFieldNames() {
    try {
        const ReportDefinition& d = Definition();
        if (d.LookupFile.empty()) return {};
        VQ().SetScope(5, "-");
        CLookupText lookup;
        const std::string join = d.JoinField[0] + "," + d.JoinField[1] + "," + d.JoinField[2] + "," + d.JoinField[3];
        // Missing join fields are told by the join; the names still come.
        lookup.LoadJoin(SharedFullPath(d.LookupFile), join, CInt(RoundHalfEven(NumberOrZero(d.LookupHeaderLines))));
        return lookup.ColumnNames();
    } catch (...) {
        FormErrorReport("LoadLookupCombos");
        return {};
    }
}

void ExportLogic::EnableControls() {
    if (enableControls) enableControls();
}

// ------------------------------------------------------------ definitions

bool ExportLogic::LoadRPTFile(std::string name) {
    // The running print, preview, build or file reads this definition.
    if (Running()) return false;
    try {
        // A name without an extension is completed before the path is worked out: "north" becomes
        // "north.rpt".
        if (FileExtensionUpper(name).empty()) name += ".rpt";
        const std::string full = ReportsFullPath(name);
        // Opening the shown file again throws its changes away, so the user is asked. Clearing the
        // mark on a yes keeps SaveFileIfDirty() below from asking a second question about the same
        // changes.
        if (EqualNoCase(full, definitionFile_) && IsDirty()) {
            if (!AskYesNo(GetLanguageText(kLoseChangesText) + definitionFile_)) return false;
            ClearDirty();
        }
        if (!SaveFileIfDirty()) return false;
        SetSettingUp(true);
        // A file that cannot be read whole leaves the shown definition as it
        // was, so that nothing half read can be saved over the old file.
        ReportDefinition kept = Definition();
        // The designer state goes with the definition: its current section and item are numbers
        // into that definition's items and would point at the wrong ones if just one of the two
        // were put back.
        const DesignerState keptState = writer_.Designer();
        if (!writer_.LoadReportDefinition(full)) {
            Definition() = std::move(kept);
            writer_.Designer() = keptState;
            SetSettingUp(false);
            if (refresh) refresh();
            return false;
        }
        Definition().FileName = full;
        editing_.ShowDefinitionFile();
        if (editing_.Bound()) {
            editing_.ShowLoadedDefinition();
            // The two branches clear the flag at different points on purpose. Bound controls are
            // filled while it is set, so their events write nothing back; SelectSection() returns
            // at once while it is set, so there it has to be cleared first.
            SetSettingUp(false);
        } else {
            SetSettingUp(false);
            SelectSection(report_section::Columns);
        }
        // The definition now equals its file. Clearing comes after the controls are shown, so that
        // a mark set on the way does not make a freshly opened report look changed.
        ClearDirty();
        ShowOutputURL();
        ShowPageLayout();
        if (refresh) refresh();
        return true;
    } catch (...) {
        // Without this the handlers would go on ignoring the user after a failed load.
        SetSettingUp(false);
        FormErrorReport("LoadRPTFile");
        return false;
    }
}

void ExportLogic::AddRecentFile(const std::string& file) {
    const std::string name = ReportsRelativePath(file);
    auto& files = controls_.RecentFiles;
    // Slots count from 1. A file already listed is taken out and the ones behind it move up, so
    // that it does not appear twice: with four slots A, B, C and an empty one, adding B first
    // leaves A, C.
    for (std::size_t n = 1; n < files.size(); ++n) {
        if (!EqualNoCase(files[n], name)) continue;
        for (std::size_t m = n; m + 1 < files.size(); ++m) files[m] = files[m + 1];
        files.back().clear();
        break;
    }
    // Goes from the end backwards so that no name is overwritten before it has been moved. In the
    // example the list becomes B, A, C; in a full list the oldest name drops off the end.
    for (std::size_t n = files.size() - 1; n > 1; --n) files[n] = files[n - 1];
    files[1] = name;
}

std::vector<std::string> ExportLogic::RecentFileCaptions() const {
    std::vector<std::string> captions;
    for (std::size_t n = 1; n < controls_.RecentFiles.size(); ++n) {
        const std::string& tag = controls_.RecentFiles[n];
        // An empty slot still gives an empty caption, so that a position in the answer keeps
        // matching its slot. The ampersand makes the digit the menu's access key.
        captions.push_back(tag.empty() ? std::string() : "&" + std::to_string(n) + " " + tag);
    }
    return captions;
}

void ExportLogic::SetSpecificDefinitionFile(int kind) {
    try {
        // The file is just noted here; Activate() opens it when the window comes up.
        userDefinitionFile_ = SystemOptions().SpecificReport(kind);
    } catch (...) {
        FormErrorReport("Let:SpecificDefinitionFile");
    }
}

// Runs a web build without the user. The choices are parked in members, and the window is shown;
// Activate() finds eventExport_ set, loads the file, puts the choices in, builds and unloads. The
// answer tells that the window was shown and came back without an exception, not how the build
// went.
bool ExportLogic::DoEventExport(const std::string& file, int whichSeason, long /*spare*/, int whichSite, long farm,
                                long group, long crop, const std::function<void()>& show) {
    writer_.FormTrace("DoEventExport()", TraceStart);
    bool result = false;
    try {
        userDefinitionFile_ = file;
        eventWhichSeason_ = whichSeason;
        eventWhichSite_ = whichSite;
        eventFarm_ = farm;
        eventGroup_ = group;
        eventCrop_ = crop;
        eventExport_ = true;
        writer_.Run().AutomaticRun = true;
        writer_.FormTrace("DoEventExport():show modal", TraceDetail1);
        if (show) show();
        writer_.FormTrace("DoEventExport():back", TraceDetail1);
        result = true;
    } catch (...) {
        FormErrorReport("DoEventExport");
    }
    // Reached after an exception as well, so that a later opening by the user is not taken for an
    // event's run.
    eventExport_ = false;
    writer_.Run().AutomaticRun = false;
    writer_.FormTrace("/DoEventExport()", TraceExit);
    return result;
}

// ------------------------------------------------------------ settings

void ExportLogic::ControlsLoad() {
    SetSettingUp(true);
    try {
        ReportDefinition& d = Definition();
        OutputSettings& o = writer_.Output();
        for (std::size_t n = 1; n < controls_.RecentFiles.size(); ++n) {
            controls_.RecentFiles[n] = LocalText(std::string(keys::ExportRecentFile) + std::to_string(n), "");
        }
        LoadGlobalControls();
        controls_.EmailHeader = GetSharedSetting(keys::ExportEmailHeader);
        controls_.EmailFooter = GetSharedSetting(keys::ExportEmailFooter);
        d.LocalDataRoot = GetLocalDataRoot();
        d.WebAddress = GetSharedSetting(keys::ExportWebAddress);
        d.WebDataRoot = GetSharedSetting(keys::ExportWebDataRoot);
        controls_.GoogleMapKey = GetSharedSetting(keys::ExportGoogleMapKey);
        // Unset, the designer's style sheet is the one in its own local folder.
        d.CSSFile = GetSharedSetting(keys::ExportCSSFile, Variant(WithTrailingSlash(d.LocalDataRoot) + "terva.css"));
        // More lenient than CheckValue(): any number other than 0 counts as ticked, and text that
        // is no number counts as unticked instead of ending the load.
        auto sharedFlag = [](const SettingKey& key) { return NumberOrZero(GetSharedSetting(key)) != 0 ? 1 : 0; };
        d.HandHeld = sharedFlag(keys::ExportHandHeld);
        d.CanDoTables = sharedFlag(keys::ExportCanDoTables);
        controls_.EmailHTML = sharedFlag(keys::ExportEmailHTML);
        controls_.UseCSSFile = sharedFlag(keys::ExportUseCSSFile);
        controls_.RSSAllowHTML = sharedFlag(keys::ExportRSSAllowHTML);
        d.RequireLogin = sharedFlag(keys::ExportRequireLogin);
        d.FileDateSuffix[0] = sharedFlag(keys::ExportFileDateSuffix);
        d.FileDateSuffix[1] = sharedFlag(keys::ExportFileDateSuffix1);

        o.SendFiles = OptionIndex(LocalText(keys::ExportFTPAutomatic), o.SendFiles, 2);
        d.SeasonSiteRPT = CheckValue(LocalText(keys::ExportSeasonSiteRPT)) == 1;
        // With SeasonSiteRPT set, the season and site belong to the report itself, so the local
        // settings must not be read over them.
        if (!d.SeasonSiteRPT) {
            d.WhichSeason = OptionIndex(LocalText(keys::ExportWhichSeason), d.WhichSeason, 2);
            d.WhichSite = OptionIndex(LocalText(keys::ExportWhichSite), d.WhichSite, 5);
            // Group and crop are passed through a number, so an unreadable one becomes zero. The
            // farm's text is taken as it stands.
            d.SiteGroup = NumberText(NumberOrZero(LocalText(keys::ExportGroupID)));
            controls_.GroupToolTip = "GroupID=" + d.SiteGroup;
            d.SiteFarm = LocalText(keys::ExportFarmID);
            controls_.FarmToolTip = d.SiteFarm;
            d.SiteCrop = NumberText(NumberOrZero(LocalText(keys::ExportCropID)));
            controls_.CropToolTip = d.SiteCrop;
            // Selecting the site option by code runs its click as a user's does.
            EnableWhichSeason(d.WhichSite);
        }
        std::array<int, 6> print{};
        // Element 0 is a filler that lets n be both the index and the number in the key. Option 4,
        // for example, has the default "0" and ends up in DateQuotes, so dates are unquoted until
        // someone chooses otherwise.
        constexpr std::array<const char*, 6> kPrintDefaults{"", "1", "1", "1", "0", "1"};
        for (int n = 1; n <= 5; ++n) {
            print[static_cast<std::size_t>(n)] = CheckValue(LocalText(
                std::string(keys::ExportPrintOption) + std::to_string(n), kPrintDefaults[static_cast<std::size_t>(n)]));
        }
        controls_.Delimited = print[1] == 1;
        controls_.ColumnHeaders = print[2] == 1;
        o.QuotesAroundText = print[3] == 1;
        o.DateQuotes = print[4] == 1;
        o.DateFormatted = print[5] == 1;
        d.Delimiter = LocalText(keys::ExportDelimiter);
        o.DateFormat = LocalText(keys::ExportDateFormat);
        d.AutomaticColumnWidths = NumberOrZero(LocalText(keys::ExportAutomaticColumnWidths)) != 0 ? 1 : 0;
        const std::array<std::string, 2> borders{GetSharedSetting(keys::ExportTableBorder),
                                                 GetSharedSetting(keys::ExportItemBorder)};
        for (std::size_t n = 0; n < 2; ++n) {
            controls_.Border[n] = BorderIndex(borders[n]);
            if (controls_.Border[n]) {
                // The table holds thousandths of a point: 500 becomes 0.5.
                const float points =
                    static_cast<float>(kBorderWidths[static_cast<std::size_t>(*controls_.Border[n])]) / 1000;
                (n == 0 ? o.TableBorder : o.ItemBorder) = points;
            }
        }
    } catch (...) {
        // A bad setting leaves the window usable: its handlers work again.
        SetSettingUp(false);
        FormErrorReport("ControlsLoad");
        return;
    }
    SetSettingUp(false);
}

void ExportLogic::ControlsSave() {
    // Some fifty keys in two files: each file is rewritten (and synced) once.
    const SettingsWriteBatch batch;
    SetSettingUp(true);
    try {
        const ReportDefinition& d = Definition();
        const OutputSettings& o = writer_.Output();
        auto local = [](const SettingKey& key, const std::string& value) { SaveLocalSetting(key, Variant(value)); };
        auto localNumbered = [](std::string_view key, int n, const std::string& value) {
            SaveLocalSetting(ExportSection, std::string(key) + std::to_string(n), Variant(value));
        };
        auto shared = [](const SettingKey& key, const std::string& value) { SaveSharedSetting(key, Variant(value)); };
        auto flag = [](int value) { return std::string(value ? "1" : "0"); };
        for (int n = 1; n <= 5; ++n)
            localNumbered(keys::ExportShowGuide, n, flag(o.ShowGuides[static_cast<std::size_t>(n)]));
        for (std::size_t n = 1; n < controls_.RecentFiles.size(); ++n) {
            if (!controls_.RecentFiles[n].empty())
                localNumbered(keys::ExportRecentFile, static_cast<int>(n), controls_.RecentFiles[n]);
        }
        SaveGlobalControls();
        shared(keys::ExportEmailHeader, controls_.EmailHeader);
        shared(keys::ExportEmailFooter, controls_.EmailFooter);
        shared(keys::ExportLocalDataRoot, d.LocalDataRoot);
        shared(keys::ExportCSSFile, d.CSSFile);
        shared(keys::ExportWebDataRoot, d.WebDataRoot);
        shared(keys::ExportWebAddress, d.WebAddress);
        shared(keys::ExportGoogleMapKey, controls_.GoogleMapKey);
        shared(keys::ExportHandHeld, flag(d.HandHeld));
        shared(keys::ExportCanDoTables, flag(d.CanDoTables));
        shared(keys::ExportEmailHTML, flag(controls_.EmailHTML));
        shared(keys::ExportUseCSSFile, flag(controls_.UseCSSFile));
        shared(keys::ExportRSSAllowHTML, flag(controls_.RSSAllowHTML));
        shared(keys::ExportRequireLogin, flag(d.RequireLogin));
        shared(keys::ExportFileDateSuffix, flag(d.FileDateSuffix[0]));
        shared(keys::ExportFileDateSuffix1, flag(d.FileDateSuffix[1]));
        local(keys::ExportFTPAutomatic, std::to_string(o.SendFiles));
        local(keys::ExportSeasonSiteRPT, flag(d.SeasonSiteRPT));
        local(keys::ExportWhichSeason, std::to_string(d.WhichSeason));
        local(keys::ExportWhichSite, std::to_string(d.WhichSite));
        local(keys::ExportGroupID, d.SiteGroup);
        local(keys::ExportFarmID, d.SiteFarm);
        local(keys::ExportCropID, d.SiteCrop);
        // The order must match the one in ControlsLoad(), since the position is the number in the
        // key. Swapping two entries here alone would bring one option back as the other at the
        // next load.
        const std::array<bool, 6> print{false,        controls_.Delimited, controls_.ColumnHeaders, o.QuotesAroundText,
                                        o.DateQuotes, o.DateFormatted};
        for (int n = 1; n <= 5; ++n)
            localNumbered(keys::ExportPrintOption, n, flag(print[static_cast<std::size_t>(n)]));
        local(keys::ExportDelimiter, d.Delimiter);
        local(keys::ExportNumberFormat, std::to_string(o.NumberFormat));
        local(keys::ExportDateFormat, o.DateFormat);
        local(keys::ExportAutomaticColumnWidths, flag(d.AutomaticColumnWidths));
        for (std::size_t n = 0; n < 2; ++n) {
            // No index means the stored width is none of those offered; the setting is left alone
            // instead of being replaced by a guess.
            if (!controls_.Border[n]) continue;
            const double points = kBorderWidths[static_cast<std::size_t>(*controls_.Border[n])] / 1000.0;
            shared(n == 0 ? keys::ExportTableBorder : keys::ExportItemBorder, SettingNumberText(points));
        }
    } catch (...) {
        SetSettingUp(false);
        FormErrorReport("ControlsSave");
        return;
    }
    SetSettingUp(false);
}

// Run before a command, a web build and the closing of the window, so that those work with what is
// on the screen, including the section and item still being edited.
void ExportLogic::SaveCurrentEdits() {
    ControlsSave();
    SaveSectionAndItemRecords();
}

// True means the caller may go on: nothing was changed, the user gave the changes up, or they were
// saved. Cancel, a failed save and an exception all answer false.
bool ExportLogic::SaveFileIfDirty() {
    try {
        if (!IsDirty()) return true;
        const int answer = MyMsgBox(definitionFile_ + ": " + GetLanguageText(143), vbYesNoCancel + vbQuestion);
        if (answer == vbCancel) return false;
        if (answer == vbNo) {
            // The changes are given up on purpose. With the mark gone, a later step, such as
            // closing the window, does not ask again.
            ClearDirty();
            return true;
        }
        return writer_.SaveReportDefinition();
    } catch (...) {
        FormErrorReport("SaveFileIfDirty");
        return false;
    }
}

// ------------------------------------------------------------ text output

std::string ExportLogic::FileDelimiter() const {
    // Without delimiting the fields are joined by an empty string and run together; NeedsQuoting()
    // then looks for quotes and line breaks alone.
    return controls_.Delimited ? frm_SystemOptions::ExpandControl(writer_.Definition().Delimiter) : std::string();
}

// The header line and the records both choose their items by this one test, which is what keeps a
// title above its own column. A new condition belongs here and not in one of the two loops.
bool ExportLogic::IsItemForFile(int item) const {
    const ReportItem& it = writer_.Definition().Item(item);
    if (!it.Active || it.Source.empty()) return false;
    if (it.Section != report_section::Group1Header && it.Section != report_section::Columns) return false;
    return it.OpCode == 20 || it.OpCode == 21 || it.OpCode == 22 || it.OpCode == 25;
}

void ExportLogic::DoStrippedHeaders(std::string& out) {
    try {
        const std::string delimiter = FileDelimiter();
        // Empty for the first item and the delimiter after it, so that no line starts or ends with
        // a stray delimiter, even when the first items are skipped.
        std::string separator;
        for (int n = 1; n <= Definition().ItemCount; ++n) {
            if (!IsItemForFile(n)) continue;
            std::string title = CrLfToBar(Definition().Item(n).Title);
            // A title is quoted only where it would otherwise break the line.
            if (NeedsQuoting(title, delimiter)) title = CsvQuote(title);
            out += separator + title;
            separator = delimiter;
        }
        out += "\r\n";
    } catch (...) {
        FormErrorReport("DoStrippedHeaders");
    }
}

void ExportLogic::DoStrippedDetail(std::string& out) {
    try {
        const std::string& where = Definition().Where;
        // A record that the criterion excludes leaves the output untouched: not even a line ending
        // is added, so no blank lines appear in the file.
        if (!where.empty() && !VQ().DoWhere(Variant(where))) {
            writer_.FormTrace("DoStrippedDetail():VQ.DoWhere():fail:where=" + where, TraceDetail1);
            return;
        }
        const std::string delimiter = FileDelimiter();
        const OutputSettings& o = writer_.Output();
        std::string separator;
        for (int n = 1; n <= Definition().ItemCount; ++n) {
            if (!IsItemForFile(n)) continue;
            const ReportItem& it = Definition().Item(n);
            std::string text = writer_.FormatText(n, true);
            // Says whether an option has already put quotes around the text: codes 20 and 21
            // follow the text option, 22 and 25 the date options, where "-" in place of a date
            // stays bare. Such a text must not go through CsvQuote() as well, or its quotes would
            // be quoted again.
            const bool quotedByOption = ((it.OpCode == 20 || it.OpCode == 21) && o.QuotesAroundText) ||
                                        ((it.OpCode == 22 || it.OpCode == 25) && it.IsDateFormat && o.DateFormatted &&
                                         o.DateQuotes && text != "-");
            if (!quotedByOption && NeedsQuoting(text, delimiter)) text = CsvQuote(text);
            out += separator + text;
            separator = delimiter;
        }
        out += "\r\n";
        writer_.FormTrace("DoStrippedDetail()", TraceDetail1);
    } catch (...) {
        FormErrorReport("DoStrippedDetail");
    }
}

bool ExportLogic::DoOutputToFile() {
    // Holds the run until the function returns, on any path. The callback is the way to ask this
    // run to stop.
    const RunHold hold(this, "OutputToFile", [this] { SetStopRun(); });
    if (!hold) return false;
    EnableControls();
    ReportDefinition& d = Definition();
    std::string file = d.OutputFile;
    // Chosen from the program folder, which the run resolves the name
    // against: a file there stays named relative to it.
    const bool chosen = chooseOutputFile
                            ? chooseOutputFile(file)
                            : BrowseRelativeFile(BrowseNew, file, "Text", "TXT", FolderByKind(FolderProgram));
    if (!chosen) return false;
    // A name that differs just in upper and lower case counts as the same file and does not mark
    // the report changed.
    if (!EqualNoCase(file, d.OutputFile)) {
        d.OutputFile = file;
        SetDirty();
    }
    if (!writer_.ReportsInitialise(destination::TextFile)) return false;
    bool ok = false;
    try {
        // Built inside the try block, so that an exception destroys it, and with it the temporary
        // file, before the catch block reports the error.
        TextOutput output(AppFullPath(d.OutputFile));
        runState_ = run_state::TextFile;
        EnableControls();
        std::string lines;
        if (controls_.ColumnHeaders) DoStrippedHeaders(lines);
        // The body runs before MoveNext(), since ReportsInitialise() has already placed the run on
        // its first record; moving first would lose that one.
        do {
            writer_.ForEachJoinedRow([this, &lines] { DoStrippedDetail(lines); });
            // Whole records only: the stop is looked at between them.
            if (lines.size() >= 64 * 1024) output.Write(lines);
            // A stop leaves the loop and not the function: the records gathered so far are still
            // written and committed, and the answer is true.
            if (StopRun()) break;
        } while (writer_.MoveNext());
        output.Write(lines);
        output.Commit();
        ok = true;
    } catch (...) {
        // Both ways out do the same three things. The state goes to idle before EnableControls(),
        // which would otherwise still see the run and leave the controls in their running state.
        writer_.EndBatch();
        runState_ = run_state::Idle;
        EnableControls();
        FormErrorReport("DoOutputToFile");
        return false;
    }
    writer_.EndBatch();
    runState_ = run_state::Idle;
    EnableControls();
    return ok;
}

// ------------------------------------------------------------ commands

void ExportLogic::DoCommand(int command) {
    try {
        SaveCurrentEdits();
        switch (command) {
            case 1: {
                // The printer's pages need no picture of the window.
                draw::RecordingSurface unused("Pic_Preview", 1, 1);
                writer_.PrintReport(unused, 1, 1);
                break;
            }
            case 2:
                if (showPreviewWindow) showPreviewWindow();
                // Activate() reads this when the window comes back to the front and skips its
                // set-up once; otherwise it would fill the lists and clear the changed mark again.
                backfromOtherForm_ = true;
                break;
            case 4:
                if (previewInWindow) previewInWindow();
                break;
            case 6:
                backfromOtherForm_ = true;
                if (Outbox()) Outbox()->ShowModal();
                // The settings are read again after the outbox window, since they may have been
                // changed while it was open.
                ControlsLoad();
                break;
            case 7: MakeSerialTable(SerialNumberTables::kAllSerial); break;
            case 8: MakeSerialTable(SerialNumberTables::kSnRz1); break;
            default: break;
        }
    } catch (...) {
        FormErrorReport("DoCommand");
    }
    EnableControls();
}

void ExportLogic::MakeSerialTable(int kind) {
    SerialNumberTables tables;
    // The callbacks are tested when they are called and not here, because calling an empty
    // std::function throws.
    tables.showStatus = [this](const std::string& text) {
        if (showStatus) showStatus(text);
    };
    tables.progress = [this](const std::string& text, long value, long maximum) {
        if (showProgress) showProgress(text, value, maximum);
    };
    tables.MakeTable(kind);
}

// Pressed again during its run of pages, either stops that run.
// "12 of 5000 sites" on the status line while a run goes; "Finished: ...",
// "Stopped after ..." or, for a preview that walked only as far as its page,
// "Up to page 1: ..." when it ends.
void ExportLogic::ShowSitesProgress(long done, long total, bool ended, bool stopped, int atPage) {
    if (!showProgress) return;
    std::string text = std::to_string(done) + " " + GetLanguageText(150) + " " + std::to_string(total) + " " +
                       (total == 1 ? GetLanguageText(148) : GetLanguageText(153));
    // A stop wins over the other endings. "Up to page" needs a page number and sites left over:
    // with 40 of 40 sites done the text is the "Finished" one, even for a preview.
    if (ended && stopped) {
        text = GetLanguageText(149) + " " + text;
    } else if (ended && atPage > 0 && done < total) {
        text = GetLanguageText(kUpToPageText) + " " + std::to_string(atPage) + ": " + text;
    } else if (ended) {
        text = GetLanguageText(147) + ": " + text;
    }
    // Value and maximum of 0 tell the progress display that the run is over, while the text stays
    // to be read.
    showProgress(text, ended ? 0 : done, ended ? 0 : total);
}

void ExportLogic::PrintClick() {
    // Asked for the writer and not for this window, under the name that OwnRunGoing() looks for.
    // Nothing has been saved or changed when the answer is no.
    if (!RunHold::MayStart(&writer_, ReportWriter::kPagesRun)) return;
    DoCommand(1);
}

void ExportLogic::PreviewClick() {
    if (!RunHold::MayStart(&writer_, ReportWriter::kPagesRun)) return;
    // A maximised designer shows the preview inside its own window, by command 4; otherwise
    // command 2 opens the preview window.
    DoCommand(maximised && maximised() ? 4 : 2);
}

void ExportLogic::SetWhere(const std::string& where) {
    Definition().Where = where;
    SetDirty();
    // Called every time, because SetDirty() refreshes nothing on a definition that is already
    // changed and the new criterion would not show.
    if (refresh) refresh();
}

void ExportLogic::FieldsClick(const std::string& field) { SetWhere(field + "="); }

void ExportLogic::CriteriaClick(int index, double today) {
    // Read before the switch, for criterion 2 as well, which makes no use of it. The index
    // therefore has to lie within CriteriaValue whatever the case.
    const std::string& value = controls_.CriteriaValue[static_cast<std::size_t>(index)];
    switch (index) {
        case 0:
        case 1: {
            // The value goes into the criterion: a number, or no criterion.
            // A lone comma grouping no thousands ("20,5") is the decimal mark
            // of a language that writes one.
            std::string typed = value;
            // "1,000" has its comma where a thousands separator belongs and stays as it is, while
            // "20,5" becomes "20.5". A text that also holds a point, such as "1,234.5", is left
            // alone because its decimal mark is plain.
            if (std::count(typed.begin(), typed.end(), ',') == 1 && typed.find('.') == std::string::npos &&
                !ThousandsSeparatorsPlaced(typed))
                std::replace(typed.begin(), typed.end(), ',', '.');
            if (!IsNumericText(typed)) {
                MyMsgBox("\"" + value + "\" is not a number: no criterion was made.", vbExclamation);
                return;
            }
            const double number = ParseUserValue(Variant(typed));
            if (index == 0) {
                // SQL reads "." whatever the language.
                char buffer[64];
                SetWhere("(CRNTAMT-LOWERAMT) < " + std::string(PlainNumberText(number, buffer)));
            } else {
                // The whole part of today is its midnight, so the time of day at which the button
                // is pressed makes no difference: 45000.6 with a typed 3 gives day 45003.
                const double day = std::floor(today) + number;
                // Kept in the report file: English months read back under any language.
                SetWhere("EPIDATE < #" + FormatDateTimeInEnglish(day, "d mmm yyyy HH:MM") + "#");
            }
            break;
        }
        case 2: SetWhere("CRNTAMT < LOWERAMT"); break;
        default: break;
    }
}

void ExportLogic::Activate(IListControl* farms, IListControl* groups, IListControl* crops) {
    writer_.FormTrace("Activate():BackfromOtherForm=" + TrueFalse(backfromOtherForm_), TraceStart);
    try {
        if (backfromOtherForm_) {
            // Used up by one activation; the next one does the full set-up again.
            backfromOtherForm_ = false;
            writer_.FormTrace("/Activate()", TraceExit);
            return;
        }
        SetSettingUp(true);
        if (loadSiteChoiceLists) {
            loadSiteChoiceLists();
        } else if (farms && groups && crops) {
            Seasons().LoadFarmsGroupsCropsCombos(Definition().WhichSeason, *farms, *groups, *crops);
        }
        // Filling the lists must not leave the report marked as changed, or the load that follows
        // would ask to save it.
        ClearDirty();
        if (!eventExport_) {
            SetSettingUp(false);
            if (!userDefinitionFile_.empty()) LoadRPTFile(userDefinitionFile_);
            userDefinitionFile_.clear();
        } else if (!LoadRPTFile(userDefinitionFile_)) {
            userDefinitionFile_.clear();
        } else {
            // The event's choices replace those in the report, after the load, which would have
            // overwritten them. Just the id that fits the site choice is set: 3 takes the group, 4
            // the farm and 5 the crop.
            ReportDefinition& d = Definition();
            d.WhichSeason = eventWhichSeason_;
            d.WhichSite = eventWhichSite_;
            if (eventWhichSite_ == 3) d.SiteGroup = std::to_string(eventGroup_);
            if (eventWhichSite_ == 4) {
                d.SiteFarm = std::to_string(eventFarm_);
                controls_.FarmToolTip = d.SiteFarm;
            }
            if (eventWhichSite_ == 5) d.SiteCrop = std::to_string(eventCrop_);
            // Must follow the two assignments above: site choice 2 forces season 2, whatever
            // season the event asked for.
            EnableWhichSeason(d.WhichSite);
            // The event's choices are for this build alone. Without this, unloading the window
            // could ask to save them into the report.
            ClearDirty();
            writer_.FormTrace("call BuildWeb()", TraceDetail1);
            if (!BuildWeb()) {
                userDefinitionFile_.clear();
            } else {
                writer_.FormTrace("BuildWeb():ok, so VB.Unload Me", TraceDetail1);
                // The flag is cleared first because the function ends right after unload(), and
                // the common steps at the bottom, which would refresh a window already closing,
                // are passed by.
                SetSettingUp(false);
                if (unload) unload();
                return;
            }
        }
    } catch (...) {
        FormErrorReport("Activate");
    }
    SetSettingUp(false);
    if (refresh) refresh();
    writer_.FormTrace("/Activate()", TraceExit);
}

// ------------------------------------------------------------ web build

std::string ExportLogic::LocalOutputFile(int kind) const {
    const ReportDefinition& d = writer_.Definition();
    const std::string& folder = writer_.Run().PageFolder;
    // A slash is added where one is needed, and an empty page folder adds nothing. Root "web",
    // folder "north" and base "sites" give "web/north/sites" and the suffix of the kind; without
    // the folder it is "web/sites".
    return WithTrailingSlash(d.LocalDataRoot) + (folder.empty() ? std::string() : WithTrailingSlash(folder)) +
           d.WebBase + writer_.OutputFileSuffix(kind);
}

void ExportLogic::ShowOutputURL() {
    if (IReportWebOutput* web = ReportWebOutput()) {
        controls_.FinalURL = web->OutputURL(writer_, output_kind::WebPage, true);
        return;
    }
    const ReportDefinition& d = writer_.Definition();
    std::string address = WithHttpPrefix(d.WebAddress);
    // Slashes are added to parts that have text and lack one. An empty root stays empty, so the
    // address does not get two slashes in a row.
    if (!address.empty() && address.back() != '/') address += '/';
    std::string root = d.WebDataRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    controls_.FinalURL = address + root + d.WebBase + writer_.OutputFileSuffix(output_kind::WebPage);
}

void ExportLogic::WebBaseChanged(const std::string& base) {
    Definition().WebBase = base;
    SetDirty();
    ShowOutputURL();
}

void ExportLogic::OutputToFileOrStop() {
    // One button for both: pressed while the text file is being written, it asks that run to stop,
    // and the run ends after the record it is on.
    if (RunState() == run_state::TextFile) {
        SetStopRun();
        return;
    }
    DoOutputToFile();
}

void ExportLogic::CheckOutput(int kind) {
    try {
        const std::string file = LocalOutputFile(kind);
        if (FileExistsAPI(file)) {
            if (openFile) openFile(file);
        } else {
            MyMsgBox(file + " does not exist");
        }
    } catch (...) {
        FormErrorReport("CheckOutput");
    }
}

void ExportLogic::FinalClick() {
    if (copyToClipboard) copyToClipboard(controls_.FinalURL);
    MyMsgBox("url on clipboard");
}

// The files every page links, written where the web folder lacks them and
// queued in the outbox with the folder's settings. Answers the outbox.
IOutbox* ExportLogic::FurnishWebFolder(const ReportDefinition& d) {
    // A new web folder gets the program's style sheet, so that the
    // pages' link finds one there and on the server.
    if (EqualNoCase(FileNameOfPath(d.CSSFile), kWebStyleSheetName)) {
        std::string why;
        // A file that cannot be furnished is traced and the build goes on; the pages can be
        // written without it.
        if (!EnsureWebStyleSheet(d.CSSFile, why)) writer_.FormTrace("BuildWeb():" + why, TraceError);
    }
    // Every page loads the site script from the web root: a new folder gets ours.
    const std::string script = WithTrailingSlash(d.LocalDataRoot) + kWebScriptName;
    {
        std::string why;
        if (!EnsureWebScript(script, why)) writer_.FormTrace("BuildWeb():" + why, TraceError);
    }
    // The e-mails are written in the format the outbox is told they have.
    IReportWebOutput::Choices choices;
    choices.rssHTML = controls_.RSSAllowHTML != 0;
    choices.emailHTML = controls_.EmailHTML != 0;
    choices.mapKey = controls_.GoogleMapKey;
    choices.graphBackColour = controls_.Colours[0];
    choices.markOutput = markWebOutput;
    choices.showOutputTicked = showWebOutputTicked;
    // Done before the build asks for images or pages, since those calls on the web output work
    // with the writer and choices given here. The destructor detaches it.
    if (IReportWebOutput* web = ReportWebOutput()) web->Attach(writer_, choices);
    IOutbox* box = Outbox();
    // There may be no outbox. The files are then still written to the folder and just not queued,
    // and callers must expect a null answer.
    if (box) {
        box->SetWebDataRoot(d.WebDataRoot);
        box->SetLocalDataRoot(d.LocalDataRoot);
        box->SetLocalCSSFile(d.CSSFile);
        box->SetEmailHTML(choices.emailHTML);
        box->SetUseCSSFile(controls_.UseCSSFile != 0);
        // The sheet the pages link goes with them, when it lies in the web folder.
        const std::string css = ToForwardSlashes(RelativePath(d.CSSFile, d.LocalDataRoot));
        // A path that starts with ".." or "/" leads out of the web folder and has no place under
        // the web root. rfind with position 0 looks at the start alone, so two dots further along
        // do no harm.
        if (FileExistsAPI(d.CSSFile) && !css.empty() && css.rfind("..", 0) != 0 && css.front() != '/')
            box->AddFile(css);
        if (FileExistsAPI(script)) box->AddFile(kWebScriptName);
    }
    // The feed and map links show the site's own icons: a new folder gets plain ones.
    for (const char* icon : {map_icons::kFeedIconName, map_icons::kEarthLogoName}) {
        // Compares pointers and not text. That works because the loop takes its values from these
        // same two constants.
        const bool linked = icon == map_icons::kFeedIconName
                                ? d.WebOutput[web_output::Rss] != 0
                                : d.WebOutput[web_output::GoogleMap] != 0 || d.WebOutput[web_output::Map] != 0;
        if (!linked) continue;
        std::string why;
        // The icon is queued in the else branch, so a file that could not be put in place is not
        // offered for sending.
        if (!EnsureWebFile(WithTrailingSlash(d.LocalDataRoot) + icon, map_icons::ByName(icon), why)) {
            writer_.FormTrace("BuildWeb():" + why, TraceError);
        } else if (box) {
            box->AddFile(icon);
        }
    }
    return box;
}

bool ExportLogic::BuildWeb() {
    writer_.FormTrace("BuildWeb()", TraceStart);
    doKMZ_ = true;
    bool result = false;
    // The common way out: it marks the build as done and brings the controls up to date. A caller
    // that was refused the hold passes false, because runState_ then belongs to the build that is
    // still going.
    auto closing = [this, &result](bool idle) {
        if (idle) runState_ = run_state::Idle;
        webBuilt_ = true;
        EnableControls();
        writer_.FormTrace("/BuildWeb():Built=True", TraceExit);
        return result;
    };
    // Pressed again during a build, from its set-up on: that build stops at
    // its next record and keeps its run state to the end of its own steps.
    bool stopAsked = false;
    RunHold hold(this, "BuildWeb", [this, &stopAsked] {
        stopAsked = true;
        SetStopRun();
    });
    if (!hold) return closing(false);
    EnableControls();
    // What failed on the way, told in one box at the end.
    std::vector<std::string> told;
    int toldMessages = 0;
    // Shows what has gathered in one box and empties the list, so that calling it on several ways
    // out does not show a problem twice. With nothing gathered it shows nothing.
    const auto tell = [&told, &toldMessages](const std::string& heading) {
        if (told.empty()) return;
        std::string text = heading;
        for (const std::string& line : told) text += "\r\n" + line;
        told.clear();
        MyMsgBox(text, vbExclamation);
        // Shown here: no message log box says it again at the close.
        MessagesTold(toldMessages);
        toldMessages = 0;
    };
    // A season file that cannot be read would fail at each of its sites:
    // told once, before anything is written or the current site is noted.
    if (Definition().RecordSourceType != 0) {
        if (const std::string problem = Seasons().CurrentSeasonFileProblem(); !problem.empty()) {
            told.push_back(problem + ", so no web page is built.");
            // The message counter is read before and after the trace. The difference, for example
            // 5 - 4 = 1, is what tell() reports as already shown, so that the message log does not
            // repeat it.
            const int before = MessageCount();
            writer_.FormTrace("BuildWeb():" + problem, TraceError);
            toldMessages = MessageCount() - before;
            tell("The web build:");
            return closing(true);
        }
    }
    try {
        // The feeds walk the sites again after the pages' batch has ended:
        // the site current before the build is current after it.
        const CurrentSiteKeeper keeper(Seasons());
        CMousePointer pointer;
        pointer.MousePointer(vbHourglass);
        {
            // Settings that cannot be saved (a full disk) go in the build's one box.
            const int before = MessageCount();
            // Lives for this block alone: messages raised while saving are held back and copied
            // into told before the holder goes, instead of each opening a box.
            HeldMessages held;
            SaveCurrentEdits();
            ControlsSave();
            told = held.Texts();
            if (!told.empty()) toldMessages = MessageCount() - before;
        }
        const ReportDefinition& d = Definition();
        // A grower's pictures and icons land in one folder: each folder is
        // listed once for the build's steps, not once for each new file,
        // both to find a name and to sweep what killed writers left there.
        std::optional<FolderListingScope> listings(std::in_place);
        // Held in optionals so that both scopes can be ended early by reset(), before the outbox
        // does its own work; on an earlier return or an exception their destructors end them.
        std::optional<ini::StaleTemporariesScope> sweeps(std::in_place);
        if (!CreateLocalDirectoriesIfNotExist(d.LocalDataRoot)) {
            writer_.FormTrace("CreateLocalDirectoriesIfNotExist(root)(" + d.LocalDataRoot + "):fail", TraceError);
            tell("The web build:");
            return closing(true);
        }
        // Comes after the root folder has been made, since it writes into it, and before the
        // pages, whose links need the files it provides.
        IOutbox* box = FurnishWebFolder(d);
        if (d.RequireLogin) {
            const std::string login = WithTrailingSlash(d.LocalDataRoot) + "login";
            if (!CreateLocalDirectoriesIfNotExist(login)) {
                tell("The web build:");
                return false;
            }
            if (Farms().OutputUsers(WithTrailingSlash(login) + "users.dat") && box) box->AddFile("login/users.dat");
        }
        if (!writer_.ReportsInitialise(destination::Web)) {
            result = true;
            tell("The web build:");
            return closing(true);
        }
        // A stop asked before the set-up cleared the run's error still holds.
        if (stopAsked) SetStopRun();
        IReportWebOutput* web = ReportWebOutput();
        if (web) web->DoImagesRequired(writer_);
        runState_ = run_state::Web;
        EnableControls();
        if (web) web->DoHTMLOutput(writer_);
        // The pages' batch is closed before XMLOutput() goes over the sites for the feeds and map
        // files. A stopped build skips that second walk.
        writer_.EndBatch();
        writer_.FormTrace("BuildWeb():pages done", TraceDetail1);
        if (!StopRun() && web) web->XMLOutput(writer_, doKMZ_);
        // The outbox's sending is a run of its own, on folders listed afresh.
        sweeps.reset();
        listings.reset();
        runState_ = run_state::Idle;
        EnableControls();
        // The outbox's own sending is a run of its own.
        hold.Release();
        const IReportWebOutput::Outcome outcome = web ? web->EndBuild(writer_) : IReportWebOutput::Outcome{};
        told.insert(told.end(), outcome.problems.begin(), outcome.problems.end());
        // A build that could not write all its files is no whole site: what
        // it wrote stays queued, unsent, for a build that is.
        tell(outcome.wroteAll ? "The web build passed over:"
                              : "The web build could not write everything, so nothing is offered for sending:");
        // Sending is offered only if everything was written, there is an outbox with files in it
        // and nobody stopped the build. The user is then still asked.
        if (outcome.wroteAll && box && box->FileCount() > 0 && !StopRun()) {
            if (writer_.ConfirmSendFiles(SendEverythingQuestion(*box))) {
                box->DoSendFiles();
                backfromOtherForm_ = true;
                box->ShowModal();
                ControlsLoad();
            }
        }
        writer_.EndBatch();
        result = outcome.wroteAll;
    } catch (...) {
        writer_.EndBatch();
        // Shown before the exception's own report, so that problems gathered earlier in the build
        // are not lost with it.
        tell("The web build:");
        FormErrorReport("BuildWeb");
    }
    return closing(true);
}

// ------------------------------------------------------------ printer page

void ExportLogic::DoPrintSetup() {
    try {
        backfromOtherForm_ = true;
        ReportDefinition& d = Definition();
        CDoPrinter printer;
        // The paper size is kept as text; empty or unreadable text becomes 0.
        const int paper = static_cast<int>(std::lround(NumberOrZero(d.PaperSize)));
        const bool chosen =
            printerSetup
                ? printerSetup(printer, d.PrinterChoice, d.PrinterName, d.Orientation, paper)
                : printer.DoPrinterSetup(0, static_cast<std::int16_t>(d.PrinterChoice), d.PrinterName,
                                         static_cast<std::int16_t>(d.Orientation), static_cast<std::int16_t>(paper));
        if (!chosen) return;
        SetSettingUp(true);
        // The old values are kept to compare with the new ones, so that closing the dialog with
        // the same printer and page does not mark the report changed.
        const int orientation = d.Orientation;
        const int choice = d.PrinterChoice;
        const std::string name = d.PrinterName;
        const std::string paperBefore = d.PaperSize;
        d.Orientation = printer.SpecificOrientation();
        d.PrinterChoice = printer.SpecificPrinter();
        d.PrinterName = printer.SpecificName();
        d.PaperSize = std::to_string(printer.SpecificPaperSize());
        // Has to come before the comparison: SetDirty() does nothing while the flag is set, and
        // ShowPageLayout() would answer an empty diagram.
        SetSettingUp(false);
        // The page chosen is the definition's, as an orientation clicked is:
        // unmarked, it was lost at the close without a question.
        if (d.Orientation != orientation || d.PrinterChoice != choice || d.PrinterName != name ||
            d.PaperSize != paperBefore)
            SetDirty();
        ShowPageLayout();
        if (refresh) refresh();
    } catch (...) {
        SetSettingUp(false);
        FormErrorReport("DoPrintSetup");
    }
}

PageDiagram ExportLogic::ShowPageLayout() {
    if (SettingUp()) return {};
    const ReportDefinition& d = Definition();
    // A4 in centimetres, used when the printer cannot be asked.
    std::array<float, 2> size{21.0F, 29.7F};
    try {
        if (pageSize) {
            size = pageSize();
        } else {
            CDoPrinter printer;
            printer.ChangePrinter(static_cast<std::int16_t>(d.PrinterChoice), d.PrinterName,
                                  static_cast<std::int16_t>(d.Orientation),
                                  static_cast<std::int16_t>(std::lround(NumberOrZero(d.PaperSize))));
            draw::Device& device = PrinterKeeper().PrinterDevice();
            // Both sides are read before size is assigned, so an exception from the device leaves
            // the A4 pair whole and does not mix two pages.
            size = {static_cast<float>(device.WidthTwips()) / kTwipsPerCm,
                    static_cast<float>(device.HeightTwips()) / kTwipsPerCm};
        }
    } catch (...) {
        // The diagram shows the last page size it knew.
    }
    std::array<float, 4> margins{};
    // A margin left empty counts as 0, and its line falls on the edge of the page.
    for (std::size_t n = 0; n < 4; ++n) margins[n] = d.Margin[n].value_or(0.0F);
    return PageLayout(size[0], size[1], margins);
}

void ExportLogic::OrientationClick(int orientation) {
    if (SettingUp()) return;
    Definition().Orientation = orientation;
    SetDirty();
    if (refresh) refresh();
}

void ExportLogic::SpecificPrinterClick(int specific) {
    if (SettingUp()) return;
    Definition().PrinterChoice = specific;
    SetDirty();
    if (refresh) refresh();
}

void ExportLogic::MarginChanged(int index, std::optional<float> value) {
    if (SettingUp()) return;
    // An empty value is kept as such and not as 0, so that an unset margin can still be told from
    // one set to nothing.
    Definition().Margin[static_cast<std::size_t>(index)] = value;
    SetDirty();
    if (refresh) refresh();
}

// ------------------------------------------------------------ season and site

bool ExportLogic::SeasonSiteDirty() {
    // The choice is part of the report only when SeasonSiteRPT is set. Otherwise it is a local
    // setting, kept by ControlsSave(), and choosing another site must not raise the question of
    // saving the report.
    if (Definition().SeasonSiteRPT) SetDirty();
    return Definition().SeasonSiteRPT;
}

void ExportLogic::EnableWhichSeason(int whichSite) {
    // Site choice 2 goes with season choice 2 alone, so the season is set and its control switched
    // off. Any other site choice gives the control back but leaves the season at 2 until the user
    // picks another.
    if (whichSite == 2) Definition().WhichSeason = 2;
    controls_.WhichSeasonEnabled = whichSite != 2;
}

void ExportLogic::WhichSeasonClick(int index) {
    SeasonSiteDirty();
    Definition().WhichSeason = index;
}

void ExportLogic::WhichSiteClick(int index) {
    SeasonSiteDirty();
    Definition().WhichSite = index;
    // Comes after the site is stored and may overwrite the season stored by an earlier
    // WhichSeasonClick().
    EnableWhichSeason(index);
}

void ExportLogic::GroupChosen(long id) {
    if (SettingUp()) return;
    SeasonSiteDirty();
    Definition().SiteGroup = std::to_string(id);
    controls_.GroupToolTip = "GroupID=" + Definition().SiteGroup;
    // Picking a group also selects the site option that uses it. The numbers 3, 4 and 5 for group,
    // farm and crop are the ones Activate() tests for an event.
    WhichSiteClick(3);
}

void ExportLogic::FarmChosen(long id) {
    if (SettingUp()) return;
    SeasonSiteDirty();
    Definition().SiteFarm = std::to_string(id);
    controls_.FarmToolTip = "[Farms.ID=" + Definition().SiteFarm + "]";
    WhichSiteClick(4);
}

void ExportLogic::CropChosen(long id) {
    if (SettingUp()) return;
    SeasonSiteDirty();
    Definition().SiteCrop = std::to_string(id);
    controls_.CropToolTip = Definition().SiteCrop;
    WhichSiteClick(5);
}

// ------------------------------------------------------------ control events

int ExportLogic::SectionActiveClick(bool active) {
    if (SettingUp()) return 0;
    Definition().Section(CurrentSection()).Active = active;
    SetDirty();
    int level = 0;
    if (CurrentSection() == report_section::Group1Header) level = 1;
    if (CurrentSection() == report_section::Group2Header) level = 2;
    if (level == 0) return 0;
    // Returns 0 when the break already agrees with the section, so the caller has nothing to
    // update. Otherwise the answer is the level whose break tick changed with it: switching on the
    // first group's header while its break is off gives 1.
    if ((Definition().BreakOnChange[static_cast<std::size_t>(level)] != 0) == active) return 0;
    GroupBreakClick(level, active);
    return level;
}

void ExportLogic::GroupBreakClick(int level, bool on) {
    if (SettingUp()) return;
    SetDirty();
    Definition().BreakOnChange[static_cast<std::size_t>(level)] = on ? 1 : 0;
    // A group's break and its header section are kept equal from both sides. This sets the section
    // directly and does not call SectionActiveClick(), so the two do not call each other in a
    // circle.
    Definition().Section(level == 1 ? report_section::Group1Header : report_section::Group2Header).Active = on;
    if (refresh) refresh();
}

std::string ExportLogic::InsertField(int opCode, const std::string& formula, int selStart, int selLength,
                                     const std::string& field) {
    // Code 20 holds a bare field, so the new field replaces the whole formula and the selection
    // plays no part.
    if (opCode == 20) return field;
    const std::string wrapped = opCode == 21 ? "%" + field + "%" : " " + field + " ";
    // A negative start becomes 0, one past the end becomes the end, and the length is cut to what
    // is left. The substr() calls below can then not throw, even if the selection is older than
    // the text.
    const std::size_t start = std::min(formula.size(), static_cast<std::size_t>(std::max(0, selStart)));
    const std::size_t length = std::min(formula.size() - start, static_cast<std::size_t>(std::max(0, selLength)));
    // With code 22, formula "A+B", start 2, length 1 and field "C", this gives "A+ C " and, once
    // trimmed, "A+ C". With code 21 it is "A+%C%".
    std::string out = formula.substr(0, start) + wrapped + formula.substr(start + length);
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

void ExportLogic::OutputToClick(int kind) {
    if (SettingUp()) return;
    // The values on show are saved while exampleKind_ still holds the old kind and read back after
    // it has changed; the order of these three steps matters.
    ControlsSave();
    exampleKind_ = kind;
    ControlsLoad();
    EnableControls();
}

}  // namespace terva
