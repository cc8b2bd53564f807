/*
 * Holds the program's one outbox pointer, null until set, and words the question asked before a
 * send.
 */
#include "schedule/outbox.h"

namespace terva {

IOutbox*& Outbox() {
    static IOutbox* outbox = nullptr;
    return outbox;
}

std::string SendEverythingQuestion(const IOutbox& box) {
    const int files = box.QueuedFileCount();
    return "Send " + std::to_string(files) + (box.FileCount() > files ? " files, email and SMS now" : " files now");
}

}  // namespace terva
