// ObjectList: the ordered objects of one level of the tree, an object's children or a scene's
// roots, owned through unique_ptr. Taking an object out at either end costs O(1), so removing
// n objects one by one from the front or from the back is linear; an object taken out of the
// middle moves the ones behind it. Read it like a vector: range-for, size(), [i].
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "host/core/recycled_memory.h"

namespace duorun {

class GameObject;

class ObjectList {
public:
    using Item = std::unique_ptr<GameObject>;
    // in recycled memory, as the objects are (host/core/recycled_memory.h)
    using Items = std::vector<Item, recycled_memory::Allocator<Item>>;
    using const_iterator = Items::const_iterator;

    ObjectList() = default;
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    ~ObjectList();

    const_iterator begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size() - head_; }
    bool empty() const { return size() == 0; }
    const Item& operator[](std::size_t i) const { return items_[head_ + i]; }
    const Item& at(std::size_t i) const {
        if (i >= size()) throw std::out_of_range("ObjectList::at");
        return (*this)[i];
    }
    const Item& front() const { return items_[head_]; }
    const Item& back() const { return items_.back(); }

    // Position of `object` in the list / -1 when it is not in it.
    std::ptrdiff_t IndexOf(const GameObject& object) const;
    // Room for `count` objects at once whatever order they are taken out in: with the empty
    // front kept up to half the list (and 16 slots), that is 2 * count + 17 slots.
    void reserve(std::size_t count) { items_.reserve(head_ + 2 * count + 17); }

private:
    friend class GameObject;
    friend class Scene;
    friend class Transform;
    friend class World;

    void push_back(Item item);
    void insert(std::size_t position, Item item);
    // Takes `object` out and hands over its ownership / null when it is not in the list.
    Item take(const GameObject& object);
    void clear();
    // Slot of `object` in items_ / items_.size() when it is not in the list.
    std::size_t SlotOf(const GameObject& object) const;
    void Renumber(std::size_t fromSlot);

    // slots before head_ are empty: what was taken from the front
    Items items_;
    std::size_t head_ = 0;
};

}  // namespace duorun
