// Under a dark desktop theme the program's fixed light colours (the cream
// lists, status labels) keep dark text on them, and the rest follows the theme.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <memory>

#include "base/paths/program_home.h"
#include "editors/site_editor/ui/frm_edit_site.h"
#include "intake/posting/ui/frm_post_readings_file.h"
#include "runtime/ui/qt_paper.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "windows/sites/ui/frm_sites2.h"

namespace terva {
namespace {

// Renders real windows under a dark palette and judges from the grabbed pixels whether their text
// can be read. Luminance weighs a colour by the sRGB formula, and TextContrast turns the pixels of
// one area into a contrast ratio. The DarkTheme fixture installs the demonstration season, the
// resources and the code tables before it changes the application's style and palette, and puts
// both back afterwards. Its tests show a window, grab it, map each area into the window's
// coordinates and ask for at least 4.5.
double Luminance(QColor c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast of the text in an area against its back colour, the colour
// most of the area has: 1 when there is no text to see, 21 black on white.
double TextContrast(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) ++counts[image.pixel(x, y)];
    }
    // An area wholly outside the image has no pixels; 1 then fails a check for 4.5, and
    // max_element is not dereferenced on an empty map.
    if (counts.empty()) return 1;
    const QRgb back =
        std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first;
    const double lb = Luminance(QColor(back));
    double best = 1;
    // Smoothed glyph edges blend into the paper, so the strongest contrast of a single pixel
    // counts. Text of 230, 230, 230 on cream 255, 251, 240 gives about 1.02 / 0.84 = 1.2 and fails
    // 4.5.
    for (const auto& [colour, n] : counts) {
        const double l = Luminance(QColor(colour));
        best = std::max(best, (std::max(l, lb) + 0.05) / (std::min(l, lb) + 0.05));
    }
    return best;
}

// No colour group is named, so each colour also holds for inactive and disabled widgets.
QPalette DarkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 30, 32));
    p.setColor(QPalette::AlternateBase, QColor(50, 50, 54));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Button, QColor(60, 60, 64));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

class DarkTheme : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        // The cells' formats, as the program's start loads them.
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        savedPalette_ = QApplication::palette();
        // The name is kept, not the pointer, because setStyle deletes the style it replaces.
        savedStyle_ = QApplication::style()->name();
        // Fusion draws from the palette, where a native style may keep to its own theme's colours.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
    }
    void TearDown() override {
        QApplication::setPalette(savedPalette_);
        QApplication::setStyle(QStyleFactory::create(savedStyle_));
    }
    QPalette savedPalette_;
    QString savedStyle_;
};

TEST(InkTest, DarkInkOnLightPaperAndLightInkOnDark) {
    // The teal below is the close case: white on it reaches about 4.8, black about 4.4.
    EXPECT_EQ(InkOn(QColor(255, 251, 240)), QColor(Qt::black));
    EXPECT_EQ(InkOn(QColor(0, 128, 128)), QColor(Qt::white));
    EXPECT_EQ(InkOn(QColor(241, 151, 159)), QColor(Qt::black));
}

TEST_F(DarkTheme, TheSiteEditorsListKeepsEverySiteNameReadable) {
    Frm_EditSite w;
    w.resize(1000, 640);
    w.show();
    QApplication::processEvents();
    const QImage image = test::GrabArtefact(w, "dark_edit_site");
    QTreeWidget* tree = w.TV_Sites;
    int checked = 0;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        // Parent rows are left out, and so are selected ones, which have the highlight's colours.
        if ((*it)->childCount() != 0 || (*it)->isSelected()) continue;
        QRect r = tree->visualItemRect(*it);
        if (!r.isValid() || !tree->viewport()->rect().contains(r)) continue;
        // The item's rectangle is relative to the viewport, but the image shows the whole window.
        r = QRect(tree->viewport()->mapTo(&w, r.topLeft()), r.size());
        EXPECT_GE(TextContrast(image, r), 4.5) << (*it)->text(0).toStdString();
        ++checked;
    }
    // Without this count, a list with no visible sites would pass unchecked.
    EXPECT_GE(checked, 6);
}

TEST_F(DarkTheme, PostReadingsAndTheSitesStatusKeepTheirTextReadable) {
    frm_PostReadingsFile post;
    post.resize(900, 640);
    post.show();
    post.Activate();
    QApplication::processEvents();
    const QImage image = test::GrabArtefact(post, "dark_post_readings");
    for (const char* name : {"Cmb_DRType", "Cmb_CurrentPostFolder"}) {
        auto* combo = post.findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(combo, nullptr) << name;
        if (combo->currentText().isEmpty()) continue;
        // Leaves out the frame and the arrow, whose pixels would count as text: a combo of 200 by
        // 26 is measured over 176 by 22.
        const QRect r(combo->mapTo(&post, QPoint(2, 2)), combo->size() - QSize(24, 4));
        EXPECT_GE(TextContrast(image, r), 4.5) << name << " " << combo->currentText().toStdString();
    }

    frm_Sites2 sites;
    sites.resize(1000, 500);
    sites.show();
    sites.Activate();
    QApplication::processEvents();
    auto* status = sites.findChild<QLabel*>(QStringLiteral("lbl_status"));
    ASSERT_NE(status, nullptr);
    // Gives the label a text to measure; a blank one would score 1.
    status->setText(QStringLiteral("12 sites"));
    QApplication::processEvents();
    const QImage shot = test::GrabArtefact(sites, "dark_sites");
    EXPECT_GE(TextContrast(shot, QRect(status->mapTo(&sites, QPoint(0, 0)), status->size())), 4.5);
}

}  // namespace
}  // namespace terva
