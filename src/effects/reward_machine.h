// RewardMachine: bursts reward icons out of a spot, scatters them a little, flies them into
// the counter rectangle and takes each back a while after it arrives. Icons come from a pool
// per template, prepared at the start of every level for each icon template of the effects
// manager and kept from level to level, so that neither a burst in play nor a change of level
// makes an object; an icon taken back waits, reset, for the next burst. The pop-up clean-up leaves
// icons alone.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "effects/pop_up_space.h"
#include "effects/reward_entity_components.h"
#include "host/content/object_pool.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/ui/rect_transform.h"
#include "level_flow/behaviour_singleton.h"
#include "level_flow/level_manager.h"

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

    // Idle icons made per icon template at the start of a level: as many as can fly at once
    // without making more (an icon lives some 3 s; a pick-up shows one). Set in the editor.
    int iconsPrepared = 16;

    // Makes `iconsPrepared` idle icons of each template the effects manager names (done at
    // every level start); a template whose icons are ready makes no more.
    void PrepareIcons();
    // Drops the idle icons (done when the machine goes); icons still flying go when they land.
    void ClearIcons();

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Launch(RewardEntityComponents& icon);
    // The pool of `original`'s icons, made on first use.
    ObjectPool& PoolFor(const GameObject& original);
    // Takes a landed icon back into its pool (or destroys it when no pool wants it).
    void Retire(RewardEntityComponents& icon);

    // one pool per icon template, in the order the templates were first used
    std::vector<std::unique_ptr<ObjectPool>> pools_;
    // the level manager whose level events prepare and clear the pools / empty while not
    // listening
    Ref<LevelManager> levels_;
};

}  // namespace duorun
