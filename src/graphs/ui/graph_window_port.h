#pragma once
// What the style editor, the report editor and the other graph tools ask of
// the graph window: redraw, clear, draw a report, the stacked-scales window
// and the graph pop-up menu. With no graph window open every call but the
// stacked-scales window does nothing; the graph window puts itself in place
// while it is loaded.
#include <functional>
#include <string>

class QWidget;

namespace terva {

class IGraphWindowPort {
public:
    virtual ~IGraphWindowPort() = default;
    // The graph window redraws its graphs; the reason is only traced.
    virtual void MyRefresh(const std::string& reason) {}
    virtual void ClearGraph() {}
    // Draws the named report over the graph picture.
    virtual void ShowReport(const std::string& report) {}
    // Draws one item of the current report again, outlined.
    virtual void HighLightItem(int item) {}
    // The stacked-scales window, modal over the parent; with no graph window
    // through the opener below.
    virtual void ShowStack(QWidget* parent);
    virtual void ShowPopUpMenu() {}
    // True while the graph window is the active window.
    virtual bool Active() const { return false; }
};

// The graph window's port, or one that does nothing.
IGraphWindowPort& GraphWindowPort();
// Null puts the one that does nothing back.
void SetGraphWindowPort(IGraphWindowPort* port);
// How the stacked-scales window opens, set by the layer that holds it: the
// style editor's "Stack" needs no graph window.
void SetStackWindowOpener(std::function<void(QWidget*)> open);

}  // namespace terva
