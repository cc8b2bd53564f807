#include "windows/graphs/ui/frm_stack.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "draw/styles/plot_styles.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/system/owner.h"
#include "runtime/ui/qt_captions.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_forms.h"
#include "runtime/ui/qt_text.h"
#include "windows/ui/qt_window_input.h"

namespace terva {

namespace {
constexpr int kFormTag = 28500;
}

frm_Stack::frm_Stack(QWidget* parent) : QDialog(parent), logic_(std::make_unique<FrmStackLogic>(PlotStyles())) {
    setObjectName(QStringLiteral("frm_Stack"));
    SetTag(this, kFormTag);
    setWindowTitle(QStringLiteral("Stack VSW scales"));
    auto* outer = new QHBoxLayout(this);
    lst_Styles = Named(new QListWidget(this), "lst_Styles", 28501);
    lst_Styles->setMinimumWidth(180);
    outer->addWidget(lst_Styles, 1);

    auto* side = new QVBoxLayout;
    auto* boxes = new QGridLayout;
    static const char* const captions[] = {
        "Maximum VSW:", "Minimum VSW:", "VSW1 Positiion top:", "VSW8 Positiion bottom:"};
    for (int i = 0; i < 4; ++i) {
        auto* label = Element(new QLabel(QString::fromLatin1(captions[i]), this), "lbl_Box", i, 28502 + i);
        auto* box = new QLineEdit(this);
        if (i < 2) {
            Txt_VSW[static_cast<std::size_t>(i)] = Element(box, "Txt_VSW", i);
        } else {
            Txt_RelativePosition[static_cast<std::size_t>(i - 2)] = Element(box, "Txt_RelativePosition", i - 2);
            connect(box, &QLineEdit::editingFinished, this, [this] { EnableAndDraw(); });
        }
        label->setBuddy(box);
        boxes->addWidget(label, i, 0);
        boxes->addWidget(box, i, 1);
    }
    side->addLayout(boxes);
    // The column captions over the read-outs; the read-outs stand in a pane
    // beside the preview at the heights of their values.
    auto* figures = new QGridLayout;
    Lbl_WhichAxis = Named(new QLabel(this), "Lbl_WhichAxis");
    figures->addWidget(Lbl_WhichAxis, 0, 0);
    lbl_PositionCaption = Named(new QLabel(QStringLiteral("Position"), this), "lbl_Position", 28506);
    lbl_VSWCaption = Named(new QLabel(QStringLiteral("VSW"), this), "lbl_VSWCaption", 28507);
    figures->addWidget(lbl_PositionCaption, 0, 1);
    figures->addWidget(lbl_VSWCaption, 0, 2);
    pic_Readouts = new QWidget(this);
    pic_Readouts->setObjectName(QStringLiteral("pic_Readouts"));
    for (int i = 0; i < 2; ++i) {
        Lbl_RelativePosition[static_cast<std::size_t>(i)] = Element(new QLabel(this), "Lbl_RelativePosition", i);
        Lbl_VSW[static_cast<std::size_t>(i)] = Element(new QLabel(this), "Lbl_VSW", i);
    }
    Pic_Graph = new draw::QtPictureSurface(this);
    Named(Pic_Graph, "Pic_Graph");
    Pic_Graph->setMinimumSize(260, 220);
    Pic_Graph->installEventFilter(this);
    // Half a read-out's height above the picture, for one at the top.
    figures->setVerticalSpacing(Lbl_WhichAxis->sizeHint().height() / 2 + 4);
    pic_Readouts->setMinimumWidth(2 * QFontMetrics(font()).horizontalAdvance(QStringLiteral("0000.0  ")));
    figures->addWidget(pic_Readouts, 1, 0, 1, 3);
    figures->addWidget(Pic_Graph, 1, 3);
    figures->setColumnStretch(3, 1);
    figures->setRowStretch(1, 1);
    side->addLayout(figures, 1);
    auto* buttons = new QHBoxLayout;
    static const char* const commands[] = {"&Close", "Stack", "", "Help"};
    for (int i : {1, 0, 3}) {
        auto* b = Element(new QPushButton(QString::fromLatin1(commands[i]), this), "Cmd_Command", i, 28508 + i);
        Cmd_Command[static_cast<std::size_t>(i)] = b;
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            fb_Loading = true;
            if (i == 0) {
                reject();
            } else if (i == 1) {
                BoxesToLogic();
                if (logic_->StackScales()) {
                    stacked_ = true;
                    logic_->DrawStack(Pic_Graph->Dev());
                    // The clicked style's figures are the stacked ones now.
                    if (lst_Styles->currentRow() >= 0) {
                        ShowStyleScale(lst_Styles->currentRow());
                        PlaceReadouts();
                    }
                }
                Pic_Graph->update();
            } else {
                ShowHelp("graphstyles/stack.htm");
            }
            fb_Loading = false;
        });
    }
    Cmd_Command[1]->setDefault(true);
    side->addLayout(buttons);
    outer->addLayout(side, 2);

    connect(lst_Styles, &QListWidget::currentRowChanged, this, [this](int row) {
        if (fb_Loading) return;
        ShowStyleScale(row);
        EnableAndDraw();
        PlaceReadouts();
    });
    connect(lst_Styles, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (fb_Loading) return;
        const int row = lst_Styles->row(item);
        logic_->entries.at(static_cast<std::size_t>(row)).ticked = item->checkState() == Qt::Checked;
        EnableAndDraw();
        // The bottom VSW read-out stands by the bottom position once a style
        // is ticked again.
        PlaceReadouts();
    });
    LoadCaptions(this);
    logic_->Controls_Load();
    for (std::size_t i = 0; i < 2; ++i) {
        Txt_VSW[i]->setText(ToQt(logic_->boxes[i]));
        Txt_RelativePosition[i]->setText(ToQt(logic_->boxes[i + 2]));
    }
    fb_Loading = false;
}

frm_Stack::~frm_Stack() = default;

void frm_Stack::ShowStyleScale(int row) {
    const auto f = logic_->ShowStyleScale(row);
    Lbl_WhichAxis->setText(QString::number(f.whichAxis));
    Lbl_RelativePosition[0]->setText(ToQt(f.relativeMax));
    Lbl_RelativePosition[1]->setText(ToQt(f.relativeMin));
    Lbl_VSW[0]->setText(ToQt(f.scaleMax));
    Lbl_VSW[1]->setText(ToQt(f.scaleMin));
}

void frm_Stack::BoxesToLogic() {
    for (std::size_t i = 0; i < 2; ++i) {
        logic_->boxes[i] = Txt_VSW[i]->text().toStdString();
        logic_->boxes[i + 2] = Txt_RelativePosition[i]->text().toStdString();
    }
}

void frm_Stack::PlaceReadouts() {
    const int height = Lbl_RelativePosition[0]->sizeHint().height();
    const int top = Pic_Graph->mapTo(this, QPoint(0, 0)).y();
    const StackReadoutTops tops =
        PlaceStackReadouts(top, Pic_Graph->height(), height, Lbl_RelativePosition[0]->text().toStdString(),
                           Lbl_RelativePosition[1]->text().toStdString(), logic_->TickedCount() > 0, Lbl_VSW[1]->y());
    const int positionX = lbl_PositionCaption->mapTo(this, QPoint(0, 0)).x();
    const int vswX = lbl_VSWCaption->mapTo(this, QPoint(0, 0)).x();
    for (std::size_t i = 0; i < 2; ++i) {
        Lbl_RelativePosition[i]->adjustSize();
        Lbl_VSW[i]->adjustSize();
        Lbl_RelativePosition[i]->move(positionX, static_cast<int>(std::lround(tops.relativeTop[i])));
        Lbl_VSW[i]->move(vswX, static_cast<int>(std::lround(tops.vswTop[i])));
    }
}

void frm_Stack::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceReadouts();
}

bool frm_Stack::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Pic_Graph && event->type() == QEvent::Resize && activated_) {
        // The picture takes its new size first: drawn before it, the preview
        // went into the old picture and sat in its corner.
        static_cast<QObject*>(Pic_Graph)->event(event);
        logic_->DrawStack(Pic_Graph->Dev());
        Pic_Graph->update();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frm_Stack::EnableAndDraw() {
    BoxesToLogic();
    Cmd_Command[1]->setEnabled(logic_->StackEnabled());
    logic_->DrawStack(Pic_Graph->Dev());
    Pic_Graph->update();
}

void frm_Stack::Activate() {
    fb_Loading = true;
    logic_->LoadNavigation();
    lst_Styles->clear();
    for (const StackEntry& e : logic_->entries) {
        auto* item = new QListWidgetItem(ToQt(e.name), lst_Styles);
        item->setData(Qt::UserRole, e.style);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.ticked ? Qt::Checked : Qt::Unchecked);
    }
    fb_Loading = false;
    EnableAndDraw();
}

void frm_Stack::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    Activate();
}

void frm_Stack::done(int result) {
    BoxesToLogic();
    logic_->Controls_Save();
    QDialog::done(result);
}

bool ShowStackWindow(QWidget* parent) {
    frm_Stack window(parent);
    window.exec();
    return window.Stacked();
}

}  // namespace terva
