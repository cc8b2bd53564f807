// The GPS window as a new user meets it on the demonstration season: opened
// from the site editor, a site's coordinates typed and saved, the site on
// the map, then cleared.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "db/quillon.h"
#include "draw/ui/qt_surfaces.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "gps/gps_files.h"
#include "gps/gps_unit.h"
#include "gps/ui/frm_gps.h"
#include "platform/serial/serial_port.h"
#include "runtime/system/run_hold.h"
#include "seasons/seasons.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/controls_inside.h"
#include "support/ui/demo_season.h"
#include "support/ui/mnemonics.h"
#include "support/ui/press.h"

namespace terva {
namespace {

// Types as a user would: each key through the box's own key handling.
void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(box, &erase);
    for (const QChar ch : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &key);
    }
}

QImage Save(QWidget& widget, const std::string& name) {
    QApplication::processEvents();
    const QImage image = widget.grab().toImage();
    std::filesystem::create_directories(test::ArtefactFolder());
    image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name));
    return image;
}

// Pixels of the picture that are not white.
int Drawn(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++count;
    return count;
}

class FrmGpsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::UseDemoSeason(program));
        std::filesystem::copy_file(std::string(TERVA_RESOURCES_DIR) + "/ENG.LNG", program.Home() + "ENG.LNG",
                                   std::filesystem::copy_options::overwrite_existing);
        RegisterGpsWindow(nullptr);
    }
    void TearDown() override { UnregisterGpsWindow(); }

    // Opens the window the way the site editor does and runs the check on
    // it while it is shown, then closes it.
    void WhileOpen(const std::function<void(Frm_GPS&)>& check) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            Frm_GPS* window = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "Frm_GPS" && w->isVisible()) window = qobject_cast<Frm_GPS*>(w);
            if (window == nullptr) return;
            ran = true;
            check(*window);
            window->Cmd_Close->click();
        });
        ASSERT_TRUE(SiteEditorHooksOf().showGps);
        SiteEditorHooksOf().showGps();
        EXPECT_TRUE(ran);
    }
};

TEST_F(FrmGpsTest, FirstLookShowsTheDemoGrowersAndSitesOnFourPages) {
    WhileOpen([&](Frm_GPS& w) {
        EXPECT_TRUE(w.windowTitle().endsWith("Import GPS")) << w.windowTitle().toStdString();
        EXPECT_EQ(w.Cmb_WhichSeason->currentText().toStdString(), "Demo season 2025-26");
        ASSERT_EQ(w.TreeView1->topLevelItemCount(), 1);
        QTreeWidgetItem* owner = w.TreeView1->topLevelItem(0);
        EXPECT_EQ(owner->childCount(), 3);
        int sites = 0;
        for (int i = 0; i < owner->childCount(); ++i) sites += owner->child(i)->childCount();
        EXPECT_EQ(sites, 12);
        EXPECT_EQ(owner->background(0).color(), QColor(255, 0, 0));
        const char* pages[] = {"gps_map.png", "gps_manual.png", "gps_device.png", "gps_location.png"};
        for (int page = 0; page < 4; ++page) {
            w.SSTab1->setCurrentIndex(page);
            Save(w, pages[page]);
            for (QLabel* label : w.SSTab1->widget(page)->findChildren<QLabel*>()) {
                EXPECT_FALSE(label->text().startsWith("NT")) << label->text().toStdString();
            }
        }
        EXPECT_FALSE(program.Shown("Cannot find form ID"));
        EXPECT_EQ(w.Cmd_ClearGPS[1]->text().toStdString(), "Clear &All");
        EXPECT_EQ(w.Cmd_OpenFile->toolTip().toStdString(), "Choose the grower's map file");
        EXPECT_FALSE(w.Cmd_Save[0]->isEnabled());
        EXPECT_FALSE(w.Cmd_ClearGPS[0]->isEnabled());
        EXPECT_TRUE(w.Cmd_ClearGPS[1]->isEnabled());
    });
}

TEST_F(FrmGpsTest, TheDevicePagesCarryTheirHeadingsAndFixLabels) {
    WhileOpen([&](Frm_GPS& w) {
        const auto labels = [&](int page) {
            QStringList texts;
            for (QLabel* label : w.SSTab1->widget(page)->findChildren<QLabel*>()) texts << label->text();
            return texts;
        };
        const struct {
            int page;
            const char* caption;
        } cases[] = {{2, "GPS unit connected to this PC"},
                     {2, "Satellite time:"},
                     {2, "Satellites in view:"},
                     {3, "GPS USB Device"}};
        for (const auto& c : cases)
            EXPECT_TRUE(labels(c.page).contains(c.caption))
                << c.page << " " << c.caption << ": " << labels(c.page).join(" | ").toStdString();
    });
}

TEST_F(FrmGpsTest, ATypedSiteIsSavedShownOnTheMapAndCleared) {
    // The sites placed before: the demonstration's, every one.
    const auto placed = [] {
        long count = 0;
        RecordsetPtr rs;
        EXPECT_TRUE(OpenRecordset(Seasons().Sites().DatabaseName().ToText(),
                                  "SELECT COUNT(*) FROM SITES WHERE LONGITUDE <> 0", 2, count, rs));
        return rs ? rs->Value(0).Number() : -1.0;
    };
    const double before = placed();
    WhileOpen([&](Frm_GPS& w) {
        QTreeWidgetItem* grower = w.TreeView1->topLevelItem(0)->child(0);
        ASSERT_NE(grower, nullptr);
        QTreeWidgetItem* site = grower->child(0);
        w.TreeView1->setCurrentItem(site);
        QApplication::processEvents();
        EXPECT_EQ(w.Lbl_ItemName[1]->text(), site->text(0));
        w.SSTab1->setCurrentIndex(1);
        Type(w.Txt_Coordinate[0], "147,25");
        Type(w.Txt_Coordinate[1], "-35.45");
        ASSERT_TRUE(w.Cmd_Save[0]->isEnabled());
        test::Press(w, "Save the coordinates of the selected node");
        EXPECT_EQ(w.Txt_Coordinate[0]->text().toStdString(), "147.250000");
        EXPECT_FALSE(w.Cmd_Save[0]->isEnabled());
        EXPECT_EQ(site->toolTip(0).toStdString(), "147.25,-35.45");
        Save(w, "gps_saved.png");

        w.SSTab1->setCurrentIndex(0);
        const QImage map = Save(*w.Pic_Map, "gps_map_site.png");
        EXPECT_GT(Drawn(map), 50);
        Save(w, "gps_map_page_site.png");
        // The teal of a site symbol is on the map.
        bool teal = false;
        for (int y = 0; y < map.height() && !teal; ++y)
            for (int x = 0; x < map.width() && !teal; ++x) teal = QColor(map.pixel(x, y)) == QColor(0, 196, 196);
        EXPECT_TRUE(teal);

        w.SSTab1->setCurrentIndex(1);
        test::Press(w, "Clear");
        EXPECT_EQ(w.Txt_Coordinate[0]->text().toStdString(), "0.0");
        EXPECT_EQ(site->toolTip(0).toStdString(), "0,0");
    });
    // The cleared site alone lost its place.
    EXPECT_EQ(placed(), before - 1);
}

TEST_F(FrmGpsTest, AMapMadeLargerIsWhiteToItsCorners) {
    WhileOpen([&](Frm_GPS& w) {
        w.SSTab1->setCurrentIndex(0);
        w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(0)->child(0)->child(0));
        QApplication::processEvents();
        const QSize before = w.Pic_Map->size();
        w.resize(w.width() * 2, w.height() * 2);
        QApplication::processEvents();
        const QImage map = Save(*w.Pic_Map, "gps_map_larger.png");
        ASSERT_GT(map.width(), before.width());
        ASSERT_GT(map.height(), before.height());
        const QPoint corners[] = {
            {2, 2}, {map.width() - 3, 2}, {2, map.height() - 3}, {map.width() - 3, map.height() - 3}};
        for (const QPoint& p : corners)
            EXPECT_EQ(QColor(map.pixel(p)).name().toStdString(), "#ffffff") << p.x() << "," << p.y();
    });
}

// Runs of at least `length` pure blue pixels, across (or down) the picture.
int BlueRuns(const QImage& image, int length, bool across) {
    int runs = 0;
    const int lines = across ? image.height() : image.width();
    const int along = across ? image.width() : image.height();
    for (int l = 0; l < lines; ++l) {
        int run = 0;
        for (int i = 0; i <= along; ++i) {
            const bool blue = i < along && QColor(across ? image.pixel(i, l) : image.pixel(l, i)) == QColor(0, 0, 255);
            if (blue) {
                ++run;
            } else {
                runs += run >= length;
                run = 0;
            }
        }
    }
    return runs;
}

// Each grower and site on the map is marked by a blue cross through its
// place, 10 pixels each way: the grower and its four sites, five crosses.
TEST_F(FrmGpsTest, EveryNodeOnTheMapCarriesItsCross) {
    WhileOpen([&](Frm_GPS& w) {
        w.SSTab1->setCurrentIndex(0);
        w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(0)->child(0));
        QApplication::processEvents();
        const QImage map = Save(*w.Pic_Map, "gps_map_crosses.png");
        EXPECT_EQ(BlueRuns(map, 21, true), 5);
        EXPECT_EQ(BlueRuns(map, 21, false), 5);
    });
}

// A grower without a map file is framed by its own nodes: "Move Sites"
// leaves the sites with a place where they are, however often it is
// pressed, and puts the one without a place inside their area.
TEST_F(FrmGpsTest, MoveSitesKeepsPlacedSitesOfAGrowerFramedByItsOwnNodes) {
    WhileOpen([&](Frm_GPS& w) {
        QTreeWidgetItem* grower = w.TreeView1->topLevelItem(0)->child(0);
        ASSERT_EQ(grower->childCount(), 4);
        w.TreeView1->setCurrentItem(grower->child(0));
        QApplication::processEvents();
        w.SSTab1->setCurrentIndex(1);
        test::Press(w, "Clear");
        ASSERT_EQ(grower->child(0)->toolTip(0).toStdString(), "0,0");
        const auto tags = [&] {
            std::vector<std::string> out{grower->toolTip(0).toStdString()};
            for (int i = 1; i < grower->childCount(); ++i) out.push_back(grower->child(i)->toolTip(0).toStdString());
            return out;
        };
        const std::vector<std::string> placed = tags();
        const auto part = [](const std::string& tag, int i) {
            const std::size_t comma = tag.find(',');
            return std::stod(i == 0 ? tag.substr(0, comma) : tag.substr(comma + 1));
        };
        w.TreeView1->setCurrentItem(grower);
        QApplication::processEvents();
        w.SSTab1->setCurrentIndex(0);
        std::string moved;
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE(press);
            program.Messages().answers = {vbYes};
            ASSERT_TRUE(test::Press(w, "Move Sites"));
            EXPECT_EQ(tags(), placed);
            const std::string tag = grower->child(0)->toolTip(0).toStdString();
            ASSERT_NE(tag, "0,0");
            if (press == 2) {
                EXPECT_EQ(tag, moved);
            }
            moved = tag;
            for (int i = 0; i < 2; ++i) {
                double low = 1e9, high = -1e9;
                for (const std::string& p : placed) {
                    low = std::min(low, part(p, i));
                    high = std::max(high, part(p, i));
                }
                const double margin = (high - low) * 0.1 + 1e-9;
                EXPECT_GE(part(tag, i), low - margin) << tag;
                EXPECT_LE(part(tag, i), high + margin) << tag;
            }
        }
        // Every node placed: nothing to ask, and the status says why.
        const std::size_t asked = program.Messages().shown.size();
        ASSERT_TRUE(test::Press(w, "Move Sites"));
        EXPECT_EQ(program.Messages().shown.size(), asked);
        EXPECT_TRUE(w.Lbl_Status->text().startsWith("Every site of this grower has its place"))
            << w.Lbl_Status->text().toStdString();
        EXPECT_EQ(grower->child(0)->toolTip(0).toStdString(), moved);
    });
}

// As the window opens the tree shows every grower's and site's name whole
// ("1: Riverbend North Block", not "1: Riverbend North Bl..."); at the
// smallest size the names stay whole and the tree scrolls sideways to them.
TEST_F(FrmGpsTest, TheTreeShowsEveryNameWhole) {
    WhileOpen([&](Frm_GPS& w) {
        QTreeWidget& tree = *w.TreeView1;
        for (const bool smallest : {false, true}) {
            SCOPED_TRACE(smallest ? "smallest" : "as opened");
            if (smallest) w.resize(w.minimumSizeHint());
            QApplication::processEvents();
            int names = 0;
            for (QTreeWidgetItemIterator it(&tree); *it; ++it, ++names) {
                QTreeWidgetItem* item = *it;
                const std::string text = item->text(0).toStdString();
                // The text's room in its row: the row from the item's indent on, less its icon.
                const QRect row = tree.visualItemRect(item);
                const int room = row.width() - tree.iconSize().width() - 8;
                EXPECT_GE(room, tree.fontMetrics().horizontalAdvance(item->text(0))) << text << " is cut short";
                if (!smallest) {
                    EXPECT_LE(row.right(), tree.viewport()->width()) << text << " runs out of sight";
                }
            }
            EXPECT_EQ(names, 16);
            Save(w, smallest ? "gps_tree_smallest.png" : "gps_tree.png");
        }
        EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0) << "at the smallest size the names are scrolled to";
    });
}

// Moved and made smaller, closed and opened again: the window comes back
// where and as large as it was left, wholly on the screen.
TEST_F(FrmGpsTest, OpensAgainWhereAndAsLargeAsItWasLeft) {
    QRect left;
    WhileOpen([&](Frm_GPS& w) {
        QApplication::processEvents();
        const QRect screen = w.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(w.frameGeometry())) << "opened past the screen's edge";
        w.setGeometry(QRect(w.pos() + QPoint(3, 5), w.size() - QSize(24, 16)));
        QApplication::processEvents();
        left = w.geometry();
    });
    ASSERT_TRUE(left.isValid());
    WhileOpen([&](Frm_GPS& w) {
        QApplication::processEvents();
        EXPECT_EQ(w.geometry(), left) << "opened at " << w.x() << "," << w.y() << " " << w.width() << "x" << w.height();
    });
}

TEST_F(FrmGpsTest, SmallestSizeKeepsEveryControlInsideWithWholeCaptions) {
    WhileOpen([&](Frm_GPS& w) {
        w.resize(w.minimumSizeHint());
        for (int page = 0; page < 4; ++page) {
            w.SSTab1->setCurrentIndex(page);
            QApplication::processEvents();
            test::ExpectControlsInsideWithWholeCaptions(w);
            test::ExpectWrappedLabelsWhole(w);
        }
        Save(w, "gps_smallest.png");
        EXPECT_GE(w.Logic().c.viewportWidth, 0);
    });
}

// Alt and a letter reaches one control on every page: a letter two controls
// share only moves the focus between them, so neither acts.
TEST_F(FrmGpsTest, EachAltLetterReachesOneControlOnEveryPage) {
    WhileOpen([&](Frm_GPS& w) { test::ExpectNoSharedMnemonicOnAnyTab(w, *w.SSTab1); });
}

TEST_F(FrmGpsTest, AnExportedFileComesBackThroughImportWithItsNodesMarked) {
    WhileOpen([&](Frm_GPS& w) {
        const std::string kml = program.Home() + "demo.kml";
        // The demonstration's growers and sites have no place yet: about the
        // user's location they get one in the file; without it they are left out.
        w.Logic().c.baseCoordinate = {"147.0", "-35.0"};
        w.Logic().c.growerRadius = "50";
        w.Logic().c.siteRadius = "1.5";
        ASSERT_TRUE(w.Files().ExportKML(kml));
        program.Messages().answers = {vbYes};
        w.Files().ImportFile(kml);
        w.ShowState();
        EXPECT_TRUE(w.Lbl_Status->text().endsWith(QString::fromStdString(" GPS coordinates imported from: " + kml)))
            << w.Lbl_Status->text().toStdString();
        EXPECT_EQ(w.Cmd_Import->text().toStdString(), "Import");
        EXPECT_TRUE(w.Cmd_Import->isEnabled());
        EXPECT_TRUE(w.Cmd_Export->isEnabled());
        QTreeWidgetItem* site = w.TreeView1->topLevelItem(0)->child(0)->child(0);
        EXPECT_EQ(site->foreground(0).color(), QColor(255, 0, 0));
        w.SSTab1->setCurrentIndex(3);
        EXPECT_EQ(w.Lbl_FileName[0]->text().toStdString(), kml);
        Save(w, "gps_imported.png");
    });
}

// WCAG's contrast ratio of two colours: 1 alike, 21 black on white.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// An import that matches the owner, a grower and a site marks them, each
// name still readable on its own row's colour, and the map shows the new
// positions at once: it had kept the old ones until a node was clicked, and
// the owner's name stood red on its red bar.
// Another window's run lets events through: a file imported meanwhile is
// not read, and nothing is asked or stored; once it is over it is read.
TEST_F(FrmGpsTest, AnImportDuringAnotherWindowsRunReadsNothing) {
    WhileOpen([&](Frm_GPS& w) {
        const std::string kml = program.Home() + "empty.kml";
        std::ofstream(kml) << "<kml><Document></Document></kml>";
        program.Messages().shown.clear();
        {
            const int update = 0;
            const RunHold other(&update, "Update", {});
            w.Files().ImportFile(kml);
        }
        EXPECT_TRUE(program.Messages().shown.empty());
        EXPECT_EQ(w.Cmd_Import->text().toStdString(), "Import");
        w.Files().ImportFile(kml);
        w.ShowState();
        EXPECT_TRUE(program.Shown("No sites found in: " + kml));
    });
}

TEST_F(FrmGpsTest, AnImportMarksItsNodesReadablyAndRedrawsTheMap) {
    WhileOpen([&](Frm_GPS& w) {
        QTreeWidgetItem* owner = w.TreeView1->topLevelItem(0);
        QTreeWidgetItem* grower = owner->child(0);
        QTreeWidgetItem* site = grower->child(0);
        w.TreeView1->setCurrentItem(site);
        w.SSTab1->setCurrentIndex(0);
        QApplication::processEvents();
        const QImage before = Save(*w.Pic_Map, "gps_map_before_import.png");
        const std::string number = site->text(0).section(':', 0, 0).toStdString();
        const std::string kml = program.Home() + "moved.kml";
        std::ofstream(kml) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml><Document>\n"
                           << "<Placemark><name>" << owner->text(0).toStdString()
                           << "</name><Point><coordinates>176.80,-39.60,0</coordinates></Point></Placemark>\n"
                           << "<Placemark><name>" << grower->text(0).toStdString()
                           << "_G</name><Point><coordinates>176.79,-39.59,0</coordinates></Point></Placemark>\n"
                           << "<Placemark><name>" << number
                           << "</name><Point><coordinates>176.7700,-39.5960,0</coordinates></Point></Placemark>\n"
                           << "</Document></kml>\n";
        program.Messages().answers = {vbYes};
        w.Files().ImportFile(kml);
        w.ShowState();
        QApplication::processEvents();
        ASSERT_TRUE(w.Lbl_Status->text().startsWith("1 site(s), 1 grower(s), 1 owner(s)"))
            << w.Lbl_Status->text().toStdString();
        EXPECT_EQ(site->toolTip(0).toStdString(), "176.77,-39.596");
        const QImage tree = Save(*w.TreeView1, "gps_tree_imported.png");
        for (QTreeWidgetItem* item : {owner, grower, site}) {
            SCOPED_TRACE(item->text(0).toStdString());
            EXPECT_TRUE(item->font(0).bold()) << "marked";
            const QColor back = item->background(0).style() == Qt::NoBrush ? w.TreeView1->palette().base().color()
                                                                           : item->background(0).color();
            EXPECT_GE(Contrast(item->foreground(0).color(), back), 3.0)
                << item->foreground(0).color().name().toStdString() << " on " << back.name().toStdString();
            // On the screen the row holds text pixels away from its bar's colour.
            const QRect row = w.TreeView1->visualItemRect(item).translated(w.TreeView1->viewport()->pos());
            int ink = 0;
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = row.left(); x <= std::min(row.right(), tree.width() - 1); ++x)
                    if (Contrast(QColor(tree.pixel(x, y)), back) >= 3.0) ++ink;
            EXPECT_GT(ink, 20) << "no readable text on the row";
        }
        EXPECT_EQ(site->foreground(0).color(), QColor(255, 0, 0)) << "a plain row's mark stays red";
        const QImage after = Save(*w.Pic_Map, "gps_map_after_import.png");
        EXPECT_NE(after, before) << "the map keeps the positions of before";
    });
}

// A GPS unit on a pseudo-terminal mapped to port 2.
class SerialPtyGpsWindowTest : public FrmGpsTest {
protected:
    void SetUp() override {
        FrmGpsTest::SetUp();
        termios raw{};
        cfmakeraw(&raw);
        char name[256] = {};
        ASSERT_EQ(openpty(&master_, &slave_, name, &raw, nullptr), 0);
        path_ = name;
        SetSerialDeviceResolver([this](int p) { return p == 2 ? path_ : std::string("/nonexistent/tty"); });
    }
    void TearDown() override {
        SetSerialDeviceResolver(nullptr);
        close(master_);
        close(slave_);
        FrmGpsTest::TearDown();
    }
    int master_ = -1, slave_ = -1;
    std::string path_;
};

TEST_F(SerialPtyGpsWindowTest, FindDeviceFindsTheUnitAndShowsItsFix) {
    program.TraceEverything();
    setenv("TZ", "Australia/Brisbane", 1);
    tzset();
    WhileOpen([&](Frm_GPS& w) {
        w.SSTab1->setCurrentIndex(2);
        const std::string fix = "$GPRMC,081536.000,A,3712.450,S,14518.300,E,000.7,054.7,150725,011.3,E*76\r\n";
        // The unit talks once a second: its first sentence comes while port 2 is listened to.
        QTimer::singleShot(300, [&] { ASSERT_EQ(write(master_, fix.data(), 30), 30); });
        QTimer::singleShot(500, [&] {
            ASSERT_EQ(write(master_, fix.data() + 30, fix.size() - 30), static_cast<ssize_t>(fix.size() - 30));
        });
        w.Cmd_FindPort->click();
        EXPECT_EQ(w.Cmd_FindPort->text().toStdString(), "Cancel");
        for (int i = 0; i < 60 && w.Unit().Searching(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            usleep(50000);
        }
        QApplication::processEvents();
        EXPECT_FALSE(w.Unit().Searching());
        EXPECT_TRUE(program.Shown("Found GPS unit"));
        EXPECT_TRUE(program.Traced("FGPS", "Checking Port 2 at 4800 baud"));
        EXPECT_EQ(w.Cmb_Port->currentText().toStdString(), "Port 2");
        EXPECT_TRUE(w.Chk_ShowLive->isChecked());
        EXPECT_EQ(w.Lbl_Coordinate[0]->text().toStdString(), "145.305000");
        EXPECT_EQ(w.Lbl_Coordinate[1]->text().toStdString(), "-37.207500");
        EXPECT_EQ(w.Lbl_UTCDate->text().toStdString(), "15 Jul 2025 18:15 (15 Jul 2025 08:15:36 UTC)");
        EXPECT_TRUE(w.Cmd_WhereAreYou->isEnabled());
        const QImage page = Save(w, "gps_device_fix.png");
        const QPoint lamp = w.Lbl_NMEAStatus->mapTo(&w, w.Lbl_NMEAStatus->rect().center());
        EXPECT_EQ(QColor(page.pixel(lamp)), QColor(0, 128, 0));
        // A sentence without a fix turns the lamp pink and keeps the position.
        const std::string noFix = "$GPRMC,081536.000,V,3712.450,S,14518.300,E,000.7,054.7,150725,011.3,E*61\r\n";
        ASSERT_EQ(write(master_, noFix.data(), noFix.size()), static_cast<ssize_t>(noFix.size()));
        for (int i = 0; i < 20 && w.Lbl_Status->text() != "No signal:verb=$GPRMC"; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            usleep(20000);
        }
        EXPECT_EQ(w.Lbl_Status->text().toStdString(), "No signal:verb=$GPRMC");
        const QImage pink = Save(w, "gps_device_nofix.png");
        EXPECT_EQ(QColor(pink.pixel(lamp)), QColor(240, 128, 128));
        EXPECT_EQ(w.Lbl_Coordinate[0]->text().toStdString(), "145.305000");
    });
    unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace terva
