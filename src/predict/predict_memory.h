#pragma once
// Memory of prediction gains and steps, kept for the next prediction objects
// when objects are dropped. A season's predictions touch a few hundred
// megabytes of steps; taking them fresh from the system costs a page fault
// a page, which dwarfs the run itself where faults are dear. Blocks go back
// to the system past a cap.
#include <cstddef>

namespace terva {

namespace predict_memory {

// A block of at least bytes, from the kept ones when one of that size is.
void* Take(std::size_t bytes);
// Keeps the block for the next Take of the same size, or frees it past the cap.
void Give(void* block, std::size_t bytes) noexcept;
// Bytes kept now.
std::size_t KeptBytes();
// The most that is kept: an eighth of the machine's memory, at least
// kLeastCapBytes. Objects of a 5,000-site season hold about 740 MB; with a
// smaller cap each new run of them faults most of its pages in again.
inline constexpr std::size_t kLeastCapBytes = std::size_t{256} << 20;
std::size_t CapBytes();
// A cap of the caller's (0: the machine's again), for tests.
void SetCapBytes(std::size_t bytes);
// Frees every kept block.
void Release();

}  // namespace predict_memory

template <class T>
struct PredictAllocator {
    using value_type = T;
    PredictAllocator() = default;
    template <class U>
    PredictAllocator(const PredictAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(predict_memory::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { predict_memory::Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PredictAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace terva
