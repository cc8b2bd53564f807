#pragma once
// The one logic object a window of this layer works on, kept among the
// program's objects: made on first use, dropped when the window unloads so
// that the next showing starts afresh.
#include <memory>

#include "base/kernel/program_context.h"

namespace terva::window_logic {

template <class Logic>
struct Holder {
    std::unique_ptr<Logic> logic;
};

template <class Logic>
Logic& Instance() {
    auto& holder = Program().Object<Holder<Logic>>();
    if (!holder.logic) holder.logic = std::make_unique<Logic>();
    return *holder.logic;
}

// The logic when a window has made it; null otherwise.
template <class Logic>
Logic* Existing() {
    auto* holder = Program().Existing<Holder<Logic>>();
    return holder ? holder->logic.get() : nullptr;
}

template <class Logic>
void Release() {
    if (auto* holder = Program().Existing<Holder<Logic>>()) holder->logic.reset();
}

}  // namespace terva::window_logic
