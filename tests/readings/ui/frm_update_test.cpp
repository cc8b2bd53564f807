// The Update Options window offscreen on the demonstration season: what a
// new user sees on each tab, an update and a season run over every site, a
// dragged reading in the demonstration, and the close box during a run.
#include "readings/ui/frm_update.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "db/quillon.h"
#include "draw/ui/qt_surfaces.h"
#include "options/graph_options.h"
#include "platform/db/recordset.h"
#include "readings/update_settings.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "support/database_contents.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"

namespace terva {
namespace {

class FrmUpdateTest : public test::ProgramTest {
protected:
    void SetUp() override {
        // The folders a first start makes.
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        // The display units, as the program's start reads them.
        InitialiseUnits();
    }
    // Every site's summary figures.
    static std::map<long, std::vector<double>> Summaries() {
        std::map<long, std::vector<double>> figures;
        RecordsetPtr rs = OpenReadOnlyQuery(Seasons().RDatabaseNameFull(),
                                            "SELECT SITE, CRNTAMT, PROBEDWU, ESTDWU FROM SITES ORDER BY SITE");
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            std::vector<double>& row = figures[static_cast<long>(NumberOrZero(rs->Fields("SITE").Value()))];
            for (const char* f : {"CRNTAMT", "PROBEDWU", "ESTDWU"}) {
                const Variant v = rs->Fields(f).Value();
                row.push_back(v.IsNull() ? -1 : NumberOrZero(v));
            }
        }
        return figures;
    }
    static QImage Grab(frm_Update& w, int tab, const char* name) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        QImage image = w.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/update-" + name + ".png")));
        return image;
    }
    static void Mouse(QWidget* target, QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(FrmUpdateTest, ANewUserOnTheDemonstrationSeason) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    const long season = Seasons().RID();
    const long site = Seasons().Sites().CurrentRID();
    const auto before = Summaries();
    ASSERT_EQ(before.size(), 12u);
    program.Messages().shown.clear();

    frm_Update w;
    w.resize(980, 640);
    w.show();
    EXPECT_TRUE(w.windowTitle().endsWith("Update Options"));
    EXPECT_EQ(w.Cmd_DoIt[1]->text(), "&Update");
    EXPECT_TRUE(w.Opt_WhichSeason->button(2)->isChecked());
    EXPECT_GE(w.TV_Sites->topLevelItemCount(), 1);
    EXPECT_EQ(w.Txt_EffectiveFormula[0]->text(), "RAIN - 5");
    EXPECT_EQ(w.Cmb_DWULimitFormula[1]->currentText(), "10.0");
    EXPECT_EQ(w.Chk_WholeSeasonScheduling[1]->text(),
              "Also save date and amount of each scheduled irrigation to SCHDETAIL");
    // Daily water use and amounts carry their places and units.
    const QRegularExpression dailyUse("^[0-9]+\\.[0-9] mm/day$");
    for (QLabel* label : {w.Lbl_ProbeDWU, w.Lbl_IrrigDWU, w.Lbl_EffectiveDWU})
        EXPECT_TRUE(dailyUse.match(label->text()).hasMatch())
            << label->objectName().toStdString() << ": " << label->text().toStdString();
    const QRegularExpression amount("^-?[0-9]+ mm$");
    for (QLabel* label : w.Lbl_CalculatedGain)
        EXPECT_TRUE(amount.match(label->text()).hasMatch())
            << label->objectName().toStdString() << ": " << label->text().toStdString();
    const QImage first = Grab(w, 0, "first-look");
    EXPECT_GT(test::DarkPixels(first, QRect(QPoint(0, 0), first.size())), 500);
    Grab(w, 2, "options");
    Grab(w, 3, "season-scheduling");

    // "All" sites of the current season, nothing to recalculate: no question.
    w.Opt_WhichSite->button(0)->click();
    test::Press(w, "Update");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(w.Logic().LastRun().sites, 12);
    EXPECT_EQ(w.Logic().RunMode(), 0);
    EXPECT_TRUE(w.Cmd_DoIt[0]->isEnabled());
    EXPECT_EQ(Seasons().RID(), season);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
    const auto after = Summaries();
    for (const auto& [id, figures] : before)
        for (std::size_t f = 0; f < figures.size(); ++f)
            EXPECT_NEAR(after.at(id)[f], figures[f], 0.1) << "site " << id << " figure " << f;

    // A season run writes one schedule summary per site.
    test::Press(w, "Season");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(DCount(Seasons().RDatabaseNameFull(), "*", "SCHEDULE"), 12);

    // The demonstration: the current reading dragged up.
    w.SSTab1->setCurrentIndex(1);
    QApplication::processEvents();
    UpdateDemo& demo = w.Logic().Demo();
    const QSize size = w.Pic_Demo->size();
    const auto pixel = [&](double day, double amount) {
        return QPointF((day - demo.ScaleLeft()) / (demo.ScaleRight() - demo.ScaleLeft()) * size.width(),
                       (demo.ScaleTop() - amount) / (demo.ScaleTop() - demo.ScaleBottom()) * size.height());
    };
    const double day = demo.Day(8);
    const double start = demo.Amount(8);
    Mouse(w.Pic_Demo, QEvent::MouseButtonPress, pixel(day, start));
    Mouse(w.Pic_Demo, QEvent::MouseMove, pixel(day, start));
    Mouse(w.Pic_Demo, QEvent::MouseMove, pixel(day, start + 12));
    EXPECT_NEAR(demo.Amount(8), start + 12, 0.5);
    Mouse(w.Pic_Demo, QEvent::MouseButtonRelease, pixel(day, start + 12));
    EXPECT_FALSE(demo.Dragging());
    const QImage dragged = Grab(w, 1, "gain-options-dragged");
    // The orange handle sits at the dragged reading, in the picture.
    const QImage& picture = w.Pic_Demo->Image();
    const QPoint at = pixel(day, demo.Amount(8)).toPoint() + QPoint(0, 3);
    EXPECT_EQ(picture.pixelColor(at), QColor(255, 128, 0)) << at.x() << "," << at.y();
    EXPECT_EQ(w.childAt(w.Pic_Demo->mapTo(&w, QPoint(5, 5))), w.Pic_Demo);
    (void)dragged;
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

TEST_F(FrmUpdateTest, TheCloseBoxDuringARunAsksItToStop) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    frm_Update w;
    w.show();
    w.Opt_WhichSite->button(0)->click();
    // At the first site, the user closes the window: the run is asked to stop
    // at its next step, and the question is answered "Yes, stop".
    int closes = 0;
    Seasons().WindowHooks().eventPump = [&] {
        if (closes++ == 0) w.reject();
    };
    program.Messages().answers = {vbNo};
    test::Press(w, "Update");
    Seasons().WindowHooks().eventPump = nullptr;
    EXPECT_TRUE(w.isVisible());
    EXPECT_LT(w.Logic().LastRun().sites, 12);
    EXPECT_EQ(w.Logic().RunMode(), 0);
    EXPECT_TRUE(w.Cmd_DoIt[0]->isEnabled());
}

// A season file that cannot be read: an update or a season run of every
// site stops at once with one box naming the file and why, counts as not
// done, and writes nothing.
TEST_F(FrmUpdateTest, AnUnreadableSeasonFileStopsTheRunWithOneBox) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    const std::string file = Seasons().RDatabaseNameFull();
    const std::string good = test::ReadFile(file);
    frm_Update w;
    w.show();
    w.Opt_WhichSite->button(0)->click();
    w.chk_WholeSeason->setChecked(true);
    int run = 0;
    for (const test::UnreadableSeasonFile& c : test::UnreadableSeasonFiles(good)) {
        // "&Update" and "&Season" in turn.
        const std::size_t button = ++run % 2 ? 1 : 2;
        SCOPED_TRACE(c.name + (button == 1 ? ", update" : ", season run"));
        CloseAllDatabases();
        test::WriteBytes(file, c.bytes);
        program.Messages().shown.clear();
        w.Cmd_DoIt[button]->click();
        ASSERT_EQ(program.Messages().shown.size(), 1u) << program.Messages().shown.front().text;
        const std::string& text = program.Messages().shown[0].text;
        EXPECT_NE(text.find(file), std::string::npos) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_FALSE(w.Logic().LastRun().completed);
        EXPECT_EQ(w.Logic().LastRun().sites, 0);
        EXPECT_TRUE(test::ReadFile(file) == c.bytes);
        EXPECT_EQ(w.Logic().RunMode(), 0);
        EXPECT_TRUE(w.Cmd_DoIt[0]->isEnabled());
    }
    CloseAllDatabases();
    test::WriteBytes(file, good);
}

TEST_F(FrmUpdateTest, OpensOnTheTabItIsAskedFor) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    frm_Update w;
    w.SetTab(1);
    w.show();
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    for (QWidget* control : w.findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
        EXPECT_FALSE(text.startsWith("NT")) << control->objectName().toStdString();
    }
}

// An update of every site, the whole season, run again with nothing new
// writes nothing: the season file keeps its bytes and its time, and with
// the question before saves it asks about no site. A site changed behind
// the run is the one asked about and written.
TEST_F(FrmUpdateTest, ARunThatChangesNothingWritesNothing) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    const std::string file = Seasons().RDatabaseNameFull();
    frm_Update w;
    w.show();
    w.Opt_WhichSite->button(0)->click();
    w.chk_WholeSeason->setChecked(true);
    test::Press(w, "Update");
    ASSERT_TRUE(w.Logic().LastRun().completed);
    const std::string worked = test::DatabaseContents(file);
    const std::string bytes = test::ReadFile(file);
    const auto written = std::filesystem::last_write_time(file);

    program.Messages().shown.clear();
    test::Press(w, "Update");
    EXPECT_TRUE(w.Logic().LastRun().completed);
    EXPECT_EQ(w.Logic().LastRun().updated, 12);
    EXPECT_TRUE(test::ReadFile(file) == bytes) << "the second run wrote to the season file";
    EXPECT_TRUE(std::filesystem::last_write_time(file) == written);

    SaveLocalSetting("GENERAL", "ReadingsSave", Variant(1));
    program.Messages().answers = {vbYes, vbYes};
    test::Press(w, "Update");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_TRUE(test::ReadFile(file) == bytes);

    // One site's deficits spoilt behind the program: that site alone is
    // asked about, and Yes puts back what the run worked out.
    ASSERT_TRUE(DoActionQuery("UPDATE SITE3 SET DEFICIT = 999 WHERE TYPE > 0", file));
    ASSERT_FALSE(test::DatabaseContents(file) == worked);
    test::Press(w, "Update");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text.rfind("Save changes: ", 0), 0u) << program.Messages().shown[0].text;
    EXPECT_TRUE(test::DatabaseContents(file) == worked);
    SaveLocalSetting("GENERAL", "ReadingsSave", Variant(0));
}

// Either trace box ticked on the Options tab: the update writes UPDATE.TXT
// in the program folder, a header and the engine's lines; "Trace" adds the
// probe water-use lines. Neither ticked, or the window closed: no file.
TEST_F(FrmUpdateTest, ATickedTraceBoxWritesTheUpdateTraceFile) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    const std::string file = program.Home() + "UPDATE.TXT";
    struct Case {
        const char* name;
        bool gainDWU, autoEffective;
        bool written, probeLines;
    };
    const Case cases[] = {{"neither", false, false, false, false},
                          {"Trace", true, false, true, true},
                          {"Trace Autoeffective", false, true, true, false},
                          {"both", true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        {
            frm_Update w;
            w.show();
            w.SSTab1->setCurrentIndex(2);
            if (c.gainDWU) test::Press(w, "Trace");
            if (c.autoEffective) test::Press(w, "Trace Autoeffective");
            test::Press(w, "Whole season");
            test::Press(w, "Update");
            ASSERT_TRUE(w.Logic().LastRun().completed);
        }
        const std::string text = test::ReadFile(file);
        EXPECT_EQ(!text.empty(), c.written) << text.substr(0, 400);
        if (!c.written) continue;
        EXPECT_EQ(text.rfind("-----------------\r\nUpdate trace on:", 0), 0u) << text.substr(0, 400);
        EXPECT_NE(text.find("\r\n---\r\n"), std::string::npos);
        EXPECT_NE(text.find("FinalCleanup():START:after last Probe"), std::string::npos) << text.substr(0, 2000);
        EXPECT_EQ(text.find("Final PDWU=") != std::string::npos, c.probeLines) << text.substr(0, 2000);
        // The closed window's boxes trace nothing more.
        const std::size_t size = text.size();
        frm_Update again;
        again.show();
        test::Press(again, "Whole season");
        test::Press(again, "Update");
        EXPECT_EQ(test::ReadFile(file).size(), size);
    }
}

TEST_F(FrmUpdateTest, SmallestSizeShowsEveryTab) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    frm_Update w;
    w.show();
    w.resize(w.minimumSizeHint());
    for (int tab = 0; tab < 4; ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        for (QWidget* control : w.SSTab1->currentWidget()->findChildren<QWidget*>()) {
            if (!control->isVisible()) continue;
            const QRect inside(control->mapTo(&w, QPoint(0, 0)), control->size());
            EXPECT_TRUE(w.rect().contains(inside)) << control->objectName().toStdString();
        }
    }
}

// On a 1024 by 768 screen the window, at its smallest, leaves room for its
// frame, and every tab shows each caption whole.
TEST_F(FrmUpdateTest, FitsASmallScreenWithEveryCaptionWhole) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    frm_Update w;
    w.show();
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    // What a window manager's frame and the screen's edges take.
    constexpr int kFrame = 16;
    EXPECT_LE(w.width(), 1024 - kFrame);
    EXPECT_LE(w.height(), 768 - 3 * kFrame);
    for (int tab = 0; tab < 4; ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        for (QLabel* label : w.SSTab1->currentWidget()->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            EXPECT_GE(label->contentsRect().width() - std::max(label->indent(), 0),
                      label->fontMetrics().horizontalAdvance(label->text()))
                << label->objectName().toStdString();
        }
    }
    Grab(w, 1, "smallest-gain-options");
}

// Under a decimal comma a limit or an effective formula typed as a plain
// figure ("1,5") is kept with a point, which the formulas read under every
// language, and shown again with the comma; "1,5" was kept as typed, read as
// 0 with an error box at each look, and a figure kept with a point showed
// with it. The same file read under a decimal point shows the point.
TEST_F(FrmUpdateTest, FiguresTypedWithADecimalCommaAreKeptWithAPoint) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    const LocaleProfile usual = Locale();
    SetLocale(test::DecimalComma(usual, ' '));
    const test::LocaleRestored restore(usual);
    program.Messages().shown.clear();
    {
        frm_Update w;
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.Cmb_DWULimitFormula[0]->currentText(), "0,5");
        EXPECT_EQ(w.Lbl_DWULimit[0]->text(), "0,5 mm/day");
        w.SSTab1->setCurrentIndex(2);
        w.Cmb_DWULimitFormula[0]->setFocus();
        w.Cmb_DWULimitFormula[0]->setEditText("1,5");
        w.txt_MultipleUpdates->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(w.Lbl_DWULimit[0]->text(), "1,5 mm/day");
        w.Txt_EffectiveFormula[1]->setText("2,5");
        test::Press(w, "Close");
    }
    EXPECT_EQ(UpdateSettings().ScheduleDWULimitText(0), "1.5");
    EXPECT_EQ(UpdateSettings().EffectiveFormula(1), "2.5");
    EXPECT_EQ(UpdateSettings().EffectiveFormula(0), "RAIN - 5") << "a formula stays as typed";
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    for (const char decimal : {',', '.'}) {
        SetLocale(test::WithDecimalMark(usual, decimal));
        UpdateSettings().LoadUpdateSettings();
        frm_Update again;
        again.show();
        QApplication::processEvents();
        const QString shown = decimal == ',' ? "1,5" : "1.5";
        EXPECT_EQ(again.Cmb_DWULimitFormula[0]->currentText(), shown);
        EXPECT_EQ(again.Lbl_DWULimit[0]->text(), shown + " mm/day");
        EXPECT_EQ(again.Txt_EffectiveFormula[1]->text(), decimal == ',' ? "2,5" : "2.5");
    }
}

// The run buttons keep the language file's words once a run has ended; the
// season run's button went back to the English "&Season".
TEST_F(FrmUpdateTest, TheRunButtonsKeepTheLanguageFilesWordsAfterARun) {
    ASSERT_TRUE(test::UseDemoSeason(program));
    program.WriteFile("ENG.LNG", "header~\r\n30005~3~&Calculer\r\n30007~3~&Saison~Toute la saison\r\n");
    frm_Update w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.Cmd_DoIt[2]->text(), "&Saison");
    for (const char* run : {"Calculer", "Saison"}) {
        SCOPED_TRACE(run);
        test::Press(w, run);
        EXPECT_EQ(w.Cmd_DoIt[1]->text(), "&Calculer");
        EXPECT_EQ(w.Cmd_DoIt[2]->text(), "&Saison");
    }
}

}  // namespace
}  // namespace terva
