#pragma once
// Message boxes and the mouse pointer on Qt.
#include "base/kernel/message_box.h"

namespace terva {

class QtMessageUi : public IMessageUi {
public:
    int ShowMessage(std::string_view text, int buttons, std::string_view title) override;
    int MousePointer() const override { return pointer_; }
    void SetMousePointer(int pointer) override;

private:
    int pointer_ = vbDefault;
};

}  // namespace terva
