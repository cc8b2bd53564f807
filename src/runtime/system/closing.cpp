/*
 * Keeps the closing flag in the program context; SetClosing writes it, gb_Closing reads it, and it
 * starts as false.
 */
#include "runtime/system/closing.h"

#include "base/kernel/program_context.h"

namespace terva {

namespace {

struct ClosingState {
    bool closing = false;
};

}  // namespace

bool gb_Closing() { return Program().Object<ClosingState>().closing; }

void SetClosing(bool closing) { Program().Object<ClosingState>().closing = closing; }

}  // namespace terva
