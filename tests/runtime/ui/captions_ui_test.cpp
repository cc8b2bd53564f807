/*
 * Checks how captions from a language file reach the widgets of a Qt window, and how the message
 * log window shows, archives and opens the trace file. The fixture writes a small language file
 * and builds a window whose Tag properties hold entry numbers; its tests run LoadCaptions on that
 * window and read the widgets back. The message log tests stand apart from the fixture and make
 * their own test program. One of them clicks the window's buttons directly, the other answers it
 * while it runs modally.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/program_objects.h"
#include "base/kernel/trace.h"
#include "base/vb/application.h"
#include "options/system_options.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/trace/trace_file.h"
#include "runtime/ui/frm_show_trace.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_common_dialog.h"
#include "support/test_program.h"
#include "support/ui/when_shown.h"

namespace terva {
namespace {

// A window with tagged controls of every kind, and a language file for it.
class QtCaptionsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // Each entry reads number~kind~caption~tooltip, and a control finds its entry by the
        // number in its Tag. Tag 601 thus gives the button the text "&Post" and the tooltip "Post
        // readings from a file".
        program.WriteFile("ENG.LNG",
                          "Terva language file\r\n"
                          "600~2~Posting\r\n"
                          "601~3~&Post~Post readings from a file\r\n"
                          "602~4~Keep the file\r\n"
                          "603~7~Depth~\r\n"
                          "604~11~not shown~Type the depth in cm\r\n"
                          "610~9~tabs\r\n"
                          "611~9~Readings\r\n"
                          "612~9~Gains\r\n"
                          "620~8~&Open~Open a file\r\n");
        window.setObjectName("frm_Post");
        window.setProperty("Tag", "600");
        window.setWindowTitle("design title");
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        post = Add<QPushButton>(layout, "cmd_Post", "601");
        keep = Add<QCheckBox>(layout, "chk_Keep", "602");
        depth = Add<QLabel>(layout, "lbl_Depth", "603");
        depthText = Add<QLineEdit>(layout, "txt_Depth", "604");
        depthText->setText("30");
        // The pages have no tags of their own: they take the entries that follow the tab control's
        // number, so tag 610 gives page 0 entry 611, "Readings", and page 1 entry 612, "Gains".
        tabs = Add<QTabWidget>(layout, "tab_Post", "610");
        tabs->addTab(new QWidget, "one");
        tabs->addTab(new QWidget, "two");
        file = Add<QLabel>(layout, "lbl_File", "MDB~Season data file");
        file->setText("design");
        tip = Add<QLabel>(layout, "Lbl_ToolTip1", "");
        // The layout has made the controls children of the central widget, and the window now
        // takes that widget over. The fixture's pointers own nothing and hold good as long as the
        // window lives.
        window.setCentralWidget(central);
        open = window.menuBar()->addMenu("&File")->addAction("design");
        open->setObjectName("mnu_Open");
        // This tag is an integer while those set through Add are strings, so LoadCaptions has to
        // read both forms.
        open->setProperty("Tag", 620);
    }
    template <typename W>
    W* Add(QVBoxLayout* layout, const char* name, const char* tag) {
        auto* w = new W;
        w->setObjectName(name);
        w->setProperty("Tag", QString::fromUtf8(tag));
        layout->addWidget(w);
        return w;
    }

    // Built with the fixture, before SetUp runs, so the QApplication must already exist by then.
    QMainWindow window;
    QPushButton* post = nullptr;
    QCheckBox* keep = nullptr;
    QLabel* depth = nullptr;
    QLineEdit* depthText = nullptr;
    QTabWidget* tabs = nullptr;
    QLabel* file = nullptr;
    QLabel* tip = nullptr;
    QAction* open = nullptr;
};

TEST_F(QtCaptionsTest, TaggedControlsTakeCaptionsAndTooltipsFromTheLanguageFile) {
    LoadCaptions(&window);
    // An ordinary window's title is the application name, a colon and the caption of its entry;
    // the design title is replaced.
    EXPECT_EQ(window.windowTitle().toStdString(), App().Name() + ": Posting");
    EXPECT_EQ(post->text(), QStringLiteral("&Post"));
    EXPECT_EQ(post->toolTip(), QStringLiteral("Post readings from a file"));
    EXPECT_EQ(keep->text(), QStringLiteral("Keep the file"));
    EXPECT_EQ(depth->text(), QStringLiteral("Depth"));
    // Entry 603 ends in a separator with nothing after it, which gives an empty tooltip.
    EXPECT_EQ(depth->toolTip(), QString());
    // A text box keeps its text and takes the tooltip only.
    EXPECT_EQ(depthText->text(), QStringLiteral("30"));
    EXPECT_EQ(depthText->toolTip(), QStringLiteral("Type the depth in cm"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Readings"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Gains"));
    EXPECT_EQ(open->text(), QStringLiteral("&Open"));
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open a file"));
    // A tag that is not a number is left alone.
    EXPECT_EQ(file->text(), QStringLiteral("design"));
    // The tooltip label's uniform look.
    EXPECT_EQ(tip->frameShape(), QFrame::Box);
    EXPECT_TRUE(tip->autoFillBackground());
    EXPECT_EQ(tip->palette().color(tip->backgroundRole()), QColor(255, 255, 192));
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(QtCaptionsTest, ApplicationTitleWindowAndControlTree) {
    // The language file has no entry 1000, so the title expected here is the application's title
    // alone, without a caption after it.
    window.setProperty("Tag", 1000);
    LoadCaptions(&window);
    EXPECT_EQ(window.windowTitle().toStdString(), App().Title());

    QtControlTree tree(&window);
    std::vector<std::string> names;
    for (int i = 0; i < tree.ControlCount(); ++i) names.push_back(tree.Control(i).Name());
    // Controls come in the order they were added, with the menu action last. The central widget,
    // the tab pages and the menu bar are not listed.
    EXPECT_EQ(names, (std::vector<std::string>{"cmd_Post", "chk_Keep", "lbl_Depth", "txt_Depth", "tab_Post", "lbl_File",
                                               "Lbl_ToolTip1", "mnu_Open"}));
    EXPECT_EQ(tree.Control(3).Type(), ControlType::TextBox);
    EXPECT_EQ(tree.Control(4).Type(), ControlType::TabbedDialog);
}

// --- the Message Log window ------------------------------------------------------

TEST(MessageLogTest, NamesTheFileAndItsButtonsArchiveAndView) {
    test::TestProgram program;
    Frm_ShowTrace window;
    // The path is only shown in the message, so no such file has to exist.
    window.SetFileName("/h/TRACE.TXT");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Message Log"));
    EXPECT_EQ(window.Message()->text(), QStringLiteral("There are messages in the file: /h/TRACE.TXT"));
    EXPECT_EQ(window.Button(0)->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(window.Button(1)->text(), QStringLiteral("&View"));
    EXPECT_EQ(window.Button(2)->text(), QStringLiteral("&Delete file"));

    // "Delete file" archives the trace file after asking.
    program.SetNow(45356.5);
    // The window was given another path above, yet the file renamed is this one in the program's
    // home: the button does not go by SetFileName.
    const std::string trace = program.WriteFile("TRACE.TXT", "old lines\r\n");
    window.Button(2)->click();
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_NE(program.Messages().shown[0].text.find("Rename: " + trace), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(trace));

    // "View" opens the file in the text editor.
    const std::string editor = program.WriteFile("ed.sh", "#!/bin/sh\necho \"$1\" > \"$0.out\"\n");
    // The script must be executable to run as the editor. It writes its first argument to a file
    // named after itself, here ed.sh.out.
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    SaveLocalSetting("GENERAL", "TextEditor", editor);
    // The trace file has been renamed by now, which does no harm: the script records the name it
    // is given and never opens the file.
    window.SetFileName(trace);
    window.Button(1)->click();
    // The output is read straight after the click, so the test relies on the script having
    // finished when click returns.
    std::ifstream in(editor + ".out");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), trace + "\n");
}

TEST(MessageLogTest, ShownModallyWhenThisRunWroteMessagesToTheTraceFile) {
    test::TestProgram program;
    // A sink that is a file, open, with a message in it.
    struct OpenSink : test::RecordingTrace {
        OpenSink() { messages = 1; }
        bool IsOpen() const override { return true; }
        std::string FileName() const override { return "/h/TRACE.TXT"; }
    };
    Program().SetTraceSink(std::make_unique<OpenSink>());
    InstallMessageLogWindow();
    QString shown;
    // This must be set up before ShowTraceIfMessages, which blocks while the window is modal. The
    // cast gives null until the active modal window is a Frm_ShowTrace, so no other window is
    // answered by mistake.
    test::WhenShown([] { return qobject_cast<Frm_ShowTrace*>(QApplication::activeModalWidget()); },
                    [&](QWidget& window) {
                        auto& w = static_cast<Frm_ShowTrace&>(window);
                        shown = w.Message()->text();
                        w.Button(0)->click();
                    });
    EXPECT_TRUE(ShowTraceIfMessages());
    EXPECT_EQ(shown, QStringLiteral("There are messages in the file: /h/TRACE.TXT"));
    // Takes the installed window out again, so that later tests in this program do not meet it.
    SetMessageLogWindow(nullptr);
}

}  // namespace
}  // namespace terva
