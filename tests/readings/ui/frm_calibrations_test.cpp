// The calibrations window offscreen: what a new user sees on the
// demonstration season, a round of adding, importing, reading a water-drum
// file and generating, and a changed slope reaching the site's soil water.
#include "readings/ui/frm_calibrations.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "base/paths/file_paths.h"
#include "base/vb/locale_profile.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "options/graph_options.h"
#include "readings/calibrations.h"
#include "readings/calibrations_window.h"
#include "readings/profile_data.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "support/decimal_comma.h"
#include "support/demo_season_open.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/press.h"

namespace terva {
namespace {

using test::DarkPixels;

class FrmCalibrationsTest : public test::ProgramTest {
protected:
    // The grid's rows as shown.
    static std::vector<std::string> GridTexts(frm_Calibrations& w) {
        std::vector<std::string> rows;
        QAbstractItemModel* model = w.TDBGridCalibrations->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            std::string row;
            for (int c = 0; c < model->columnCount(); ++c) {
                row += (c ? "/" : "") + model->data(model->index(r, c)).toString().toStdString();
            }
            rows.push_back(row);
        }
        return rows;
    }
    static std::vector<std::string> ListTexts(frm_Calibrations& w) {
        std::vector<std::string> texts;
        for (int i = 0; i < w.lst_serial->count(); ++i) texts.push_back(w.lst_serial->item(i)->text().toStdString());
        return texts;
    }
    // The window on a tab: saved as a PNG, and the picture of the given
    // control within it.
    static QImage GrabTab(frm_Calibrations& w, int tab, const char* name) {
        w.SSTab1->setCurrentIndex(tab);
        QImage image = w.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/calibrations-" + name + ".png")));
        return image;
    }
    static QRect Within(frm_Calibrations& w, QWidget* control) {
        const qreal ratio = w.devicePixelRatioF();
        const QRect r(control->mapTo(&w, QPoint(0, 0)), control->size());
        return QRect(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)), r.size() * ratio);
    }
    // Site 1's shown soil water of its last probe reading, depth by depth.
    static std::vector<std::string> SiteOneSoilWater() {
        CVCRData store;
        EXPECT_TRUE(store.FindYSAndLoadReadings(demo::kDemoSeasonID, 1));
        std::vector<std::string> texts;
        for (int d = 0; d < store.NumDepths(); ++d)
            texts.push_back(store.Text(store.FirstProbeRow() + d, store.LastProbeCol()));
        return texts;
    }
};

TEST_F(FrmCalibrationsTest, ANewUserOnTheDemonstrationSeason) {
    // A first start on the demonstration season.
    ASSERT_TRUE(test::OpenTheDemoSeason());
    const std::vector<std::string> before = SiteOneSoilWater();
    ASSERT_EQ(before.size(), 7u);
    program.Messages().shown.clear();

    frm_Calibrations w;
    w.resize(760, 420);
    w.show();
    EXPECT_TRUE(w.windowTitle().endsWith("Calibrations"));
    EXPECT_EQ(ListTexts(w), (std::vector<std::string>{"[All]", "31001"}));
    EXPECT_EQ(w.lst_serial->currentRow(), 0);
    w.lst_serial->setCurrentRow(1);
    EXPECT_EQ(GridTexts(w), (std::vector<std::string>{"31001/1/0.0065/-2", "31001/2/0.0072/-4", "31001/3/0.008/-6"}));
    EXPECT_EQ(w.lbl_WaterDrum->text(), "WD= 9,980");
    EXPECT_TRUE(w.cmd_deleteSerial->isEnabled());
    EXPECT_TRUE(w.cmd_deletecalibration->isEnabled());
    EXPECT_EQ(w.txt_File[1]->text().toStdString(), program.Home() + "VQLOCAL.MDB");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;

    // Each tab as the user sees it: the list and the grid hold their rows.
    const QImage calibrations = GrabTab(w, 0, "first-look");
    EXPECT_GT(DarkPixels(calibrations, Within(w, w.lst_serial->viewport())), 40);
    EXPECT_GT(DarkPixels(calibrations, Within(w, w.TDBGridCalibrations->viewport())), 200);
    EXPECT_EQ(w.childAt(w.lst_serial->mapTo(&w, QPoint(5, 5))), w.lst_serial->viewport());
    const QImage files = GrabTab(w, 1, "files");
    EXPECT_GT(DarkPixels(files, Within(w, w.txt_File[1])), 40);
    const QImage options = GrabTab(w, 2, "options");
    EXPECT_TRUE(w.opt_SNOption->button(0)->isChecked());
    EXPECT_EQ(w.Txt_SNThreshold->text(), "10000");
    EXPECT_GT(DarkPixels(options, Within(w, w.opt_SNOption->button(2))), 40);
    w.SSTab1->setCurrentIndex(0);

    // A new probe, and a two-probe file of the older product.
    program.Messages().inputs = {std::string("2207")};
    w.cmd_NewSerial->click();
    EXPECT_EQ(ListTexts(w), (std::vector<std::string>{"[All]", "2207", "31001"}));
    std::string cal = "4100\n";
    for (int t = 1; t <= 16; ++t) cal += "0.00" + std::to_string(t % 9 + 1) + ",-2\n";
    cal += "4200\n0.0061,-1.5\n0.0066,-2.5\n";
    program.WriteFile("TWO.CAL", cal);
    test::ScriptedDialogs dialogs;
    test::DialogAnswer chosen;
    chosen.fileName = program.Home() + "TWO.CAL";
    dialogs.answers.push_back(chosen);
    test::Press(w, "Import from VQ41 format");
    EXPECT_EQ(ListTexts(w), (std::vector<std::string>{"[All]", "2207", "4100", "4200", "31001"}));

    // A water-drum reading of probe 4300, and its equations generated.
    std::string post = "POST,4300,0,0,1,0\r\n";
    for (int i = 0; i < 16; ++i) post += "header\r\n";
    post += "1,20/02/2026,9,24990,25010,25000\r\n";
    program.WriteFile("DRUM.PST", post);
    w.txt_File[0]->setText("DRUM.PST");
    w.Cmd_Process->click();
    EXPECT_EQ(w.Txt_Serial->text(), "4300");
    EXPECT_EQ(w.Txt_WaterDrum->text(), "25000");
    EXPECT_EQ(w.Lbl_Counts->text(), "Number of readings: 3");
    const QImage drum = GrabTab(w, 3, "water-drum");
    EXPECT_GT(DarkPixels(drum, Within(w, w.Lbl_Counts)), 40);
    EXPECT_GT(DarkPixels(drum, Within(w, w.Txt_WaterDrum)), 40);
    program.WriteFile("STDCALS.TXT", "1,64.873,-2\r\n2,72,-4\r\n3,80,-6\r\n");
    test::Press(w, "Generate");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Generate 3 equations for\r\nSerial Number: 4300\r\nWater drum count: 25000");
    program.Messages().shown.clear();
    EXPECT_EQ(ListTexts(w).back(), "31001");
    EXPECT_EQ(DCount(CalibrationsDatabaseName(), "Serial", "CALIBRATIONS", "Serial=4300"), 3);
    EXPECT_EQ(w.lst_serial->currentItem()->text(), "4300");
    EXPECT_EQ(GridTexts(w).front(), "4300/1/0.00259/-2");
    const QImage generated = GrabTab(w, 0, "generated");
    EXPECT_GT(DarkPixels(generated, Within(w, w.TDBGridCalibrations->viewport())), 200);

    // 31001's soil-type-1 slope changed in the grid, then "&Close".
    w.lst_serial->setCurrentRow(ListTexts(w).size() - 1);
    QAbstractItemModel* model = w.TDBGridCalibrations->model();
    ASSERT_TRUE(model->setData(model->index(0, 2), "0.0068"));
    EXPECT_EQ(w.lbl_WaterDrum->text(), "WD= 9,980");
    test::Press(w, "Close");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;

    // Depths 10 and 20 are soil type 1: their soil water moves, the rest stays.
    const std::vector<std::string> after = SiteOneSoilWater();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t d = 0; d < after.size(); ++d) {
        if (d < 2) {
            EXPECT_NE(after[d], before[d]) << "depth " << d + 1;
        } else {
            EXPECT_EQ(after[d], before[d]) << "depth " << d + 1;
        }
    }
    // The profile of the site's two latest readings is there to draw.
    CProfileData profile;
    ASSERT_TRUE(profile.Calculate(false, 0, 0, 0));
    EXPECT_EQ(profile.NumDepths(), 7);
    EXPECT_GE(profile.ZoneCount(), 1);
    EXPECT_EQ(profile.Depth(7), 100);
}

// A slope typed with a decimal comma, "0,0075" or "0,007", is refused in one
// box saying how numbers are written, and the equation keeps its slope; it
// was stored as 75 or 7, thousands of times the slope meant.
TEST_F(FrmCalibrationsTest, ASlopeTypedWithADecimalCommaIsRefusedAndTheEquationKept) {
    ASSERT_TRUE(test::OpenTheDemoSeason());
    program.Messages().shown.clear();
    frm_Calibrations w;
    w.resize(760, 420);
    w.show();
    w.lst_serial->setCurrentRow(1);
    QAbstractItemModel* model = w.TDBGridCalibrations->model();
    // What the cell's editor hands the grid when Return stores it.
    const auto type = [model](const QString& text) { return model->setData(model->index(1, 2), text); };
    for (const char* typed : {"0,0075", "0,007"}) {
        SCOPED_TRACE(typed);
        program.Messages().shown.clear();
        EXPECT_FALSE(type(typed));
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text,
                  std::string(typed) +
                      " is not a number: a number takes a point as its decimal mark, and a comma only between "
                      "thousands");
        EXPECT_EQ(GridTexts(w)[1], "31001/2/0.0072/-4");
        EXPECT_EQ(DCount(CalibrationsDatabaseName(), "Serial", "CALIBRATIONS", "Serial=31001 AND Slope>1"), 0);
    }

    program.Messages().shown.clear();
    EXPECT_TRUE(type("0.0075"));
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(GridTexts(w)[1], "31001/2/0.0075/-4");
    test::Press(w, "Close");
}

// The threshold typed the user's way, with the language's separators, is
// kept as its whole number: "12 000" under a decimal comma went into the
// settings as typed and read back as 12, so nearly every probe counted as
// a serial number of its own.
TEST_F(FrmCalibrationsTest, AThresholdTypedWithSeparatorsIsKeptAsItsNumber) {
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    ASSERT_TRUE(CalibrationsLogic::CheckTable(4, 0));
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    struct Case {
        char decimal;
        const char* typed;
        std::int32_t kept;
    };
    const Case cases[] = {{',', "12 000", 12000}, {',', "7500,4", 7500}, {'.', "12,000", 12000}, {'.', "2500", 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetLocale(test::WithDecimalMark(before, c.decimal));
        frm_Calibrations w;
        w.show();
        w.SSTab1->setCurrentIndex(2);
        w.opt_SNOption->button(2)->setChecked(true);
        w.Txt_SNThreshold->setText(c.typed);
        test::Press(w, "Close");
        // Read back in the other language too.
        SetLocale(test::WithDecimalMark(before, c.decimal == ',' ? '.' : ','));
        EXPECT_EQ(CalibrationsLogic::SNThreshold(), c.kept);
        frm_Calibrations again;
        again.show();
        again.SSTab1->setCurrentIndex(2);
        EXPECT_EQ(again.Txt_SNThreshold->text().toStdString(), std::to_string(c.kept));
        again.reject();
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

// An emptied cell of the grid is refused and the equation kept: an emptied
// serial number went in as no serial, and the equation was then under no
// serial of the list, found by no probe reading.
TEST_F(FrmCalibrationsTest, AnEmptiedCellIsRefusedAndTheEquationKept) {
    ASSERT_TRUE(test::OpenTheDemoSeason());
    frm_Calibrations w;
    w.resize(760, 420);
    w.show();
    w.lst_serial->setCurrentRow(1);
    QAbstractItemModel* model = w.TDBGridCalibrations->model();
    const std::vector<std::string> before = GridTexts(w);
    ASSERT_EQ(before[0], "31001/1/0.0065/-2");
    for (int column = 0; column < 4; ++column) {
        for (const char* typed : {"", "  "}) {
            SCOPED_TRACE(std::to_string(column) + " \"" + typed + "\"");
            program.Messages().shown.clear();
            EXPECT_FALSE(model->setData(model->index(0, column), typed));
            ASSERT_EQ(program.Messages().shown.size(), 1u);
            EXPECT_EQ(program.Messages().shown[0].text,
                      model->headerData(column, Qt::Horizontal).toString().toStdString() +
                          " cannot be left empty: type its figure, or press Esc to keep the one there");
            EXPECT_EQ(GridTexts(w), before);
        }
    }
    EXPECT_EQ(DCount(CalibrationsDatabaseName(), "Serial", "CALIBRATIONS", "Serial Is Null OR SoilType Is Null"), 0);
    test::Press(w, "Close");
}

// A slope that is no number in the computer's own number format is refused
// in words and the equation kept; under a decimal comma a point typed came
// back as the conversion's error number.
TEST_F(FrmCalibrationsTest, ASlopeThatIsNoNumberIsRefusedInWords) {
    ASSERT_TRUE(test::OpenTheDemoSeason());
    const LocaleProfile before = Locale();
    const test::LocaleRestored restore(before);
    struct Case {
        char decimal;
        const char* typed;
        const char* message;  // nullptr: stored
        const char* shown;
    };
    const Case cases[] = {
        {',', "0.0076", "0.0076 is not a number: the decimal mark of this computer's numbers is \",\"", "0,0072"},
        {',', "0,0076", nullptr, "0,0076"},
        {'.', "abc", "abc is not a number: the decimal mark of this computer's numbers is \".\"", "0.0076"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetLocale(test::WithDecimalMark(before, c.decimal));
        frm_Calibrations w;
        w.show();
        w.lst_serial->setCurrentRow(1);
        QAbstractItemModel* model = w.TDBGridCalibrations->model();
        program.Messages().shown.clear();
        EXPECT_EQ(model->setData(model->index(1, 2), c.typed), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(program.Messages().shown.size(), 1u);
            EXPECT_EQ(program.Messages().shown[0].text, c.message);
        } else {
            EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
        }
        EXPECT_EQ(model->data(model->index(1, 2)).toString().toStdString(), c.shown);
        test::Press(w, "Close");
    }
}

TEST_F(FrmCalibrationsTest, CaptionsComeFromTheShippedLanguageFile) {
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    frm_Calibrations w;
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(w.windowTitle().toStdString().substr(w.windowTitle().size() - 12), "Calibrations");
    for (QWidget* control : w.findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
        if (auto* g = qobject_cast<QGroupBox*>(control)) text = g->title();
        EXPECT_FALSE(text.startsWith("NT")) << control->objectName().toStdString();
    }
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) EXPECT_FALSE(w.SSTab1->tabText(tab).startsWith("NT"));
    EXPECT_EQ(w.SSTab1->tabText(3), "Water Drum");
    EXPECT_EQ(w.cmd_DoIt[0]->text(), "&Close");
    EXPECT_EQ(w.cmd_DoIt[2]->property("Index").toInt(), 2);
    EXPECT_EQ(w.cmd_DoIt[2]->objectName(), "cmd_DoIt");
    EXPECT_FALSE(w.Cmd_Generate[0]->toolTip().isEmpty());
    // The generation's messages.
    const std::map<int, std::string> texts = {{5030, "Water drum count:"},
                                              {5037, "Serial Number:"},
                                              {5040, "Soil type"},
                                              {5041, "already has an equation"},
                                              {5043, "Please type the water drum count"},
                                              {5044, "The water drum count must not be 0"},
                                              {5045, "Please type the serial number to generate for"},
                                              {5046, "Generate"},
                                              {5047, "equations for"}};
    for (const auto& [id, text] : texts) EXPECT_EQ(GetLanguageText(id), text) << id;
}

TEST_F(FrmCalibrationsTest, AtItsSmallestEveryCaptionShowsWhole) {
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    frm_Calibrations w;
    w.show();
    w.resize(w.minimumSizeHint());
    const QRect inside(QPoint(0, 0), w.size());
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        GrabTab(w, tab, ("smallest-" + std::to_string(tab)).c_str());
        for (QWidget* control : w.SSTab1->currentWidget()->findChildren<QWidget*>()) {
            // The window's own controls, not the parts Qt builds inside them.
            if (!control->isVisible() || control->objectName().isEmpty() || control->objectName().startsWith("qt_"))
                continue;
            const std::string name = control->objectName().toStdString();
            EXPECT_TRUE(inside.contains(QRect(control->mapTo(&w, QPoint(0, 0)), control->size()))) << name;
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
            if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
            if (text.isEmpty()) continue;
            const int needed = control->fontMetrics().horizontalAdvance(QString(text).remove('&'));
            EXPECT_GE(control->contentsRect().width(), needed) << name << " \"" << text.toStdString() << "\"";
        }
    }
}

// Its owner may end the window while it shows its equations (the main
// window closing over it): it goes without reading the freed table.
TEST_F(FrmCalibrationsTest, EndedWhileShownItGoesCleanly) {
    ASSERT_TRUE(test::OpenTheDemoSeason());
    {
        frm_Calibrations w;
        w.show();
        ASSERT_EQ(ListTexts(w), (std::vector<std::string>{"[All]", "31001"}));
        ASSERT_EQ(GridTexts(w).size(), 3u);
        // The serial chosen, then "[All]" again: the grid is read anew.
        w.lst_serial->setCurrentRow(1);
        w.lst_serial->setCurrentRow(0);
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

TEST_F(FrmCalibrationsTest, ClosedByOtherMeansItSavesNoOptions) {
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    ASSERT_TRUE(CalibrationsLogic::CheckTable(4, 0));
    {
        frm_Calibrations w;
        w.show();
        EXPECT_TRUE(ListTexts(w).empty());
        EXPECT_FALSE(w.cmd_deleteSerial->isEnabled());
        EXPECT_FALSE(w.cmd_deletecalibration->isEnabled());
        EXPECT_TRUE(w.cmd_NewSerial->isEnabled());
        w.opt_SNOption->button(1)->setChecked(true);
        w.Txt_SNThreshold->setText("500");
        w.reject();
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(CalibrationsLogic::SNOPtion(), 0);
    EXPECT_EQ(CalibrationsLogic::SNThreshold(), 10000);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

}  // namespace
}  // namespace terva
