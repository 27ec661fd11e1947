/*
 * Stores the objects in a vector whose first head_ slots are empty, so that taking from the front
 * only advances head_. Each object remembers its slot in listSlot_, which makes lookups quick; the
 * methods that shift objects call Renumber to keep those numbers right.
 */
#include "host/core/object_list.h"

#include "host/core/game_object.h"

namespace duorun {

ObjectList::~ObjectList() {
    clear();
}

std::size_t ObjectList::SlotOf(const GameObject& object) const {
    const std::size_t hint = object.listSlot_;
    // The remembered slot is trusted only after checking that it holds this very object, since the
    // object may belong to another list; otherwise the list is searched.
    if (hint >= head_ && hint < items_.size() && items_[hint].get() == &object) return hint;
    for (std::size_t i = head_; i < items_.size(); ++i)
        if (items_[i].get() == &object) return i;
    return items_.size();
}

std::ptrdiff_t ObjectList::IndexOf(const GameObject& object) const {
    const std::size_t slot = SlotOf(object);
    return slot == items_.size() ? -1 : static_cast<std::ptrdiff_t>(slot - head_);
}

void ObjectList::Renumber(std::size_t fromSlot) {
    for (std::size_t i = fromSlot; i < items_.size(); ++i) items_[i]->listSlot_ = i;
}

void ObjectList::push_back(Item item) {
    item->listSlot_ = items_.size();
    items_.push_back(std::move(item));
}

void ObjectList::insert(std::size_t position, Item item) {
    // A position past the end appends.
    const std::size_t slot = head_ + (position < size() ? position : size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(slot), std::move(item));
    Renumber(slot);
}

ObjectList::Item ObjectList::take(const GameObject& object) {
    const std::size_t slot = SlotOf(object);
    if (slot == items_.size()) return nullptr;
    // Ownership moves out first, so the object outlives the changes to the list below.
    Item owned = std::move(items_[slot]);
    if (slot == head_) {
        ++head_;
    } else if (slot + 1 == items_.size()) {
        items_.pop_back();
    } else {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(slot));
        Renumber(slot);
    }
    if (head_ == items_.size()) {
        items_.clear();
        head_ = 0;
    } else if (head_ > 16 && head_ * 2 > items_.size()) {
        // The empty front is dropped once it is half the list: O(1) per removal overall.
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
        // With 40 objects taken from the front one by one, this happens at the 21st, as 42 > 40,
        // and the remaining 19 are renumbered.
        head_ = 0;
        Renumber(0);
    }
    return owned;
}

void ObjectList::clear() {
    items_.clear();
    head_ = 0;
}

}  // namespace duorun
