/*
 * Drives the window in which transfer services are edited and tried out. CFtp owns the services
 * and the connection, the view owns the controls, and this class moves values between them:
 * LoadRecord fills the boxes from the current service, SaveRecord checks them and writes them
 * back, and SaveFTPServices then stores them. Button clicks pass through Cmd_Doit_Click to
 * RunCommand. loading_ mutes the change events caused by the class's own updates, and busy_ marks
 * a remote command in progress, during which Cancel is the button to use.
 */
#include "comms/transfer/ftp_services_editor.h"

#include <array>
#include <cstdint>
#include <optional>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/case_text.h"
#include "base/text/trim_text.h"
#include "base/vb/rgb_colours.h"
#include "comms/transfer/cftp.h"
#include "runtime/controls/choosers.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "runtime/system/owner.h"
#include "runtime/system/questions.h"
#include "runtime/system/run_hold.h"

namespace terva {

namespace {

// The words of the window's boxes and prompts.
constexpr std::int32_t kRenameFolderCaption = 63309;
constexpr std::int32_t kAddingServiceText = 63327;
constexpr std::int32_t kSelectFileText = 63328;
constexpr std::int32_t kFolderNamePrompt = 63329;
constexpr std::int32_t kNewNamePrompt = 63330;
constexpr std::int32_t kNeedsANameText = 63331;
constexpr std::int32_t kAlreadyNamedText = 63332;
constexpr std::int32_t kTheServiceText = 63333;
constexpr std::int32_t kServiceNotKeptText = 63334;
constexpr std::int32_t kSetInitialFolderText = 63335;

// The order is that of the list on screen and differs from the codes: the drive entry is fourth
// but has code 5. Code must therefore go by item data, not by row.
constexpr std::array<std::pair<const char*, std::int16_t>, 7> kProtocols = {{
    {"FTP", ProtocolFtp},
    {"SFTP (secure ftp)", ProtocolSftp},
    {"Wininet", ProtocolWinInet},
    {"Drive (Google, DropBox, USB)", ProtocolFolder},
    {"HTTP", ProtocolHttp},
    {"IrriMax", ProtocolIrrimax},
    {"OpenWeather", ProtocolOpenWeather},
}};

constexpr std::string_view kAnonymous = "Chk_Anonymous";
constexpr std::string_view kLowerCase = "Chk_LowerCase";
constexpr std::string_view kLogFilesSent = "Chk_LogFilesSent";
constexpr std::string_view kZipFiles = "Chk_ZipFiles";

// Boxes of Txt_Service.
enum Box : int {
    // The values are the control indexes of the boxes, so they must match the view;
    // Services_Change receives the same numbers.
    BoxName = 0,
    BoxServer = 1,
    BoxUser = 2,
    BoxPassword = 3,
    BoxEmail = 4,
    BoxFolder = 5,
    BoxPort = 6,
    BoxNotes = 7
};

FtpControl Doit(int index) { return {"Cmd_Doit", index}; }
FtpControl TextBox(int index) { return {"Txt_Service", index}; }

std::int16_t Flag(int checkValue) { return static_cast<std::int16_t>(checkValue); }

}  // namespace

FtpServicesLogic::FtpServicesLogic(CFtp& ftp, IFtpServicesView& view) : ftp_(ftp), view_(view) {}

// Unload calls into both the view and CFtp, so both must outlive this object.
FtpServicesLogic::~FtpServicesLogic() { Unload(); }

const std::pair<const char*, std::int16_t>* FtpServicesLogic::ProtocolList(int& count) {
    count = static_cast<int>(kProtocols.size());
    return kProtocols.data();
}

void FtpServicesLogic::ErrorIn(std::string_view procedure) { ErrorReport("FftpServices:" + std::string(procedure)); }

void FtpServicesLogic::Load() {
    try {
        view_.Services().SetBackColor(StandardBackColour);
        view_.Protocols().SetBackColor(StandardBackColour);
        view_.Protocols().Clear();
        for (const auto& [caption, code] : kProtocols) {
            const int at = view_.Protocols().AddItem(caption);
            // Stores the protocol code with the row, which is what SelectedProtocol reads back.
            view_.Protocols().SetItemData(at, code);
        }
        progress_.Initialise(view_.ProgressBox(), 0, 0);
    } catch (...) {
        ErrorIn("Load");
    }
}

// Points CFtp's status, list and progress outputs at this window. The callbacks hold this object's
// address, so Unload has to undo the link before the object goes.
void FtpServicesLogic::Attach() {
    ftp_.Parent = [this](std::string_view text) { Status(text); };
    ftp_.ListView(&view_.RemoteFiles());
    ftp_.ConnectedStatusLabel = [this](bool, std::string_view caption, std::uint32_t colour) {
        view_.SetConnectedLabel(caption, colour);
    };
    ftp_.Progress(&progress_);
}

void FtpServicesLogic::Unload() {
    // Another window attaches its own; none of ours may stay behind.
    if (ftp_.ListView() == &view_.RemoteFiles()) {
        ftp_.ListView(nullptr);
        ftp_.ClearStatusConnections();
        ftp_.Progress(nullptr);
    }
}

void FtpServicesLogic::Status(std::string_view text) { progress_.Status(text, 0); }

void FtpServicesLogic::SelectCurrentService() { SetValue(view_.Services(), Variant(ftp_.CurrentService())); }

// Fills the service list and shows the current record. loading_ is on meanwhile, because filling
// and selecting would otherwise look like clicks and start a save of half-filled boxes. With no
// services yet, the user is told and a first one is added.
void FtpServicesLogic::Activate() {
    try {
        loading_ = true;
        ftp_.LoadNames(view_.Services());
        Attach();
        if (view_.Services().ListCount() == 0) {
            MyMsgBox(GetLanguageText(kAddingServiceText));
            RunCommand(CmdAdd);
            loading_ = false;
        } else {
            if (ftp_.CurrentServiceOK()) SelectCurrentService();
            LoadRecord();
            loading_ = false;
        }
        EnableControls(false);
    } catch (...) {
        loading_ = false;
        ErrorIn("Activate");
    }
}

std::int16_t FtpServicesLogic::SelectedProtocol() {
    const std::int32_t code = Get_Value(view_.Protocols());
    // With nothing selected the value is negative and is read as 0, the FTP code.
    return static_cast<std::int16_t>(code < 0 ? 0 : code);
}

void FtpServicesLogic::LoadRecord() {
    // The former value is restored rather than cleared, because Activate and the Add command call
    // this with loading_ already on and need it to stay on.
    const bool wasLoading = loading_;
    loading_ = true;
    try {
        if (ftp_.CurrentServiceOK()) {
            view_.SetServiceText(BoxName, ftp_.ServiceName());
            view_.SetServiceText(BoxServer, ftp_.ServiceServerName());
            view_.SetServiceText(BoxPort, ftp_.ServicePort());
            view_.SetServiceText(BoxUser, ftp_.ServiceUserName());
            view_.SetServiceText(BoxPassword, ftp_.ServicePassword());
            view_.SetServiceText(BoxEmail, ftp_.ServiceEmail());
            view_.SetServiceText(BoxFolder, ftp_.ServiceInitialFolder());
            view_.SetServiceText(BoxNotes, ftp_.ServiceNotes());
            SetValue(view_.Protocols(), Variant(ftp_.ServiceProtocol()));
            // Check boxes know 0, 1 and 2; files may hold -1 for on.
            auto check = [](std::int16_t flag) { return flag == 0 ? 0 : (flag == 2 ? 2 : 1); };
            view_.SetCheckValue(kAnonymous, check(ftp_.ServiceLoginAnonymous()));
            view_.SetCheckValue(kLowerCase, check(ftp_.ServiceLowercase()));
            view_.SetCheckValue(kLogFilesSent, check(ftp_.ServiceLogFilesSent()));
            view_.SetCheckValue(kZipFiles, check(ftp_.ServiceZipFiles()));
        } else {
            for (const int box : {BoxName, BoxServer, BoxPort, BoxUser, BoxPassword, BoxEmail, BoxFolder}) {
                view_.SetServiceText(box, "");
            }
            // With no current service the form shows neutral defaults: FTP, a grey anonymous box
            // and logging of sent files on.
            SetValue(view_.Protocols(), Variant(0));
            view_.SetCheckValue(kAnonymous, 2);
            view_.SetCheckValue(kLowerCase, 0);
            view_.SetCheckValue(kLogFilesSent, 1);
            view_.SetCheckValue(kZipFiles, 0);
        }
    } catch (...) {
        ErrorIn("LoadRecord");
    }
    loading_ = wasLoading;
}

// Returns the reason why the typed values cannot be kept, or an empty text when they can. It
// builds a service from the boxes only to test it, so nothing in CFtp changes.
std::string FtpServicesLogic::Refusal() {
    FTPService candidate;
    candidate.Name = view_.ServiceText(BoxName);
    candidate.ServerName = view_.ServiceText(BoxServer);
    candidate.Port = view_.ServiceText(BoxPort);
    candidate.UserName = view_.ServiceText(BoxUser);
    candidate.Password = view_.ServiceText(BoxPassword);
    candidate.Email = view_.ServiceText(BoxEmail);
    candidate.InitialFolder = view_.ServiceText(BoxFolder);
    candidate.Notes = view_.ServiceText(BoxNotes);
    const std::string_view name = TrimView(candidate.Name);
    // The services are found by name: an empty or a second name would pick
    // the wrong one.
    if (name.empty()) return GetLanguageText(kNeedsANameText);
    // Services count from 1. The current one is left out, or an unchanged name would clash with
    // itself; "Office" and "OFFICE" count as the same name.
    for (int i = 1; i <= ftp_.FTPServiceCount(); ++i) {
        if (i != ftp_.CurrentService() && EqualNoCase(ftp_.FTPServiceName(i), name)) {
            return GetLanguageText(kAlreadyNamedText) + " " + std::string(name) + ".";
        }
    }
    const std::string why = UnwritableServiceField(candidate);
    return why.empty() ? std::string()
                       : GetLanguageText(kTheServiceText) + " " + std::string(name) + " " +
                             GetLanguageText(kServiceNotKeptText) + " " + why + ".";
}

// Copies the boxes into the current service in memory; writing the file is a separate step for the
// caller. The check runs before the first assignment, so a refused record changes nothing. False
// means the caller must not go on to another service or close.
bool FtpServicesLogic::SaveRecord() {
    try {
        // Nothing to keep is not a failure, so commands that save first can continue.
        if (!ftp_.CurrentServiceOK()) return true;
        const std::string refused = Refusal();
        if (!refused.empty()) {
            MyMsgBox(refused, vbExclamation);
            return false;
        }
        ftp_.ServiceName(view_.ServiceText(BoxName));
        ftp_.ServiceServerName(view_.ServiceText(BoxServer));
        ftp_.ServicePort(view_.ServiceText(BoxPort));
        ftp_.ServiceUserName(view_.ServiceText(BoxUser));
        ftp_.ServicePassword(view_.ServiceText(BoxPassword));
        ftp_.ServiceEmail(view_.ServiceText(BoxEmail));
        ftp_.ServiceInitialFolder(view_.ServiceText(BoxFolder));
        ftp_.ServiceProtocol(SelectedProtocol());
        ftp_.ServiceLoginAnonymous(Flag(view_.CheckValue(kAnonymous)));
        ftp_.ServiceLowercase(Flag(view_.CheckValue(kLowerCase)));
        ftp_.ServiceLogFilesSent(Flag(view_.CheckValue(kLogFilesSent)));
        ftp_.ServiceZipFiles(Flag(view_.CheckValue(kZipFiles)));
        ftp_.ServiceNotes(view_.ServiceText(BoxNotes));
        return true;
    } catch (...) {
        ErrorIn("SaveRecord");
        return false;
    }
}

// Save is offered only after an edit. EnableControls leaves that button alone, so its state is
// governed here.
void FtpServicesLogic::SetChanged(bool changed) {
    changed_ = changed;
    view_.SetEnabled(Doit(CmdSave), changed);
}

// Recomputes the controls from the present state: busy or not, connected or not, the selected row
// and the chosen protocol. Call it after a change to one of these. It also records busy_, which
// QueryUnload and RemoteFiles_Click read.
void FtpServicesLogic::EnableControls(bool busy) {
    try {
        busy_ = busy;
        // Taken from the list on screen, so a protocol choice takes effect before it is saved.
        const std::int16_t p = SelectedProtocol();
        IListControl& services = view_.Services();
        const bool haveServices = services.ListCount() > 0;
        const bool connected = ftp_.Connected();
        IListViewControl& files = view_.RemoteFiles();
        const int row = files.SelectedRow();
        const std::string rowText = row >= 0 ? files.RowText(row) : std::string();
        // The entries "." and ".." stand for folders on the way, not for items that can be deleted
        // or renamed.
        const bool fileRow = row >= 0 && rowText != "." && rowText != "..";
        for (const int c : {CmdOk, CmdAdd, CmdHelp}) view_.SetEnabled(Doit(c), !busy);
        view_.SetEnabled(Doit(CmdRemove), !busy && haveServices && services.ListIndex() >= 0);
        view_.SetEnabled(Doit(CmdList), !busy && haveServices);
        view_.SetEnabled(Doit(CmdDelete), !busy && fileRow && connected);
        view_.SetEnabled(Doit(CmdRenameFolder), !busy && fileRow && connected);
        view_.SetEnabled(Doit(CmdNewFolder), !busy && connected);
        view_.SetEnabled(Doit(CmdDisconnect), !busy && connected);
        // Enabled exactly when the other commands are not, so that a waiting command can be
        // stopped.
        view_.SetEnabled(Doit(CmdCancel), busy);
        const bool current = ftp_.CurrentServiceOK();
        for (const int box : {BoxName, BoxServer, BoxFolder}) view_.SetEnabled(TextBox(box), current);
        const bool drive = p == ProtocolFolder;
        view_.SetVisible({"Cmd_GetFolder"}, drive);
        view_.SetEnabled({"Cmd_GetFolder"}, !busy);
        view_.SetCaption({"Lbl_Service", 1}, drive ? "Drive:" : "Server:");
        // A drive service has no login, so port, user, password and the anonymous box are disabled
        // for it.
        const bool login = current && !drive;
        for (const int box : {BoxPort, BoxUser, BoxPassword}) view_.SetEnabled(TextBox(box), login);
        view_.SetEnabled({kAnonymous}, login);
        view_.SetEnabled(TextBox(BoxEmail), login && view_.CheckValue(kAnonymous) != 0);
    } catch (...) {
        ErrorIn("EnableControls");
    }
}

// Entry point of the command buttons. It takes the hold where one is needed, runs the command,
// reports an exception and finally puts the controls back to idle.
void FtpServicesLogic::Cmd_Doit_Click(int index) {
    try {
        // The remote commands let events through while they wait on the
        // service, whose connection is the program's one.
        std::optional<RunHold> hold;
        // Cancel is left out on purpose: it must get through while one of these commands holds the
        // run. The hold ends with the try block, also when the command throws.
        if (index == CmdList || index == CmdDelete || index == CmdNewFolder || index == CmdRenameFolder) {
            hold.emplace(this, "Remote", [this] { ftp_.UserCancel(true); });
            // Leaves without EnableControls(false), so the busy state of the command already
            // running is not disturbed.
            if (!*hold) return;
        }
        RunCommand(index);
    } catch (...) {
        ErrorIn("Command");
    }
    // Also after an error: the window never stays busy with only Cancel.
    EnableControls(false);
}

void FtpServicesLogic::RunCommand(int index) {
    switch (index) {
        case CmdOk:
            ftp_.PublicDisconnect();
            // Hidden only once the file holds the services.
            if (SaveRecord() && ftp_.SaveFTPServices()) view_.Hide();
            break;
        case CmdCancel:
            ftp_.UserCancel(true);
            EnableControls(false);
            break;
        case CmdAdd:
            // The boxes are about to be filled from the new service, so what was typed for the
            // present one is saved first; if it is refused, nothing is added.
            if (!SaveRecord()) break;
            ftp_.AddNew();
            loading_ = true;
            ftp_.LoadNames(view_.Services());
            SelectCurrentService();
            LoadRecord();
            loading_ = false;
            view_.SelectName();
            break;
        case CmdRemove:
            // No save comes first, because the boxes belong to the service being removed.
            ftp_.DeleteService();
            loading_ = true;
            ftp_.LoadNames(view_.Services());
            SelectCurrentService();
            loading_ = false;
            // loading_ is already off here, but LoadRecord switches it on for itself.
            LoadRecord();
            break;
        case CmdList: {
            // The service is set up by name from the stored data, so edits have to be kept before
            // the connection is made.
            if (!SaveRecord()) break;
            if (!ftp_.SaveFTPServices()) break;
            IListControl& services = view_.Services();
            const int at = services.ListIndex();
            // Busy from the log-in on: a server that does not answer keeps
            // it waiting, and Cancel stops it.
            EnableControls(true);
            // Lets events through while the login waits, so that a click on Cancel is handled.
            ftp_.PumpDuringLogIn = true;
            const bool configured = ftp_.ConfigureService(at >= 0 ? services.List(at) : std::string(), true);
            ftp_.PumpDuringLogIn = false;
            if (!configured) break;
            // Reached only after a successful setup. The controls return to idle in
            // Cmd_Doit_Click.
            ftp_.GetDirectoryListView();
            break;
        }
        case CmdDisconnect:
            if (SaveRecord()) ftp_.PublicDisconnect();
            break;
        case CmdDelete: {
            // The file name is read once, before the question and the busy state, so the item
            // confirmed is the item deleted.
            const std::string file = ftp_.CurrentFile();
            if (file.empty()) {
                MyMsgBox(GetLanguageText(kSelectFileText));
                break;
            }
            if (!AskAreYouSure(file)) break;
            EnableControls(true);
            ftp_.DeleteFile(file);
            // The list is read again whatever the outcome, so it shows what the server really
            // holds.
            ftp_.GetDirectoryListView();
            break;
        }
        case CmdNewFolder: {
            const std::string name = InputBox(GetLanguageText(kFolderNamePrompt));
            // An empty answer covers both a cancelled and a blank prompt; neither reaches the
            // server.
            if (name.empty()) break;
            EnableControls(true);
            ftp_.CreateDirectory(name);
            ftp_.GetDirectoryListView();
            break;
        }
        case CmdRenameFolder: {
            const std::string file = ftp_.CurrentFile();
            if (file.empty()) {
                MyMsgBox(GetLanguageText(kSelectFileText));
                break;
            }
            // The caption doubles as the prompt's title, where the "&" that marks a shortcut
            // letter would show: "&Rename" becomes "Rename".
            std::string title;
            for (char c : GetLanguageText(kRenameFolderCaption))
                if (c != '&') title += c;
            const std::string name = InputBox(GetLanguageText(kNewNamePrompt), title, file);
            if (name.empty()) break;
            EnableControls(true);
            ftp_.RenameFile(file, name);
            ftp_.GetDirectoryListView();
            break;
        }
        case CmdHelp: ShowHelp("ftp"); break;
        case CmdSave:
            if (SaveRecord()) ftp_.SaveFTPServices();
            break;
        default: break;
    }
}

// Switches to the clicked service, but saves the present one first. If that is refused, the
// selection jumps back so that list and boxes keep showing the same service.
void FtpServicesLogic::Services_Click() {
    try {
        if (loading_) return;
        // Remembered before the save, while the list still shows what the user clicked. Rows count
        // from 0 and services from 1, so row 2 is service 3.
        const int clicked = view_.Services().ListIndex();
        if (SaveRecord()) {
            ftp_.CurrentService(static_cast<std::int16_t>(clicked + 1));
            LoadRecord();
        } else {
            // The boxes stay with the service they belong to.
            loading_ = true;
            SelectCurrentService();
            loading_ = false;
        }
    } catch (...) {
        loading_ = false;
        ErrorIn("Services_Click");
    }
    EnableControls(false);
}

// Marks the record as edited and, for the name box, renames the row in the list as the user types.
void FtpServicesLogic::Services_Change(int index) {
    try {
        if (loading_) return;
        SetChanged(true);
        if (index != BoxName) return;
        IListControl& services = view_.Services();
        const int at = services.ListIndex();
        if (at < 0) return;
        // Must be read before the row is removed: the item data goes with the row and is set again
        // on the new one.
        const std::int32_t data = services.ItemData(at);
        // Removing and selecting rows may raise a click, which would save and reload the record in
        // the middle of typing.
        loading_ = true;
        services.RemoveItem(at);
        services.AddItem(view_.ServiceText(BoxName), at);
        services.SetItemData(at, data);
        services.SetListIndex(at);
        loading_ = false;
    } catch (...) {
        loading_ = false;
        ErrorIn("Services_Change");
    }
}

// Reacts to the user's click at once; while LoadRecord sets the box, the call is ignored.
void FtpServicesLogic::Anonymous_Click() {
    if (loading_) return;
    SetChanged(true);
    const int value = view_.CheckValue(kAnonymous);
    view_.SetEnabled(TextBox(BoxUser), value == 0);
    view_.SetEnabled(TextBox(BoxPassword), value == 0);
    view_.SetEnabled(TextBox(BoxEmail), value == 1);
}

void FtpServicesLogic::Flag_Click() {
    if (loading_) return;
    SetChanged(true);
}

void FtpServicesLogic::GetFolder_Click() {
    try {
        // For a drive service the server box holds the folder path, so it gives the chooser its
        // starting point and takes the result. A cancelled choice leaves the box as it was.
        std::string folder = view_.ServiceText(BoxServer);
        if (ChooseFolder(view_.Handle(), folder, "Drive")) view_.SetServiceText(BoxServer, folder);
    } catch (...) {
        ErrorIn("Command");
    }
}

// Only fills the box; the folder becomes part of the service with the next save.
void FtpServicesLogic::UseCurrentFolder_Click() {
    if (AskYesNo(GetLanguageText(kSetInitialFolderText) + " " + ftp_.CurrentFolder()))
        view_.SetServiceText(BoxFolder, ftp_.CurrentFolder());
}

void FtpServicesLogic::RemoteFiles_Click() {
    // Passing busy_ on refreshes the row-dependent buttons without ending the busy state of a
    // running command.
    EnableControls(busy_);
    ftp_.ListViewClick();
}

void FtpServicesLogic::RemoteFiles_DblClick() {
    try {
        ftp_.ListViewDoubleClick();
    } catch (...) {
        ErrorIn("ListViewRemoteFiles_DblClick");
    }
}

// Returns whether the window may close. An exception is reported and still lets it close, so an
// error cannot lock the user in.
bool FtpServicesLogic::QueryUnload() {
    try {
        // The window stays while a command waits on the service: closing
        // asks it to stop, as Cancel does.
        if (busy_) {
            // This only asks the command to stop. The user closes again once it has ended and the
            // controls are idle.
            ftp_.UserCancel(true);
            return false;
        }
        ftp_.PublicDisconnect();
        // What was typed is kept as Ok keeps it; a name that cannot be kept
        // keeps the window open.
        if (!SaveRecord()) return false;
        ftp_.SaveFTPServices();
    } catch (...) {
        ErrorIn("QueryUnload");
    }
    return true;
}

}  // namespace terva
