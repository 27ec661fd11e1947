// SkinSetterModule<TTarget>: a skin module that colours one thing of kind TTarget (a camera, a
// renderer, a material, ...). Started by its setter before the first frame, it follows the
// announcement that `skinChangeType` names and applies the active skin at once. A module on an
// object of a generated level (a LevelInfo on the object or an ancestor) always shows that
// level's skin instead of the announced one.
#pragma once

#include <type_traits>

#include "host/core/asset.h"
#include "host/core/component.h"
#include "host/core/game_object.h"
#include "host/core/ref.h"
#include "host/core/reflect.h"
#include "skins/skin_setter_module_base.h"
#include "skins/skins_manager.h"

namespace duorun {

namespace skin_module_detail {

// A component target is a checked reference to it; any other target (a material) is an asset.
template <class T>
using TargetRef = std::conditional_t<std::is_base_of_v<Component, T>, Ref<T>, AssetRef<T>>;

}  // namespace skin_module_detail

template <class TTarget>
class SkinSetterModule : public SkinSetterModuleBase {
public:
    using SkinChangeType = duorun::SkinChangeType;

    // What the module colours / null when it has nothing.
    TTarget* Target() const {
        if constexpr (std::is_base_of_v<Component, TTarget>) {
            return target.Get();
        } else {
            return target.get();
        }
    }
    // A component target by pointer, any target by its reference.
    void SetTarget(TTarget* value) requires std::is_base_of_v<Component, TTarget> {
        target = Ref<TTarget>(value);
    }
    void SetTarget(skin_module_detail::TargetRef<TTarget> value) { target = std::move(value); }
    SkinChangeType GetSkinChangeType() const { return skinChangeType; }
    void SetSkinChangeType(SkinChangeType type) { skinChangeType = type; }

    void Initialize(duorun::SkinSetter* owner) override {
        SkinSetterModuleBase::Initialize(owner);
        RetrieveTarget();
    }
    void StartModule() override {
        levelInfo = FindLevelInfo();
        Subscribe(skinChangeType);
        SetSkin();
    }
    void Dispose() override { Unsubscribe(skinChangeType); }
    // Every tag but a not-set one may be applied.
    bool ValidateSet(const SkinTag& skinTag) override { return !(skinTag == SkinTag::NotSet); }
    // Applies `skin` (or the module's level's skin) when the setter writes. No skin: nothing.
    void SetSkin(const SkinRef& skin) final {
        const SkinRef shown = SkinForLevel(levelInfo, skin);
        if (shown && SetterIsActive()) SetSkinInternal(*shown);
    }
    // Applies the skins manager's active skin, when there is one.
    void SetSkin() {
        SkinsManager* manager = SkinsManager::Instance();
        if (manager && manager->ActiveSkin()) SetSkin(manager->ActiveSkin());
    }
    // Looks the target up on the setter's object, unless content set it.
    virtual void RetrieveTarget() {
        if constexpr (std::is_base_of_v<Component, TTarget>) {
            if (target) return;
            if (GameObject* object = SetterObject())
                target = Ref<TTarget>(object->template GetComponent<TTarget>());
        }
    }

    // Fields: skinChangeType, target.
    void Reflect(Fields& f) {
        f("skinChangeType", skinChangeType);
        f("target", target);
    }

protected:
    // Writes the skin into the target. Runs only while the setter writes.
    virtual void SetSkinInternal(const Skin& skin) { (void)skin; }

private:
    SkinChangeType skinChangeType = SkinChangeType::Normal;
    skin_module_detail::TargetRef<TTarget> target;
    // the level-number holder found when the module started / empty when none was
    Ref<LevelInfo> levelInfo;
};

}  // namespace duorun
