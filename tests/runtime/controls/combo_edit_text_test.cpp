#include "runtime/controls/combo_edit_text.h"

#include <gtest/gtest.h>

#include "base/kernel/errors.h"
#include "support/fake_controls.h"

namespace terva {
namespace {

using test::FakeListControl;

// The text goes in at the combo's caret, wherever that stands.
TEST(ComboEditTextTest, InsertsAtTheCombosCaret) {
    struct Case {
        int caret;
        const char* text;
    };
    const Case cases[] = {{0, "x.dwuGDWU*2"}, {4, "GDWUx.dwu*2"}, {-1, "GDWU*2x.dwu"}, {99, "GDWU*2x.dwu"}};
    for (const Case& c : cases) {
        FakeListControl combo(ListKind::ComboBox);
        combo.text = "GDWU*2";
        combo.selStart = c.caret;
        ComboEditText text(combo, "Cmb_DWUFormula");
        text.SetSelText("x.dwu");
        EXPECT_EQ(combo.text, c.text) << c.caret;
        EXPECT_EQ(text.Text(), c.text);
    }
}

// A combo's text has no visibility of its own: the caller's handler hears of it.
TEST(ComboEditTextTest, WhatAComboLacksIsAnError438) {
    FakeListControl combo(ListKind::ComboBox);
    ComboEditText text(combo, "Cmb_Limits");
    try {
        (void)text.Visible();
        FAIL() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), 438);
    }
}

}  // namespace
}  // namespace terva
