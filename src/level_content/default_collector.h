// DefaultCollector: the collector over one list of instances, in the order collected.
#pragma once

#include "level_content/collector.h"

namespace duorun {

class DefaultCollector : public Collector {
public:
    const std::vector<Ref<GameObject>>& Collection() const override { return collection; }
    void Collect(GameObject* instance) override;
    // Destroys every entry, first to last, then empties the list.
    void Clear() override;
    // Removes the first occurrence of `object` and destroys it; an object that was not
    // collected is left alone.
    void Clear(Object* object) override;
    void ClearFirst() override;
    void ClearLast() override;
    GameObject* FirstCollectedEntity() const override;
    GameObject* LastCollectedEntity() const override;

private:
    std::vector<Ref<GameObject>> collection;
};

}  // namespace duorun
