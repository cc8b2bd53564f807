// The style editor as a new user meets it: a first start that makes the
// demonstration season, the editor opened from the menu, a box ticked, the
// type of axis styles, the example drawn, and the close box.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/paths/program_home.h"
#include "base/vb/locale_profile.h"
#include "demo/demo_install.h"
#include "draw/printer_keeper.h"
#include "draw/styles/plot_styles.h"
#include "draw/ui/frm_graph_style.h"
#include "draw/ui/qt_surfaces.h"
#include "graphs/ui/graph_window_port.h"
#include "options/graph_options.h"
#include "runtime/language/language.h"
#include "runtime/system/monitors.h"
#include "runtime/units/colours.h"
#include "seasons/seasons.h"
#include "support/decimal_comma.h"
#include "support/program_trace_file.h"
#include "support/scripted_dialogs.h"
#include "support/test_program.h"
#include "support/ui/artefacts.h"
#include "support/ui/press.h"
#include "windows/start_up.h"
#include "windows/ui/mdi_terva.h"

namespace terva {
namespace {

class RecordingPort : public IGraphWindowPort {
public:
    void MyRefresh(const std::string& reason) override { reasons.push_back(reason); }
    std::vector<std::string> reasons;
};

class FrmGraphStyleTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::TraceAsTheProgramDoes();
        ASSERT_GE(InstallResources(program.Home(), ResourcesFolder()), 0);
        SetPrinterKeeper(std::make_unique<MemoryPrinterKeeper>());
        demo::RegisterDemoInstall();
        ResetMonitorsForTests();
        main_ = std::make_unique<MDIForm_Terva>();
        main_->Load();
        SetGraphWindowPort(&port_);
    }
    void TearDown() override {
        SetGraphWindowPort(nullptr);
        delete FindGraphStyleWindow();
        main_.reset();
        ResetMonitorsForTests();
        StartUpHooksOf() = {};
        SetPrinterKeeper(nullptr);
    }
    // The first style node under a group.
    static QTreeWidgetItem* FirstOf(QTreeWidget* tree, const QString& group) {
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            QTreeWidgetItem* top = tree->topLevelItem(g);
            if (top->text(0).trimmed() == group && top->childCount() > 0) return top->child(0);
        }
        return nullptr;
    }
    static QImage Grab(QWidget& window, const std::string& name) {
        QApplication::processEvents();
        const QImage image = window.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name)));
        image.save(QString::fromStdString("/tmp/" + name));
        return image;
    }
    std::unique_ptr<MDIForm_Terva> main_;
    RecordingPort port_;
};

TEST_F(FrmGraphStyleTest, ANewUserTicksLegendOnATimeStyleAndSeesTheExample) {
    ASSERT_EQ(Seasons().RName(), "Demo season 2025-26");
    auto* window = new Frm_GraphStyle;
    window->resize(900, 640);
    window->show();
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_TRUE(window->windowTitle().startsWith("Graph Styles: "));

    // The groups in their order, each padded to 30 characters.
    const char* groups[] = {"RootZone", "Depth", "Time", "Gains", "Predictions", "Miscellaneous", "User", "Axis"};
    ASSERT_EQ(window->TV_Styles->topLevelItemCount(), 8);
    for (int g = 0; g < 8; ++g) {
        EXPECT_EQ(window->TV_Styles->topLevelItem(g)->text(0).size(), 30);
        EXPECT_EQ(window->TV_Styles->topLevelItem(g)->text(0).trimmed(), groups[g]);
    }
    // A first opening shows style 2 under "RootZone".
    EXPECT_EQ(window->Lbl_StyleNumber->text(), "2");
    EXPECT_EQ(window->TV_Styles->currentItem()->parent()->text(0).trimmed(), "RootZone");

    QTreeWidgetItem* time = FirstOf(window->TV_Styles, "Time");
    ASSERT_NE(time, nullptr);
    const int style = time->data(0, Qt::UserRole + 1).toInt();
    ASSERT_GT(style, 0);
    PlotStyles().Style(style).Legend = 0;
    window->TV_Styles->setCurrentItem(time);
    emit window->TV_Styles->itemClicked(time, 0);
    ASSERT_EQ(window->Lbl_StyleNumber->text().toInt(), style);
    ASSERT_FALSE(window->chk_Plot[2]->isChecked());
    PlotStyles().Dirty = false;
    port_.reasons.clear();
    test::Press(*window, "Legend");
    EXPECT_NE(PlotStyles().Style(style).Legend, 0);
    EXPECT_TRUE(PlotStyles().Dirty);
    EXPECT_EQ(port_.reasons, std::vector<std::string>{"GStyle"});

    const QImage image = Grab(*window, "graph-style-time.png");
    // The example's frame: the plot box's left edge is black half-way down.
    const QImage picture = window->Pic_Graph->Image();
    const int x = static_cast<int>(std::lround((0 - -1) / 33.0 * picture.width()));
    const int y = picture.height() / 2;
    bool black = false;
    for (int dx = -1; dx <= 1; ++dx) black = black || picture.pixelColor(x + dx, y) == QColor(Qt::black);
    EXPECT_TRUE(black) << "no frame at " << x << "," << y;
    EXPECT_GT(image.width(), 0);
}

// Under a decimal comma the symbol size, the scale ends and the band's
// position show as "2,5" and keep their decimals through an edit of the
// record and when typed; the styles table keeps its point (a position kept
// as "50,5" was written "50;5" and read back as 100).
TEST_F(FrmGraphStyleTest, UnderADecimalCommaNumbersKeepTheirDecimals) {
    const LocaleProfile english = Locale();
    SetLocale(test::DecimalComma(english));
    GOptions().SetSymbolSize(2.5f);
    PlotStyle& style = PlotStyles().Style(2);  // shown at the first opening
    style.ScaleMax = "32.5";
    style.ScaleMin = "FULL-10.5";
    style.RelativeMax = "62.5";
    auto* window = new Frm_GraphStyle;
    window->show();
    ASSERT_EQ(window->Lbl_StyleNumber->text(), "2");
    EXPECT_EQ(window->Txt_Symbolsize->text().toStdString(), "2,5");
    EXPECT_EQ(window->Txt_Style[1]->text().toStdString(), "32,5");
    EXPECT_EQ(window->Txt_Style[2]->text().toStdString(), "FULL-10.5");
    EXPECT_EQ(window->Txt_Style[8]->text().toStdString(), "62,5");
    test::Press(*window, "Legend");
    EXPECT_FLOAT_EQ(GOptions().SymbolSize(), 2.5f) << "an edit of the record cut the size";
    EXPECT_EQ(style.ScaleMax, "32.5");
    EXPECT_EQ(style.ScaleMin, "FULL-10.5");
    EXPECT_EQ(style.RelativeMax, "62.5");
    window->Txt_Symbolsize->setText("3,5");
    emit window->Txt_Symbolsize->editingFinished();
    EXPECT_FLOAT_EQ(GOptions().SymbolSize(), 3.5f);
    window->Txt_Style[1]->setText("40,5");
    emit window->Txt_Style[1]->editingFinished();
    EXPECT_EQ(style.ScaleMax, "40.5");
    window->Txt_Style[9]->setText("20,5");
    emit window->Txt_Style[9]->editingFinished();
    EXPECT_EQ(style.RelativeMin, "20.5");
    ASSERT_TRUE(PlotStyles().SaveStylesToFile());
    ASSERT_TRUE(PlotStyles().Initialise());
    EXPECT_EQ(PlotStyles().Style(2).RelativeMin, "20.5");
    SetLocale(english);
}

// Opened again after "&Ok" hid it, the window shows the style and the
// symbol size as other windows left them (a stack made from the main
// window, the graph options): it showed its old figures, and the next edit
// wrote them back over the stack.
TEST_F(FrmGraphStyleTest, ReopenedItShowsWhatOtherWindowsChangedMeanwhile) {
    auto* window = new Frm_GraphStyle;
    window->show();
    ASSERT_EQ(window->Lbl_StyleNumber->text(), "2");
    test::Press(*window, "Ok");
    ASSERT_FALSE(window->isVisible());
    PlotStyle& style = PlotStyles().Style(2);
    style.RelativeMax = "70.0";
    style.RelativeMin = "40.0";
    style.WhichAxis = 1;
    GOptions().SetSymbolSize(4.5f);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        seen = true;
        EXPECT_EQ(window->Txt_Style[8]->text().toStdString(), "70.0");
        EXPECT_EQ(window->Txt_Style[9]->text().toStdString(), "40.0");
        EXPECT_TRUE(window->opt_Xaxis->button(1)->isChecked());
        EXPECT_EQ(window->Txt_Symbolsize->text().toStdString(), "4.5");
        test::Press(*window, "Legend");
        test::Press(*window, "Ok");
    });
    ShowGraphStyleWindow(nullptr, 0);
    ASSERT_TRUE(seen);
    EXPECT_EQ(FindGraphStyleWindow(), window);
    EXPECT_EQ(PlotStyles().Style(2).RelativeMax, "70.0");
    EXPECT_EQ(PlotStyles().Style(2).RelativeMin, "40.0");
    EXPECT_EQ(PlotStyles().Style(2).WhichAxis, 1);
    EXPECT_FLOAT_EQ(GOptions().SymbolSize(), 4.5f);
}

// A shading colour shows as its label's colour with the colour described in
// its tooltip (there was none), and a new one is kept in the graph options
// without touching the style table or redrawing the graph window.
TEST_F(FrmGraphStyleTest, AShadingColourIsDescribedAndKeptOutsideTheStyles) {
    auto* window = new Frm_GraphStyle;
    window->show();
    QLabel* label = window->Lbl_ShadeColour.at(9);
    EXPECT_EQ(label->toolTip().toStdString(), ColourDescription(GOptions().Colour(9)));
    test::ScriptedDialogs dialogs;
    test::DialogAnswer green;
    green.color = 0x00FF00;
    dialogs.answers.push_back(green);
    PlotStyles().Dirty = false;
    port_.reasons.clear();
    for (QPushButton* button : window->findChildren<QPushButton*>("Cmd_ShadeColour"))
        if (button->property("Index").toInt() == 9) button->click();
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(GOptions().Colour(9), 0x00FF00);
    EXPECT_EQ(label->toolTip().toStdString(), ColourDescription(0x00FF00));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_FALSE(PlotStyles().Dirty);
    EXPECT_TRUE(port_.reasons.empty());
}

// The example fills its picture when the window opens and after a resize,
// before anything is edited.
TEST_F(FrmGraphStyleTest, TheExampleFillsItsPictureOnOpeningAndAfterAResize) {
    auto* window = new Frm_GraphStyle;
    window->resize(900, 640);
    window->show();
    for (const QSize size : {QSize(900, 640), QSize(1300, 900)}) {
        window->resize(size);
        QApplication::processEvents();
        const QImage picture = window->Pic_Graph->Image();
        ASSERT_EQ(picture.size(), window->Pic_Graph->size());
        // The plot box's left edge is black half-way down the picture.
        const int x = static_cast<int>(std::lround((0 - -1) / 33.0 * picture.width()));
        const int y = picture.height() / 2;
        bool black = false;
        for (int dx = -1; dx <= 1; ++dx) black = black || picture.pixelColor(x + dx, y) == QColor(Qt::black);
        EXPECT_TRUE(black) << "no frame at " << x << "," << y << " of " << picture.width() << "x" << picture.height();
    }
}

// The "position" captions go on and off with their boxes: on a style of
// the left-hand axis they stayed enabled beside the disabled boxes.
TEST_F(FrmGraphStyleTest, ThePositionCaptionsFollowTheirBoxes) {
    PlotStyles().Style(1).WhichAxis = 0;
    auto* window = new Frm_GraphStyle;
    window->show();
    window->Logic().SelectAndLoadStyle(1);
    ASSERT_EQ(window->Lbl_StyleNumber->text(), "1");
    std::vector<QLabel*> captions;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text().startsWith("position")) captions.push_back(label);
    ASSERT_EQ(captions.size(), 2U);
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "own axis" : "left-hand axis");
        if (own) test::Press(*window, "Use own axis");
        EXPECT_EQ(window->Txt_Style[8]->isEnabled(), own);
        for (QLabel* caption : captions) EXPECT_EQ(caption->isEnabled(), own) << caption->text().toStdString();
    }
}

TEST_F(FrmGraphStyleTest, AxisStylesShowTheirLinesAndTheCloseBoxWritesTheChangedTable) {
    // The user made an axis style of their own.
    const int made = PlotStyles().AddStyle(1);
    ASSERT_GT(made, 0);
    PlotStyles().Style(made).Type = StyleAxis;
    PlotStyles().Style(made).Label = "Tension axis";
    auto* window = new Frm_GraphStyle;
    window->resize(900, 640);
    window->show();
    QTreeWidgetItem* axis = FirstOf(window->TV_Styles, "Axis");
    ASSERT_NE(axis, nullptr);
    window->TV_Styles->setCurrentItem(axis);
    emit window->TV_Styles->itemClicked(axis, 0);
    EXPECT_EQ(window->chk_Plot[1]->text(), "Bottom line");
    EXPECT_EQ(window->chk_Plot[15]->text(), "Top line");
    EXPECT_FALSE(window->chk_Plot[2]->isEnabled());
    Grab(*window, "graph-style-axis.png");

    const int style = window->Lbl_StyleNumber->text().toInt();
    window->Txt_Style[6]->setText("Soil tension");
    emit window->Txt_Style[6]->editingFinished();
    ASSERT_EQ(PlotStyles().Style(style).AxisTitle, "Soil tension");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FindGraphStyleWindow(), nullptr);
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_NE(test::ReadFile(PlotStyles().CurrentStylesFile()).find("Soil tension"), std::string::npos);
}

// Cancel asks whether to lose changes only when there are some: a box
// ticked and unticked again leaves nothing to lose.
TEST_F(FrmGraphStyleTest, CancelAsksOnlyWhenTheStylesChanged) {
    auto* window = new Frm_GraphStyle;
    window->resize(900, 640);
    QTreeWidgetItem* time = FirstOf(window->TV_Styles, "Time");
    ASSERT_NE(time, nullptr);
    struct Case {
        const char* what;
        int clicks;
        bool asked;
    };
    for (const Case& c :
         {Case{"nothing changed", 0, false}, Case{"ticked and unticked", 2, false}, Case{"ticked", 1, true}}) {
        SCOPED_TRACE(c.what);
        window->show();
        window->TV_Styles->setCurrentItem(time);
        emit window->TV_Styles->itemClicked(time, 0);
        for (int i = 0; i < c.clicks; ++i) test::Press(*window, "Legend");
        program.Messages().shown.clear();
        program.Messages().answers = {vbNo};
        test::Press(*window, "Cancel");
        ASSERT_EQ(program.Messages().shown.size(), c.asked ? 1U : 0U);
        if (c.asked) {
            EXPECT_EQ(program.Messages().shown.front().text, "Lose changes to styles ?");
        }
        // No keeps the window open on the change; with nothing to lose it goes.
        EXPECT_EQ(window->isVisible(), c.asked);
    }
    // Escape straight after opening asks nothing either.
    test::Press(*window, "Legend");
    window->hide();
    program.Messages().shown.clear();
    window->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(program.Messages().shown.empty());
}

// "Load", and "&Cancel" answered Yes, read the styles file again and the
// graph window is drawn again with it: it kept the styles just dropped.
TEST_F(FrmGraphStyleTest, ReadingTheStylesAgainRedrawsTheGraphWindow) {
    auto* window = new Frm_GraphStyle;
    QTreeWidgetItem* time = FirstOf(window->TV_Styles, "Time");
    ASSERT_NE(time, nullptr);
    const int style = time->data(0, Qt::UserRole + 1).toInt();
    for (const char* command : {"Load", "Cancel"}) {
        SCOPED_TRACE(command);
        window->show();
        window->TV_Styles->setCurrentItem(time);
        emit window->TV_Styles->itemClicked(time, 0);
        const std::int16_t stored = PlotStyles().Style(style).Legend;
        test::Press(*window, "Legend");
        ASSERT_NE(PlotStyles().Style(style).Legend, stored);
        port_.reasons.clear();
        program.Messages().answers = {vbYes};
        test::Press(*window, command);
        EXPECT_EQ(PlotStyles().Style(style).Legend, stored);
        EXPECT_EQ(port_.reasons, std::vector<std::string>{"GStyle"});
    }
}

// "This style" puts the standard colours back when the question is answered
// Yes, and the graph window is drawn again with them; No changes nothing.
TEST_F(FrmGraphStyleTest, StandardColoursPutBackRedrawTheGraphWindow) {
    PlotStyle& style = PlotStyles().Style(2);
    ASSERT_TRUE(style.HasStandardColours);
    auto* window = new Frm_GraphStyle;
    window->show();
    ASSERT_EQ(window->Lbl_StyleNumber->text(), "2");
    for (const int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer == vbYes ? "Yes" : "No");
        style.Colour = 0x123456;
        window->Logic().SelectAndLoadStyle(2);
        port_.reasons.clear();
        program.Messages().answers = {answer, vbOK};
        test::Press(*window, "This style");
        EXPECT_EQ(style.Colour, answer == vbYes ? style.ColourSTD : 0x123456);
        EXPECT_EQ(port_.reasons, answer == vbYes ? std::vector<std::string>{"GStyle"} : std::vector<std::string>{});
    }
}

// The captions some styles give the text and line boxes, the automatic
// colour's caption, the colour buttons' tips and the question of Cancel
// are the language file's:
// they were written in English whatever the file said.
TEST_F(FrmGraphStyleTest, RelabelledBoxesAndTheCancelQuestionReadTheLanguageFile) {
    const std::pair<const char*, const char*> words[] = {
        {"27040~4~Vertical Axis", "27040~4~Axe vertical"},
        {"27043~4~Arrows", "27043~4~Fleches"},
        {"27047~4~Bottom line", "27047~4~Ligne du bas"},
        {"27049~0~Lose changes to styles", "27049~0~Perdre les styles"},
        {"27051~0~Auto", "27051~0~Automatique"},
        {"27013~3~...~Back colour of all graphs", "27013~3~...~Fond de tous les graphiques"},
        {"27014~3~...~Edit automatic colours", "27014~3~...~Couleurs automatiques"},
    };
    ASSERT_TRUE(test::ReplaceLanguageEntries(program.Home() + "ENG.LNG", words));
    ASSERT_TRUE(LoadLanguageFile());

    const int axis = PlotStyles().AddStyle(1);
    ASSERT_GT(axis, 0);
    PlotStyles().Style(axis).Type = StyleAxis;
    PlotStyles().Style(axis).Colour = -1;
    auto* window = new Frm_GraphStyle;
    window->show();
    for (const int i : {2, 3})
        EXPECT_EQ(window->Cmd_GetColor[static_cast<std::size_t>(i)]->toolTip(), "Fond de tous les graphiques");
    for (const int i : {5, 6})
        EXPECT_EQ(window->Cmd_GetColor[static_cast<std::size_t>(i)]->toolTip(), "Couleurs automatiques");
    window->Logic().SelectAndLoadStyle(18);
    EXPECT_EQ(window->chk_Plot[1]->text(), "Axe vertical");
    EXPECT_EQ(window->chk_Plot[4]->text(), "Fleches");
    window->Logic().SelectAndLoadStyle(axis);
    EXPECT_EQ(window->chk_Plot[1]->text(), "Ligne du bas");
    EXPECT_EQ(window->chk_Plot[4]->text(), "Plot");
    EXPECT_EQ(window->lbl_Colour[0]->text(), "Automatique");
    // The style added is a change the styles file does not hold yet.
    program.Messages().answers = {vbNo};
    test::Press(*window, "Cancel");
    ASSERT_EQ(program.Messages().shown.size(), 1U);
    EXPECT_EQ(program.Messages().shown.front().text, "Perdre les styles ?");
}

// The tabs, frames, options, labels and the boxes and buttons without a
// caption of their own were written in English whatever the language file
// said. A caption several controls share shows on each; the options and rows
// of a run take their IDs in order, so the last of a run shows its own text.
TEST_F(FrmGraphStyleTest, TabsFramesOptionsAndLabelsReadTheLanguageFile) {
    struct Case {
        const char* english;
        const char* translated;
        const char* shown;
        int controls;
    };
    const Case cases[] = {
        {"27303~9~Miscellaneous", "27303~9~Divers", "Divers", 1},
        {"27308~9~Type", "27308~9~Genre", "Genre", 1},
        {"27354~6~Which axis", "27354~6~Quel axe", "Quel axe", 1},
        {"27379~6~Restore default colours", "27379~6~Couleurs d'origine", "Couleurs d'origine", 1},
        {"27313~5~Solid", "27313~5~Plein", "Plein", 1},
        {"27358~5~Move to date axis", "27358~5~Vers l'axe des dates", "Vers l'axe des dates", 1},
        {"27378~5~Cross", "27378~5~Croix", "Croix", 1},
        {"27331~7~Below PWP:", "27331~7~Sous PWP:", "Sous PWP:", 1},
        {"27353~7~&Size:", "27353~7~&Taille:", "&Taille:", 1},
        {"27320~7~Width:", "27320~7~Largeur:", "Largeur:", 2},
        {"27336~4~PWP", "27336~4~Point de fletrissement", "Point de fletrissement", 1},
        {"27369~4~Automatic", "27369~4~Automatique", "Automatique", 4},
        {"27337~3~style", "27337~3~allure", "allure", 5},
        {"27360~3~details", "27360~3~details de l'axe", "details de l'axe", 1},
    };
    std::vector<std::pair<const char*, const char*>> words;
    for (const Case& c : cases) words.emplace_back(c.english, c.translated);
    ASSERT_TRUE(test::ReplaceLanguageEntries(program.Home() + "ENG.LNG", words));
    ASSERT_TRUE(LoadLanguageFile());

    auto* window = new Frm_GraphStyle;
    window->show();
    const auto showing = [window](const QString& text) {
        int n = 0;
        for (const auto* b : window->findChildren<QAbstractButton*>()) n += b->text() == text ? 1 : 0;
        for (const auto* g : window->findChildren<QGroupBox*>()) n += g->title() == text ? 1 : 0;
        for (const auto* l : window->findChildren<QLabel*>()) n += l->text() == text ? 1 : 0;
        for (int tab = 0; tab < window->SSTab1->count(); ++tab) n += window->SSTab1->tabText(tab) == text ? 1 : 0;
        return n;
    };
    for (const Case& c : cases) EXPECT_EQ(showing(QString::fromLatin1(c.shown)), c.controls) << c.english;
    // The English of the run's neighbours stays where it was.
    EXPECT_EQ(window->SSTab1->tabText(0), "Text");
    EXPECT_EQ(showing("Diagonal"), 2);
}

// Every change turns the status line's ground over between the standard
// back colour and the button face, so that an edit shows it was taken.
TEST_F(FrmGraphStyleTest, EveryChangeBlinksTheStatusLine) {
    auto* window = new Frm_GraphStyle;
    window->show();
    const auto ground = [window] { return window->lbl_Status->palette().color(QPalette::Window); };
    const QColor standard(255, 251, 240);
    const QColor face = window->palette().color(QPalette::Button);
    ASSERT_NE(standard, face);
    EXPECT_EQ(ground(), face);
    test::Press(*window, "Legend");
    EXPECT_EQ(ground(), standard);
    test::Press(*window, "Legend");
    EXPECT_EQ(ground(), face);
}

// At its opening size, and its smallest, the tab row showed seven tabs and
// the eighth's first letter beside the scroll arrows: every tab shows whole.
TEST_F(FrmGraphStyleTest, EveryTabShowsWholeAtTheOpeningAndSmallestSizes) {
    auto* window = new Frm_GraphStyle;
    window->show();
    QApplication::processEvents();
    for (const bool smallest : {false, true}) {
        SCOPED_TRACE(smallest ? "smallest" : "opening");
        if (smallest) window->resize(window->minimumSizeHint());
        QApplication::processEvents();
        QTabBar* bar = window->SSTab1->tabBar();
        for (int tab = 0; tab < bar->count(); ++tab) {
            EXPECT_TRUE(bar->rect().contains(bar->tabRect(tab)))
                << bar->tabText(tab).toStdString() << " at " << bar->tabRect(tab).x() << " in a row of "
                << bar->width();
        }
        // Nor is the style tree squeezed for it: every style's name shows whole.
        QTreeWidget& tree = *window->TV_Styles;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            const int right = tree.visualItemRect(*it).left() + tree.fontMetrics().horizontalAdvance((*it)->text(0));
            EXPECT_LE(right, tree.viewport()->width()) << (*it)->text(0).toStdString();
        }
        Grab(*window, smallest ? "graph-style-tabs-smallest.png" : "graph-style-tabs-opening.png");
    }
}

TEST_F(FrmGraphStyleTest, TheSmallestSizeKeepsEveryTabControlWhole) {
    auto* window = new Frm_GraphStyle;
    window->show();
    window->resize(window->minimumSizeHint());
    QApplication::processEvents();
    for (int tab = 0; tab < 8; ++tab) {
        window->SSTab1->setCurrentIndex(tab);
        QApplication::processEvents();
        for (QCheckBox* box : window->SSTab1->currentWidget()->findChildren<QCheckBox*>()) {
            if (!box->isVisible()) continue;
            EXPECT_GE(box->width(), box->minimumSizeHint().width()) << box->text().toStdString();
        }
    }
    Grab(*window, "graph-style-smallest.png");
}

// The example of one style of each kind on the demonstration styles, as a
// 400 x 300 picture each; the change in water content shows its arrows in
// the wetting and drying colours, and depth styles their help line.
TEST_F(FrmGraphStyleTest, EachKindOfStyleDrawsItsOwnExample) {
    const int axis = PlotStyles().AddStyle(1);
    ASSERT_GT(axis, 0);
    PlotStyles().Style(axis).Type = StyleAxis;
    PlotStyles().Style(axis).RelativeMax = "80";
    PlotStyles().Style(axis).RelativeMin = "30";
    PlotStyles().Style(axis).ScaleMax = "40";
    PlotStyles().Style(axis).ScaleMin = "0";
    PlotStyles().Style(18).PlotLines = 1;
    PlotStyles().Style(18).StartLabel = 1;
    PlotStyles().Style(18).DataLabels = 1;
    PlotStyles().Style(67).Colour = 0x0000FF;
    PlotStyles().Style(68).Colour = 0xFF0000;
    auto* window = new Frm_GraphStyle;
    window->resize(900, 640);
    window->show();
    QApplication::processEvents();
    for (int style : {2, 7, 18, 10, 20, 76, 70, 3, axis}) {
        window->Logic().SelectAndLoadStyle(style);
        ASSERT_EQ(window->Logic().CurrentStyle(), style);
        draw::QtImageSurface picture("Pic_Graph", 400, 300);
        window->Example().Plot(picture.Dev());
        const QImage image = picture.Image();
        const std::string name = "style-example-" + std::to_string(style) + ".png";
        image.save(QString::fromStdString(test::ArtefactFolder() + "/" + name));
        image.save(QString::fromStdString("/tmp/" + name));
        // Something besides the white ground and the black frame is drawn.
        int coloured = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                coloured += c != QColor(Qt::white) && c != QColor(Qt::black) ? 1 : 0;
            }
        }
        EXPECT_GT(coloured, 20) << style;
        if (style == 18) {
            int red = 0, blue = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    red += image.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
                    blue += image.pixelColor(x, y) == QColor(Qt::blue) ? 1 : 0;
                }
            }
            EXPECT_GT(red, 10);
            EXPECT_GT(blue, 10);
        }
    }
    EXPECT_TRUE(program.Messages().shown.empty());
    // The help line under the picture follows the style shown.
    window->Logic().SelectAndLoadStyle(7);
    EXPECT_EQ(window->Lbl_Help->text(), "Used to plot readings");
    EXPECT_FALSE(window->Lbl_Help->isHidden());
    EXPECT_TRUE(window->lbl_Pixels->text().startsWith("Pix: "));
    window->Logic().SelectAndLoadStyle(2);
    EXPECT_TRUE(window->Lbl_Help->isHidden());
    Grab(*window, "graph-style-depth.png");
}

}  // namespace
}  // namespace terva
