#pragma once
// What the "File Transfer Services" window keeps and does, without the
// window: the binding between its boxes and the current service of the
// transfer object, the enabled states, the commands of its buttons and its
// event handlers. The window answers through IFtpServicesView.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/controls/progress.h"

namespace terva {

class CFtp;
class IListControl;
class IListViewControl;
class IPictureBox;

// Controls the logic enables, shows or captions, by the window's own names
// and index (-1 outside a control array).
struct FtpControl {
    std::string_view name;
    int index = -1;
};

class IFtpServicesView {
public:
    virtual ~IFtpServicesView() = default;
    // Txt_Service(0 to 7).
    virtual std::string ServiceText(int index) const = 0;
    // Setting a text raises the box's change event, as typing does.
    virtual void SetServiceText(int index, std::string_view text) = 0;
    // Check boxes by name: 0 unchecked, 1 checked, 2 grey.
    virtual int CheckValue(std::string_view name) const = 0;
    virtual void SetCheckValue(std::string_view name, int value) = 0;
    virtual void SetEnabled(const FtpControl& control, bool on) = 0;
    virtual void SetVisible(const FtpControl& control, bool on) = 0;
    virtual void SetCaption(const FtpControl& control, std::string_view caption) = 0;
    // The connection label: its caption on its back colour (RGB).
    virtual void SetConnectedLabel(std::string_view caption, std::uint32_t colour) = 0;
    // The name box's whole text selected, with the focus.
    virtual void SelectName() = 0;
    // Hides the window; it stays loaded.
    virtual void Hide() = 0;
    virtual std::intptr_t Handle() const = 0;
    virtual IListControl& Services() = 0;
    virtual IListControl& Protocols() = 0;
    virtual IListViewControl& RemoteFiles() = 0;
    // The progress display; null when the window has none.
    virtual IPictureBox* ProgressBox() = 0;
};

class FtpServicesLogic {
public:
    // The commands of Cmd_Doit by index.
    enum Command : int {
        CmdOk = 0,
        CmdCancel = 1,
        CmdAdd = 2,
        CmdRemove = 3,
        CmdList = 4,
        CmdDisconnect = 5,
        CmdDelete = 7,
        CmdNewFolder = 8,
        CmdRenameFolder = 9,
        CmdHelp = 10,
        CmdSave = 12,
    };

    FtpServicesLogic(CFtp& ftp, IFtpServicesView& view);
    ~FtpServicesLogic();
    FtpServicesLogic(const FtpServicesLogic&) = delete;
    FtpServicesLogic& operator=(const FtpServicesLogic&) = delete;

    // The protocol list, in order: caption and code.
    static const std::pair<const char*, std::int16_t>* ProtocolList(int& count);

    void Load();
    void Activate();
    void LoadRecord();
    bool SaveRecord();
    void SetChanged(bool changed);
    void EnableControls(bool busy);
    void Cmd_Doit_Click(int index);
    void Services_Click();
    void Services_Change(int index);
    void Anonymous_Click();
    // Lower case, log files sent and the protocol.
    void Flag_Click();
    void GetFolder_Click();
    void UseCurrentFolder_Click();
    void RemoteFiles_Click();
    void RemoteFiles_DblClick();
    // The close box: false keeps the window open.
    bool QueryUnload();
    // The window goes: the transfer object forgets its controls.
    void Unload();
    // Status texts of the transfer object, on the progress display.
    void Status(std::string_view text);

    bool Loading() const { return loading_; }
    bool Changed() const { return changed_; }
    bool Busy() const { return busy_; }
    const CProgress& Progress() const { return progress_; }

private:
    void RunCommand(int index);
    void Attach();
    std::int16_t SelectedProtocol();
    void SelectCurrentService();
    // Why the boxes cannot become the current service ("" when they can).
    std::string Refusal();
    void ErrorIn(std::string_view procedure);

    CFtp& ftp_;
    IFtpServicesView& view_;
    CProgress progress_;
    bool loading_ = false;
    bool changed_ = false;
    bool busy_ = false;
};

}  // namespace terva
