#pragma once
// The Root Zones, Depths and Keydata pages the site editor and the crop
// editor both show: their widgets under the names their captions and the
// logic's tags find them by, the pages laid out, and the boxes bound to the
// logic and to its change and focus-leave handlers. A window adds its own
// column (copy boxes, keydata results) through the pages' hooks.
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <functional>

#include "editors/profile_controls.h"
#include "editors/ui/editor_controls.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

namespace draw {
class QtPictureSurface;
}

// A page and its grid, for what the window places after the shared rows.
struct ProfilePage {
    QWidget* page = nullptr;
    QGridLayout* grid = nullptr;
};

class ProfileWidgets {
public:
    QLineEdit* txt_RootZone[9] = {};  // 1 to 8
    QLineEdit* txt_Depth[17] = {};    // 1 to 16, as the rest
    QLineEdit* txt_Horizon[17] = {};
    QLineEdit* txt_KeydataName[17] = {};
    QLineEdit* txt_Formula[17] = {};
    QComboBox* Cmb_Format[17] = {};
    QLabel* lbl_Depth[17] = {};
    QLabel* lbl_Key[17] = {};
    draw::QtPictureSurface* Pic_Profile = nullptr;

protected:
    // A widget for one depth or keydata row's own column, or null.
    using RowExtra = std::function<QWidget*(QWidget* page, int k)>;

    void MakeProfileWidgets(QWidget* owner);
    // Tags the depth boxes and hands every box to the logic's controls.
    void BindProfile(EditorControls& adapters, ProfileControls& c);
    // The row captions, which the language file does not hold.
    void NumberProfileLabels();

    // Zones 1 to 3 on top, an extra row under them, then the profile picture.
    ProfilePage RootZonesPage(const std::function<QWidget*(QWidget* page, int zone)>& underZone = {});
    // Each window heads the columns with words of its own, by language ID.
    ProfilePage DepthsPage(const QString& depthHeading, int depthTag, const QString& horizonHeading, int horizonTag,
                           const RowExtra& extra = {});
    ProfilePage KeydataPage(const RowExtra& extra = {});

    // The root-zone and depth boxes check their values as they change and
    // when they lose the focus; the other boxes only mark the record edited.
    template <class Logic>
    void ConnectProfile(QObject* context, EditorControls& adapters, Logic& logic) {
        for (int i = 1; i <= 8; ++i) {
            QObject::connect(txt_RootZone[i], &QLineEdit::textEdited, context,
                             [&logic, i] { logic.RootZoneChange(i); });
            adapters.OnLeave(txt_RootZone[i], [&logic, i] { logic.RootZoneLostFocus(i); });
        }
        for (int k = 1; k <= 16; ++k) {
            QObject::connect(txt_Depth[k], &QLineEdit::textEdited, context, [&logic, k] { logic.DepthChange(k); });
            adapters.OnLeave(txt_Depth[k], [&logic, k] { logic.DepthLostFocus(k); });
            for (QLineEdit* e : {txt_Horizon[k], txt_KeydataName[k], txt_Formula[k]})
                QObject::connect(e, &QLineEdit::textEdited, context, [&logic] { logic.PlainChange(); });
        }
    }
};

}  // namespace terva
