/*
 * Runs the pending command once, then returns to idle. Activate calls DoCommand, which hands this
 * object to the upload as its status display; a Cancel click during the run reaches that upload
 * through frm_process. The upload and the post window are found through global pointers that start
 * null, and DoCommand checks them before use.
 */
#include "windows/command_window.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"
#include "runtime/controls/progress.h"
#include "runtime/language/language.h"
#include "runtime/system/run_hold.h"
#include "seasons/site_lists.h"

namespace terva {

namespace {

constexpr int kScale = 100;
constexpr std::uint32_t kBlue = 0xFF0000;  // RGB(0, 0, 255)
constexpr std::int32_t kUploadFailedText = 45002;

void Trace(std::string_view text) { ProcedureTraceL(TraceSynchronise, "FCommand", TraceLog, text); }

}  // namespace

// Returns the pointer by reference, so assigning to the result of the call is what sets it.
ILoggerUpload*& LoggerUpload() {
    static ILoggerUpload* upload = nullptr;
    return upload;
}

PostReadingsWindowSlot& ThePostReadingsWindowSlot() {
    static PostReadingsWindowSlot slot;
    return slot;
}

IPostReadingsWindow*& PostReadingsWindow() {
    static IPostReadingsWindow* window = nullptr;
    return window;
}

CommandLogic::CommandLogic(ITextControl& status, IPictureBox& progress) : status_(status), progress_(progress) {}

void CommandLogic::Activate() {
    Trace("Activate");
    // A box shown while the command runs hands the focus back here; the
    // command already running must not start again.
    if (fi_DoingProcess) return;
    DoCommand();
    if (unload) unload();
}

void CommandLogic::DoCommand() {
    const int command = fi_Command;
    // A return in here leaves only the lambda: the resets below still run, so an upload refused by
    // RunHold is dropped, not kept for later.
    Guarded(fmt::format("FCommand:DoCommand: {}", command), [&] {
        Trace(fmt::format("DoCommand():command={}:doing={}", fi_Command, fi_DoingProcess));
        if (fi_Command == CommandNone) {
            Trace(", so Unload form");
            return;
        }
        // Another window's run goes on: the upload starts nothing, and says nothing.
        if (fi_Command == CommandUploadAndPost && !RunHold::MayStart(this, "Upload")) return;
        fi_DoingProcess = true;
        if (fi_Command == CommandUploadAndPost) {
            // Set before UploadLogger starts, because Cmd_Cancel_Click needs it while that call is
            // still running.
            frm_process = LoggerUpload();
            Status("Uploading...");
            const bool uploaded = frm_process != nullptr && frm_process->UploadLogger(*this);
            if (uploaded) {
                IPostReadingsWindow* post = PostReadingsWindow();
                if (post != nullptr && !post->Displayed()) post->ShowModal();
            } else {
                Trace("UploadLogger():fail");
                // The upload's own box says what to do; a second one adds nothing.
                if (frm_process == nullptr || !frm_process->FailureTold()) MyMsgBox(GetLanguageText(kUploadFailedText));
            }
        }
    });
    fi_Command = CommandNone;
    fi_DoingProcess = false;
    frm_process = nullptr;
    Guarded("FCommand:Status", [&] { Status(""); });
    Trace("DoCommand():end");
}

// During a run Cancel only passes the request on and the window stays; it closes once DoCommand
// has returned to Activate. When idle, the window is hidden, not unloaded.
void CommandLogic::Cmd_Cancel_Click() {
    if (fi_DoingProcess) {
        if (frm_process != nullptr) frm_process->Cancel();
        return;
    }
    if (hide) hide();
}

void CommandLogic::Status(std::string_view text) { SetLabelStatus(status_, text); }

// ProcessStatus paints only from the left edge up to its value, so a longer bar drawn earlier
// stays visible until this wipes the whole box.
void CommandLogic::ClearProcessStatus() {
    progress_.FillRect(0, 0, progress_.ScaleWidth(), progress_.ScaleHeight(), progress_.ButtonFaceColour());
}

void CommandLogic::ProcessStatus(double completion) {
    if (completion < 0 || completion > kScale) return;
    // The bar is drawn on a scale of 100 across.
    const double across = std::min(completion * kScale, static_cast<double>(kScale));
    // Adding 0.5 rounds to the nearest unit: 0.25 done in a box 150 wide gives across 25, then
    // 37.5 + 0.5, so the bar ends at 38.
    const int right = static_cast<int>(across * progress_.ScaleWidth() / kScale + 0.5);
    progress_.FillRect(0, 0, right, progress_.ScaleHeight(), kBlue);
}

}  // namespace terva
