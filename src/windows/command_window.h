#pragma once
// "Terva Command": a small modal window that runs one command when it
// becomes active, shows the command's status and progress, offers Cancel
// and closes when the command is over. The one command uploads a logger's
// readings into a post file, then opens the post readings window.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace terva {

class IPictureBox;
class ITextControl;

enum CommandCode : int { CommandNone = 0, CommandUploadAndPost = 1 };

// Where the upload shows its status and progress while it works for another
// window.
class ICommandStatus {
public:
    virtual ~ICommandStatus() = default;
    virtual void Status(std::string_view text) = 0;
    virtual void ClearProcessStatus() = 0;
    // The fraction done, 0 to 1.
    virtual void ProcessStatus(double completion) = 0;
};

// The logger upload, as the readings intake offers it.
class ILoggerUpload {
public:
    virtual ~ILoggerUpload() = default;
    // Uploads into a post file, reporting to parent; true when it succeeded.
    virtual bool UploadLogger(ICommandStatus& parent) = 0;
    // Asks the running upload to stop.
    virtual void Cancel() = 0;
    // The last upload failed and already told the user why in a box.
    virtual bool FailureTold() const { return false; }
};

// The post readings window.
class IPostReadingsWindow {
public:
    virtual ~IPostReadingsWindow() = default;
    virtual bool Displayed() = 0;
    virtual void ShowModal() = 0;
    // Chooses the post file (a path or a name in the window's current
    // post-file folder) that the window shows selected next.
    virtual void SelectPostFile(const std::string& path) {}
};

// The post readings window as the program reaches it: set at start-up; the
// main window gives it the window's routines (none without a main window).
class PostReadingsWindowSlot : public IPostReadingsWindow {
public:
    bool Displayed() override { return displayed && displayed(); }
    void ShowModal() override {
        if (showModal) showModal();
    }
    void SelectPostFile(const std::string& path) override {
        if (selectPostFile) selectPostFile(path);
    }
    std::function<bool()> displayed;
    std::function<void()> showModal;
    std::function<void(const std::string&)> selectPostFile;
};
PostReadingsWindowSlot& ThePostReadingsWindowSlot();

// Set by the intake and the post window when they load; unset, an upload
// cannot start and the post window is not shown.
ILoggerUpload*& LoggerUpload();
IPostReadingsWindow*& PostReadingsWindow();

class CommandLogic : public ICommandStatus {
public:
    CommandLogic(ITextControl& status, IPictureBox& progress);

    void SetCommand(int command) { fi_Command = command; }
    int Command() const { return fi_Command; }
    bool DoingProcess() const { return fi_DoingProcess; }

    // Runs the command, then the window closes.
    void Activate();
    void DoCommand();
    void Cmd_Cancel_Click();

    void Status(std::string_view text) override;
    void ClearProcessStatus() override;
    void ProcessStatus(double completion) override;

    // Set by the window.
    std::function<void()> unload;
    std::function<void()> hide;

private:
    ITextControl& status_;
    IPictureBox& progress_;
    int fi_Command = CommandNone;
    bool fi_DoingProcess = false;
    ILoggerUpload* frm_process = nullptr;
};

}  // namespace terva
