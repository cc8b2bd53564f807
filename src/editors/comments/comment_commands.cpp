// The comments window's commands, its standard comments and its two
// navigators: the reading dates of the current site and the site bar.
#include <cstdint>
#include <filesystem>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/vb/rgb_colours.h"
#include "editors/comments/comments_window.h"
#include "editors/comments/standard_comments.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"

namespace terva {

namespace {

constexpr std::int32_t kSaveStandardText = 51105;
constexpr std::int32_t kStandardKeptText = 51106;

// The words of the mail's status.
constexpr std::int32_t kMailSentStatus = 50118;
constexpr std::int32_t kMailNotSentStatus = 50119;
constexpr std::int32_t kSmsSentStatus = 51108;
constexpr std::int32_t kSmsNotSentStatus = 51109;

// Size and modification time: what tells a rewritten file from the one read.
std::string FileStamp(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "missing";
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return "unreadable";
    return std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
}

}  // namespace

// ------------------------------------------------------------ commands

void CommentsLogic::DoCommand(int index) {
    try {
        CommentsTrace("DoCommand():command=" + std::to_string(index), TraceStart);
        ControlsSave();
        switch (index) {
            case 0:
                if (SaveCommentIfDirty()) view_.HideWindow();
                break;
            case 1: {
                // Refused during a run, which holds the register's site.
                if (!SaveComment() && RunHold::Busy()) break;
                // The other windows show what was stored; this one keeps an
                // unsaved text, since they skip it.
                if (program_.FindRidAndSynchronise(program_.SiteRID(), "COMMENTS")) {
                    CommentsTrace("Comments:Command(1:FindRidAndSynchronise():ok", TraceLog);
                } else {
                    CommentsTrace("Comments:Command(1:FindRidAndSynchronise():fail", TraceError);
                }
                break;
            }
            case 2:
                if (!RunGoesOn()) LoadComment();
                break;
            case 3:
                CommentsTrace("call AddToStandardComments():cmd=3", TraceDetail1);
                AddToStandardComments();
                break;
            case 4:
                CommentsTrace("--send email:cmd=4", TraceDetail1);
                if (program_.SendEmail(Text())) {
                    Status(GetLanguageText(kMailSentStatus), static_cast<std::int32_t>(StatusColour(2)));
                    CommentsTrace("email sent", TraceDetail1);
                } else {
                    Status(GetLanguageText(kMailNotSentStatus), static_cast<std::int32_t>(StatusColour(3)));
                    CommentsTrace("email not sent", TraceError);
                }
                break;
            case 5:
                CommentsTrace("--send sms:cmd=5", TraceDetail1);
                if (program_.SendSMS(Text())) {
                    Status(GetLanguageText(kSmsSentStatus), static_cast<std::int32_t>(StatusColour(2)));
                    CommentsTrace("sms sent", TraceDetail1);
                } else {
                    Status(GetLanguageText(kSmsNotSentStatus), static_cast<std::int32_t>(StatusColour(3)));
                    CommentsTrace("sms not sent", TraceError);
                }
                break;
            default: break;
        }
        settingUp = false;
        ControlsEnable();
        CommentsTrace("/DoCommand()", TraceExit);
    } catch (...) {
        CommentsError("Command:" + std::to_string(index));
    }
}

void CommentsLogic::txt_Edit_Change() {
    try {
        if (settingUp) return;
        fi_EditStatus = StatusChanged;
        ControlsEnable();
    } catch (...) {
        CommentsError("Edit_Change");
    }
}

void CommentsLogic::Cmd_Check_Click() { program_.CheckComments(1); }

// ------------------------------------------------------------ standard comments

void CommentsLogic::LoadStandardComments() {
    try {
        CommentsTrace("LoadStandardComments()", TraceStart);
        fs_StandardCommentsFile = program_.StandardCommentsPath();
        IListControl& list = view_.Standard();
        list.Clear();
        list.SetBackColor(StandardBackColour);
        standardStamp_ = FileStamp(fs_StandardCommentsFile);
        const comments::StandardCommentsRead read = comments::ReadStandardComments(fs_StandardCommentsFile);
        switch (read.status) {
            case comments::StandardCommentsRead::Loaded:
                for (const std::string& line : read.lines) {
                    list.AddItem(line);
                    CommentsTrace(line, TraceDetail2);
                }
                for (const std::size_t number : read.tooLong) {
                    CommentsTrace("file=" + fs_StandardCommentsFile + " line " + std::to_string(number) +
                                      " is longer than " + std::to_string(comments::kMaxCommentLine) +
                                      " characters, so left out of the list",
                                  TraceError);
                }
                CommentsTrace(
                    "file=" + fs_StandardCommentsFile + " loaded ok:ListCount=" + std::to_string(list.ListCount()),
                    TraceLog);
                break;
            case comments::StandardCommentsRead::Missing:
                CommentsTrace("file=" + fs_StandardCommentsFile + " does not exist", TraceError);
                break;
            case comments::StandardCommentsRead::Failed:
                CommentsTrace("file=" + fs_StandardCommentsFile + " cannot be read: " + read.why, TraceError);
                break;
        }
        CommentsTrace("/LoadStandardComments():count=" + std::to_string(list.ListCount()), TraceExit);
    } catch (...) {
        CommentsError("LoadStandardComments: " + fs_StandardCommentsFile);
    }
}

void CommentsLogic::RefreshStandardCommentsIfChanged() {
    if (fs_StandardCommentsFile.empty()) return;
    if (FileStamp(fs_StandardCommentsFile) != standardStamp_) LoadStandardComments();
}

void CommentsLogic::AddToStandardComments() {
    try {
        CommentsTrace("AddToStandardComments()", TraceStart);
        if (!AskYesNo(GetLanguageText(kSaveStandardText))) {
            CommentsTrace("/AddToStandardComments()", TraceExit);
            return;
        }
        const std::string stored = comments::EncodeStandardComment(Text());
        std::string why;
        if (comments::AppendStandardComment(fs_StandardCommentsFile, stored, why)) {
            CommentsTrace("saved=" + fs_StandardCommentsFile, TraceLog);
            // The file as it is now: other computers' additions come in too.
            LoadStandardComments();
        } else {
            IListControl& list = view_.Standard();
            bool listed = false;
            for (int i = 0; i < list.ListCount() && !listed; ++i) listed = list.List(i) == stored;
            if (!listed) list.AddItem(stored);
            CommentsTrace("SaveStandardComments():fail:" + why, TraceError);
            if (!toldStandardWrite_) {
                toldStandardWrite_ = true;
                MyMsgBox(GetLanguageText(kStandardKeptText) + "\r\n" + why, vbExclamation);
            }
        }
        CommentsTrace("/AddToStandardComments()", TraceExit);
    } catch (...) {
        CommentsError("SaveStandardComments: " + fs_StandardCommentsFile);
    }
}

std::string CommentsLogic::ReplaceStuff(const std::string& stored) {
    try {
        CommentsTrace("ReplaceStuff():START:" + stored, TraceStart);
        return program_.Expand(comments::DecodeStandardComment(stored));
    } catch (...) {
        CommentsError("ReplaceStuff: " + stored);
        return {};
    }
}

void CommentsLogic::Cmd_EditStandard_Click() {
    try {
        program_.ShellEdit(fs_StandardCommentsFile);
        LoadStandardComments();
    } catch (...) {
        CommentsError("Cmd_EditStandard_Click");
    }
}

// ------------------------------------------------------------ navigation

int CommentsLogic::ConfigureNavigation(const std::string& caller) {
    int changed = 10;
    try {
        CommentsTrace("ConfigureNavigation():caller=" + caller, TraceStart);
        settingUp = true;
        bool refreshed = true;
        bool noSite = false;
        if (!program_.RefreshSites()) {
            CommentsTrace("ConfigureNavigation():RefreshSites():fail", TraceError);
            refreshed = false;
        } else if (program_.SiteRID() <= 0) {
            noSite = true;
        } else if (!program_.RefreshReadings()) {
            CommentsTrace("ConfigureNavigation():RefreshReadings():fail", TraceError);
            refreshed = false;
        }
        if (noSite) {
            // The season has no site: its empty list and no dates, nothing of the site before.
            bar_.Load();
            view_.Dates().Clear();
            settingUp = false;
            changed = 0;
        } else if (!refreshed) {
            settingUp = false;
            changed = 0;
        } else {
            CommentsTrace(bar_.Load() ? "f_Navigate.Load():ok" : "f_Navigate.Load():fail", TraceDetail1);
            changed = bar_.Changed();
            const long uid = program_.UserProfileID();
            if (changed <= 3) program_.LoadNames(view_.Dates(), "frm_Comments.ConfigureNavigation()");
            if (changed == 10 && fi_EditStatus != StatusClean) {
                // Nothing moved: an unsaved text stays as it is, without a
                // question at every activation of the window.
                CommentsTrace("changed=10 and the text is not saved, so the date stays", TraceDetail1);
            } else {
                CommentsTrace("(READINGS.ID) OR TRUE !, so call Set_Value('cmb_GoTodate')ID=" + std::to_string(uid),
                              TraceDetail1);
                settingUp = true;
                SetValue(view_.Dates(), Variant(uid));
                FindRecordAndLoadComment();
            }
            settingUp = false;
        }
        ControlsEnable();
        CommentsTrace("/ConfigureNavigation():OnLast=" + TrueFalse(OnLast()) + ":changed=" + std::to_string(changed),
                      TraceExit);
        return changed;
    } catch (...) {
        CommentsError("ConfigureNavigation");
        return 10;
    }
}

void CommentsLogic::Cmb_GoToDate_Click() {
    try {
        if (settingUp) {
            CommentsTrace("Cmb_GoToDate_Click():settingUp,so skip", TraceDetail1);
            return;
        }
        if (!AskForTheLoadedDate()) return;
        FindRecordAndLoadComment();
    } catch (...) {
        CommentsError("Cmb_GotoDate");
    }
}

bool CommentsLogic::AskForTheLoadedDate() {
    IListControl& dates = view_.Dates();
    const long picked = Get_Value(dates);
    if (fi_EditStatus == StatusClean || picked == loadedDateID_) return true;
    bool listed = false;
    for (int i = 0; i < dates.ListCount() && !listed; ++i) listed = dates.ItemData(i) == loadedDateID_;
    if (!listed) return true;
    // The list already shows the picked date: the question, and a save, are
    // for the date the text was typed at, which Cancel keeps showing.
    settingUp = true;
    SetValue(dates, Variant(loadedDateID_));
    settingUp = false;
    if (!SaveCommentIfDirty()) {
        ControlsEnable();
        return false;
    }
    settingUp = true;
    SetValue(dates, Variant(picked));
    settingUp = false;
    return true;
}

void CommentsLogic::cmd_DoDateCommand_Click(int index) {
    if (RunGoesOn()) return;
    try {
        CommentsTrace("cmd_DoDateCommand_Click():index=" + std::to_string(index), TraceStart);
        if (!SaveCommentIfDirty()) {
            ControlsEnable();
            return;
        }
        settingUp = true;
        IListControl& dates = view_.Dates();
        const int n = dates.ListCount();
        const int i = dates.ListIndex();
        switch (index) {
            case 0:
                if (n > 0) dates.SetListIndex(0);
                break;
            case 1:
                if (i > 0) dates.SetListIndex(i - 1);
                break;
            case 2:
                if (i + 1 < n) dates.SetListIndex(i + 1);
                break;
            case 3:
                if (n > 0) dates.SetListIndex(n - 1);
                break;
            default: break;
        }
        ControlsEnable();
        settingUp = false;
        CommentsTrace(FindRecordAndLoadComment() ? "FindRecordAndLoadComment():ok" : "FindRecordAndLoadComment():fail",
                      TraceLog);
        ControlsEnable();
        CommentsTrace("/cmd_DoDateCommand_Click():ListIndex=" + std::to_string(dates.ListIndex()), TraceExit);
    } catch (...) {
        settingUp = false;
        CommentsError("Navigate");
    }
}

void CommentsLogic::NavigateToSite(int code) {
    if (RunGoesOn()) return;
    try {
        CommentsTrace("NavigateToSite():navigate=" + std::to_string(code), TraceStart);
        settingUp = true;
        bar_.Navigate(code);
        settingUp = false;
        GoToSite(bar_.Value());
        CommentsTrace("/NavigateToSite()", TraceExit);
    } catch (...) {
        settingUp = false;
        CommentsError("NavigateToSite:" + std::to_string(code));
    }
}

void CommentsLogic::Cmb_Parent_Click() {
    try {
        if (settingUp) {
            CommentsTrace("Cmb_Parent_Click():settingup=True, so Exit Sub", TraceDetail1);
            return;
        }
        if (RunGoesOn()) return;
        if (bar_.Click()) {
            GoToSite(bar_.Value());
            CommentsTrace("GoToSite():RID=" + std::to_string(program_.SiteRID()), TraceLog);
        } else {
            CommentsTrace("f_Navigate.Click():fail", TraceError);
        }
    } catch (...) {
        CommentsError("Cmb_Parent_Click");
    }
}

void CommentsLogic::GoToSite(long siteID) {
    try {
        CommentsTrace("GoToSite():RID=" + std::to_string(siteID), TraceStart);
        if (settingUp) {
            CommentsTrace("GoToSite():settingup=True, so Exit Sub", TraceDetail1);
        } else if (!program_.FindRidAndSynchronise(siteID, "COMMENTS")) {
            CommentsTrace("FindRidAndSynchronise():fail", TraceError);
            // Refused (Cancel to the save question): the chooser stays on
            // the site still shown.
            settingUp = true;
            bar_.SelectCurrentSite();
        } else {
            CommentsTrace(Synchronise("CLICK") ? "Synchronise():ok" : "Synchronise():fail", TraceLog);
        }
        settingUp = false;
        CommentsTrace("/GoToSite()", TraceExit);
    } catch (...) {
        settingUp = false;
        CommentsError("GoToSite:" + std::to_string(siteID));
    }
}

}  // namespace terva
