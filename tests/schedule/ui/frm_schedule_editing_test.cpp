// A new user edits on the demonstration season's schedule: types an amount
// into a drip site's cell, drags a column edge, opens "Edit..." from the
// Sites menu and checks the site delivery window's read-outs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <memory>

#include "base/paths/program_home.h"
#include "base/text/line_parsing.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "schedule/ui/frm_edit_site_irrigations.h"
#include "schedule/ui/frm_schedule.h"
#include "seasons/seasons.h"
#include "support/program_trace_file.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/clicks.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/press.h"
#include "windows/main_window_fakes.h"

namespace terva {
namespace {

// Keys as the user gives them, through the widget's events.
void Keys(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

class ScheduleEditing : public test::ProgramTest {
protected:
    void SetUp() override {
        test::TraceAsTheProgramDoes();
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
    }
    // The window on the screen and active, as a user opens it.
    static void Open(frm_Schedule& window) {
        window.resize(1200, 600);
        window.show();
        window.Activate();
        QApplication::processEvents();
    }
    static QImage Grab(QWidget& w, const std::string& name) {
        QApplication::processEvents();
        const QImage image = w.grab().toImage();
        image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name + ".png"));
        return image;
    }
    // The first listed drip site, 0 when none.
    static std::int32_t DripRecord(ScheduleWindowLogic& logic) {
        for (std::int32_t r = 1; r <= logic.RecordCount(); ++r) {
            if (logic.Record(r).Drip) return r;
        }
        return 0;
    }
    // What the pane shows inside a cell, its borders left out.
    static QImage CellImage(QWidget* pane, ScheduleWindowLogic& logic, std::int32_t r, std::int32_t c) {
        QApplication::processEvents();
        const LayoutColumn& column = logic.Columns()[static_cast<std::size_t>(c - 1)];
        const ScheduleRecord& rec = logic.Record(r);
        return pane->grab(QRect(column.Left + 1, rec.Top + 1, column.Right - column.Left - 2, rec.Bottom - rec.Top - 2))
            .toImage();
    }
    static QPoint CellMiddle(ScheduleWindowLogic& logic, std::int32_t r, std::int32_t c) {
        const LayoutColumn& column = logic.Columns()[static_cast<std::size_t>(c - 1)];
        const ScheduleRecord& rec = logic.Record(r);
        return {(column.HomeLeft + column.HomeRight) / 2, (rec.Top + rec.Bottom) / 2};
    }
};

TEST_F(ScheduleEditing, AnAmountTypedOnADripSiteIsTickedAndKept) {
    frm_Schedule window;
    Open(window);
    ScheduleWindowLogic& logic = window.Logic();
    // Every site of the season.
    logic.LetWhereID(kWhereAll, 0);
    QApplication::processEvents();
    const std::int32_t r = DripRecord(logic);
    ASSERT_GT(r, 0) << "the demonstration season has a drip site";
    const std::int32_t c = logic.fi_ScheduleAmtColumn;
    ASSERT_GT(c, 0);
    const int pane = c <= logic.fi_FixedColumns ? 2 : 3;
    QWidget* picture = window.Pic_ListBox[static_cast<std::size_t>(pane)];
    logic.RepositionScroll(r);
    QApplication::processEvents();
    test::ClickAt(picture, CellMiddle(logic, r, c));
    QApplication::processEvents();
    ASSERT_TRUE(window.Txt_DataEntry0->isVisible()) << "the amount cell opens its box";
    EXPECT_TRUE(window.Txt_DataEntry0->hasFocus());
    Keys(window.Txt_DataEntry0, "12");
    EXPECT_EQ(logic.GetCellCheckBox(r, 1), 1) << "ticked at the first key";
    const long site = logic.Record(r).SiteID;
    // Leaving the cell: a press on the header.
    test::ClickAt(window.Pic_ListBox[0], QPoint(2, 2));
    QApplication::processEvents();
    EXPECT_FALSE(window.Txt_DataEntry0->isVisible());
    ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
    EXPECT_EQ(Seasons().Sites().SiteOption(52), 1);
    ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
    EXPECT_NE(logic.CellText(r, c).find("12"), std::string::npos) << logic.CellText(r, c);
    EXPECT_EQ(logic.GetCellCheckBox(r, 1), 1);
    EXPECT_FALSE(Grab(window, "frm_Schedule_typed_amount").isNull());
    // The cell as left must already be the row as drawn from what is stored,
    // not the text from before the typing.
    const QImage shown = CellImage(picture, logic, r, c);
    logic.ScreenShowCurrentRecordAndSubTotals();
    const QImage redrawn = CellImage(picture, logic, r, c);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, redrawn) << "the amount cell still shows its old text";
}

// An amount typed and left open in its cell, then the window closed by its
// close box, by Alt+C or by the File menu's Close: the amount is the site's,
// as a press elsewhere would leave it. Alt+C and the menu leave the focus in
// the box, and Close dropped the amount.
TEST_F(ScheduleEditing, AnAmountLeftOpenIsSavedWhenTheWindowCloses) {
    for (const char* closing : {"close box", "Alt+C", "File menu"}) {
        SCOPED_TRACE(closing);
        auto window = std::make_unique<frm_Schedule>();
        window->resize(1200, 600);
        window->show();
        window->Activate();
        window->activateWindow();
        QApplication::processEvents();
        ScheduleWindowLogic& logic = window->Logic();
        logic.LetWhereID(kWhereAll, 0);
        QApplication::processEvents();
        const std::int32_t r = DripRecord(logic);
        ASSERT_GT(r, 0);
        const std::int32_t c = logic.fi_ScheduleAmtColumn;
        ASSERT_GT(c, 0);
        const int pane = c <= logic.fi_FixedColumns ? 2 : 3;
        logic.RepositionScroll(r);
        QApplication::processEvents();
        const long site = logic.Record(r).SiteID;
        ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
        const double before = Seasons().Sites().ScheduleQuantity();
        test::ClickAt(window->Pic_ListBox[static_cast<std::size_t>(pane)], CellMiddle(logic, r, c));
        QApplication::processEvents();
        ASSERT_TRUE(window->Txt_DataEntry0->isVisible());
        window->Txt_DataEntry0->selectAll();
        Keys(window->Txt_DataEntry0, before > 20 ? "12" : "31");
        if (std::string(closing) == "close box") {
            window->close();
        } else if (std::string(closing) == "Alt+C") {
            test::AltKey(*window->Txt_DataEntry0, Qt::Key_C, QStringLiteral("c"));
            // A button pressed by its letter is seen pressed for a moment first.
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
        } else {
            QAction* item = nullptr;
            for (QAction* a : window->findChildren<QAction*>()) {
                if (a->text() == "&Close") item = a;
            }
            ASSERT_NE(item, nullptr);
            item->trigger();
        }
        QApplication::processEvents();
        EXPECT_FALSE(window->isVisible());
        ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
        EXPECT_NE(Seasons().Sites().ScheduleQuantity(), before) << "the amount typed was dropped";
        EXPECT_EQ(Seasons().Sites().SiteOption(52), 1);
        window.reset();
    }
}

// "Recommendations" waits for the comments as for a dialog: the schedule
// takes no input meanwhile, and the command ends only once they close.
TEST_F(ScheduleEditing, RecommendationsHoldTheScheduleUntilTheCommentsClose) {
    frm_Schedule window;
    Open(window);
    ScheduleWindowLogic& logic = window.Logic();
    ASSERT_TRUE(logic.SetCurrentRecord(1));
    test::FakeChildWindow comments(window_names::kComments, 0);
    bool enabledWhileOpen = true;
    bool closed = false;
    ChildWindows().SetOpener(window_names::kComments, [&] {
        comments.visible = true;
        ChildWindows().Register(comments);
        QTimer::singleShot(300, [&] {
            enabledWhileOpen = window.isEnabled();
            comments.Unload();
            closed = true;
        });
    });
    logic.MenuClick(kMenuSite, 1);
    EXPECT_TRUE(closed) << "the command ended while the comments were open";
    EXPECT_FALSE(enabledWhileOpen);
    EXPECT_TRUE(window.isEnabled());
    ChildWindows().SetOpener(window_names::kComments, nullptr);
}

TEST_F(ScheduleEditing, AColumnEdgeDraggedWidensTheColumn) {
    frm_Schedule window;
    Open(window);
    ScheduleWindowLogic& logic = window.Logic();
    ASSERT_GE(logic.ColumnCount(), 3);
    const LayoutColumn before = logic.Columns()[2];
    const int pane = 3 <= logic.fi_FixedColumns ? 0 : 1;
    QWidget* header = window.Pic_ListBox[static_cast<std::size_t>(pane)];
    const QPoint edge(before.Right - 1, logic.fi_HeaderHeight / 2);
    test::MouseAt(header, QEvent::MouseMove, edge, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(test::RestingTip(header, edge), "Change column 3 width");
    EXPECT_TRUE(header->toolTip().isEmpty());
    EXPECT_EQ(header->cursor().shape(), Qt::SizeHorCursor);
    test::MouseAt(header, QEvent::MouseButtonPress, edge, Qt::LeftButton);
    test::MouseAt(header, QEvent::MouseMove, edge + QPoint(20, 0), Qt::LeftButton);
    EXPECT_EQ(window.lbl_status[0]->text().left(24), "Change Column width to: ");
    test::MouseAt(header, QEvent::MouseButtonRelease, edge + QPoint(20, 0), Qt::NoButton);
    QApplication::processEvents();
    EXPECT_GT(logic.Columns()[2].Width, before.Width + 0.2F);
    Grab(window, "frm_Schedule_column_dragged");
}

TEST_F(ScheduleEditing, EditOpensTheSiteDeliveryWindowWithItsReadOuts) {
    frm_Schedule window;
    Open(window);
    ScheduleWindowLogic& logic = window.Logic();
    ASSERT_TRUE(logic.SetCurrentRecord(1));
    QAction* edit = window.MenuItem(kMenuSite, 0);
    ASSERT_NE(edit, nullptr);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        Frm_EditSiteIrrigations& d = SiteDeliveryWindow(&window);
        seen = d.isVisible();
        EXPECT_TRUE(d.windowTitle().endsWith("Site delivery")) << d.windowTitle().toStdString();
        EXPECT_EQ(d.Lbl_ID->text().toLongLong(), logic.Record(1).SiteID);
        // Row space 250 cm, emitters every 40 cm on 1.5 ha, 3 l/h each.
        d.SSTab1->setCurrentIndex(2);
        const auto type = [&](int i, const char* text) {
            auto* box = qobject_cast<QLineEdit*>(d.Txt_Site[static_cast<std::size_t>(i)]);
            ASSERT_NE(box, nullptr);
            box->setText(text);
            emit box->textEdited(box->text());
            emit box->editingFinished();
        };
        d.Logic().Box(1).SetValue(Variant(1.5));
        type(6, "250");
        type(7, "40");
        type(29, "3");
        QApplication::processEvents();
        EXPECT_EQ(d.lbl_Calculated[4]->text().toStdString(), "10,000 emitters/" + UnitLabel(12));
        EXPECT_EQ(d.lbl_Calculated[5]->text(), "15,000 emitters");
        EXPECT_NEAR(d.Logic().Box(2).ValueD(), 45, 1e-9);
        EXPECT_NEAR(d.Logic().Box(3).ValueD(), 1.0 / 24, 1e-9);
        EXPECT_TRUE(d.Cmd_Save->isEnabled());
        EXPECT_FALSE(d.Cmd_Close->isEnabled());
        const QImage image = Grab(d, "Frm_EditSiteIrrigations_delivery");
        EXPECT_FALSE(image.isNull());
        d.Cmd_Cancel->click();
        EXPECT_TRUE(d.Cmd_Close->isEnabled());
        d.Cmd_Close->click();
    });
    edit->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(logic.BackFromOtherForm(), kBackSiteDelivery);
    window.Activate();
    EXPECT_EQ(logic.BackFromOtherForm(), kBackNone);
}

// The delivery window moves to other sites and saves them; their rows must
// show what was saved there, not only the row the window opened on.
TEST_F(ScheduleEditing, EditReachesTheRowsOfOtherSitesSavedThere) {
    frm_Schedule window;
    Open(window);
    ScheduleWindowLogic& logic = window.Logic();
    logic.LetWhereID(kWhereAll, 0);
    QApplication::processEvents();
    ASSERT_TRUE(logic.SetCurrentRecord(1));
    const long opened = logic.Record(1).SiteID;
    std::int32_t other = 0;
    std::string otherName;
    long otherSite = 0;
    QTimer::singleShot(0, [&] {
        Frm_EditSiteIrrigations& d = SiteDeliveryWindow(&window);
        for (int row = 0; row < d.Lst_Sites->count() && other == 0; ++row) {
            // A row reads the site's number, a tab, its name.
            const long site = d.Lst_Sites->item(row)->text().section('\t', 0, 0).toLong();
            for (std::int32_t r = 2; r <= logic.RecordCount(); ++r) {
                if (logic.Record(r).SiteID != site) continue;
                other = r;
                d.Lst_Sites->setCurrentRow(row);
                emit d.Lst_Sites->itemClicked(d.Lst_Sites->item(row));
                break;
            }
        }
        auto* box = qobject_cast<QLineEdit*>(d.Txt_Site[0]);
        if (other > 0 && box) {
            otherName = logic.Record(other).Name;
            otherSite = logic.Record(other).SiteID;
            box->setText("Renamed block");
            emit box->textEdited(box->text());
            emit box->editingFinished();
            d.Cmd_Save->click();
        }
        d.Cmd_Close->click();
    });
    window.MenuItem(kMenuSite, 0)->trigger();
    window.Activate();
    QApplication::processEvents();
    ASSERT_GT(other, 0) << "the delivery window lists another site of the schedule";
    const auto rowOf = [&](long site) {
        for (std::int32_t r = 1; r <= logic.RecordCount(); ++r)
            if (logic.Record(r).SiteID == site) return r;
        return 0;
    };
    // The row as the user sees it, against the schedule drawn afresh.
    const auto rowImage = [&] {
        const std::int32_t r = rowOf(otherSite);
        const ScheduleRecord& rec = logic.Record(r);
        QWidget* pane = window.Pic_ListBox[2];
        QApplication::processEvents();
        return pane->grab(QRect(0, rec.Top + 1, pane->width(), rec.Bottom - rec.Top - 2)).toImage();
    };
    ASSERT_GT(rowOf(otherSite), 0);
    EXPECT_EQ(logic.Record(rowOf(otherSite)).Name, "Renamed block") << otherName << " keeps its old name";
    EXPECT_EQ(logic.Record(logic.CurrentRecord()).SiteID, opened) << "the site it opened on stays current";
    const QImage shown = rowImage();
    logic.MyRefresh(1);
    EXPECT_EQ(shown, rowImage()) << otherName << "'s row still shows what it had before the edit";
}

// Another farm chosen empties the boxes until a site of it is chosen; a
// change and Save meanwhile wrote those empty boxes over the site shown
// before, its name, area and dates gone.
TEST_F(ScheduleEditing, SiteDeliveryOnAnotherFarmSavesNothingOverTheSiteShownBefore) {
    frm_Schedule window;
    Open(window);
    ScheduleWindowLogic& logic = window.Logic();
    ASSERT_TRUE(logic.SetCurrentRecord(1));
    const long site = logic.Record(1).SiteID;
    CSites& sites = Seasons().Sites();
    ASSERT_TRUE(sites.FindRID(site, false));
    const std::string name = sites.GetField("NAME").ToText();
    const double area = NumberOrZero(sites.GetField("Area"));
    const double start = NumberOrZero(sites.GetField("SeasonStart"));
    ASSERT_FALSE(name.empty());
    bool moved = false;
    QTimer::singleShot(0, [&] {
        Frm_EditSiteIrrigations& d = SiteDeliveryWindow(&window);
        const int shownFarm = d.Cmb_Farms->currentIndex();
        for (int i = 1; i < d.Cmb_Farms->count() && !moved; ++i) {
            if (i == shownFarm) continue;
            d.Cmb_Farms->setCurrentIndex(i);
            emit d.Cmb_Farms->activated(i);
            moved = true;
        }
        EXPECT_TRUE(qobject_cast<QLineEdit*>(d.Txt_Site[0])->text().isEmpty());
        EXPECT_TRUE(d.Lbl_ID->text().isEmpty());
        test::ButtonShowing(d, "Drip")->click();
        ASSERT_TRUE(d.Cmd_Save->isEnabled());
        d.Cmd_Save->click();
        d.Cmd_Close->click();
    });
    window.MenuItem(kMenuSite, 0)->trigger();
    ASSERT_TRUE(moved) << "the demonstration season has a second grower";
    EXPECT_TRUE(program.Messages().shown.empty());
    ASSERT_TRUE(sites.FindRID(site, false));
    EXPECT_EQ(sites.GetField("NAME").ToText(), name);
    EXPECT_DOUBLE_EQ(NumberOrZero(sites.GetField("Area")), area);
    EXPECT_DOUBLE_EQ(NumberOrZero(sites.GetField("SeasonStart")), start);
}

// A site of no grower opens as any other, under "Not allocated" with every
// site listed; the window opened on nothing at all.
TEST_F(ScheduleEditing, EditOnASiteOfNoGrowerOpensOnIt) {
    CSites& sites = Seasons().Sites();
    ASSERT_TRUE(sites.FindRID(9, false));
    ASSERT_TRUE(sites.SaveData({{Variant("FARM"), Variant(0)}}, 1));
    frm_Schedule window;
    Open(window);
    ScheduleWindowLogic& logic = window.Logic();
    logic.LetWhereID(kWhereAll, 0);
    QApplication::processEvents();
    std::int32_t row = 0;
    for (std::int32_t r = 1; r <= logic.RecordCount(); ++r)
        if (logic.Record(r).SiteID == 9) row = r;
    ASSERT_GT(row, 0);
    ASSERT_TRUE(logic.SetCurrentRecord(row));
    QString id, name, farm;
    int listed = 0;
    QTimer::singleShot(0, [&] {
        Frm_EditSiteIrrigations& d = SiteDeliveryWindow(&window);
        id = d.Lbl_ID->text();
        name = qobject_cast<QLineEdit*>(d.Txt_Site[0])->text();
        farm = d.Cmb_Farms->currentText();
        listed = d.Lst_Sites->count();
        d.Cmd_Close->click();
    });
    window.MenuItem(kMenuSite, 0)->trigger();
    EXPECT_EQ(id, "9");
    EXPECT_EQ(name.toStdString(), logic.Record(row).Name);
    EXPECT_EQ(farm, "Not allocated");
    EXPECT_EQ(listed, sites.Count());
}

// The site list shows each entry whole: three tunnels all read "Hillside
// Tur" behind a scroll bar.
TEST_F(ScheduleEditing, SiteDeliveryListsEverySiteNameWhole) {
    CSites& sites = Seasons().Sites();
    ASSERT_TRUE(sites.FindRID(9, false));
    const auto farm = static_cast<long>(NumberOrZero(sites.Farm()));
    Frm_EditSiteIrrigations d;
    d.Logic().SetCurrent(farm, 9);
    d.show();
    QApplication::processEvents();
    ASSERT_GE(d.Lst_Sites->count(), 3);
    // The widest entry, its number, tab and name, fits the list's inside.
    EXPECT_LE(d.Lst_Sites->sizeHintForColumn(0), d.Lst_Sites->viewport()->width());
    EXPECT_FALSE(d.Lst_Sites->horizontalScrollBar()->isVisible());
    Grab(d, "Frm_EditSiteIrrigations_sites");
    d.hide();
}

// Beside the Upper and Lower formulas, two boxes that are only read show
// the texts the site holds, and follow the site chosen in the list.
TEST_F(ScheduleEditing, SiteDeliveryShowsTheStoredLimitTextsOfTheSiteShown) {
    CSites& sites = Seasons().Sites();
    ASSERT_TRUE(sites.FindRID(10, false));
    ASSERT_TRUE(sites.SaveField("Upper", Variant("FULL")));
    ASSERT_TRUE(sites.SaveField("Lower", Variant("92.5")));
    ASSERT_TRUE(sites.FindRID(9, false));
    ASSERT_TRUE(sites.SaveField("Upper", Variant("FULL*0.95")));
    ASSERT_TRUE(sites.SaveField("Lower", Variant("REFILL+5")));
    const auto farm = static_cast<long>(NumberOrZero(sites.Farm()));
    Frm_EditSiteIrrigations d;
    d.Logic().SetCurrent(farm, 9);
    d.show();
    QApplication::processEvents();
    // Found as named, Txt_Site(13) and (14).
    QLineEdit* upper = nullptr;
    QLineEdit* lower = nullptr;
    for (QLineEdit* box : d.findChildren<QLineEdit*>(QStringLiteral("Txt_Site"))) {
        if (box->property("Index").toInt() == 13) upper = box;
        if (box->property("Index").toInt() == 14) lower = box;
    }
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    for (int tab = 0; tab < d.SSTab1->count(); ++tab) {
        if (d.SSTab1->widget(tab)->isAncestorOf(upper)) d.SSTab1->setCurrentIndex(tab);
    }
    EXPECT_TRUE(upper->isVisible());
    EXPECT_TRUE(upper->isReadOnly());
    EXPECT_EQ(upper->text().toStdString(), "FULL*0.95");
    EXPECT_EQ(lower->text().toStdString(), "REFILL+5");
    const QList<QListWidgetItem*> other = d.Lst_Sites->findItems(QStringLiteral("10\t"), Qt::MatchStartsWith);
    ASSERT_EQ(other.size(), 1);
    d.Lst_Sites->setCurrentItem(other.front());
    emit d.Lst_Sites->itemClicked(other.front());
    QApplication::processEvents();
    EXPECT_EQ(upper->text().toStdString(), "FULL");
    EXPECT_EQ(lower->text().toStdString(), "92.5");
    d.hide();
}

TEST_F(ScheduleEditing, SiteDeliverySmallestSizeShowsEveryCaption) {
    Frm_EditSiteIrrigations d;
    d.show();
    QApplication::processEvents();
    for (int tab = 0; tab < d.SSTab1->count(); ++tab) {
        d.SSTab1->setCurrentIndex(tab);
        d.resize(1, 1);
        QApplication::processEvents();
        test::ExpectControlsInsideWithWholeCaptions(d);
    }
    EXPECT_FALSE(d.findChildren<QLabel*>().isEmpty());
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            EXPECT_FALSE(l->text().startsWith("NT")) << l->objectName().toStdString();
        }
    }
    Grab(d, "Frm_EditSiteIrrigations_smallest-x" + std::to_string(static_cast<int>(d.devicePixelRatio())));
    int details = 0;
    for (QCheckBox* box : d.findChildren<QCheckBox*>())
        details += box->text() == "Also save date and amount of each scheduled irrigation to SCHDETAIL";
    EXPECT_EQ(details, 1);
    d.hide();
}

// Alt and a letter reaches one control on every tab: the crop's letter was
// that of "&Cancel" and "&Close".
TEST_F(ScheduleEditing, SiteDeliveryAltLettersReachOneControlEach) {
    Frm_EditSiteIrrigations d;
    d.show();
    QApplication::processEvents();
    test::ExpectNoSharedMnemonicOnAnyTab(d, *d.SSTab1);
    d.hide();
}

// Opened, or moved to a grower the program's site is not of, the rows had
// none current: Ctrl+E did nothing until a row was pressed. The program's
// site's row is current, else the first, and Edit... opens on it.
TEST_F(ScheduleEditing, EditOpensOnARowBeforeAnyIsPressed) {
    frm_Schedule window;
    Open(window);
    ScheduleWindowLogic& logic = window.Logic();
    const long programSite = Seasons().Sites().CurrentRID();
    // The cases: the grower opened on, then another grower.
    int otherFarm = -1;
    for (int i = 0; i < window.cmb_Farm->count(); ++i) {
        if (i != window.cmb_Farm->currentIndex() && window.cmb_Farm->itemData(i).toInt() > 0) otherFarm = i;
    }
    ASSERT_GE(otherFarm, 0) << "the demonstration season has a second grower";
    for (const bool moved : {false, true}) {
        if (moved) {
            window.cmb_Farm->setCurrentIndex(otherFarm);
            QApplication::processEvents();
        }
        ASSERT_GT(logic.RecordCount(), 0);
        std::int32_t expected = 1;
        for (std::int32_t r = logic.RecordCount(); r >= 1; --r)
            if (!moved && logic.Record(r).SiteID == programSite) expected = r;
        EXPECT_EQ(logic.CurrentRecord(), expected) << moved;
        QString id, name;
        QTimer::singleShot(0, [&] {
            Frm_EditSiteIrrigations& d = SiteDeliveryWindow(&window);
            id = d.Lbl_ID->text();
            name = qobject_cast<QLineEdit*>(d.Txt_Site[0])->text();
            d.Cmd_Close->click();
        });
        window.MenuItem(kMenuSite, 0)->trigger();
        EXPECT_EQ(id.toStdString(), std::to_string(logic.Record(expected).SiteID)) << moved;
        EXPECT_EQ(name.toStdString(), logic.Record(expected).Name) << moved;
    }
}

}  // namespace
}  // namespace terva
