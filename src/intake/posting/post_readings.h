#pragma once
// The Post Readings window without its widgets: the posting mode that the
// buttons and the running post share, the button states per mode, the
// waits for the user inside a run, the date boxes, the commands, and the
// Diviner and TRASE pages. The window binds its controls and answers through
// the std::function members.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "intake/posting/posting_options.h"
#include "intake/posting/posting_run.h"
#include "runtime/controls/formatted_text_box.h"

namespace terva {

struct RewriteFiles;

class IListControl;
class ITextControl;

// How the buttons stand for a mode; Skipping leaves the close button as it
// was.
struct PostButtons {
    std::string closeCaption;
    bool close = true;
    bool post = true;
    bool pause = false;
    bool skip = false;
    bool sortAlter = true;
    bool diviner = true;
    // Set by the naming choice, whatever the mode: "New Group for every
    // upload" only with generated names, the fixed name only without.
    bool newGroup = true;
    bool fixedName = false;
    // The season, post folder and post file boxes: a run goes on with the
    // ones it began with, also while it waits in a pause.
    bool postChoice = true;
};
PostButtons PostButtonsFor(int mode, const PostButtons& previous);
std::string ModeName(int mode);

// The value boxes txt_Edit(0) to (10).
enum PostBox : int {
    BoxPostDate = 0,
    BoxDwu,
    BoxDefaultTime,
    BoxRainAmount,
    BoxRainDate,
    BoxRainGap,
    BoxIrriAmount,
    BoxIrriDate,
    BoxIrriGap,
    BoxProbeDwu,
    BoxTimeIncrement,
    kPostBoxes
};

struct PostReadingsControls {
    std::array<ITextControl*, kPostBoxes> txtEdit{};
    IListControl* postYear = nullptr;
    IListControl* sites = nullptr;
    IListControl* postFolder = nullptr;
    IListControl* postFile = nullptr;
    // "Diviner" page: its export file list.
    IListControl* divinerFiles = nullptr;
    IListControl* drType = nullptr;
};

// The logger-type list: caption and model, in list order.
std::vector<std::pair<std::string, int>> PostLoggerTypes();
// What the "..." beside a file box looks for: extension and kind as
// "ext~kind" (no kind for the programs); "" for a box without one.
std::string FileBoxType(int index);

class PostReadingsLogic : public IPostingUi {
public:
    PostReadingsLogic();
    ~PostReadingsLogic() override;

    void Bind(const PostReadingsControls& controls);

    // --- What the window does for the logic -----------------------------------
    // Mode label text, confirmation label (shown, text) and the date marker.
    std::function<void(const std::string& mode, bool confirmShown, const std::string& confirm, bool marker)> showMode;
    std::function<void(const PostButtons& buttons)> showButtons;
    std::function<void(const std::string& text)> status;
    std::function<void(const std::string& text)> gainsNote;
    std::function<void(const std::string& text)> siteName;
    // The irrigation box of "Also post...", ticked or not by the run.
    std::function<void(bool ticked)> irrigationTicked;
    // Runs window events until the condition is false (a nested loop).
    std::function<void(const std::function<bool()>& keepWaiting)> waitWhile;
    std::function<void()> hide;
    std::function<void(int tab)> showTab;
    // The header check dialog; unset, the header is taken as it stands.
    std::function<bool(const HeaderCheck&, std::int32_t&, std::int32_t&)> confirmHeader;
    // The command window's upload (command 1), modal.
    std::function<void()> upload;
    // The update options on a tab, modal.
    std::function<void(int tab)> updateOptions;
    std::function<void()> help;
    // Option 41 of the current site; unset, the season register's.
    std::function<bool()> siteOption41;
    std::function<double()> now;

    // --- Life -------------------------------------------------------------------
    void Load();
    void Activate();
    // False while posting: the window stays.
    bool QueryUnload();
    void Unload();

    // --- Mode and displays --------------------------------------------------------
    int Mode() const override { return mode_; }
    void SetMode(int mode) override;
    void Status_Display();
    // Ticking the naming box or touching the format: with names generated
    // the fixed-name option shows today's name in the format.
    void ShowGeneratedFileName();
    bool Running() const { return running_; }
    bool Completed() const { return completed_; }
    bool Activated() const override { return activated_; }
    bool Loading() const { return loading_; }
    void SetActivatedForTest() { activated_ = true; }

    // --- IPostingUi ----------------------------------------------------------------
    void PauseForCommand(std::string_view reason) override;
    double PostDate() const override;
    void SetPostDate(double date) override;
    double EstimatedDwu() const override;
    void SetEstimatedDwu(double dwu) override;
    GainEntries Gains() const override;
    void SetIrrigation(const Variant& date, const Variant& amount, bool post) override;
    void SetGainDates() override;
    void ShowPostStatus(std::string_view text) override;
    void ShowGainsNote(std::string_view text) override;
    void ShowSite(std::string_view fullName, std::int32_t site) override;
    bool ConfirmHeader(const HeaderCheck& check, std::int32_t& serialNumber, std::int32_t& standardCount) override;
    void WaitingOnBox(bool waiting) override;

    // --- Controls -------------------------------------------------------------------
    void Cmd_Doit_Click(int index);
    void Cmd_Now_Click();
    // The value boxes' values into the options they are kept as; an empty
    // or unreadable box keeps the option as it was.
    void BoxesToOptions();
    void Cmb_DRType_Click();
    // "..." beside a file box (6, 7, 8, 9, 11): an existing file chosen
    // replaces the option's text. True when one was chosen.
    bool Cmd_GetFile_Click(int index);
    // "Edit" beside a file box: the file in the text editor.
    void Cmd_EditFile_Click(int index);
    void Cmd_EditPostFile_Click();
    // "..." on the Diviner page: the export files' folder.
    bool Cmd_GetFolder_Click();
    // "..." (0) for the folder of all post files; "New" (1) where the user
    // makes sub-folders, which are then listed.
    bool Cmd_GetPostFolder_Click(int index);
    void Cmd_Update_Click();
    // "Edit" beside a lookup combo: its file (against the shared folder) in
    // the text editor.
    void Cmd_EditLookupFile_Click(const std::string& lookupText);
    // "New": a new lookup file named in the shared folder and opened in the
    // editor; its name, "" when none was given.
    std::string Cmd_NewLookupFile_Click();
    // The lookup combos refilled with the shared folder's lookup files, each
    // keeping its text.
    void LookupControls_Load(const std::vector<IListControl*>& combos);
    // The file box's option text (Txt_File index), null for none.
    std::string* FileOption(int index);
    void Cmb_PostYear_Click();
    void Cmb_CurrentPostFolder_Click();
    void Cmb_DateFormat_Click(const std::string& format);
    void TxtEdit_Change(int index);
    void TxtEdit_LostFocus(int index);
    void ReadIrrigationChoice();
    // The irrigation amount box in the units of the chosen type and units.
    void ShowIrrigationUnits();
    // The date boxes in the chosen date format.
    void SetDateFormats();

    // Posting options that the window's boxes show and change.
    PostingOptions& Options() { return options_; }
    long PostSeason() const { return postSeason_; }
    std::string PostFileFolder() const;
    std::string PostFilePath() const;
    std::string NextFileName(std::string_view extension) const;
    void RefreshPostFilesDropdown();
    CFTextBox& Box(int index) { return boxes_.at(static_cast<std::size_t>(index)); }

    // --- Diviner page -----------------------------------------------------------------
    void RefreshDivinerFiles();
    void Cmd_DoDiviner_Click(int index);
    // The export files selected in the list: deleted after a question.
    void DeleteDivinerFiles(const std::vector<std::string>& names);
    std::string divinerExtension = "PSD";
    bool divinerDoLookup = false;

    // Choices of "Post Gain Options" that are not kept between runs.
    bool effectiveGain = false;  // "Calculate effective amount with..."
    bool estimate = false;       // "Post estimate column"
    bool sqlMethod = false;      // append straight into the readings table
    // The ID lookup's columns and header line, for "&Alter" and a run that
    // changes site numbers; not kept between runs.
    int lookupKeyColumn = 1;
    int lookupResultColumn = 2;
    bool lookupFieldNames = false;

    // --- Trase page -------------------------------------------------------------------
    struct TraseChoice {
        std::string lookupFile;
        int format = 0;
        bool postToKeydata = false;
        std::string serialNumber;
        bool correct = false;
    };
    bool Cmd_DoTrase_Click(const TraseChoice& choice);
    // After a rewrite or conversion: refreshes the post-file list (asking
    // first once a TRASE conversion was done here).
    void ConfirmOverWrite();
    std::string OutputFile() const { return outputPath_; }

private:
    RewriteFiles RewriteOfPostFile(std::string_view extension);
    void Trace(std::string_view text, int lineType = 4) const;
    void Post();
    void LoadSitesOfPostSeason();
    void ReadPostFolders();

    PostReadingsControls c_;
    std::array<CFTextBox, kPostBoxes> boxes_{};
    PostingOptions options_;
    PostButtons buttons_;
    int mode_ = ModeStart;
    bool running_ = false;
    bool completed_ = false;
    bool activated_ = false;
    bool loading_ = false;
    bool suppressActivate_ = false;
    bool traseDone_ = false;
    long postSeason_ = 0;
    int irrigationUnits_ = 0;
    int irrigationType_ = 0;
    std::string outputPath_;
};

}  // namespace terva
