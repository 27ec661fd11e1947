// LevelSelector: chooses the level template for a level number. The choice is the same in
// every run: it replays its choices from level 1 with a random sequence of its own, seeded
// with 501, swapped into the shared generator only for the length of one selection.
// Never-played templates come in list order; after that a template is drawn from the half
// played longest ago. Specials take their numbers from the regular templates.
#pragma once

#include <vector>

#include "host/core/random.h"
#include "level_content/piece_with_distance.h"
#include "level_content/selector_base.h"

namespace duorun {

class GameObject;
class LevelProvider;

class LevelSelector : public SelectorBase<LevelProvider, GameObject*, GameObject*> {
public:
    static constexpr std::int32_t RANDOM_SEED = 501;

    // The template of `level` / null for a level below 1 or when there is nothing to choose.
    GameObject* Select(int level);
    // Select(current level).
    GameObject* Select() override;
    // Seeds the selector's own sequence with 501, leaving the shared one as it was.
    void InitRandomState();
    // Stores the provider, then seeds.
    void Initialize(LevelProvider& provider) override;
    // Not supported: throws NotImplementedError.
    void Reset() override;

    const Random::State& RandomState() const { return randomState; }

private:
    Random::State randomState;
    // the templates a level may have, kept from one selection to the next
    std::vector<PieceWithDistance> candidates_;
};

}  // namespace duorun
