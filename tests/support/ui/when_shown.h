#pragma once
#include <functional>

class QWidget;

namespace terva::test {

// Runs `step` on the window `find` gives, once it shows. Looked for from
// whatever event loop runs meanwhile (the loop of a modal window among them),
// so how long the window takes to come up does not matter, as it does for a
// timer of a fixed delay. Set it up before the call that opens the window.
void WhenShown(std::function<QWidget*()> find, std::function<void(QWidget&)> step);

}  // namespace terva::test
