// TakeSlot: the index of the slot to fill next in a table whose freed slots are kept for
// reuse. The slot freed last comes first; with none free, the table grows by one slot, and the
// list of free slots grows with it, so that freeing a slot later never allocates.
#pragma once

#include <cstdint>
#include <vector>

namespace duorun {

template <class Slot>
std::uint32_t TakeSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& freeSlots) {
    if (!freeSlots.empty()) {
        const std::uint32_t index = freeSlots.back();
        freeSlots.pop_back();
        return index;
    }
    const auto index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
    if (freeSlots.capacity() < slots.capacity()) freeSlots.reserve(slots.capacity());
    return index;
}

}  // namespace duorun
