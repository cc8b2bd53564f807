// A new user opens the site editor on the demonstration season: the sites
// by grower, each tab, a new site saved with its table, the associated-site
// chooser, and the window at its smallest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <vector>

#include "base/paths/program_home.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "draw/ui/qt_surfaces.h"
#include "editors/farms/frm_farms.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "editors/site_editor/ui/frm_get_season_site.h"
#include "formulas/evaluate.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"
#include "support/decimal_comma.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/new_season.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"

namespace terva {
namespace {

class EditSiteNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::StartAsNewUser(program)) GTEST_SKIP() << "no demonstration season in this build";
    }
    void TearDown() override { UnregisterSeasonSiteChooser(); }

    static QTreeWidgetItem* Item(QTreeWidget* tree, const QString& text) {
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    static void Click(Frm_EditSite& w, const QString& text) {
        QTreeWidgetItem* item = Item(w.TV_Sites, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        w.TV_Sites->setCurrentItem(item);
        emit w.TV_Sites->itemClicked(item, 0);
    }
    static std::string Save(QWidget& widget, const std::string& name) {
        const std::string path = test::ArtefactFolder() + "/" + name + ".png";
        widget.grab().save(QString::fromStdString(path));
        return path;
    }
    static void TypeOver(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
    }
    // Every button shows its whole caption.
    static void CaptionsFit(QWidget& w) {
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            const int needed = b->fontMetrics().horizontalAdvance(b->text().remove('&'));
            EXPECT_LE(needed, b->width()) << b->objectName().toStdString() << " " << b->text().toStdString();
            EXPECT_FALSE(b->text().startsWith("NT")) << b->objectName().toStdString();
        }
    }
};

TEST_F(EditSiteNewUser, SeesTheSitesByGrowerAndEveryTab) {
    Frm_EditSite w;
    w.resize(1100, 640);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.TV_Sites->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.TV_Sites->topLevelItem(i)->childCount(), 4) << i;
    ASSERT_NE(w.TV_Sites->currentItem(), nullptr);
    EXPECT_EQ(w.TV_Sites->currentItem()->text(0), "Riverbend North Block [1]");
    EXPECT_EQ(w.lbl_Count->text(), "12");
    EXPECT_EQ(w.Txt_EditSite[kSiteBoxName]->text(), "Riverbend North Block");
    EXPECT_EQ(w.Logic().EditMode(), kSiteViewing);
    EXPECT_TRUE(w.txt_Depth[1]->text().startsWith("10")) << w.txt_Depth[1]->text().toStdString();
    int last = 16;
    while (last > 1 && w.txt_Depth[last]->text().isEmpty()) --last;
    EXPECT_TRUE(w.txt_Depth[last]->text().startsWith("100")) << w.txt_Depth[last]->text().toStdString();
    const char* zones[] = {"0", "20", "0", "60", "60", "100"};
    for (int k = 1; k <= 6; ++k)
        EXPECT_TRUE(w.txt_RootZone[k]->text().startsWith(zones[k - 1]))
            << k << " " << w.txt_RootZone[k]->text().toStdString();
    for (QLabel* l : w.findChildren<QLabel*>())
        EXPECT_FALSE(l->text().startsWith("NT")) << l->objectName().toStdString();
    // The site number explained in words a new user knows.
    int explained = 0;
    for (QLabel* l : w.findChildren<QLabel*>()) explained += l->text() == "The site's number in the probe";
    EXPECT_EQ(explained, 1);
    // Every name in the tree whole at the window's smallest width, and no
    // packed option letters anywhere on the Irrigations tab.
    const QSize kept = w.size();
    w.resize(w.minimumSizeHint().width(), kept.height());
    QApplication::processEvents();
    for (int g = 0; g < w.TV_Sites->topLevelItemCount(); ++g) {
        for (int i = 0; i < w.TV_Sites->topLevelItem(g)->childCount(); ++i) {
            QTreeWidgetItem* item = w.TV_Sites->topLevelItem(g)->child(i);
            const QRect place = w.TV_Sites->visualItemRect(item);
            const int text = w.TV_Sites->fontMetrics().horizontalAdvance(item->text(0)) +
                             (item->icon(0).isNull() ? 0 : w.TV_Sites->iconSize().width() + 4);
            EXPECT_LE(place.left() + text, w.TV_Sites->viewport()->width()) << item->text(0).toStdString();
        }
    }
    w.resize(kept);
    w.SSTab1->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_FALSE(w.Txt_EditSite[21]->isVisible());

    static const char* kTabs[] = {"main",    "irrigations", "root_zones", "depths",
                                  "keydata", "files",       "associated", "new_site"};
    for (int tab = 0; tab < 8; ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        const QImage image = w.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/Frm_EditSite_" + kTabs[tab] + ".png"));
        EXPECT_GT(test::DarkPixels(image, image.rect()), 500) << kTabs[tab];
        CaptionsFit(w);
    }
    // Root Zones: three green boxes side by side, one for each zone.
    w.SSTab1->setCurrentIndex(2);
    QApplication::processEvents();
    const QImage picture = w.Pic_Profile->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    const int y = static_cast<int>(picture.height() * 0.25);
    for (double x : {0.2, 0.5, 0.8}) {
        const QColor c = picture.pixelColor(static_cast<int>(picture.width() * x), y);
        EXPECT_EQ(c, QColor(0, 255, 0)) << x << " scale " << scale;
    }
    EXPECT_NE(picture.pixelColor(static_cast<int>(picture.width() * 0.05), y), QColor(0, 255, 0));
    // The one-line "Irrigations" quantities of the first site follow its fields.
    EXPECT_FALSE(w.lbl_Calculated[0]->text().isEmpty());

    // A farm header clears the fields, and the quantities with them; only
    // New and Close stay usable.
    Click(w, w.TV_Sites->topLevelItem(0)->text(0));
    EXPECT_EQ(w.Logic().EditMode(), kSiteCleared);
    EXPECT_EQ(w.lbl_status->text(), "Farm...");
    EXPECT_EQ(w.Txt_EditSite[kSiteBoxName]->text(), "");
    for (int k = 0; k < 3; ++k) EXPECT_EQ(w.lbl_Calculated[k]->text(), "Time=0") << k;
    for (auto& [index, button] : w.cmd_doit) {
        if (index == 6 || index == 0 || index == 7 || index == 8 || index == 2 || index == 9) {
            EXPECT_EQ(button->isEnabled(), index == 6 || index == 0) << index;
        }
    }
    // With nothing being edited, Esc and the close box both leave.
    w.reject();
    EXPECT_FALSE(w.isVisible());
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(EditSiteNewUser, StartsANewSiteFromSiteTwelveAndSavesItWithItsTable) {
    Frm_EditSite w;
    w.resize(1100, 640);
    w.show();
    const std::string file = Seasons().Sites().RDatabaseName().ToText();
    QTreeWidgetItem* twelve = nullptr;
    for (QTreeWidgetItem* item : w.TV_Sites->findItems("[12]", Qt::MatchEndsWith | Qt::MatchRecursive)) twelve = item;
    ASSERT_NE(twelve, nullptr);
    Click(w, twelve->text(0));
    ASSERT_EQ(w.Txt_EditSite[kSiteBoxSite]->text(), "12");
    w.Opt_Create[0]->setChecked(true);
    test::Press(w, "New");
    EXPECT_EQ(w.Txt_EditSite[kSiteBoxSite]->text(), "13");
    EXPECT_EQ(w.Txt_EditSite[kSiteBoxTable]->text(), "SITE13");
    EXPECT_EQ(w.Lbl_Editstatus->text(), "New");
    for (int i : {6, 7, 8, 2, 9, 0}) EXPECT_EQ(w.cmd_doit[i]->isEnabled(), i == 8 || i == 9) << i;
    Save(w, "Frm_EditSite_new_site");

    test::Press(w, "Save");
    EXPECT_TRUE(program.Shown("Create new: 'SITE13' in database: "));
    EXPECT_EQ(DCount(file, "*", "SITES", "SITE=13"), 1);
    EXPECT_TRUE(TableExistInFile("SITE13", file));
    EXPECT_EQ(w.lbl_status->text(), "");
    EXPECT_EQ(w.Logic().EditMode(), kSiteViewing);
    EXPECT_EQ(w.lbl_Count->text(), "13");

    // Site 5 copied is proposed the first free number, 14; typed as 6 it is
    // refused in one message, and the edits stay.
    const auto fives = w.TV_Sites->findItems("[5]", Qt::MatchEndsWith | Qt::MatchRecursive);
    ASSERT_EQ(fives.size(), 1);
    Click(w, fives.first()->text(0));
    ASSERT_EQ(w.Txt_EditSite[kSiteBoxSite]->text(), "5");
    test::Press(w, "New");
    EXPECT_EQ(w.Txt_EditSite[kSiteBoxSite]->text(), "14");
    EXPECT_EQ(w.Txt_EditSite[kSiteBoxTable]->text(), "SITE14");
    QLineEdit* number = w.Txt_EditSite[kSiteBoxSite];
    number->setFocus();
    number->selectAll();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, "6");
    QApplication::sendEvent(number, &press);
    ASSERT_EQ(w.Txt_EditSite[kSiteBoxTable]->text(), "SITE6");
    program.Messages().shown.clear();
    test::Press(w, "Save");
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& message = program.Messages().shown[0].text;
    EXPECT_NE(message.find("Site: 6 already used by site:Stony Creek Merlot"), std::string::npos) << message;
    EXPECT_NE(message.find("Table: SITE6 already used by site:Stony Creek Merlot"), std::string::npos) << message;
    EXPECT_EQ(w.Logic().EditMode(), kSiteNew);
    test::Press(w, "Cancel");
    EXPECT_EQ(w.Txt_EditSite[kSiteBoxSite]->text(), "5");
}

// A box takes no more than its field: a long name typed is cut at what the
// record holds, and the save goes through.
TEST_F(EditSiteNewUser, ANameBoxTakesNoMoreThanTheRecordHolds) {
    Frm_EditSite w;
    w.resize(1100, 640);
    w.show();
    QApplication::processEvents();
    const std::string file = Seasons().Sites().RDatabaseName().ToText();
    QLineEdit* name = w.Txt_EditSite[kSiteBoxName];
    name->setFocus();
    name->selectAll();
    for (int i = 0; i < 200; ++i) {
        const QString letter(QChar('a' + i % 26));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, letter);
        QApplication::sendEvent(name, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, letter);
        QApplication::sendEvent(name, &release);
    }
    EXPECT_EQ(name->text().size(), 100);
    EXPECT_EQ(w.Txt_EditSite[kSiteBoxTable]->maxLength(), 64);
    EXPECT_EQ(w.Txt_Associated[1]->maxLength(), 100);
    ASSERT_EQ(w.Logic().EditMode(), kSiteEdited);
    program.Messages().shown.clear();
    test::Press(w, "Save");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(w.Logic().EditMode(), kSiteViewing);
    EXPECT_EQ(DLookUp(file, "NAME", "SITES", "SITE=1").ToText(), name->text().toStdString());
}

TEST_F(EditSiteNewUser, ANewSiteFromTheMenuWithTheDefaultsNamesTheMissingTemplateAndAFreeNumber) {
    Frm_EditSite w;
    w.SetAddMode(1);
    w.show();
    EXPECT_TRUE(program.Shown("Cannot find the template season file: SAMPLE.MDB"));
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "SAMPLE.MDB"));
    EXPECT_EQ(w.Logic().EditMode(), kSiteNew);
    EXPECT_EQ(w.Txt_EditSite[kSiteBoxSite]->text(), "13");
}

TEST_F(EditSiteNewUser, ChoosesAnAssociatedSiteAndComesBackToTheSeasonAndSiteOfBefore) {
    Frm_EditSite w;
    w.show();
    RegisterSeasonSiteChooser(&w);
    Frm_GetSeasonSite& chooser = SharedSeasonSiteChooser(&w);
    const long season = Seasons().RID();
    const long site = Seasons().Sites().CurrentRID();
    std::string opened;
    chooser.beforeShow = [&](Frm_GetSeasonSite& c) {
        QApplication::processEvents();
        ASSERT_NE(c.TV_Sites->currentItem(), nullptr);
        opened = c.TV_Sites->currentItem()->text(0).toStdString();
        EXPECT_EQ(c.Txt_Xoffset[0]->text(), "0");
        Save(c, "Frm_GetSeasonSite");
        test::Press(c, "Ok");
    };
    w.SSTab1->setCurrentIndex(6);
    w.Txt_Associated[0]->setText(QString("%1:5").arg(season));
    w.Logic().LoadRecord();
    w.Txt_Associated[0]->setText(QString("%1:5").arg(season));
    w.cmd_FindAssociated[0]->click();
    EXPECT_NE(opened.find("[5]"), std::string::npos) << opened;
    EXPECT_EQ(w.Txt_Associated[0]->text().toStdString(), std::to_string(season) + ":5::0:0:" + std::string(40, 'G'));
    EXPECT_EQ(w.Logic().EditMode(), kSiteEdited);
    EXPECT_EQ(Seasons().RID(), season);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);

    // Depth profiles: the latest three.
    chooser.beforeShow = [&](Frm_GetSeasonSite& c) {
        test::Press(c, "Latest");
        c.txt_NumLatest->setText("3");
        emit c.txt_NumLatest->textEdited("3");
        EXPECT_TRUE(c.Cmd_DoIt[1]->isEnabled());
        test::Press(c, "Ok");
    };
    w.Txt_Associated[2]->setText(QString("%1:5").arg(season));
    w.cmd_FindAssociated[2]->click();
    const std::string text = w.Txt_Associated[2]->text().toStdString();
    EXPECT_NE(text.find(":Latest3:"), std::string::npos) << text;
    const std::string options = text.substr(text.rfind(':') + 1);
    ASSERT_GE(options.size(), 40u);
    EXPECT_EQ(options[27], 'I');
    EXPECT_EQ(options[28], 'J');
    EXPECT_EQ(Seasons().Sites().CurrentRID(), site);
}

// On an empty text the user picks a season, a site and "Rows": the row list
// names that site's rows, and a row chosen there goes into the text.
TEST_F(EditSiteNewUser, ChoosesRowsOfASitePickedInTheChooser) {
    Frm_EditSite w;
    w.show();
    RegisterSeasonSiteChooser(&w);
    Frm_GetSeasonSite& chooser = SharedSeasonSiteChooser(&w);
    const long season = Seasons().RID();
    std::string row;
    chooser.beforeShow = [&](Frm_GetSeasonSite& c) {
        QApplication::processEvents();
        ASSERT_EQ(c.Lst_Rowlist->count(), 0);
        ASSERT_GE(c.Lst_Seasons->count(), 1);
        c.Lst_Seasons->setCurrentRow(0);
        emit c.Lst_Seasons->itemClicked(c.Lst_Seasons->item(0));
        QTreeWidgetItem* site = Item(c.TV_Sites, "Riverbend Pear Row [3]");
        ASSERT_NE(site, nullptr);
        c.TV_Sites->setCurrentItem(site);
        emit c.TV_Sites->itemClicked(site, 0);
        ASSERT_GT(c.Lst_Rowlist->count(), 1);
        QListWidgetItem* second = c.Lst_Rowlist->item(1);
        row = second->text().toUpper().toStdString();
        c.Lst_Rowlist->setCurrentItem(second);
        emit c.Lst_Rowlist->itemClicked(second);
        EXPECT_TRUE(c.opt_PlotWhichRow[1]->isChecked());
        EXPECT_TRUE(c.Cmd_DoIt[1]->isEnabled());
        Save(c, "Frm_GetSeasonSite_rows");
        test::Press(c, "Ok");
    };
    w.SSTab1->setCurrentIndex(6);
    w.Txt_Associated[1]->clear();
    w.cmd_FindAssociated[1]->click();
    ASSERT_FALSE(row.empty());
    const std::string text = w.Txt_Associated[1]->text().toStdString();
    EXPECT_EQ(text.rfind(std::to_string(season) + ":3:" + row + ":0:0:", 0), 0u) << text;
}

// A keydata formula reads the site's readings rows once they are loaded.
TEST_F(EditSiteNewUser, AKeydataFormulaReadsTheSitesReadingsRows) {
    // As in the program: the readings find the season register.
    BindProgramSeasonRegister();
    Frm_EditSite w;
    w.show();
    QApplication::processEvents();
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(Seasons().Sites().Readings().RefreshReadings(0));
    double rz1 = 0;
    ASSERT_TRUE(store->GetValueRC(store->RZ1Row(), store->CurrentColumn(), rz1));
    ASSERT_GT(rz1, 0);
    w.txt_Formula[1]->setText("RZ1 + 1");
    w.Logic().CalculateKeyDataItems();
    EXPECT_NEAR(w.lbl_KeyResult[1]->text().toDouble(), rz1 + 1, 0.01) << w.lbl_KeyResult[1]->text().toStdString();
    BindSeasonRegister({});
}

TEST_F(EditSiteNewUser, SmallestSizeShowsEveryCaption) {
    Frm_EditSite w;
    w.show();
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    Save(w, "Frm_EditSite_smallest");
    CaptionsFit(w);
}

TEST_F(EditSiteNewUser, TabGoesDownTheButtonColumnInItsOrder) {
    Frm_EditSite w;
    w.show();
    QApplication::processEvents();
    // The buttons in the order Tab reaches them, starting at the first of the column.
    QStringList order;
    QWidget* at = w.findChildren<QPushButton*>().value(0);
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("&Save")) at = b;
    }
    for (int steps = 0; steps < 400 && order.size() < 10; ++steps) {
        if (auto* b = qobject_cast<QPushButton*>(at); b != nullptr && b->parentWidget() == &w) {
            if (order.isEmpty() || order.back() != b->text()) order << b->text();
        }
        at = at->nextInFocusChain();
    }
    EXPECT_EQ(order, QStringList({"&Save", "Cancel", "&New", "&Delete", "&Save as...", "&Close", "Hel&p", "Sort",
                                  "Style1", "Style2"}))
        << order.join(QLatin1Char('|')).toStdString();
}

// A number read back from the record shows as it was typed: the record's
// single-precision figures showed with the digits their binary form adds
// ("-39.7009010314941"), and the next save stored those digits.
TEST_F(EditSiteNewUser, NumbersTypedComeBackAsTyped) {
    Frm_EditSite w;
    w.resize(1100, 640);
    w.show();
    // The tree is filled again by a save that changes a name.
    const auto site = [&](const char* number) {
        const auto found = w.TV_Sites->findItems(number, Qt::MatchEndsWith | Qt::MatchRecursive);
        return found.size() == 1 ? found.first()->text(0) : QString();
    };
    ASSERT_FALSE(site("[12]").isEmpty());
    ASSERT_FALSE(site("[5]").isEmpty());
    Click(w, site("[12]"));
    const struct {
        int box;
        const char* field;
        const char* typed;
        double stored;
    } cases[] = {{43, "Latitude", "-39.7009", -39.7009},
                 {44, "Longitude", "176.9049", 176.9049},
                 {24, "Factor2", "0.8", 0.8},
                 {26, "DripDays", "2.5", 2.5}};
    for (const auto& c : cases) {
        QLineEdit* box = w.Txt_EditSite[c.box];
        box->setFocus();
        box->selectAll();
        for (const QChar ch : QString::fromLatin1(c.typed)) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &key);
        }
        w.TV_Sites->setFocus();
    }
    test::Press(w, "Save");
    ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
    // Shown again from the record, then saved again with another edit.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Click(w, site("[5]"));
        Click(w, site("[12]"));
        for (const auto& c : cases) {
            EXPECT_EQ(w.Txt_EditSite[c.box]->text().toStdString(), c.typed) << c.field;
            EXPECT_EQ(Seasons().Sites().GetField(c.field).Number(), c.stored) << c.field;
        }
        QLineEdit* name = w.Txt_EditSite[kSiteBoxName];
        name->setText(name->text() + "x");
        emit name->textEdited(name->text());
        test::Press(w, "Save");
    }
}

// "Re-name table" renames the table in the datafile at once: the site names
// the new table from then on, so a Cancel of the edit leaves it reaching its
// readings.
TEST_F(EditSiteNewUser, ARenamedTableStaysTheSitesTableAfterCancel) {
    BindProgramSeasonRegister();
    const std::string file = Seasons().Sites().RDatabaseName().ToText();
    std::string old;
    long rows = 0;
    {
        Frm_EditSite w;
        w.show();
        QApplication::processEvents();
        old = w.Txt_EditSite[kSiteBoxTable]->text().toStdString();
        CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(Seasons().Sites().Readings().RefreshReadings(0));
        rows = store->RecordCount();
        ASSERT_GT(rows, 0) << old;
        w.SSTab1->setCurrentIndex(5);
        TypeOver(w.Txt_EditSite[kSiteBoxTable], "RENAMED1");
        TypeOver(w.Txt_EditSite[kSiteBoxName], "Not kept");
        program.Messages().shown.clear();
        test::Press(w, "Re-name table");
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_EQ(program.Messages().shown[0].text.rfind("Rename: " + old + " to: RENAMED1", 0), 0u)
            << program.Messages().shown[0].text;
        test::Press(w, "Cancel");
        EXPECT_EQ(w.Txt_EditSite[kSiteBoxTable]->text(), "RENAMED1");
        EXPECT_EQ(w.Txt_EditSite[kSiteBoxName]->text(), "Riverbend North Block");
        test::Press(w, "Close");
    }
    EXPECT_EQ(DLookUp(file, "[From]", "SITES", "SITE=1").ToText(), "RENAMED1");
    EXPECT_FALSE(TableExistInFile(old, file));
    Frm_EditSite again;
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.Txt_EditSite[kSiteBoxTable]->text(), "RENAMED1");
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(Seasons().Sites().Readings().RefreshReadings(0));
    EXPECT_EQ(store->RecordCount(), rows);
    BindSeasonRegister({});
}

// A rename refused at its question, or one whose name cannot be written to
// the site, leaves the table and the site as they were.
TEST_F(EditSiteNewUser, ARenameNotDoneChangesNothing) {
    const struct {
        const char* what;
        int answer;
        const char* setup;
    } cases[] = {
        {"refused", vbNo, ""},
        {"site not written", vbYes,
         "CREATE TRIGGER no_edits BEFORE UPDATE ON SITES BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
    };
    const std::string file = Seasons().Sites().RDatabaseName().ToText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.setup) {
            Database db;
            ASSERT_TRUE(OpenDatabase(file, db));
            db->Exec(c.setup);
        }
        Frm_EditSite w;
        w.show();
        QApplication::processEvents();
        const std::string old = w.Txt_EditSite[kSiteBoxTable]->text().toStdString();
        TypeOver(w.Txt_EditSite[kSiteBoxTable], "RENAMED1");
        program.Messages().answers = {c.answer};
        test::Press(w, "Re-name table");
        test::Press(w, "Cancel");
        EXPECT_EQ(w.Txt_EditSite[kSiteBoxTable]->text().toStdString(), old);
        EXPECT_EQ(DLookUp(file, "[From]", "SITES", "SITE=1").ToText(), old);
        EXPECT_TRUE(TableExistInFile(old, file));
        EXPECT_FALSE(TableExistInFile("RENAMED1", file));
    }
}

// Under a decimal comma a depth and a root zone typed with decimals are
// stored with a decimal point, as the readings and every other window read
// them, and show again as they were typed; "12,5" was stored as typed and
// read back as 12.
TEST_F(EditSiteNewUser, DepthsAndZonesTypedWithADecimalCommaAreStoredWithAPoint) {
    const LocaleProfile before = Locale();
    LocaleProfile french = before;
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    french.decimal = ',';
    french.thousands = ' ';
    SetLocale(french);
    const test::LocaleRestored restore(before);
    Frm_EditSite w;
    w.resize(1100, 640);
    w.show();
    QApplication::processEvents();
    const auto site = [&](const char* number) {
        const auto found = w.TV_Sites->findItems(number, Qt::MatchEndsWith | Qt::MatchRecursive);
        return found.size() == 1 ? found.first()->text(0) : QString();
    };
    Click(w, site("[1]"));
    w.SSTab1->setCurrentIndex(3);
    TypeOver(w.txt_Depth[1], "12,5");
    w.TV_Sites->setFocus();
    w.SSTab1->setCurrentIndex(2);
    TypeOver(w.txt_RootZone[4], "22,5");
    w.TV_Sites->setFocus();
    QApplication::processEvents();
    const QString depth = w.txt_Depth[1]->text(), zone = w.txt_RootZone[4]->text();
    test::Press(w, "Save");
    ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
    EXPECT_EQ(Seasons().Sites().GetFieldS("Depths").rfind("12.5~20~", 0), 0u) << Seasons().Sites().GetFieldS("Depths");
    EXPECT_EQ(Seasons().Sites().GetFieldS("Zones").rfind("0-22.5~", 0), 0u) << Seasons().Sites().GetFieldS("Zones");
    Click(w, site("[5]"));
    Click(w, site("[1]"));
    EXPECT_EQ(w.txt_Depth[1]->text(), depth);
    EXPECT_EQ(w.txt_RootZone[4]->text(), zone);
    EXPECT_EQ(w.Logic().EditMode(), kSiteViewing);
}

// Under a decimal comma a crop factor, a limit or the DWU formula typed as a
// plain number is stored with a point, the mark the predictions' formula
// reader takes under every language, and shows again with the user's mark;
// a formula stays as typed. "0,7" was stored as typed and read as a crop
// factor of 0.
TEST_F(EditSiteNewUser, PlainFiguresOfFormulaBoxesTypedWithADecimalCommaAreStoredWithAPoint) {
    const LocaleProfile point = Locale();
    const test::LocaleRestored restore(point);
    SetLocale(test::DecimalComma(point, ' '));
    Frm_EditSite w;
    w.resize(1100, 640);
    w.show();
    QApplication::processEvents();
    const auto site = [](Frm_EditSite& in, const char* number) {
        const auto found = in.TV_Sites->findItems(number, Qt::MatchEndsWith | Qt::MatchRecursive);
        return found.size() == 1 ? found.first()->text(0) : QString();
    };
    Click(w, site(w, "[1]"));
    const struct {
        int box;
        const char* field;
        const char* typed;
        const char* stored;
        const char* shownUnderPoint;
    } cases[] = {
        {25, "RDIFactor", "0,7", "0.7", "0.7"},
        {23, "Lower", "35,5", "35.5", "35.5"},
        {41, "SITEGDWU", "2,5", "2.5", "2.5"},
        {22, "Upper", "FULL", "FULL", "FULL"},
    };
    for (const auto& c : cases) test::TypeInto(w.Txt_EditSite[c.box], c.typed);
    test::Press(w, "Save");
    ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
    for (const auto& c : cases) EXPECT_EQ(Seasons().Sites().GetFieldS(c.field), c.stored) << c.field;
    EXPECT_DOUBLE_EQ(VQ().Evaluate(Seasons().Sites().GetFieldS("RDIFactor")), 0.7);

    // Read again by a window opened under each language.
    w.close();
    for (const bool comma : {true, false}) {
        SetLocale(comma ? test::DecimalComma(point, ' ') : point);
        Frm_EditSite again;
        again.resize(1100, 640);
        again.show();
        QApplication::processEvents();
        Click(again, site(again, "[5]"));
        Click(again, site(again, "[1]"));
        for (const auto& c : cases) {
            EXPECT_EQ(again.Txt_EditSite[c.box]->text().toStdString(), comma ? c.typed : c.shownUnderPoint)
                << c.field << (comma ? " under a comma" : " under a point");
        }
    }
}

// A season's first site shows "[None]" in the four keydata-row lists as it
// is made and once saved and shown again, and stores none for them; the
// lists stood blank, and the save stored a row of -1, which showed blank
// again at every showing.
TEST_F(EditSiteNewUser, TheKeydataRowListsOfASeasonsFirstSiteShowNone) {
    ASSERT_GT(test::MakeEmptySeasonCurrent("Nothing yet"), 0);
    Frm_EditSite w;
    test::ShowTheSiteEditorCopyingTheCurrentSite(w);
    w.SSTab1->setCurrentIndex(1);
    const auto rows = [&] {
        QStringList shown;
        for (int k = 0; k < 4; ++k) shown << w.Cmb_KeyRow[k]->currentText();
        return shown.join('|').toStdString();
    };
    EXPECT_EQ(rows(), "[None]|[None]|[None]|[None]");
    EXPECT_EQ(w.lbl_Calculated[0]->text(), "Time=0");
    test::TypeInto(w.Txt_EditSite[kSiteBoxName], "First");
    test::Press(w, "Save");
    ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
    const std::string options = Seasons().Sites().GetFieldS("OPTIONS");
    ASSERT_GE(options.size(), 45u);
    EXPECT_EQ(options.substr(40, 5), "GGGGG") << options;
    test::Press(w, "New");
    test::TypeInto(w.Txt_EditSite[kSiteBoxName], "Second");
    test::Press(w, "Save");
    ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
    Click(w, "First [1]");
    EXPECT_EQ(w.Txt_EditSite[kSiteBoxName]->text(), "First");
    EXPECT_EQ(rows(), "[None]|[None]|[None]|[None]");
    EXPECT_TRUE(w.Opt_GainsSavedIn[0]->isChecked());
}

// Every field of every site, as stored.
std::map<std::string, std::string> SitesAsStored(const std::string& file) {
    std::map<std::string, std::string> stored;
    RecordsetPtr rs;
    long count = 0;
    if (!OpenRecordset(file, "SELECT * FROM SITES ORDER BY SITE", db::dbOpenSnapshot, count, rs)) return stored;
    for (; !rs->Eof(); rs->MoveNext()) {
        const std::string site = rs->Value("SITE").ToText();
        for (int f = 0; f < rs->FieldCount(); ++f) {
            const Variant v = rs->Value(f);
            stored[site + "." + rs->FieldName(f)] =
                v.IsNull() ? "<null>" : (v.IsNumber() ? StrText(v.Number()) : v.ToText());
        }
    }
    rs->Close();
    return stored;
}

// Going from site to site in the tree with nothing typed writes nothing:
// the shown values went back to each site left, so an allocation or emitter
// spacing never given became 0, the depth and horizon lists took empty
// places, the keydata an empty list, and a crop factor "1.0" became "1"
// under a decimal comma.
TEST_F(EditSiteNewUser, SitesChosenInTheTreeWithNothingTypedStayAsStored) {
    const LocaleProfile point = Locale();
    const test::LocaleRestored restore(point);
    for (const bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "under a decimal comma" : "under a point");
        SetLocale(comma ? test::DecimalComma(point, ' ') : point);
        Frm_EditSite w;
        w.resize(1100, 640);
        w.show();
        QApplication::processEvents();
        const std::string file = Seasons().Sites().RDatabaseName().ToText();
        const std::map<std::string, std::string> before = SitesAsStored(file);
        ASSERT_FALSE(before.empty());
        std::vector<QString> nodes;
        for (int g = 0; g < w.TV_Sites->topLevelItemCount(); ++g)
            for (int c = 0; c < w.TV_Sites->topLevelItem(g)->childCount(); ++c)
                nodes.push_back(w.TV_Sites->topLevelItem(g)->child(c)->text(0));
        ASSERT_EQ(nodes.size(), 12u);
        for (const QString& node : nodes) Click(w, node);
        Click(w, w.TV_Sites->topLevelItem(0)->text(0));
        Click(w, nodes.front());
        EXPECT_EQ(w.Logic().EditMode(), kSiteViewing);
        const std::map<std::string, std::string> after = SitesAsStored(file);
        for (const auto& [field, value] : before) EXPECT_EQ(after.at(field), value) << field;
    }
}

// A grower renamed in the farms window that the farm's "edit" opened heads
// its sites in the tree by the new name once the window closes, as the
// farm list beside it does; the tree kept the old name until the editor
// was shown again.
TEST_F(EditSiteNewUser, AGrowerRenamedFromTheFarmsEditButtonHeadsItsSitesByTheNewName) {
    Frm_EditSite w;
    w.resize(1100, 640);
    w.show();
    QApplication::processEvents();
    const long farm = static_cast<long>(NumberOrZero(Variant(w.Txt_EditSite[kSiteBoxFarm]->text().toStdString())));
    ASSERT_GT(farm, 0);
    const QString old = w.Cmb_Farms->currentText();
    ASSERT_NE(Item(w.TV_Sites, old), nullptr);
    const auto kept = SiteEditorHooksOf().showFarms;
    SiteEditorHooksOf().showFarms = [](long id) {
        // As the farms window's Save writes and tells it.
        DoActionQuery("UPDATE FARMS SET FarmName = 'Hilltop Orchard' WHERE ID = " + std::to_string(id),
                      Farms().DatabaseName());
        Seasons().Sites().GrowersChanged("FARMS");
    };
    w.Cmd_EditFarm->click();
    SiteEditorHooksOf().showFarms = kept;
    EXPECT_EQ(w.Cmb_Farms->currentText(), "Hilltop Orchard");
    EXPECT_NE(Item(w.TV_Sites, "Hilltop Orchard"), nullptr);
    EXPECT_EQ(Item(w.TV_Sites, old), nullptr);
    EXPECT_EQ(w.Logic().EditMode(), kSiteViewing);
    ASSERT_NE(w.TV_Sites->currentItem(), nullptr);
    EXPECT_EQ(w.TV_Sites->currentItem()->text(0), "Riverbend North Block [1]");
    // A new site is in no node of the tree yet: none is chosen after it.
    test::Press(w, "New");
    ASSERT_EQ(w.Logic().EditMode(), kSiteNew);
    w.Cmd_EditFarm->click();
    EXPECT_EQ(w.Logic().EditMode(), kSiteNew);
    EXPECT_TRUE(w.TV_Sites->selectedItems().isEmpty());
}

// "Style1" and "Style2" fill the tree again and keep what is typed: an
// edited site keeps its boxes, with the typed name on its node, and a new
// site stays new with no node chosen. Both went back to the stored site,
// dropping the edit or the new site without a word.
TEST_F(EditSiteNewUser, TheTreeStylesKeepAnEditOrANewSite) {
    Frm_EditSite w;
    w.resize(1100, 640);
    w.show();
    QApplication::processEvents();
    for (const char* style : {"Style1", "Style2"}) {
        SCOPED_TRACE(style);
        test::TypeInto(w.Txt_EditSite[kSiteBoxName], "North Block East");
        ASSERT_EQ(w.Logic().EditMode(), kSiteEdited);
        test::Press(w, style);
        EXPECT_EQ(w.Logic().EditMode(), kSiteEdited);
        EXPECT_EQ(w.Txt_EditSite[kSiteBoxName]->text(), "North Block East");
        ASSERT_NE(w.TV_Sites->currentItem(), nullptr);
        EXPECT_EQ(w.TV_Sites->currentItem()->text(0), "North Block East [1]");
        test::Press(w, "Cancel");
        test::Press(w, "New");
        ASSERT_EQ(w.Logic().EditMode(), kSiteNew);
        const QString number = w.Txt_EditSite[kSiteBoxSite]->text();
        test::TypeInto(w.Txt_EditSite[kSiteBoxName], "Top Paddock");
        test::Press(w, style);
        EXPECT_EQ(w.Logic().EditMode(), kSiteNew);
        EXPECT_EQ(w.Txt_EditSite[kSiteBoxName]->text(), "Top Paddock");
        EXPECT_EQ(w.Txt_EditSite[kSiteBoxSite]->text(), number);
        EXPECT_TRUE(w.TV_Sites->selectedItems().isEmpty());
        test::Press(w, "Cancel");
        ASSERT_EQ(w.Logic().EditMode(), kSiteViewing);
    }
    // Nothing typed: the tree is filled again and the site shown again.
    test::Press(w, "Style1");
    EXPECT_EQ(w.Txt_EditSite[kSiteBoxName]->text(), "Riverbend North Block");
    EXPECT_EQ(w.TV_Sites->currentItem()->text(0), "Riverbend North Block [1]");
}

}  // namespace
}  // namespace terva
