/*
 * Runs the formulas window over the program-wide list from GlobalFormulas(); the formulas live
 * there, while this class holds only the view's callbacks, the grid adapter and the formatted
 * flag. The grid counts rows from 0 and the list from 1, so each crossing adds or takes away one.
 * Load starts the parser before it binds the grid, because the Result column evaluates a formula
 * whenever a cell is read. Code here that replaces, lengthens or shortens the list follows it with
 * SetMaxRows and then Refresh, or the grid would show the old rows; SetButtons then matches Delete
 * to the new count.
 */
#include "formulas/global_formulas_window.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "formulas/evaluate.h"
#include "formulas/global_formulas.h"
#include "options/system_options.h"
#include "runtime/units/value_formats.h"

namespace terva {

namespace {

// Numbers are rounded first and then checked against the 16-bit range: 32767.4 becomes 32767 and
// is kept, 40000 becomes 0 instead of wrapping round to a negative number.
std::int16_t WholeNumber(const Variant& value) {
    // A tick is True, -1, as the stored flag has it.
    if (value.IsBoolean()) return BooleanOrFalse(value) ? -1 : 0;
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double n = std::nearbyint(NumberOrZero(value));
    return n > 32767 || n < -32768 ? 0 : static_cast<std::int16_t>(n);
}

std::string PlainNumber(double value) { return Variant(value).ToText(); }

}  // namespace

// Any callback in the view may be left empty: each one is tested before it is called.
GlobalFormulasLogic::GlobalFormulasLogic(View view) : view_(std::move(view)) {}

bool GlobalFormulasLogic::Load(IUnboundGridControl& grid) {
    return Guarded("FGlobalFormulas:Load", false, [&] {
        // A failed start-up leaves before Create, so the adapter is not bound to the grid.
        if (!VQ().InitialiseParser()) return false;
        if (view_.showDictionary) view_.showDictionary(Dictionary());
        if (view_.setFileBox) view_.setFileBox(SystemOptions().GlobalFormulasFile());
        // The count passed here is that of the list before loading, so the row limit is set again
        // once LoadFormulas has run.
        adapter_.Create(*this, grid, kColumns, GlobalFormulas().Count());
        adapter_.SetAllowAddNew(Variant(true));
        adapter_.SetAllowDelete(Variant(true));
        GlobalFormulas().LoadFormulas();
        adapter_.SetMaxRows(GlobalFormulas().Count());
        adapter_.Refresh();
        adapter_.SetRow(0);
        adapter_.SetCol(0);
        adapter_.SetMaxRows(GlobalFormulas().Count());
        SetButtons();
        return true;
    });
}

std::vector<DictionaryRow> GlobalFormulasLogic::Dictionary() const {
    std::vector<DictionaryRow> rows;
    Guarded("FGlobalFormulas:RefreshDictionary", [&] {
        CEvaluate& vq = VQ();
        for (int i = 1; i <= vq.VariableCount(); ++i) {
            // Filled by position, so the order here must follow the fields of DictionaryRow: name,
            // value, format, formatted.
            DictionaryRow row{vq.VariableName(i), vq.VariableValue(i), vq.VariableFormat(i), {}};
            // The value arrives as text and has to be turned into a number before the variable's
            // format can be applied.
            row.formatted = FormatTimeOrValue(Variant(NumberOrZero(Variant(row.value))), Variant(row.format), true);
            rows.push_back(std::move(row));
        }
    });
    return rows;
}

// Evaluates afresh at each call and keeps nothing, so an edited formula shows its new result as
// soon as the grid asks again.
std::string GlobalFormulasLogic::Result(std::int32_t row) const {
    const int i = row + 1;
    const double value = VQ().Evaluate(GlobalFormulas().Formula(i), false);
    if (formatted_) return FormatTimeOrValue(Variant(value), Variant(GlobalFormulas().VOMAFormat(i)), true);
    return PlainNumber(value);
}

void GlobalFormulasLogic::SetFormatted(bool on) {
    formatted_ = on;
    adapter_.Refresh();
}

Variant GlobalFormulasLogic::GetUserData(std::int32_t row, std::int16_t column) {
    return Guarded("FGlobalFormulas:GetUserData", Variant(), [&]() -> Variant {
        const int i = row + 1;
        CGlobalFormulas& f = GlobalFormulas();
        // These column numbers are shared with StoreUserData and run from 0 to kColumns - 1; a
        // column moved here must move there too.
        switch (column) {
            case 0: return Variant(static_cast<int>(f.Selected(i)));
            case 1: return Variant(f.Number(i));
            case 2: return Variant(f.Name(i));
            case 3: return Variant(f.Formula(i));
            case 4: return Variant(f.VOMAFormat(i));
            case 5: return Variant(Result(row));
            case 6: return Variant(static_cast<int>(f.StyleNumber(i)));
            default: return Variant();
        }
    });
}

void GlobalFormulasLogic::StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) {
    Guarded("FGlobalFormulas:StoreData", [&] {
        const int i = row + 1;
        CGlobalFormulas& f = GlobalFormulas();
        // A cleared cell arrives as null or empty and is stored as empty text.
        const std::string text = value.IsNull() || value.IsEmpty() ? std::string() : value.ToText();
        // Column 5 has no case because Result is worked out, not stored; anything entered there is
        // dropped. The flag and style columns pass the value itself, not its text, so that
        // WholeNumber can still tell a tick from a number.
        switch (column) {
            case 0: f.SetSelected(i, WholeNumber(value)); break;
            case 1: f.SetNumber(i, text); break;
            case 2: f.SetName(i, text); break;
            case 3: f.SetFormula(i, text); break;
            case 4: f.SetVOMAFormat(i, text); break;
            case 6: f.SetStyleNumber(i, WholeNumber(value)); break;
            default: break;
        }
    });
}

bool GlobalFormulasLogic::MakeNewRow() {
    return Guarded("FGlobalFormulas:MakeNewRow", false, [&] {
        GlobalFormulas().Add();
        return true;
    });
}

bool GlobalFormulasLogic::DeleteRow(std::int32_t row) {
    return Guarded("FGlobalFormulas:DeleteRow", false, [&] {
        GlobalFormulas().Delete(row + 1);
        return true;
    });
}

void GlobalFormulasLogic::Reload() {
    // After a failed load the list is as it was, so the grid needs no new row count.
    if (!GlobalFormulas().LoadFormulas()) return;
    adapter_.SetMaxRows(GlobalFormulas().Count());
    adapter_.Refresh();
}

// Delete works on any current row, the first one too.
void GlobalFormulasLogic::SetButtons() {
    // With no callback the row counts as -1, which disables Delete, just as an empty list does.
    const int row = view_.gridRow ? view_.gridRow() : -1;
    if (view_.setDeleteEnabled) view_.setDeleteEnabled(row >= 0 && row < GlobalFormulas().Count());
}

void GlobalFormulasLogic::Command(int index) {
    Guarded("FGlobalFormulas:Command", [&] {
        CGlobalFormulas& f = GlobalFormulas();
        switch (index) {
            case 0:
            case 1:
                // Returns without reaching SetButtons below, since the window may already be
                // closed.
                if (QueryUnload() && view_.close) view_.close();
                return;
            case 3: Reload(); break;
            case 4:
                // The parser starts again only when SaveIfDirty lets the command go on; the
                // dictionary is read after that, so it shows the values of the new start-up.
                if (f.SaveIfDirty() && VQ().InitialiseParser()) {
                    if (view_.showDictionary) view_.showDictionary(Dictionary());
                    adapter_.Refresh();
                }
                break;
            case 5:
                f.SaveIfDirty();
                f.Add();
                adapter_.SetMaxRows(f.Count());
                adapter_.Refresh();
                // The new formula is the last one: with 4 formulas it is position 4, grid row 3.
                if (view_.setGridRow) view_.setGridRow(f.Count() - 1);
                break;
            case 6: {
                f.SaveIfDirty();
                const int row = view_.gridRow ? view_.gridRow() : -1;
                if (row < 0 || row >= f.Count()) break;
                f.Delete(row + 1);
                adapter_.SetMaxRows(f.Count());
                adapter_.Refresh();
                // The cursor stays on its row, which now holds the next formula. Deleting the last
                // of three (row 2) leaves two, so min(2, 1) moves it to row 1.
                if (view_.setGridRow) view_.setGridRow(std::min(row, f.Count() - 1));
                break;
            }
            default: break;
        }
        SetButtons();
    });
}

void GlobalFormulasLogic::FileChosen(const std::string& file) {
    Guarded("FGlobalFormulas:GetFile", [&] {
        if (file.empty()) return;
        // The chosen file is the one shown, edited and saved.
        if (!GlobalFormulas().LoadFormulasFile(SharedFullPath(file))) return;
        adapter_.SetMaxRows(GlobalFormulas().Count());
        adapter_.Refresh();
        SetButtons();
    });
}

void GlobalFormulasLogic::EditClicked() {
    Guarded("FGlobalFormulas:Command", [&] {
        if (!GlobalFormulas().SaveIfDirty()) return;
        const std::string file = view_.fileBox ? view_.fileBox() : std::string();
        // The file is read back as soon as editFile returns, so that callback must not return
        // before the editing is done.
        if (view_.editFile) view_.editFile(SharedFullPath(file));
        if (!file.empty() && GlobalFormulas().LoadFormulasFile(SharedFullPath(file))) {
            adapter_.SetMaxRows(GlobalFormulas().Count());
            adapter_.Refresh();
        }
        SetButtons();
    });
}

// Command's two closing choices come through here as well, so every way out asks the same
// question.
bool GlobalFormulasLogic::QueryUnload() {
    return Guarded("FGlobalFormulas:Command", false, [&] { return GlobalFormulas().SaveIfDirty(); });
}

}  // namespace terva
