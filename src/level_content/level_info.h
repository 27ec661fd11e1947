// LevelInfo: marks a generated level instance with the level number it was generated for.
// The piece selector and the skin setters look for it on their object or its ancestors.
#pragma once

#include <cstdint>

#include "host/core/behaviour.h"

namespace duorun {

class LevelInfo : public Behaviour {
public:
    std::int32_t Level() const { return level_; }
    void SetLevel(std::int32_t level) { level_ = level; }

    void Reflect(Fields& fields) override;

    // The current level number of the level tracker / its default when no level manager lives.
    static std::int32_t CurrentLevel();

private:
    std::int32_t level_ = 0;
};

}  // namespace duorun
