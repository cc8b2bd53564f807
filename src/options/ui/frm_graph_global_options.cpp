/*
 * Edits the program-wide graph settings in a modal window of four tabs, three built here and the
 * fourth a GraphOptionsPanel. The constructor creates all widgets first and then LoadValues fills
 * them from GOptions. Changes stay in the widgets and in the pending colours until SaveValues
 * copies them back and stores the settings. Copies of the loaded reset texts and colours are kept
 * so that saving can compare with them or pass them on. The index of each widget array is the
 * index used with GOptions, so building, loading and saving must keep the same order.
 */
#include "options/ui/frm_graph_global_options.h"
#include "options/ui/ok_cancel.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "base/kernel/program_context.h"
#include "base/vb/vb_number.h"
#include "options/graph_options.h"
#include "options/ui/combo_list.h"
#include "options/ui/graph_options_panel.h"
#include "options/ui/tagged_widgets.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_text.h"
#include "runtime/units/text_conversions.h"
#include "runtime/units/units.h"

namespace terva {

namespace {

// The tags of this window are offsets from this base. The date format labels take 35 to 39 and the
// buttons 40 and 41, so a sixth date format would collide with the first button.
constexpr int kGlobalGraphID = 2300;

QLineEdit* Edit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Colours are stored with red in the lowest byte, then green, then blue: 16711680 is pure blue.
// Bits above the 24th are dropped.
QColor ToQColor(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// The reverse packing: red 255, green 128, blue 0 gives 255 + 256 * 128 = 33023.
std::int32_t FromQColor(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

// A number typed into a box; the old value when it is not one.
float TypedNumber(const QString& text, float old) {
    // Empty text fails the conversion, and so does a decimal comma, because QString reads numbers
    // in the C locale. Words such as "inf" and "nan" do convert, hence the finite test. Sizes of a
    // million or more, of either sign, also keep the old value.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) && std::fabs(v) < 1e6 ? static_cast<float>(v) : old;
}

// The reset texts whose plain numbers are figures of a unit: the depth
// graph's vertical ends (cm) and soil water ends (%), and the time graph's
// vertical ends (mm), kept in those units and shown in the user's.
std::int16_t UnitOfReset(int i) {
    // Indexes 6 and 7 have no unit and give 0. LoadValues and SaveValues must both ask here, so
    // that a figure is turned back from the same unit it was shown in.
    if (i == 0 || i == 1) return FormatCodeDepth;
    if (i == 2 || i == 3) return FormatCodeVsw;
    if (i == 4 || i == 5) return FormatCodeAmount;
    return 0;
}

}  // namespace

// The panel is made without a parent; addTab below hands it to the tab widget, which then owns it.
// The Build methods must run before LoadValues, which uses the pointers they fill. The tabs appear
// in the order of the addTab calls.
frm_GraphGlobalOptions::frm_GraphGlobalOptions(QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)), panel_(new GraphOptionsPanel(false)) {
    setObjectName(QStringLiteral("frm_GraphGlobalOptions"));
    SetTag(this, kGlobalGraphID, TagAs::Number);
    setWindowTitle("Global Graph Options");
    setModal(true);
    tabs_->setObjectName(QStringLiteral("tab_GraphOptions"));
    SetTag(tabs_, kGlobalGraphID + 1, TagAs::Number);
    BuildPage();
    BuildScales();
    BuildColours();
    tabs_->addTab(panel_, "Options");

    auto* buttons = OkCancelButtons(this, kGlobalGraphID + 40, kGlobalGraphID + 41, [this] { SaveValues(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    LoadCaptions(this);
    LoadValues();
    KeepWindowPlace(this, "GraphGlobalOptions");
}

void frm_GraphGlobalOptions::BuildPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* fonts = TaggedFrame("Fonts", kGlobalGraphID + 6, QStringLiteral("Frame_Fonts"), page);
    auto* fontGrid = new QGridLayout(fonts);
    // The order must match the FontUse arrays in LoadValues and SaveValues. These words also form
    // the object names.
    const char* names[3] = {"Screen", "Printer", "Web"};
    for (int f = 0; f < 3; ++f) {
        fontNames_[static_cast<std::size_t>(f)] =
            Edit(fonts, QStringLiteral("txt_%1Font").arg(QLatin1String(names[f])));
        auto* size = new QDoubleSpinBox(fonts);
        size->setObjectName(QStringLiteral("spn_%1FontSize").arg(QLatin1String(names[f])));
        // The box forces what it is given into this range and to one decimal, so a stored size of
        // 80 shows as 72 and is saved as 72.
        size->setRange(1, 72);
        size->setDecimals(1);
        fontSizes_[static_cast<std::size_t>(f)] = size;
        fontGrid->addWidget(TaggedLabel(QLatin1String(names[f]), kGlobalGraphID + 7 + f,
                                        QStringLiteral("lbl_%1Font").arg(QLatin1String(names[f])), fonts),
                            f, 0);
        fontGrid->addWidget(fontNames_[static_cast<std::size_t>(f)], f, 1);
        fontGrid->addWidget(size, f, 2);
    }
    layout->addWidget(fonts);

    auto* page2 = new QHBoxLayout;
    auto* margins = TaggedFrame("Margins (cm)", kGlobalGraphID + 10, QStringLiteral("Frame_Margins"), page);
    auto* marginForm = new QFormLayout(margins);
    const QString sides[4] = {"Left", "Right", "Top", "Bottom"};
    for (int i = 0; i < 4; ++i) {
        margins_[static_cast<std::size_t>(i)] = Edit(margins, QStringLiteral("txt_Margin%1").arg(i));
        marginForm->addRow(
            TaggedLabel(sides[i], kGlobalGraphID + 11 + i, QStringLiteral("lbl_Margin%1").arg(i), margins),
            margins_[static_cast<std::size_t>(i)]);
    }
    page2->addWidget(margins);
    auto* lines = TaggedFrame("Line widths", kGlobalGraphID + 15, QStringLiteral("Frame_LineWidths"), page);
    auto* lineForm = new QFormLayout(lines);
    const QString classes[4] = {"Thin", "Medium", "Thick", "Symbols"};
    for (int i = 0; i < 4; ++i) {
        auto* combo = new QComboBox(lines);
        combo->setObjectName(QStringLiteral("cmb_LineWidth%1").arg(i));
        // The adapter only lends the combo to LoadLineWidths; the items live in the combo. Their
        // data is the width in thousandths, which LoadValues searches for and SaveValues reads
        // back.
        QtComboBox list(combo);
        CGraphOptions::LoadLineWidths(list);
        lineWidths_[static_cast<std::size_t>(i)] = combo;
        lineForm->addRow(
            TaggedLabel(classes[i], kGlobalGraphID + 16 + i, QStringLiteral("lbl_LineWidth%1").arg(i), lines), combo);
    }
    symbolSize_ = Edit(lines, QStringLiteral("txt_SymbolSize"));
    lineForm->addRow(TaggedLabel("Symbol size", kGlobalGraphID + 20, QStringLiteral("lbl_SymbolSize"), lines),
                     symbolSize_);
    page2->addWidget(lines);
    layout->addLayout(page2);

    layout->addWidget(PrinterShadingBox(page, shading_));
    layout->addStretch();
    tabs_->addTab(page, "Page");
}

void frm_GraphGlobalOptions::BuildScales() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QFormLayout;
    timeScaleMode_ = WithTag(new QCheckBox("Each site keeps its own time graph scales", page), kGlobalGraphID + 24);
    timeScaleMode_->setObjectName(QStringLiteral("chk_TimeScaleMode"));
    depthScaleMode_ = WithTag(new QCheckBox("Each site keeps its own depth graph scales", page), kGlobalGraphID + 25);
    depthScaleMode_->setObjectName(QStringLiteral("chk_DepthScaleMode"));
    left->addRow(timeScaleMode_);
    left->addRow(depthScaleMode_);
    for (int i = 0; i < 8; ++i) {
        resets_[static_cast<std::size_t>(i)] = Edit(page, QStringLiteral("txt_GraphReset%1").arg(i));
        // The scale settings are shown by their keys' names.
        auto* key = new QLabel(ToQt(CGraphOptions::GraphResetKey(i)), page);
        // All eight key labels share this object name and carry no tag, so a label can't be found
        // by its name alone.
        key->setObjectName(QStringLiteral("lbl_GraphResetKey"));
        left->addRow(key, resets_[static_cast<std::size_t>(i)]);
    }
    graphDays_ = Edit(page, QStringLiteral("txt_GraphDays"));
    left->addRow(TaggedLabel("Days", kGlobalGraphID + 26, QStringLiteral("lbl_GraphDays"), page), graphDays_);
    auto* right = new QFormLayout;
    // The four layouts are indexes 0 to 3 of both the graph positions and the legend positions.
    const QString layouts[4] = {"Time only", "Depth only", "Time (both)", "Depth (both)"};
    for (int k = 0; k < 4; ++k) {
        positions_[static_cast<std::size_t>(k)] = Edit(page, QStringLiteral("txt_GraphPosition%1").arg(k));
        right->addRow(TaggedLabel("Graph: " + layouts[k], kGlobalGraphID + 27 + k,
                                  QStringLiteral("lbl_GraphPosition%1").arg(k), page),
                      positions_[static_cast<std::size_t>(k)]);
    }
    for (int k = 0; k < 4; ++k) {
        legends_[static_cast<std::size_t>(k)] = Edit(page, QStringLiteral("txt_LegendPosition%1").arg(k));
        right->addRow(TaggedLabel("Legend: " + layouts[k], kGlobalGraphID + 31 + k,
                                  QStringLiteral("lbl_LegendPosition%1").arg(k), page),
                      legends_[static_cast<std::size_t>(k)]);
    }
    // The first number is the date format's index in GOptions; 0 and 3 have no box here.
    // LoadValues and SaveValues walk the same five indexes, and one added there must be added here
    // too, or its box pointer is never set.
    const std::pair<int, QString> formats[] = {
        {1, "Status panel"}, {2, "Mouse read-out"}, {4, "Profile labels"}, {5, "Profile labels (2)"}, {6, "Axes"}};
    int tag = kGlobalGraphID + 35;
    for (const auto& [i, caption] : formats) {
        dateFormats_[static_cast<std::size_t>(i)] = Edit(page, QStringLiteral("txt_DateFormat%1").arg(i));
        right->addRow(TaggedLabel(caption, tag++, QStringLiteral("lbl_DateFormat%1").arg(i), page),
                      dateFormats_[static_cast<std::size_t>(i)]);
    }
    layout->addLayout(left);
    layout->addLayout(right);
    tabs_->addTab(page, "Scales");
}

void frm_GraphGlobalOptions::BuildColours() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int n = 0; n < ColourCount; ++n) {
        std::string use = CGraphOptions::ColourUse(n);
        // A colour without a described use still gets a button, labelled for example "Colour 7".
        if (use.empty()) use = "Colour " + std::to_string(n);
        auto* button = new QPushButton(page);
        button->setObjectName(QStringLiteral("cmd_Colour%1").arg(n));
        button->setFixedWidth(48);
        colourButtons_[static_cast<std::size_t>(n)] = button;
        // The number is captured by value, as the loop variable is gone when the button is
        // clicked. A cancelled colour dialog returns an invalid colour, which would otherwise be
        // packed as black.
        connect(button, &QPushButton::clicked, this, [this, n] {
            const QColor chosen = QColorDialog::getColor(ToQColor(colours_[static_cast<std::size_t>(n)]), this);
            if (chosen.isValid()) SetPendingColour(n, FromQColor(chosen));
        });
        // Thirteen colours go in each pair of columns, button left and label right. Colour 30
        // lands in row 4, with its button in column 4 and its label in column 5.
        const int row = n % 13;
        const int column = (n / 13) * 2;
        grid->addWidget(button, row, column);
        auto* label = new QLabel(ToQt(use), page);
        label->setObjectName(QStringLiteral("lbl_ColourUse"));
        grid->addWidget(label, row, column + 1);
    }
    tabs_->addTab(page, "Colours");
}

// Paints the button from the pending colour, so colours_[n] must be set before the call.
void frm_GraphGlobalOptions::ShowColour(int n) {
    colourButtons_[static_cast<std::size_t>(n)]->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(ToQColor(colours_[static_cast<std::size_t>(n)]).name()));
}

// Changes the pending colour and its button but not GOptions, which SaveValues updates. A number
// outside the range is ignored.
void frm_GraphGlobalOptions::SetPendingColour(int n, std::int32_t colour) {
    if (n < 0 || n >= ColourCount) return;
    colours_[static_cast<std::size_t>(n)] = colour;
    ShowColour(n);
}

void frm_GraphGlobalOptions::LoadValues() {
    auto& g = GOptions();
    const FontUse uses[3] = {FontUse::Screen, FontUse::Printer, FontUse::Web};
    for (std::size_t f = 0; f < 3; ++f) {
        fontNames_[f]->setText(ToQt(g.Font(uses[f]).family));
        fontSizes_[f]->setValue(g.Font(uses[f]).size);
    }
    for (int i = 0; i < 4; ++i) {
        margins_[static_cast<std::size_t>(i)]->setText(ToQt(NumberText(g.Margin(i))));
        auto* combo = lineWidths_[static_cast<std::size_t>(i)];
        // Rounded rather than cut, since a float product can fall just below the whole number and
        // would then miss its item by one.
        const int thousandths = static_cast<int>(std::lround(g.LineWidth(i) * 1000));
        // A width that isn't in the list gets an item of its own. Without it the combo would stay
        // on another width, and saving would overwrite the stored one. A width of 0.33 is added
        // with data 330.
        if (!SelectItemData(combo, thousandths)) {
            combo->addItem(QStringLiteral("%1 pt").arg(g.LineWidth(i)), thousandths);
            combo->setCurrentIndex(combo->count() - 1);
        }
    }
    symbolSize_->setText(ToQt(NumberText(g.SymbolSize())));
    for (int i = 0; i < 2; ++i) shading_[static_cast<std::size_t>(i)]->setChecked(g.PrinterShading(i) != 0);
    timeScaleMode_->setChecked(g.TimeScaleMode() != 0);
    depthScaleMode_->setChecked(g.DepthScaleMode() != 0);
    for (int i = 0; i < 8; ++i) {
        // The stored text is kept beside the shown one because StoredFigureText takes both when
        // saving.
        storedResets_[static_cast<std::size_t>(i)] = g.GraphReset(i);
        resets_[static_cast<std::size_t>(i)]->setText(ToQt(ShownFigureText(UnitOfReset(i), g.GraphReset(i))));
    }
    graphDays_->setText(ToQt(g.GraphDaysList()));
    for (int k = 0; k < 4; ++k) {
        positions_[static_cast<std::size_t>(k)]->setText(ToQt(g.GraphPosition(k)));
        legends_[static_cast<std::size_t>(k)]->setText(ToQt(g.LegendPosition(k)));
    }
    for (int i : {1, 2, 4, 5, 6}) dateFormats_[static_cast<std::size_t>(i)]->setText(ToQt(g.DateFormat(i)));
    for (int n = 0; n < ColourCount; ++n) {
        // Both copies start equal, so a later difference between them marks a colour changed in
        // this window.
        colours_[static_cast<std::size_t>(n)] = loadedColours_[static_cast<std::size_t>(n)] = g.Colour(n);
        ShowColour(n);
    }
    panel_->SetOptions(g.GlobalOptions());
}

// Runs when the window is accepted. Each setter gets its value first and SaveGraphSettings comes
// last, so that it stores the complete set.
void frm_GraphGlobalOptions::SaveValues() {
    auto& g = GOptions();
    const FontUse uses[3] = {FontUse::Screen, FontUse::Printer, FontUse::Web};
    for (std::size_t f = 0; f < 3; ++f) {
        // Starts from the current description so that its parts other than family and size are
        // kept.
        FontDescription font = g.Font(uses[f]);
        font.family = FromQt(fontNames_[f]->text().trimmed());
        font.size = static_cast<float>(fontSizes_[f]->value());
        g.SetFont(uses[f], font);
    }
    for (int i = 0; i < 4; ++i) {
        g.SetMargin(i, FromQt(margins_[static_cast<std::size_t>(i)]->text()));
        // Turns thousandths back into a width: 250 gives 0.25. LoadValues leaves an item selected
        // in each combo; with none selected the data would read as 0.
        g.SetLineWidth(i,
                       static_cast<float>(lineWidths_[static_cast<std::size_t>(i)]->currentData().toInt()) / 1000.0F);
    }
    // Text that TypedNumber refuses comes back as the current size, so the setter below is
    // skipped.
    const float symbol = TypedNumber(symbolSize_->text(), g.SymbolSize());
    if (symbol != g.SymbolSize()) g.SetSymbolSize(symbol);
    for (int i = 0; i < 2; ++i) g.SetPrinterShading(i, shading_[static_cast<std::size_t>(i)]->isChecked() ? 1 : 0);
    g.SetTimeScaleMode(timeScaleMode_->isChecked() ? 1 : 0);
    g.SetDepthScaleMode(depthScaleMode_->isChecked() ? 1 : 0);
    for (int i = 0; i < 8; ++i) {
        const std::string shown = FromQt(resets_[static_cast<std::size_t>(i)]->text());
        g.SetGraphReset(i, StoredFigureText(UnitOfReset(i), shown, storedResets_[static_cast<std::size_t>(i)]));
    }
    g.SetGraphDaysList(FromQt(graphDays_->text()));
    for (int k = 0; k < 4; ++k) {
        g.SetGraphPosition(k, FromQt(positions_[static_cast<std::size_t>(k)]->text()));
        g.SetLegendPosition(k, FromQt(legends_[static_cast<std::size_t>(k)]->text()));
    }
    for (int i : {1, 2, 4, 5, 6}) g.SetDateFormat(i, FromQt(dateFormats_[static_cast<std::size_t>(i)]->text()));
    for (int n = 0; n < ColourCount; ++n) {
        // Untouched colours are not set again; neither is one that was changed and then put back
        // to its loaded value.
        if (colours_[static_cast<std::size_t>(n)] != loadedColours_[static_cast<std::size_t>(n)]) {
            g.SetColour(n, colours_[static_cast<std::size_t>(n)]);
        }
    }
    // The panel is given the current options and returns the ones to store.
    g.SetGlobalOptions(panel_->Options(g.GlobalOptions()));
    g.SaveGraphSettings();
}

}  // namespace terva
