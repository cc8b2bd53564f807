#pragma once
// The report writer's "Gauge", "Profile" and "Bucket" frames with their
// example pictures, for the picture output kind chosen in "Output to":
// every change of a setting is stored for that kind and redrawn at once.
#include <QWidget>
#include <array>

#include "reports/print/example_pictures.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}

class ExamplePicturesPanel : public QWidget {
    Q_OBJECT
public:
    explicit ExamplePicturesPanel(QWidget* parent = nullptr);

    // Draws 0 all, 1 the gauge, 2 the profile, 3 the bucket.
    void ShowExamples(int which);
    void SaveAndShowExamples(int which);
    void EnableExampleControls();
    ExamplePictures& Logic() { return logic_; }

    QButtonGroup* Opt_OutputTo = nullptr;
    std::array<QGroupBox*, 4> Frame_Gauge{};
    std::array<draw::QtPictureSurface*, 4> Pic_Example{};
    QButtonGroup* Opt_GaugeStyle = nullptr;
    QComboBox* Cmb_FuelOption = nullptr;
    QButtonGroup* Opt_GaugeRange = nullptr;
    QGroupBox* Frame_GaugeStyle = nullptr;
    QButtonGroup* Opt_GaugeScale = nullptr;
    std::array<QLineEdit*, 2> Txt_GaugeScale{};
    std::array<QCheckBox*, 8> Chk_GaugeOption{};
    std::array<QLineEdit*, 4> Txt_GaugeHeight{};
    std::array<QLineEdit*, 4> Txt_GaugeWidth{};
    QSlider* Slider_Current = nullptr;
    QButtonGroup* Opt_ProfileStyle = nullptr;
    QButtonGroup* Opt_ProfileScale = nullptr;
    std::array<QLineEdit*, 4> Txt_ProfileScale{};
    std::array<QCheckBox*, 10> Chk_ProfileOption{};
    std::array<QCheckBox*, 7> Chk_BucketOption{};
    QSlider* Slider_Bucket = nullptr;

private:
    // One frame a picture kind, in the order they stand.
    void BuildGaugeFrame();
    void BuildProfileFrame();
    void BuildBucketFrame();
    QVBoxLayout* PictureColumn(int n);
    void ConnectControls();
    void LoadSettings();
    void SaveSettings();
    void OutputKindChosen(int kind);
    ExampleChoices Choices() const;
    QWidget* Control(const std::string& name, int index) const;

    ExamplePictures logic_;
};

}  // namespace terva
