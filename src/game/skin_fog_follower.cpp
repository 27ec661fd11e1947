/*
 * Passes skin changes from the skins manager to the fog component on the same object, using the
 * blended skin during a fade and the active skin otherwise.
 */
#include "game/skin_fog_follower.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "skins/skin_color_setter_fog_behaviour.h"
#include "skins/skins_manager.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(SkinFogFollower)

void SkinFogFollower::OnStart() {
    SkinsManager* manager = SkinsManager::Instance();
    fog_ = GetGameObject().GetComponent<SkinColorSetterFogBehaviour>();
    if (!manager || !fog_) return;
    // a change without a fade (the first one) has no blended skin to follow
    manager->OnActiveSkinChange.Add(this, [this, manager](const SkinRef& skin) {
        if (!manager->LerpingSkin()) fog_->ChangeSkin(skin);
    });
    manager->OnLerpingSkinChange.Add(this, [this](const SkinRef& skin) { fog_->ChangeSkin(skin); });
    // A skin that was active before this start is applied at once, without waiting for a change.
    if (manager->ActiveSkin()) fog_->ChangeSkin(manager->ActiveSkin());
}

// The handlers capture this object, so they are removed before it goes.
void SkinFogFollower::OnDestroy() {
    if (SkinsManager* manager = SkinsManager::Instance()) {
        manager->OnActiveSkinChange.Remove(this);
        manager->OnLerpingSkinChange.Remove(this);
    }
}

}  // namespace duorun
