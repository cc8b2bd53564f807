#include "options/ui/ok_cancel.h"
#include "options/ui/frm_graph_global_options.h"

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

#include "options/graph_options.h"
#include "options/ui/combo_list.h"
#include "runtime/ui/qt_controls.h"
#include "options/ui/graph_options_panel.h"
#include "base/kernel/program_context.h"
#include "runtime/ui/qt_text.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

QLineEdit* Edit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QColor ToQColor(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
std::int32_t FromQColor(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

// A number typed into a box; the old value when it is not one.
float TypedNumber(const QString& text, float old) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) && std::fabs(v) < 1e6 ? static_cast<float>(v) : old;
}

}  // namespace

frm_GraphGlobalOptions::frm_GraphGlobalOptions(QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)), panel_(new GraphOptionsPanel(false)) {
    setObjectName(QStringLiteral("frm_GraphGlobalOptions"));
    setWindowTitle(tr("Global Graph Options"));
    setModal(true);
    BuildPage();
    BuildScales();
    BuildColours();
    tabs_->addTab(panel_, tr("Options"));

    auto* buttons = OkCancelButtons(this, [this] { SaveValues(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    LoadValues();
}

void frm_GraphGlobalOptions::BuildPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* fonts = new QGroupBox(tr("Fonts"), page);
    auto* fontGrid = new QGridLayout(fonts);
    const QString uses[3] = {tr("Screen"), tr("Printer"), tr("Web")};
    const char* names[3] = {"Screen", "Printer", "Web"};
    for (int f = 0; f < 3; ++f) {
        fontNames_[static_cast<std::size_t>(f)] = Edit(fonts, QStringLiteral("txt_%1Font").arg(QLatin1String(names[f])));
        auto* size = new QDoubleSpinBox(fonts);
        size->setObjectName(QStringLiteral("spn_%1FontSize").arg(QLatin1String(names[f])));
        size->setRange(1, 72);
        size->setDecimals(1);
        fontSizes_[static_cast<std::size_t>(f)] = size;
        fontGrid->addWidget(new QLabel(uses[f], fonts), f, 0);
        fontGrid->addWidget(fontNames_[static_cast<std::size_t>(f)], f, 1);
        fontGrid->addWidget(size, f, 2);
    }
    layout->addWidget(fonts);

    auto* page2 = new QHBoxLayout;
    auto* margins = new QGroupBox(tr("Margins (cm)"), page);
    auto* marginForm = new QFormLayout(margins);
    const QString sides[4] = {tr("Left"), tr("Right"), tr("Top"), tr("Bottom")};
    for (int i = 0; i < 4; ++i) {
        margins_[static_cast<std::size_t>(i)] = Edit(margins, QStringLiteral("txt_Margin%1").arg(i));
        marginForm->addRow(sides[i], margins_[static_cast<std::size_t>(i)]);
    }
    page2->addWidget(margins);
    auto* lines = new QGroupBox(tr("Line widths"), page);
    auto* lineForm = new QFormLayout(lines);
    const QString classes[4] = {tr("Thin"), tr("Medium"), tr("Thick"), tr("Symbols")};
    for (int i = 0; i < 4; ++i) {
        auto* combo = new QComboBox(lines);
        combo->setObjectName(QStringLiteral("cmb_LineWidth%1").arg(i));
        QtComboBox list(combo);
        CGraphOptions::LoadLineWidths(list);
        lineWidths_[static_cast<std::size_t>(i)] = combo;
        lineForm->addRow(classes[i], combo);
    }
    symbolSize_ = Edit(lines, QStringLiteral("txt_SymbolSize"));
    lineForm->addRow(tr("Symbol size"), symbolSize_);
    page2->addWidget(lines);
    layout->addLayout(page2);

    auto* shading = new QGroupBox(tr("Disable printer shading"), page);
    auto* shadingLayout = new QHBoxLayout(shading);
    const QString captions[2] = {tr("Upper and lower"), tr("Profiles")};
    for (int i = 0; i < 2; ++i) {
        shading_[static_cast<std::size_t>(i)] = new QCheckBox(captions[i], shading);
        shading_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("chk_PrinterShading%1").arg(i));
        shadingLayout->addWidget(shading_[static_cast<std::size_t>(i)]);
    }
    layout->addWidget(shading);
    layout->addStretch();
    tabs_->addTab(page, tr("Page"));
}

void frm_GraphGlobalOptions::BuildScales() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QFormLayout;
    timeScaleMode_ = new QCheckBox(tr("Each site keeps its own time graph scales"), page);
    timeScaleMode_->setObjectName(QStringLiteral("chk_TimeScaleMode"));
    depthScaleMode_ = new QCheckBox(tr("Each site keeps its own depth graph scales"), page);
    depthScaleMode_->setObjectName(QStringLiteral("chk_DepthScaleMode"));
    left->addRow(timeScaleMode_);
    left->addRow(depthScaleMode_);
    for (int i = 0; i < 8; ++i) {
        resets_[static_cast<std::size_t>(i)] = Edit(page, QStringLiteral("txt_GraphReset%1").arg(i));
        left->addRow(ToQt(CGraphOptions::GraphResetKey(i)), resets_[static_cast<std::size_t>(i)]);
    }
    graphDays_ = Edit(page, QStringLiteral("txt_GraphDays"));
    left->addRow(tr("Days"), graphDays_);
    auto* right = new QFormLayout;
    const QString layouts[4] = {tr("Time only"), tr("Depth only"), tr("Time (both)"), tr("Depth (both)")};
    for (int k = 0; k < 4; ++k) {
        positions_[static_cast<std::size_t>(k)] = Edit(page, QStringLiteral("txt_GraphPosition%1").arg(k));
        right->addRow(tr("Graph: %1").arg(layouts[k]), positions_[static_cast<std::size_t>(k)]);
    }
    for (int k = 0; k < 4; ++k) {
        legends_[static_cast<std::size_t>(k)] = Edit(page, QStringLiteral("txt_LegendPosition%1").arg(k));
        right->addRow(tr("Legend: %1").arg(layouts[k]), legends_[static_cast<std::size_t>(k)]);
    }
    const std::pair<int, QString> formats[] = {{1, tr("Status panel")},
                                               {2, tr("Mouse read-out")},
                                               {4, tr("Profile labels")},
                                               {5, tr("Profile labels (2)")},
                                               {6, tr("Axes")}};
    for (const auto& [i, caption] : formats) {
        dateFormats_[static_cast<std::size_t>(i)] = Edit(page, QStringLiteral("txt_DateFormat%1").arg(i));
        right->addRow(caption, dateFormats_[static_cast<std::size_t>(i)]);
    }
    layout->addLayout(left);
    layout->addLayout(right);
    tabs_->addTab(page, tr("Scales"));
}

void frm_GraphGlobalOptions::BuildColours() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int n = 0; n < ColourCount; ++n) {
        std::string use = CGraphOptions::ColourUse(n);
        if (use.empty()) use = "Colour " + std::to_string(n);
        auto* button = new QPushButton(page);
        button->setObjectName(QStringLiteral("cmd_Colour%1").arg(n));
        button->setFixedWidth(48);
        colourButtons_[static_cast<std::size_t>(n)] = button;
        connect(button, &QPushButton::clicked, this, [this, n] {
            const QColor chosen = QColorDialog::getColor(ToQColor(colours_[static_cast<std::size_t>(n)]), this);
            if (chosen.isValid()) SetPendingColour(n, FromQColor(chosen));
        });
        const int row = n % 13;
        const int column = (n / 13) * 2;
        grid->addWidget(button, row, column);
        grid->addWidget(new QLabel(ToQt(use), page), row, column + 1);
    }
    tabs_->addTab(page, tr("Colours"));
}

void frm_GraphGlobalOptions::ShowColour(int n) {
    colourButtons_[static_cast<std::size_t>(n)]->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(ToQColor(colours_[static_cast<std::size_t>(n)]).name()));
}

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
        const int thousandths = static_cast<int>(std::lround(g.LineWidth(i) * 1000));
        if (!SelectItemData(combo, thousandths)) {
            combo->addItem(QStringLiteral("%1 pt").arg(g.LineWidth(i)), thousandths);
            combo->setCurrentIndex(combo->count() - 1);
        }
    }
    symbolSize_->setText(ToQt(NumberText(g.SymbolSize())));
    for (int i = 0; i < 2; ++i) shading_[static_cast<std::size_t>(i)]->setChecked(g.PrinterShading(i) != 0);
    timeScaleMode_->setChecked(g.TimeScaleMode() != 0);
    depthScaleMode_->setChecked(g.DepthScaleMode() != 0);
    for (int i = 0; i < 8; ++i) resets_[static_cast<std::size_t>(i)]->setText(ToQt(g.GraphReset(i)));
    graphDays_->setText(ToQt(g.GraphDaysList()));
    for (int k = 0; k < 4; ++k) {
        positions_[static_cast<std::size_t>(k)]->setText(ToQt(g.GraphPosition(k)));
        legends_[static_cast<std::size_t>(k)]->setText(ToQt(g.LegendPosition(k)));
    }
    for (int i : {1, 2, 4, 5, 6}) dateFormats_[static_cast<std::size_t>(i)]->setText(ToQt(g.DateFormat(i)));
    for (int n = 0; n < ColourCount; ++n) {
        colours_[static_cast<std::size_t>(n)] = loadedColours_[static_cast<std::size_t>(n)] = g.Colour(n);
        ShowColour(n);
    }
    panel_->SetOptions(g.GlobalOptions());
}

void frm_GraphGlobalOptions::SaveValues() {
    auto& g = GOptions();
    const FontUse uses[3] = {FontUse::Screen, FontUse::Printer, FontUse::Web};
    for (std::size_t f = 0; f < 3; ++f) {
        FontDescription font = g.Font(uses[f]);
        font.family = FromQt(fontNames_[f]->text().trimmed());
        font.size = static_cast<float>(fontSizes_[f]->value());
        g.SetFont(uses[f], font);
    }
    for (int i = 0; i < 4; ++i) {
        g.SetMargin(i, FromQt(margins_[static_cast<std::size_t>(i)]->text()));
        g.SetLineWidth(i, static_cast<float>(lineWidths_[static_cast<std::size_t>(i)]->currentData().toInt()) / 1000.0F);
    }
    const float symbol = TypedNumber(symbolSize_->text(), g.SymbolSize());
    if (symbol != g.SymbolSize()) g.SetSymbolSize(symbol);
    for (int i = 0; i < 2; ++i) g.SetPrinterShading(i, shading_[static_cast<std::size_t>(i)]->isChecked() ? 1 : 0);
    g.SetTimeScaleMode(timeScaleMode_->isChecked() ? 1 : 0);
    g.SetDepthScaleMode(depthScaleMode_->isChecked() ? 1 : 0);
    for (int i = 0; i < 8; ++i) g.SetGraphReset(i, FromQt(resets_[static_cast<std::size_t>(i)]->text()));
    g.SetGraphDaysList(FromQt(graphDays_->text()));
    for (int k = 0; k < 4; ++k) {
        g.SetGraphPosition(k, FromQt(positions_[static_cast<std::size_t>(k)]->text()));
        g.SetLegendPosition(k, FromQt(legends_[static_cast<std::size_t>(k)]->text()));
    }
    for (int i : {1, 2, 4, 5, 6}) g.SetDateFormat(i, FromQt(dateFormats_[static_cast<std::size_t>(i)]->text()));
    for (int n = 0; n < ColourCount; ++n) {
        if (colours_[static_cast<std::size_t>(n)] != loadedColours_[static_cast<std::size_t>(n)]) {
            g.SetColour(n, colours_[static_cast<std::size_t>(n)]);
        }
    }
    g.SetGlobalOptions(panel_->Options(g.GlobalOptions()));
    g.SaveGraphSettings();
}

}  // namespace terva
