// Collector: records generated instances so that they can be destroyed from the front, from
// the back, one by one or all at once.
#pragma once

#include <vector>

#include "host/core/behaviour.h"
#include "host/core/ref.h"

namespace duorun {

class GameObject;
class Object;

class Collector : public Behaviour {
public:
    // The collected instances, oldest first; entries of destroyed instances read as absent.
    virtual const std::vector<Ref<GameObject>>& Collection() const = 0;
    virtual void Collect(GameObject* instance) = 0;
    virtual void Clear() = 0;
    virtual void Clear(Object* object) = 0;
    virtual void ClearFirst() = 0;
    virtual void ClearLast() = 0;
    // The oldest / newest entry / null when there is none (or it is gone).
    virtual GameObject* FirstCollectedEntity() const = 0;
    virtual GameObject* LastCollectedEntity() const = 0;
};

}  // namespace duorun
