// RecordRing<T>: the most recent records of a recording port, the oldest first, in room made
// once: once it holds its capacity, a new record is written over the oldest in place. So a
// recorder allocates nothing in long play (a list that took and dropped blocks as it went would
// allocate every few records). Read like a sequence: size, [] and iterators, oldest first.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace duorun {

template <class T>
class RecordRing {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const RecordRing* ring, std::size_t at) : ring_(ring), at_(at) {}
        reference operator*() const { return (*ring_)[at_]; }
        pointer operator->() const { return &(*ring_)[at_]; }
        reference operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() { return ++at_, *this; }
        const_iterator operator++(int) { return {ring_, at_++}; }
        const_iterator& operator--() { return --at_, *this; }
        const_iterator operator--(int) { return {ring_, at_--}; }
        const_iterator& operator+=(difference_type n) { return at_ += n, *this; }
        const_iterator& operator-=(difference_type n) { return at_ -= n, *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.at_ == b.at_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.at_ <=> b.at_;
        }

    private:
        const RecordRing* ring_ = nullptr;
        std::size_t at_ = 0;
    };
    using value_type = T;
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    explicit RecordRing(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {
        items_.reserve(capacity_);
    }

    void push_back(const T& record) {
        if (items_.size() < capacity_) {
            items_.push_back(record);
            return;
        }
        items_[next_] = record;
        next_ = (next_ + 1) % capacity_;
    }
    void clear() {
        items_.clear();
        next_ = 0;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    std::size_t capacity() const { return capacity_; }
    // the i-th oldest record
    const T& operator[](std::size_t i) const { return items_[(next_ + i) % items_.size()]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[items_.size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, items_.size()}; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

private:
    std::vector<T> items_;
    // where the next record goes once the ring is full
    std::size_t next_ = 0;
    std::size_t capacity_;
};

}  // namespace duorun
