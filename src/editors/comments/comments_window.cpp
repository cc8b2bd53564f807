// The comments window: its life cycle, the edit status display, which
// controls are enabled, and the text as the rest of the program sees it.
#include "editors/comments/comments_window.h"

#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/rgb_colours.h"
#include "editors/editor_keys.h"
#include "options/web_keys.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "seasons/seasons.h"

namespace terva {

namespace {

// Used for the trace events only. The window register gets the same word as a literal of its own
// in Load, Unload and the destructor, so a change here does not reach those.
constexpr const char* kSection = "COMMENTS";

// The system window background, behind a clean text.
constexpr std::int32_t kWindowBackground = RGB(255, 255, 255);
// Behind the status label while it has no text.
constexpr std::int32_t kButtonFace = RGB(240, 240, 240);

// Counts characters, not bytes, by skipping UTF-8 continuation bytes, whose top two bits are 10.
// An "é" is C3 A9: C3 counts, A9 masked with C0 gives 80 and is skipped, so the result is 1.
std::size_t CharacterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

// Returns a reference to the pointer, so that Load, Unload and the destructor can assign through
// it. Null while no window is loaded; it does not own the window.
CommentsLogic*& LoadedComments() {
    static CommentsLogic* window = nullptr;
    return window;
}

// Only references are kept, so the view, the bar and the program must outlive this object.
CommentsLogic::CommentsLogic(ICommentsView& view, ICommentsSiteBar& bar, ICommentsProgram& program)
    : view_(view), bar_(bar), program_(program) {}

// Covers a window destroyed without Unload. The registered callback holds this pointer and must
// not outlive it; the comparison leaves another window's registration alone.
CommentsLogic::~CommentsLogic() {
    if (LoadedComments() == this) {
        LoadedComments() = nullptr;
        Seasons().Windows().Unregister("COMMENTS");
    }
}

bool CommentsLogic::CommentsError(std::string_view procedure) {
    return ErrorReport("FComment:" + std::string(procedure), true, true);
}

// Silent while fi_FormLoaded is 0, so lines traced before Load sets the flag or after Unload
// clears it are dropped.
void CommentsLogic::CommentsTrace(std::string_view text, int lineType) {
    if (fi_FormLoaded == 0) return;
    ProcedureTraceL(TraceSynchronise, "FComments", lineType,
                    std::string(text) + " :status(" + std::to_string(fi_EditStatus) + ")=" + StatusName(fi_EditStatus));
}

// A clean status has the empty name, which Status() in turn shows on the button face colour.
std::string CommentsLogic::StatusName(int status) {
    switch (status) {
        case StatusCopied: return "copied";
        case StatusChanged: return "changed";
        case StatusStandard: return "standard";
        default: return "";
    }
}

std::int32_t CommentsLogic::EditStatusColour(int status) {
    switch (status) {
        case StatusCopied: return HighlightColour;
        case StatusChanged: return RGB(253, 240, 242);
        case StatusStandard: return RGB(247, 196, 200);
        default: return kWindowBackground;
    }
}

// ------------------------------------------------------------ life cycle

void CommentsLogic::Load() {
    try {
        TraceEvent(kSection, "Load()");
        // Holds off Cmb_Source_Click while the source list is filled and its first row selected;
        // otherwise a click raised here would go on to load a comment.
        settingUp = true;
        LoadedRID_ = -99;
        LoadedSeasonRID_ = -99;
        ControlsLoad();
        IListControl& source = view_.Source();
        SetComboWidth(view_.Standard(), 350);
        SetComboWidth(view_.Dates(), 150);
        SetComboWidth(source, 150);
        source.SetBackColor(StandardBackColour);
        source.Clear();
        const char* names[] = {"Readings Comment", "Sites Comment", "Techs Comment", "History"};
        // The item data is the position in names, from 0 for "Readings Comment" to 3 for
        // "History". A name inserted in between would shift the numbers of those after it.
        for (int i = 0; i < 4; ++i) source.SetItemData(source.AddItem(names[i]), i);
        source.SetListIndex(0);
        LoadStandardComments();
        // Must come before the CommentsTrace below, which writes nothing while this is 0.
        fi_FormLoaded = 1;
        CommentsTrace("Load()", TraceStart);
        LoadedComments() = this;
        // The callback captures a bare this, so each way out of the window has to unregister it.
        Seasons().Windows().Register("COMMENTS", [this](const std::string& caller) { return Synchronise(caller); });
        settingUp = false;
        CommentsTrace("/Load()", TraceExit);
        TraceEvent(kSection, "/Load()");
    } catch (...) {
        CommentsError("Load");
    }
}

void CommentsLogic::Activate() {
    try {
        TraceEvent(kSection, "Activate()");
        CommentsTrace("Activate()", TraceStart);
        RefreshStandardCommentsIfChanged();
        CommentsTrace("call Synchronise('ACTIVATE')", TraceDetail1);
        if (!Synchronise("ACTIVATE")) CommentsTrace("Synchronise():fail", TraceError);
        // Set even when Synchronise failed.
        fi_FormLoaded = 1;
        CommentsTrace("/Activate()", TraceExit);
        TraceEvent(kSection, "/Activate()");
    } catch (...) {
        CommentsError("Activate");
    }
}

// False means the window must stay open: either SaveCommentIfDirty refused or something threw. The
// on-top option is saved before that, so it is kept even if the closing is cancelled.
bool CommentsLogic::QueryUnload() {
    try {
        TraceEvent(kSection, "QueryUnload()");
        ControlsSave();
        const bool go = SaveCommentIfDirty();
        TraceEvent(kSection, std::string("/QueryUnload():cancel=") + TrueFalse(!go));
        return go;
    } catch (...) {
        CommentsError("QueryUnload");
        return false;
    }
}

void CommentsLogic::Unload() {
    TraceEvent(kSection, "Unload()");
    fi_FormLoaded = 0;
    LoadedSeasonRID_ = -99;
    LoadedRID_ = -99;
    LoadedSiteName_.clear();
    if (LoadedComments() == this) {
        LoadedComments() = nullptr;
        Seasons().Windows().Unregister("COMMENTS");
    }
}

// Both are needed: a window that is loaded but hidden does not count.
bool CommentsLogic::FormLoaded() const { return fi_FormLoaded != 0 && view_.Visible(); }

void CommentsLogic::ControlsLoad() {
    try {
        view_.SetOnTopChecked(IsNonZero(GetLocalSetting(keys::CommentsOnTop)) != 0);
    } catch (...) {
        CommentsError("ControlsLoad");
    }
}

void CommentsLogic::ControlsSave() {
    try {
        SaveLocalSetting(keys::CommentsOnTop, Variant(view_.OnTopChecked() ? "1" : "0"));
    } catch (...) {
        CommentsError("ControlsSave");
    }
}

// ------------------------------------------------------------ text and status

void CommentsLogic::Status(const std::string& text, std::int32_t colour) {
    // With an empty text the colour passed in is ignored.
    view_.SetStatus(text, text.empty() ? kButtonFace : colour);
}

std::string CommentsLogic::Text() const {
    // The editor breaks lines with LF; stored comments with CR LF.
    const std::string raw = view_.EditorText();
    std::string out;
    // Room for 16 added CRs before the string has to grow; more line breaks still work.
    out.reserve(raw.size() + 16);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Adds a CR only where none stands before the LF: "a\nb" becomes "a\r\nb", while an
        // existing CR LF is not doubled.
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) out += '\r';
        out += raw[i];
    }
    return out;
}

// The reverse of Text(): CR LF becomes LF for the editor. It leaves fi_EditStatus alone, so the
// caller sets the status that fits the new text.
void CommentsLogic::SetText(const std::string& text) {
    try {
        settingUp = true;
        std::string plain;
        plain.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Drops a CR only when an LF follows; a lone CR, or one at the very end, is kept.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            plain += text[i];
        }
        view_.SetEditorText(plain);
        settingUp = false;
    } catch (...) {
        CommentsError("LET_TEXT");
    }
}

bool CommentsLogic::OnLast() {
    IListControl& dates = view_.Dates();
    // The count is tested first because in an empty list an index of -1 would equal 0 - 1 and pass
    // for the last row.
    return dates.ListCount() > 0 && dates.ListIndex() == dates.ListCount() - 1;
}

void CommentsLogic::ShowEditStatus() {
    try {
        const int s = fi_EditStatus;
        EditStatusLook look;
        look.frameBack = EditStatusColour(s);
        look.frameToolTip = "Comment text: " + StatusName(s);
        look.frameVisible = s != StatusClean;
        look.frameBorder = s == StatusCopied ? RGB(255, 0, 0) : EditStatusColour(StatusCopied);
        // A copied comment keeps saying where it came from.
        Status(s == StatusCopied ? GetLanguageText(kCopiedFromLastWeekStatus) : StatusName(s), EditStatusColour(s));
        // Counted on Text(), so each line break adds two characters, CR and LF.
        const std::string n = std::to_string(CharacterCount(Text()));
        look.textBack = EditStatusColour(s);
        look.textToolTip = "Comment text " + StatusName(s) + " [" + n + " chars]";
        look.characters = n;
        look.charactersToolTip = n + " characters";
        view_.ShowEditStatus(look);
    } catch (...) {
        CommentsError("ShowEditStatus");
    }
}

void CommentsLogic::ControlsEnable() {
    try {
        // AskForTheLoadedSource relies on fi_Source still being the source from before a pick, so
        // it is taken from the box here, once the pick has been dealt with.
        fi_Source = Get_Value(view_.Source());
        IListControl& dates = view_.Dates();
        const int i = dates.ListIndex();
        const int n = dates.ListCount();
        CommentsTrace("ControlsEnable()Me.Cmb_GoToDate.ListIndex=" + std::to_string(i) +
                          ":ListCount=" + std::to_string(n) + ":fi_Source=" + std::to_string(fi_Source),
                      TraceStart);
        ShowEditStatus();
        const bool r = fi_Source == SourceReadings;
        // Buttons 0 and 1 need an earlier row, 2 and 3 a later one. With 5 dates, row 0 enables
        // only 2 and 3, row 4 only 0 and 1; with no row selected (-1) all four are off, as they
        // are for any source but the readings.
        view_.SetEnabled("cmd_DoDateCommand", 0, i > 0 && r);
        view_.SetEnabled("cmd_DoDateCommand", 1, i > 0 && r);
        view_.SetEnabled("cmd_DoDateCommand", 3, i >= 0 && i + 1 < n && r);
        view_.SetEnabled("cmd_DoDateCommand", 2, i >= 0 && i + 1 < n && r);
        view_.SetEnabled("Cmb_GoToDate", 0, r);
        view_.SetToolTip("Cmb_GoToDate", 0, "Readings.ID=" + std::to_string(i >= 0 ? dates.ItemData(i) : 0));
        view_.SetEnabled("Cmd_DoCommand", 0, true);
        // Without a site there is nothing to write a comment to.
        view_.SetEnabled("txt_Edit", 0, program_.SiteRID() > 0);
        view_.SetEnabled("Cmb_Comments", 0, program_.SiteRID() > 0);
        // The status decides, not a comparison of texts, so a copied or standard comment can be
        // saved without any typing.
        const bool dirty = fi_EditStatus != StatusClean;
        view_.SetEnabled("Cmd_DoCommand", 1, dirty);
        if (dirty) {
            view_.SetToolTip("Cmd_DoCommand", 1,
                             OnLast() ? std::string("Save for printing in report")
                                      : "Save to readings at date: " + (i >= 0 ? dates.List(i) : std::string()));
        }
        view_.SetEnabled("Cmd_DoCommand", 2, dirty);
        // Depends on the text alone, so it also works for a clean comment.
        view_.SetEnabled("Cmd_DoCommand", 3, !Text().empty());
        view_.SetEnabled("Cmd_DoCommand", 4, !program_.SharedSetting(keys::WebSMTPServer).empty());
        // An SMS goes to the mobile of the site's grower.
        view_.SetEnabled("Cmd_DoCommand", 5, program_.SiteRID() > 0);
        for (int b = 1; b <= 4; ++b) {
            view_.SetVisible("cmd_GoToSite", b, true);
            view_.SetEnabled("cmd_GoToSite", b, bar_.ButtonEnabled(b));
            view_.SetToolTip("cmd_GoToSite", b, bar_.ToolTipText(b));
        }
        view_.SetToolTip("Cmb_Parent", 0, bar_.ToolTipText(0));
        CommentsTrace("/ControlsEnable()", TraceExit);
    } catch (...) {
        CommentsError("ControlsEnable");
    }
}

// The settingUp test comes first, since the code here and in AskForTheLoadedSource sets the box
// itself and must not start another load. While RunGoesOn() holds, the box goes back to fi_Source
// and nothing is loaded.
void CommentsLogic::Cmb_Source_Click() {
    if (settingUp) return;
    if (RunGoesOn()) {
        settingUp = true;
        SetValue(view_.Source(), Variant(fi_Source));
        settingUp = false;
        return;
    }
    if (!AskForTheLoadedSource()) return;
    LoadComment();
}

// True means the caller may load the picked source. With source 0 loaded, changed text and 2
// picked, the box goes back to 0 for the save, then to 2 again; if the save is refused it stays at
// 0 and the answer is false.
bool CommentsLogic::AskForTheLoadedSource() {
    IListControl& source = view_.Source();
    const long picked = Get_Value(source);
    if (fi_EditStatus == StatusClean || picked == fi_Source) return true;
    // The box shows the source picked already: the question, and a save,
    // are for the one the text was typed under, which Cancel keeps showing.
    settingUp = true;
    SetValue(source, Variant(fi_Source));
    settingUp = false;
    if (!SaveCommentIfDirty()) {
        // Reads fi_Source from the box again, which already shows the loaded source, so the value
        // does not change.
        ControlsEnable();
        return false;
    }
    settingUp = true;
    SetValue(source, Variant(picked));
    settingUp = false;
    return true;
}

void CommentsLogic::Cmb_Comments_Click() {
    // A text chosen for no site was written to the site shown next.
    if (program_.SiteRID() <= 0) return;
    IListControl& list = view_.Standard();
    const int i = list.ListIndex();
    // An index outside the list gives an empty string instead of a read past its rows.
    const std::string stored = i >= 0 && i < list.ListCount() ? list.List(i) : std::string();
    SetText(ReplaceStuff(stored));
    // Set after the text and before ControlsEnable, which paints the status and enables "Save"
    // from it.
    fi_EditStatus = StatusStandard;
    ControlsEnable();
}

}  // namespace terva
