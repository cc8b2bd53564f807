#pragma once
// A child window of the main window as the child-window set sees it: its
// content widget (named as the window, with its kind in the dynamic property
// "WindowType") in a sub-window of the main window's area. Registered while
// it exists; it goes with its sub-window.
#include <QObject>
#include <QPointer>
#include <QSize>

#include "runtime/ui/qt_forms.h"
#include "windows/child_windows.h"

#include "runtime/ui/qt_widgets_fwd.h"

namespace terva {

// Puts a sub-window at place (pixels of its area), in the normal state. A
// place smaller than the least size the window takes gets that size, as far
// as the area allows, and the window is moved back into the area rather than
// left reaching past its edge, out of reach; a tiling whose windows need
// more than the area lets them reach past it the way they follow one
// another, where the area's scroll bar reaches them.
void PlaceInsideArea(QMdiSubWindow& sub, const QRect& place, Qt::Orientations reachingPast = {});

// The least size a sub-window shows its content at, frame and title
// included: its content's own least where it sets one, else what its
// controls lay out. Given the sub-window's width, the height is the least
// at that width, for a content whose rows wrap.
QSize LeastPlace(const QMdiSubWindow& sub, int width = -1);

// The least height content shows whole at that width: one whose rows wrap
// (its layout has a height for its width) needs more when narrower.
int LeastContentHeight(const QWidget& content, int width);

// Keeps a content whose rows wrap at the least height its width needs, its
// sub-window grown to hold it where the area has room.
void KeepLeastHeightForWidth(QWidget& content);

// The control a window opens for work in (its grid, its graph) takes the
// keyboard when its sub-window is first made active: the main window's area
// gives it to the first control of the tab order, a box or a button, where
// the keys did nothing for the grid until it was clicked. A window hidden at
// its first activation gives it once it shows, and so does a window shown
// again after it was hidden (its "&Close"). Later activations keep the
// control the user left the keyboard in.
void OpensWorkingIn(QMdiSubWindow& sub, QWidget& work);

class QtChildWindow : public QObject, public IChildWindow {
    Q_OBJECT
public:
    QtChildWindow(QMdiSubWindow* sub, QWidget* content);
    ~QtChildWindow() override;

    // The child window of a sub-window; null for one made otherwise.
    static QtChildWindow* Of(QMdiSubWindow* sub);

    std::string Name() const override;
    int WindowType() const override;
    bool FormLoaded() const override;
    // Calls the content's slot MyRefresh(QString) when it has one.
    void MyRefresh(const std::string& reason) override;
    IForm& Form() override { return form_; }
    TwipRect Placement() const override;
    void MoveNormal(const TwipRect& place) override;
    void Hide() override;
    bool Unload() override;

    QMdiSubWindow* SubWindow() const { return sub_; }
    QWidget* Content() const { return content_; }

private:
    QPointer<QMdiSubWindow> sub_;
    QPointer<QWidget> content_;
    QtForm form_;
    bool registered_ = false;
};

}  // namespace terva
