// DefaultPositionerAdapter: an asset holding a DefaultPositioner; initialising it makes a new
// one. DefaultGenerator does not use it (it makes its own positioner).
#pragma once

#include "level_content/default_positioner.h"
#include "level_content/selector_base.h"

namespace duorun {

class DefaultPositionerAdapter
    : public PositionerAdapterBase<DefaultPositioner, DefaultPositionerData, DefaultGenerator> {
public:
    void Initialize(DefaultGenerator& generator) override;
};

}  // namespace duorun
