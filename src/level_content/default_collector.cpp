/*
 * Keeps references in the order collected, without turning away nulls or duplicates. Destroy is
 * called just for entries that still resolve, so a piece destroyed elsewhere leaves an entry that
 * counts towards the size until it is removed.
 */
#include "level_content/default_collector.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/world.h"

namespace duorun {

void DefaultCollector::Collect(GameObject* instance) {
    collection.push_back(instance);
}

void DefaultCollector::Clear() {
    for (const Ref<GameObject>& entry : collection)
        if (GameObject* object = entry.Get()) GetWorld().Destroy(object);
    collection.clear();
}

void DefaultCollector::Clear(Object* object) {
    // An entry whose instance is gone reads as null, so a null argument would match it without
    // this check.
    if (!object) return;
    auto found = std::find_if(collection.begin(), collection.end(), [&](const Ref<GameObject>& e) {
        return static_cast<Object*>(e.Get()) == object;
    });
    if (found == collection.end()) return;
    collection.erase(found);
    GetWorld().Destroy(object);
}

void DefaultCollector::ClearFirst() {
    if (collection.empty()) return;
    if (GameObject* object = collection.front().Get()) GetWorld().Destroy(object);
    // Drops the entry even when its instance is already gone; the rest shift down and stay oldest
    // first.
    collection.erase(collection.begin());
}

void DefaultCollector::ClearLast() {
    if (collection.empty()) return;
    if (GameObject* object = collection.back().Get()) GetWorld().Destroy(object);
    collection.pop_back();
}

GameObject* DefaultCollector::FirstCollectedEntity() const {
    return collection.empty() ? nullptr : collection.front().Get();
}

GameObject* DefaultCollector::LastCollectedEntity() const {
    return collection.empty() ? nullptr : collection.back().Get();
}

DUORUN_REGISTER_COMPONENT(DefaultCollector)

}  // namespace duorun
