// SkinsManager: decides which skin is in force and tells the game when it changes. Skins follow
// the level: `levelsPerSkin` consecutive levels share a skin, and the skins repeat in a cycle.
// A change announces the new active skin at once (OnActiveSkinChange) and, alongside, fades
// from the old skin to the new one over `lerpTime` seconds of game time, announcing a freshly
// blended skin on every frame of the fade (OnLerpingSkinChange). A scene singleton.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/core/event.h"
#include "host/core/routine.h"
#include "host/render/material.h"
#include "level_flow/behaviour_singleton.h"
#include "skins/skin.h"
#include "skins/skins_tag_manager.h"

namespace duorun {

class SkinsManager : public BehaviourSingleton<SkinsManager> {
public:
    enum class SkinChangeProcessType : std::int32_t {
        // next skin of the list, wrapping to the first
        Incremental = 0,
        // a uniformly random skin of the list (the current one may come again)
        Random = 1,
        // previous skin of the list, wrapping to the last
        Decremental = 2,
    };
    friend constexpr auto EnumNames(SkinChangeProcessType) {
        return std::to_array<EnumEntry<SkinChangeProcessType>>(
            {{"Incremental", SkinChangeProcessType::Incremental},
             {"Random", SkinChangeProcessType::Random},
             {"Decremental", SkinChangeProcessType::Decremental}});
    }

    SkinsManager();

    // The skin in force / null before the first change (unless content set one).
    const SkinRef& ActiveSkin() const { return activeSkin; }
    const std::vector<SkinRef>& Skins() const { return skins; }
    // Stores the list, then changes to its first skin.
    void SetSkins(std::vector<SkinRef> list);
    // The list itself, for the skin persistence, which fills and clears it without a change.
    std::vector<SkinRef>& SkinsList() { return skins; }
    float LerpTime() const { return lerpTime; }
    // The latest blended skin / null before the first fade.
    const SkinRef& LerpingSkin() const { return lerpingSkin; }
    int LevelsPerSkin() const { return levelsPerSkin; }
    // Does not re-apply the skin.
    void SetLevelsPerSkin(int value) { levelsPerSkin = value; }
    const AssetRef<duorun::SkinsTagManager>& SkinsTagManager() const { return skinsTagManager; }
    void SetSkinsTagManager(AssetRef<duorun::SkinsTagManager> manager) {
        skinsTagManager = std::move(manager);
    }
    int SelectedSkinIndex() const { return selectedSkinIndex; }

    // Raised with the new active skin on every change.
    Event<const SkinRef&> OnActiveSkinChange;
    // Raised with the latest blended skin on every step of a fade.
    Event<const SkinRef&> OnLerpingSkinChange;

    // Shared materials by name; the game neither fills nor reads it.
    std::map<std::string, AssetRef<Material>> SharedMaterialsDictionary;

    // The index of a level's skin: (level - 1) / levelsPerSkin, truncated, taken modulo the
    // number of skins (0 for a levelsPerSkin of 0). Always a valid index, also for a level
    // number below 1 (read from a hand-edited store); 0 while the list is empty.
    int GetSkinIndexForLevel(int level) const;
    // The skin at that index / null while the list is empty.
    SkinRef GetSkinForLevel(int level) const;

    // Makes `skin` active and fades to it from the skin that was active, over `lerpTime`.
    void ChangeSkin(const SkinRef& skin, float lerpTime);
    void ChangeSkin(const SkinRef& skin) { ChangeSkin(skin, this->lerpTime); }
    // Changes to the skin at `index` modulo the number of skins; nothing while the list is
    // empty.
    void ChangeSkin(int index);
    void ChangeSkin(SkinChangeProcessType skinChangeProcessType);

    // Fields: activeSkin, SharedMaterialsDictionary, selectedSkinIndex, skins, lerpTime,
    // levelsPerSkin, skinsTagManager.
    void Reflect(Fields& f) override;

protected:
    // Changes to the level's skin and follows the level from then on (when there are skins).
    void OnStart() override;

private:
    void StartSkinLerpProcess(const SkinRef& previousSkin, float lerpTime);
    Routine SkinLerpProcess(SkinRef previousSkin, float lerpTime);
    void BlendAt(const SkinRef& previousSkin, float progress);
    int CurrentLevel() const;

    SkinRef activeSkin;
    std::int32_t selectedSkinIndex = 0;
    std::vector<SkinRef> skins;
    float lerpTime = 0.0f;
    SkinRef lerpingSkin;
    // earlier blends, written over when nobody holds them any more
    std::array<SkinRef, 2> spareBlends_;
    // the fade started last / empty when none was
    RoutineHandle skinLerpProcess;
    std::int32_t levelsPerSkin = 1;
    AssetRef<duorun::SkinsTagManager> skinsTagManager;
};

}  // namespace duorun
