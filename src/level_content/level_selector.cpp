/*
 * Turns a level number into a template by extending a history one level at a time. The history
 * lives in the provider, while the random state that goes with it lives here. A recorded level is
 * only looked up; for a higher one the missing levels are worked out in order, because each choice
 * depends on those before it. Initialize must come first, as Select answers null without a
 * provider.
 */
#include "level_content/level_selector.h"

#include <algorithm>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "level_content/level_info.h"
#include "level_content/level_provider.h"
#include "level_content/piece_with_distance.h"
#include "level_content/template_identity.h"

namespace duorun {
namespace {
// Levels recorded before the record asks the heap for more room.
constexpr std::size_t kRecordRoom = 1024;
}  // namespace

GameObject* LevelSelector::Select() {
    return Select(LevelInfo::CurrentLevel());
}

GameObject* LevelSelector::Select(int level) {
    if (!provider) return nullptr;
    const std::vector<Ref<GameObject>>& levels = provider->Levels();
    const int count = static_cast<int>(levels.size());
    // Past the end of the list this mode wraps and records nothing: with 5 templates, level 7
    // gives index (7 - 1) % 5 = 1.
    if (provider->NonRandomProgression() && count < level) {
        if (count == 0) return nullptr;
        return levels[static_cast<std::size_t>((level - 1) % count)].Get();
    }
    auto& map = provider->Map();
    auto& occurrency = provider->Occurrency();
    const auto recorded = [&map](int k) -> GameObject* {
        return k >= 1 && k <= static_cast<int>(map.size())
                   ? map[static_cast<std::size_t>(k - 1)].Get()
                   : nullptr;
    };
    if (level >= 1 && level <= static_cast<int>(map.size())) return recorded(level);
    if (map.capacity() < kRecordRoom) map.reserve(kRecordRoom);

    Random& shared = provider->GetWorld().GetRandom();
    const Random::State saved = shared.GetState();
    shared.SetState(randomState);
    std::vector<PieceWithDistance>& candidates = candidates_;
    for (int k = static_cast<int>(map.size()) + 1; k <= level; ++k) {
        candidates.clear();
        for (const SpecialPiece& special : provider->SpecialLevels())
            if (special.Matches(k))
                candidates.push_back(
                    {special.Template, static_cast<std::int32_t>(candidates.size()), 0});
        if (candidates.empty())
            for (const Ref<GameObject>& t : levels)
                candidates.push_back({t, static_cast<std::int32_t>(candidates.size()), 0});
        // Nothing to choose: the records stop here, without a gap.
        if (candidates.empty()) break;
        for (PieceWithDistance& c : candidates) {
            auto last = occurrency.find(TemplateIdentity(c.Template));
            c.Distance = last == occurrency.end() ? 0 : k - last->second;
        }
        // A used template has a distance of at least 1, so 0 means never chosen. Sorting both keys
        // downwards puts the unused template with the lowest index last.
        std::sort(candidates.begin(), candidates.end(),
                  [](const PieceWithDistance& a, const PieceWithDistance& b) {
                      if (a.Distance != b.Distance) return a.Distance > b.Distance;
                      return a.Index > b.Index;
                  });
        const int n = static_cast<int>(candidates.size());
        int chosen = n - 1;
        // With four templates and no specials, levels 1 to 4 take them in order; at level 5 the
        // distances are 4, 3, 2, 1 and the draw is between the first two. A single candidate is
        // taken without a draw.
        if (candidates.back().Distance != 0) {
            const int half = static_cast<int>(static_cast<float>(n) * 0.5f);
            chosen = half > 0 ? shared.Range(0, half) : 0;
        }
        const Ref<GameObject>& t = candidates[static_cast<std::size_t>(chosen)].Template;
        occurrency[TemplateIdentity(t)] = k;
        map.push_back(t);
    }
    // Keep the advanced state before restoring the shared one, or the next call would repeat these
    // draws.
    randomState = shared.GetState();
    shared.SetState(saved);
    return recorded(level);
}

void LevelSelector::InitRandomState() {
    World* world = provider ? &provider->GetWorld() : World::Current();
    if (!world) return;
    Random& shared = world->GetRandom();
    const Random::State saved = shared.GetState();
    shared.InitState(RANDOM_SEED);
    randomState = shared.GetState();
    shared.SetState(saved);
}

void LevelSelector::Initialize(LevelProvider& p) {
    provider = &p;
    InitRandomState();
}

void LevelSelector::Reset() {
    throw NotImplementedError("LevelSelector.Reset");
}

}  // namespace duorun
