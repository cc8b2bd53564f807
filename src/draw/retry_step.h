#pragma once
// A step of a window's procedure: an error is reported under the procedure's
// text, and the step runs again while the report answers retry.
#include <string_view>

#include "base/kernel/errors.h"

namespace terva {

template <class F>
void RetryStep(std::string_view procedure, F&& body) {
    for (;;) {
        try {
            body();
            return;
        } catch (...) {
            if (!ErrorReport(procedure)) return;
        }
    }
}

}  // namespace terva
