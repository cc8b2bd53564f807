#pragma once
// "Formulas": the global formulas in an editable grid with each value worked
// out as it is shown, the parser's dictionary, and the formulas file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/controls/unbound_grid.h"

namespace terva {

// One row of the dictionary grid.
struct DictionaryRow {
    std::string name, value, format, formatted;
};

class GlobalFormulasLogic : public IUnboundGridOwner {
public:
    struct View {
        std::function<void()> refreshGrid;
        std::function<void(int row)> setGridRow;
        std::function<int()> gridRow;
        std::function<void(const std::vector<DictionaryRow>& rows)> showDictionary;
        std::function<void(bool del)> setDeleteEnabled;
        std::function<void()> close;
        // The file box and its editor.
        std::function<std::string()> fileBox;
        std::function<void(const std::string& file)> setFileBox;
        std::function<void(const std::string& file)> editFile;
    };
    static constexpr int kColumns = 7;

    explicit GlobalFormulasLogic(View view);

    // False when the parser's start-up failed: the window shows no formulas.
    bool Load(IUnboundGridControl& grid);
    bool Formatted() const { return formatted_; }
    void SetFormatted(bool on);
    void Command(int index);
    // The file box got a file from "...": it becomes the formulas file.
    void FileChosen(const std::string& file);
    void EditClicked();
    // Closing: true lets the window go.
    bool QueryUnload();
    std::vector<DictionaryRow> Dictionary() const;
    // The Result column's text for a formula row.
    std::string Result(std::int32_t row) const;

    // IUnboundGridOwner
    bool MakeNewRow() override;
    Variant GetUserData(std::int32_t row, std::int16_t column) override;
    void StoreUserData(std::int32_t row, std::int16_t column, const Variant& value) override;
    bool DeleteRow(std::int32_t row) override;

    CUnboundGrid& Adapter() { return adapter_; }

private:
    void Reload();
    void SetButtons();
    View view_;
    CUnboundGrid adapter_;
    bool formatted_ = false;
};

}  // namespace terva
