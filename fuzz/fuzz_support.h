#pragma once
// What every harness needs around the program: boxes answered at once and
// trace lines dropped.
#include <memory>
#include <string_view>

#include "base/kernel/message_box.h"
#include "base/kernel/trace.h"

namespace terva::fuzz {

// Answers every box at once: OK, or Yes to a question when yes is set.
class SilentUi : public IMessageUi {
public:
    explicit SilentUi(bool yes = false) : yes_(yes) {}
    int ShowMessage(std::string_view, int buttons, std::string_view) override {
        const int kind = buttons & 7;
        return yes_ && (kind == vbYesNo || kind == vbYesNoCancel) ? vbYes : vbOK;
    }
    int MousePointer() const override { return 0; }
    void SetMousePointer(int) override {}

private:
    bool yes_;
};

// Drops every line; with admit set every line is still built first, so the
// trace texts are exercised too.
class DroppedTrace : public ITraceSink {
public:
    explicit DroppedTrace(bool admit) : admit_(admit) {}
    void WriteLine(std::string_view) override {}
    bool Admits(int, int) const override { return admit_; }

private:
    bool admit_;
};

}  // namespace terva::fuzz
