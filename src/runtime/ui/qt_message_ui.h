#pragma once
// Message boxes and the mouse pointer on Qt.
#include <memory>

#include "base/kernel/message_box.h"

namespace terva {

class HiddenWindowWatch;

// Draws what waits to be drawn and takes nothing else: no input, timer or
// socket is handled, so no click reaches a handler while long work shows a
// step. Input held back meanwhile is handled at the event loop's next turn.
void DrawWaitingOnly();

class QtMessageUi : public IMessageUi {
public:
    QtMessageUi();
    ~QtMessageUi() override;
    int ShowMessage(std::string_view text, int buttons, std::string_view title) override;
    int MousePointer() const override { return pointer_; }
    void SetMousePointer(int pointer) override;
    std::optional<std::string> InputText(std::string_view prompt, std::string_view title,
                                         std::string_view defaultText) override;

private:
    int pointer_ = vbDefault;
    std::unique_ptr<HiddenWindowWatch> hidden_;
};

}  // namespace terva
