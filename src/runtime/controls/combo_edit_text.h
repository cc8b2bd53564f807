#pragma once
// A combo box's edit text as a text control, for the routines that write into
// one text: a chooser puts the name it picked at the combo's caret. What a
// combo lacks (visibility, a back colour read back) throws VbError 438.
#include <string>

#include "runtime/controls/controls.h"
#include "runtime/controls/text_controls.h"

namespace terva {

class ComboEditText : public ITextControl {
public:
    ComboEditText(IListControl& combo, std::string name) : combo_(combo), name_(std::move(name)) {}

    TextControlKind Kind() const override { return TextControlKind::ComboBox; }
    std::string Name() const override { return name_; }
    std::string Tag() const override { return {}; }
    std::string Text() const override { return combo_.Text(); }
    void SetText(std::string_view text) override { combo_.SetText(text); }
    bool Visible() const override;
    void SetVisible(bool visible) override;
    std::int32_t BackColor() const override;
    void SetBackColor(std::int32_t colour) override { combo_.SetBackColor(colour); }
    void SetToolTipText(std::string_view text) override { combo_.SetToolTipText(text); }
    int SelStart() const override { return combo_.SelStart(); }
    void SetSelText(std::string_view text) override { combo_.SetSelText(text); }

private:
    IListControl& combo_;
    std::string name_;
};

}  // namespace terva
