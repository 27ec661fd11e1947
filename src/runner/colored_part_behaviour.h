// ColoredPartBehaviour: one half of the runner's body. It carries the rules of the track:
// obstacles shatter (and end the run when their colour differs), pick-ups score, trampolines
// throw the body into a jump.
#pragma once

#include <memory>

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "runner/color_part_type.h"

namespace duorun {

class GameSettings;
class MeshFracture;
class PlayerBehaviour;

class ColoredPartBehaviour : public Behaviour {
public:
    ColorPartType Type() const { return _type; }
    void SetType(ColorPartType type) { _type = type; }
    // Shatters the half.
    void Destroy();

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnContact(GameObject& other) override;

private:
    ColorPartType _type = ColorPartType::Green;
    Ref<MeshFracture> _fracture;
    std::shared_ptr<GameSettings> _gameSettings;
    Ref<PlayerBehaviour> _playerBehaviour;
};

}  // namespace duorun
