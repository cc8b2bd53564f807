#pragma once
// Runs a step when the scope ends, however it ends: what a layer changed on
// the canvas or a row is put back even after an error part way.
#include <utility>

namespace terva {

template <class F>
class AtExit {
public:
    explicit AtExit(F step) : step_(std::move(step)) {}
    ~AtExit() {
        try {
            step_();
        } catch (...) {
            // Nothing may leave a destructor, least of all while an error unwinds.
        }
    }
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    F step_;
};

}  // namespace terva
