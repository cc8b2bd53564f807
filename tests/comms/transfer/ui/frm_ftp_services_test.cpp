// The "File Transfer Services" window as a new user meets it: an empty
// program folder, a service added for the FTP server the tests start, its
// folders listed and walked, the initial folder taken from the browser.
#include "comms/transfer/ui/frm_ftp_services.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/curl_carrier.h"
#include "runtime/controls/progress.h"
#include "runtime/system/run_hold.h"
#include "runtime/ui/qt_picture_box.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/press.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

std::string PeerFile(const std::string& name) {
    const char* dir = std::getenv("TERVA_PEERS_DIR");
    if (!dir) return {};
    std::string text = test::ReadFile(std::string(dir) + "/" + name);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

class FtpServicesWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        fs::create_directories(fs::path(SharedFullPath("x")).parent_path());
        program.SetNow(46000.5);
    }
    QImage Grab(QWidget& w, const std::string& name) {
        QApplication::processEvents();
        QImage image = w.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/frm_FTPServices_" + name + ".png"));
        return image;
    }
    // The colour at the middle of a widget, in the window's grab.
    static QColor ColourAt(const QImage& image, QWidget& window, QWidget& widget, QPoint offset = {4, 4}) {
        const QPoint at = widget.mapTo(&window, offset) * image.devicePixelRatio();
        return image.pixelColor(at);
    }
    static void Type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        box->insert(text);
    }

    CFtp ftp;
};

TEST_F(FtpServicesWindowTest, CaptionsComeFromTheShippedLanguageFile) {
    frm_FTPServices w(ftp);
    w.show();
    EXPECT_EQ(w.windowTitle().right(22), "File Transfer Services");
    for (QWidget* control : w.findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
        EXPECT_FALSE(text.startsWith("NT")) << control->objectName().toStdString();
    }
    EXPECT_EQ(w.Cmd_Doit[4]->text(), "&List");
    EXPECT_EQ(w.Cmd_Doit[4]->objectName(), "Cmd_Doit");
    EXPECT_EQ(w.Cmd_Doit[4]->property("Index").toInt(), 4);
    EXPECT_EQ(w.Cmd_UseCurrentFolder->toolTip(), "Make current folder the initial folder");
    EXPECT_EQ(w.Chk_LowerCase->text(), "Lower case file names");
    // A new program folder offers its first service, without a box.
    EXPECT_TRUE(program.Messages().shown.empty());
    ASSERT_EQ(w.Lst_Services->count(), 1);
    EXPECT_EQ(w.Lst_Services->item(0)->text(), "Service 1");
    EXPECT_EQ(w.Txt_Service[0]->text(), "Service 1");
    EXPECT_EQ(w.Cmb_Protocol->count(), 7);
    EXPECT_EQ(w.Cmb_Protocol->itemText(3), "Drive (Google, DropBox, USB)");
    w.close();
}

TEST_F(FtpServicesWindowTest, SmallestSizeKeepsEveryControlInside) {
    frm_FTPServices w(ftp);
    w.show();
    w.resize(10, 10);
    QApplication::processEvents();
    test::ExpectControlsInsideWithWholeCaptions(w);
    Grab(w, "smallest");
    w.close();
}

TEST_F(FtpServicesWindowTest, DriveProtocolShowsTheFolderButtonAfterAClick) {
    frm_FTPServices w(ftp);
    w.show();
    EXPECT_FALSE(w.Cmd_GetFolder->isVisible());
    w.Cmb_Protocol->setCurrentIndex(3);
    // Any command sets the states anew: Save, enabled by the change.
    ASSERT_TRUE(w.Cmd_Doit[12]->isEnabled());
    test::Press(w, "Save");
    EXPECT_TRUE(w.Cmd_GetFolder->isVisible());
    EXPECT_EQ(w.Lbl_Service1->text(), "Drive:");
    for (const int box : {6, 2, 3, 4}) EXPECT_FALSE(w.Txt_Service[static_cast<std::size_t>(box)]->isEnabled()) << box;
    EXPECT_FALSE(w.Chk_Anonymous->isEnabled());
    Grab(w, "drive");
    w.close();
}

// A loopback port nothing listens on: one the system just gave out, closed.
int ClosedLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(s);
    return port;
}

// Dark pixels of the text drawn in the status strip.
int TextPixels(const QImage& strip) {
    int dark = 0;
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) dark += qGray(strip.pixel(x, y)) < 96 ? 1 : 0;
    }
    return dark;
}

TEST_F(FtpServicesWindowTest, ListingAServerThatCannotBeReachedSaysWhyInTheStatusStrip) {
    const int port = ClosedLoopbackPort();
    ASSERT_GT(port, 0);
    frm_FTPServices w(ftp);
    w.show();
    Type(w.Txt_Service[1], "127.0.0.1");
    Type(w.Txt_Service[6], QString::number(port));
    // No user name or password yet, as a new service has them.
    ASSERT_EQ(w.Chk_Anonymous->checkState(), Qt::Unchecked);
    test::Press(w, "List");
    EXPECT_EQ(w.Logic().Progress().StatusText(),
              "Cannot connect to: 127.0.0.1 - the log-in needs a user name and a password");
    QImage image = Grab(w, "no_login");
    // The strip in its colour of a status text, not the grey of an empty one.
    EXPECT_EQ(ColourAt(image, w, *w.Pic_Progress, {w.Pic_Progress->width() - 2, w.Pic_Progress->height() - 2}),
              ToQColor(CProgress::EmptyColour));
    EXPECT_GT(TextPixels(w.Pic_Progress->Image()), 50);
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_TRUE(w.Cmd_Doit[4]->isEnabled());

    // A log-in with a name and a password: nothing answers at the port.
    Type(w.Txt_Service[2], "grower");
    Type(w.Txt_Service[3], "pw1234");
    test::Press(w, "List");
    const std::string status = w.Logic().Progress().StatusText();
    EXPECT_TRUE(status.starts_with("Cannot connect to: 127.0.0.1 - Connection refused: ")) << status;
    Grab(w, "refused");
    EXPECT_GT(TextPixels(w.Pic_Progress->Image()), 50);
    EXPECT_TRUE(w.Cmd_Doit[4]->isEnabled());
    EXPECT_FALSE(w.Cmd_Doit[1]->isEnabled());
    w.close();
}

// Another window's run lets events through and uses the one connection:
// List pressed meanwhile connects nowhere, and does once that run is over.
TEST_F(FtpServicesWindowTest, ListPressedWhileAnotherWindowsRunGoesOnConnectsNowhere) {
    const int port = ClosedLoopbackPort();
    ASSERT_GT(port, 0);
    frm_FTPServices w(ftp);
    w.show();
    Type(w.Txt_Service[1], "127.0.0.1");
    Type(w.Txt_Service[6], QString::number(port));
    const std::string idle = w.Logic().Progress().StatusText();
    {
        const int transfer = 0;
        const RunHold other(&transfer, "Transfer", {});
        test::Press(w, "List");
    }
    EXPECT_EQ(w.Logic().Progress().StatusText(), idle);
    EXPECT_TRUE(w.Cmd_Doit[4]->isEnabled());
    test::Press(w, "List");
    EXPECT_TRUE(w.Logic().Progress().StatusText().starts_with("Cannot connect to: 127.0.0.1"));
    w.close();
}

// A server that takes the log-in and never answers: the log-in waits as
// long as its progress calls let it, and counts the log-ins asked for.
class SilentServer : public ITransferCarrier {
public:
    static inline int logIns = 0;
    bool Connect(const CarrierLogin&) override {
        ++logIns;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 8000) {
            if (!progress(0)) {
                error_ = "the log-in was cancelled";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        error_ = "the server did not answer";
        return false;
    }
    void Disconnect() override {}
    bool Connected() const override { return false; }
    bool DirectoryExists(const std::string&) override { return false; }
    bool CreateDirectory(const std::string&) override { return false; }
    bool FileExists(const std::string&) override { return false; }
    bool FileSize(const std::string&, double&) override { return false; }
    bool Get(const std::string&, const std::string&) override { return false; }
    bool Put(const std::string&, const std::string&) override { return false; }
    bool Rename(const std::string&, const std::string&) override { return false; }
    bool Delete(const std::string&) override { return false; }
    std::string LastErrorText() const override { return error_; }

private:
    std::string error_;
};

// A log-in that hangs can be stopped: Cancel is there while it waits, and
// a second List meanwhile starts no second log-in. Closing the window asks
// the log-in to stop and keeps the window.
TEST_F(FtpServicesWindowTest, CancelStopsALogInThatHangsAndListAgainStartsNoSecond) {
    SilentServer::logIns = 0;
    CFtp::SetConnectionTypeSource([](std::string_view) { return std::int16_t{2}; });
    CFtp::SetCarrierFactory([](std::int16_t) { return std::make_unique<SilentServer>(); });
    frm_FTPServices w(ftp);
    w.show();
    Type(w.Txt_Service[1], "192.0.2.1");
    Type(w.Txt_Service[2], "grower");
    Type(w.Txt_Service[3], "pw1234");
    // Stopped by Cancel, then by the close box.
    for (const bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "close box" : "Cancel");
        SilentServer::logIns = 0;
        bool cancelShown = false;
        bool stillShown = false;
        QTimer::singleShot(300, &w, [&] {
            cancelShown = w.Cmd_Doit[1]->isEnabled() && !w.Cmd_Doit[4]->isEnabled();
            w.Cmd_Doit[4]->click();
            if (byClosing) {
                w.close();
                stillShown = w.isVisible();
            } else {
                test::Press(w, "Cancel");
            }
        });
        QElapsedTimer took;
        took.start();
        test::Press(w, "List");
        EXPECT_LT(took.elapsed(), 4000);
        EXPECT_TRUE(cancelShown);
        if (byClosing) {
            EXPECT_TRUE(stillShown);
        }
        EXPECT_EQ(SilentServer::logIns, 1);
        EXPECT_TRUE(w.Logic().Progress().StatusText().starts_with("Cannot connect to: 192.0.2.1"))
            << w.Logic().Progress().StatusText();
        EXPECT_TRUE(w.Cmd_Doit[4]->isEnabled());
        EXPECT_FALSE(w.Cmd_Doit[1]->isEnabled());
    }
    CFtp::SetCarrierFactory(MakeCurlCarrier);
    CFtp::SetConnectionTypeSource(nullptr);
    w.close();
}

class PeerFtpServicesWindow : public FtpServicesWindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("TERVA_PEERS_DIR")) GTEST_SKIP() << "the servers run under ctest (fixture transfer_peers)";
        FtpServicesWindowTest::SetUp();
    }
};

TEST_F(PeerFtpServicesWindow, NewUserAddsAServiceListsItAndPicksTheInitialFolder) {
    const std::string root = std::string(std::getenv("TERVA_PEERS_DIR")) + "/ftp/root";
    // The server's folder as this user finds it, whatever other tests left.
    fs::remove_all(root + "/htdocs");
    fs::create_directories(root + "/htdocs/north");
    std::ofstream(root + "/htdocs/week.htm") << "<p>week</p>";

    frm_FTPServices w(ftp);
    w.show();
    ASSERT_EQ(w.Lst_Services->count(), 1);
    Grab(w, "1_new_service");

    Type(w.Txt_Service[0], "Growers site");
    EXPECT_EQ(w.Lst_Services->item(0)->text(), "Growers site");
    EXPECT_TRUE(w.Cmd_Doit[12]->isEnabled());
    w.Cmb_Protocol->setCurrentIndex(0);
    Type(w.Txt_Service[1], "127.0.0.1");
    Type(w.Txt_Service[6], QString::fromStdString(PeerFile("ftp/port")));
    w.Chk_Anonymous->click();
    w.Chk_Anonymous->click();
    EXPECT_EQ(w.Chk_Anonymous->checkState(), Qt::Unchecked);
    Type(w.Txt_Service[2], QString::fromStdString(PeerFile("ftp/user")));
    Type(w.Txt_Service[3], QString::fromStdString(PeerFile("ftp/password")));
    Type(w.Txt_Service[5], "htdocs");
    EXPECT_EQ(w.Txt_Service[3]->displayText(), QString(w.Txt_Service[3]->text().size(), '*'));
    Grab(w, "2_typed");

    test::Press(w, "List");
    ASSERT_EQ(w.ListView_RemoteFiles->topLevelItemCount(), 3) << w.Logic().Progress().StatusText();
    const std::vector<std::pair<QString, QString>> rows = {{"..", "[parent]"}, {"north", "[DIR]"}, {"week.htm", "11"}};
    for (int r = 0; r < 3; ++r) {
        QTreeWidgetItem* item = w.ListView_RemoteFiles->topLevelItem(r);
        EXPECT_EQ(item->text(0), rows[static_cast<std::size_t>(r)].first);
        EXPECT_EQ(item->text(1), rows[static_cast<std::size_t>(r)].second);
        EXPECT_FALSE(item->icon(0).isNull());
    }
    EXPECT_EQ(w.ListView_RemoteFiles->topLevelItem(1)->data(0, Qt::UserRole).toString(), "Folder");
    EXPECT_EQ(w.Lbl_FTPConnected->text(), "127.0.0.1 htdocs");
    QImage listed = Grab(w, "3_listed");
    EXPECT_EQ(ColourAt(listed, w, *w.Lbl_FTPConnected), QColor(153, 255, 204));
    EXPECT_TRUE(w.Cmd_Doit[8]->isEnabled());
    EXPECT_FALSE(w.Cmd_Doit[1]->isEnabled());
    test::ExpectControlsInsideWithWholeCaptions(w);
    // The services file has the service, its password scrambled.
    const std::string file = test::ReadFile(SharedFullPath(kServicesFileName));
    EXPECT_TRUE(file.starts_with("Growers site~127.0.0.1~")) << file;
    EXPECT_EQ(file.find(PeerFile("ftp/password")), std::string::npos);

    QTreeWidgetItem* north = w.ListView_RemoteFiles->topLevelItem(1);
    w.ListView_RemoteFiles->setCurrentItem(north);
    emit w.ListView_RemoteFiles->itemClicked(north, 0);
    EXPECT_TRUE(w.Cmd_Doit[9]->isEnabled());
    emit w.ListView_RemoteFiles->itemActivated(north, 0);
    QApplication::processEvents();
    EXPECT_EQ(ftp.CurrentFolder(), "/htdocs/north");
    ASSERT_EQ(w.ListView_RemoteFiles->topLevelItemCount(), 1);
    Grab(w, "4_entered");

    // A folder made and renamed on the server.
    program.Messages().inputs = {std::string("reports")};
    test::Press(w, "New folder");
    EXPECT_TRUE(fs::is_directory(root + "/htdocs/north/reports"));
    ASSERT_EQ(w.ListView_RemoteFiles->topLevelItemCount(), 2);
    QTreeWidgetItem* reports = w.ListView_RemoteFiles->topLevelItem(1);
    EXPECT_EQ(reports->text(0), "reports");
    w.ListView_RemoteFiles->setCurrentItem(reports);
    emit w.ListView_RemoteFiles->itemClicked(reports, 0);
    program.Messages().inputs = {std::string("archive")};
    test::Press(w, "Rename folder");
    EXPECT_TRUE(fs::is_directory(root + "/htdocs/north/archive"));
    EXPECT_FALSE(fs::exists(root + "/htdocs/north/reports"));
    EXPECT_EQ(w.ListView_RemoteFiles->topLevelItem(1)->text(0), "archive");

    program.Messages().answers = {vbYes};
    w.Cmd_UseCurrentFolder->click();
    EXPECT_TRUE(program.Shown("Set initial folder = /htdocs/north"));
    EXPECT_EQ(w.Txt_Service[5]->text(), "/htdocs/north");
    Grab(w, "5_use");

    test::Press(w, "Ok");
    EXPECT_FALSE(w.isVisible());
    EXPECT_NE(test::ReadFile(SharedFullPath(kServicesFileName)).find("~/htdocs/north~"), std::string::npos);
}

}  // namespace
}  // namespace terva
