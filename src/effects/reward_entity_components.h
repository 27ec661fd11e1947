// RewardEntityComponents: sits on the root of a reward icon template and names what the
// reward machine moves and how.
#pragma once

#include <string_view>

#include "effects/reward_entity_settings.h"
#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/ui/rect_transform.h"

namespace duorun {

class RewardEntityComponents : public Behaviour {
public:
    // The icon's rectangle, moved by the flight. Set in the editor; empty is a content fault.
    Ref<RectTransform> _rectTransform;
    // The icon's flight settings. Set in the editor; empty is a content fault.
    AssetRef<RewardEntitySettings> _settings;

    void Reflect(Fields& fields) override;
};

}  // namespace duorun
