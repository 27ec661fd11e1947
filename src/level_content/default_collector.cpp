#include "level_content/default_collector.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/world.h"

namespace duorun {

void DefaultCollector::Collect(GameObject* instance) {
    collection.push_back(instance);
}

void DefaultCollector::Dispose(GameObject& entry) {
    if (releaser_ && releaser_(entry)) return;
    GetWorld().Destroy(&entry);
}

void DefaultCollector::Clear() {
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
