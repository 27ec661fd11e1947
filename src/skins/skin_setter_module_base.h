// SkinSetterModuleBase: the base of the skin modules that a SkinSetter attaches, one per kind
// of thing it colours. The base does not know a target: its StartModule, Dispose and
// ValidateSet report that they are not implemented (NotImplementedError); every module of the
// game derives from SkinSetterModule<TTarget>, which implements them.
#pragma once

#include <cstdint>

#include "host/core/ref.h"
#include "host/core/reflect.h"
#include "skins/i_skin_setter_validatable.h"

namespace duorun {

class GameObject;
class LevelInfo;
class SkinSetter;
class SkinsManager;

// Which announcement of the skins manager a module follows.
enum class SkinChangeType : std::int32_t {
    // the new active skin, once per change
    Normal = 0,
    // every blended skin of a fade
    Lerp = 1,
};

constexpr auto EnumNames(SkinChangeType) {
    return std::to_array<EnumEntry<SkinChangeType>>(
        {{"Normal", SkinChangeType::Normal}, {"Lerp", SkinChangeType::Lerp}});
}

class SkinSetterModuleBase : public ISkinSetterValidatable {
public:
    // The setter that owns the module / null until Initialize.
    duorun::SkinSetter* SkinSetter() const { return skinSetter; }

    virtual void Initialize(duorun::SkinSetter* owner) { skinSetter = owner; }
    virtual void StartModule();
    virtual void Dispose();
    bool ValidateSet(const SkinTag& skinTag) override;
    void SetSkin(const SkinRef& skin) override { (void)skin; }

protected:
    // For the modules: the owning setter's object / null before Initialize.
    GameObject* SetterObject() const;
    // Whether the owning setter writes (there is one and its IsActive is on).
    bool SetterIsActive() const;
    // The LevelInfo on the setter's object or its nearest ancestor with one.
    Ref<LevelInfo> FindLevelInfo() const;
    // The skin for the level of `levelInfo`, when it is there, else `skin`.
    static SkinRef SkinForLevel(const Ref<LevelInfo>& levelInfo, const SkinRef& skin);
    // Subscribes this module's SetSkin(Skin) to the announcement `type` names / removes it.
    void Subscribe(SkinChangeType type);
    void Unsubscribe(SkinChangeType type);

private:
    duorun::SkinSetter* skinSetter = nullptr;
};

}  // namespace duorun
