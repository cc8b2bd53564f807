// The seasons and sites chooser, the command window and the navigation bar as
// a user first sees them: captions from the shipped language file, and
// nothing cut off at the smallest size the windows allow. The size tests run
// a second time at twice the scale (QT_SCALE_FACTOR=2).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/demo_season.h"
#include "windows/get_big_loop.h"
#include "windows/ui/frm_command.h"
#include "windows/ui/frm_get_big_loop.h"
#include "windows/ui/qt_navigation_bar.h"

namespace terva {
namespace {

// Every text a user reads on the window: title, captions and tooltips.
QStringList Texts(QWidget& w) {
    QStringList texts{w.windowTitle()};
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) texts << b->text() << b->toolTip();
    for (QLabel* l : w.findChildren<QLabel*>()) texts << l->text() << l->toolTip();
    for (QGroupBox* g : w.findChildren<QGroupBox*>()) texts << g->title();
    return texts;
}

struct Window {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

const Window kWindows[] = {
    {"chooser", [] { return std::unique_ptr<QWidget>(new Frm_GetBigLoop(ProgramBigLoop(), nullptr)); }},
    {"command", [] { return std::unique_ptr<QWidget>(new Frm_Command); }},
    {"navigation",
     [] {
         auto host = std::make_unique<QWidget>();
         host->setObjectName("NavigationHost");
         auto* layout = new QVBoxLayout(host.get());
         layout->addWidget(MakeNavigationCombo(host.get()));
         return host;
     }},
};

// On the demonstration season, so that the lists hold what a user sees.
class OnDemoSeason : public test::ProgramTest {
protected:
    void SetUp() override {
        if (!test::UseDemoSeason(program)) GTEST_SKIP() << "no demonstration season in this build";
    }
};

class NavigationWindowsLook : public OnDemoSeason {};

TEST_F(NavigationWindowsLook, CaptionsComeFromTheShippedLanguageFile) {
    for (const Window& spec : kWindows) {
        std::unique_ptr<QWidget> w = spec.make();
        for (const QString& text : Texts(*w)) {
            EXPECT_FALSE(text.startsWith("NT")) << spec.name << ": " << text.toStdString();
        }
    }
    Frm_GetBigLoop chooser(ProgramBigLoop(), nullptr);
    EXPECT_EQ(chooser.cmd_DeselectAll->toolTip().toStdString(), "Untick every site of the current season");
    EXPECT_EQ(chooser.Opt_WhichSite[4]->text().toStdString(), "Farm");
    Frm_Command command;
    EXPECT_EQ(command.Cmd_Cancel->text().toStdString(), "Cancel");
    for (const auto& m : program.Messages().shown) ADD_FAILURE() << m.text;
}

// A control is cut off when it lies outside the window or is given less room
// than its text needs.
void ExpectNothingCutOff(QWidget& w, const char* name) {
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (!c->isVisibleTo(&w) || c->isWindow() || qobject_cast<QAbstractItemView*>(c->parentWidget())) continue;
        const QRect inWindow(c->mapTo(&w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w.rect().contains(inWindow)) << name << ": " << c->objectName().toStdString();
        if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c) || qobject_cast<QComboBox*>(c)) {
            const QSize need = c->minimumSizeHint();
            EXPECT_GE(c->width(), need.width()) << name << ": " << c->objectName().toStdString();
            EXPECT_GE(c->height(), need.height()) << name << ": " << c->objectName().toStdString();
        }
    }
}

class WindowSizes : public OnDemoSeason {};

TEST_F(WindowSizes, NothingIsCutOffAtTheSmallestSize) {
    const QString scale = QString::number(qApp->devicePixelRatio());
    for (const Window& spec : kWindows) {
        std::unique_ptr<QWidget> w = spec.make();
        w->show();
        w->resize(w->minimumSize().expandedTo(w->minimumSizeHint()));
        QApplication::processEvents();
        ExpectNothingCutOff(*w, spec.name);
        w->grab().save(QString::fromStdString(test::ArtefactFolder()) +
                       QStringLiteral("/%1_smallest_x%2.png").arg(QLatin1String(spec.name), scale));
    }
}

TEST_F(WindowSizes, TheChooserReadsWholeAtItsSmallestSizeAndGrowsItsLists) {
    Frm_GetBigLoop chooser(ProgramBigLoop(), nullptr);
    chooser.show();
    const QSize smallest = chooser.minimumSizeHint();
    chooser.resize(smallest);
    QApplication::processEvents();
    const QSize tree = chooser.Tv_Sites->size();
    chooser.resize(smallest + QSize(200, 200));
    QApplication::processEvents();
    EXPECT_GT(chooser.Tv_Sites->width(), tree.width());
    EXPECT_GT(chooser.Tv_Sites->height(), tree.height());
    // At the smallest size a site's name and a farm's name still read whole.
    chooser.resize(smallest);
    QApplication::processEvents();
    const QFontMetrics text = chooser.Tv_Sites->fontMetrics();
    const int box = chooser.Tv_Sites->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    for (QTreeWidgetItemIterator it(chooser.Tv_Sites); *it; ++it) {
        const int right = chooser.Tv_Sites->visualItemRect(*it).left() + box + text.horizontalAdvance((*it)->text(0));
        EXPECT_LE(right, chooser.Tv_Sites->viewport()->width()) << (*it)->text(0).toStdString();
    }
    EXPECT_GE(chooser.Cmb_Farms->width(), text.horizontalAdvance("Riverbend Orchards"));

    Frm_Command command;
    command.show();
    QApplication::processEvents();
    EXPECT_EQ(command.layout()->sizeConstraint(), QLayout::SetFixedSize);
    EXPECT_GE(command.Lbl_Status->width(), 260);
}

}  // namespace
}  // namespace terva
