/*
 * Builds the tab strip shared by the site and crop editors from pages the caller has already made.
 */
#include "editors/ui/site_crop_widgets.h"

#include <QTabWidget>

#include "editors/ui/editor_form.h"

namespace terva {

QTabWidget* SiteCropWidgets::SiteCropTabs(QWidget* owner, int tag, const Pages& pages, const char* ownCaption) {
    // List order is tab order, so ownCaption's page comes last; the other seven captions are fixed
    // here.
    return EditorTabs(owner, tag,
                      {{pages.main, "Main"},
                       {pages.irrigations, "Irrigations"},
                       {pages.rootZones, "Root Zones"},
                       {pages.depths, "Depths"},
                       {pages.keydata, "Keydata"},
                       {pages.files, "FilesEtc"},
                       {pages.associated, "Associated sites"},
                       {pages.own, ownCaption}});
}

}  // namespace terva
