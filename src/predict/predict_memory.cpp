#include "predict/predict_memory.h"

#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace terva::predict_memory {

namespace {

// Sizes rounded up to 16 bytes, so near sizes share their blocks while a
// small block wastes little (a site keeps dozens of them).
std::size_t Rounded(std::size_t bytes) { return (bytes + 15) & ~std::size_t{15}; }

struct Kept {
    std::mutex lock;
    std::unordered_map<std::size_t, std::vector<void*>> bySize;
    std::size_t bytes = 0;
};

// Never destroyed: objects dropped during exit still give their blocks.
Kept& Store() {
    static Kept* kept = new Kept;
    return *kept;
}

}  // namespace

void* Take(std::size_t bytes) {
    const std::size_t size = Rounded(bytes);
    {
        Kept& k = Store();
        std::lock_guard<std::mutex> hold(k.lock);
        auto it = k.bySize.find(size);
        if (it != k.bySize.end() && !it->second.empty()) {
            void* block = it->second.back();
            it->second.pop_back();
            k.bytes -= size;
            return block;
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
        if (k.bytes + size <= kCapBytes) {
            try {
                k.bySize[size].push_back(block);
                k.bytes += size;
                return;
            } catch (...) {
                // No room to note it: it goes back to the system.
            }
        }
    }
    ::operator delete(block);
}

std::size_t KeptBytes() {
    Kept& k = Store();
    std::lock_guard<std::mutex> hold(k.lock);
    return k.bytes;
}

void Release() {
    Kept& k = Store();
    std::lock_guard<std::mutex> hold(k.lock);
    for (auto& [size, blocks] : k.bySize)
        for (void* block : blocks) ::operator delete(block);
    k.bySize.clear();
    k.bytes = 0;
}

}  // namespace terva::predict_memory
