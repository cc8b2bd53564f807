#pragma once
// The "ReadingsExport" window (File, Print and Export, Readings), modal:
// readings of chosen seasons and sites printed, previewed, or written as
// delimited text to files or the clipboard.
#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "reports/readings_export/ui/season_site_frames.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}

class CProgress;
class IReadingsExportSeasons;
class ITextSink;
class QtComboBox;
class QtPictureBox;
class QtTextControl;
class ReadingsExportLogic;

// The clipboard as the text runs write it: emptied when a run opens it, its
// text set once when the run closes it.
std::unique_ptr<ITextSink> ClipboardTextSink();

class Frm_ReadingsExport : public QDialog, public SeasonSiteFrames {
    Q_OBJECT
public:
    explicit Frm_ReadingsExport(QWidget* parent = nullptr);
    ~Frm_ReadingsExport() override;

    // Each activation: the data folder and the sample (the lists too after
    // an editor was opened from here).
    void Activate();
    ReadingsExportLogic& Logic() { return *logic_; }

    QTabWidget* SSTab1 = nullptr;
    QButtonGroup* Opt_WhichColumn = nullptr;
    QLineEdit* txt_NumLatest = nullptr;
    std::array<QCheckBox*, 10> chk_PrintOption{};
    QCheckBox* chk_Keydata = nullptr;
    QCheckBox* Chk_PrintSN = nullptr;
    QCheckBox* Chk_ShowPWP = nullptr;
    QCheckBox* Chk_SitePerPage = nullptr;
    QCheckBox* Chk_OutputCounts = nullptr;
    std::array<QCheckBox*, 6> Chk_ShowGuides{};
    QComboBox* Cmb_Delimiter = nullptr;
    QLineEdit* txt_File = nullptr;
    QPushButton* Cmd_GetFile = nullptr;
    QPushButton* Cmd_Edit = nullptr;
    QButtonGroup* opt_FileOption = nullptr;
    QLabel* Lbl_SeasonDataFolder = nullptr;
    QLineEdit* txt_Font = nullptr;
    QLineEdit* txt_FontSize = nullptr;
    QPushButton* cmd_GetFont = nullptr;
    std::array<QLineEdit*, 6> Txt_margin{};
    std::array<QLineEdit*, 2> Txt_ColWidth{};
    draw::QtPictureSurface* Pic_Sample = nullptr;
    QtPictureBox* Pic_Status = nullptr;
    std::array<QPushButton*, 7> cmd_docmd{};

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* BuildSitesTab();
    QWidget* BuildColumnsTab();
    QWidget* BuildPageTab();
    QWidget* BuildTextTab();
    void Bind();
    void Connect();
    // The choices into the widgets, their handlers resting.
    void ShowChoices();
    // The widgets into the choices.
    void Take();
    void SetButtons(bool running, const std::string& closeCaption);
    int CheckedSeason() const;

    std::unique_ptr<IReadingsExportSeasons> seasons_;
    std::unique_ptr<ReadingsExportLogic> logic_;
    std::unique_ptr<CProgress> progress_;
    std::unique_ptr<QtComboBox> delimiters_;
    std::vector<std::unique_ptr<QtTextControl>> boxes_;
    bool activated_ = false;
    int returnReason_ = 0;
};

void ShowReadingsExport(QWidget* parent);

}  // namespace terva
