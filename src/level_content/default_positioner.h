// DefaultPositioner: places a piece so that its Beginning meets the previous piece's Ending;
// the first piece (and the first after a reset) meets the generator's own position. When the
// previous piece is already gone, the generator's end point stands in for its Ending.
#pragma once

#include <optional>

#include "level_content/double_point_interval.h"
#include "level_content/generation_contracts.h"

namespace duorun {

class DefaultGenerator;
class GameObject;

struct DefaultPositionerData {
    DefaultPositionerData(DefaultGenerator* generator, GameObject* sceneObject,
                          std::optional<DoublePointInterval> previous)
        : Generator(generator),
          SceneObject(sceneObject),
          PreviousGeneratedEntity(std::move(previous)) {}

    DefaultGenerator* const Generator;
    GameObject* const SceneObject;
    // the piece generated before / empty for the first
    const std::optional<DoublePointInterval> PreviousGeneratedEntity;
};

class DefaultPositioner : public IPositioner<DefaultPositionerData, DefaultGenerator> {
public:
    using Data = DefaultPositionerData;

    Vector3 Place(Data data) override;
    void Initialize(DefaultGenerator&) override {}
};

}  // namespace duorun
