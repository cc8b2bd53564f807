// A new user opens the crop editor on the demonstration season: the crops
// listed with the first shown, every tab, a site saved as a crop through the
// name dialog, a copy to the sites of a crop, and the window at its smallest.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "base/paths/program_home.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "db/quillon.h"
#include "draw/ui/qt_surfaces.h"
#include "editors/crops/frm_crops.h"
#include "editors/crops/ui/frm_crops_editor.h"
#include "editors/crops/ui/frm_save_site_as_crop.h"
#include "formulas/evaluate.h"
#include "runtime/units/units.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/decimal_comma.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"
#include "support/ui/typed_entries.h"
#include "windows/ui/frm_get_big_loop.h"

namespace terva {
namespace {

class CropsEditorNewUser : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::StartAsNewUser(program)) GTEST_SKIP() << "no demonstration season in this build";
    }
    void TearDown() override { UnregisterCropsEditor(); }

    static QImage Save(QWidget& widget, const std::string& name) {
        const QImage image = widget.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
        return image;
    }
    // Every visible button, label and tab shows its whole caption, none a missing text.
    static void CaptionsFit(QWidget& w) {
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            const int needed = b->fontMetrics().horizontalAdvance(b->text().remove('&'));
            EXPECT_LE(needed, b->width()) << b->objectName().toStdString() << " " << b->text().toStdString();
            EXPECT_FALSE(b->text().startsWith("NT")) << b->objectName().toStdString();
        }
        for (QLabel* l : w.findChildren<QLabel*>()) {
            EXPECT_FALSE(l->text().startsWith("NT")) << l->objectName().toStdString();
            if (!l->isVisible() || l->wordWrap() || l->text().isEmpty()) continue;
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text().remove('&')), l->width() + 1)
                << l->text().toStdString();
        }
        // Every tab's caption on its bar: none behind the bar's arrows or past its end.
        for (QTabWidget* tabs : w.findChildren<QTabWidget*>()) {
            if (!tabs->isVisible()) continue;
            const QTabBar* bar = tabs->tabBar();
            for (int i = 0; i < bar->count(); ++i) {
                const QRect r = bar->tabRect(i);
                EXPECT_TRUE(r.left() >= 0 && r.right() < bar->width())
                    << "tab \"" << bar->tabText(i).toStdString() << "\" at " << r.left() << ".." << r.right()
                    << " on a bar " << bar->width() << " wide";
            }
        }
        EXPECT_NE(w.windowTitle().left(2), "NT");
        EXPECT_FALSE(w.windowTitle().startsWith("Cannot find form ID"));
    }
    static int Row(QListWidget* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) return i;
        return -1;
    }
};

TEST_F(CropsEditorNewUser, SeesTheCropsWithApplesShownOnEveryTab) {
    Frm_CropsEditor& w = CropsEditor(nullptr);
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.windowTitle().endsWith("Crops")) << w.windowTitle().toStdString();
    ASSERT_EQ(w.lst_Crops->count(), 4);
    EXPECT_EQ(w.lst_Crops->item(0)->text(), "Apples");
    EXPECT_EQ(w.lst_Crops->currentRow(), 0);
    EXPECT_EQ(w.Txt_Crop[kCropBoxName]->text(), "Apples");
    EXPECT_EQ(w.Txt_Crop[28]->text(), "Green tip");
    EXPECT_EQ(w.Txt_Crop[11]->text(), "20 Sep 2025");
    EXPECT_EQ(w.lbl_Count->text(), "4");
    // Every box sits on a tab: none lies loose over the list.
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
        EXPECT_FALSE(e->isVisible() && e->parentWidget() == &w) << e->objectName().toStdString();
    EXPECT_EQ(w.childAt(20, 20), w.lst_Crops->viewport());
    EXPECT_FALSE(w.Lbl_Editstatus->isVisible());
    EXPECT_TRUE(w.Chk_CopyOption[1]->isChecked());
    EXPECT_FALSE(w.Chk_CopyOption[5]->isChecked());
    EXPECT_TRUE(w.Chk_CopyDepth[7]->isChecked());
    EXPECT_FALSE(w.Chk_CopyDepth[8]->isChecked());
    for (int i : {0, 6, 7, 8, 9}) EXPECT_EQ(w.cmd_doit[i]->isEnabled(), i != 8 && i != 9) << i;

    static const char* kTabs[] = {"main",    "irrigations", "root_zones", "depths",
                                  "keydata", "files",       "associated", "mdb"};
    for (int tab = 0; tab < 8; ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        const QImage image = Save(w, std::string("Frm_Crops_") + kTabs[tab]);
        EXPECT_GT(test::DarkPixels(image, image.rect()), 500) << kTabs[tab];
        CaptionsFit(w);
    }
    // Irrigations: Apples' 2.5 ha watered 250 kL in 3 hours.
    EXPECT_EQ(w.lbl_Calculated[0]->text(), "10 mm");
    EXPECT_EQ(w.lbl_Calculated[1]->text(), "83 Kl/hr");
    EXPECT_EQ(w.lbl_Calculated[2]->text(), "3 mm/hr");
    // Root Zones: Apples' three zones as green boxes side by side.
    w.SSTab1->setCurrentIndex(2);
    QApplication::processEvents();
    const QImage picture = w.Pic_Profile->grab().toImage();
    const int y = static_cast<int>(picture.height() * 0.3);
    for (double x : {0.2, 0.5, 0.8}) {
        EXPECT_EQ(picture.pixelColor(static_cast<int>(picture.width() * x), y), QColor(0, 255, 0)) << x;
    }
    EXPECT_NE(picture.pixelColor(static_cast<int>(picture.width() * 0.05), y), QColor(0, 255, 0));

    // Typing marks the crop edited: Save and Cancel come on, Close goes off.
    w.SSTab1->setCurrentIndex(1);
    w.Txt_Crop[14]->setFocus();
    w.Txt_Crop[14]->setText("STRESS");
    emit w.Txt_Crop[14]->textEdited("STRESS");
    EXPECT_EQ(w.Lbl_Editstatus->text(), "Edit");
    EXPECT_TRUE(w.Lbl_Editstatus->isVisible());
    for (int i : {0, 6, 7, 8, 9}) EXPECT_EQ(w.cmd_doit[i]->isEnabled(), i == 6 || i == 8 || i == 9) << i;
    // Esc leaves an edited crop open; after Cancel it closes the window.
    w.reject();
    EXPECT_TRUE(w.isVisible());
    test::Press(w, "Cancel");
    EXPECT_EQ(w.Txt_Crop[14]->text(), "FULL");

    // A click on another crop shows it.
    w.lst_Crops->setCurrentRow(2);
    emit w.lst_Crops->itemClicked(w.lst_Crops->item(2));
    EXPECT_EQ(w.Txt_Crop[kCropBoxName]->text(), w.lst_Crops->item(2)->text());
    w.reject();
    EXPECT_FALSE(w.isVisible());
}

// The lists show crops by name only: Save refuses a crop without a name or
// under another crop's name and keeps the edit; Cancel shows the stored name
// in the list again, which took the typed one at once.
TEST_F(CropsEditorNewUser, SaveRefusesAnEmptyOrTakenNameAndCancelRestoresTheListedName) {
    Frm_CropsEditor& w = CropsEditor(nullptr);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.lst_Crops->item(0)->text(), "Apples");
    const auto type = [&](const QString& name) {
        QLineEdit* box = w.Txt_Crop[kCropBoxName];
        box->setFocus();
        box->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(box, &erase);
        for (const QChar ch : name) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
    };
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case refused[] = {
        {"", "Type a name for the crop"},
        {"   ", "Type a name for the crop"},
        {" grapes ", "There is a crop called Grapes already"},
    };
    for (const Case& c : refused) {
        program.Messages().shown.clear();
        type(c.typed);
        test::Press(w, "Save");
        ASSERT_EQ(program.Messages().shown.size(), 1u) << "\"" << c.typed << "\"";
        EXPECT_NE(program.Messages().shown[0].text.find(c.message), std::string::npos)
            << program.Messages().shown[0].text;
        EXPECT_EQ(w.Logic().EditMode(), kCropEdited) << "\"" << c.typed << "\"";
        EXPECT_TRUE(w.cmd_doit[8]->isEnabled());
        ASSERT_TRUE(Crops().FindRID(1));
        EXPECT_EQ(Crops().GetFieldS("CropName"), "Apples");
    }
    test::Press(w, "Cancel");
    EXPECT_EQ(w.Txt_Crop[kCropBoxName]->text(), "Apples");
    EXPECT_EQ(w.lst_Crops->currentItem()->text(), "Apples");
    EXPECT_EQ(Row(w.lst_Crops, "   "), -1);

    // A crop keeps its own name, in another case too.
    program.Messages().shown.clear();
    type("APPLES");
    test::Press(w, "Save");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(w.Logic().EditMode(), kCropViewing);
    // A second new crop saved under the first one's name is refused.
    test::Press(w, "New");
    test::Press(w, "Save");
    ASSERT_GE(Row(w.lst_Crops, "New Crop"), 0);
    test::Press(w, "New");
    test::Press(w, "Save");
    EXPECT_EQ(w.Logic().EditMode(), kCropNew);
    EXPECT_EQ(w.lst_Crops->count(), 5);
    EXPECT_TRUE(program.Shown("There is a crop called New Crop already"));
}

// Sort while a typed-over name waits to be saved: the entry keeps the
// typed name and the save lists the crop under it. The sort showed the
// stored name again and the save then left the list on it.
TEST_F(CropsEditorNewUser, SortKeepsANameTypedAndTheSaveListsIt) {
    Frm_CropsEditor& w = CropsEditor(nullptr);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.lst_Crops->currentItem()->text(), "Apples");
    QLineEdit* box = w.Txt_Crop[kCropBoxName];
    box->setFocus();
    box->selectAll();
    for (const QChar ch : QString("Quinces")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
    }
    test::Press(w, "Sort");
    EXPECT_EQ(w.lst_Crops->currentItem()->text(), "Quinces");
    EXPECT_EQ(Row(w.lst_Crops, "Apples"), -1);
    test::Press(w, "Save");
    EXPECT_EQ(w.Logic().EditMode(), kCropViewing);
    EXPECT_EQ(w.lst_Crops->currentItem()->text(), "Quinces");
    EXPECT_EQ(Row(w.lst_Crops, "Apples"), -1);
    ASSERT_TRUE(Crops().FindRID(1));
    EXPECT_EQ(Crops().GetFieldS("CropName"), "Quinces");
}

// Another crops file chosen while a crop is edited: the edit is saved to
// the file it was read from first, where it went over the other file's
// crop of the same ID once the list was read from that file.
TEST_F(CropsEditorNewUser, AnotherCropsFileChosenMidEditKeepsTheEditInItsOwnFile) {
    const std::string own = Crops().DatabaseName();
    const std::string other = program.Home() + "OTHER.MDB";
    Crops().SetDatabaseName(other);
    ASSERT_TRUE(Crops().CheckCropsTable(4, 0)) << Crops().LastError();
    ASSERT_TRUE(DoActionQuery("INSERT INTO CROPS (CropID, CropName, Upper) VALUES (1, 'Zinnia', 'FULL')", other));
    Crops().CloseRecordset();
    Crops().SetDatabaseName(own);
    Frm_CropsEditor& w = CropsEditor(nullptr);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.Txt_Crop[kCropBoxName]->text(), "Apples");
    w.SSTab1->setCurrentIndex(1);
    w.Txt_Crop[14]->setFocus();
    w.Txt_Crop[14]->setText("STRESS");
    emit w.Txt_Crop[14]->textEdited("STRESS");
    ASSERT_EQ(w.Logic().EditMode(), kCropEdited);
    w.SSTab1->setCurrentIndex(7);
    test::ScriptedDialogs dialogs;
    test::DialogAnswer chosen;
    chosen.fileName = other;
    dialogs.answers.push_back(chosen);
    w.cmd_GetMDBFile->click();
    QApplication::processEvents();
    const auto field = [](const std::string& file, const char* name) {
        RecordsetPtr rs;
        long n = 0;
        EXPECT_TRUE(OpenRecordset(file, std::string("SELECT ") + name + " FROM CROPS WHERE CropID = 1", 2, n, rs));
        return n > 0 ? rs->Value(0).ToText() : std::string();
    };
    EXPECT_EQ(field(own, "Upper"), "STRESS");
    EXPECT_EQ(field(other, "CropName"), "Zinnia");
    EXPECT_EQ(field(other, "Upper"), "FULL");

    // The file typed into the box, then Save: the same.
    Crops().CloseRecordset();
    Crops().SetDatabaseName(own);
    w.hide();
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.Txt_Crop[kCropBoxName]->text(), "Apples");
    w.Txt_Crop[14]->setText("REFILL");
    emit w.Txt_Crop[14]->textEdited("REFILL");
    w.Txt_MDBFile->setText(QString::fromStdString(other));
    test::Press(w, "Save");
    EXPECT_EQ(field(own, "Upper"), "REFILL");
    EXPECT_EQ(field(other, "CropName"), "Zinnia");
    EXPECT_EQ(field(other, "Upper"), "FULL");
    Crops().CloseRecordset();
    Crops().SetDatabaseName(own);
}

TEST_F(CropsEditorNewUser, SavesTheCurrentSiteAsANewCropThroughTheNameDialog) {
    Frm_CropsEditor& w = CropsEditor(nullptr);
    ASSERT_EQ(Seasons().Sites().GetFieldS("Name"), "Riverbend North Block");
    // A figure the site holds goes over as typed, without the digits its
    // single-precision form adds.
    ASSERT_TRUE(Seasons().Sites().SaveField("Factor2", Variant(0.8)));
    bool answered = false;
    QTimer::singleShot(0, [&] {
        frm_SaveSiteAsCrop* dialog = LoadedSaveSiteAsCrop();
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(dialog->windowTitle().endsWith("Save Site as Crop"));
        EXPECT_EQ(dialog->Txt_CropName->text(), "Copy of Riverbend North Block");
        EXPECT_EQ(dialog->Lst_Crops->count(), 4);
        Save(*dialog, "frm_SaveSiteAsCrop");
        CaptionsFit(*dialog);
        // A line of the list means "Existing Crop"; New Crop is chosen back.
        dialog->Lst_Crops->setCurrentRow(1);
        emit dialog->Lst_Crops->itemClicked(dialog->Lst_Crops->item(1));
        EXPECT_TRUE(dialog->Opt_SaveAs[1]->isChecked());
        dialog->Opt_SaveAs[0]->setChecked(true);
        answered = true;
        dialog->Cmd_Save->click();
    });
    EXPECT_TRUE(w.Logic().CopyCurrentSiteAsCrop());
    EXPECT_TRUE(answered);
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(Crops().FindRID(5));
    EXPECT_EQ(Crops().GetFieldS("CropName"), "Copy of Riverbend North Block");
    EXPECT_EQ(Crops().GetFieldS("Zones"), "0-60~20-60~0-100");
    EXPECT_EQ(Crops().GetFieldS("Date1Text"), "Critical date1");
    EXPECT_EQ(Crops().GetField("Factor2").Number(), 0.8);

    // Shown, the editor lists the new crop.
    w.show();
    QApplication::processEvents();
    const int row = Row(w.lst_Crops, "Copy of Riverbend North Block");
    ASSERT_GE(row, 0);
    w.lst_Crops->setCurrentRow(row);
    emit w.lst_Crops->itemClicked(w.lst_Crops->item(row));
    EXPECT_EQ(w.Txt_Crop[16]->text().toStdString(), "0.8");
}

// Save keeps the name dialog open, saying why, on an answer that would make a
// crop the lists cannot tell apart, or that has no crop to save over.
TEST_F(CropsEditorNewUser, TheNameDialogRefusesAnEmptyOrTakenNameAndStaysOpen) {
    Frm_CropsEditor& w = CropsEditor(nullptr);
    struct Case {
        const char* typed;
        int option;
        const char* message;
    };
    const Case cases[] = {
        {"", 0, "Type a name for the new crop"},
        {"   ", 0, "Type a name for the new crop"},
        {"Apples", 0, "There is a crop called Apples already"},
        {" apples ", 0, "There is a crop called Apples already"},
        {"Copy of Riverbend North Block", 1, "Choose the crop to save the site over"},
    };
    bool answered = false;
    QTimer::singleShot(0, [&] {
        frm_SaveSiteAsCrop* dialog = LoadedSaveSiteAsCrop();
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        ASSERT_EQ(Row(dialog->Lst_Crops, "Apples"), 0);
        dialog->Lst_Crops->clearSelection();
        dialog->Lst_Crops->setCurrentRow(-1);
        for (const Case& c : cases) {
            program.Messages().shown.clear();
            dialog->Txt_CropName->setText(c.typed);
            dialog->Opt_SaveAs[c.option]->setChecked(true);
            dialog->Cmd_Save->click();
            QApplication::processEvents();
            EXPECT_TRUE(dialog->isVisible()) << "\"" << c.typed << "\"";
            ASSERT_EQ(program.Messages().shown.size(), 1u) << "\"" << c.typed << "\"";
            EXPECT_NE(program.Messages().shown[0].text.find(c.message), std::string::npos)
                << program.Messages().shown[0].text;
        }
        Save(*dialog, "frm_SaveSiteAsCrop_refused");
        // A name of its own goes through.
        program.Messages().shown.clear();
        dialog->Opt_SaveAs[0]->setChecked(true);
        dialog->Txt_CropName->setText("Apples 2");
        answered = true;
        dialog->Cmd_Save->click();
    });
    EXPECT_TRUE(w.Logic().CopyCurrentSiteAsCrop());
    EXPECT_TRUE(answered);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.lst_Crops->count(), 5);
    EXPECT_EQ(Row(w.lst_Crops, ""), -1);
    EXPECT_GE(Row(w.lst_Crops, "Apples 2"), 0);
}

// Opened, the name dialog takes typing into the name, over the one proposed,
// and Tab goes down the window. It opened on the list, where a typed letter
// chose a crop by it and switched to "Existing Crop".
TEST_F(CropsEditorNewUser, TheNameDialogTakesTypingIntoTheNameAndTabsTopToBottom) {
    Frm_CropsEditor& w = CropsEditor(nullptr);
    const auto key = [](int code, const QString& text = {}) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
    };
    bool answered = false;
    QTimer::singleShot(0, [&] {
        frm_SaveSiteAsCrop* dialog = LoadedSaveSiteAsCrop();
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        for (QChar c : QString("Peaches")) key(0, QString(c));
        EXPECT_EQ(dialog->Txt_CropName->text(), "Peaches");
        EXPECT_TRUE(dialog->Opt_SaveAs[0]->isChecked());
        EXPECT_TRUE(dialog->Lst_Crops->selectedItems().isEmpty());
        // Each Tab lands lower down, the list before the buttons.
        std::vector<std::string> walked{QApplication::focusWidget()->objectName().toStdString()};
        int y = QApplication::focusWidget()->mapTo(dialog, QPoint(0, 0)).y();
        while (QApplication::focusWidget() != dialog->Cmd_Save && walked.size() < 8) {
            key(Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            walked.push_back(now->objectName().toStdString());
            EXPECT_GT(now->mapTo(dialog, QPoint(0, 0)).y(), y) << walked.back();
            y = now->mapTo(dialog, QPoint(0, 0)).y();
        }
        EXPECT_NE(std::find(walked.begin(), walked.end(), "Lst_Crops"), walked.end());
        EXPECT_EQ(walked.back(), "Cmd_Save");
        answered = true;
        dialog->Cmd_Cancel->click();
    });
    EXPECT_FALSE(w.Logic().CopyCurrentSiteAsCrop());
    EXPECT_TRUE(answered);
}

TEST_F(CropsEditorNewUser, CopiesApplesDatesIntoTheSeasonOfItsSites) {
    Frm_CropsEditor& w = CropsEditor(nullptr);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.Txt_Crop[kCropBoxName]->text(), "Apples");
    ASSERT_EQ(w.Txt_Crop[kCropBoxSeasonStart]->text(), "1 Sep 2025");
    // Apples' planting date a year back: the copy moves it into the season.
    w.Txt_Crop[11]->setFocus();
    w.Txt_Crop[11]->setText("20 Sep 2019");
    emit w.Txt_Crop[11]->textEdited("20 Sep 2019");
    w.cmd_doit[8]->setFocus();
    const std::string file = Seasons().Sites().RDatabaseName().ToText();
    const auto count = [&](const char* where) {
        RecordsetPtr rs;
        long n = 0;
        EXPECT_TRUE(OpenRecordset(file, std::string("SELECT SITE FROM SITES WHERE ") + where, 2, n, rs));
        return n;
    };
    const long apples = count("CropNum = 1");
    ASSERT_GT(apples, 0);
    ASSERT_GT(count("CropNum <> 1"), 0);
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        Frm_GetBigLoop& chooser = GetBigLoopDialog();
        QApplication::processEvents();
        Save(chooser, "Frm_Crops_copy_chooser");
        chosen = true;
        // It opens on the crop's sites, not on every site of the season.
        EXPECT_TRUE(chooser.Opt_WhichSite[5]->isChecked());
        EXPECT_TRUE(chooser.Cmb_Crops->currentText().startsWith("Apples"))
            << chooser.Cmb_Crops->currentText().toStdString();
        test::Press(chooser, "Copy");
    });
    test::Press(w, "Copy");
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(program.Shown("Copy selected values from: Apples"));
    EXPECT_EQ(w.Logic().BusyCommand(), kCropIdle);
    EXPECT_TRUE(w.cmd_doit[6]->isEnabled());
    // Sites 1 and 2 grow apples; no other site took Apples' crop or dates.
    EXPECT_EQ(count("CropNum = 1"), apples);
    RecordsetPtr rs;
    long n = 0;
    ASSERT_TRUE(OpenRecordset(file, "SELECT PDATE FROM SITES WHERE CropNum = 1", 2, n, rs));
    ASSERT_GT(n, 0);
    for (; !rs->Eof(); rs->MoveNext()) EXPECT_EQ(Format(rs->Value(0), "d mmm yyyy"), "20 Sep 2025");
    ASSERT_TRUE(OpenRecordset(file, "SELECT PDATE FROM SITES WHERE CropNum <> 1", 2, n, rs));
    for (; !rs->Eof(); rs->MoveNext()) EXPECT_NE(Format(rs->Value(0), "d mmm yyyy"), "20 Sep 2025");
}

// Under a decimal comma a limit, the crop factor or the DWU formula typed as
// a plain number is stored with a point, the mark the predictions' formula
// reader takes under every language, and shows again with the user's mark;
// a formula stays as typed. "0,7" was stored as typed, so a season folder
// shared with a user of a decimal point read another crop factor.
TEST_F(CropsEditorNewUser, PlainFiguresOfFormulaBoxesTypedWithADecimalCommaAreStoredWithAPoint) {
    const LocaleProfile point = Locale();
    const test::LocaleRestored restore(point);
    SetLocale(test::DecimalComma(point, ' '));
    Frm_CropsEditor& w = CropsEditor(nullptr);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.Txt_Crop[kCropBoxName]->text(), "Apples");
    const struct {
        int box;
        const char* field;
        const char* typed;
        const char* stored;
        const char* shownUnderComma;
        const char* shownUnderPoint;
    } cases[] = {
        {17, "RDIFactor", "0,7", "0.7", "0,7", "0.7"},
        {15, "Lower", "35,5", "35.5", "35,5", "35.5"},
        {kCropBoxDwu, "CropDWUFormula", "2,5", "2.5", "2,5", "2.5"},
        {14, "Upper", "FULL", "FULL", "FULL", "FULL"},
    };
    program.Messages().shown.clear();
    for (const auto& c : cases) test::TypeInto(w.Txt_Crop[c.box], c.typed);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(w.Lbl_DWU->text().left(3), "2,5") << w.Lbl_DWU->text().toStdString();
    test::Press(w, "Save");
    ASSERT_EQ(w.Logic().EditMode(), kCropViewing);
    ASSERT_TRUE(Crops().FindRID(1));
    for (const auto& c : cases) EXPECT_EQ(Crops().GetFieldS(c.field), c.stored) << c.field;
    // The predictions read the crop factor typed under a comma as the one
    // typed "0.7" under a point.
    EXPECT_DOUBLE_EQ(VQ().Evaluate(Crops().GetFieldS("RDIFactor")), 0.7);

    for (const bool comma : {true, false}) {
        SetLocale(comma ? test::DecimalComma(point, ' ') : point);
        w.hide();
        w.show();
        QApplication::processEvents();
        ASSERT_EQ(w.Txt_Crop[kCropBoxName]->text(), "Apples");
        for (const auto& c : cases) {
            EXPECT_EQ(w.Txt_Crop[c.box]->text().toStdString(), comma ? c.shownUnderComma : c.shownUnderPoint)
                << c.field << (comma ? " under a comma" : " under a point");
        }
        EXPECT_DOUBLE_EQ(VQ().Evaluate(Crops().GetFieldS("RDIFactor")), 0.7);
    }
}

// Deleting the only crop leaves no crop on screen: the boxes clear, Delete
// and Save are off and typing does not turn Save on; New starts a crop that
// saves. The deleted crop's values stayed, and a Save of them failed
// without a word.
TEST_F(CropsEditorNewUser, DeletingTheOnlyCropClearsItsValuesAndNewStartsOneThatSaves) {
    const std::string own = Crops().DatabaseName();
    const std::string one = program.Home() + "ONE.MDB";
    Crops().SetDatabaseName(one);
    ASSERT_TRUE(Crops().CheckCropsTable(4, 0)) << Crops().LastError();
    ASSERT_TRUE(DoActionQuery(
        "INSERT INTO CROPS (CropID, CropName, Upper, RDIFactor, Area) VALUES (99, 'Zinnia', 'STRESS', '0.8', 3)", one));
    Crops().CloseRecordset();
    Frm_CropsEditor& w = CropsEditor(nullptr);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.Txt_Crop[kCropBoxName]->text(), "Zinnia");
    ASSERT_EQ(w.Txt_Crop[17]->text(), "0.8");
    program.Messages().answers = {vbYes};
    test::Press(w, "Delete");
    EXPECT_EQ(w.lst_Crops->count(), 0);
    const int cleared[] = {kCropBoxName, kCropBoxArea, 14, 17};
    for (int box : cleared) EXPECT_EQ(w.Txt_Crop[box]->text().toStdString(), "") << "box " << box;
    EXPECT_EQ(w.Lbl_CropID->text(), "");
    EXPECT_EQ(w.lbl_Count->text(), "0");
    EXPECT_FALSE(w.cmd_doit[7]->isEnabled());
    EXPECT_FALSE(w.cmd_doit[8]->isEnabled());

    test::TypeInto(w.Txt_Crop[14], "FULL");
    EXPECT_EQ(w.Logic().EditMode(), kCropViewing);
    EXPECT_FALSE(w.cmd_doit[8]->isEnabled());
    EXPECT_TRUE(w.cmd_doit[0]->isEnabled());

    program.Messages().shown.clear();
    test::Press(w, "New");
    EXPECT_EQ(w.Txt_Crop[kCropBoxName]->text(), "New Crop");
    EXPECT_EQ(w.Txt_Crop[17]->text(), "1");
    test::Press(w, "Save");
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    EXPECT_EQ(w.Logic().EditMode(), kCropViewing);
    ASSERT_EQ(w.lst_Crops->count(), 1);
    EXPECT_EQ(w.lst_Crops->item(0)->text(), "New Crop");
    EXPECT_TRUE(w.cmd_doit[7]->isEnabled());
    Crops().CloseRecordset();
    Crops().SetDatabaseName(own);
}

TEST_F(CropsEditorNewUser, SmallestSizeShowsEveryCaption) {
    Frm_CropsEditor& w = CropsEditor(nullptr);
    w.show();
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    for (int tab = 0; tab < 8; ++tab) {
        w.SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        CaptionsFit(w);
    }
    Save(w, "Frm_Crops_smallest");
}

}  // namespace
}  // namespace terva
