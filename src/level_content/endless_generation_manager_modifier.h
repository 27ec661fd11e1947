// EndlessGenerationManagerModifier: every frame, generates pieces until the manager's end point
// is at least Distance away from the camera target. A piece that does not move the end point
// away stops the generation for that frame, with a warning (once).
#pragma once

#include "level_content/generation_manager_modifier.h"

namespace duorun {

class EndlessGenerationManagerModifier : public GenerationManagerModifier {
public:
    static constexpr float _MAX_REASONABLE_DISTANCE = 10000.0f;

    // As set (content writes it unclamped; generation keeps to [0, 10000] all the same).
    float Distance() const { return _distance; }
    // Clamped to [0, 10000].
    void SetDistance(float value);

    void Reflect(Fields& fields) override;

protected:
    void OnUpdate() override;

private:
    float _distance = 100.0f;
    // the warning about a piece that does not extend the track was logged
    bool warned_ = false;
};

}  // namespace duorun
