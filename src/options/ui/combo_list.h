#pragma once
// A QComboBox seen through the list-control interface, so the core's list
// fillers can fill the options windows' combos.
#include <QComboBox>

#include "runtime/controls.h"

namespace terva {

class ComboList : public IListControl {
public:
    explicit ComboList(QComboBox* combo) : combo_(combo) {}
    ListKind Kind() const override { return ListKind::ComboBox; }
    int Style() const override { return combo_->isEditable() ? 0 : 2; }
    int ListCount() const override { return combo_->count(); }
    std::string List(int index) const override { return combo_->itemText(index).toStdString(); }
    std::int32_t ItemData(int index) const override { return combo_->itemData(index).toInt(); }
    void SetItemData(int index, std::int32_t data) override { combo_->setItemData(index, data); }
    int ListIndex() const override { return combo_->currentIndex(); }
    void SetListIndex(int index) override { combo_->setCurrentIndex(index); }
    std::string Text() const override { return combo_->currentText().toStdString(); }
    void SetText(std::string_view text) override {
        const QString t = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
        if (combo_->isEditable()) {
            combo_->setEditText(t);
        } else {
            combo_->setCurrentIndex(combo_->findText(t));
        }
    }
    int AddItem(std::string_view text, int index = -1) override {
        const QString t = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
        if (index < 0 || index >= combo_->count()) {
            combo_->addItem(t);
            return combo_->count() - 1;
        }
        combo_->insertItem(index, t);
        return index;
    }
    void RemoveItem(int index) override { combo_->removeItem(index); }
    void Clear() override { combo_->clear(); }

private:
    QComboBox* combo_;
};

// Selects the item whose data is the value; false when none has it.
inline bool SelectItemData(QComboBox* combo, int value) {
    const int index = combo->findData(value);
    if (index >= 0) combo->setCurrentIndex(index);
    return index >= 0;
}

}  // namespace terva
