// The comment records: loading the chosen comment into the editor, saving it
// back, asking before an unsaved text is lost, and following the season and
// site that the other windows make current.
#include <cstdint>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "base/vb/rgb_colours.h"
#include "editors/comments/comments_window.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"

namespace terva {

namespace {

constexpr std::int32_t kSaveCommentForText = 51101;
constexpr std::int32_t kCommentNotSavedText = 51102;
constexpr std::int32_t kTheCommentForText = 51103;
constexpr std::int32_t kRunGoingOnText = 51104;

constexpr const char* kCrLf = "\r\n";
constexpr int kWritten = 1;
constexpr int kWriteFailed = 0;
constexpr int kNoDate = -1;

}  // namespace

std::string CommentsLogic::SiteFieldOfSource(int source) const {
    switch (source) {
        case SourceSite: return "SITES.COMMENT";
        case SourceTechs: return "COMMENT2";
        case SourceHistory: return "HISTORY";
        default: return {};
    }
}

bool CommentsLogic::RunGoesOn() {
    if (!RunHold::Busy()) return false;
    CommentsTrace("a run goes on, so the window stays on its site", TraceLog);
    settingUp = true;
    bar_.SelectSite(LoadedRID_);
    settingUp = false;
    return true;
}

bool CommentsLogic::Synchronise(const std::string& caller) {
    try {
        if (fi_FormLoaded == 0) {
            settingUp = false;
            return true;
        }
        if (RunGoesOn()) return true;
        CommentsTrace("Synchronise():caller=" + caller, TraceStart);
        fi_SynchroniseStatus = caller == "ACTIVATE" ? 0 : 1;
        const int saved = SaveCommentIfDifferentSeasonSite();
        CommentsTrace(saved != 0 ? "SaveCommentIfDifferentSeasonSite():ok" : "SaveCommentIfDifferentSeasonSite():fail",
                      saved != 0 ? TraceLog : TraceError);
        const int changed = ConfigureNavigation(caller);
        // A text the user kept at the question (Cancel) is not replaced.
        if (changed <= 4 && fi_EditStatus == StatusClean) {
            LoadComment();
        } else {
            CommentsTrace("changed=" + std::to_string(changed) + ", so nothing to reload", TraceDetail1);
        }
        settingUp = false;
        CommentsTrace("/Synchronise()", TraceExit);
        return true;
    } catch (...) {
        CommentsError("Synchronise:" + caller);
        return false;
    }
}

int CommentsLogic::SaveCommentIfDifferentSeasonSite() {
    int ret = 0;
    bool moved = false;
    // Back to the season and site the other windows show: a failure on the
    // way must not leave the register on the loaded site.
    auto restore = [&] {
        if (!moved) return;
        moved = false;
        if (!program_.RestoreCurrentSeasonSite()) {
            CommentsTrace("SaveCommentIfDifferentSeasonSite():RestoreCurrentSeasonSite():fail", TraceError);
            return;
        }
        if (!program_.RefreshReadings()) {
            CommentsTrace("SaveCommentIfDifferentSeasonSite():RefreshReadings():fail", TraceError);
        }
    };
    try {
        CommentsTrace("SaveCommentIfDifferentSeasonSite():status=" + std::to_string(fi_EditStatus), TraceStart);
        if (fi_EditStatus == StatusClean) return 1;
        const long season = program_.SeasonRID();
        const long site = program_.SiteRID();
        if (LoadedRID_ <= 0 || LoadedSeasonRID_ <= 0) return 1;
        if (site == LoadedRID_ && season == LoadedSeasonRID_) return 1;
        const std::string text = Text();
        if (!AskYesNo(GetLanguageText(kSaveCommentForText) + " " + LoadedSiteName_ + kCrLf + " [" +
                      std::to_string(LoadedSeasonRID_) + "/" + std::to_string(LoadedRID_) + "]" + kCrLf + text)) {
            fi_EditStatus = StatusClean;
            return 1;
        }
        auto fail = [&](const std::string& step) {
            CommentsTrace("SaveCommentIfDifferentSeasonSite():" + step + "():fail, so ret=2 and Exit Function",
                          TraceError);
            restore();
            // The editor is about to show the new site's comment: the text
            // goes to the user rather than nowhere.
            MyMsgBox(GetLanguageText(kCommentNotSavedText) + " " + LoadedSiteName_ + kCrLf + kCrLf + text,
                     vbExclamation);
            fi_EditStatus = StatusClean;
            return 2;
        };
        program_.SaveCurrentSeasonSite();
        moved = true;
        if (!program_.FindYS(LoadedSeasonRID_, LoadedRID_)) return fail("FindYS");
        if (!program_.RefreshReadings()) return fail("RefreshReadings");
        if (!SaveComment()) return fail("SaveComment");
        if (season == LoadedSeasonRID_) program_.PrintCurrentRecord(LoadedRID_);
        moved = false;
        if (!program_.RestoreCurrentSeasonSite()) {
            CommentsTrace("SaveCommentIfDifferentSeasonSite():RestoreCurrentSeasonSite():fail", TraceError);
            return 2;
        }
        if (!program_.RefreshReadings()) {
            CommentsTrace("SaveCommentIfDifferentSeasonSite():RefreshReadings():fail", TraceError);
            return 2;
        }
        ret = 1;
        CommentsTrace("/SaveCommentIfDifferentSeasonSite():ret=1", TraceExit);
        return ret;
    } catch (...) {
        restore();
        CommentsError("SaveCommentIfDifferentSeasonSite");
        return ret;
    }
}

bool CommentsLogic::FindRecordAndLoadComment() {
    if (RunGoesOn()) return false;
    try {
        const long id = Get_Value(view_.Dates());
        CommentsTrace("FindRecordAndLoadComment():id=" + std::to_string(id), TraceStart);
        if (!SaveCommentIfDirty()) {
            ControlsEnable();
            return false;
        }
        if (!program_.FindID(id)) {
            CommentsTrace("FindID():fail:id=" + std::to_string(id), TraceLog);
            ControlsEnable();
            return false;
        }
        LoadComment();
        if (fi_SynchroniseStatus != 0) {
            ControlsEnable();
            return true;
        }
        program_.SetUserCurrentProfile();
        program_.SynchroniseAllForms("COMMENTS");
        ControlsEnable();
        CommentsTrace("/FindRecordAndLoadComment()", TraceExit);
        return true;
    } catch (...) {
        CommentsError("FindRecordAndLoadComment");
        return false;
    }
}

void CommentsLogic::LoadComment() {
    try {
        fi_Source = Get_Value(view_.Source());
        CommentsTrace("LoadComment():fi_Source=" + std::to_string(fi_Source), TraceStart);
        std::string text;
        bool copied = false;
        const bool site = program_.SiteRID() > 0;
        if (!site) {
            // No site, no comment of one: nothing is read or copied.
        } else if (fi_Source == SourceReadings) {
            const bool last = OnLast();
            if (last) program_.CopyCommentToReadings();
            const long id = Get_Value(view_.Dates());
            if (id > 0) text = program_.ReadingComment(id);
            if (last && text.empty()) {
                text = program_.SiteField("SITES.COMMENT");
                // Only a comment that stands in counts as copied: an empty
                // one would make every site change ask to save nothing.
                copied = !text.empty();
            }
        } else if (fi_Source >= SourceSite && fi_Source <= SourceHistory) {
            text = program_.SiteField(SiteFieldOfSource(fi_Source));
        }
        SetText(text);
        view_.SetCaption(program_.SiteNameAndFarm());
        LoadedSeasonRID_ = program_.SeasonRID();
        LoadedRID_ = program_.SiteRID();
        LoadedSiteName_ = program_.SiteFullName();
        loadedDateID_ = Get_Value(view_.Dates());
        if (copied) {
            fi_EditStatus = StatusCopied;
            Status(GetLanguageText(kCopiedFromLastWeekStatus), EditStatusColour(StatusCopied));
        } else {
            fi_EditStatus = StatusClean;
            Status("", static_cast<std::int32_t>(StatusColour(0)));
        }
        program_.CheckComments(0);
        ControlsEnable();
        CommentsTrace("/LoadComment()", TraceExit);
    } catch (...) {
        CommentsError("LoadComment");
    }
}

bool CommentsLogic::SaveCommentIfDirty() {
    CommentsTrace("SaveCommentIfDirty():status=" + std::to_string(fi_EditStatus), TraceStart);
    if (fi_EditStatus == StatusClean) return true;
    bool go = false;
    switch (AskYesNoCancel("Comment")) {
        case vbYes: go = SaveComment(); break;
        case vbNo:
            fi_EditStatus = StatusClean;
            go = true;
            break;
        default: go = false; break;
    }
    ControlsEnable();
    CommentsTrace("/SaveCommentIfDirty():status=" + std::to_string(fi_EditStatus), TraceExit);
    return go;
}

int CommentsLogic::WriteComment(const std::string& text) {
    switch (fi_Source) {
        case SourceReadings: {
            IListControl& dates = view_.Dates();
            const int index = dates.ListIndex();
            const long id = index >= 0 ? dates.ItemData(index) : -1;
            // The heading entry is no reading: writing there would land on
            // the newest reading's comment.
            if (index < 0 || id <= 0) {
                MyMsgBox(std::string("Date not selected") + kCrLf + "ListIndex=" + std::to_string(index) + kCrLf +
                         "ListCount=" + std::to_string(dates.ListCount()));
                return kNoDate;
            }
            bool ok = true;
            if (OnLast()) {
                ok = program_.SaveSiteField("SITES.COMMENT", text);
                if (ok) program_.RemoveFromToDoGroup(program_.SiteRID());
            }
            return program_.SaveReadingComment(id, text) && ok ? kWritten : kWriteFailed;
        }
        case SourceSite:
        case SourceTechs:
        case SourceHistory: return program_.SaveSiteField(SiteFieldOfSource(fi_Source), text) ? kWritten : kWriteFailed;
        default: return kWritten;
    }
}

bool CommentsLogic::SaveComment() {
    // The text stays in the window, to be saved after the run.
    if (RunHold::Busy()) {
        MyMsgBox(GetLanguageText(kTheCommentForText) + " " + LoadedSiteName_ + " " + GetLanguageText(kRunGoingOnText),
                 vbInformation);
        return false;
    }
    std::string text;
    try {
        fi_Source = Get_Value(view_.Source());
        text = Text();
        if (text.empty()) text = " ";
        CommentsTrace("SaveComment():fi_Source=" + std::to_string(fi_Source), TraceStart);
        const int written = WriteComment(text);
        if (written != kWritten) {
            // The text stays unsaved, so nothing is lost by a later load.
            CommentsTrace("SaveComment():fail, so the text stays unsaved", TraceError);
            if (written == kWriteFailed)
                MyMsgBox(GetLanguageText(kCommentNotSavedText) + " " + program_.SiteFullName(), vbExclamation);
            return false;
        }
        program_.CheckComments(0);
        fi_EditStatus = StatusClean;
        CommentsTrace("/SaveComment()", TraceExit);
        return true;
    } catch (...) {
        CommentsError("SaveComment:" + text);
        return false;
    }
}

}  // namespace terva
