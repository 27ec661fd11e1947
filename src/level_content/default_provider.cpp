/*
 * Chooses piece templates so that unused ones come first and recently used ones are held back.
 * Select answers from the records when they reach the wanted number, and otherwise extends them
 * one piece at a time. Init empties the records and seeds a random sequence of the selector's own,
 * at the start and on each level change. That sequence runs through the world's shared generator,
 * whose state is saved before and restored after, so other users' draws are not disturbed.
 */
#include "level_content/default_provider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/ports/wall_clock.h"
#include "level_content/level_info.h"
#include "level_content/piece_with_distance.h"
#include "level_content/template_identity.h"
#include "level_flow/level_manager.h"

namespace duorun {

void DefaultProvider::Initialize() {
    // The selector must be owned by a shared_ptr, because its Initialize calls weak_from_this.
    selector = std::make_shared<Selector>();
    SceneObjectProvider::Initialize();
}

void DefaultProvider::Reflect(Fields& f) {
    f("pieces", pieces);
    f("specialPieces", specialPieces);
    f("KeepSameLevels", KeepSameLevels);
}

DefaultProvider* DefaultProvider::Selector::Provider() const {
    return provider_.Get();
}

void DefaultProvider::Selector::Initialize(SceneObjectProvider& p) {
    provider = &p;
    // A provider of another type leaves provider_ null, and Init and Select then do nothing.
    provider_ = dynamic_cast<DefaultProvider*>(&p);
    Init();
    // Kept for as long as the game runs; once the provider is gone, re-seeding does nothing.
    if (LevelManager* manager = LevelManager::Instance()) {
        // The handler holds the selector weakly, so the subscription does not keep a replaced
        // selector alive.
        std::weak_ptr<Selector> self = weak_from_this();
        manager->OnLevelChange().Add(this, [self] {
            if (auto s = self.lock()) s->Init();
        });
    }
}

void DefaultProvider::Selector::Init() {
    DefaultProvider* p = Provider();
    if (!p) return;
    p->map.clear();
    p->map.reserve(kRecordsAhead);
    p->occurrency.clear();
    p->occurrency.reserve(p->pieces.size() + p->specialPieces.size());
    World& world = p->GetWorld();
    Random& shared = world.GetRandom();
    const Random::State saved = shared.GetState();
    int seed = world.Get<WallClock>().Millisecond();
    if (p->KeepSameLevels) {
        seed = LevelInfo::CurrentLevel();
        if (const LevelInfo* info = p->GetGameObject().GetComponentInParent<LevelInfo>())
            seed = info->Level();
    }
    shared.InitState(seed);
    randomState = shared.GetState();
    shared.SetState(saved);
}

GameObject* DefaultProvider::Selector::Select() {
    DefaultProvider* p = Provider();
    if (!p) return nullptr;
    // The number advances even when no template can be chosen.
    const std::int32_t number = pieceNumber++;
    if (number >= 1 && static_cast<std::size_t>(number) <= p->map.size())
        return p->map[static_cast<std::size_t>(number) - 1].Get();

    Random& shared = p->GetWorld().GetRandom();
    const Random::State saved = shared.GetState();
    shared.SetState(randomState);
    std::vector<PieceWithDistance>& candidates = candidates_;
    // Usually one step, but Init empties the records without resetting pieceNumber. If piece 6 is
    // wanted next, pieces 1 to 6 are all chosen again and the sixth is returned.
    for (int k = static_cast<int>(p->map.size()) + 1; k <= number; ++k) {
        candidates.clear();
        // If any special piece matches k, only the matching ones compete; the ordinary pieces are
        // the fallback.
        for (const SpecialPiece& special : p->specialPieces)
            if (special.Matches(k))
                candidates.push_back(
                    {special.Template, static_cast<std::int32_t>(candidates.size()), 0});
        if (candidates.empty())
            for (const Ref<GameObject>& t : p->pieces)
                candidates.push_back({t, static_cast<std::int32_t>(candidates.size()), 0});
        // Nothing to choose: the records stop here, without a gap.
        if (candidates.empty()) break;
        for (PieceWithDistance& c : candidates) {
            const std::uint64_t identity = TemplateIdentity(c.Template);
            auto last = std::find_if(p->occurrency.begin(), p->occurrency.end(),
                                     [identity](const auto& e) { return e.first == identity; });
            // A used template was last chosen before k, so its distance is at least 1 and 0 can
            // only mean never chosen.
            c.Distance = last == p->occurrency.end() ? 0 : k - last->second;
        }
        // Distance descending, list order kept among equal distances: an insertion sort,
        // stable and in place (a piece list is short, and the library's stable sort takes a
        // buffer from the heap at every call).
        for (std::size_t i = 1; i < candidates.size(); ++i)
            for (std::size_t j = i; j > 0 && candidates[j - 1].Distance < candidates[j].Distance;
                 --j)
                std::swap(candidates[j - 1], candidates[j]);
        const int n = static_cast<int>(candidates.size());
        int chosen = 0;
        // The smallest distance is last, so a nonzero one means every candidate has been used, and
        // the choice falls in the longer-unused half, rounded up. With A, B and C last chosen at
        // 1, 3 and 2, piece 4 sees distances 3, 1 and 2, sorts them A, C, B and draws from the
        // first two, leaving out B.
        if (candidates.back().Distance != 0) {
            chosen = shared.Range(0, static_cast<int>(std::ceil(static_cast<float>(n) * 0.5f)));
        } else {
            // Unused candidates sit at the end, so the draw runs from the first zero: distances 1,
            // 0, 0 give z = 1 and a choice of index 1 or 2.
            int z = 0;
            while (candidates[static_cast<std::size_t>(z)].Distance != 0) ++z;
            chosen = shared.Range(z, n);
        }
        const Ref<GameObject>& t = candidates[static_cast<std::size_t>(chosen)].Template;
        const std::uint64_t identity = TemplateIdentity(t);
        auto last = std::find_if(p->occurrency.begin(), p->occurrency.end(),
                                 [identity](const auto& e) { return e.first == identity; });
        if (last == p->occurrency.end())
            p->occurrency.emplace_back(identity, k);
        else
            last->second = k;
        p->map.push_back(t);
    }
    // The selector's state must be taken before the shared one is put back, or its sequence would
    // continue from someone else's draws.
    randomState = shared.GetState();
    shared.SetState(saved);
    return number >= 1 && static_cast<std::size_t>(number) <= p->map.size()
               ? p->map[static_cast<std::size_t>(number) - 1].Get()
               : nullptr;
}

DUORUN_REGISTER_COMPONENT(DefaultProvider)

}  // namespace duorun
