#include "predict/predict_memory.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include <sys/mman.h>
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

// A slab, found from a block by the 2 MB it lies in: the memory taken for
// it (larger, to align it), the bytes cut from it and those of its blocks
// in use.
struct Slab {
    void* taken = nullptr;
    std::size_t cut = 0;
    std::size_t inUse = 0;
};
// The system's memory a slab is taken as: room to align it within.
constexpr std::size_t kSlabTaken = 2 * kSlabBytes;

struct Kept {
    std::mutex lock;
    // Sizes up to 64 KB by their sixteenths, larger ones by size.
    std::array<Link*, kListedSizes> small{};
    std::unordered_map<std::size_t, Link*> large;
    std::size_t bytes = 0;
    Link*& Head(std::size_t size) { return size / 16 <= kListedSizes ? small[size / 16 - 1] : large[size]; }
    // The slabs by their first address, and the one being cut: from next
    // to end.
    std::unordered_map<std::uintptr_t, Slab> slabs;
    char* next = nullptr;
    char* end = nullptr;
    // Of the slab a block lies in, or null for one of the heap's.
    Slab* SlabOf(const void* block) {
        if (slabs.empty()) return nullptr;
        const auto it = slabs.find(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
        return it == slabs.end() ? nullptr : &it->second;
    }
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

std::size_t Cap() { return g_setCap != 0 ? g_setCap : MachineCap(); }

// A block cut from the slab being cut, or from a new one while the slabs
// stay within the cap; null where neither is. Under the lock.
void* CutFromSlab(Kept& k, std::size_t size) {
    if (size > kLargestSlabBlock) return nullptr;
    if (static_cast<std::size_t>(k.end - k.next) < size) {
        if ((k.slabs.size() + 1) * kSlabBytes > Cap()) return nullptr;
        void* taken = ::operator new(kSlabTaken, std::nothrow);
        if (taken == nullptr) return nullptr;
        const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(taken) + kSlabBytes - 1) & ~(kSlabBytes - 1);
        try {
            k.slabs.emplace(first, Slab{taken, 0, 0});
        } catch (...) {
            ::operator delete(taken);
            return nullptr;
        }
#ifdef MADV_HUGEPAGE
        // Only a hint: a system without large pages gives small ones.
        ::madvise(reinterpret_cast<void*>(first), kSlabBytes, MADV_HUGEPAGE);
#endif
        k.next = reinterpret_cast<char*>(first);
        k.end = k.next + kSlabBytes;
    }
    void* block = k.next;
    k.next += size;
    Slab& slab = *k.SlabOf(block);
    slab.cut += size;
    slab.inUse += size;
    return block;
}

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
                if (Slab* slab = k.SlabOf(block)) slab->inUse += size;
                return block;
            }
        }
        if (void* block = CutFromSlab(k, size)) return block;
    }
    return ::operator new(size);
}

void Give(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    const std::size_t size = Rounded(bytes);
    Kept& k = Store();
    {
        std::lock_guard<std::mutex> hold(k.lock);
        // A slab's block is always kept: it goes back with its slab, and
        // the slabs stay within the cap.
        Slab* slab = k.SlabOf(block);
        if (slab) slab->inUse -= size;
        if (slab || k.bytes + size <= Cap()) {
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
    return Cap();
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

std::size_t SpareBytes() {
    Kept& k = Store();
    std::lock_guard<std::mutex> hold(k.lock);
    std::size_t spare = 0;
    for (const auto& [first, slab] : k.slabs) spare += kSlabTaken - slab.cut;
    return spare;
}

void Release() {
    Kept& k = Store();
    std::lock_guard<std::mutex> hold(k.lock);
    k.bytes = 0;
    // A slab's blocks go with their slab: one still in use keeps them, cut
    // and listed nowhere, until a Release finds it unused.
    auto drop = [&k](Link*& head) {
        for (Link* block = std::exchange(head, nullptr); block;) {
            Link* next = block->next;
            if (!k.SlabOf(block)) ::operator delete(block);
            block = next;
        }
    };
    for (Link*& head : k.small) drop(head);
    for (auto& [size, head] : k.large) drop(head);
    k.large.clear();
    for (auto it = k.slabs.begin(); it != k.slabs.end();) {
        if (it->second.inUse > 0) {
            ++it;
            continue;
        }
        if (k.next != nullptr && (reinterpret_cast<std::uintptr_t>(k.next - 1) & ~(kSlabBytes - 1)) == it->first)
            k.next = k.end = nullptr;
        ::operator delete(it->second.taken);
        it = k.slabs.erase(it);
    }
}

}  // namespace terva::predict_memory
