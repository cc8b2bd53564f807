// The "Internet" window as a new user meets it on the demonstration season:
// its tabs, two pages added by hand, a grower's address, the buttons that
// follow the settings, and what shows on each tab.
#include "comms/outbox/ui/frm_internet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "base/paths/file_paths.h"
#include "comms/messages/send_email.h"
#include "comms/outbox/outbox_service.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/ftp_service.h"
#include "editors/farms/frm_farms.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "schedule/outbox.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/press.h"
#include "support/ui/when_shown.h"
#include "transfer/transfer_fixtures.h"

namespace terva {
namespace {

namespace fs = std::filesystem;

class InternetWindowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        fs::create_directories(fs::path(SharedFullPath("x")).parent_path());
        program.SetNow(46000.5);
    }
    QImage Grab(QWidget& w, const std::string& name) {
        QApplication::processEvents();
        QImage image = w.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/Frm_Internet_" + name + ".png"));
        return image;
    }
    static QColor ColourAt(const QImage& image, QWidget& window, QWidget& widget, QPoint offset) {
        return image.pixelColor(widget.mapTo(&window, offset) * image.devicePixelRatio());
    }
    // The window shown with an SMS account and these messages queued, each
    // a name, a number and whether it is selected.
    static void ShowWithSms(Frm_Internet& w, const std::vector<std::tuple<const char*, const char*, bool>>& queued) {
        w.show();
        w.Activate();
        w.texts["txt_SMSUserID"]->setText("u");
        w.texts["txt_SMSPassword"]->setText("p");
        w.texts["Txt_SMSAPI_ID"]->setText("k");
        for (const auto& [name, number, selected] : queued)
            w.Logic().Sms().push_back({name, "", "t", number, "1", "1", selected});
    }
};

TEST_F(InternetWindowTest, CaptionsComeFromTheShippedLanguageFile) {
    Frm_Internet w;
    w.show();
    EXPECT_TRUE(w.windowTitle().endsWith("Internet")) << w.windowTitle().toStdString();
    const char* tabs[] = {"FTP files", "Email", "SMS", "Settings", "Options"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.SSTab1->tabText(i).toStdString(), tabs[i]);
    for (QWidget* control : w.findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
        EXPECT_FALSE(text.startsWith("NT")) << control->objectName().toStdString();
        EXPECT_FALSE(text.contains("Cannot find form ID")) << control->objectName().toStdString();
    }
    EXPECT_EQ(w.Cmd_DoFile[4]->text(), "Add files...");
    EXPECT_EQ(w.Cmd_DoFile[4]->property("Index").toInt(), 4);
    EXPECT_EQ(w.Cmd_DoIt[1]->text(), "Send all");
    // The log files' naming is told by its caption beside its three options.
    QGroupBox* archive = nullptr;
    for (QGroupBox* frame : w.findChildren<QGroupBox*>())
        if (frame->title() == "Archive/log files") archive = frame;
    ASSERT_NE(archive, nullptr);
    QStringList captions;
    for (QLabel* l : archive->findChildren<QLabel*>()) captions << l->text();
    for (QRadioButton* r : archive->findChildren<QRadioButton*>()) captions << r->text();
    for (const char* caption : {"Change name...", "Manual", "Every month", "Every year"})
        EXPECT_TRUE(captions.contains(caption)) << caption << ": " << captions.join("|").toStdString();
    // A fresh folder: the defaults of the settings.
    EXPECT_TRUE(w.opt_SMTPSendMode->button(4)->isChecked());
    EXPECT_EQ(w.Cmb_SMTPPort->currentText(), "25");
    EXPECT_EQ(w.Cmb_UseSSL->currentText(), "[none]");
    EXPECT_EQ(w.texts["Txt_InternationalPrefix"]->text(), "+614");
    w.close();
}

TEST_F(InternetWindowTest, SmallestSizeKeepsEveryControlInside) {
    Frm_Internet w;
    w.show();
    w.resize(w.minimumSizeHint());
    for (int tab = 0; tab < 5; ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        SCOPED_TRACE(tab);
        test::ExpectControlsInsideWithWholeCaptions(w);
    }
    w.close();
}

// Alt and a letter reaches one control on every tab: a letter two controls
// share only moves the focus between them, so neither acts.
TEST_F(InternetWindowTest, EachAltLetterReachesOneControlOnEveryTab) {
    Frm_Internet w;
    w.show();
    w.Activate();
    test::ExpectNoSharedMnemonicOnAnyTab(w, *w.SSTab1);
    w.close();
}

TEST_F(InternetWindowTest, NewUserAddsPagesChoosesAGrowerAndSeesEachTab) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    ASSERT_TRUE(Farms().SaveValue(1, "Email", Variant("ana@riverbend.test")));
    const std::string web = program.Home() + "web/";
    fs::create_directories(web + "north7");
    std::ofstream(web + "north7/weekly.htm") << std::string(1500, 'x');
    std::ofstream(web + "north7/map.png") << std::string(2500, 'x');
    std::ofstream(SharedFullPath(kServicesFileName), std::ios::binary)
        << "Site~ftp.example.test~jo~pw~~htdocs~0~0~1~0\r\n";
    SaveSharedSetting("Web", "ftpService", Variant("Site"));
    SaveSharedSetting("Web", "SMTPPassword", Variant(ScrambledPassword("s3cret")));

    test::ScriptedDialogs dialogs;
    test::DialogAnswer chosen;
    chosen.fileName = web + "north7" + std::string(1, '\0') + "weekly.htm" + std::string(1, '\0') + "map.png";
    dialogs.answers.push_back(chosen);

    Frm_Internet w;
    w.Logic().localDataRoot = program.Home() + "web";
    w.Logic().webDataRoot = "www/growers";
    w.show();
    w.Activate();
    test::Press(w, "Add files...");
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].control.dialogTitle, "Web files");
    ASSERT_EQ(w.ListView_FilesToSend->topLevelItemCount(), 2);
    EXPECT_EQ(w.ListView_FilesToSend->topLevelItem(0)->text(0), "north7/weekly.htm");
    EXPECT_EQ(w.ListView_FilesToSend->topLevelItem(0)->text(1), "1,500");
    EXPECT_EQ(w.Lbl_FileCount->text(),
              "2 files (4,000 b) ready for uploading to: ftp.example.test:htdocs www/growers/");
    EXPECT_TRUE(w.Cmd_DoFile[0]->isEnabled());
    EXPECT_FALSE(w.Cmd_DoFile[1]->isEnabled());  // nothing selected yet
    w.ListView_FilesToSend->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(w.Cmd_DoFile[1]->isEnabled());
    Grab(w, "files");

    w.SSTab1->setCurrentIndex(1);
    const int ana = w.Cmb_Farm[0]->findText("Riverbend Orchards", Qt::MatchStartsWith);
    ASSERT_GE(ana, 0);
    w.Cmb_Farm[0]->setCurrentIndex(ana);
    emit w.Cmb_Farm[0]->activated(ana);
    EXPECT_EQ(w.Txt_EmailTo->text(), "ana@riverbend.test");
    Grab(w, "email");

    w.SSTab1->setCurrentIndex(2);
    test::Press(w, "Add");
    w.Txt_SMSMessage->setPlainText(QString(160, 'a'));
    QImage image = Grab(w, "sms_160");
    EXPECT_EQ(w.Lbl_SMSCharacterCount[0]->text(), "160");
    EXPECT_EQ(ColourAt(image, w, *w.Lbl_SMSCharacterCount[0], {2, 2}), QColor(Qt::white));
    w.Txt_SMSMessage->setPlainText(QString(161, 'a'));
    image = Grab(w, "sms");
    EXPECT_EQ(ColourAt(image, w, *w.Lbl_SMSCharacterCount[0], {2, 2}), QColor(Qt::red));
    EXPECT_EQ(w.ListView_SMS->topLevelItemCount(), 1);

    w.SSTab1->setCurrentIndex(3);
    QLineEdit* password = w.texts["Txt_SMTPPassword"];
    EXPECT_EQ(password->displayText(), "******");
    EXPECT_FALSE(w.Chk_ShowPassword[0]->isVisible());
    w.opt_SMTPSendMode->button(2)->click();  // Outlook
    EXPECT_FALSE(w.texts["Txt_SMTPServer"]->isEnabled());
    EXPECT_FALSE(w.Cmb_SMTPPort->isEnabled());
    w.opt_SMTPSendMode->button(4)->click();
    EXPECT_TRUE(w.texts["Txt_SMTPServer"]->isEnabled());
    Grab(w, "settings");
    w.SSTab1->setCurrentIndex(4);
    EXPECT_TRUE(w.Cmb_LogFile[0]->currentText().endsWith(".log")) << w.Cmb_LogFile[0]->currentText().toStdString();
    Grab(w, "options");

    // "&Close" keeps the queues; the close box takes them away.
    test::Press(w, "Close");
    EXPECT_FALSE(w.isVisible());
    ASSERT_NE(LoadedOutbox(), nullptr);
    EXPECT_EQ(LoadedOutbox()->Files().size(), 2U);
    w.show();
    w.close();
    EXPECT_EQ(LoadedOutbox(), nullptr);
}

// A service chosen, or the local folder typed, while "Send all" copies the
// first of two files: the rest of the queue went to that service, or was
// looked for in that folder. Both files reach the service the run began
// on, and the box, the services' "..." and the folder are off meanwhile.
TEST_F(InternetWindowTest, ABoxChangedDuringASendLeavesTheQueueOnTheRunsService) {
    const std::string server = test::WriteFolderServices(program, "Office", "Dead");
    const std::string web = program.Home() + "web/";
    fs::create_directories(web);
    // Large enough that the copy reports its progress, and events run.
    for (const char* name : {"a.htm", "b.htm"}) std::ofstream(web + name) << std::string(4 << 20, 'x');
    struct Case {
        const char* change;
        std::function<void(Frm_Internet&)> act;
    };
    const Case cases[] = {
        {"another service chosen",
         [](Frm_Internet& w) {
             w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Dead"));
             w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
         }},
        {"the local folder typed",
         [&web](Frm_Internet& w) {
             w.Txt_LocalDataRoot->setText(QString::fromStdString(web + "elsewhere"));
             w.Txt_LocalDataRoot->textEdited(w.Txt_LocalDataRoot->text());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        fs::remove_all(server + "/htdocs");
        fs::create_directories(server + "/htdocs");
        Frm_Internet w;
        w.Logic().localDataRoot = program.Home() + "web";
        w.show();
        w.Activate();
        w.Cmb_FTPService->setCurrentIndex(w.Cmb_FTPService->findText("Office"));
        w.Cmb_FTPService->activated(w.Cmb_FTPService->currentIndex());
        w.Logic().AddFile("a.htm");
        w.Logic().AddFile("b.htm");
        QApplication::processEvents();
        ASSERT_TRUE(w.Cmd_DoFile[0]->isEnabled());
        bool changed = false;
        bool off = false;
        QTimer::singleShot(0, &w, [&] {
            changed = !w.Logic().Files().empty() && !w.Cmd_DoIt[0]->isEnabled();
            off = !w.Cmb_FTPService->isEnabled() && !w.Txt_LocalDataRoot->isEnabled();
            c.act(w);
        });
        w.Cmd_DoFile[0]->click();
        ASSERT_TRUE(changed) << "the change came after the run";
        EXPECT_TRUE(off) << "the boxes were on during the send";
        int sent = 0;
        for (const auto& e : fs::recursive_directory_iterator(server + "/htdocs")) sent += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(sent, 2);
        EXPECT_TRUE(w.Logic().Files().empty());
        EXPECT_TRUE(w.Cmb_FTPService->isEnabled());
        w.close();
    }
}

// "Remove selected" on the SMS tab stayed on while the selected messages
// went, and took the rest of them out of the run. It is off for the run and
// back once it ends, here after the second message failed.
TEST_F(InternetWindowTest, SmsRemoveIsOffWhileTheSelectedMessagesGo) {
    Frm_Internet w;
    ShowWithSms(w, {{"A", "0411111111", true}, {"B", "0422222222", true}});
    std::vector<bool> removeOn;
    w.Logic().sendSms = [&](CSMS&, std::string_view, std::string_view) {
        removeOn.push_back(w.Cmd_DoSMS[2]->isEnabled());
        return removeOn.size() == 1;
    };
    w.Logic().EnableControls();
    w.Logic().refresh();
    QApplication::processEvents();
    ASSERT_TRUE(w.Cmd_DoSMS[1]->isEnabled());
    ASSERT_TRUE(w.Cmd_DoSMS[2]->isEnabled());
    w.Cmd_DoSMS[1]->click();
    EXPECT_EQ(removeOn, (std::vector<bool>{false, false}));
    ASSERT_EQ(w.ListView_SMS->topLevelItemCount(), 1);
    w.ListView_SMS->topLevelItem(0)->setSelected(true);
    QApplication::processEvents();
    EXPECT_TRUE(w.Cmd_DoSMS[2]->isEnabled());
    w.close();
}

// A click in the list while the selected messages go chooses nothing: the
// run sends what was selected when it started, and the list shows it so.
TEST_F(InternetWindowTest, AClickInTheListDuringASendLeavesTheRunItsRows) {
    Frm_Internet w;
    ShowWithSms(w, {{"A", "0411111111", true}, {"B", "0422222222", false}, {"C", "0433333333", true}});
    // The SMS list in view, as the user sees it to click it.
    for (QTabWidget* tabs : w.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(w.ListView_SMS)) tabs->setCurrentIndex(i);
    std::vector<std::string> sent;
    std::vector<bool> shownSelected;
    w.Logic().sendSms = [&](CSMS&, std::string_view number, std::string_view) {
        sent.emplace_back(number);
        if (sent.size() == 1) {
            // The user clicks B.
            QTreeWidget& list = *w.ListView_SMS;
            test::ClickAt(list.viewport(), list.visualItemRect(list.topLevelItem(1)).center());
            QApplication::processEvents();
            for (int i = 0; i < w.ListView_SMS->topLevelItemCount(); ++i)
                shownSelected.push_back(w.ListView_SMS->topLevelItem(i)->isSelected());
        }
        return true;
    };
    w.Logic().EnableControls();
    w.Logic().refresh();
    QApplication::processEvents();
    w.Cmd_DoSMS[1]->click();
    EXPECT_EQ(sent, (std::vector<std::string>{"0411111111", "0433333333"}));
    EXPECT_EQ(shownSelected, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(w.Logic().Sms().size(), 1u);
    EXPECT_EQ(w.ListView_SMS->topLevelItem(0)->text(0).toStdString(), "B");
    w.close();
}

TEST_F(InternetWindowTest, AWindowShownAgainShowsTheEmailFormatAReportHandedOver) {
    // "&Close" hides the window and keeps it for the next showing.
    auto closeLater = [](bool* html) {
        test::WhenShown([] { return LoadedInternetWindow(); },
                        [html](QWidget& window) {
                            auto& w = static_cast<Frm_Internet&>(window);
                            if (html) *html = w.checks["chk_EmailHTML"]->isChecked();
                            test::Press(w, "Close");
                        });
    };
    closeLater(nullptr);
    ShowInternetWindow(nullptr);
    ASSERT_NE(LoadedInternetWindow(), nullptr);
    const bool before = LoadedInternetWindow()->checks["chk_EmailHTML"]->isChecked();
    OutboxInterface().SetEmailHTML(!before);
    bool shown = before;
    closeLater(&shown);
    ShowInternetWindow(nullptr);
    EXPECT_EQ(shown, !before);
    ASSERT_NE(LoadedOutbox(), nullptr);
    EXPECT_EQ(LoadedOutbox()->settings.EmailHTML != 0, !before);
    if (Frm_Internet* w = LoadedInternetWindow()) w->close();
}

// On a folder where no web build has handed over its style sheet yet, the
// button queues what its question names: the web pages' style sheet and
// terva.js; No queues nothing.
TEST_F(InternetWindowTest, AddCssJsFilesQueuesTheStyleSheetAndTheScript) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    for (const int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer == vbYes ? "Yes" : "No");
        Frm_Internet w;
        w.show();
        w.Activate();
        program.Messages().shown.clear();
        program.Messages().answers = {answer};
        test::Press(w, "Add css,js files");
        ASSERT_EQ(program.Messages().shown.size(), 1U);
        EXPECT_EQ(program.Messages().shown[0].text, "Queue the style sheet and terva.js ?");
        QStringList queued;
        for (int i = 0; i < w.ListView_FilesToSend->topLevelItemCount(); ++i)
            queued << w.ListView_FilesToSend->topLevelItem(i)->text(0);
        EXPECT_EQ(queued, answer == vbYes ? QStringList({"terva.css", "terva.js"}) : QStringList())
            << queued.join("|").toStdString();
        EXPECT_EQ(w.lbl_CSSFile->text().toStdString(), SharedFullPath("web/terva.css"));
        w.close();
    }
}

TEST_F(InternetWindowTest, EscapeKeepsTheQueuedFilesForTheNextShowing) {
    std::ofstream(SharedFullPath("web/weekly.htm")) << "<p>x</p>";
    OutboxInterface().SetLocalDataRoot(SharedFullPath("web"));
    OutboxInterface().AddFile("weekly.htm");
    test::WhenShown([] { return LoadedInternetWindow(); },
                    [](QWidget& window) {
                        QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
                        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                        QApplication::sendEvent(focus, &press);
                    });
    ShowInternetWindow(nullptr);
    QApplication::processEvents();
    ASSERT_NE(LoadedInternetWindow(), nullptr);
    EXPECT_FALSE(LoadedInternetWindow()->isVisible());
    ASSERT_NE(LoadedOutbox(), nullptr);
    EXPECT_EQ(LoadedOutbox()->FileCount(), 1);
    LoadedInternetWindow()->close();
}

// A grower's message queued again, by a second web build say, while its row
// shows in the edit boxes (selected, or the first queued with none chosen):
// the boxes show the new text, and an edit of the address or number keeps
// it rather than writing the old text back over the row.
TEST_F(InternetWindowTest, AMessageQueuedAgainShowsInTheBoxesAndAnEditKeepsIt) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    ASSERT_TRUE(Farms().SaveValue(1, "Email", Variant("ana@riverbend.test")));
    ASSERT_TRUE(Farms().SaveValue(1, "Mobile", Variant("0400111222")));
    Frm_Internet w;
    w.show();
    w.Activate();
    InternetOutbox& outbox = w.Logic();
    outbox.AddEmail(1, -1, "Week 1", "Deficit 20 mm");
    outbox.AddSMS(1, -1, "Deficit 20 mm");
    QApplication::processEvents();
    ASSERT_EQ(w.ListView_Emails->topLevelItemCount(), 1);
    w.ListView_Emails->topLevelItem(0)->setSelected(true);
    QApplication::processEvents();
    ASSERT_EQ(w.Txt_EmailSubject->text(), "Week 1");
    test::Press(w, "Close");
    outbox.AddEmail(1, -1, "Week 2", "Deficit 35 mm");
    outbox.AddSMS(1, -1, "Deficit 35 mm");
    w.show();
    w.Activate();
    QApplication::processEvents();
    EXPECT_EQ(w.Txt_EmailSubject->text(), "Week 2");
    EXPECT_EQ(w.txt_EmailBody->toPlainText(), "Deficit 35 mm");
    EXPECT_EQ(w.Txt_SMSMessage->toPlainText(), "Deficit 35 mm");
    w.Txt_EmailTo->setText("ana@orchard.test");
    w.txt_SMSNumber->setText("0400333444");
    QApplication::processEvents();
    ASSERT_EQ(outbox.Emails().size(), 1U);
    EXPECT_EQ(outbox.Emails()[0].to, "ana@orchard.test");
    EXPECT_EQ(outbox.Emails()[0].subject, "Week 2");
    EXPECT_EQ(outbox.Emails()[0].message, "Deficit 35 mm");
    ASSERT_EQ(outbox.Sms().size(), 1U);
    EXPECT_EQ(outbox.Sms()[0].message, "Deficit 35 mm");
    w.close();
}

// The redirections switched off, or a test sent, while a run sends the
// first of two messages: the second went to the grower itself, or the test
// went out in the middle of the run with the settings saved under it. The
// settings a send reads are off for the run, which ends as it began.
TEST_F(InternetWindowTest, SettingsChangedDuringASendLeaveTheRunAsItBegan) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    struct Case {
        const char* change;
        bool email;
        std::function<void(Frm_Internet&)> act;
    };
    auto click = [](QWidget* w) { test::ClickAt(w, w->rect().center()); };
    // A log-name option stays on during a run and saves the boxes as shown.
    auto saveSettings = [&](Frm_Internet& w) { click(w.Opt_ArchiveChange->button(2)); };
    const Case cases[] = {
        {"e-mail redirection off", true,
         [&](Frm_Internet& w) {
             click(w.checks["Chk_ChangeTo"]);
             saveSettings(w);
         }},
        {"SMS redirection off", false,
         [&](Frm_Internet& w) {
             click(w.checks["Chk_ChangeSMSTo"]);
             saveSettings(w);
         }},
        {"test e-mail sent", true, [&](Frm_Internet& w) { click(w.Cmd_Test[0]); }},
        {"test SMS sent", false, [&](Frm_Internet& w) { click(w.Cmd_Test[1]); }},
    };
    const char* settingsBoxes[] = {"Txt_ReplyTo",       "Txt_ChangeToEmail", "Txt_ChangeToSMS",
                                   "txt_SMSUserID",     "txt_SMSPassword",   "Txt_SMSAPI_ID",
                                   "Txt_SMSSendNumber", "Txt_CountryPrefix", "Txt_InternationalPrefix"};
    const char* settingsChecks[] = {"Chk_KeepCopies", "Chk_ChangeTo", "Chk_ChangeSMSTo", "Chk_KeepSMSCopies",
                                    "Chk_TraceSMS"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Frm_Internet w;
        w.show();
        w.Activate();
        w.texts["txt_EmailFrom"]->setText("office@consult.test");
        w.texts["Txt_SMTPServer"]->setText("smtp.consult.test");
        w.texts["txt_SMSUserID"]->setText("u");
        w.texts["txt_SMSPassword"]->setText("p");
        w.texts["Txt_SMSAPI_ID"]->setText("k");
        w.checks["Chk_ChangeTo"]->setChecked(true);
        w.texts["Txt_ChangeToEmail"]->setText("test@consult.test");
        w.checks["Chk_ChangeSMSTo"]->setChecked(true);
        w.texts["Txt_ChangeToSMS"]->setText("0499999999");
        w.Txt_Test[0]->setText("me@consult.test");
        w.Txt_Test[1]->setText("0488888888");
        program.Messages().answers.assign(8, vbOK);
        for (const char* grower : {"Ann", "Bob"}) {
            w.Logic().Emails().push_back({grower, "", std::string(grower) + "@farm.test", "Week", "Deficit", "1", "1"});
            w.Logic().Sms().push_back({grower, "", "Deficit", "0411111111", "1", "1"});
        }
        std::vector<std::string> sentTo;
        std::vector<std::string> onDuringTheRun;
        auto during = [&] {
            if (sentTo.size() != 1) return;
            for (const char* name : settingsBoxes)
                if (w.texts[name]->isEnabled()) onDuringTheRun.emplace_back(name);
            for (const char* name : settingsChecks)
                if (w.checks[name]->isEnabled()) onDuringTheRun.emplace_back(name);
            for (QAbstractButton* mode : w.opt_SMTPSendMode->buttons())
                if (mode->isEnabled()) onDuringTheRun.emplace_back(mode->text().toStdString());
            for (QWidget* other : std::initializer_list<QWidget*>{w.Cmb_SMSProvider, w.Cmd_Test[0], w.Cmd_Test[1]})
                if (other->isEnabled()) onDuringTheRun.push_back(other->objectName().toStdString());
            c.act(w);
        };
        w.Logic().sendMail = [&](CSendEmail& mail) {
            sentTo.push_back(mail.EmailTo);
            during();
            return true;
        };
        w.Logic().sendSms = [&](CSMS&, std::string_view number, std::string_view) {
            sentTo.emplace_back(number);
            during();
            return true;
        };
        w.Logic().EnableControls();
        w.Logic().refresh();
        QApplication::processEvents();
        QPushButton* send = c.email ? w.Cmd_DoEmail[0] : w.Cmd_DoSMS[0];
        ASSERT_TRUE(send->isEnabled());
        send->click();
        const std::vector<std::string> expected =
            c.email ? std::vector<std::string>{"\"ANN\" <test@consult.test>", "\"BOB\" <test@consult.test>"}
                    : std::vector<std::string>{"0499999999", "0499999999"};
        EXPECT_EQ(sentTo, expected);
        EXPECT_EQ(onDuringTheRun, std::vector<std::string>{});
        EXPECT_TRUE(w.checks["Chk_ChangeTo"]->isChecked());
        EXPECT_TRUE(w.checks["Chk_ChangeSMSTo"]->isChecked());
        EXPECT_TRUE(w.Cmd_Test[0]->isEnabled());
        EXPECT_TRUE(w.texts["Txt_ReplyTo"]->isEnabled());
        w.close();
    }
}

// "view" beside "trace - tracesmtp.txt" opened a file of another letter case
// than the sender writes, so the trace a test had just written never showed.
TEST_F(InternetWindowTest, ViewBesideTheTraceOpensTheTraceATestWrote) {
    const std::string editor = program.WriteFile("ed.sh", "#!/bin/sh\necho \"$1\" > \"$0.out\"\n");
    fs::permissions(editor, fs::perms::owner_all);
    SaveLocalSetting("GENERAL", "TextEditor", editor);
    Frm_Internet w;
    w.show();
    w.Activate();
    w.SSTab1->setCurrentIndex(3);
    w.checks["Chk_TraceEmail"]->click();
    w.Txt_Test[0]->setText("me@consult.test");
    program.Messages().answers = {vbOK};
    ASSERT_TRUE(test::Press(w, "Sending emails", "test"));
    ASSERT_TRUE(test::Press(w, "Sending emails", "view"));
    std::ifstream in(editor + ".out");
    const std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string trace = program.Home() + "traceSMTP.txt";
    EXPECT_EQ(opened, trace + "\n");
    EXPECT_NE(test::ReadFile(trace).find("UserTo: me@consult.test"), std::string::npos);
    w.close();
}

// A redirected run without its test address stops and puts the cursor in the
// address box, which the run holds off while it sends: the cursor lands once
// the run has ended and the box is on again.
TEST_F(InternetWindowTest, ARedirectedRunWithoutItsAddressPutsTheCursorInTheAddressBox) {
    Frm_Internet w;
    w.show();
    w.Activate();
    w.texts["txt_EmailFrom"]->setText("office@consult.test");
    w.texts["Txt_SMTPServer"]->setText("smtp.consult.test");
    w.checks["Chk_ChangeTo"]->setChecked(true);
    w.Logic().Emails().push_back({"Ann", "", "ann@farm.test", "Week", "Deficit", "1", "1"});
    int sent = 0;
    w.Logic().sendMail = [&](CSendEmail&) { return ++sent > 0; };
    w.Logic().EnableControls();
    w.Logic().refresh();
    w.SSTab1->setCurrentIndex(1);
    QApplication::processEvents();
    program.Messages().answers = {vbOK};
    ASSERT_TRUE(test::Press(w, "Send all emails"));
    QApplication::processEvents();
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(program.Shown("need 'change email address'"));
    QLineEdit* address = w.texts["Txt_ChangeToEmail"];
    EXPECT_TRUE(address->isEnabled());
    EXPECT_EQ(w.focusWidget(), address);
    w.close();
}

// With the user's own mail program and none that starts, a test or a run's
// failure was told twice: "Error sending email", then the reason. The window
// tells it once, with the reason.
TEST_F(InternetWindowTest, AMailProgramThatDoesNotStartIsToldOnce) {
    SetMailOpener([](const std::string&) { return false; });
    const char* presses[] = {"test", "Send all emails"};
    for (const char* press : presses) {
        SCOPED_TRACE(press);
        Frm_Internet w;
        w.show();
        w.Activate();
        w.opt_SMTPSendMode->button(1)->click();
        w.texts["txt_EmailFrom"]->setText("office@consult.test");
        w.Txt_Test[0]->setText("me@consult.test");
        w.Logic().Emails().push_back({"Ann", "", "ann@farm.test", "Week", "Deficit", "1", "1"});
        w.Logic().EnableControls();
        w.Logic().refresh();
        QApplication::processEvents();
        program.Messages().shown.clear();
        program.Messages().answers.assign(4, vbOK);
        ASSERT_TRUE(std::string(press) == "test" ? test::Press(w, "Sending emails", press) : test::Press(w, press));
        std::vector<std::string> boxes;
        for (const auto& shown : program.Messages().shown) boxes.push_back(shown.text);
        EXPECT_EQ(boxes, std::vector<std::string>{"email not sent:reason=The mail program cannot be started"});
        // The run's count of none sent showed in the colour of success.
        if (std::string(press) != "test") {
            EXPECT_EQ(w.Lbl_Status->text().toStdString(), "0 email(s) sent... (1 failed)");
            const std::uint32_t warning = StatusColour(3);
            EXPECT_EQ(w.Lbl_Status->palette().color(QPalette::Window),
                      QColor(warning & 0xFF, (warning >> 8) & 0xFF, (warning >> 16) & 0xFF));
        }
        w.close();
    }
    SetMailOpener(nullptr);
}

// Typing in a message's boxes while the selected messages go: the boxes
// still held the message just sent, and the typing wrote all of it over the
// next selected row, which went to the first grower a second time. The
// boxes are off for the run; each row goes as it was queued.
TEST_F(InternetWindowTest, TypingDuringASendLeavesTheNextMessageAsQueued) {
    struct Case {
        const char* queue;
        std::function<QWidget*(Frm_Internet&)> box;
    };
    const Case cases[] = {
        {"e-mail address", [](Frm_Internet& w) -> QWidget* { return w.Txt_EmailTo; }},
        {"e-mail text", [](Frm_Internet& w) -> QWidget* { return w.txt_EmailBody; }},
        {"SMS number", [](Frm_Internet& w) -> QWidget* { return w.txt_SMSNumber; }},
        {"SMS text", [](Frm_Internet& w) -> QWidget* { return w.Txt_SMSMessage; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        const bool email = std::string(c.queue).starts_with("e-mail");
        Frm_Internet w;
        ShowWithSms(w, {{"Ann", "0411111111", true}, {"Bob", "0422222222", true}});
        w.texts["txt_EmailFrom"]->setText("office@consult.test");
        w.texts["Txt_SMTPServer"]->setText("smtp.consult.test");
        w.Logic().Emails().push_back({"Ann", "", "ann@farm.test", "Ann's week", "Ann 20 mm", "1", "1", true});
        w.Logic().Emails().push_back({"Bob", "", "bob@farm.test", "Bob's week", "Bob 35 mm", "2", "2", true});
        std::vector<std::string> sent;
        auto typeLater = [&] {
            if (sent.size() != 1) return;
            QTimer::singleShot(0, &w, [&] {
                QWidget* box = c.box(w);
                box->setFocus();
                test::TypeKeys(*box, "x");
            });
        };
        w.Logic().sendMail = [&](CSendEmail& mail) {
            sent.push_back(mail.EmailTo + " " + mail.EmailSubject + " " + mail.EmailBody);
            typeLater();
            return true;
        };
        w.Logic().sendSms = [&](CSMS&, std::string_view number, std::string_view text) {
            sent.push_back(std::string(number) + " " + std::string(text));
            typeLater();
            return true;
        };
        w.Logic().EnableControls();
        w.Logic().refresh();
        w.SSTab1->setCurrentIndex(email ? 1 : 2);
        QApplication::processEvents();
        QPushButton* send = email ? w.Cmd_DoEmail[1] : w.Cmd_DoSMS[1];
        ASSERT_TRUE(send->isEnabled());
        send->click();
        const std::vector<std::string> expected =
            email ? std::vector<std::string>{"ann@farm.test Ann's week Ann 20 mm", "bob@farm.test Bob's week Bob 35 mm"}
                  : std::vector<std::string>{"0411111111 t", "0422222222 t"};
        EXPECT_EQ(sent, expected);
        w.close();
    }
}

// "Check Special" pressed while the e-mails went asked its question, fetched
// over the one transfer connection and ended by setting the window idle
// under the run: its buttons came back on, and a second "Send all emails"
// started a run inside the first. It is off while any run goes.
TEST_F(InternetWindowTest, CheckSpecialDuringASendStartsNothing) {
    Frm_Internet w;
    w.show();
    w.Activate();
    w.texts["txt_EmailFrom"]->setText("office@consult.test");
    w.texts["Txt_SMTPServer"]->setText("smtp.consult.test");
    for (const char* grower : {"Ann", "Bob"})
        w.Logic().Emails().push_back({grower, "", std::string(grower) + "@farm.test", "Week", "Deficit", "1", "1"});
    program.Messages().shown.clear();
    program.Messages().answers.assign(4, vbNo);
    int sent = 0;
    bool stillRunning = false;
    w.Logic().sendMail = [&](CSendEmail&) {
        if (++sent == 1) {
            QPushButton* special = w.Cmd_DoFile[6];
            test::ClickAt(special, special->rect().center());
            stillRunning = !w.Cmd_DoIt[0]->isEnabled() && !w.Txt_EmailTo->isEnabled();
        }
        return true;
    };
    w.Logic().EnableControls();
    w.Logic().refresh();
    QApplication::processEvents();
    ASSERT_TRUE(w.Cmd_DoFile[6]->isEnabled());
    w.Cmd_DoEmail[0]->click();
    EXPECT_EQ(sent, 2);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_TRUE(stillRunning);
    EXPECT_TRUE(w.Cmd_DoFile[6]->isEnabled());
    w.close();
}

}  // namespace
}  // namespace terva
