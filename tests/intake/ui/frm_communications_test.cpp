// The upload window driven offscreen on a port in memory: the first look on
// the demonstration season, an upload that goes on to posting, the terminal
// area and the settings dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "base/kernel/trace.h"
#include "intake/upload/ui/frm_communications.h"
#include "intake/upload/ui/frm_settings.h"
#include "intake/upload/upload_settings.h"
#include "platform/serial/serial_port.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/run_hold.h"
#include "runtime/trace/trace_file.h"
#include "support/decimal_comma.h"
#include "support/fake_serial_port.h"
#include "support/logger_simulator.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "windows/command_window.h"
#include "windows/ui/frm_command.h"

namespace terva {
namespace {

class RecordingPostWindow : public IPostReadingsWindow {
public:
    bool Displayed() override { return false; }
    void ShowModal() override { ++shown; }
    void SelectPostFile(const std::string& path) override { selected = path; }
    int shown = 0;
    std::string selected;
};

// A key typed into a widget, as the keyboard delivers it.
void Type(QWidget* widget, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

QColor At(QWidget& window, QWidget* control) {
    const QImage image = window.grab().toImage();
    const QPoint centre = control->mapTo(&window, control->rect().center());
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(centre.x() * ratio), static_cast<int>(centre.y() * ratio));
}

// The colour of an indicator beside its caption, inside its frame.
QColor LightOf(QWidget& window, QWidget* light) {
    const QImage image = window.grab().toImage();
    const QPoint at = light->mapTo(&window, QPoint(3, light->height() / 2));
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio));
}

class CommunicationsWindowTest : public test::ProgramTest {
protected:
    void SetUp() override { program.SetNow(46010.5); }
    void TearDown() override { PostReadingsWindow() = nullptr; }

    std::unique_ptr<frm_Communications> Open() {
        auto window = std::make_unique<frm_Communications>(nullptr, &port, [this] { return clock; });
        window->show();
        QApplication::processEvents();
        return window;
    }
    double clock = 0;
    test::FakeSerialPort port{clock};
};

TEST_F(CommunicationsWindowTest, DemoSeasonUploadGoesOnToPostingTheNewFile) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    RecordingPostWindow post;
    PostReadingsWindow() = &post;
    auto window = Open();
    window->ShowText()->setChecked(true);
    // Three sites of the demonstration season, each line numbered and summed.
    const std::vector<std::string> lines = {test::LoggerSimulator::WithChecksum("3,5,46080.4375,0,2,1550,1320,1210"),
                                            test::LoggerSimulator::WithChecksum("2,7,46080.4400,0,1,1480,1300,1190"),
                                            test::LoggerSimulator::WithChecksum("1,8,46080.4450,0,1,1510,1290,1200")};
    std::size_t next = 0;
    int wake = 0;
    port.onWrite = [&](const std::string& bytes) {
        if ((++wake == 4 || bytes == "\x06") && next < lines.size()) port.Arrive(lines[next++] + "\r", 100);
    };
    window->Command(2)->click();
    EXPECT_TRUE(program.Shown(GetLanguageText(14048)));
    const std::string path = window->Logic().PostFilePath();
    EXPECT_EQ(
        test::ReadFile(path),
        "5,46080.4375,0,2,1550,1320,1210\r\n7,46080.4400,0,1,1480,1300,1190\r\n8,46080.4450,0,1,1510,1290,1200\r\n");
    EXPECT_EQ(window->PostFileBox()->text().toStdString(), window->Logic().PostFileText());
    EXPECT_TRUE(window->Terminal()->toPlainText().contains(QStringLiteral("5,46080.4375")));
    EXPECT_EQ(window->Command(2)->text(), QStringLiteral("&Upload"));
    EXPECT_TRUE(window->Command(8)->isEnabled());

    const QImage shot = window->grab().toImage();
    shot.save(QString::fromStdString(test::ArtefactFolder() + "/frm_communications_after_upload.png"));
    EXPECT_GT(test::DarkPixels(shot, shot.rect()), 500);

    window->Command(8)->click();
    EXPECT_EQ(post.shown, 1);
    EXPECT_EQ(post.selected, path);
    EXPECT_FALSE(window->isVisible());
}

// "Stop" pressed while the logger is being woken, answered Yes: the upload
// ends as the user asked, with no box that blames the cable or the logger.
TEST_F(CommunicationsWindowTest, AStopDuringTheWakeUpIsNoLoggerThatDidNotAnswer) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    auto window = Open();
    int writes = 0;
    port.onWrite = [&](const std::string&) {
        if (++writes == 1) window->Command(2)->click();
    };
    window->Command(2)->click();
    ASSERT_GE(writes, 1);
    std::vector<std::string> texts;
    for (const auto& m : program.Messages().shown) texts.push_back(m.text);
    EXPECT_EQ(texts, std::vector<std::string>{"Cancel the upload ?"});
    EXPECT_FALSE(window->StatusText()->text().contains(QString::fromStdString(GetLanguageText(14041))))
        << window->StatusText()->text().toStdString();
    EXPECT_EQ(window->Command(2)->text(), QStringLiteral("&Upload"));
}

// Another window's run lets events through: Upload pressed meanwhile
// sends nothing to the logger and opens no post file; once it is over it
// wakes the logger.
TEST_F(CommunicationsWindowTest, UploadPressedWhileAnotherWindowsRunGoesOnWakesNoLogger) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    auto window = Open();
    int writes = 0;
    // The run that does start is stopped at its first word to the logger.
    port.onWrite = [&](const std::string&) {
        if (++writes == 1) window->Command(2)->click();
    };
    program.Messages().answers = {vbYes};
    {
        const int update = 0;
        const RunHold other(&update, "Update", {});
        window->Command(2)->click();
    }
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(window->Logic().Uploading());
    EXPECT_EQ(window->Command(2)->text(), QStringLiteral("&Upload"));
    EXPECT_TRUE(program.Messages().shown.empty());
    window->Command(2)->click();
    EXPECT_GE(writes, 1);
}

// "Upload/Post" with no logger answering on the port: the one box that says
// what to check, and no message log after it.
TEST_F(CommunicationsWindowTest, UploadPostWithNoLoggerAnsweringIsOneBoxThatSaysWhatToCheck) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    test::LoggerSimulator silent;
    WireUploadPortDevices();
    SaveLocalSetting("DRCommunications", "Device1", Variant(silent.SlavePath()));
    RecordingPostWindow post;
    PostReadingsWindow() = &post;
    QWidget owner;
    RegisterLoggerUpload(&owner);
    const int messagesBefore = Program().TraceSink().messages;
    silent.Start();
    {
        Frm_Command command(&owner);
        command.SetCommand(CommandUploadAndPost);
        command.Activate();
    }
    silent.Stop();
    RegisterLoggerUpload(nullptr);
    SetSerialDeviceResolver(nullptr);
    ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown.back().text;
    EXPECT_EQ(program.Messages().shown[0].text, GetLanguageText(14041) + "...");
    EXPECT_EQ(post.shown, 0);
    EXPECT_EQ(Program().TraceSink().messages, messagesBefore) << "a line that would bring up the message log";
    EXPECT_FALSE(ShowTraceIfMessages());
}

// Cancel in the command window while its upload waits on the logger asks
// about the upload, answered Yes stops it: the question read "Stop stepping
// through the sites ?", the graph reports' words.
TEST_F(CommunicationsWindowTest, CancelInTheCommandWindowAsksToCancelTheUpload) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    test::LoggerSimulator silent;
    WireUploadPortDevices();
    SaveLocalSetting("DRCommunications", "Device1", Variant(silent.SlavePath()));
    RecordingPostWindow post;
    PostReadingsWindow() = &post;
    QWidget owner;
    RegisterLoggerUpload(&owner);
    silent.Start();
    program.Messages().answers = {vbYes};
    {
        Frm_Command command(&owner);
        command.SetCommand(CommandUploadAndPost);
        QTimer::singleShot(300, command.Cmd_Cancel, &QPushButton::click);
        command.Activate();
    }
    silent.Stop();
    RegisterLoggerUpload(nullptr);
    SetSerialDeviceResolver(nullptr);
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_EQ(program.Messages().shown[0].text, "Cancel the upload ?");
    EXPECT_EQ(post.shown, 0);
}

// run that ends without an answer puts both lights out as a good run does.
TEST_F(CommunicationsWindowTest, LightsGoOutWhenARunEndsWithoutAnAnswer) {
    struct Case {
        const char* name;
        bool cancel;
    } cases[] = {{"no logger answers", false}, {"the user stops the wake-up", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = Open();
        int writes = 0;
        port.onWrite = [&](const std::string&) {
            port.RaiseEvent(SerialSendDone);
            if (c.cancel && ++writes == 2) {
                program.Messages().answers = {vbYes};
                window->Command(2)->click();
            }
        };
        window->Command(2)->click();
        QApplication::processEvents();
        ASSERT_FALSE(window->Logic().Uploading());
        EXPECT_EQ(window->Command(2)->text(), QStringLiteral("&Upload"));
        EXPECT_EQ(program.Shown("Cancel the upload"), c.cancel);
        const std::string face = "#f0f0f0";
        EXPECT_EQ(LightOf(*window, window->Led(LedReceive)).name().toStdString(), face);
        EXPECT_EQ(LightOf(*window, window->Led(LedTransmit)).name().toStdString(), face);
        window->grab().save(QString::fromStdString(test::ArtefactFolder() + "/frm_communications_no_answer.png"));
        port.onWrite = nullptr;
    }
}

// Light and dark pixels inside an indicator's frame: its caption against
// its colour.
std::pair<int, int> CaptionInks(QWidget& window, QWidget* light) {
    const QImage image = window.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect inside(light->mapTo(&window, QPoint(3, 3)) * ratio, (light->size() - QSize(6, 6)) * ratio);
    int white = 0, black = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) > 200) ++white;
            if (std::max({c.red(), c.green(), c.blue()}) < 60) ++black;
        }
    return {white, black};
}

// A key sent from the terminal area with no logger there: the port's
// finished send lights the receive light blue, its caption readable in
// white, and a second later the light goes out.
TEST_F(CommunicationsWindowTest, ReceiveLightOfATerminalSendReadsAndGoesOut) {
    auto window = Open();
    port.onWrite = [&](const std::string&) { port.RaiseEvent(SerialSendDone); };
    Type(window->Terminal(), Qt::Key_A, QStringLiteral("a"));
    port.DispatchEvents();
    QApplication::processEvents();
    QLabel* rx = window->Led(LedReceive);
    EXPECT_EQ(LightOf(*window, rx).name().toStdString(), "#0000ff");
    const auto [white, black] = CaptionInks(*window, rx);
    EXPECT_GT(white, 5);
    EXPECT_EQ(black, 0);
    window->grab().save(QString::fromStdString(test::ArtefactFolder() + "/frm_communications_rx_lit.png"));
    clock += 1100;
    window->Logic().RunDueTimers();
    QApplication::processEvents();
    EXPECT_EQ(LightOf(*window, rx).name().toStdString(), "#f0f0f0");
    port.onWrite = nullptr;
}

TEST_F(CommunicationsWindowTest, FirstKeyOpensThePortAndEnterThenGoesToTheLogger) {
    auto window = Open();
    EXPECT_TRUE(window->Command(2)->isDefault());
    Type(window->Terminal(), Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(port.opens, 1);
    EXPECT_FALSE(window->Command(2)->isDefault());
    Type(window->Terminal(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(port.Written(), "a\r");
    EXPECT_TRUE(window->Terminal()->toPlainText().startsWith(QStringLiteral("a")));
    QApplication::processEvents();
    // The port indicator is teal while open, the transmit indicator green.
    EXPECT_EQ(At(*window, window->PortIndicator()), QColor(0, 128, 128));
    EXPECT_EQ(At(*window, window->Led(LedTransmit)), QColor(0, 192, 0));
    window->grab().save(QString::fromStdString(test::ArtefactFolder() + "/frm_communications_terminal.png"));
    // A second of quiet puts the indicator back.
    clock += 1100;
    window->Logic().RunDueTimers();
    QApplication::processEvents();
    EXPECT_NE(At(*window, window->Led(LedTransmit)), QColor(0, 192, 0));
}

// The terminal area has the focus when the window opens: Tab and Shift+Tab
// move on through the window, before and after a key was sent, and reach
// the logger neither way.
TEST_F(CommunicationsWindowTest, TabLeavesTheTerminalAreaAndSendsNothing) {
    struct Case {
        const char* name;
        bool keySent;
        int key;
        QString text;
    } cases[] = {{"Tab at the opening", false, Qt::Key_Tab, QStringLiteral("\t")},
                 {"Tab after a key", true, Qt::Key_Tab, QStringLiteral("\t")},
                 {"Shift+Tab after a key", true, Qt::Key_Backtab, QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = Open();
        window->activateWindow();
        window->Terminal()->setFocus();
        if (c.keySent) Type(window->Terminal(), Qt::Key_A, QStringLiteral("a"));
        const std::string sent = port.Written();
        const int opens = port.opens;
        QKeyEvent press(QEvent::KeyPress, c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier, c.text);
        QApplication::sendEvent(window->Terminal(), &press);
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), window->Terminal());
        EXPECT_EQ(port.Written(), sent);
        EXPECT_EQ(port.opens, opens);
        EXPECT_FALSE(window->Terminal()->toPlainText().contains('\t'));
    }
}

TEST_F(CommunicationsWindowTest, EnterBeforeAnyKeyUploadsAndCaptionsComeFromTheLanguageFile) {
    auto window = Open();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        EXPECT_FALSE(text.startsWith(QStringLiteral("NT"))) << w->objectName().toStdString();
    }
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("Upload from Hydroprobe")));
    Type(window->Terminal(), Qt::Key_Return, QStringLiteral("\r"));
    // The silent logger: the upload ran and told why it ended.
    EXPECT_TRUE(program.Shown(GetLanguageText(14041) + "..."));
}

TEST_F(CommunicationsWindowTest, SmallestSizeKeepsEveryControlWhole) {
    auto window = Open();
    window->resize(window->minimumSize());
    QApplication::processEvents();
    test::ExpectControlsInsideWithWholeCaptions(*window);
    frm_Settings dialog(window->Logic(), window.get());
    dialog.show();
    QApplication::processEvents();
    test::ExpectControlsInsideWithWholeCaptions(dialog);
    dialog.grab().save(QString::fromStdString(test::ArtefactFolder() + "/frm_settings.png"));
}

TEST_F(CommunicationsWindowTest, SettingsDialogShowsAndAppliesTheLineSettings) {
    SaveLocalSetting("DRCommunications", "Settings_2", Variant("2400,e,7,2"));
    auto window = Open();
    window->Logic().Settings().Load();
    frm_Settings dialog(window->Logic(), window.get());
    dialog.show();
    EXPECT_EQ(dialog.Bauds()->currentText(), QStringLiteral("2,400"));
    EXPECT_EQ(dialog.Parity()->checkedId(), 2);
    EXPECT_EQ(dialog.DataBits()->checkedId(), 0);
    EXPECT_EQ(dialog.StopBits()->checkedId(), 2);
    dialog.Parity()->button(0)->click();
    EXPECT_EQ(dialog.SettingsText()->text(), QStringLiteral("2400,N,7,2"));
    EXPECT_EQ(GetLocalSetting("DRCommunications", "Settings_2", Variant()).ToText(), "2400,N,7,2");
    dialog.Models()->button(Logger503TDR)->click();
    EXPECT_EQ(dialog.SettingsText()->text(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(dialog.Bauds()->currentText(), QStringLiteral("9,600"));
    // A delay that is no whole number is not stored, and the dialog says so
    // in the language file's words.
    auto* pause = dialog.findChild<QLineEdit*>(QStringLiteral("txt_pause"));
    ASSERT_NE(pause, nullptr);
    pause->setText(QStringLiteral("abc"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Lbl_PauseProblem"))->text(),
              QStringLiteral("The interline delay must be a whole number of milliseconds"));
    EXPECT_EQ(GetLocalSetting("DRCommunications", "Pause_4", Variant()).ToText(), "0");
    // Ok keeps the dialog open on the box until it holds a whole number: it
    // closed with the typed delay dropped unsaid.
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmd_ok"));
    ok->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    pause->setText(QStringLiteral("150"));
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(GetLocalSetting("DRCommunications", "Pause_4", Variant()).ToText(), "150");
}

// The baud rates are grouped as the user writes numbers: under a decimal
// comma "1,200" read as one point two. The rate chosen is stored as digits.
TEST_F(CommunicationsWindowTest, BaudRatesAreGroupedAsTheUserWritesNumbers) {
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    struct Case {
        char decimal;
        const char* shown;
    };
    for (const Case& c : {Case{'.', "115,200"}, Case{',', "115 200"}}) {
        SCOPED_TRACE(c.shown);
        SetLocale(test::WithDecimalMark(before, c.decimal));
        auto window = Open();
        frm_Settings dialog(window->Logic(), window.get());
        dialog.show();
        const int at = dialog.Bauds()->findData(115200);
        ASSERT_GE(at, 0);
        EXPECT_EQ(dialog.Bauds()->itemText(at).toStdString(), c.shown);
        dialog.Bauds()->setCurrentIndex(at);
        dialog.Bauds()->activated(at);
        EXPECT_EQ(dialog.SettingsText()->text(), QStringLiteral("115200,N,8,1"));
    }
}

// A rate the baud list does not offer shows no rate, and a change of parity
// stored "-1" as the rate, so the next upload could not open the port.
TEST_F(CommunicationsWindowTest, ARateTheListDoesNotOfferIsKeptByAChange) {
    SaveLocalSetting("DRCommunications", "Settings_2", Variant("38400,N,8,1"));
    auto window = Open();
    window->Logic().Settings().Load();
    frm_Settings dialog(window->Logic(), window.get());
    dialog.show();
    EXPECT_EQ(dialog.Bauds()->currentIndex(), -1);
    dialog.Parity()->button(2)->click();
    EXPECT_EQ(dialog.SettingsText()->text(), QStringLiteral("38400,E,8,1"));
    EXPECT_EQ(GetLocalSetting("DRCommunications", "Settings_2", Variant()).ToText(), "38400,E,8,1");
    EXPECT_EQ(window->Logic().Settings().settings, "38400,E,8,1");
    // A rate chosen from the list then takes its place.
    dialog.Bauds()->setCurrentIndex(dialog.Bauds()->findData(9600));
    dialog.Bauds()->activated(dialog.Bauds()->currentIndex());
    EXPECT_EQ(GetLocalSetting("DRCommunications", "Settings_2", Variant()).ToText(), "9600,E,8,1");
}

}  // namespace
}  // namespace terva
