// RewardMachine: bursts reward icons out of a spot, scatters them a little, flies them into
// the counter rectangle and lets each destroy itself a while after it arrives. Icons are not
// pooled, and the pop-up clean-up leaves them alone.
#pragma once

#include <optional>
#include <string_view>

#include "effects/pop_up_space.h"
#include "effects/reward_entity_components.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/ui/rect_transform.h"
#include "level_flow/behaviour_singleton.h"

namespace duorun {

class RewardMachine : public BehaviourSingleton<RewardMachine> {
public:
    // The counter the icons fly to; each icon becomes its child. Set in the editor.
    Ref<RectTransform> defaultTargetRect;
    // Where icons are first made and placed. Set in the editor.
    Ref<RectTransform> container;

    // Makes `count` icons from `rewardTemplate` (none for 0 or less). Screen: `spawnPoint` is
    // an anchored position in the container. World: it is a point in screen pixels from the
    // bottom-left corner, used as the icon's world position in a canvas whose units are
    // pixels. Every icon ends at (0, 0) of the target whatever `destinationPoint` says. A
    // missing template, rectangle, settings, container or target logs an error and makes
    // nothing.
    void ShowRewardBurst(PopUpSpace space, const Ref<RewardEntityComponents>& rewardTemplate,
                         Vector2 spawnPoint, int count = 1,
                         std::optional<Vector2> destinationPoint = {});

    void Reflect(Fields& fields) override;

private:
    void Launch(RewardEntityComponents& icon);
};

}  // namespace duorun
