#include "platform/memory/freed_memory.h"

#include <malloc.h>

namespace terva {

void KeepFreedMemory() {
    // Freed memory at the top of the heap beyond this goes back to the
    // system; this much stays.
    constexpr int kKeptBytes = 256 * 1024 * 1024;
    mallopt(M_TOP_PAD, kKeptBytes);
}

}  // namespace terva
