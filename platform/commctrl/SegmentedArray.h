// An array of plain values kept in fixed-size segments: appending never moves what is already
// there, so a large array is written once instead of being copied each time it grows.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "commctrl/BulkArena.h"

namespace ce {

template <class T> class SegmentedArray {
    static_assert(std::is_trivially_copyable_v<T>, "SegmentedArray holds plain values only");
    static_assert(alignof(T) <= 64, "segments are 64-byte aligned");

  public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](std::size_t i) { return m_segments[i >> kShift][i & kMask]; }
    const T& operator[](std::size_t i) const { return m_segments[i >> kShift][i & kMask]; }

    void push_back(const T& value) {
        if (m_size == m_segments.size() << kShift) {
            AddSegment();
        }
        (*this)[m_size++] = value;
    }

    // O(size - at): the values from at on move up by one, segment by segment.
    void insert(std::size_t at, const T& value) {
        const T copy = value; // value may lie in the array
        push_back(copy);
        for (std::size_t i = m_size - 1; i > at;) {
            const std::size_t first = i & ~kMask;
            const std::size_t low = std::max(at + 1, first); // lowest place filled here
            if (low > first) {
                Move(low, low - 1, i - low + 1);
            } else {
                // The first place of a segment takes the last value of the one before.
                Move(low + 1, low, i - low);
                (*this)[low] = (*this)[low - 1];
            }
            i = low - 1;
        }
        (*this)[at] = copy;
    }

    // O(size - at): the values after at move down by one, segment by segment.
    void erase(std::size_t at) {
        for (std::size_t i = at; i + 1 < m_size;) {
            const std::size_t end = (i | kMask) + 1;                // end of the segment of i
            const std::size_t high = std::min(m_size - 2, end - 1); // highest place filled here
            if (high + 1 < end) {
                Move(i, i + 1, high - i + 1);
            } else {
                // The last place of a segment takes the first value of the one after.
                Move(i, i + 1, high - i);
                (*this)[high] = (*this)[high + 1];
            }
            i = high + 1;
        }
        --m_size;
    }

    void reserve(std::size_t n) {
        while (m_segments.size() << kShift < n) {
            AddSegment();
        }
    }
    // New values are value-initialised.
    void resize(std::size_t n) {
        reserve(n);
        for (std::size_t i = m_size; i < n; ++i) {
            (*this)[i] = T{};
        }
        m_size = n;
    }
    // Keeps the segments, as std::vector keeps its storage.
    void clear() { m_size = 0; }
    void swap(SegmentedArray& other) noexcept {
        m_segments.swap(other.m_segments);
        std::swap(m_size, other.m_size);
    }

  private:
    static constexpr std::size_t kShift = 10;
    static constexpr std::size_t kSegment = static_cast<std::size_t>(1) << kShift;
    static constexpr std::size_t kMask = kSegment - 1;

    using Segment = std::unique_ptr<T[], BulkDelete<T>>;

    void AddSegment() {
        Segment segment(static_cast<T*>(BulkArena::Allocate(kSegment * sizeof(T))),
                        BulkDelete<T>{kSegment});
        m_segments.push_back(std::move(segment));
    }

    // Moves n values within one segment.
    void Move(std::size_t to, std::size_t from, std::size_t n) {
        if (n != 0) {
            std::memmove(static_cast<void*>(&(*this)[to]), &(*this)[from], n * sizeof(T));
        }
    }

    std::vector<Segment> m_segments;
    std::size_t m_size = 0;
};

} // namespace ce
