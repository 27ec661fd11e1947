// Body: marks an object, and every collider on it or below it, as moving. Bodies are
// kinematic: they go where their transforms put them and nothing pushes them. Only pairs in
// which at least one collider belongs to a body report contacts, so the static scenery never
// pays for meeting itself.
#pragma once

#include <string_view>

#include "host/core/component.h"

namespace duorun {

class Body final : public Component {
public:
    Body() = default;
    ~Body() override;

    // True while the body counts (enabled, on an object active in the hierarchy).
    bool InSimulation() const { return registered_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool registered_ = false;
};

}  // namespace duorun
