// DefaultCollector: the collector over one list of instances, in the order collected.
#pragma once

#include <functional>

#include "level_content/collector.h"

namespace duorun {

class DefaultCollector : public Collector {
public:
    // Takes an entry that is cleared and answers true when it kept it (a pool that uses it
    // again), so that it is not destroyed / empty: every cleared entry is destroyed.
    using Releaser = std::function<bool(GameObject& entry)>;
    void SetReleaser(Releaser releaser) { releaser_ = std::move(releaser); }

    const std::vector<Ref<GameObject>>& Collection() const override { return collection; }
    void Collect(GameObject* instance) override;
    // Destroys (or releases) every entry, first to last, then empties the list.
    void Clear() override;
    // Removes the first occurrence of `object` and destroys it; an object that was not
    // collected is left alone.
    void Clear(Object* object) override;
    void ClearFirst() override;
    void ClearLast() override;
    GameObject* FirstCollectedEntity() const override;
    GameObject* LastCollectedEntity() const override;

private:
    // Hands a cleared entry to the releaser, or destroys it.
    void Dispose(GameObject& entry);

    std::vector<Ref<GameObject>> collection;
    Releaser releaser_;
};

}  // namespace duorun
