#pragma once
// Memory of prediction gains and steps, kept for the next prediction objects
// when objects are dropped. A season's predictions touch a few hundred
// megabytes of steps; taking them fresh from the system costs a page fault
// a page, which dwarfs the run itself where faults are dear. Blocks go back
// to the system past a cap.
// Blocks up to 64 KB are cut in turn from slabs of 2 MB, each on one large
// page where the system gives them: a run again over a season walks its
// blocks in the order the first run took them, where blocks strewn over the
// heap's small pages cost a miss of the address cache nearly every gain.
// A slab goes back to the system when nothing cut from it is in use at a
// Release; the slabs together hold at most the cap, and their blocks given
// back are kept whatever the cap.
#include <cstddef>

namespace terva {

namespace predict_memory {

// A block of at least bytes, from the kept ones when one of that size is.
void* Take(std::size_t bytes);
// Keeps the block for the next Take of the same size, or frees it past the cap.
void Give(void* block, std::size_t bytes) noexcept;
// Bytes kept now.
std::size_t KeptBytes();
// Bytes of the slabs not cut into blocks yet (with what aligning them
// took): memory the pool holds that no block is.
std::size_t SpareBytes();
inline constexpr std::size_t kSlabBytes = std::size_t{2} << 20;
inline constexpr std::size_t kLargestSlabBlock = std::size_t{64} << 10;
// The most that is kept: an eighth of the machine's memory, at least
// kLeastCapBytes. Objects of a 5,000-site season hold about 740 MB; with a
// smaller cap each new run of them faults most of its pages in again.
// A heap block is kept while the blocks kept stay within it; a slab's block
// is kept whatever they hold, so once objects in use have passed the cap,
// the pool may hold up to the cap in slabs beside the cap of heap blocks.
inline constexpr std::size_t kLeastCapBytes = std::size_t{256} << 20;
std::size_t CapBytes();
// A cap of the caller's (0: the machine's again), for tests.
void SetCapBytes(std::size_t bytes);
// Frees every kept block, and the slabs nothing cut from them is in use of
// (a block of a slab still in use goes back with its slab).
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
