/*
 * Gives skin modules their link to the owning setter, the level lookup and the subscription to the
 * skins manager. Without a manager, subscribing and unsubscribing do nothing.
 */
#include "skins/skin_setter_module_base.h"

#include "host/core/game_object.h"
#include "level_content/level_info.h"
#include "level_content/not_implemented_error.h"
#include "skins/skin_setter.h"
#include "skins/skins_manager.h"

namespace duorun {

void SkinSetterModuleBase::StartModule() {
    throw NotImplementedError("SkinSetterModuleBase::StartModule");
}

void SkinSetterModuleBase::Dispose() {
    throw NotImplementedError("SkinSetterModuleBase::Dispose");
}

bool SkinSetterModuleBase::ValidateSet(const SkinTag&) {
    throw NotImplementedError("SkinSetterModuleBase::ValidateSet");
}

GameObject* SkinSetterModuleBase::SetterObject() const {
    return skinSetter ? &skinSetter->GetGameObject() : nullptr;
}

bool SkinSetterModuleBase::SetterIsActive() const {
    return skinSetter && skinSetter->IsActive();
}

// Gives an empty reference before Initialize or when no LevelInfo is found.
Ref<LevelInfo> SkinSetterModuleBase::FindLevelInfo() const {
    GameObject* object = SetterObject();
    return Ref<LevelInfo>(object ? object->GetComponentInParent<LevelInfo>() : nullptr);
}

// With a level, the manager's skin for it replaces `skin`, whichever skin was announced; without a
// manager `skin` is the fallback.
SkinRef SkinSetterModuleBase::SkinForLevel(const Ref<LevelInfo>& levelInfo, const SkinRef& skin) {
    if (!levelInfo) return skin;
    SkinsManager* manager = SkinsManager::Instance();
    return manager ? manager->GetSkinForLevel(levelInfo->Level()) : skin;
}

// The handler calls the virtual SetSkin, so an announcement reaches the derived module's version.
// `this` is the key by which Unsubscribe finds the entry.
void SkinSetterModuleBase::Subscribe(SkinChangeType type) {
    SkinsManager* manager = SkinsManager::Instance();
    if (!manager) return;
    // owned by the setter: the subscription is skipped once the setter is gone
    auto handler = [this](const SkinRef& skin) { SetSkin(skin); };
    if (type == SkinChangeType::Lerp)
        manager->OnLerpingSkinChange.Add(this, handler, skinSetter);
    else if (type == SkinChangeType::Normal)
        manager->OnActiveSkinChange.Add(this, handler, skinSetter);
}

// `type` must be the one given to Subscribe, since only that announcement is searched.
void SkinSetterModuleBase::Unsubscribe(SkinChangeType type) {
    SkinsManager* manager = SkinsManager::Instance();
    if (!manager) return;
    if (type == SkinChangeType::Lerp)
        manager->OnLerpingSkinChange.Remove(this);
    else if (type == SkinChangeType::Normal)
        manager->OnActiveSkinChange.Remove(this);
}

}  // namespace duorun
