// RecordRing<T, N>: the most recent N records of a recorder, oldest first. Its room is made
// once, on the first record, so that recording allocates nothing after that, however long
// the run.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace duorun {

template <class T, std::size_t N>
class RecordRing {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const RecordRing* ring, std::size_t index) : ring_(ring), index_(index) {}
        reference operator*() const { return (*ring_)[index_]; }
        pointer operator->() const { return &(*ring_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

    private:
        const RecordRing* ring_ = nullptr;
        std::size_t index_ = 0;
    };

    // Adds `record`, dropping the oldest when N are kept.
    void push_back(const T& record) {
        if (items_.size() < N) {
            if (items_.capacity() < N) items_.reserve(N);
            items_.push_back(record);
            return;
        }
        items_[first_] = record;
        first_ = (first_ + 1) % N;
    }
    void clear() {
        items_.clear();
        first_ = 0;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // The i-th kept record, oldest first.
    const T& operator[](std::size_t i) const { return items_[(first_ + i) % items_.size()]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[items_.size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, items_.size()}; }

private:
    std::vector<T> items_;
    // where the oldest record is once the ring is full
    std::size_t first_ = 0;
};

}  // namespace duorun
