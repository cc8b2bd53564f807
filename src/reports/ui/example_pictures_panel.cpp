#include "reports/ui/example_pictures_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "base/kernel/errors.h"
#include "draw/ui/qt_surfaces.h"
#include "runtime/ui/qt_control_names.h"
#include "runtime/ui/qt_text.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"

namespace terva {

namespace {

QButtonGroup* Options(QWidget* parent, QBoxLayout* layout, const char* name,
                      std::initializer_list<const char*> captions) {
    auto* group = new QButtonGroup(parent);
    group->setObjectName(name);
    int index = 0;
    for (const char* caption : captions) {
        auto* button = Element(new QRadioButton(caption, parent), name, index);
        group->addButton(button, index++);
        layout->addWidget(button);
    }
    return group;
}

QLineEdit* SizeBox(QWidget* parent, const char* name, int index) {
    auto* box = Element(new QLineEdit(parent), name, index);
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance("00.00") + 16);
    return box;
}

void Choose(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

}  // namespace

ExamplePicturesPanel::ExamplePicturesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("Frame_Examples");
    auto* top = new QVBoxLayout(this);

    auto* outputBox = Named(new QGroupBox("Output to", this), "Frame_OutputTo");
    auto* outputRow = new QHBoxLayout(outputBox);
    Opt_OutputTo = Options(outputBox, outputRow, "Opt_OutputTo", {"P&rinter", "&Web", "&KML Icon", "&Graph report"});
    top->addWidget(outputBox);

    auto* frames = new QHBoxLayout;
    top->addLayout(frames);
    const char* titles[] = {"", "Gauge", "Profile", "Bucket"};
    for (int n = 1; n <= 3; ++n) {
        Frame_Gauge[n] = Element(new QGroupBox(titles[n], this), "Frame_Gauge", n);
        Pic_Example[n] = Element(new draw::QtPictureSurface(Frame_Gauge[n]), "Pic_Example", n);
        Pic_Example[n]->setMinimumSize(n == 2 ? 60 : 40, 40);
        Txt_GaugeHeight[n] = SizeBox(Frame_Gauge[n], "Txt_GaugeHeight", n);
        Txt_GaugeWidth[n] = SizeBox(Frame_Gauge[n], "Txt_GaugeWidth", n);
        frames->addWidget(Frame_Gauge[n]);
    }

    BuildGaugeFrame();
    BuildProfileFrame();
    BuildBucketFrame();
    top->addStretch();

    // Settings load.
    logic_.settingUp = true;
    Choose(Opt_OutputTo, picture_output::Printer);
    LoadSettings();
    logic_.SetCurrentSliderValue(250);
    Slider_Current->setValue(logic_.currentPosition);
    Slider_Bucket->setValue(logic_.bucketPosition);
    logic_.settingUp = false;

    ConnectControls();
    Slider_Current->setToolTip(ToQt(logic_.CurrentSliderText()));
    Slider_Bucket->setToolTip(ToQt(logic_.BucketSliderText()));
    ShowExamples(0);
}

// A picture with its height and width below it.
QVBoxLayout* ExamplePicturesPanel::PictureColumn(int n) {
    auto* picture = new QVBoxLayout;
    picture->addWidget(Pic_Example[n]);
    auto* size = new QFormLayout;
    size->addRow("h:", Txt_GaugeHeight[n]);
    size->addRow("w:", Txt_GaugeWidth[n]);
    picture->addLayout(size);
    picture->addStretch();
    return picture;
}

void ExamplePicturesPanel::BuildGaugeFrame() {
    QGroupBox* f = Frame_Gauge[1];
    auto* grid = new QGridLayout(f);
    auto* styles = new QVBoxLayout;
    Opt_GaugeStyle = Options(f, styles, "Opt_GaugeStyle", {"Sentek", "Fuel", "Fuel2", "Fuel3", "Simple"});
    Cmb_FuelOption = Named(new QComboBox(f), "Cmb_FuelOption");
    // Where the fuel gauge's water column stands in its bar.
    const char* columns[] = {"Full width", "Middle", "Right"};
    for (int n = 0; n < 3; ++n) Cmb_FuelOption->addItem(columns[n], n);
    styles->addWidget(Cmb_FuelOption);
    grid->addLayout(styles, 0, 0);
    auto* range = new QVBoxLayout;
    Opt_GaugeRange = Options(f, range, "Opt_GaugeRange", {"Full/Refill", "Full/Pwp"});
    Frame_GaugeStyle = Element(new QGroupBox("Height", f), "Frame_GaugeStyle", 4);
    auto* height = new QVBoxLayout(Frame_GaugeStyle);
    Opt_GaugeScale = Options(Frame_GaugeStyle, height, "Opt_GaugeScale", {"Same", "Scale"});
    for (int n = 0; n < 2; ++n) {
        Txt_GaugeScale[n] = SizeBox(Frame_GaugeStyle, "Txt_GaugeScale", n);
        height->addWidget(Txt_GaugeScale[n]);
    }
    range->addWidget(Frame_GaugeStyle);
    grid->addLayout(range, 0, 1);
    auto* checks = new QVBoxLayout;
    const std::pair<int, const char*> options[] = {
        {3, "Values"}, {4, "Labels"}, {5, "Units"}, {6, "Value"}, {7, "Marker"}};
    for (const auto& [index, caption] : options) {
        Chk_GaugeOption[index] = Element(new QCheckBox(caption, f), "Chk_GaugeOption", index);
        checks->addWidget(Chk_GaugeOption[index]);
    }
    grid->addLayout(checks, 0, 2);
    grid->addLayout(PictureColumn(1), 0, 3);
    Slider_Current = Named(new QSlider(Qt::Vertical, f), "Slider_Current");
    Slider_Current->setRange(ExamplePictures::kSliderMinimum, ExamplePictures::kSliderMaximum);
    // Position 0 at the top: the fullest amount.
    Slider_Current->setInvertedAppearance(true);
    grid->addWidget(Slider_Current, 0, 4);
}

void ExamplePicturesPanel::BuildProfileFrame() {
    QGroupBox* f = Frame_Gauge[2];
    auto* grid = new QGridLayout(f);
    auto* styles = new QVBoxLayout;
    Opt_ProfileStyle = Options(f, styles, "Opt_ProfileStyle", {"Changes", "VSW"});
    Opt_ProfileScale = Options(f, styles, "Opt_ProfileScale", {"Same scale", "Same scale, centred", "Auto scale"});
    auto* scales = new QHBoxLayout;
    for (int n = 0; n < 4; ++n) {
        Txt_ProfileScale[n] = SizeBox(f, "Txt_ProfileScale", n);
        scales->addWidget(Txt_ProfileScale[n]);
    }
    styles->addLayout(scales);
    grid->addLayout(styles, 0, 0);
    auto* checks = new QVBoxLayout;
    const std::pair<int, const char*> options[] = {{3, "mm change"}, {5, "Units"},  {6, "Arrows"},
                                                   {7, "Top"},       {8, "Depths"}, {9, "Zones"}};
    for (const auto& [index, caption] : options) {
        Chk_ProfileOption[index] = Element(new QCheckBox(caption, f), "Chk_ProfileOption", index);
        checks->addWidget(Chk_ProfileOption[index]);
    }
    grid->addLayout(checks, 0, 1);
    grid->addLayout(PictureColumn(2), 0, 2);
}

void ExamplePicturesPanel::BuildBucketFrame() {
    QGroupBox* f = Frame_Gauge[3];
    auto* grid = new QGridLayout(f);
    Chk_BucketOption[6] = Element(new QCheckBox("Value", f), "Chk_BucketOption", 6);
    grid->addWidget(Chk_BucketOption[6], 0, 0);
    grid->addLayout(PictureColumn(3), 0, 1);
    Slider_Bucket = Named(new QSlider(Qt::Vertical, f), "Slider_Bucket");
    Slider_Bucket->setRange(ExamplePictures::kSliderMinimum, ExamplePictures::kSliderMaximum);
    Slider_Bucket->setInvertedAppearance(true);
    grid->addWidget(Slider_Bucket, 0, 2);
}

void ExamplePicturesPanel::ConnectControls() {
    connect(Opt_OutputTo, &QButtonGroup::idClicked, this, [this](int kind) { OutputKindChosen(kind); });
    for (auto [group, which] :
         {std::pair{Opt_GaugeStyle, 1}, std::pair{Opt_GaugeRange, 1}, std::pair{Opt_GaugeScale, 1},
          std::pair{Opt_ProfileStyle, 2}, std::pair{Opt_ProfileScale, 2}}) {
        connect(group, &QButtonGroup::idToggled, this, [this, which = which](int, bool on) {
            if (on) SaveAndShowExamples(which);
        });
    }
    connect(Cmb_FuelOption, &QComboBox::currentIndexChanged, this, [this](int) { SaveAndShowExamples(1); });
    for (QCheckBox* box : Chk_GaugeOption) {
        if (box) connect(box, &QCheckBox::toggled, this, [this](bool) { SaveAndShowExamples(1); });
    }
    for (QCheckBox* box : Chk_ProfileOption) {
        if (box) connect(box, &QCheckBox::toggled, this, [this](bool) { SaveAndShowExamples(2); });
    }
    connect(Chk_BucketOption[6], &QCheckBox::toggled, this, [this](bool) { SaveAndShowExamples(3); });
    for (int n = 1; n <= 3; ++n) {
        for (QLineEdit* box : {Txt_GaugeHeight[n], Txt_GaugeWidth[n]}) {
            connect(box, &QLineEdit::editingFinished, this, [this, n] { SaveAndShowExamples(n); });
        }
    }
    for (QLineEdit* box : Txt_GaugeScale)
        connect(box, &QLineEdit::editingFinished, this, [this] { SaveAndShowExamples(1); });
    for (QLineEdit* box : Txt_ProfileScale)
        connect(box, &QLineEdit::editingFinished, this, [this] { SaveAndShowExamples(2); });
    connect(Slider_Current, &QSlider::valueChanged, this, [this](int position) {
        logic_.currentPosition = position;
        Slider_Current->setToolTip(ToQt(logic_.CurrentSliderText()));
        ShowExamples(1);
    });
    connect(Slider_Bucket, &QSlider::valueChanged, this, [this](int position) {
        logic_.bucketPosition = position;
        Slider_Bucket->setToolTip(ToQt(logic_.BucketSliderText()));
        ShowExamples(3);
    });
}

ExampleChoices ExamplePicturesPanel::Choices() const {
    ExampleChoices c;
    c.outputKind = std::max(0, Opt_OutputTo->checkedId());
    c.profileStyle = std::max(0, Opt_ProfileStyle->checkedId());
    c.profileScale = std::max(0, Opt_ProfileScale->checkedId());
    c.gaugeStyle = std::max(0, Opt_GaugeStyle->checkedId());
    c.gaugeHeight = std::max(0, Opt_GaugeScale->checkedId());
    return c;
}

QWidget* ExamplePicturesPanel::Control(const std::string& name, int index) const {
    for (QWidget* w : findChildren<QWidget*>(ToQt(name))) {
        const QVariant i = w->property("Index");
        if ((index < 0 && !i.isValid()) || (i.isValid() && i.toInt() == index)) return w;
    }
    return nullptr;
}

void ExamplePicturesPanel::EnableExampleControls() {
    Guarded("FExport: EnableExampleControls", [this] {
        for (const ExampleControl& c : ExampleControlStates(Choices())) {
            QWidget* w = Control(c.name, c.index);
            if (!w) continue;
            w->setEnabled(c.enabled);
            w->setVisible(c.visible);
        }
    });
}

void ExamplePicturesPanel::ShowExamples(int which) {
    if (logic_.settingUp) return;
    Guarded("FExport: ShowExamples", [this, which] {
        EnableExampleControls();
        logic_.choices = Choices();
        // The crop type of the site the user stands on, when one is open.
        if (Seasons().Sites().Count() > 0) {
            logic_.cropTypes = {static_cast<std::int16_t>(Seasons().Sites().CropType(0)),
                                static_cast<std::int16_t>(Seasons().Sites().CropType(1))};
        }
        if (which == 0 || which == 1) logic_.PlotExampleGauge(*Pic_Example[1]);
        if (which == 0 || which == 2) logic_.PlotExampleProfile(*Pic_Example[2]);
        if (which == 0 || which == 3) logic_.PlotExampleBucket(*Pic_Example[3]);
        for (int n = 1; n <= 3; ++n) Pic_Example[n]->update();
    });
}

void ExamplePicturesPanel::SaveAndShowExamples(int which) {
    if (logic_.settingUp) return;
    SaveSettings();
    ShowExamples(which);
}

void ExamplePicturesPanel::OutputKindChosen(int kind) {
    if (logic_.settingUp) return;
    // The frames show the new kind's own settings.
    SaveSettings();
    logic_.choices.outputKind = kind;
    logic_.settingUp = true;
    LoadSettings();
    logic_.settingUp = false;
    EnableExampleControls();
    ShowExamples(0);
}

void ExamplePicturesPanel::LoadSettings() {
    const int kind = std::max(0, Opt_OutputTo->checkedId());
    const ExampleSettings s = LoadExampleSettings(kind);
    Choose(Opt_GaugeStyle, s.gaugeStyle);
    Choose(Opt_GaugeScale, s.gaugeScale);
    Choose(Opt_GaugeRange, s.gaugeRange);
    Cmb_FuelOption->setCurrentIndex(Cmb_FuelOption->findData(s.fuelOption));
    for (int w = 3; w <= 7; ++w) Chk_GaugeOption[w]->setChecked(s.gaugeOptions[w]);
    for (int w = 0; w < 2; ++w) Txt_GaugeScale[w]->setText(ToQt(s.gaugeScaleText[w]));
    Choose(Opt_ProfileStyle, s.profileStyle);
    Choose(Opt_ProfileScale, s.profileScale);
    for (int w : {3, 5, 6, 7, 8, 9}) Chk_ProfileOption[w]->setChecked(s.profileOptions[w]);
    for (int w = 0; w < 4; ++w) Txt_ProfileScale[w]->setText(ToQt(s.profileScaleText[w]));
    Chk_BucketOption[6]->setChecked(s.bucketValue);
    Txt_GaugeHeight[1]->setText(ToQt(s.gaugeHeight));
    Txt_GaugeWidth[1]->setText(ToQt(s.gaugeWidth));
    Txt_GaugeHeight[2]->setText(ToQt(s.profileHeight));
    Txt_GaugeWidth[2]->setText(ToQt(s.profileWidth));
    Txt_GaugeHeight[3]->setText(ToQt(s.bucketHeight));
    Txt_GaugeWidth[3]->setText(ToQt(s.bucketWidth));
}

void ExamplePicturesPanel::SaveSettings() {
    Guarded("FExport: ControlsSave", [this] {
        ExampleSettings s;
        s.gaugeStyle = std::max(0, Opt_GaugeStyle->checkedId());
        s.gaugeScale = std::max(0, Opt_GaugeScale->checkedId());
        s.gaugeRange = std::max(0, Opt_GaugeRange->checkedId());
        s.fuelOption = Cmb_FuelOption->currentData().toInt();
        for (int w = 3; w <= 7; ++w) s.gaugeOptions[w] = Chk_GaugeOption[w]->isChecked();
        for (int w = 0; w < 2; ++w) s.gaugeScaleText[w] = FromQt(Txt_GaugeScale[w]->text());
        s.profileStyle = std::max(0, Opt_ProfileStyle->checkedId());
        s.profileScale = std::max(0, Opt_ProfileScale->checkedId());
        for (int w : {3, 5, 6, 7, 8, 9}) s.profileOptions[w] = Chk_ProfileOption[w]->isChecked();
        for (int w = 0; w < 4; ++w) s.profileScaleText[w] = FromQt(Txt_ProfileScale[w]->text());
        s.bucketValue = Chk_BucketOption[6]->isChecked();
        s.gaugeHeight = FromQt(Txt_GaugeHeight[1]->text());
        s.gaugeWidth = FromQt(Txt_GaugeWidth[1]->text());
        s.profileHeight = FromQt(Txt_GaugeHeight[2]->text());
        s.profileWidth = FromQt(Txt_GaugeWidth[2]->text());
        s.bucketHeight = FromQt(Txt_GaugeHeight[3]->text());
        s.bucketWidth = FromQt(Txt_GaugeWidth[3]->text());
        SaveExampleSettings(logic_.choices.outputKind, s);
    });
}

}  // namespace terva
