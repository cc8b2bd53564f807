#pragma once
// The adapters an editor window's logic reads its widgets through, kept as
// long as the window, and the actions run when a widget loses the focus.
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "runtime/ui/qt_controls.h"
#include "runtime/ui/qt_text_control.h"

namespace terva {

class EditorControls : public QObject {
public:
    QtTextControl* Text(QWidget* widget) {
        texts_.push_back(std::make_unique<QtTextControl>(widget));
        return texts_.back().get();
    }
    QtComboBox* List(QComboBox* combo) {
        lists_.push_back(std::make_unique<QtComboBox>(combo));
        return lists_.back().get();
    }
    void OnLeave(QWidget* widget, std::function<void()> action) {
        widget->installEventFilter(this);
        leave_[widget] = std::move(action);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            auto it = leave_.find(watched);
            if (it != leave_.end()) it->second();
        }
        return false;
    }

private:
    std::vector<std::unique_ptr<QtTextControl>> texts_;
    std::vector<std::unique_ptr<QtComboBox>> lists_;
    std::map<QObject*, std::function<void()>> leave_;
};

}  // namespace terva
