/*
 * Answers a request to read or set the text's visibility, or to read its back colour, by raising
 * ErrNoSuchProperty with the control's name.
 */
#include "runtime/controls/combo_edit_text.h"

#include "base/kernel/errors.h"
#include "runtime/controls/forms.h"

namespace terva {

bool ComboEditText::Visible() const { Raise(ErrNoSuchProperty, "No Visible of the combo's text " + name_); }

void ComboEditText::SetVisible(bool) { Raise(ErrNoSuchProperty, "No Visible of the combo's text " + name_); }

std::int32_t ComboEditText::BackColor() const { Raise(ErrNoSuchProperty, "No BackColor of the combo's text " + name_); }

}  // namespace terva
