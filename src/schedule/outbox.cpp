#include "schedule/outbox.h"

namespace terva {

IOutbox*& Outbox() {
    static IOutbox* outbox = nullptr;
    return outbox;
}

}  // namespace terva
