/*
 * Keeps generated pieces in one list, oldest first, and takes them off from either end, by
 * identity or all together. Each removal hands the live object to Dispose, which offers it to the
 * releaser and destroys it only when the releaser is unset or declines. Entries whose object is
 * already gone are dropped without disposal.
 */
#include "level_content/default_collector.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/world.h"

namespace duorun {
namespace {
constexpr std::size_t kCollectionRoom = 64;
}  // namespace

void DefaultCollector::Collect(GameObject* instance) {
    // Room for the entries of many levels kept at once, taken with the first, so that a
    // change of level does not grow the list.
    if (collection.capacity() < kCollectionRoom) collection.reserve(kCollectionRoom);
    collection.push_back(instance);
}

void DefaultCollector::Dispose(GameObject& entry) {
    if (releaser_ && releaser_(entry)) return;
    GetWorld().Destroy(&entry);
}

void DefaultCollector::Clear() {
    // The releaser runs inside this walk, so it must not add to or remove from this collector:
    // changing the list would invalidate the iteration.
    for (const Ref<GameObject>& entry : collection)
        if (GameObject* object = entry.Get()) Dispose(*object);
    collection.clear();
}

void DefaultCollector::Clear(Object* object) {
    if (!object) return;
    auto found = std::find_if(collection.begin(), collection.end(), [&](const Ref<GameObject>& e) {
        return static_cast<Object*>(e.Get()) == object;
    });
    if (found == collection.end()) return;
    GameObject* entry = found->Get();
    collection.erase(found);
    if (entry) Dispose(*entry);
}

void DefaultCollector::ClearFirst() {
    if (collection.empty()) return;
    // The pointer is read before the erase, which destroys this Ref and shifts the later entries
    // forward.
    GameObject* object = collection.front().Get();
    collection.erase(collection.begin());
    if (object) Dispose(*object);
}

void DefaultCollector::ClearLast() {
    if (collection.empty()) return;
    GameObject* object = collection.back().Get();
    collection.pop_back();
    if (object) Dispose(*object);
}

GameObject* DefaultCollector::FirstCollectedEntity() const {
    return collection.empty() ? nullptr : collection.front().Get();
}

GameObject* DefaultCollector::LastCollectedEntity() const {
    return collection.empty() ? nullptr : collection.back().Get();
}

DUORUN_REGISTER_COMPONENT(DefaultCollector)

}  // namespace duorun
