// LevelPositioner: places a generated level so that its Beginning meets the previous level's
// Ending; the first level stays where its template put it.
#pragma once

#include <optional>

#include "level_content/double_point_interval.h"
#include "level_content/generation_contracts.h"

namespace duorun {

class GameObject;
class LevelGenerator;

struct LevelPositionerData {
    LevelGenerator* Generator = nullptr;
    // the new instance
    GameObject* SceneObject = nullptr;
    // interval of the instance generated before it / empty for the first
    std::optional<DoublePointInterval> PreviousGeneratedEntity;
};

class LevelPositioner : public IPositioner<LevelPositionerData, LevelGenerator> {
public:
    using Data = LevelPositionerData;

    // Sets the generator's last interval to the new one. The first level is left where it
    // is (answers the zero vector); a later one is moved and its new position answered.
    Vector3 Place(Data data) override;
    void Initialize(LevelGenerator&) override {}
};

}  // namespace duorun
