/*
 * Drives the services editor's logic through an in-memory window, with a real transfer client and
 * a real services file behind it. Tests write the services file, call Open, then act as the user:
 * they set a control in the fake and call the matching handler. Results show in the fake's
 * recorded control states, in the program's recorded messages and prompts, and in the file or
 * folders on disk. Setting a text raises its change event by itself, while list selections and
 * check boxes need their click handler called.
 */
#include "comms/transfer/ftp_services_editor.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/paths/file_paths.h"
#include "comms/transfer/cftp.h"
#include "support/fake_controls.h"
#include "support/fake_list_view.h"
#include "support/test_program.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

// Controls are keyed by name and index, such as "Txt_Service(6)"; a control outside an array has
// index -1, as in "Cmd_GetFolder(-1)".
std::string Key(const FtpControl& c) { return std::string(c.name) + "(" + std::to_string(c.index) + ")"; }

// The window's controls in memory; a text set raises its change event, as
// in the window.
class FakeServicesView : public IFtpServicesView {
public:
    // A box that was not set reads as empty text.
    std::string ServiceText(int index) const override {
        const auto it = texts.find(index);
        return it == texts.end() ? std::string() : it->second;
    }
    // The text is stored before the event goes out, so a handler that reads the box back sees the
    // new value. Texts the editor sets itself raise the event too, and it has to tell those from
    // typing.
    void SetServiceText(int index, std::string_view text) override {
        texts[index] = std::string(text);
        if (logic) logic->Services_Change(index);
    }
    int CheckValue(std::string_view name) const override {
        const auto it = checks.find(std::string(name));
        return it == checks.end() ? 0 : it->second;
    }
    // No event follows, so a test that ticks a box calls the click handler itself.
    void SetCheckValue(std::string_view name, int value) override { checks[std::string(name)] = value; }
    void SetEnabled(const FtpControl& c, bool on) override { enabled[Key(c)] = on; }
    void SetVisible(const FtpControl& c, bool on) override { visible[Key(c)] = on; }
    void SetCaption(const FtpControl& c, std::string_view caption) override { captions[Key(c)] = caption; }
    void SetConnectedLabel(std::string_view caption, std::uint32_t colour) override {
        connectedCaption = caption;
        connectedColour = colour;
    }
    void SelectName() override {
        // Lets a test make a command fail halfway, after it has started to change the window.
        if (failSelect) throw std::runtime_error("the name box is gone");
        ++nameSelected;
    }
    void Hide() override { hidden = true; }
    std::intptr_t Handle() const override { return 0; }
    IListControl& Services() override { return services; }
    IListControl& Protocols() override { return protocols; }
    IListViewControl& RemoteFiles() override { return files; }
    // The editor has to work without a progress picture.
    IPictureBox* ProgressBox() override { return nullptr; }

    // A control whose state was not set counts as off, so expecting false does not prove that the
    // editor switched it off.
    bool Enabled(std::string_view name, int index = -1) const {
        const auto it = enabled.find(std::string(name) + "(" + std::to_string(index) + ")");
        return it != enabled.end() && it->second;
    }

    // Not owned, and null until the logic exists, since the logic is built from this view.
    FtpServicesLogic* logic = nullptr;
    std::map<int, std::string> texts;
    std::map<std::string, int> checks;
    std::map<std::string, bool> enabled;
    std::map<std::string, bool> visible;
    std::map<std::string, std::string> captions;
    std::string connectedCaption;
    std::uint32_t connectedColour = 0;
    int nameSelected = 0;
    bool failSelect = false;
    bool hidden = false;
    test::FakeListControl services{ListKind::ListBox};
    test::FakeListControl protocols{ListKind::ComboBox, 2};
    test::FakeListView files;
};

class ServicesEditorTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // Just the folder is made here; each test writes its own services file before it opens the
        // editor.
        fs::create_directories(fs::path(SharedFullPath("x")).parent_path());
        program.SetNow(46000.5);
    }
    // An empty list still leaves a file, of no bytes, which is a different case from a missing
    // one.
    void WriteServices(const std::vector<FTPService>& list) {
        std::ofstream out(SharedFullPath(kServicesFileName), std::ios::binary);
        for (const FTPService& s : list) out << ServiceLine(s) << "\r\n";
    }
    // Builds a service on a folder, which needs no server; fields not set here keep the struct's
    // defaults.
    static FTPService Drive(const std::string& name, const std::string& root) {
        FTPService s;
        s.Name = name;
        s.ServerName = root;
        s.Protocol = ProtocolFolder;
        return s;
    }
    FtpServicesLogic& Open() {
        logic = std::make_unique<FtpServicesLogic>(ftp, view);
        // Joined before Load, so the change events raised while Load fills the boxes already reach
        // the logic.
        view.logic = logic.get();
        logic->Load();
        logic->Activate();
        return *logic;
    }
    std::string ServicesFile() { return test::ReadFile(SharedFullPath(kServicesFileName)); }

    CFtp ftp;
    FakeServicesView view;
    // Declared last, so it is destroyed before the client and the view it was built on.
    std::unique_ptr<FtpServicesLogic> logic;
};

TEST_F(ServicesEditorTest, EmptyServicesFileStartsWithANewService) {
    WriteServices({});
    FtpServicesLogic& editor = Open();
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown[0].text, "Adding a new service");
    ASSERT_EQ(view.services.ListCount(), 1);
    EXPECT_EQ(view.services.List(0), "Service 1");
    EXPECT_EQ(view.ServiceText(0), "Service 1");
    EXPECT_EQ(view.nameSelected, 1);
    // The boxes were filled by the editor, not typed in, so the service must not count as changed.
    EXPECT_FALSE(editor.Loading());
    EXPECT_FALSE(editor.Changed());
    // The protocol list, in its order.
    const std::vector<std::string> protocols = {
        "FTP", "SFTP (secure ftp)", "Wininet", "Drive (Google, DropBox, USB)", "HTTP", "IrriMax", "OpenWeather"};
    ASSERT_EQ(view.protocols.ListCount(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(view.protocols.List(i), protocols[static_cast<std::size_t>(i)]);
    // The list position is not the protocol's number; the entry's item data carries that.
    EXPECT_EQ(view.protocols.ItemData(3), ProtocolFolder);
}

TEST_F(ServicesEditorTest, TypingANameRenamesTheListEntryAtOnce) {
    WriteServices({Drive("North", "/n"), Drive("South", "/s")});
    FtpServicesLogic& editor = Open();
    ASSERT_EQ(view.services.ListIndex(), 0);
    EXPECT_EQ(view.ServiceText(1), "/n");
    // Button 12 stays off until something is edited, and turns on with the first change below.
    EXPECT_FALSE(view.Enabled("Cmd_Doit", 12));
    view.SetServiceText(0, "North farm");
    EXPECT_EQ(view.services.List(0), "North farm");
    EXPECT_EQ(view.services.ListIndex(), 0);
    EXPECT_TRUE(editor.Changed());
    EXPECT_TRUE(view.Enabled("Cmd_Doit", 12));
    // The service takes it at the next copy.
    EXPECT_EQ(ftp.ServiceName(), "North");
    // The selection alone raises no event here; the click handler is what copies the boxes into
    // the old service and loads the new one.
    view.services.SetListIndex(1);
    editor.Services_Click();
    // Service numbers start at 1 while list positions start at 0, so service 1 is list entry 0.
    EXPECT_EQ(ftp.FTPServiceName(1), "North farm");
    EXPECT_EQ(view.ServiceText(0), "South");
}

TEST_F(ServicesEditorTest, DriveProtocolShowsTheFolderButtonAndNoLogin) {
    FTPService ftpService = Drive("North", "host");
    // Starting from FTP makes the later switch to Drive visible as a change in the controls.
    ftpService.Protocol = ProtocolFtp;
    WriteServices({ftpService});
    FtpServicesLogic& editor = Open();
    // A key that is absent from the map reads as false here.
    EXPECT_FALSE(view.visible["Cmd_GetFolder(-1)"]);
    EXPECT_EQ(view.captions["Lbl_Service(1)"], "Server:");
    EXPECT_TRUE(view.Enabled("Txt_Service", 6));
    view.protocols.SetListIndex(3);
    editor.Flag_Click();
    editor.RemoteFiles_Click();
    EXPECT_TRUE(view.visible["Cmd_GetFolder(-1)"]);
    EXPECT_EQ(view.captions["Lbl_Service(1)"], "Drive:");
    // A folder needs no log-in, so those boxes go off, while box 1 stays on because it holds the
    // folder's path.
    for (const int box : {6, 2, 3, 4}) EXPECT_FALSE(view.Enabled("Txt_Service", box)) << box;
    EXPECT_FALSE(view.Enabled("Chk_Anonymous"));
    EXPECT_TRUE(view.Enabled("Txt_Service", 1));
}

TEST_F(ServicesEditorTest, AnonymousSwitchesBetweenLoginAndEmail) {
    FTPService s = Drive("North", "host");
    s.Protocol = ProtocolFtp;
    WriteServices({s});
    FtpServicesLogic& editor = Open();
    view.SetCheckValue("Chk_Anonymous", 1);
    editor.Anonymous_Click();
    // Box 4 takes the e-mail address; boxes 2 and 3 are the log-in, which an anonymous session
    // does not ask for.
    EXPECT_TRUE(view.Enabled("Txt_Service", 4));
    EXPECT_FALSE(view.Enabled("Txt_Service", 2));
    EXPECT_FALSE(view.Enabled("Txt_Service", 3));
}

TEST_F(ServicesEditorTest, FolderCommandsNeedARowAndChangeTheServersFolders) {
    const std::string root = program.Home() + "drive";
    fs::create_directories(root);
    WriteServices({Drive("Drive", root)});
    FtpServicesLogic& editor = Open();
    // Both commands act on the selected row, so without one they must stop at a single message.
    for (const int command : {FtpServicesLogic::CmdDelete, FtpServicesLogic::CmdRenameFolder}) {
        program.Messages().shown.clear();
        editor.Cmd_Doit_Click(command);
        ASSERT_EQ(program.Messages().shown.size(), 1U) << command;
        EXPECT_EQ(program.Messages().shown[0].text, "Select a file");
    }
    editor.Cmd_Doit_Click(FtpServicesLogic::CmdList);
    EXPECT_EQ(view.connectedCaption, root);
    // Red is in the lowest byte, then green, then blue: 153, 255 and 204 make 13434777.
    EXPECT_EQ(view.connectedColour, 153u | (255u << 8) | (204u << 16));

    // Queued before the command runs, because the prompt takes its answer from this queue instead
    // of waiting for a user.
    program.Messages().inputs = {std::string("reports")};
    editor.Cmd_Doit_Click(FtpServicesLogic::CmdNewFolder);
    EXPECT_EQ(program.Messages().prompts.back(), "Folder name");
    EXPECT_TRUE(fs::is_directory(root + "/reports"));
    // The single row is the new folder: the list was refreshed by the command, and the service's
    // top folder shows no parent row.
    ASSERT_EQ(view.files.RowCount(), 1);
    view.files.SelectRow(0);
    // Selecting a row in the fake tells the editor nothing, so the handler is called to update the
    // buttons.
    editor.RemoteFiles_Click();
    EXPECT_TRUE(view.Enabled("Cmd_Doit", 9));
    program.Messages().inputs = {std::string("archive")};
    editor.Cmd_Doit_Click(FtpServicesLogic::CmdRenameFolder);
    EXPECT_EQ(program.Messages().prompts.back(), "New name");
    EXPECT_TRUE(fs::is_directory(root + "/archive"));
    EXPECT_FALSE(fs::exists(root + "/reports"));
    // The new name shows without another List command, so the rename refreshes the rows too.
    EXPECT_EQ(view.files.RowText(0), "archive");

    // No to the question deletes nothing.
    view.files.SelectRow(0);
    editor.RemoteFiles_Click();
    program.Messages().answers = {vbNo};
    editor.Cmd_Doit_Click(FtpServicesLogic::CmdDelete);
    // The question has to name what would be deleted.
    EXPECT_NE(program.Messages().shown.back().text.find("archive"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(root + "/archive"));
    EXPECT_FALSE(editor.Busy());
    // Button 1 has to be off while no command is running.
    EXPECT_FALSE(view.Enabled("Cmd_Doit", 1));
}

TEST_F(ServicesEditorTest, OkWritesTheFileHidesAndTheCallerFollows) {
    WriteServices({Drive("North", "/n"), Drive("South", "/s")});
    FtpServicesLogic& editor = Open();
    view.services.SetListIndex(1);
    editor.Services_Click();
    // Typed after the click, so this text is still in the box alone; OK has to copy it into the
    // service before it writes the file.
    view.SetServiceText(1, "/south");
    editor.Cmd_Doit_Click(FtpServicesLogic::CmdOk);
    EXPECT_TRUE(view.hidden);
    // Name and server are neighbouring fields, so this match shows that the new path landed in the
    // right service.
    EXPECT_NE(ServicesFile().find("South~/south~"), std::string::npos) << ServicesFile();
    test::FakeListControl combo(ListKind::ComboBox, 2);
    ftp.LoadNames(combo);
    // The list is filled from the client, which remembers the service last chosen in the editor:
    // South, at position 1.
    EXPECT_EQ(combo.ListIndex(), 1);
}

TEST_F(ServicesEditorTest, NamesTheFileCannotHoldOrFindAreRefused) {
    WriteServices({Drive("North", "/n"), Drive("South", "/s")});
    FtpServicesLogic& editor = Open();
    const std::string before = ServicesFile();
    struct Case {
        int box;
        std::string text;
    };
    // The name may not be empty, blank or another service's name, where case does not count:
    // "south" clashes with "South". The ~ parts the fields of a line and a line break ends it, so
    // either one in any box would spoil the file when it is read back.
    const std::vector<Case> cases = {{0, ""}, {0, "  "}, {0, "south"}, {0, "a~b"}, {1, "x\r\ny"}, {5, "a~"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        program.Messages().shown.clear();
        // Kept so that the box can be restored and the next case starts from a valid service.
        const std::string kept = view.ServiceText(c.box);
        view.SetServiceText(c.box, c.text);
        editor.Cmd_Doit_Click(FtpServicesLogic::CmdOk);
        EXPECT_FALSE(view.hidden);
        EXPECT_EQ(program.Messages().shown.size(), 1U);
        // A refusal has to come before any writing, so the whole file is compared.
        EXPECT_EQ(ServicesFile(), before);
        // Nor can another service be clicked away to.
        view.services.SetListIndex(1);
        editor.Services_Click();
        // The refused click puts the selection back on entry 0, matching the client's service 1.
        // If the two drifted apart, the boxes would be copied into the wrong service.
        EXPECT_EQ(view.services.ListIndex(), 0);
        EXPECT_EQ(ftp.CurrentService(), 1);
        view.SetServiceText(c.box, kept);
    }
    // Not one of the refused names may have reached the service itself.
    EXPECT_EQ(ftp.FTPServiceName(1), "North");
}

TEST_F(ServicesEditorTest, TheNewServiceBoxReadsTheLanguageFile) {
    program.WriteFile("ENG.LNG", "header~\r\n63327~0~Nouveau service\r\n");
    WriteServices({});
    Open();
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown[0].text, "Nouveau service");
}

// The window's boxes and prompts are in the words of the language file,
// around the names they show.
TEST_F(ServicesEditorTest, TheBoxesAndPromptsReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n63327~0~Nouveau service\r\n63328~0~Choisir un fichier\r\n63329~0~Nom du dossier\r\n"
                      "63330~0~Nouveau nom\r\n63331~0~Un nom est requis.\r\n63332~0~Deja nomme\r\n"
                      "63333~0~Le service\r\n63334~0~ne peut etre garde :\r\n63335~0~Dossier initial =\r\n");
    const std::string root = program.Home() + "drive";
    fs::create_directories(root);
    WriteServices({Drive("North", root), Drive("South", "/s")});
    FtpServicesLogic& editor = Open();
    // The last two cases put the valid name North back, so those commands get as far as missing a
    // selected row. It also leaves a valid service for the List command after the loop.
    const struct {
        int box;
        std::string text;
        int command;
        std::string said;  // the box's text, or its start where a reason follows
    } cases[] = {
        {0, "", FtpServicesLogic::CmdOk, "Un nom est requis."},
        {0, "south", FtpServicesLogic::CmdOk, "Deja nomme south."},
        {0, "a~b", FtpServicesLogic::CmdOk, "Le service a~b ne peut etre garde : "},
        {0, "North", FtpServicesLogic::CmdDelete, "Choisir un fichier"},
        {0, "North", FtpServicesLogic::CmdRenameFolder, "Choisir un fichier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        program.Messages().shown.clear();
        view.SetServiceText(c.box, c.text);
        editor.Cmd_Doit_Click(c.command);
        ASSERT_EQ(program.Messages().shown.size(), 1U);
        // rfind with position 0 can match just at the start, so this tests for a prefix.
        EXPECT_EQ(program.Messages().shown[0].text.rfind(c.said, 0), 0U) << program.Messages().shown[0].text;
    }
    editor.Cmd_Doit_Click(FtpServicesLogic::CmdList);
    program.Messages().inputs = {std::string("reports")};
    editor.Cmd_Doit_Click(FtpServicesLogic::CmdNewFolder);
    EXPECT_EQ(program.Messages().prompts.back(), "Nom du dossier");
    ASSERT_EQ(view.files.RowCount(), 1);
    view.files.SelectRow(0);
    editor.RemoteFiles_Click();
    program.Messages().inputs = {std::string("archive")};
    editor.Cmd_Doit_Click(FtpServicesLogic::CmdRenameFolder);
    EXPECT_EQ(program.Messages().prompts.back(), "Nouveau nom");
    EXPECT_TRUE(fs::is_directory(root + "/archive"));
    // Answering No keeps the service's folder as it was; the test is after the wording of the
    // question.
    program.Messages().answers = {vbNo};
    program.Messages().shown.clear();
    editor.UseCurrentFolder_Click();
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown[0].text.rfind("Dossier initial = /", 0), 0U) << program.Messages().shown[0].text;
}

TEST_F(ServicesEditorTest, CloseBoxKeepsTypedEdits) {
    WriteServices({Drive("North", "/n")});
    FtpServicesLogic& editor = Open();
    view.SetServiceText(1, "/typed");
    // Closing the window saves what was typed, as OK does, and true lets the close go on.
    EXPECT_TRUE(editor.QueryUnload());
    EXPECT_NE(ServicesFile().find("North~/typed~"), std::string::npos) << ServicesFile();
    editor.Unload();
    // The client outlives the window, so it must let go of the window's list.
    EXPECT_EQ(ftp.ListView(), nullptr);
}

TEST_F(ServicesEditorTest, CommandThatErrsLeavesTheWindowUsable) {
    WriteServices({Drive("North", "/n")});
    FtpServicesLogic& editor = Open();
    // Switched on first, so the checks at the end can see the state that the failed command left
    // behind.
    editor.EnableControls(true);
    view.failSelect = true;
    editor.Cmd_Doit_Click(FtpServicesLogic::CmdAdd);
    // The exception is caught inside the command and reported under this name instead of reaching
    // the caller.
    EXPECT_TRUE(program.Shown("FftpServices:Command"));
    // A busy mark left set by the exception would keep the window from taking further commands.
    EXPECT_FALSE(editor.Busy());
    EXPECT_TRUE(view.Enabled("Cmd_Doit", 0));
    EXPECT_FALSE(view.Enabled("Cmd_Doit", 1));
}

// A loopback port nothing listens on: one the system just gave out, closed.
int ClosedLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    // 0 stands for failure, and the caller checks for it.
    if (s < 0) return 0;
    // The zeroed port asks the system to pick a free one, and getsockname then tells which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        // The port comes back in network byte order.
        port = ntohs(address.sin_port);
    }
    // The socket was bound but did not listen, so a connection to this port is refused at once
    // instead of timing out.
    close(s);
    return port;
}

TEST_F(ServicesEditorTest, AListThatCannotConnectSaysWhereAndWhy) {
    const int port = ClosedLoopbackPort();
    ASSERT_GT(port, 0);
    struct Case {
        const char* what;
        std::string server, user, password;
        std::int16_t anonymous;
        std::string status;  // what the status begins with
        std::string reason;  // and holds
        // Message boxes expected: settings that rule out a connection are told in the status
        // alone, while a failed attempt to connect also raises a box.
        std::size_t boxes;
    };
    const std::string refused = "Cannot connect to: 127.0.0.1 - ";
    const std::vector<Case> cases = {
        // The anonymous box greyed, as a new service has it.
        {"anonymous without an e-mail", "127.0.0.1", "grower", "pw", 2, refused,
         "an anonymous log-in needs an e-mail address", 0},
        {"a log-in without a password", "127.0.0.1", "grower", "", 0, refused,
         "the log-in needs a user name and a password", 0},
        {"no server", "", "grower", "pw", 0, "Cannot connect to: the service North - ", "no server is given", 0},
        {"nothing listening", "127.0.0.1", "grower", "pw", 0, refused + "Connection refused: ", "", 1},
    };
    // The first three cases fail on their settings before the port matters. The last one gets as
    // far as the port; its empty reason is found in any text, so there the status prefix does the
    // checking.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FTPService s;
        s.Name = "North";
        s.ServerName = c.server;
        s.Port = std::to_string(port);
        s.UserName = c.user;
        s.Password = c.password;
        s.LoginAnonymous = c.anonymous;
        WriteServices({s});
        // New objects for each case, so no service or session is carried over from the one before.
        CFtp fresh;
        FakeServicesView shown;
        FtpServicesLogic editor(fresh, shown);
        shown.logic = &editor;
        editor.Load();
        editor.Activate();
        // Drops anything shown while opening, so the count covers the List command alone.
        program.Messages().shown.clear();
        editor.Cmd_Doit_Click(FtpServicesLogic::CmdList);
        const std::string status = editor.Progress().StatusText();
        EXPECT_TRUE(status.starts_with(c.status)) << status;
        EXPECT_NE(status.find(c.reason), std::string::npos) << status;
        EXPECT_EQ(program.Messages().shown.size(), c.boxes);
        EXPECT_FALSE(fresh.Connected());
        EXPECT_FALSE(editor.Busy());
    }
}

}  // namespace
}  // namespace terva
