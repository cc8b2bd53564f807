// The automatic colours window as a new user meets it: a first start that
// makes the demonstration season, then the window opened, one colour changed
// through the colour dialog, and the window opened again.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "base/paths/program_home.h"
#include "base/vb/rgb_colours.h"
#include "cups_daemon.h"
#include "demo/demo_install.h"
#include "draw/printer_keeper.h"
#include "draw/styles/auto_colours.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/frm_auto_colours.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "seasons/seasons.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/press.h"
#include "windows/start_up.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

class FrmAutoColoursTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
        demo::RegisterDemoInstall();
        ResetMonitorsForTests();
        main_ = std::make_unique<MDIForm_Terva>();
        main_->Load();
    }
    void TearDown() override {
        delete FindAutoColoursWindow();
        main_.reset();
        ResetMonitorsForTests();
        StartUpHooksOf() = {};
        SetPrinterKeeper(nullptr);
    }
    // The colour a box shows, a few pixels inside its frame (its number is
    // written in its middle).
    static QColor BoxColour(Frm_AutoColours& window, int i, const std::string& picture) {
        QApplication::processEvents();
        const QImage image = window.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/" + picture)));
        const QLabel* box = window.lbl_Colour[static_cast<std::size_t>(i)];
        const QPoint inside = box->mapTo(&window, QPoint(4, box->height() / 2));
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(QPoint(static_cast<int>(inside.x() * ratio), static_cast<int>(inside.y() * ratio)));
    }
    std::unique_ptr<MDIForm_Terva> main_;
};

TEST_F(FrmAutoColoursTest, ANewUserChangesColourThreeOnTheDemonstrationSeason) {
    // The first start made the season and the user's styles file.
    ASSERT_GT(Seasons().Count(), 0);
    EXPECT_EQ(Seasons().RName(), "Demo season 2025-26");
    EXPECT_TRUE(std::filesystem::exists(program.Home() + "Shared/VQGSTYLE.TXT"));
    EXPECT_EQ(PlotStyles().NumStyles, 121);
    // A first start makes the user styles file without a box.
    EXPECT_TRUE(program.Messages().shown.empty());
    program.Messages().shown.clear();

    auto* window = new Frm_AutoColours;
    window->show();
    EXPECT_EQ(FindAutoColoursWindow(), window);
    EXPECT_EQ(window->windowTitle().toStdString().substr(window->windowTitle().size() - 11), "AutoColours");
    EXPECT_EQ(window->Label1[13]->text(), "Colour 13");
    EXPECT_EQ(window->cmd_Doit[3]->text(), "Defaults");
    for (int i = 1; i <= kAutoColourCount; ++i) {
        EXPECT_EQ(window->lbl_Colour[static_cast<std::size_t>(i)]->text().toStdString(),
                  std::to_string(DefaultAutoColour(i)));
        EXPECT_TRUE(window->lbl_Colour[static_cast<std::size_t>(i)]->isVisible());
    }
    for (auto* label : window->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().startsWith("NT")) << label->objectName().toStdString();
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_EQ(BoxColour(*window, 3, "auto-colours-first.png"), QColor(0, 255, 255));

    test::ScriptedDialogs dialogs;
    test::DialogAnswer violet;
    violet.color = RGB(128, 64, 192);
    dialogs.answers = {violet};
    window->cmd_GetColor[3]->click();
    EXPECT_EQ(BoxColour(*window, 3, "auto-colours-picked.png"), QColor(128, 64, 192));
    test::Press(*window, "Ok");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(GetLocalSetting("AutoColours", "Colour3", "").ToText(), std::to_string(RGB(128, 64, 192)));
    EXPECT_EQ(AutoColour()[3], RGB(128, 64, 192));

    // "&Cancel" unloads; the next window shows what is stored.
    window->show();
    test::Press(*window, "Cancel");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FindAutoColoursWindow(), nullptr);
    auto* again = new Frm_AutoColours;
    again->show();
    EXPECT_EQ(again->lbl_Colour[3]->text().toStdString(), std::to_string(RGB(128, 64, 192)));
    EXPECT_EQ(BoxColour(*again, 3, "auto-colours-reopened.png"), QColor(128, 64, 192));
}

// Escape and the close box are "&Cancel": a colour picked and not confirmed
// is not shown again at the next opening.
TEST_F(FrmAutoColoursTest, EscapeOrTheCloseBoxDropsAColourNotConfirmed) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        auto* window = new Frm_AutoColours;
        window->show();
        test::ScriptedDialogs dialogs;
        test::DialogAnswer violet;
        violet.color = RGB(128, 64, 192);
        dialogs.answers = {violet};
        window->cmd_GetColor[3]->click();
        ASSERT_EQ(BoxColour(*window, 3, "auto-colours-picked.png"), QColor(128, 64, 192));
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window, &key);
        } else {
            window->close();
        }
        EXPECT_FALSE(window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(AutoColour()[3], DefaultAutoColour(3));

        // The next opening, as the style editor's "..." makes it.
        Frm_AutoColours* again = FindAutoColoursWindow();
        if (!again) again = new Frm_AutoColours;
        again->show();
        EXPECT_EQ(again->lbl_Colour[3]->text().toStdString(), std::to_string(DefaultAutoColour(3)));
        EXPECT_EQ(BoxColour(*again, 3, "auto-colours-after-cancel.png"), QColor(0, 255, 255));
        delete again;
    }
}

}  // namespace
}  // namespace terva
