#include "predict/predict_memory.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <unordered_map>

#include <unistd.h>

namespace terva::predict_memory {

namespace {

// Sizes rounded up to 16 bytes, so near sizes share their blocks while a
// small block wastes little (a site keeps dozens of them); every block
// holds at least the link of its list.
std::size_t Rounded(std::size_t bytes) { return (std::max<std::size_t>(bytes, 1) + 15) & ~std::size_t{15}; }

// The kept blocks of a size are a list linked through the blocks
// themselves, so keeping one takes no memory and no search: a run takes and
// gives blocks by the thousand.
struct Link {
    Link* next;
};
constexpr std::size_t kListedSizes = 4096;

struct Kept {
    std::mutex lock;
    // Sizes up to 64 KB by their sixteenths, larger ones by size.
    std::array<Link*, kListedSizes> small{};
    std::unordered_map<std::size_t, Link*> large;
    std::size_t bytes = 0;
    Link*& Head(std::size_t size) { return size / 16 <= kListedSizes ? small[size / 16 - 1] : large[size]; }
};

// Never destroyed: objects dropped during exit still give their blocks.
Kept& Store() {
    static Kept* kept = new Kept;
    return *kept;
}

std::size_t MachineCap() {
    static const std::size_t cap = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long page = ::sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || page <= 0) return kLeastCapBytes;
        return std::max(kLeastCapBytes, static_cast<std::size_t>(pages) / 8 * static_cast<std::size_t>(page));
    }();
    return cap;
}

std::size_t g_setCap = 0;

}  // namespace

void* Take(std::size_t bytes) {
    const std::size_t size = Rounded(bytes);
    {
        Kept& k = Store();
        std::lock_guard<std::mutex> hold(k.lock);
        if (size / 16 <= kListedSizes || k.large.count(size) != 0) {
            Link*& head = k.Head(size);
            if (Link* block = head) {
                head = block->next;
                k.bytes -= size;
                return block;
            }
        }
    }
    return ::operator new(size);
}

void Give(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    const std::size_t size = Rounded(bytes);
    Kept& k = Store();
    {
        std::lock_guard<std::mutex> hold(k.lock);
        if (k.bytes + size <= (g_setCap != 0 ? g_setCap : MachineCap())) {
            try {
                Link*& head = k.Head(size);
                head = new (block) Link{head};
                k.bytes += size;
                return;
            } catch (...) {
                // No room to note the size: the block goes back to the system.
            }
        }
    }
    ::operator delete(block);
}

std::size_t CapBytes() {
    std::lock_guard<std::mutex> hold(Store().lock);
    return g_setCap != 0 ? g_setCap : MachineCap();
}

void SetCapBytes(std::size_t bytes) {
    std::lock_guard<std::mutex> hold(Store().lock);
    g_setCap = bytes;
}

std::size_t KeptBytes() {
    Kept& k = Store();
    std::lock_guard<std::mutex> hold(k.lock);
    return k.bytes;
}

void Release() {
    Kept& k = Store();
    std::lock_guard<std::mutex> hold(k.lock);
    auto drop = [](Link* block) {
        while (block) {
            Link* next = block->next;
            ::operator delete(block);
            block = next;
        }
    };
    for (Link*& head : k.small) {
        drop(head);
        head = nullptr;
    }
    for (auto& [size, head] : k.large) drop(head);
    k.large.clear();
    k.bytes = 0;
}

}  // namespace terva::predict_memory
