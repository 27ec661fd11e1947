// CountBasedCollectorModifier: every frame, destroys the oldest collected pieces while there
// are more than its maximum.
#pragma once

#include <cstdint>

#include "host/core/behaviour.h"
#include "host/core/ref.h"

namespace duorun {

class Collector;

class CountBasedCollectorModifier : public Behaviour {
public:
    std::int32_t MaxCount() const { return _maxCount; }
    void SetMaxCount(std::int32_t value) { _maxCount = value; }

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    // found on creation on this object / absent when there is none
    Ref<Collector> _collector;
    std::int32_t _maxCount = 30;
};

}  // namespace duorun
