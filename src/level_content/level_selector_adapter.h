// LevelSelectorAdapter: the asset that holds a LevelProvider's selector. Initialising it makes
// a fresh LevelSelector, so its records and sequence start anew.
#pragma once

#include "level_content/level_selector.h"
#include "level_content/selector_base.h"

namespace duorun {

class GameObject;
class LevelProvider;

class LevelSelectorAdapter
    : public SelectorAdapterBase<LevelSelector, LevelProvider, GameObject*, GameObject*> {
public:
    GameObject* Select(int level) { return selector_ ? selector_->Select(level) : nullptr; }
    using SelectorAdapterBase::Select;
    // Makes a new LevelSelector (replacing any earlier one) and initialises it.
    void Initialize(LevelProvider& provider) override;
};

}  // namespace duorun
