#pragma once
// An array of the prediction memory in two words: its data, and its size and
// room as 32-bit counts. A gain holds two of them in a record every run
// walks, where a std::vector takes three words each. It grows as the
// library's vector does, so a run asks the block pool for the same sizes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "predict/predict_memory.h"

namespace terva {

template <class T>
class PredictArray {
public:
    PredictArray() = default;
    explicit PredictArray(std::size_t size) {
        Reallocate(size);
        std::uninitialized_value_construct_n(data_, size);
        size_ = static_cast<std::uint32_t>(size);
    }
    PredictArray(const PredictArray& other) {
        Reallocate(other.size_);
        std::uninitialized_copy_n(other.data_, other.size_, data_);
        size_ = other.size_;
    }
    PredictArray(PredictArray&& other) noexcept { swap(other); }
    PredictArray& operator=(const PredictArray& other) {
        if (this != &other) PredictArray(other).swap(*this);
        return *this;
    }
    PredictArray& operator=(PredictArray&& other) noexcept {
        PredictArray(std::move(other)).swap(*this);
        return *this;
    }
    ~PredictArray() {
        std::destroy_n(data_, size_);
        Free();
    }
    void swap(PredictArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(room_, other.room_);
    }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return room_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }

    void reserve(std::size_t room) {
        if (room > room_) Reallocate(room);
    }
    // New elements are value-made (numbers zero).
    void resize(std::size_t size) {
        if (size > size_) {
            if (size > room_) Reallocate(Grown(size - size_));
            std::uninitialized_value_construct_n(data_ + size_, size - size_);
        } else {
            std::destroy_n(data_ + size, size_ - size);
        }
        size_ = static_cast<std::uint32_t>(size);
    }
    void push_back(const T& value) {
        if (size_ == room_) {
            // The copy first: the value may be one of the elements.
            T copy(value);
            Reallocate(Grown(1));
            ::new (static_cast<void*>(data_ + size_)) T(std::move(copy));
        } else {
            ::new (static_cast<void*>(data_ + size_)) T(value);
        }
        ++size_;
    }
    T& emplace_back() {
        if (size_ == room_) Reallocate(Grown(1));
        ::new (static_cast<void*>(data_ + size_)) T();
        return data_[size_++];
    }

private:
    // The room the library's vector takes to add this many.
    std::size_t Grown(std::size_t more) const {
        const std::size_t room = size_ + (size_ > more ? size_ : more);
        if (room > UINT32_MAX) throw std::length_error("prediction array too long");
        return room;
    }
    // The elements into a block of this room (at least their number).
    void Reallocate(std::size_t room) {
        if (room > UINT32_MAX) throw std::length_error("prediction array too long");
        T* moved = room > 0 ? PredictAllocator<T>().allocate(room) : nullptr;
        std::uninitialized_move_n(data_, size_, moved);
        std::destroy_n(data_, size_);
        Free();
        data_ = moved;
        room_ = static_cast<std::uint32_t>(room);
    }
    void Free() noexcept {
        if (data_) PredictAllocator<T>().deallocate(data_, room_);
        data_ = nullptr;
        room_ = 0;
    }
    static_assert(std::is_nothrow_move_constructible_v<T>);

    T* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t room_ = 0;
};

}  // namespace terva
