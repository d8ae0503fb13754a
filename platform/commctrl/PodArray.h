// A growable array of trivially copyable values. It grows with realloc, so a large array
// grows in place (the pages move, nothing is copied or touched again) instead of doubling
// into a fresh block as std::vector must.
#pragma once

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace ce {

// Growth moves raw bytes with realloc, hence the assertion on T. Pointers, references and
// iterators into the array are invalid after a call that grows it. Indexes are not checked, and
// m_data stays null until the first allocation.
template <class T> class PodArray {
    static_assert(std::is_trivially_copyable_v<T>, "PodArray holds plain values only");

  public:
    PodArray() = default;
    ~PodArray() { std::free(m_data); }
    PodArray(const PodArray&) = delete;
    PodArray& operator=(const PodArray&) = delete;
    PodArray(PodArray&& other) noexcept { swap(other); }
    PodArray& operator=(PodArray&& other) noexcept {
        // The temporary takes other's storage and leaves it empty, then carries this array's old
        // storage away and frees it. Moving an array onto itself keeps its contents.
        PodArray(std::move(other)).swap(*this);
        return *this;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

    void reserve(std::size_t n) {
        if (n > m_capacity) {
            Reallocate(n);
        }
    }
    // New elements are value-initialised.
    void resize(std::size_t n) {
        reserve(n);
        // Only places past the current size are zeroed, so after clear() a resize zeroes the
        // reused storage again. Shrinking keeps the capacity.
        if (n > m_size) {
            std::memset(static_cast<void*>(m_data + m_size), 0, (n - m_size) * sizeof(T));
        }
        m_size = n;
    }
    void push_back(const T& value) {
        Grow(1);
        m_data[m_size++] = value;
    }
    void append(const T* values, std::size_t n) {
        if (n == 0) {
            return;
        }
        // std::less orders pointers even when they belong to different blocks, which a plain <
        // does not guarantee.
        const std::less<const T*> before;
        if (m_size + n > m_capacity && !before(values, m_data) && before(values, end())) {
            // Appending a piece of itself: the piece moves with the storage.
            const std::size_t offset = static_cast<std::size_t>(values - m_data);
            Grow(n);
            values = m_data + offset;
        } else {
            Grow(n);
        }
        std::memmove(static_cast<void*>(m_data + m_size), values, n * sizeof(T));
        m_size += n;
    }
    // at may be 0 to size(); at the end no bytes move and this is an append. With 5 values and at
    // = 2, the last 3 move up by one.
    void insert(std::size_t at, const T& value) {
        const T copy = value; // value may lie in the array
        Grow(1);
        std::memmove(static_cast<void*>(m_data + at + 1), m_data + at, (m_size - at) * sizeof(T));
        m_data[at] = copy;
        ++m_size;
    }
    // at must be below size(), since the unsigned count of bytes to move would wrap otherwise. The
    // order of the rest is kept.
    void erase(std::size_t at) {
        std::memmove(static_cast<void*>(m_data + at), m_data + at + 1,
                     (m_size - at - 1) * sizeof(T));
        --m_size;
    }
    // Keeps the storage, as std::vector does.
    void clear() { m_size = 0; }
    void swap(PodArray& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

  private:
    // Doubling keeps repeated appends cheap, and a larger request gets just what it needs: a full
    // array of 16 grows to 32 for one more value, but to 56 for 40 more.
    void Grow(std::size_t more) {
        if (m_size + more > m_capacity) {
            std::size_t capacity = m_capacity < 16 ? 16 : 2 * m_capacity;
            Reallocate(capacity < m_size + more ? m_size + more : capacity);
        }
    }
    void Reallocate(std::size_t capacity) {
        // Checked before multiplying, because a wrapped byte count would allocate too small a
        // block.
        if (capacity > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_alloc();
        }
        // The result goes to a separate pointer: when realloc fails the old block is still valid,
        // and m_data must go on owning it.
        void* grown = std::realloc(m_data, capacity * sizeof(T));
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        m_data = static_cast<T*>(grown);
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace ce
