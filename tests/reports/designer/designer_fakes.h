/*
 * Holds one object per designer control and hands their addresses to the code being tested. The
 * constructor fills the lists that need codes to choose from, and Controls() gathers the addresses
 * of the members in a DesignerControls. A test and the editing code then work on the same objects,
 * so what one writes the other reads. A DesignerFakes must therefore stay alive and in place for
 * as long as the controls it returned are used.
 */
#pragma once
// The report designer's section and item controls in memory, bound to its
// editing half by tests and benchmarks.
#include <array>
#include <string>

#include "reports/designer/designer_editing.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace terva::test {

// SetValue stores the number and raises no click, so a test that wants the effect of a click has
// to call the handler itself.
class FakeCheck : public ICheckControl {
public:
    int Value() const override { return value; }
    void SetValue(int v) override { value = v; }
    int value = 0;
};

// Every control of the designer in memory.
struct DesignerFakes {
    FakeListControl sections;
    FakeListControl items;
    FakeListControl opcodes{ListKind::ComboBox, 2};
    FakeListControl graphReports{ListKind::ComboBox, 2};
    FakeListControl alignment{ListKind::ComboBox, 2};
    FakeListControl vertical{ListKind::ComboBox, 2};
    FakeListControl format{ListKind::ComboBox, 0};
    FakeListControl columnHeaders{ListKind::ComboBox, 2};
    std::array<FakeListControl, 2> css{FakeListControl{ListKind::ComboBox, 0}, FakeListControl{ListKind::ComboBox, 0}};
    FakeTextControl sectionId{TextControlKind::Label};
    FakeTextControl actualHeight{TextControlKind::Label};
    FakeTextControl itemId{TextControlKind::Label};
    FakeTextControl fontName;
    FakeTextControl fontSize;
    FakeTextControl colour{TextControlKind::PictureBox};
    std::array<FakeTextControl, 6> sizes;
    std::array<FakeTextControl, 4> edit;
    FakeCheck sectionActive;
    FakeCheck itemActive;
    // Controls() binds slots 1 to 5, so the index is the option's own number; slot 0 is there to
    // avoid an offset.
    std::array<FakeCheck, 6> sectionOption;
    std::array<FakeCheck, 15> option;
    FakeOptionGroup graphic{{0, 1}};

    DesignerFakes() {
        // Codes as the operation-codes file names them; the test needs these.
        for (int code : {20, 21, 22, 24, 30, 36, 42, 45}) opcodes.Add("code" + std::to_string(code), code);
        graphReports.Add("Soil water", 0).Add("Rain", 1);
        for (int code = 0; code <= 5; ++code) alignment.Add("a" + std::to_string(code), code);
        vertical.Add("Top", 0).Add("Middle", 1).Add("Bottom", 2);
    }

    DesignerControls Controls() {
        DesignerControls c;
        c.Lst_Sections = &sections;
        c.Lst_Items = &items;
        c.Lbl_SectionID = &sectionId;
        c.Chk_SectionActive = &sectionActive;
        c.Lbl_ActualHeight = &actualHeight;
        // Counts from 1 to match the numbering of the options; the item options below do the same
        // with 1 to 14.
        for (std::size_t n = 1; n <= 5; ++n) c.Chk_SectionOption[n] = &sectionOption[n];
        c.Cmb_CSSClasses = {&css[0], &css[1]};
        for (std::size_t n = 0; n < 6; ++n) c.Txt_ItemSize[n] = &sizes[n];
        c.Cmb_ColumnHeadersPosition = &columnHeaders;
        c.Lbl_ItemID = &itemId;
        c.Cmb_Opcodes = &opcodes;
        c.Cmb_GraphReports = &graphReports;
        for (std::size_t n = 0; n < 4; ++n) c.txt_Edit[n] = &edit[n];
        // Slot 2 is the one filled for the font name and size; the other slots keep what
        // DesignerControls starts with.
        c.Txt_FontName[2] = &fontName;
        c.txt_FontSize[2] = &fontSize;
        c.cmb_Alignment = &alignment;
        c.Cmb_Format = &format;
        c.Pic_ItemColour = &colour;
        for (std::size_t n = 1; n <= 14; ++n) c.Chk_Option[n] = &option[n];
        c.Cmb_VerticalAlign = &vertical;
        c.Opt_GraphicEmbedded = &graphic;
        c.Chk_ItemActive = &itemActive;
        return c;
    }
};

}  // namespace terva::test
