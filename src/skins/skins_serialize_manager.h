// SkinsSerializeManager: keeps the skins manager's list of skins in the preferences store, as
// two sets: the default set ("Default" keys), a snapshot of the skins as shipped, and the custom
// set, the skins as last saved. Each skin is one JSON record under "Skin <i>" (or
// "DefaultSkin <i>"); the set's count is under "SkinCount" (or "DefaultSkinCount"). A scene
// singleton with no state of its own.
//
// Stored records are outside input: a record that does not read (not JSON, a wrong type) leaves
// its skin as created, logs one error naming the key, and the other records still load.
#pragma once

#include <string>

#include "level_flow/behaviour_singleton.h"
#include "skins/skin.h"

namespace duorun {

class SkinsSerializeManager : public BehaviourSingleton<SkinsSerializeManager> {
public:
    static constexpr const char* SKINS_PREFIX_KEY = "Skin";
    static constexpr const char* SKINS_COUNT_KEY = "SkinCount";
    static constexpr const char* DEFAULT_KEY = "Default";
    // More stored skins than this are not loaded: a count this large was not written by the
    // game (the game's lists are a handful of skins) and would only exhaust the memory.
    static constexpr int kMaxLoadedSkins = 1024;

    // Stores the manager's skins as the custom set, then flushes the store.
    void SaveCurrentSkins();
    // Replaces the manager's skin at `index` by the default set's record `index`; an index
    // outside the list changes nothing.
    void ResetSkin(int index);
    // Replaces the manager's list by the default set and marks the custom set empty.
    void ResetSkins();

    // The entry points that the game's lifecycle may use; nothing calls them by itself.
    void TryToLoadDefaultSkins() { TryToLoadSkins(true); }
    void TryToLoadCustomSkins() { TryToLoadSkins(false); }
    // Stores the current skins as the default set, unless one is stored.
    void TryToSerializeDefaultSkins();

    // The keys: "Skin 3" / "DefaultSkin 3", and "SkinCount" / "DefaultSkinCount".
    static std::string GetSkinKey(int index, bool isDefault);
    static std::string GetSerializedSkinsCountKey(bool isDefault);
    int GetSerializedSkinsCount(bool isDefault) const;
    bool AreSkinsSet(bool isDefault) const { return GetSerializedSkinsCount(isDefault) != 0; }

    void TryToLoadSkins(bool isDefault);
    void SerializeSkins(bool isDefault);
    void SaveSkin(int index, const Skin& skin, bool isDefault);
    // A new skin named "Skin <index>", overwritten from the stored record when there is one.
    SkinRef LoadSkin(int index, bool isDefault);
    // Clears the manager's list and fills it from the set; the manager is not told.
    void LoadSkins(bool isDefault);
    // Writes the count without flushing.
    void SetSerializedSkinsCount(int count, bool isDefault);
};

}  // namespace duorun
