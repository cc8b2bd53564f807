/*
 * Makes the root zone, depth and key widgets for a window and lays them out on pages.
 * MakeProfileWidgets comes first, since the other functions use the pointers it fills. The widgets
 * start as children of the owner and move to a page when its grid takes them, so building the same
 * page twice would pull them off the first one. The callbacks let a window add a widget of its own
 * to each zone or row.
 */
#include "editors/ui/profile_pages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

#include "draw/ui/qt_surfaces.h"
#include "editors/ui/named_widgets.h"
#include "runtime/ui/qt_control_names.h"

namespace terva {

using editor_widgets::Caption;
using editor_widgets::Edit;
using namespace site_crop_ids;
using editor_widgets::Label;

void ProfileWidgets::MakeProfileWidgets(QWidget* owner) {
    // 1 to 3 are the tops of the zones, 4 to 6 their bottoms, 7 and 8 the fields above and below
    // the picture.
    for (int i = 1; i <= 8; ++i) txt_RootZone[i] = Edit(owner, "txt_RootZone", i);
    for (int k = 1; k <= 16; ++k) {
        txt_Depth[k] = Edit(owner, "txt_Depth", k);
        txt_Horizon[k] = Edit(owner, "txt_Horizon", k);
        txt_KeydataName[k] = Edit(owner, "txt_KeydataName", k);
        txt_Formula[k] = Edit(owner, "txt_Formula", k);
        Cmb_Format[k] = new QComboBox(owner);
        Cmb_Format[k]->setObjectName("Cmb_Format");
        SetIndex(Cmb_Format[k], k);
        // Lets the user type a format the list does not hold.
        Cmb_Format[k]->setEditable(true);
        lbl_Depth[k] = Label(owner, "", "lbl_Depth", k);
        lbl_Key[k] = Label(owner, "", "lbl_Key", k);
    }
}

// The adapters object owns what it makes and c gets bare pointers, so adapters has to live as long
// as c is used.
void ProfileWidgets::BindProfile(EditorControls& adapters, ProfileControls& c) {
    for (int i = 1; i <= 8; ++i) {
        SetTag(txt_RootZone[i], "DEPTH");
        c.rootZone[i] = adapters.Text(txt_RootZone[i]);
    }
    for (int k = 1; k <= 16; ++k) {
        SetTag(txt_Depth[k], "DEPTH");
        c.depth[k] = adapters.Text(txt_Depth[k]);
        c.horizon[k] = adapters.Text(txt_Horizon[k]);
        c.keyName[k] = adapters.Text(txt_KeydataName[k]);
        c.formula[k] = adapters.Text(txt_Formula[k]);
        c.format[k] = adapters.List(Cmb_Format[k]);
    }
}

// The labels are made empty and without a language ID; the number shown is the widget's own index.
void ProfileWidgets::NumberProfileLabels() {
    for (int i = 1; i <= 16; ++i) {
        lbl_Depth[i]->setText(QString("Depth %1:").arg(i));
        lbl_Key[i]->setText(QString("Key %1:").arg(i));
    }
}

ProfilePage ProfileWidgets::RootZonesPage(const std::function<QWidget*(QWidget* page, int zone)>& underZone) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int k = 1; k <= 3; ++k)
        grid->addWidget(Caption(page, QString("Root Zone %1").arg(k), kRootZone + k - 1), 0, k);
    grid->addWidget(Caption(page, "Top", kTop), 1, 0);
    grid->addWidget(Caption(page, "Bottom", kBottom), 2, 0);
    for (int k = 1; k <= 3; ++k) {
        grid->addWidget(txt_RootZone[k], 1, k);
        // The bottom field lies three after the top one: zone 2 has its top in field 2 and its
        // bottom in field 5.
        grid->addWidget(txt_RootZone[k + 3], 2, k);
        // An empty function or a null result leaves the cell free.
        if (QWidget* w = underZone ? underZone(page, k) : nullptr) grid->addWidget(w, 3, k);
    }
    // Made here and not in MakeProfileWidgets, so Pic_Profile cannot be used before this page is
    // built.
    Pic_Profile = new draw::QtPictureSurface(page);
    Pic_Profile->setObjectName("Pic_Profile");
    SetIndex(Pic_Profile, 0);
    Pic_Profile->setMinimumSize(160, 160);
    auto* picture = new QGridLayout;
    picture->addWidget(Caption(page, "Top", kTop), 0, 0);
    picture->addWidget(txt_RootZone[7], 0, 1);
    picture->addWidget(Pic_Profile, 1, 0, 1, 2);
    picture->addWidget(Caption(page, "Bottom", kBottom), 2, 0);
    picture->addWidget(txt_RootZone[8], 2, 1);
    grid->addLayout(picture, 4, 0, 1, 4);
    grid->setRowStretch(4, 1);
    // The page has no parent yet; the caller has to hand it to a tab widget or another parent.
    return {page, grid};
}

ProfilePage ProfileWidgets::DepthsPage(const QString& depthHeading, int depthTag, const QString& horizonHeading,
                                       int horizonTag, const RowExtra& extra) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(1);
    // Two halves of eight depths side by side, each with the window's column.
    const int width = extra ? 4 : 3;
    for (int half = 0; half < 2; ++half) {
        grid->addWidget(Caption(page, depthHeading, depthTag), 0, half * width + 1);
        grid->addWidget(Caption(page, horizonHeading, horizonTag), 0, half * width + 2);
    }
    for (int k = 1; k <= 16; ++k) {
        // Depth 8 falls on row 8, column 0; depth 9 starts the second half on row 1, at column 4
        // when there is an extra widget and column 3 when there is none.
        const int r = 1 + (k - 1) % 8, col = (k - 1) / 8 * width;
        grid->addWidget(lbl_Depth[k], r, col);
        grid->addWidget(txt_Depth[k], r, col + 1);
        grid->addWidget(txt_Horizon[k], r, col + 2);
        if (QWidget* w = extra ? extra(page, k) : nullptr) grid->addWidget(w, r, col + 3);
    }
    grid->addWidget(Caption(page, "The depth that each reading will be taken at this site", kDepthsNote), 9, 0, 1,
                    2 * width);
    auto* note = Caption(page,
                         "The Horizon (or Depth number) is the number of the soil calibration equation that will be "
                         "used at this depth",
                         kHorizonNote);
    note->setWordWrap(true);
    grid->addWidget(note, 10, 0, 1, 2 * width);
    // Row 11 is empty and takes the spare height, which keeps the rows above close together.
    grid->setRowStretch(11, 1);
    return {page, grid};
}

ProfilePage ProfileWidgets::KeydataPage(const RowExtra& extra) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(1);
    grid->addWidget(Caption(page, "Name", kKeyName), 0, 1);
    grid->addWidget(Caption(page, "Format", kKeyFormat), 0, 2);
    grid->addWidget(Caption(page, "Formula", kKeyFormula), 0, 3);
    for (int k = 1; k <= 16; ++k) {
        // Row 0 holds the headings, so key k sits on row k and 17 is the first free row, which
        // takes the spare height.
        grid->addWidget(lbl_Key[k], k, 0);
        grid->addWidget(txt_KeydataName[k], k, 1);
        grid->addWidget(Cmb_Format[k], k, 2);
        grid->addWidget(txt_Formula[k], k, 3);
        if (QWidget* w = extra ? extra(page, k) : nullptr) grid->addWidget(w, k, 4);
    }
    grid->setRowStretch(17, 1);
    grid->setColumnStretch(3, 1);
    return {page, grid};
}

}  // namespace terva
