#pragma once
// A control that shows one text, as the formatted value box and the file,
// colour and font choosers see it: a text box, a combo box, a label, a
// picture box or another control. Qt widgets implement it in the windows,
// fakes in tests. A control that lacks what is asked of it throws VbError 438
// (ErrNoSuchProperty); one whose widget is gone throws 91.
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

enum class TextControlKind { TextBox, ComboBox, Label, PictureBox, Other };

class ITextControl {
public:
    virtual ~ITextControl() = default;
    virtual TextControlKind Kind() const = 0;
    virtual std::string Name() const = 0;
    virtual std::string Tag() const = 0;
    // The text of a text box or combo box; the caption of any other control.
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // RGB, red in the low byte.
    virtual std::int32_t BackColor() const = 0;
    virtual void SetBackColor(std::int32_t colour) = 0;
    virtual void SetToolTipText(std::string_view text) = 0;
    // The caret of an editable text (a byte position from 0) and replacing
    // the selection (none: inserting at the caret), leaving the caret after
    // the new text.
    virtual int SelStart() const = 0;
    virtual void SetSelText(std::string_view text) = 0;
};

}  // namespace terva
