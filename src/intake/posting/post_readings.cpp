/*
 * Drives the window that posts files of readings: it fills the boxes from the stored options,
 * starts the posting run, and rewrites, imports or edits the files around it. The run executes
 * inside Post, on the stack of the button press that started it, and later presses steer it only
 * by changing mode_, which a paused run waits on. Typed values go from the boxes to options_
 * through BoxesToOptions before a command uses or saves them. While loading_ is set, handlers that
 * test it ignore changes made by the code itself. Bind must come before Load, and Load before the
 * boxes are used.
 */
#include "intake/posting/post_readings.h"

#include <cmath>
#include <filesystem>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/paths/file_paths.h"
#include "base/text/bool_text.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "intake/convert/diviner.h"
#include "intake/convert/trase.h"
#include "intake/intake_keys.h"
#include "intake/posting/post_file_names.h"
#include "intake/posting/post_rewrites.h"
#include "intake/upload/upload_settings.h"
#include "lookups/lookup_text.h"
#include "options/system_options.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/controls/progress.h"
#include "runtime/files/file_lists.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"
#include "runtime/system/shell.h"
#include "seasons/seasons.h"
#include "seasons/sites/start_day.h"

namespace terva {
namespace {

// Format codes of the value boxes, in box order.
constexpr const char* kBoxFormats[kPostBoxes] = {"c~DT", "DWU",  "hh:mm~DT", "AMT", "c~DT",    "",
                                                 "IRR2", "c~DT", "",         "DWU", "HH:MM~DT"};

// These boxes follow the date format the user picks; the others keep the format they were created
// with.
bool IsDateBox(int i) { return i == BoxPostDate || i == BoxRainDate || i == BoxIrriDate; }

// A box's value as a number; a date-time by its serial.
double NumberOf(const CFTextBox& box) {
    // Value() cannot be called on a const box, hence the cast. An empty box counts as 0, so an
    // empty date reads as serial 0 and an empty gap as no gap.
    const Variant v = const_cast<CFTextBox&>(box).Value();
    if (v.IsNull() || v.IsEmpty()) return 0;
    return v.IsText() ? NumberOrZero(v) : v.Number();
}

}  // namespace

// Starts from the previous buttons because not every mode sets them all: ModeSkipping only
// switches five off and keeps the caption, and an unknown mode changes nothing but postChoice.
PostButtons PostButtonsFor(int mode, const PostButtons& previous) {
    PostButtons b = previous;
    switch (mode) {
        case ModeStart: b = {GetLanguageText(107), true, true, false, false, true, true}; break;
        case ModePause: b = {GetLanguageText(109), true, true, false, true, false, false}; break;
        case ModePosting: b = {GetLanguageText(109), false, false, true, false, false, false}; break;
        case ModeSkipping: b.post = b.pause = b.skip = b.sortAlter = b.diviner = false; break;
        default: break;
    }
    b.postChoice = mode == ModeStart;
    return b;
}

std::string ModeName(int mode) {
    switch (mode) {
        case ModeStart: return "Start";
        case ModePause: return "Pause";
        case ModePosting: return "Posting";
        case ModeSkipping: return "Skipping";
        default: return "Unknown" + std::to_string(mode);
    }
}

// Pairs each caption with its model code. Load stores the code as item data and Cmb_DRType_Click
// reads it back, so the order of the rows carries no meaning and can change freely.
std::vector<std::pair<std::string, int>> PostLoggerTypes() {
    return {{GetLanguageText(15047), LoggerOriginal},
            {GetLanguageText(15046), Logger503DR},
            {GetLanguageText(15044), Logger503DRModel3},
            {GetLanguageText(15045), Logger503TDR},
            {"Elite", LoggerElite}};
}

// The part before "~" is the extension and the part after it the description, which
// Cmd_GetFile_Click splits: "TXT~Reject" gives TXT and Reject. The numbers must agree with those
// in FileOption.
std::string FileBoxType(int index) {
    switch (index) {
        case 0:
        case 11: return "EXE";
        case 6: return "p*~Post files";
        case 7: return "AUD~Audit";
        case 8: return "TXT~Reject";
        case 9: return "TXT~Trace";
        default: return "";
    }
}

PostReadingsLogic::PostReadingsLogic() = default;
PostReadingsLogic::~PostReadingsLogic() = default;

// The controls are held by pointer, so they must outlive their use here. Most uses test for null
// first, which lets a window leave a control out.
void PostReadingsLogic::Bind(const PostReadingsControls& controls) { c_ = controls; }

// Load, Activate and Cmd_Doit_Click pass line type 1 on entering and 2 on leaving; a failed season
// step passes 11.
void PostReadingsLogic::Trace(std::string_view text, int lineType) const {
    ProcedureTraceL(10, "PostReadings", lineType, text);
}

// The order matters: the options come first because the boxes, folders and import list are filled
// from them, and the post date and both gaps must be in their boxes before SetGainDates reads
// them.
void PostReadingsLogic::Load() {
    mode_ = ModeStart;
    Trace("Load()", 1);
    Guarded("FPostReadings:Load", [&] {
        // Held while the boxes and lists are filled, so that TxtEdit_Change does not mark them
        // dirty and the click handlers do not act on the filling.
        loading_ = true;
        for (int i = 0; i < kPostBoxes; ++i) {
            if (c_.txtEdit[static_cast<std::size_t>(i)] == nullptr) continue;
            boxes_[static_cast<std::size_t>(i)].Create(*c_.txtEdit[static_cast<std::size_t>(i)],
                                                       Variant(kBoxFormats[i]));
        }
        if (c_.drType) {
            c_.drType->Clear();
            for (const auto& [caption, model] : PostLoggerTypes())
                c_.drType->SetItemData(c_.drType->AddItem(caption), model);
            SetValue(*c_.drType, Variant(GetDRType()));
        }
        LoadPostingOptions(options_);
        postSeason_ = SystemOptions().PostSeason();
        ReadPostFolders();
        // The global DWU when one is set; 4 rather than an unset 0, which
        // would be posted as the water use of a site without an estimate.
        Box(BoxDwu).SetValue(Variant(VQ().GDWU() > 0 ? VQ().GDWU() : 4.0));
        Box(BoxDefaultTime).SetValue(Variant(options_.defaultTime));
        Box(BoxRainAmount).SetValue(Variant(options_.rainAmount));
        Box(BoxRainGap).SetValue(Variant(options_.rainGap));
        Box(BoxIrriAmount).SetValue(Variant(options_.irriAmount));
        ShowIrrigationUnits();
        Box(BoxIrriGap).SetValue(Variant(options_.irriGap));
        Box(BoxProbeDwu).SetValue(Variant(options_.automaticDwu));
        Box(BoxTimeIncrement).SetValue(Variant(options_.timeIncrement));
        // A season of another year posts where the season stands, not today.
        Box(BoxPostDate).SetValue(Variant::Date(SiteStartDay(Seasons().Sites(), Today()) + options_.defaultTime));
        SetDateFormats();
        SetGainDates();
        RefreshDivinerFiles();
        loading_ = false;
    });
    // Repeated outside the guarded body: if that stops partway, its own reset is not reached, and
    // the change and click handlers would stay switched off.
    loading_ = false;
    Status_Display();
    Trace("/Load()", 2);
}

// The folders are kept with the options but read here, at the load and at
// each showing: a window kept hidden since its last showing would list the
// files of a folder the settings no longer name, and post one of those.
void PostReadingsLogic::ReadPostFolders() {
    // With nothing stored, the folder is "PostFile" under the program's folder, and the current
    // folder is that same full path, which PostFileFolder then returns unchanged.
    options_.postFileFolder = GetLocalSetting(keys::PostFileFolder, Variant(AppFullPath("PostFile"))).ToText();
    options_.currentPostFolder = GetLocalSetting(keys::CurrentPostFolder, Variant(options_.postFileFolder)).ToText();
    // The folder list is filled before the file list, because the file list takes its folder from
    // the text shown here.
    if (c_.postFolder) LoadPostFolders(*c_.postFolder, options_.postFileFolder, options_.currentPostFolder);
    RefreshPostFilesDropdown();
}

// The steps depend on each other: the season must be found before its sites can be refreshed, and
// refreshed before their names are listed. A failed step is traced and leaves the site list as it
// was. Activate calls this with loading_ set, so that setting the year is not taken for the user's
// choice.
void PostReadingsLogic::LoadSitesOfPostSeason() {
    if (!c_.postYear || !c_.sites) return;
    SetValue(*c_.postYear, Variant(static_cast<int>(postSeason_)));
    Trace("call FindRID(postseason=" + std::to_string(postSeason_));
    if (!Seasons().FindRID(postSeason_)) {
        Trace("Seasons.FindRID(" + std::to_string(postSeason_) + "):fail", 11);
        return;
    }
    if (!Seasons().RefreshSites()) {
        Trace("Seasons.RefreshSites():fail", 11);
        return;
    }
    Seasons().LoadSiteNames(*c_.sites, postSeason_);
}

void PostReadingsLogic::Activate() {
    Trace(std::string("Activate():fb_BackFromEdit=False :fb_SuppressActivate=") + TrueFalse(suppressActivate_), 1);
    // Set while another window is opened from here. Coming back from it must not reset the mode or
    // reload the season and folders, so one activation is skipped and the flag is used up.
    if (suppressActivate_) {
        suppressActivate_ = false;
        return;
    }
    Guarded("FPostReadings:Activate", [&] {
        loading_ = true;
        if (c_.postYear) Seasons().LoadSeasonNames(*c_.postYear, false);
        // The season the other windows show is the one posted to. Making a
        // posting season kept from before current here moved the register
        // under them, so that a season made current meanwhile was left
        // unseen; the season box still makes another one current for all.
        const long current = Seasons().RID();
        // Without a current season, the posting season read from the system options at the load
        // stays in force.
        if (current > 0) postSeason_ = current;
        if (postSeason_ > 0)
            LoadSitesOfPostSeason();
        else
            Trace("PostSeason=" + std::to_string(postSeason_));
        SetMode(ModeStart);
        ReadPostFolders();
    });
    loading_ = false;
    Status_Display();
    Trace("/Activate()", 2);
    // From here on ShowPostStatus lets text through; status text sent before the first full
    // activation is dropped.
    activated_ = true;
}

bool PostReadingsLogic::QueryUnload() {
    // A run waits on this window's stack: closing stops it and the window
    // stays until the run has unwound.
    if (running_) {
        // Leaving ModePause ends the wait in PauseForCommand, so the run can go on to its end once
        // this call has returned.
        if (mode_ == ModePause) SetMode(ModeStart);
        return false;
    }
    return mode_ != ModePosting;
}

// The boxes are read back before saving, so a value typed just before closing is kept. The mode is
// set directly, without the display that SetMode updates.
void PostReadingsLogic::Unload() {
    mode_ = ModeStart;
    BoxesToOptions();
    SavePostingOptions(options_);
    // Unloaded, the window comes back as a new one: without the last run's
    // status, site and gains note. Hidden by "Close" it keeps them.
    if (status) status("");
    if (siteName) siteName("");
    if (gainsNote) gainsNote("");
}

// Changes the mode and its caption only. The buttons follow when the caller runs Status_Display,
// so a new caller has to do both.
void PostReadingsLogic::SetMode(int mode) {
    mode_ = mode;
    if (showMode) showMode(ModeName(mode) + "...", mode == ModePause, "Confirm date and DWU", mode == ModePause);
    Trace("LET fi_mode=" + std::to_string(mode) + ":" + ModeName(mode));
}

// The buttons are worked out again from mode_ each time, which also undoes the greying done by
// WaitingOnBox. The two file name groups are opposites: exactly one of them is on, depending on
// newFileName.
void PostReadingsLogic::Status_Display() {
    buttons_ = PostButtonsFor(mode_, buttons_);
    buttons_.newGroup = options_.newFileName;
    buttons_.fixedName = !options_.newFileName;
    if (showButtons) showButtons(buttons_);
    Trace("Status_Display()");
}

// A fixed name is left as it stands, but the buttons are refreshed in either case, since the
// choice between generated and fixed name shows there too.
void PostReadingsLogic::ShowGeneratedFileName() {
    if (loading_) return;
    if (options_.newFileName) {
        // Only shown, never a file's name: a format that cannot be applied
        // leaves the box as it was.
        try {
            options_.file = GeneratedFileName(options_.postFileFormat, now ? now() : Now());
        } catch (...) {
        }
    }
    Status_Display();
}

// Holds the run until a press changes the mode: Post sets ModePosting, Skip sets ModeSkipping and
// Close sets ModeStart. The caller finds out which by looking at the mode afterwards. Without a
// waitWhile hook it returns at once, still in ModePause.
void PostReadingsLogic::PauseForCommand(std::string_view reason) {
    ShowPostStatus(reason);
    SetMode(ModePause);
    // SetMode has just shown its standard prompt; this second call puts the reason in its place,
    // and hides the prompt when the reason is empty.
    if (showMode) showMode(ModeName(mode_) + "...", !reason.empty(), std::string(reason), true);
    Status_Display();
    Trace("PauseForCommand():START:m=" + std::string(reason));
    if (waitWhile) {
        // The run's hourglass is not for the wait on the user's press.
        CMousePointer waiting;
        waiting.MousePointer(vbDefault);
        // The condition reads mode_ afresh at each call, so a handler that runs during the wait
        // can end it.
        waitWhile([this] { return mode_ == ModePause; });
    }
    Trace("/PauseForCommand():EXIT");
    Status_Display();
}

double PostReadingsLogic::PostDate() const { return NumberOf(boxes_[BoxPostDate]); }

void PostReadingsLogic::SetPostDate(double date) {
    Trace("frm_PostReadings:LetPostDate()=" + std::to_string(date), 5);
    Box(BoxPostDate).SetValue(Variant::Date(date));
}

double PostReadingsLogic::EstimatedDwu() const { return NumberOf(boxes_[BoxDwu]); }

void PostReadingsLogic::SetEstimatedDwu(double dwu) { Box(BoxDwu).SetValue(Variant(dwu)); }

// Dates and amounts come straight from the boxes, so a change typed during a pause counts for the
// next gains. The irrigation type and units are the ones ReadIrrigationChoice fixed at the start
// of the run, so changing those options midway does not reinterpret an amount already entered.
GainEntries PostReadingsLogic::Gains() const {
    auto& self = const_cast<PostReadingsLogic&>(*this);
    GainEntries g;
    g.postRain = options_.postRain;
    g.postIrrigation = options_.postIrri;
    g.rainDate = self.Box(BoxRainDate).Value();
    g.rainAmount = self.Box(BoxRainAmount).Value();
    g.irrigationDate = self.Box(BoxIrriDate).Value();
    g.irrigationAmount = self.Box(BoxIrriAmount).Value();
    g.irrigationType = irrigationType_;
    g.irrigationUnits = irrigationUnits_;
    g.effective = effectiveGain ? 1 : 0;
    g.estimate = estimate;
    return g;
}

// Changes the boxes and the option together, because Gains takes the date and amount from the
// boxes but the decision to post from options_.
void PostReadingsLogic::SetIrrigation(const Variant& date, const Variant& amount, bool post) {
    Box(BoxIrriDate).SetValue(date);
    Box(BoxIrriAmount).SetValue(amount);
    options_.postIrri = post;
    // Shown ticked: the next press reads the box back into the options, and
    // the user confirms or unticks what is shown.
    if (irrigationTicked) irrigationTicked(post);
}

// Derives both gain dates from the post date: 45000.25 with a gap of 1 gives 44999.25, and with
// the site option on it stays 45000.25. Dates typed by hand are overwritten, so this runs only
// when the post date or a gap may have changed.
void PostReadingsLogic::SetGainDates() {
    const double post = PostDate();
    bool sameDay = false;
    try {
        sameDay = siteOption41 ? siteOption41() : Seasons().Sites().SiteOption(SiteOptGainsInKeyRows) != 0;
    } catch (...) {
        // If the option cannot be read, the gaps apply, as for a site without the option.
        sameDay = false;
    }
    Box(BoxRainDate).SetValue(Variant::Date(sameDay ? post : post - NumberOf(Box(BoxRainGap))));
    Box(BoxIrriDate).SetValue(Variant::Date(sameDay ? post : post - NumberOf(Box(BoxIrriGap))));
}

void PostReadingsLogic::ShowPostStatus(std::string_view text) {
    if (activated_ && status) status(std::string(text));
}

void PostReadingsLogic::ShowGainsNote(std::string_view text) {
    if (gainsNote) gainsNote(std::string(text));
}

void PostReadingsLogic::ShowSite(std::string_view fullName, std::int32_t site) {
    if (siteName) siteName(std::string(fullName) + " [" + std::to_string(site) + "]");
    // The list highlights the site being posted, as "Site:" names it.
    if (c_.sites) SetValue(*c_.sites, Variant(static_cast<long>(site)));
}

// Without a hook the header is accepted and both numbers stay as they came. The hook gets them by
// reference, so values corrected in its box reach the run.
bool PostReadingsLogic::ConfirmHeader(const HeaderCheck& check, std::int32_t& serialNumber,
                                      std::int32_t& standardCount) {
    if (!confirmHeader) return true;
    WaitingOnBox(true);
    const bool confirmed = confirmHeader(check, serialNumber, standardCount);
    WaitingOnBox(false);
    return confirmed;
}

void PostReadingsLogic::WaitingOnBox(bool waiting) {
    if (!waiting) {
        Status_Display();
        return;
    }
    // The run waits on the box: "&Post", "&Pause" and "&Skip" behind it are
    // greyed, as none could take a press until the box is answered.
    buttons_.post = buttons_.pause = buttons_.skip = false;
    if (showButtons) showButtons(buttons_);
}

// Fixes the type and units for the run that is starting; Gains hands out these copies. Type 0
// ignores the units: type 0 with units 2 gives subtype 0, while type 1 with units 2 gives subtype
// 2.
void PostReadingsLogic::ReadIrrigationChoice() {
    irrigationUnits_ = options_.units;
    irrigationType_ = options_.irriType;
    ShowIrrigationUnits();
    Box(BoxIrriAmount).SetSubType(static_cast<std::int16_t>(irrigationType_ == 0 ? 0 : irrigationUnits_));
}

// The irrigation amount is shown, and typed, in the units it is posted in,
// with the unit as the rain amount and the DWU show theirs: a depth (and any
// amount of the type Rain) as the rain's, a volume in the volume unit, a
// time (posted in days of pumping) in hours and minutes, as a site's own
// irrigation times show.
void PostReadingsLogic::ShowIrrigationUnits() {
    const int units = options_.irriType == 0 ? 0 : options_.units;
    const char* format = units == 0 ? "AMT" : units == 1 ? "VOL" : "LONGTIME";
    CFTextBox& box = Box(BoxIrriAmount);
    // The value is taken under the old format and set again under the new one, because changing
    // the format does not redraw the box.
    const Variant value = box.Value();
    box.SetFormat(format, false);
    box.SetValue(value);
}

// The previous loading_ is put back rather than cleared, because Load calls this in the middle of
// its own filling and still needs the flag afterwards.
void PostReadingsLogic::SetDateFormats() {
    const bool was = loading_;
    loading_ = true;
    for (int i = 0; i < kPostBoxes; ++i)
        if (IsDateBox(i)) Box(i).SetFormat(options_.dateFormat, true);
    // SetFormat does not redisplay.
    for (int i = 0; i < kPostBoxes; ++i)
        if (IsDateBox(i)) Box(i).SetValue(Box(i).Value());
    loading_ = was;
}

void PostReadingsLogic::Cmb_DateFormat_Click(const std::string& format) {
    if (loading_) return;
    options_.dateFormat = format;
    SetDateFormats();
}

// Only a change by the user makes a box dirty; values set during a load do not.
void PostReadingsLogic::TxtEdit_Change(int index) {
    if (!loading_) Box(index).SetDirty(true);
}

// The box finishes its own handling of the typed text first, so that the options and dates below
// are taken from the settled value.
void PostReadingsLogic::TxtEdit_LostFocus(int index) {
    Box(index).LostFocus();
    BoxesToOptions();
    // The DWU is kept globally and not in the options. A cleared box stores 0 there, for which the
    // next Load shows 4.
    if (index == BoxDwu) VQ().SetGDWU(NumberOf(Box(BoxDwu)));
    // Runs on leaving one of these boxes even if nothing was typed, and so replaces gain dates
    // entered by hand.
    if (index == BoxPostDate || index == BoxRainGap || index == BoxIrriGap) SetGainDates();
}

void PostReadingsLogic::Cmd_Now_Click() {
    const double today = Int(now ? now() : Now());
    SetPostDate(today + NumberOf(Box(BoxDefaultTime)));
    SetGainDates();
}

void PostReadingsLogic::Cmb_PostYear_Click() {
    if (loading_ || !c_.postYear || !c_.sites) return;
    SystemOptions().ChangePostYear(*c_.postYear, postSeason_, *c_.sites);
}

void PostReadingsLogic::Cmb_CurrentPostFolder_Click() {
    if (loading_) return;
    if (c_.postFolder) options_.currentPostFolder = c_.postFolder->Text();
    RefreshPostFilesDropdown();
}

// The text in the folder list takes precedence over the stored option, which is used only when the
// window has no such list.
std::string PostReadingsLogic::PostFileFolder() const {
    return terva::PostFileFolder(options_.postFileFolder,
                                 c_.postFolder ? c_.postFolder->Text() : options_.currentPostFolder);
}

std::string PostReadingsLogic::PostFilePath() const {
    return terva::PostFilePath(PostFileFolder(), c_.postFile ? c_.postFile->Text() : std::string());
}

// The member hides the free function of the same name, hence the qualifier. The clock itself is
// passed, not a time, because each candidate name reads it again.
std::string PostReadingsLogic::NextFileName(std::string_view extension) const {
    return terva::NextFileName(
        PostFileFolder(), options_.postFileFormat, extension, now ? now : [] { return Now(); });
}

// A rewrite of the chosen post file goes to a file beside it, named by its
// kind, and the output box shows that name: a post-file extension, so the
// new file is listed to be posted, and never the chosen file itself.
RewriteFiles PostReadingsLogic::RewriteOfPostFile(std::string_view extension) {
    const std::string input = PostFilePath();
    const std::string output = SiblingFileName(input, extension);
    options_.outputFile = OutputFileText(output, PostFileFolder());
    return {input, OutputFilePath(options_.outputFile, PostFileFolder()), 16};
}

void PostReadingsLogic::RefreshPostFilesDropdown() {
    if (!c_.postFile) return;
    const int count = terva::RefreshPostFilesDropdown(*c_.postFile, PostFileFolder());
    Trace("RefreshPostFilesDropdown():ListCount=" + std::to_string(count));
}

// Runs a whole posting before returning; pauses and presses are handled in nested event loops
// meanwhile. If the hold is refused, it leaves before the mode or any option has changed.
void PostReadingsLogic::Post() {
    // Its pauses let events through: no other window's run starts in them.
    const RunHold hold(this, "Post", {});
    if (!hold) return;
    Trace("<post> *NOT* in pause mode");
    SetMode(ModePosting);
    Status_Display();
    SavePostingOptions(options_);
    // Must come before the run, as Gains answers with the type and units copied here.
    ReadIrrigationChoice();
    PostingRunSetup setup;
    // The path, name and folder are taken once, so picking another file or folder during a pause
    // does not change what this run was given.
    setup.postFilePath = PostFilePath();
    setup.postFileName = c_.postFile ? c_.postFile->Text() : std::string();
    setup.folder = PostFileFolder();
    setup.season = static_cast<std::int32_t>(postSeason_);
    setup.numberOfTubesKey = options_.postNumberOfTubesKey;
    setup.sqlMethod = sqlMethod;
    setup.lookupKeyColumn = lookupKeyColumn;
    setup.lookupResultColumn = lookupResultColumn;
    setup.lookupHeaderLine = lookupFieldNames;
    auto sites = MakeSeasonPostingSites();
    running_ = true;
    // Cleared first, so a run that ends in an exception counts as not completed and the window is
    // not closed after it.
    completed_ = false;
    try {
        // The run is declared inside the try block so that it is destroyed before the sites it
        // refers to.
        PostingRun run(*this, *sites, options_, setup);
        completed_ = run.Run();
    } catch (...) {
        ErrorReport("FPostReadings:Command:1");
    }
    // Reached after a failure as well, because the exception stops above. Otherwise QueryUnload
    // would go on refusing to close and Post would start no further run.
    running_ = false;
    SetMode(ModeStart);
    // The refill selects the newest file, which need not be the one just posted.
    RefreshPostFilesDropdown();
}

// Can be entered again while Post is still on the stack, because presses arrive during a pause.
// The boxes are read and saved first, so each command works with what is on screen.
void PostReadingsLogic::Cmd_Doit_Click(int index) {
    Trace("Cmd_Doit_Click():index=" + std::to_string(index), 1);
    BoxesToOptions();
    SavePostingOptions(options_);
    bool hidden = false;
    Guarded("FPostReadings:Command:" + std::to_string(index), [&] {
        switch (index) {
            case 0:
                Trace("Command=close");
                // During a pause, Close only ends the waiting run and the window stays; otherwise
                // the window is hidden.
                if (mode_ == ModePause) {
                    SetMode(ModeStart);
                } else {
                    SetMode(ModeStart);
                    hidden = true;
                    if (hide) hide();
                }
                break;
            case 1:
                Trace("command=Post");
                if (showTab) showTab(0);
                // During a pause, Post lets the waiting run continue. Calling Post() here would
                // start a second run inside the first, which the running_ test also prevents while
                // a run is not paused.
                if (mode_ == ModePause) {
                    Trace("<post> in pause mode");
                    SetMode(ModePosting);
                } else if (!running_) {
                    Post();
                    // completed_ is the run's own answer, so a run that did not complete leaves
                    // the window open even when closing is chosen.
                    if (options_.closeAfterPosting && completed_) {
                        hidden = true;
                        if (hide) hide();
                    }
                }
                break;
            case 2: {
                if (MyMsgBox(GetLanguageText(38113) + ": " + PostFilePath(), vbOKCancel) != vbOK) break;
                // Called only after the question is answered, since it already changes the output
                // box; a cancel leaves the old name there.
                RewriteFiles files = RewriteOfPostFile("PSA");
                if (SortPostFile(files, options_.ascending)) ConfirmOverWrite();
                break;
            }
            case 3: {
                const std::string lookup = SharedFullPath(options_.lookup);
                if (!AskYesNo(GetLanguageText(38100) + ": " + PostFilePath() + "\r\n" + GetLanguageText(38101) + ": " +
                              lookup))
                    break;
                CLookupText table;
                // The table is opened before the output name is chosen, so a lookup file that
                // cannot be read leaves the output box unchanged.
                if (!table.Create(lookup, lookupKeyColumn, lookupResultColumn, 1, lookupFieldNames ? 1 : 0)) break;
                RewriteFiles files = RewriteOfPostFile("PAA");
                if (AlterPostFile(files, table, options_.outer,
                                  [](std::string_view t) { TraceLine("FPostReadings:" + std::string(t)); }))
                    ConfirmOverWrite();
                break;
            }
            case 4:
                Trace("Command=Pause");
                SetMode(ModePause);
                break;
            case 5:
                if (help)
                    help();
                else
                    ShowHelp("PostReadings");
                break;
            case 6:
                Trace("command=skip");
                SetMode(ModeSkipping);
                break;
            case 8: {
                if (MyMsgBox(GetLanguageText(38102) + ": " + PostFilePath(), vbOKCancel) != vbOK) break;
                RewriteFiles files = RewriteOfPostFile("PSI");
                if (IbisPostFile(files, options_.Ibis(), now ? now() : Now())) ConfirmOverWrite();
                break;
            }
            case 9:
                SavePostingOptions(options_);
                // The upload's window would otherwise trigger a full Activate on return. The flag
                // is cleared again afterwards in case no activation came to use it up, and the
                // file list, which Activate would have refilled, is refreshed here.
                suppressActivate_ = true;
                if (upload) upload();
                suppressActivate_ = false;
                RefreshPostFilesDropdown();
                break;
            default: break;
        }
    });
    // A hidden window needs no redraw; Activate sets the mode and the buttons when it is shown
    // again.
    if (hidden) return;
    Status_Display();
    Trace("cmd_Doit_Click():index=" + std::to_string(index), 2);
}

// Copies the boxes that have a stored option. The dates and the DWU are not among them: the dates
// are worked out anew at each load, and the DWU goes to the global setting.
void PostReadingsLogic::BoxesToOptions() {
    const std::pair<int, double PostingOptions::*> kept[] = {{BoxDefaultTime, &PostingOptions::defaultTime},
                                                             {BoxRainAmount, &PostingOptions::rainAmount},
                                                             {BoxRainGap, &PostingOptions::rainGap},
                                                             {BoxIrriAmount, &PostingOptions::irriAmount},
                                                             {BoxIrriGap, &PostingOptions::irriGap},
                                                             {BoxProbeDwu, &PostingOptions::automaticDwu},
                                                             {BoxTimeIncrement, &PostingOptions::timeIncrement}};
    for (const auto& [box, member] : kept) {
        const Variant v = Box(box).Value();
        // An empty or unreadable box keeps the old option: with a stored rain gap of 1, clearing
        // the box or typing "abc" leaves 1. NumberOrZero alone would turn "abc" into 0.
        if (v.IsNull() || v.IsEmpty()) continue;
        if (v.IsText() && !IsNumericText(v.ToText())) continue;
        const double number = v.IsText() ? NumberOrZero(v) : v.Number();
        // An infinite or undefined number would be saved and then spoil each date computed from
        // it.
        if (std::isfinite(number)) options_.*member = number;
    }
}

void PostReadingsLogic::Cmb_DRType_Click() {
    // An index below 0 means no row is selected, so there is no model code to read.
    if (loading_ || !c_.drType || c_.drType->ListIndex() < 0) return;
    Guarded("FPostReadings:DRType", [&] {
        UploadSettings settings;
        settings.Load();
        settings.ChangeDRType(c_.drType->ItemData(c_.drType->ListIndex()));
    });
}

// Points into options_, so Cmd_GetFile_Click can write through it. Null means the index has no
// file option, and the callers then do nothing.
std::string* PostReadingsLogic::FileOption(int index) {
    switch (index) {
        case 6: return &options_.outputFile;
        case 7: return &options_.auditFile;
        case 8: return &options_.reject;
        case 9: return &options_.traceFile;
        case 11: return &options_.divinerUpload;
        default: return nullptr;
    }
}

bool PostReadingsLogic::Cmd_GetFile_Click(int index) {
    std::string* option = FileOption(index);
    if (!option) return false;
    return Guarded("FPostReadings:GetFile", false, [&] {
        const std::string type = FileBoxType(index);
        const auto tilde = type.find('~');
        // Without a "~" the position is npos and substr returns the whole text: "EXE" is the
        // extension and the description stays empty.
        const std::string extension = type.substr(0, tilde);
        const std::string kind = tilde == std::string::npos ? std::string() : type.substr(tilde + 1);
        // The browser works on a copy, so a cancelled choice leaves the option as it was.
        std::string name = *option;
        if (!BrowseFile(BrowseLocate, name, kind, extension)) return false;
        *option = name;
        return true;
    });
}

void PostReadingsLogic::Cmd_EditFile_Click(int index) {
    const std::string* option = FileOption(index);
    if (!option || option->empty()) return;
    Guarded("FPostReadings:EditFile", [&] {
        // The trace file lives beside the program; the others beside the posts.
        ShellEdit(index == 9 ? AppFullPath(*option) : FullPath(*option, PostFileFolder()));
    });
}

void PostReadingsLogic::Cmd_EditPostFile_Click() {
    if (!c_.postFile || c_.postFile->Text().empty()) return;
    Guarded("FPostReadings:Edit", [&] { ShellEdit(PostFilePath()); });
}

bool PostReadingsLogic::Cmd_GetFolder_Click() {
    return Guarded("FPostReadings:GetFolder", false, [&] {
        // Also a copy, for the same reason; the new folder is stored before the list is refilled
        // from it.
        std::string folder = options_.divinerDirectory;
        if (!ChooseFolder(0, folder, "Import files")) return false;
        options_.divinerDirectory = folder;
        RefreshDivinerFiles();
        return true;
    });
}

bool PostReadingsLogic::Cmd_GetPostFolder_Click(int index) {
    return Guarded("FPostReadings:GetPostFolder", false, [&] {
        std::string folder = options_.postFileFolder;
        if (!ChooseFolder(0, folder, "Post files folder")) return false;
        const bool was = loading_;
        // Refilling the folder list must not count as the user choosing a folder, which would
        // overwrite the current folder in the options.
        loading_ = true;
        if (index == 0) options_.postFileFolder = folder;
        if (c_.postFolder) {
            // Read before the refill, then selected again afterwards. A relative text such as
            // "2004" now stands for the folder of that name under the new base.
            const std::string current = c_.postFolder->Text();
            LoadPostFolders(*c_.postFolder, options_.postFileFolder, current);
        }
        RefreshPostFilesDropdown();
        loading_ = was;
        return true;
    });
}

void PostReadingsLogic::Cmd_EditLookupFile_Click(const std::string& lookupText) {
    if (lookupText.empty()) return;
    Guarded("FPostReadings:EditLookup", [&] { ShellEdit(SharedFullPath(lookupText)); });
}

// Returns the chosen name for the caller to show, or an empty text when the choice is cancelled or
// fails. The file is opened in the editor first.
std::string PostReadingsLogic::Cmd_NewLookupFile_Click() {
    return Guarded("FPostReadings:EditLookup", std::string(), [&] {
        std::string name;
        if (!BrowseSharedFile(BrowseNew, name, "Lookup", "lkp")) return std::string();
        ShellEdit(SharedFullPath(name));
        return name;
    });
}

void PostReadingsLogic::LookupControls_Load(const std::vector<IListControl*>& combos) {
    Guarded("FPostReadings:LookupControls_Load", [&] {
        for (IListControl* combo : combos)
            if (combo) LoadComboWithFiles(*combo, "", "lkp", true, FolderShared);
    });
}

// The flag is cleared outside the guarded body, so a failure in the options window cannot make the
// next real activation be skipped.
void PostReadingsLogic::Cmd_Update_Click() {
    suppressActivate_ = true;
    Guarded("FPostReadings:call frm_Update()", [&] {
        if (updateOptions) updateOptions(1);
    });
    suppressActivate_ = false;
}

// Writes nothing itself: the callers have finished their output by now, and the answer only
// decides whether the file list is refilled. The question is asked only once Cmd_DoTrase_Click has
// succeeded; before that the refill happens without it.
void PostReadingsLogic::ConfirmOverWrite() {
    Guarded("FPostReadings:ConfirmOverWrite", [&] {
        if (traseDone_ &&
            MyMsgBox(GetLanguageText(38111) + ": " + OutputFilePath(options_.outputFile, PostFileFolder()) + "\r\n" +
                         GetLanguageText(38112) + " ?",
                     vbYesNo + vbQuestion) != vbYes)
            return;
        RefreshPostFilesDropdown();
    });
}

void PostReadingsLogic::RefreshDivinerFiles() {
    if (!c_.divinerFiles) return;
    LoadComboWithFilesSorted(*c_.divinerFiles, "csv", options_.divinerDirectory, SortNewestFirst);
    // No row is preselected, so a file is picked only by the user's own choice.
    c_.divinerFiles->SetListIndex(-1);
}

void PostReadingsLogic::DeleteDivinerFiles(const std::vector<std::string>& names) {
    if (names.empty()) return;
    // Export files are the only copy of a probe's readings once its memory
    // is cleared: never without a question.
    if (!AskYesNo("Delete " + std::to_string(names.size()) + " file(s) from " + options_.divinerDirectory)) return;
    Guarded("FPostReadings:DeleteFiles", [&] {
        for (const std::string& name : names) {
            std::error_code ec;
            // The error code form keeps a file that cannot be removed from stopping the rest; the
            // refresh below shows which ones remain.
            std::filesystem::remove(FullPath(name, options_.divinerDirectory), ec);
        }
    });
    RefreshDivinerFiles();
}

void PostReadingsLogic::Cmd_DoDiviner_Click(int index) {
    Guarded("FPostReadings:Diviner", [&] {
        if (index == 1) {
            // The option is a command line that may carry arguments, so it is split first. When it
            // is empty nothing is started, but the list is still read again.
            const auto args = SplitCommandLine(options_.divinerUpload);
            if (!args.empty()) MyShell3(args);
            RefreshDivinerFiles();
            return;
        }
        DivinerSetup setup;
        setup.folder = options_.divinerDirectory;
        // Takes all files in the list, selected or not, in the order shown.
        if (c_.divinerFiles)
            for (int i = 0; i < c_.divinerFiles->ListCount(); ++i) setup.files.push_back(c_.divinerFiles->List(i));
        setup.serialNumber = options_.divinerSerialNumber;
        setup.doLookup = divinerDoLookup;
        setup.lookupFile = options_.divinerLookup.empty() ? std::string() : SharedFullPath(options_.divinerLookup);
        setup.lookupSortBy = options_.divinerLookupSortBy;
        setup.lastPostDate = options_.divinerLastPostDate;
        // Handed over as a function, so a name is looked for when the builder asks and is checked
        // against the files that exist at that moment.
        setup.nextFileName = [this] { return NextFileName(divinerExtension); };
        const DivinerResult result = DivinerBuildPostFile(setup);
        // The date goes back into the next build's setup. It is stored with the settings only when
        // the options are next saved.
        options_.divinerLastPostDate = result.lastPostDate;
        RefreshPostFilesDropdown();
    });
}

// A failed conversion returns before the output name or the flag changes. On success both are set
// before ConfirmOverWrite, which needs the flag to ask its question and the name to show in it.
bool PostReadingsLogic::Cmd_DoTrase_Click(const TraseChoice& choice) {
    MTrase trase;
    std::string out;
    if (!trase.OutputPostFile(PostFilePath(), out, SharedFullPath(choice.lookupFile), choice.format,
                              choice.postToKeydata, choice.serialNumber, choice.correct))
        return false;
    outputPath_ = out;
    options_.outputFile = OutputFileText(out, PostFileFolder());
    traseDone_ = true;
    ConfirmOverWrite();
    return true;
}

}  // namespace terva
