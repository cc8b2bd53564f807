// The column dialogs offscreen, tried as a new user would on the
// demonstration season: two columns inserted after its last day, then
// deleted again by their type and dates.
#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include "base/dates/date_helpers.h"
#include "base/kernel/message_box.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_date_read.h"
#include "base/vb/vb_format.h"
#include "db/quillon.h"
#include "options/graph_options.h"
#include "readings/vcr_data.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/system/monitors.h"
#include "runtime/ui/qt_monitors.h"
#include "seasons/seasons.h"
#include "support/month_names.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "support/ui/press.h"
#include "windows/readings/column_work.h"
#include "windows/readings/ui/frm_column_dialogs.h"
#include "windows/readings/ui/frm_readings.h"

namespace terva {
namespace {

using test::DarkPixels;

QRect Within(QWidget& window, QWidget* child) { return QRect(child->mapTo(&window, QPoint(0, 0)), child->size()); }

QImage Grab(QWidget& w, const std::string& name) {
    QImage image = w.grab().toImage();
    EXPECT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/column-dialogs-" + name + ".png")));
    return image;
}

class ColumnDialogsTest : public test::ProgramTest {
protected:
    // The readings window on the screen, as the menus that open the dialogs need it.
    static void OpenReadings(Frm_Readings& readings) {
        readings.popUp = [] {};
        readings.resize(1000, 600);
        readings.show();
        readings.Activate();
        QApplication::processEvents();
    }
    void SetUp() override {
        test::ProgramTest::SetUp();
        // The folders a first start makes.
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        ASSERT_TRUE(test::UseDemoSeason(program));
        const std::string file = Seasons().RDatabaseName();
        const long site = static_cast<long>(DLookUp(file, "SITE", "SITES", "NAME = 'Riverbend North Block'").Number());
        ASSERT_GT(site, 0);
        ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
        ASSERT_TRUE(Seasons().RefreshReadings());
        store = CurrentSiteStore(Seasons());
        ASSERT_NE(store, nullptr);
        before = store->RecordCount();
        ASSERT_GT(before, 5);
    }
    // The reading columns of the site dated after 20 Feb 2026, as "type@date".
    std::vector<std::string> After20Feb() {
        std::vector<std::string> got;
        const double day = DateTimeValue(Variant("21 Feb 2026"));
        for (long c = 1; c <= store->RecordCount(); ++c) {
            if (store->ColumnDate(c) >= day) {
                got.push_back(std::to_string(store->ColType(c)) + "@" +
                              Format(Variant::Date(store->ColumnDate(c)), "d mmm yyyy HH:MM"));
            }
        }
        return got;
    }
    CVCRData* store = nullptr;
    long before = 0;
};

TEST_F(ColumnDialogsTest, ANewUserInsertsTwoColumnsAndDeletesThemAgain) {
    {
        Frm_InsertColumns w;
        w.resize(w.sizeHint());
        w.show();
        // A run started at once touches the current site of the current season.
        EXPECT_TRUE(w.Panel().seasonOptions[2]->isChecked());
        EXPECT_TRUE(w.Panel().siteOptions[2]->isChecked());
        EXPECT_EQ(w.Panel().lblCurrentSeason->text().toStdString(), "Demo season 2025-26");
        EXPECT_EQ(w.Panel().lstSeasons->count(), 1);
        EXPECT_GE(w.Panel().tvSites->topLevelItemCount(), 3);
        EXPECT_EQ(w.Command(1)->text(), "&Insert");
        EXPECT_EQ(w.txtNumber->text(), "1");
        EXPECT_EQ(w.txtIncrement->text(), "1:00");
        // The new columns take the probe's serial: counts typed into them calibrate.
        EXPECT_TRUE(w.chkLatestSerial->isChecked());
        EXPECT_TRUE(w.chkLatestSerial->isEnabled());
        EXPECT_EQ(w.lblLatestSerial->text().toStdString(), "This site's latest probe reading has serial number 31001");
        EXPECT_TRUE(w.lblLatestSerial->isVisible());
        const QImage first = Grab(w, "insert-first-look");
        EXPECT_GT(DarkPixels(first, Within(w, w.Panel().tvSites->viewport())), 100);
        EXPECT_GT(DarkPixels(first, Within(w, w.txtStartDate)), 20);

        w.txtStartDate->setText("21 Feb 2026 06:00");
        w.txtIncrement->setText("12");
        w.txtNumber->setText("2");
        w.Command(1)->click();
        ASSERT_FALSE(program.Messages().shown.empty());
        const std::string asked = program.Messages().shown.back().text;
        EXPECT_NE(asked.find("Number of columns: 2"), std::string::npos) << asked;
        EXPECT_NE(asked.find("(12:00)"), std::string::npos) << asked;
        EXPECT_EQ(w.Command(1)->text(), "&Insert");
        EXPECT_TRUE(w.Command(0)->isEnabled());
        Grab(w, "insert-done");
    }
    ASSERT_TRUE(Seasons().RefreshReadings());
    EXPECT_EQ(store->RecordCount(), before + 2);
    EXPECT_EQ(After20Feb(), (std::vector<std::string>{"1@21 Feb 2026 06:00", "1@21 Feb 2026 18:00"}));
    for (long c = store->RecordCount() - 1; c <= store->RecordCount(); ++c) {
        EXPECT_EQ(store->Cell(store->SNRow(), c).ToText(), "31001") << c;
    }

    {
        Frm_DeleteColumns w;
        w.resize(w.sizeHint());
        w.show();
        const int probe = w.cmbColumnTypes->findData(1);
        ASSERT_GE(probe, 0);
        w.cmbColumnTypes->setCurrentIndex(probe);
        emit w.cmbColumnTypes->activated(probe);
        EXPECT_TRUE(w.optWhichColumn[2]->isChecked());
        test::Press(w, "Between...");
        w.txtDate[0]->setText("21 Feb 2026 00:00");
        w.txtDate[1]->setText("21 Feb 2026 23:59");
        const QImage look = Grab(w, "delete-type-between");
        EXPECT_TRUE(w.frameWhichDate->isEnabled());
        EXPECT_GT(DarkPixels(look, Within(w, w.txtDate[1])), 20);
        program.Messages().shown.clear();
        w.Command(1)->click();
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find("Between 21 Feb 2026 00:00 and 21 Feb 2026 23:59"),
                  std::string::npos)
            << program.Messages().shown[0].text;
    }
    ASSERT_TRUE(Seasons().RefreshReadings());
    EXPECT_EQ(store->RecordCount(), before);
    EXPECT_TRUE(After20Feb().empty());
}

// Insert pressed a second time with the same entries: the columns stand
// once, as after the first press.
TEST_F(ColumnDialogsTest, InsertPressedAgainAddsNoColumnTwice) {
    Frm_InsertColumns w;
    w.resize(w.sizeHint());
    w.show();
    w.txtStartDate->setText("21 Feb 2026 06:00");
    w.txtIncrement->setText("12");
    w.txtNumber->setText("2");
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        program.Messages().shown.clear();
        w.Command(1)->click();
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find("Number of columns: 2"), std::string::npos);
        ASSERT_TRUE(Seasons().RefreshReadings());
        EXPECT_EQ(store->RecordCount(), before + 2);
        EXPECT_EQ(After20Feb(), (std::vector<std::string>{"1@21 Feb 2026 06:00", "1@21 Feb 2026 18:00"}));
    }
}

// Under French month names the start date box shows the date as a French
// user writes it, and a date typed so inserts at that date.
TEST_F(ColumnDialogsTest, AFrenchStartDateShowsAndInsertsAtItsDate) {
    SetLocale(test::French());
    {
        Frm_InsertColumns w;
        w.resize(w.sizeHint());
        w.show();
        const std::string shown = w.txtStartDate->text().toStdString();
        EXPECT_TRUE(IsDate(std::string_view(shown))) << shown;
        EXPECT_NEAR(DateTimeValue(Variant(shown)), Now(), 1.0 / 24) << shown;
        w.txtStartDate->setText(QString::fromUtf8("21 f\xC3\xA9vr. 2026 06:00"));
        w.txtNumber->setText("1");
        w.Command(1)->click();
        ASSERT_FALSE(program.Messages().shown.empty());
        EXPECT_NE(program.Messages().shown.back().text.find("21 f\xC3\xA9vr. 2026 06:00"), std::string::npos)
            << program.Messages().shown.back().text;
    }
    SetLocale(LocaleProfile{});
    ASSERT_TRUE(Seasons().RefreshReadings());
    EXPECT_EQ(After20Feb(), (std::vector<std::string>{"1@21 Feb 2026 06:00"}));
}

// Return in a start date that does not read: one message, and the text
// stays for the user to correct; nothing is inserted.
TEST_F(ColumnDialogsTest, ReturnOnABadStartDateAsksOnceAndKeepsTheText) {
    Frm_InsertColumns w;
    w.resize(w.sizeHint());
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    w.txtStartDate->setFocus();
    ASSERT_TRUE(w.txtStartDate->hasFocus());
    w.txtStartDate->selectAll();
    for (const char c : std::string("abc")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(w.txtStartDate, &key);
    }
    ASSERT_EQ(w.txtStartDate->text(), "abc");
    program.Messages().shown.clear();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w.txtStartDate, &enter);
    std::vector<std::string> texts;
    for (const auto& m : program.Messages().shown) texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Enter a starting date"}));
    EXPECT_EQ(w.txtStartDate->text(), "abc");
    const QImage look = Grab(w, "insert-bad-start");
    EXPECT_GT(DarkPixels(look, Within(w, w.txtStartDate)), 20);
    ASSERT_TRUE(Seasons().RefreshReadings());
    EXPECT_EQ(store->RecordCount(), before);
}

TEST_F(ColumnDialogsTest, TheAverageDialogWithoutATubeColumnOffersAll) {
    frm_Average w;
    w.resize(w.sizeHint());
    w.show();
    EXPECT_FALSE(w.optWhichColumn[0]->isEnabled());
    EXPECT_TRUE(w.optWhichColumn[1]->isChecked());
    EXPECT_TRUE(w.chkDeleteOriginal->isChecked());
    EXPECT_EQ(w.txtDeltaDate->text(), "1:00");
    EXPECT_EQ(w.Command(1)->text(), "&Average");
    const QImage look = Grab(w, "average-first-look");
    EXPECT_GT(DarkPixels(look, Within(w, w.chkDeleteOriginal)), 40);
    // Closing while no run is in progress is allowed.
    EXPECT_TRUE(w.close());
}

TEST_F(ColumnDialogsTest, CaptionsComeFromTheShippedLanguageFile) {
    Frm_DeleteColumns d;
    Frm_InsertColumns i;
    frm_Average a;
    for (QWidget* w : {static_cast<QWidget*>(&d), static_cast<QWidget*>(&i), static_cast<QWidget*>(&a)}) {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            EXPECT_FALSE(b->text().startsWith("NT")) << b->objectName().toStdString();
        }
        for (QLabel* l : w->findChildren<QLabel*>()) EXPECT_FALSE(l->text().startsWith("NT"));
        for (QGroupBox* g : w->findChildren<QGroupBox*>()) EXPECT_FALSE(g->title().startsWith("NT"));
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

// Every visible control lies inside the dialog and is at least as large as
// its text needs, at the dialog's smallest size.
TEST_F(ColumnDialogsTest, NothingIsCutOffAtTheSmallestSize) {
    Frm_DeleteColumns d;
    Frm_InsertColumns i;
    frm_Average a;
    for (QDialog* w : {static_cast<QDialog*>(&d), static_cast<QDialog*>(&i), static_cast<QDialog*>(&a)}) {
        const std::string name = w->objectName().toStdString();
        SCOPED_TRACE(name);
        w->show();
        // The first showing fills the labels; let the layout take their texts in.
        QApplication::processEvents();
        w->resize(1, 1);
        ASSERT_EQ(w->size(), w->minimumSize());
        const QRect inside(QPoint(0, 0), w->size());
        int checked = 0;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w) || (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QLabel*>(c) &&
                                       !qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c))) {
                continue;
            }
            EXPECT_TRUE(inside.contains(Within(*w, c))) << c->objectName().toStdString();
            QSize need = c->minimumSizeHint();
            // A button kept narrow on purpose ("...") needs only its text.
            if (auto* b = qobject_cast<QAbstractButton*>(c); b != nullptr && c->maximumWidth() < QWIDGETSIZE_MAX) {
                need.setWidth(b->fontMetrics().horizontalAdvance(b->text()));
            }
            EXPECT_GE(c->width(), need.width()) << c->objectName().toStdString();
            EXPECT_GE(c->height(), need.height()) << c->objectName().toStdString();
            ++checked;
        }
        EXPECT_GT(checked, 5);
        const QImage look = Grab(*w, name + "-smallest-x" + std::to_string(static_cast<int>(w->devicePixelRatio())));
        EXPECT_EQ(look.width(), static_cast<int>(w->width() * w->devicePixelRatio()));
        w->close();
    }
}

// A site clicked in the delete dialog's tree is the current site: "Current"
// then names the column chosen on that site, never the column of the site
// before; a column choice other than "Current" keeps its dates as typed.
TEST_F(ColumnDialogsTest, TheDeleteDialogsCurrentColumnFollowsASiteClickedInItsTree) {
    const auto chosenColumn = [] {
        CVCRData* shown = CurrentSiteStore(Seasons());
        if (!shown || !shown->GotColumn()) return QStringLiteral("-");
        return QString::fromStdString(Format(Variant::Date(shown->CurrentDateValue()), "d mmm yyyy HH:MM"));
    };
    // The readings window open, as the menus that open the dialog need it,
    // on the site's first reading, not the latest probe reading a load chooses.
    Frm_Readings readings;
    OpenReadings(readings);
    const long first = Seasons().Sites().CurrentRID();
    store->SetCurrentColumn(1);
    store->SetUserCurrentProfile();
    const QString firstColumn = chosenColumn();
    Frm_DeleteColumns w;
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.optWhichColumn[0]->isChecked());
    ASSERT_EQ(w.lblCurrentColumn->text(), firstColumn);
    const auto click = [&w](const QString& site) {
        const QList<QTreeWidgetItem*> found =
            w.Panel().tvSites->findItems(site, Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << site.toStdString();
        emit w.Panel().tvSites->itemClicked(found.front(), 0);
        QApplication::processEvents();
    };
    click(QStringLiteral("Riverbend South Block"));
    ASSERT_NE(Seasons().Sites().CurrentRID(), first);
    ASSERT_NE(chosenColumn(), firstColumn);
    EXPECT_EQ(w.lblCurrentColumn->text(), chosenColumn());
    EXPECT_TRUE(w.optWhichColumn[0]->isChecked());
    // Back on the first site with a date typed for "All": it stays.
    test::Press(w, "Between...");
    ASSERT_TRUE(w.optWhichColumn[1]->isChecked());
    w.txtDate[0]->setText("1 Oct 2025 00:00");
    click(QStringLiteral("Riverbend North Block"));
    ASSERT_EQ(Seasons().Sites().CurrentRID(), first);
    EXPECT_EQ(w.lblCurrentColumn->text(), chosenColumn());
    EXPECT_TRUE(w.optWhichColumn[1]->isChecked());
    EXPECT_EQ(w.txtDate[0]->text(), QStringLiteral("1 Oct 2025 00:00"));
}

// A site clicked in the insert dialog's tree is the site a "Current" run
// inserts into: the serial note names that site's probe serial, never the
// serial of the site before, also when no readings window follows the site.
TEST_F(ColumnDialogsTest, TheInsertDialogsSerialNoteFollowsASiteClickedInItsTree) {
    // Another site's probe carries another serial.
    const long first = Seasons().Sites().CurrentRID();
    const std::string file = Seasons().RDatabaseName();
    const long other = static_cast<long>(DLookUp(file, "SITE", "SITES", "NAME = 'Hillside Tunnel 3'").Number());
    ASSERT_TRUE(Seasons().Sites().FindRID(other, false));
    ASSERT_TRUE(Seasons().RefreshReadings());
    CVCRData* tunnel = CurrentSiteStore(Seasons());
    ASSERT_NE(tunnel, nullptr);
    long last = 0;
    for (long c = 1; c <= tunnel->RecordCount(); ++c) {
        if (tunnel->ColType(c) == 1) last = c;
    }
    ASSERT_GT(last, 0);
    tunnel->SetCell(tunnel->SNRow(), last, Variant(31002.0));
    ASSERT_TRUE(tunnel->SaveReadings());
    const std::string prefix = GetLanguageText(55008) + " ";
    for (const bool readingsOpen : {true, false}) {
        SCOPED_TRACE(readingsOpen ? "readings window open" : "no readings window");
        // The readings last loaded are the tunnel's; the site now current is another.
        ASSERT_TRUE(Seasons().Sites().FindRID(other, false));
        ASSERT_TRUE(Seasons().RefreshReadings());
        ASSERT_TRUE(Seasons().Sites().FindRID(first, false));
        std::unique_ptr<Frm_Readings> readings;
        if (readingsOpen) {
            readings = std::make_unique<Frm_Readings>();
            OpenReadings(*readings);
        }
        Frm_InsertColumns w;
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.lblLatestSerial->text().toStdString(), prefix + "31001");
        for (const char* site : {"Hillside Tunnel 3", "Riverbend North Block"}) {
            SCOPED_TRACE(site);
            const QList<QTreeWidgetItem*> found =
                w.Panel().tvSites->findItems(QString::fromLatin1(site), Qt::MatchStartsWith | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1);
            emit w.Panel().tvSites->itemClicked(found.front(), 0);
            QApplication::processEvents();
            EXPECT_EQ(w.lblLatestSerial->text().toStdString(), prefix + (site[0] == 'H' ? "31002" : "31001"));
        }
    }
}

// After "Current" deleted its column the label names the column now
// current, and the type and both date boxes are that column's too: they
// kept the deleted column's date, which "All" with a date rule would take.
TEST_F(ColumnDialogsTest, AfterACurrentDeleteTheDateBoxesNameTheColumnNowCurrent) {
    Frm_Readings readings;
    OpenReadings(readings);
    store->SetCurrentColumn(1);
    store->SetUserCurrentProfile();
    Frm_DeleteColumns w;
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.optWhichColumn[0]->isChecked());
    const QString deleted = w.lblCurrentColumn->text();
    ASSERT_EQ(w.txtDate[0]->text(), deleted);
    w.Command(1)->click();
    QApplication::processEvents();
    ASSERT_TRUE(Seasons().RefreshReadings());
    ASSERT_EQ(CurrentSiteStore(Seasons())->RecordCount(), before - 1);
    const QString now = w.lblCurrentColumn->text();
    ASSERT_NE(now, deleted);
    ASSERT_NE(now, QStringLiteral("-"));
    EXPECT_TRUE(w.optWhichColumn[0]->isChecked());
    EXPECT_EQ(w.txtDate[0]->text(), now);
    EXPECT_EQ(w.txtDate[1]->text(), now);
    CVCRData* shown = CurrentSiteStore(Seasons());
    EXPECT_EQ(w.cmbColumnTypes->currentData().toInt(), shown->ColumnType());
}

// A site clicked in the average dialog's tree is the site "Current"
// averages: the choice is offered only while that site's chosen column is a
// tube column; it stayed chosen for a site whose column is none.
TEST_F(ColumnDialogsTest, TheAverageDialogsCurrentFollowsASiteClickedInItsTree) {
    Frm_Readings readings;
    OpenReadings(readings);
    store->SetCurrentColumn(1);
    store->SetColumnType(20);
    ASSERT_TRUE(store->SaveReadings());
    ASSERT_TRUE(Seasons().RefreshReadings());
    store = CurrentSiteStore(Seasons());
    store->SetCurrentColumn(1);
    store->SetUserCurrentProfile();
    frm_Average w;
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.optWhichColumn[0]->isEnabled());
    ASSERT_TRUE(w.optWhichColumn[0]->isChecked());
    const QList<QTreeWidgetItem*> found =
        w.Panel().tvSites->findItems(QStringLiteral("Riverbend South Block"), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    emit w.Panel().tvSites->itemClicked(found.front(), 0);
    QApplication::processEvents();
    CVCRData* other = CurrentSiteStore(Seasons());
    ASSERT_TRUE(other && other->GotColumn());
    ASSERT_FALSE(other->ColumnType() >= 20 && other->ColumnType() <= 23);
    EXPECT_FALSE(w.optWhichColumn[0]->isEnabled());
    EXPECT_TRUE(w.optWhichColumn[1]->isChecked());
}

// The two date boxes show the whole date and time of the column they hold,
// not its tail: a box as narrow as the layout left it scrolled the text to
// its end and a user saw only "8:00".
TEST_F(ColumnDialogsTest, TheDeleteDialogsDateBoxesShowTheWholeDateAndTime) {
    Frm_DeleteColumns w;
    w.show();
    QApplication::processEvents();
    for (const QSize size : {w.sizeHint(), QSize(1, 1)}) {
        w.resize(size);
        QApplication::processEvents();
        for (QLineEdit* box : w.txtDate) {
            SCOPED_TRACE(box->objectName().toStdString() + " at " + std::to_string(w.width()));
            const QString text = box->text();
            ASSERT_TRUE(IsDate(std::string_view(text.toStdString()))) << text.toStdString();
            EXPECT_EQ(text.toStdString(),
                      Format(Variant::Date(DateTimeValue(Variant(text.toStdString()))), "d mmm yyyy HH:MM"));
            // What the box has room for inside its frame and margins.
            const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
            const QMargins margins = box->textMargins();
            const int room = box->width() - 2 * frame - 4 - margins.left() - margins.right();
            EXPECT_LE(box->fontMetrics().horizontalAdvance(text), room) << text.toStdString();
        }
    }
    Grab(w, "delete-date-boxes");
}

// Opens a dialog through its menu routine, lets `step` work on it once it is
// showing, and answers its place and size when `step` is done.
QRect OpenAndClose(void (*open)(QWidget*), const std::function<void(QDialog&)>& step) {
    QRect seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        step(*dialog);
        seen = QRect(dialog->pos(), dialog->size());
        dialog->close();
    });
    open(nullptr);
    return seen;
}

TEST_F(ColumnDialogsTest, EachDialogOpensWhereAndAsLargeAsItWasClosed) {
    InstallScreenMonitors();
    InitialiseMonitors(3);
    struct Case {
        const char* name;
        void (*open)(QWidget*);
    } cases[] = {{"delete", ShowDeleteColumns}, {"insert", ShowInsertColumns}, {"average", ShowAverageColumns}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSize first;
        // Moved and grown within the screen (800 pixels wide offscreen): a
        // dialog always opens wholly on the screen.
        const QRect moved = OpenAndClose(c.open, [&](QDialog& d) {
            first = d.size();
            d.move(5, 70);
            d.resize(d.width() + 8, d.height() + 40);
        });
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(moved.topLeft(), QPoint(5, 70));
        const QRect again = OpenAndClose(c.open, [](QDialog&) {});
        EXPECT_EQ(again, moved);
        EXPECT_EQ(again.size(), first + QSize(8, 40));
    }
    // One placed off the screen comes back onto it.
    SaveLocalSetting("Frm_DeleteColumns", "WindowLeft" + MonitorSuffix(), Variant(5000));
    const QRect pulled = OpenAndClose(ShowDeleteColumns, [](QDialog&) {});
    EXPECT_LT(pulled.left(), VirtualScreenWidth(3));
    EXPECT_GE(pulled.right(), 0);
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    ResetMonitorsForTests();
}

}  // namespace
}  // namespace terva
