// RewardEntityComponents: sits on the root of a reward icon template and names what the
// reward machine moves and how.
#pragma once

#include <string_view>

#include "effects/reward_entity_settings.h"
#include "host/behaviour.h"
#include "host/ref.h"
#include "host/ui_rect_transform.h"

namespace duorun {

class RewardEntityComponents : public Behaviour {
public:
    // The icon's rectangle, moved by the flight. Set in the editor; empty is a content fault.
    Ref<RectTransform> _rectTransform;
    // The icon's flight settings. Set in the editor; empty is a content fault.
    AssetRef<RewardEntitySettings> _settings;

    void Reflect(Fields& fields) override;
    std::string_view TypeName() const override { return "RewardEntityComponents"; }
};

}  // namespace duorun
