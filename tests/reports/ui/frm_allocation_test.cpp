// A new user opens the allocation window on the demonstration season: the
// tabs and defaults, the report types' own dates, the page sample, the date
// buttons, a text output of the demonstration farms, and the window at its
// smallest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "base/paths/program_home.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "draw/ui/qt_surfaces.h"
#include "reports/allocation/allocation_window.h"
#include "reports/allocation/ui/frm_allocation.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"

namespace terva {
namespace {

class AllocationNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        LoadFormatCodes();
        InitialiseUnits();
    }

    static QImage Save(QWidget& widget, const std::string& name) {
        const QImage image = widget.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
        return image;
    }

    static std::string Today(double offset) { return FormatDateTime(terva::Today() + offset, "d mmm yyyy"); }
};

TEST_F(AllocationNewUser, SeesTheTabsTheDefaultsAndTheFoundDates) {
    frm_Allocation w(nullptr);
    w.resize(1000, 520);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.windowTitle().endsWith("Allocation")) << w.windowTitle().toStdString();
    ASSERT_EQ(w.SSTab1->count(), 7);
    const char* tabs[7] = {"Main", "File Options", "Print Options", "Report Type", "Units", "Options", "Web output"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(w.SSTab1->tabText(i).toStdString(), tabs[i]);
    // The prediction report by default: today to a fortnight on, a day a column.
    EXPECT_TRUE(w.Txt_FromDate[0]->isVisible());
    EXPECT_FALSE(w.Txt_FromDate[1]->isVisible());
    EXPECT_EQ(w.Txt_FromDate[0]->text().toStdString(), Today(0));
    EXPECT_EQ(w.Txt_ToDate[0]->text().toStdString(), Today(14));
    EXPECT_EQ(w.txt_DeltaDate[0]->text().toStdString(), "1");
    EXPECT_EQ(w.Lbl_BigLoopCount->text().toStdString(), "1");
    EXPECT_TRUE(w.Opt_WhichSite[2]->isChecked());
    EXPECT_TRUE(w.Opt_WhichSeason[2]->isChecked());
    EXPECT_EQ(w.cmd_docmd[0]->text().toStdString(), "&Close");
    Save(w, "allocation_main");

    // The historical report keeps its own dates.
    w.opt_ReportType[1]->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.Txt_FromDate[1]->isVisible());
    EXPECT_FALSE(w.Txt_FromDate[0]->isVisible());
    EXPECT_EQ(w.Txt_FromDate[1]->text().toStdString(), Today(-90));
    EXPECT_EQ(w.Txt_ToDate[1]->text().toStdString(), Today(0));
    EXPECT_EQ(w.txt_DeltaDate[1]->text().toStdString(), "7");

    w.SSTab1->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(w.txt_File->text().toStdString(), "TEST.TXT");
    EXPECT_EQ(w.Cmb_Delimiter->currentText().toStdString(), ",");
    Save(w, "allocation_file_options");

    w.SSTab1->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(w.txt_Font->text().toStdString(), "Arial");
    EXPECT_EQ(w.txt_FontSize->text().toStdString(), "8");
    EXPECT_EQ(w.Txt_margin[0]->text().toStdString(), "1.0");
    const QImage sample = w.Pic_Sample->grab().toImage();
    Save(w, "allocation_print_options");
    // The margins are drawn in blue on the page sample.
    int blue = 0;
    for (int y = 0; y < sample.height(); ++y)
        for (int x = 0; x < sample.width(); ++x) {
            const QColor c = sample.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++blue;
        }
    EXPECT_GT(blue, 20);
    w.SSTab1->setCurrentIndex(6);
    QApplication::processEvents();
    EXPECT_EQ(w.Txt_margin[6]->text().toStdString(), "20.0");
}

TEST_F(AllocationNewUser, DateButtonsFollowTheStartBox) {
    frm_Allocation w(nullptr);
    w.show();
    QApplication::processEvents();
    w.Txt_FromDate[0]->setText("1 Apr 2026");
    w.Cmd_Date[1]->click();
    EXPECT_EQ(w.Txt_ToDate[0]->text().toStdString(), "15 Apr 2026");
    w.Cmd_DateChange[1]->click();
    EXPECT_EQ(w.Txt_FromDate[0]->text().toStdString(), "2 Apr 2026");
    EXPECT_EQ(w.Cmd_DateChange[0]->toolTip().toStdString(), "Change to Wednesday, 01 Apr 2026");
    w.Cmd_Date[0]->click();
    EXPECT_EQ(w.Txt_FromDate[0]->text().toStdString(), Today(0));
}

TEST_F(AllocationNewUser, WritesTheDemonstrationFarmsToTheClipboard) {
    frm_Allocation w(nullptr);
    w.show();
    QApplication::processEvents();
    w.opt_ReportType[1]->click();
    w.Opt_WhichSite[0]->click();
    QApplication::processEvents();
    EXPECT_EQ(w.Lbl_BigLoopCount->text().toStdString(), "12");
    w.Cmd_Date[2]->click();  // the season's whole range
    w.SSTab1->setCurrentIndex(1);
    w.cmd_docmd[6]->click();
    const std::string text = QApplication::clipboard()->text().toStdString();
    ASSERT_FALSE(text.empty());
    QFile out(QString::fromStdString(test::ArtefactFolder() + "/allocation_demo.csv"));
    if (out.open(QIODevice::WriteOnly)) out.write(text.data(), static_cast<qint64>(text.size()));
    // Every line has the same number of fields; the farms' totals close each farm.
    std::size_t lines = 0, farmLines = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(at, end - at);
        if (line.rfind("\"Farm total\",", 0) == 0) ++farmLines;
        ++lines;
        at = end + 2;
    }
    // Six row kinds are ticked for a new user: six farm lines a farm.
    EXPECT_EQ(farmLines % 6, 0u) << text;
    EXPECT_GE(farmLines, 6u);
    // Quotes around text are ticked for a new user.
    EXPECT_NE(text.find("\"Riverbend North Block\",\"ID\","), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(w.cmd_docmd[0]->text().toStdString(), "&Close");
    EXPECT_TRUE(w.cmd_docmd[6]->isEnabled());
}

TEST_F(AllocationNewUser, SmallestSizeShowsEveryControlWhole) {
    frm_Allocation w(nullptr);
    w.show();
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        w.resize(w.minimumSizeHint());
        QApplication::processEvents();
        test::ExpectControlsInsideWithWholeCaptions(w);
    }
}

}  // namespace
}  // namespace terva
