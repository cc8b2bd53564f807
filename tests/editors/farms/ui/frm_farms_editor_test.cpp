// A new user opens the farm editor on the demonstration season: the growers
// listed with the first shown, every tab, a new grower saved, and the window
// at its smallest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <vector>

#include "base/paths/program_home.h"
#include "base/vb/locale_profile.h"
#include "db/quillon.h"
#include "editors/farms/farms_window.h"
#include "editors/farms/frm_farms.h"
#include "editors/farms/ui/frm_farms_editor.h"
#include "runtime/units/units.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"
#include "support/ui/tab_order.h"

namespace terva {
namespace {

class FarmsEditorNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::StartAsNewUser(program)) GTEST_SKIP() << "no demonstration season in this build";
    }
    static QImage Save(QWidget& widget, const std::string& name) {
        const QImage image = widget.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
        return image;
    }
    static void CaptionsFit(QWidget& w) {
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            const int needed = b->fontMetrics().horizontalAdvance(b->text().remove('&'));
            EXPECT_LE(needed, b->width()) << b->objectName().toStdString() << " " << b->text().toStdString();
            EXPECT_FALSE(b->text().startsWith("NT")) << b->objectName().toStdString();
        }
        for (QLabel* l : w.findChildren<QLabel*>()) {
            EXPECT_FALSE(l->text().startsWith("NT")) << l->objectName().toStdString();
            if (!l->isVisible() || l->text().isEmpty()) continue;
            if (l->wordWrap()) {
                // Every line of a wrapped note is in sight.
                EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
                continue;
            }
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text().remove('&')), l->width() + 1)
                << l->text().toStdString();
        }
        EXPECT_TRUE(w.windowTitle().endsWith("Edit Farm")) << w.windowTitle().toStdString();
    }
    static QLineEdit* Box(frm_FarmsEditor& w, int i) { return qobject_cast<QLineEdit*>(w.txt_farms[i]); }
    static void Type(QLineEdit* box, const QString& text) {
        box->setText(text);
        emit box->textEdited(text);
    }
};

TEST_F(FarmsEditorNewUser, SeesTheGrowersWithTheFirstShownOnEveryTab) {
    frm_FarmsEditor w;
    w.resize(900, 600);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.lst_Farms->count(), 3);
    EXPECT_EQ(w.lst_Farms->item(0)->text(), "3\tHillside Berries");
    EXPECT_EQ(w.lst_Farms->currentRow(), 0);
    EXPECT_EQ(Box(w, kFarmBoxName)->text(), "Hillside Berries");
    EXPECT_EQ(Box(w, kFarmBoxOwner)->text(), "Mere Walker");
    EXPECT_EQ(w.Logic().EditMode(), kFarmViewing);
    EXPECT_FALSE(w.Lbl_Editstatus->isVisible());
    EXPECT_NE(w.Lbl_FileName->text().toStdString().find(Farms().DatabaseName()), std::string::npos);
    static const char* kTabs[] = {"general", "telephones", "web", "file"};
    for (int tab = 0; tab < 4; ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        const QImage image = Save(w, std::string("frm_Farms_") + kTabs[tab]);
        EXPECT_GT(test::DarkPixels(image, image.rect()), 500) << kTabs[tab];
        CaptionsFit(w);
    }
    // The list keeps the back colour of every list of the editors.
    const QImage list = w.lst_Farms->viewport()->grab().toImage();
    EXPECT_EQ(list.pixelColor(list.width() - 3, list.height() - 3), QColor(255, 251, 240));
}

// Tab from the grower list went to the comments box, down the address, to
// the buttons under the tabs, and only then up to the number and the name.
TEST_F(FarmsEditorNewUser, TabGoesDownEachTabAndAlongTheButtonsAsTheyRead) {
    frm_FarmsEditor w;
    w.resize(900, 600);
    w.show();
    QApplication::processEvents();
    for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
        SCOPED_TRACE(w.SSTab1->tabText(tab).toStdString());
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        test::ExpectReadingOrder(w, test::TabChainIn(w, *w.SSTab1->currentWidget()));
    }
    // The list, the tabs, then the row of buttons under both.
    w.SSTab1->setCurrentIndex(0);
    const std::vector<QWidget*> chain = test::TabChainIn(w, w);
    ASSERT_GE(chain.size(), 3u);
    EXPECT_EQ(chain.front(), w.lst_Farms);
    std::vector<QWidget*> buttons;
    for (QWidget* c : chain)
        if (qobject_cast<QPushButton*>(c) && !w.SSTab1->isAncestorOf(c)) buttons.push_back(c);
    EXPECT_GE(buttons.size(), 5u) << "Sort, New, Delete, Help, Close (Save and Cancel greyed)";
    test::ExpectReadingOrder(w, buttons);
    const auto at = [&](QWidget* c) { return std::find(chain.begin(), chain.end(), c) - chain.begin(); };
    EXPECT_LT(at(w.txt_farms[kFarmBoxName]), at(buttons.front())) << "the buttons come before the grower's name";
}

TEST_F(FarmsEditorNewUser, AddsAGrowerFromTheMenuAndSavesIt) {
    Farms().SetAddMode(true);
    frm_FarmsEditor w;
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(program.Shown("Enter the new grower's number and name, then press Save"));
    EXPECT_EQ(w.Logic().EditMode(), kFarmNew);
    EXPECT_EQ(Box(w, kFarmBoxName)->text(), "New Grower");
    EXPECT_EQ(Box(w, kFarmBoxNumber)->text(), "4");
    EXPECT_EQ(w.Lbl_Editstatus->text(), "New");
    for (int i : {0, 6, 7, 8, 9}) EXPECT_EQ(w.cmd_doit[i]->isEnabled(), i == 8 || i == 9) << i;
    Save(w, "frm_Farms_new");
    Box(w, kFarmBoxName)->setText("Kowhai Kiwifruit");
    emit Box(w, kFarmBoxName)->textEdited("Kowhai Kiwifruit");
    w.SSTab1->setCurrentIndex(2);
    test::Press(w, "Generate a new password");
    EXPECT_EQ(Box(w, kFarmBoxPassword)->text().size(), FarmsWindowLogic::kPasswordLength);
    test::Press(w, "Save");
    EXPECT_EQ(w.Logic().EditMode(), kFarmViewing);
    ASSERT_EQ(w.lst_Farms->count(), 4);
    EXPECT_EQ(w.lst_Farms->currentItem()->text(), "4\tKowhai Kiwifruit");
    // Esc closes once nothing is left to save.
    w.reject();
    EXPECT_FALSE(w.isVisible());
}

// The map window writes the shown grower's coordinates to the file while the
// editor waits for it: the boxes show them, and a save of another edit keeps
// them, where it had put the old ones back.
TEST_F(FarmsEditorNewUser, CoordinatesTheMapSavedShowAndOutliveTheNextSave) {
    frm_FarmsEditor w;
    w.show();
    QApplication::processEvents();
    const long id = w.Logic().LoadedID();
    ASSERT_GT(id, 0);
    const auto before = FarmsWindowHooksOf().showGps;
    FarmsWindowHooksOf().showGps = [](long grower, long) {
        DoActionQuery("UPDATE FARMS SET FLatitude = -36.5, FLongitude = 174.75 WHERE ID = " + std::to_string(grower),
                      Farms().DatabaseName());
    };
    w.Cmd_GPS->click();
    FarmsWindowHooksOf().showGps = before;
    EXPECT_EQ(Box(w, kFarmBoxLatitude)->text(), "-36.5");
    EXPECT_EQ(Box(w, kFarmBoxLongitude)->text(), "174.75");
    EXPECT_EQ(w.Logic().EditMode(), kFarmViewing);
    Box(w, kFarmBoxOwner)->setText("Mere Walker-Smith");
    emit Box(w, kFarmBoxOwner)->textEdited("Mere Walker-Smith");
    test::Press(w, "Save");
    const std::string where = "ID = " + std::to_string(id);
    EXPECT_EQ(DLookUp(Farms().DatabaseName(), "FLatitude", "FARMS", where).Number(), -36.5);
    EXPECT_EQ(DLookUp(Farms().DatabaseName(), "FLongitude", "FARMS", where).Number(), 174.75);
    EXPECT_EQ(DLookUp(Farms().DatabaseName(), "FarmOwner", "FARMS", where).ToText(), "Mere Walker-Smith");
}

// Under a decimal comma the boxes show the grower's coordinates with a
// comma, and a save reads them so: a save of any edit stored -36,5 as -36,
// and a latitude typed with the comma lost its decimals. A point typed, as
// the file keeps it, reads the same.
TEST_F(FarmsEditorNewUser, CoordinatesUnderADecimalCommaKeepTheirDecimals) {
    const LocaleProfile point = Locale();
    const test::LocaleRestored restore(point);
    SetLocale(test::DecimalComma(point, ' '));
    const std::string file = Farms().DatabaseName();
    DoActionQuery("UPDATE FARMS SET FLatitude = -36.5, FLongitude = 174.75", file);
    frm_FarmsEditor w;
    w.show();
    QApplication::processEvents();
    const long id = w.Logic().LoadedID();
    ASSERT_GT(id, 0);
    const std::string where = "ID = " + std::to_string(id);
    EXPECT_EQ(Box(w, kFarmBoxLatitude)->text(), "-36,5");
    EXPECT_EQ(Box(w, kFarmBoxLongitude)->text(), "174,75");
    // Another box edited and saved keeps the coordinates shown.
    Type(Box(w, 5), "Te Puke");
    test::Press(w, "Save");
    EXPECT_EQ(DLookUp(file, "FLatitude", "FARMS", where).Number(), -36.5);
    EXPECT_EQ(DLookUp(file, "FLongitude", "FARMS", where).Number(), 174.75);
    const struct {
        const char* typed;
        double stored;
    } cases[] = {{"-39,25", -39.25}, {"-39.25", -39.25}, {" 175,5 ", 175.5}, {"", 0}, {"north", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(Box(w, kFarmBoxLatitude), c.typed);
        test::Press(w, "Save");
        ASSERT_EQ(w.Logic().EditMode(), kFarmViewing);
        EXPECT_EQ(DLookUp(file, "FLatitude", "FARMS", where).Number(), c.stored);
    }
}

TEST_F(FarmsEditorNewUser, OpeningAndSmallestSizesShowEveryCaption) {
    frm_FarmsEditor w;
    w.show();
    QApplication::processEvents();
    for (const bool smallest : {false, true}) {
        if (smallest) w.resize(w.minimumSizeHint());
        QApplication::processEvents();
        for (int tab = 0; tab < 4; ++tab) {
            w.SSTab1->setCurrentIndex(tab);
            QApplication::processEvents();
            SCOPED_TRACE(smallest ? "smallest" : "as opened");
            CaptionsFit(w);
        }
    }
    Save(w, "frm_Farms_smallest");
}

// Cancel of an edit to a grower's name or number gives its list entry the
// stored ones back, as the boxes get them; typing had shown the new name in
// the list, and it stayed there, a name no grower had.
TEST_F(FarmsEditorNewUser, CancelGivesTheListEntryItsStoredNameBack) {
    frm_FarmsEditor w;
    w.show();
    QApplication::processEvents();
    const int row = w.lst_Farms->currentRow();
    ASSERT_GE(row, 0);
    const std::string stored = w.lst_Farms->item(row)->text().toStdString();
    const struct {
        int box;
        const char* typed;
        const char* shown;
    } cases[] = {{kFarmBoxName, "Hillside Kiwis", "3\tHillside Kiwis"}, {kFarmBoxNumber, "30", "30\tHillside Berries"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(Box(w, c.box), c.typed);
        EXPECT_EQ(w.lst_Farms->item(row)->text().toStdString(), c.shown);
        test::Press(w, "Cancel");
        EXPECT_EQ(w.Logic().EditMode(), kFarmViewing);
        EXPECT_EQ(w.lst_Farms->item(row)->text().toStdString(), stored);
        EXPECT_EQ(w.lst_Farms->currentRow(), row);
        EXPECT_EQ(Box(w, kFarmBoxName)->text(), "Hillside Berries");
    }
}

}  // namespace
}  // namespace terva
