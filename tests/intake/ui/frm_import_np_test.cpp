// "Import from VQ41" on the demonstration season: what a new user sees, a
// migration of two farms driven through the widgets, and the import check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <fstream>

#include "db/quillon.h"
#include "intake/legacy/import_check.h"
#include "intake/legacy/import_np.h"
#include "intake/legacy/older_files.h"
#include "intake/legacy/ui/frm_import_np.h"
#include "runtime/language/language.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/press.h"

namespace terva {
namespace {

// Drives the window that brings old farm, site and readings files into a season, through its
// widgets and through the logic object behind them. The fixture opens a fresh window on the
// demonstration season for each test and drops it before the databases close. Tests put text in
// the boxes and press the buttons, then read the outcome from the season's database, the labels
// and the logic's shared `c` fields. The import check is built on that same logic, so values pass
// between the two windows through `c`.
class ImportNPWindowTest : public test::ProgramTest {
protected:
    // A failed assertion here leaves `window` null, and the test body is then skipped while
    // TearDown still runs; its reset() accepts the null pointer.
    void SetUp() override {
        ASSERT_TRUE(test::UseDemoSeason(program));
        window = std::make_unique<frm_ImportNP>();
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The window goes first, so no widget is still alive when the databases close.
        window.reset();
        CloseAllDatabases();
    }
    // A failed save marks the test as failed but doesn't end it, because EXPECT is used; the
    // picture is returned either way.
    QImage Shot(const std::string& name) {
        const QImage shot = window->grab().toImage();
        EXPECT_TRUE(shot.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png")));
        return shot;
    }
    std::unique_ptr<frm_ImportNP> window;
};

TEST_F(ImportNPWindowTest, FirstLookOnTheDemoSeason) {
    EXPECT_TRUE(window->windowTitle().endsWith("Import from VQ41")) << window->windowTitle().toStdString();
    EXPECT_EQ(window->Cmb_Seasons->currentText().toStdString().find("Demo season 2025-26") != std::string::npos, true);
    EXPECT_TRUE(window->opt_File[1]->isChecked());
    EXPECT_TRUE(window->Chk_CreateSite->isChecked());
    EXPECT_TRUE(window->Opt_which[0]->isChecked());
    // The year isn't fixed, so it is read from the box and the other defaults are checked against
    // it: 2026 would need "2026DATA.MDB" and "Season 2026".
    const std::string year = window->txt_SeasonNumber->text().toStdString();
    EXPECT_EQ(year.size(), 4u);
    EXPECT_EQ(window->txt_DataBaseName->text().toStdString(), year + "DATA.MDB");
    EXPECT_EQ(window->Txt_SeasonName->text().toStdString(), "Season " + year);
    EXPECT_EQ(window->txt_SiteTable->text(), "SITES");
    EXPECT_EQ(window->txt_File[3]->text(), "NPS");
    EXPECT_EQ(window->cmd_ok->text(), "&Import");
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(b->text().startsWith("NT")) << b->objectName().toStdString();
    }
    for (QLabel* l : window->findChildren<QLabel*>()) {
        EXPECT_FALSE(l->text().startsWith("NT")) << l->objectName().toStdString();
    }
    Shot("frm_ImportNP");
    // Choosing "Readings" takes "Create new" away and offers readings files.
    test::Press(*window, "Readings");
    // "Create new" was the checked choice, so disabling it has to move the check to "Add to
    // existing" as well; otherwise the window would hold a choice it doesn't offer.
    EXPECT_FALSE(window->opt_File[1]->isEnabled());
    EXPECT_TRUE(window->opt_File[0]->isChecked());
    EXPECT_EQ(window->Logic().c.fileTag, "NPS~Readings");
}

TEST_F(ImportNPWindowTest, TwoFarmsMigratedThroughTheWidgets) {
    using namespace test;
    // The farm's code and short name build the later file names: "01" and "xyz" give 01xyzALL.STS,
    // and site " 1" gives "01xyz 1.NPS", with the blank kept.
    program.WriteFile("QUENDAL.ALL", TextBlocks({FarmBlock("header", "", 0, ""), FarmBlock("Hillside", "xyz", 71, "01"),
                                                 FarmBlock("Riverbank", "abc", 72, "01")},
                                                11));
    program.WriteFile("01xyzALL.STS",
                      TextBlocks({SiteBlock("", "header"), SiteBlock(" 1", "Top"), SiteBlock(" 2", "Low")}, 33));
    program.WriteFile("01abcALL.STS", TextBlocks({SiteBlock("", "header"), SiteBlock(" 1", "Vines")}, 33));
    for (const char* nps : {"01xyz 1.NPS", "01xyz 2.NPS", "01abc 1.NPS"}) {
        program.WriteFile(nps, ReadingsFile(ProbeReadings(8)));
    }
    window->txt_File[0]->setText(QString::fromStdString(program.Home() + "QUENDAL.ALL"));
    window->txt_File[1]->setText(QString::fromStdString(program.Home() + "VQ4.INI"));
    window->txt_SeasonNumber->setText("1998");
    window->txt_DataBaseName->setText("1998DATA.MDB");
    window->Txt_SeasonName->setText("Old farms");
    // click() returns only after its handlers have run, and the checks below follow without
    // turning the event loop, so the import must be complete by then.
    window->cmd_ok->click();

    const std::string data = program.Home() + "1998DATA.MDB";
    // Two sites from Hillside and one from Riverbank; the header blocks must not be counted.
    EXPECT_EQ(DCount(data, "SITE", "SITES"), 3);
    // A readings table is named season, farm code, short name and site, without the file name's
    // blank: 1998, 01, xyz and 2. The 8 is the number of probe readings written to each file.
    EXPECT_EQ(DCount(data, "ID", "[199801xyz2]", "TYPE=1"), 8);
    bool listed = false;
    for (int i = 0; i < window->Cmb_Seasons->count(); ++i)
        listed = listed || window->Cmb_Seasons->itemText(i).contains("Old farms");
    EXPECT_TRUE(listed);
    // The labels keep the last site handled: farm 72, site 1 gives 7201.
    EXPECT_EQ(window->lbl_SiteNumber->text(), "7201");
    EXPECT_EQ(window->txt_TableName->text(), "199801abc1");
    EXPECT_EQ(window->cmd_ok->text(), "&Import");
    EXPECT_TRUE(window->cmd_cancel->isEnabled());
    EXPECT_TRUE(program.Shown(GetLanguageText(17042)));
    Shot("frm_ImportNP_after_run");
    // Close keeps the choices for the next time.
    window->cmd_cancel->click();
    // A second window that is never shown: its constructor alone has to bring back the file path.
    frm_ImportNP again;
    EXPECT_EQ(again.txt_File[0]->text().toStdString(), program.Home() + "QUENDAL.ALL");
}

// The choices, the season box and the file boxes stayed on during a run,
// which reads the settings file, the readings extension, the site numbering
// and "Create site" at every site: a change made mid-run named the rest of
// the sites and their files differently. They are off while it runs and
// back after it, finished or stopped.
TEST_F(ImportNPWindowTest, TheChoicesAndFileBoxesAreOffWhileAnImportRuns) {
    using namespace test;
    program.WriteFile("QUENDAL.ALL",
                      TextBlocks({FarmBlock("header", "", 0, ""), FarmBlock("Hillside", "xyz", 71, "01")}, 11));
    program.WriteFile("01xyzALL.STS",
                      TextBlocks({SiteBlock("", "header"), SiteBlock(" 1", "Top"), SiteBlock(" 2", "Low")}, 33));
    for (const char* nps : {"01xyz 1.NPS", "01xyz 2.NPS"}) program.WriteFile(nps, ReadingsFile(ProbeReadings(4)));
    frm_ImportNP& w = *window;
    legacy::ImportNPLogic& logic = w.Logic();
    const std::vector<std::pair<const char*, QWidget*>> boxes = {
        {"Create new", w.opt_File[1]},      {"Add to existing", w.opt_File[0]},
        {"Readings", w.Opt_which[2]},       {"site numbers", w.Opt_SiteNumber[1]},
        {"season", w.Cmb_Seasons},          {"season number", w.txt_SeasonNumber},
        {"season name", w.Txt_SeasonName},  {"database", w.txt_DataBaseName},
        {"create site", w.Chk_CreateSite},  {"file", w.txt_File[0]},
        {"settings file", w.txt_File[1]},   {"extension", w.txt_File[3]},
        {"farm short", w.txt_File[4]},      {"site table", w.txt_SiteTable},
        {"readings table", w.txt_TableName}};
    // The original pump is kept so that the replacement can pass each call on to it.
    const auto pump = logic.pumpEvents;
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "finished");
        // Each pass has its own season and database, so the sites imported by the first can't be
        // counted in the second.
        const std::string season = stop ? "1999" : "1998";
        w.txt_File[0]->setText(QString::fromStdString(program.Home() + "QUENDAL.ALL"));
        w.txt_File[1]->setText(QString::fromStdString(program.Home() + "VQ4.INI"));
        w.opt_File[1]->click();
        w.txt_SeasonNumber->setText(QString::fromStdString(season));
        w.txt_DataBaseName->setText(QString::fromStdString(season + "DATA.MDB"));
        std::vector<std::string> onDuring;
        int pumps = 0;
        logic.pumpEvents = [&] {
            // Only the first pump looks and interferes; later ones just forward, so Stop is
            // pressed once.
            if (++pumps == 1) {
                for (const auto& [name, box] : boxes)
                    if (box->isEnabled()) onDuring.push_back(name);
                // Calling the logic directly gets past the disabled button, so the logic itself
                // must refuse the change; the check on `Opt_which` after the run proves it.
                logic.Opt_which_Click(legacy::kReadings);
                // The import button doubles as the stop button during a run. It is left out of
                // `boxes` because it must stay enabled: click() does nothing on a disabled button.
                if (stop) w.cmd_ok->click();
            }
            pump();
        };
        // Assigning the whole list drops any answer left over from the pass before.
        program.Messages().answers = {vbOK, vbYes, vbYes};
        w.cmd_ok->click();
        // Without at least one pump, `onDuring` would be empty and the next check would pass
        // having looked at nothing.
        EXPECT_GE(pumps, 1);
        EXPECT_EQ(onDuring, std::vector<std::string>{});
        EXPECT_EQ(logic.c.Opt_which, legacy::kFarmsSitesReadings);
        // A finished run stores Top and Low; one stopped at the first pump stores no site.
        EXPECT_EQ(DCount(program.Home() + season + "DATA.MDB", "SITE", "SITES"), stop ? 0 : 2);
        for (const auto& [name, box] : boxes) EXPECT_TRUE(box->isEnabled()) << name;
        EXPECT_EQ(w.cmd_ok->text(), "&Import");
    }
}

TEST_F(ImportNPWindowTest, TheImportCheckShowsTheSiteAndSkips) {
    legacy::ImportNPLogic& logic = window->Logic();
    // The fields are filled before the check is built, since it takes its texts from them.
    logic.c.lbl_SiteNumber = "704";
    logic.c.Lbl_FarmNumber = "7";
    logic.c.txt_TableName = "200101xyz4";
    logic.c.txt_npsFile = "/old/01xyz4.NPS";
    frm_ImportCheck check(logic, window.get());
    check.show();
    QApplication::processEvents();
    EXPECT_EQ(check.txt_SiteNumber->text(), "704");
    EXPECT_EQ(check.Lbl_Npsfile->text(), "/old/01xyz4.NPS");
    EXPECT_TRUE(check.windowTitle().endsWith("Import Check"));
    const QImage shot = check.grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(test::ArtefactFolder() + "/frm_ImportCheck.png")));
    check.txt_TableName->setText("t704");
    test::Press(check, "Skip");
    EXPECT_FALSE(check.isVisible());
    EXPECT_TRUE(check.Logic().Skip());
    // The name typed in the check has to reach the shared fields even when the site is skipped.
    EXPECT_EQ(logic.c.txt_TableName, "t704");
    // Closed by its frame: the run is asked to stop.
    check.show();
    // The same dialog is used again, so Cancel must replace the Skip answered before.
    check.reject();
    EXPECT_EQ(check.Logic().Answer(), legacy::CheckAnswer::Cancel);
}

// Alt and a letter reaches one control, in the window and in its import
// check: a letter two controls share only moves the focus between them.
TEST_F(ImportNPWindowTest, EachAltLetterReachesOneControl) {
    test::ExpectNoSharedMnemonic(*window, "the window");
    // The check has the window as its parent but lives on the stack; it is destroyed at the end of
    // the test, before TearDown deletes the window.
    frm_ImportCheck check(window->Logic(), window.get());
    check.show();
    QApplication::processEvents();
    test::ExpectNoSharedMnemonic(check, "the import check");
}

TEST_F(ImportNPWindowTest, SmallestSizeKeepsEveryControlWhole) {
    window->resize(window->minimumSizeHint());
    // The events are processed so that the layout settles at the new size before anything is
    // measured.
    QApplication::processEvents();
    test::ExpectControlsInsideWithWholeCaptions(*window);
    legacy::ImportNPLogic& logic = window->Logic();
    // The check is measured at the size it opens with; only the main window is shrunk.
    frm_ImportCheck check(logic, window.get());
    check.show();
    QApplication::processEvents();
    test::ExpectControlsInsideWithWholeCaptions(check);
}

}  // namespace
}  // namespace terva
