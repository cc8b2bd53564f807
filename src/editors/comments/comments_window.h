#pragma once
// The comments window without Qt: the reading, site, technicians' and
// history comments of the current site in one editor, kept in step with the
// season and site of the other windows, with standard comments from the
// shared file and the comment mailed to the grower. The window's controls
// stand behind ICommentsView and its site bar behind ICommentsSiteBar.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "editors/comments/comments_layout.h"
#include "editors/comments/comments_services.h"

namespace terva {

class IListControl;

// Edit status of the text; any but Clean means it is not stored.
enum CommentStatus : int { StatusClean = 0, StatusCopied = 2, StatusChanged = 3, StatusStandard = 4 };
// The language text that tells a copied comment.
inline constexpr std::int32_t kCopiedFromLastWeekStatus = 50117;

// Comment sources, the item data of Cmb_Source.
enum CommentSource : int { SourceReadings = 0, SourceSite = 1, SourceTechs = 2, SourceHistory = 3 };

// How the edit status shows: the frame around "Save", the text box and the
// character count.
struct EditStatusLook {
    bool frameVisible = false;
    std::int32_t frameBack = 0;
    std::int32_t frameBorder = 0;
    std::string frameToolTip;
    std::int32_t textBack = 0;
    std::string textToolTip;
    std::string characters;
    std::string charactersToolTip;
};

class ICommentsView {
public:
    virtual ~ICommentsView() = default;
    virtual IListControl& Source() = 0;    // Cmb_Source
    virtual IListControl& Dates() = 0;     // Cmb_GoToDate
    virtual IListControl& Standard() = 0;  // Cmb_Comments
    // The editor's text, line breaks as "\n".
    virtual std::string EditorText() const = 0;
    // Puts the text in with the caret after its end.
    virtual void SetEditorText(const std::string& text) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // lbl_Status; an empty text shows the button face colour.
    virtual void SetStatus(const std::string& text, std::int32_t colour) = 0;
    virtual void ShowEditStatus(const EditStatusLook& look) = 0;
    // A control by its name and index (0 for single controls).
    virtual void SetEnabled(std::string_view control, int index, bool enabled) = 0;
    virtual void SetToolTip(std::string_view control, int index, const std::string& text) = 0;
    virtual void SetVisible(std::string_view control, int index, bool visible) = 0;
    virtual bool OnTopChecked() const = 0;
    virtual void SetOnTopChecked(bool on) = 0;
    virtual bool Visible() const = 0;
    virtual void HideWindow() = 0;
};

class CommentsLogic {
public:
    CommentsLogic(ICommentsView& view, ICommentsSiteBar& bar, ICommentsProgram& program = ProgramComments());
    ~CommentsLogic();
    CommentsLogic(const CommentsLogic&) = delete;
    CommentsLogic& operator=(const CommentsLogic&) = delete;

    // --- The window
    void Load();
    void Activate();
    // False keeps the window open.
    bool QueryUnload();
    void Unload();
    bool FormLoaded() const;
    bool OnTop() const { return view_.OnTopChecked(); }
    void Status(const std::string& text, std::int32_t colour);
    // The text with CR LF line breaks, as stored.
    std::string Text() const;
    void SetText(const std::string& text);
    void ControlsEnable();
    bool OnLast();
    static std::string StatusName(int status);
    static std::int32_t EditStatusColour(int status);

    // --- Records
    bool Synchronise(const std::string& caller);
    int SaveCommentIfDifferentSeasonSite();
    bool FindRecordAndLoadComment();
    void LoadComment();
    bool SaveCommentIfDirty();
    bool SaveComment();

    // --- Commands
    void Cmd_DoCommand_Click(int index) { DoCommand(index); }
    void DoCommand(int index);
    void LoadStandardComments();
    void AddToStandardComments();
    std::string ReplaceStuff(const std::string& stored);
    void Cmd_EditStandard_Click();
    void Cmd_Check_Click();
    void txt_Edit_Change();
    void Cmb_Source_Click();
    void Cmb_Comments_Click();
    // Reloads the list when the file changed since it was read (an editor
    // that returned at once, or another computer).
    void RefreshStandardCommentsIfChanged();

    // --- Navigation
    int ConfigureNavigation(const std::string& caller);
    void Cmb_GoToDate_Click();
    void cmd_DoDateCommand_Click(int index);
    void cmd_GoToSite_Click(int index) { NavigateToSite(index); }
    void NavigateToSite(int code);
    void Cmb_Parent_Click();
    void GoToSite(long siteID);

    // --- State, for the window and tests
    int EditStatus() const { return fi_EditStatus; }
    void SetEditStatus(int status) { fi_EditStatus = status; }
    int SourceNumber() const { return fi_Source; }
    long LoadedSeasonRID() const { return LoadedSeasonRID_; }
    long LoadedRID() const { return LoadedRID_; }
    const std::string& LoadedSiteName() const { return LoadedSiteName_; }
    bool SettingUp() const { return settingUp; }
    int SynchroniseStatus() const { return fi_SynchroniseStatus; }
    const std::string& StandardCommentsFile() const { return fs_StandardCommentsFile; }

private:
    bool CommentsError(std::string_view procedure);
    void CommentsTrace(std::string_view text, int lineType);
    void ControlsLoad();
    void ControlsSave();
    void ShowEditStatus();
    // 1 written, 0 a write failed, -1 no reading chosen (said).
    int WriteComment(const std::string& text);
    std::string SiteFieldOfSource(int source) const;
    // True while another window's run walks the sites: the register's
    // current site is the run's, which this window neither reads nor writes
    // meanwhile. The site chooser goes back to the site shown.
    bool RunGoesOn();
    // False when the user keeps an unsaved text at the date it belongs to.
    bool AskForTheLoadedDate();
    // False when the user keeps an unsaved text under the source it was
    // typed for.
    bool AskForTheLoadedSource();

    ICommentsView& view_;
    ICommentsSiteBar& bar_;
    ICommentsProgram& program_;

    int fi_SynchroniseStatus = 0;
    bool settingUp = false;
    int fi_FormLoaded = 0;
    int fi_Source = 0;
    int fi_EditStatus = StatusClean;
    long LoadedSeasonRID_ = -99;
    long LoadedRID_ = -99;
    std::string LoadedSiteName_;
    // The reading whose comment the editor holds: a date picked in the list
    // with the text unsaved asks, and saves, for this one.
    long loadedDateID_ = -99;
    std::string fs_StandardCommentsFile;
    // What the list was read from, to notice a later change of the file.
    std::string standardStamp_;
    // A failed write of the shared file is told once a window.
    bool toldStandardWrite_ = false;
};

// The loaded comments window, or null; set by the window while it lives.
CommentsLogic*& LoadedComments();

}  // namespace terva
