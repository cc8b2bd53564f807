#pragma once
// The caption routines over real Qt windows: a window's widgets and menu
// actions as captioned controls, each with its language ID in the dynamic
// property "Tag" and its index within a control array in "Index".
#include <QPointer>
#include <memory>
#include <vector>

#include "runtime/controls/controls.h"
#include "runtime/ui/qt_control_names.h"

class QObject;
class QWidget;

namespace terva {

class QtCaptionedControl : public ICaptionedControl {
public:
    explicit QtCaptionedControl(QObject* object);

    // Text boxes (line and text edits) are TextBox; the others as
    // ControlTypeOf tells them.
    ControlType Type() const override;
    std::string Name() const override;
    int Index() const override;
    std::string Tag() const override;
    std::string Caption() const override;
    void SetCaption(std::string_view text) override;
    std::string ToolTipText() const override;
    void SetToolTipText(std::string_view text) override;
    int TabCount() const override;
    std::string TabCaption(int tab) const override;
    void SetTabCaption(int tab, std::string_view text) override;
    void SetAppearance(int appearance) override;
    void SetBackStyle(int style) override;
    void SetBorderStyle(int style) override;
    void SetBackColor(std::int32_t colour) override;

private:
    QObject& Object() const;
    QPointer<QObject> object_;
};

// A window and its controls in creation order: buttons, check and option
// buttons, group boxes and plain frames, labels, text boxes, tab widgets,
// lists, combos and trees, then its menu actions. Qt's own parts of
// composite widgets (names starting "qt_", the edit of a combo box, the
// buttons of a tab bar) and unnamed actions are not controls of the window.
class QtControlTree : public IControlTree {
public:
    explicit QtControlTree(QWidget* window);

    std::string Name() const override;
    std::string Tag() const override;
    std::string Caption() const override;
    void SetCaption(std::string_view text) override;
    std::int32_t BackColor() const override;
    int ControlCount() const override;
    ICaptionedControl& Control(int index) override;

private:
    QWidget& Window() const;
    QPointer<QWidget> window_;
    std::vector<std::unique_ptr<QtCaptionedControl>> controls_;
};

// Translates a Qt window (LoadCaptions over its control tree).
void LoadCaptions(QWidget* window);

// Gives a widget or action its language ID; the texts it was made with show
// when the language file lacks the ID.
template <typename W>
W* WithTag(W* control, int id) {
    SetTag(control, id, TagAs::Number);
    return control;
}

}  // namespace terva
