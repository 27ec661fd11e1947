// LevelProvider: hands out the level template of a level number; the choice is its
// LevelSelectorAdapter's (an asset named in content). It keeps the selection records.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "host/core/recycled_memory.h"
#include "host/core/ref.h"
#include "level_content/level_selector.h"
#include "level_content/level_selector_adapter.h"
#include "level_content/provider_base.h"
#include "level_content/special_piece.h"

namespace duorun {

class GameObject;

class LevelProvider : public SelectingProvider<LevelProvider, LevelSelectorAdapter, GameObject*> {
public:
    using LevelSelector = duorun::LevelSelector;

    // The template for the current level.
    GameObject* Provide() override;
    GameObject* Provide(int level);

    const std::vector<Ref<GameObject>>& Levels() const { return levels; }
    const std::vector<SpecialPiece>& SpecialLevels() const { return specialLevels; }
    bool NonRandomProgression() const { return nonRandomProgression; }
    bool ForcePlayLevel() const { return forcePlayLevel; }
    std::int32_t ForcePlayLevelIndex() const { return forcePlayLevelIndex; }
    // Template identity -> the level number at which it was last chosen.
    // Its nodes in recycled memory, which the destroyed levels' objects left.
    using OccurrencyMap =
        std::map<std::uint64_t, std::int32_t, std::less<std::uint64_t>,
                 recycled_memory::Allocator<std::pair<const std::uint64_t, std::int32_t>>>;
    OccurrencyMap& Occurrency() { return occurrency; }
    // The template chosen for each level, level 1 first, without gaps (entry k - 1 is level
    // k's). The selector gives it room for many levels at once, so that a new record does not
    // allocate at each change of level.
    std::vector<Ref<GameObject>>& Map() { return map; }

    // For code that builds a provider: the lists and the adapter.
    void SetLevels(std::vector<Ref<GameObject>> value) { levels = std::move(value); }
    void SetSpecialLevels(std::vector<SpecialPiece> value) { specialLevels = std::move(value); }
    void SetNonRandomProgression(bool value) { nonRandomProgression = value; }
    void SetSelector(std::shared_ptr<LevelSelectorAdapter> adapter) {
        selector = std::move(adapter);
    }

    void Reflect(Fields& fields) override;

private:
    std::vector<Ref<GameObject>> levels;
    std::vector<SpecialPiece> specialLevels;
    bool nonRandomProgression = false;
    bool forcePlayLevel = false;
    std::int32_t forcePlayLevelIndex = 0;
    OccurrencyMap occurrency;
    std::vector<Ref<GameObject>> map;
};

}  // namespace duorun
