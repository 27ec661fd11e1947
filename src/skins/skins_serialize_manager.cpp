/*
 * Moves the skins manager's list to and from the preferences store, with one isDefault flag
 * choosing the key prefix and so the set that every step works on. Saving writes one record per
 * skin, then the count, then flushes; loading reads the count first and asks for exactly that many
 * records by index. A count of 0 stands for "no set stored", which the TryTo methods test before
 * they act. Loading edits the manager's list in place, so its active skin stays as it was until
 * something calls ChangeSkin.
 */
#include "skins/skins_serialize_manager.h"

#include <optional>

#include "host/content/asset_store.h"
#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "skins/skin_record.h"
#include "skins/skins_manager.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(SkinsSerializeManager)

std::string SkinsSerializeManager::GetSkinKey(int index, bool isDefault) {
    // The std::string wrapper is needed: the conditional yields a plain character pointer, which
    // cannot be added to a literal.
    return std::string(isDefault ? DEFAULT_KEY : "") + "Skin " + std::to_string(index);
}

std::string SkinsSerializeManager::GetSerializedSkinsCountKey(bool isDefault) {
    return std::string(isDefault ? DEFAULT_KEY : "") + SKINS_COUNT_KEY;
}

int SkinsSerializeManager::GetSerializedSkinsCount(bool isDefault) const {
    return GetWorld().Prefs().GetInt(GetSerializedSkinsCountKey(isDefault), 0);
}

void SkinsSerializeManager::SetSerializedSkinsCount(int count, bool isDefault) {
    GetWorld().Prefs().SetInt(GetSerializedSkinsCountKey(isDefault), count);
}

void SkinsSerializeManager::SaveSkin(int index, const Skin& skin, bool isDefault) {
    GetWorld().Prefs().SetString(GetSkinKey(index, isDefault), SkinRecord::Write(skin));
}

void SkinsSerializeManager::SerializeSkins(bool isDefault) {
    SkinsManager* manager = SkinsManager::Instance();
    if (!manager) return;
    const std::vector<SkinRef>& skins = manager->Skins();
    // A null entry writes no record but still counts, so the skins after it keep their index: with
    // {A, null, C}, C goes under "Skin 2" and the count is 3.
    for (std::size_t i = 0; i < skins.size(); ++i)
        if (skins[i]) SaveSkin(static_cast<int>(i), *skins[i], isDefault);
    // LoadSkins goes by this count alone, so after a list shrinks from 5 to 3, the old records 3
    // and 4 stay in the store but are not loaded.
    SetSerializedSkinsCount(static_cast<int>(skins.size()), isDefault);
    GetWorld().Prefs().Flush();
}

// Returns a skin in every case, never null: an empty string counts as no record and leaves the new
// skin with just its name set.
SkinRef SkinsSerializeManager::LoadSkin(int index, bool isDefault) {
    const std::string key = GetSkinKey(index, isDefault);
    const std::string json = GetWorld().Prefs().GetString(key);
    auto skin = std::make_shared<Skin>();
    skin->SetName("Skin " + std::to_string(index));
    if (!json.empty()) {
        if (std::optional<std::string> fault =
                SkinRecord::Read(json, *skin, GetWorld().Get<AssetStore>()))
            GetWorld().GetLog().Error("skin record \"" + key + "\" cannot be read: " + *fault +
                                      "; the skin keeps its defaults");
    }
    return skin;
}

void SkinsSerializeManager::LoadSkins(bool isDefault) {
    SkinsManager* manager = SkinsManager::Instance();
    if (!manager) return;
    int count = GetSerializedSkinsCount(isDefault);
    std::vector<SkinRef>& skins = manager->SkinsList();
    // The list is emptied before anything is read, so a count of 0 leaves the manager with no
    // skins.
    skins.clear();
    GetWorld().GetLog().Info("Trying to load " + std::to_string(count) + " skins");
    if (count > kMaxLoadedSkins) {
        // Appended piece by piece: GCC 12's -Wrestrict misreads a chain of string additions
        // that starts with a literal (a known false alarm at -O3).
        std::string message = "\"";
        message += GetSerializedSkinsCountKey(isDefault);
        message += "\" holds " + std::to_string(count) + ", more skins than the game keeps; ";
        message += "loading the first " + std::to_string(kMaxLoadedSkins);
        GetWorld().GetLog().Error(message);
        // A stored count of 5000 loads indices 0 to 1023; the stored count itself is not
        // corrected.
        count = kMaxLoadedSkins;
    }
    for (int i = 0; i < count; ++i) skins.push_back(LoadSkin(i, isDefault));
}

// Without this test an absent set would wipe the manager's list, because LoadSkins clears first.
void SkinsSerializeManager::TryToLoadSkins(bool isDefault) {
    if (GetSerializedSkinsCount(isDefault) != 0) LoadSkins(isDefault);
}

// The first call with skins in the list takes the snapshot and later calls leave it alone. An
// empty list stores a count of 0, so the next call tries again.
void SkinsSerializeManager::TryToSerializeDefaultSkins() {
    if (GetSerializedSkinsCount(true) == 0) SerializeSkins(true);
}

void SkinsSerializeManager::SaveCurrentSkins() {
    SerializeSkins(false);
}

void SkinsSerializeManager::ResetSkin(int index) {
    SkinsManager* manager = SkinsManager::Instance();
    // The negative test must come before the cast, which would turn -1 into a huge unsigned
    // number.
    if (!manager || index < 0 || static_cast<std::size_t>(index) >= manager->Skins().size()) return;
    // The slot receives a new Skin object; an activeSkin that pointed to the old one keeps
    // pointing to it.
    manager->SkinsList()[static_cast<std::size_t>(index)] = LoadSkin(index, true);
}

void SkinsSerializeManager::ResetSkins() {
    LoadSkins(true);
    // Only the count is reset: the custom records remain, but TryToLoadCustomSkins now does
    // nothing until the next save.
    SetSerializedSkinsCount(0, false);
}

}  // namespace duorun
