// Leaks one block of its own at exit: the leak checker of a sanitized build
// must still report it beside the system libraries' leaks it passes over.
#include <cstdio>
#include <cstdlib>

namespace {

// Not inlined, so the report's stack names it.
[[gnu::noinline]] void* LeakedOnPurpose() {
    void* block = std::malloc(4096);
    std::printf("kept %p\n", block);
    return block;
}

}  // namespace

int main() {
    void* block = LeakedOnPurpose();
    // Forget the pointer so nothing reaches the block.
    block = nullptr;
    return block == nullptr ? 0 : 1;
}
