#include "skins/skins_manager.h"

#include <cstdint>

#include "host/content/type_registry.h"
#include "host/core/random.h"
#include "host/core/reflect.h"
#include "host/core/time.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "level_flow/level_tracker.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(SkinsManager)

namespace {

// The remainder of a by n (n > 0) in 0..n-1, whatever the sign of a.
int Wrap(std::int64_t a, std::int64_t n) {
    // C++ remainders take the sign of a: -1 % 3 is -1, which becomes 2.
    std::int64_t r = a % n;
    if (r < 0) r += n;
    return static_cast<int>(r);
}

constexpr std::size_t kSubscriberRoom = 512;

}  // namespace

SkinsManager::SkinsManager() {
    // Both events start with a handler that does nothing, as they always have one.
    OnActiveSkinChange.Add(this, [](const SkinRef&) {});
    OnLerpingSkinChange.Add(this, [](const SkinRef&) {});
    // Every level's skin setters subscribe as it starts and leave as it goes: room made now
    // keeps the subscribing out of the allocator in play.
    OnActiveSkinChange.Reserve(kSubscriberRoom);
    OnLerpingSkinChange.Reserve(kSubscriberRoom);
}

void SkinsManager::SetSkins(std::vector<SkinRef> list) {
    skins = std::move(list);
    ChangeSkin(0);
}

// Skins repeat in blocks of levelsPerSkin levels. With 3 skins and 5 levels each, levels 1 to 5
// give index 0, level 6 gives 1, and level 16 gives 15 / 5 = 3, wrapped to 0. A zero divisor
// selects index 0.
int SkinsManager::GetSkinIndexForLevel(int level) const {
    if (skins.empty()) return 0;
    // 64 bits: level - 1 and the division stay exact for every 32-bit level and divisor
    const std::int64_t q =
        levelsPerSkin == 0 ? 0 : (static_cast<std::int64_t>(level) - 1) / levelsPerSkin;
    return Wrap(q, static_cast<std::int64_t>(skins.size()));
}

SkinRef SkinsManager::GetSkinForLevel(int level) const {
    if (skins.empty()) return nullptr;
    return skins[static_cast<std::size_t>(GetSkinIndexForLevel(level))];
}

void SkinsManager::ChangeSkin(const SkinRef& skin, float fadeTime) {
    // Saved before the assignment, since the blend needs both ends: this copy and activeSkin,
    // which BlendAt reads.
    SkinRef previous = activeSkin;
    activeSkin = skin;
    StartSkinLerpProcess(previous, fadeTime);
    OnActiveSkinChange.Raise(activeSkin);
}

void SkinsManager::ChangeSkin(int index) {
    if (skins.empty()) return;
    selectedSkinIndex = Wrap(index, static_cast<std::int64_t>(skins.size()));
    ChangeSkin(skins[static_cast<std::size_t>(selectedSkinIndex)], lerpTime);
}

void SkinsManager::ChangeSkin(SkinChangeProcessType skinChangeProcessType) {
    const auto count = static_cast<std::int64_t>(skins.size());
    switch (skinChangeProcessType) {
        case SkinChangeProcessType::Incremental:
            // Stepping in unsigned avoids signed overflow. ChangeSkin(int) then stores the wrapped
            // index; with no skins the counter still moves.
            selectedSkinIndex =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(selectedSkinIndex) + 1u);
            if (count > 0) ChangeSkin(Wrap(selectedSkinIndex, count));
            break;
        case SkinChangeProcessType::Decremental:
            selectedSkinIndex =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(selectedSkinIndex) - 1u);
            // From index 0 of 3 skins, the step gives -1, and 3 - 1 selects 2.
            if (count > 0) ChangeSkin(Wrap(count + selectedSkinIndex, count));
            break;
        case SkinChangeProcessType::Random:
            if (count > 0) ChangeSkin(GetWorld().GetRandom().Range(0, static_cast<int>(count)));
            break;
    }
}

void SkinsManager::StartSkinLerpProcess(const SkinRef& previousSkin, float fadeTime) {
    // With no previous skin there is nothing to blend from, so this change starts no routine.
    if (!previousSkin) return;
    // Two running blends would both overwrite lerpingSkin.
    if (skinLerpProcess.IsSet()) StopRoutine(skinLerpProcess);
    skinLerpProcess = StartRoutine(SkinLerpProcess(previousSkin, fadeTime));
}

// previousSkin is taken by value so that the coroutine keeps its own reference across suspensions;
// the caller's variable is a local of ChangeSkin.
Routine SkinsManager::SkinLerpProcess(SkinRef previousSkin, float fadeTime) {
    // Written as a negation so that NaN also lands here, along with zero and negative times,
    // before the division below.
    if (!(fadeTime > 0.0f)) {
        BlendAt(previousSkin, 1.0f);
        co_return;
    }
    float progress = 0.0f;
    BlendAt(previousSkin, progress);
    co_await NextFrame();
    while (true) {
        // With fadeTime 0.5 and frames of 0.125, progress runs 0, 0.25, 0.5, 0.75, 1. A long frame
        // can carry the last step past 1.
        progress += GetWorld().GetTime().DeltaTime() / fadeTime;
        BlendAt(previousSkin, progress);
        if (progress >= 1.0f) co_return;
        co_await NextFrame();
    }
}

void SkinsManager::BlendAt(const SkinRef& previousSkin, float progress) {
    // the active skin is read anew at every step; a change to none leaves nothing to blend to
    if (!activeSkin) return;
    // The last blend is written over when nobody but this manager holds it: it reads as a
    // new one would, and a fade allocates nothing from its second level on.
    if (!lerpingSkin || lerpingSkin.use_count() != 1 ||
        !Skin::LerpInto(*lerpingSkin, *previousSkin, *activeSkin, progress)) {
        // Someone still holds the last blend: a kept earlier one that nobody holds any more is
        // written over instead, and the last blend is kept in its place for a later fade.
        SkinRef* free = nullptr;
        for (SkinRef& kept : spareBlends_)
            if (kept && kept.use_count() == 1 &&
                Skin::LerpInto(*kept, *previousSkin, *activeSkin, progress)) {
                free = &kept;
                break;
            }
        if (free) {
            std::swap(*free, lerpingSkin);
        } else {
            SkinRef made = Skin::Lerp(*previousSkin, *activeSkin, progress);
            if (lerpingSkin) {
                // the slot of one still held, or an empty one, takes the last blend
                SkinRef* slot = &spareBlends_.front();
                for (SkinRef& kept : spareBlends_)
                    if (!kept) {
                        slot = &kept;
                        break;
                    }
                *slot = std::move(lerpingSkin);
            }
            lerpingSkin = std::move(made);
        }
    }
    OnLerpingSkinChange.Raise(lerpingSkin);
}

int SkinsManager::CurrentLevel() const {
    LevelManager* levels = LevelManager::Instance();
    return levels ? levels->Level() : LevelTracker::DEFAULT_LEVEL;
}

void SkinsManager::OnStart() {
    // Returning here also skips the subscription below.
    if (skins.empty()) return;
    ChangeSkin(GetSkinIndexForLevel(CurrentLevel()));
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelChange().Add(this,
                                    [this] { ChangeSkin(GetSkinIndexForLevel(CurrentLevel())); });
    }
}

// lerpingSkin is not reflected; BlendAt rebuilds it during a blend.
void SkinsManager::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f("activeSkin", activeSkin);
    f("SharedMaterialsDictionary", SharedMaterialsDictionary);
    f("selectedSkinIndex", selectedSkinIndex);
    f("skins", skins);
    f("lerpTime", lerpTime);
    f("levelsPerSkin", levelsPerSkin);
    f("skinsTagManager", skinsTagManager);
}

}  // namespace duorun
