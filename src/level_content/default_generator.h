// DefaultGenerator: instantiates piece templates under its root and lays them end to end. Its
// end point follows the Ending of the last piece; a free-standing temporary end point keeps
// that place when the last piece is gone.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "host/core/game_object.h"
#include "level_content/collecting_generator_base.h"
#include "level_content/default_collector.h"
#include "level_content/default_positioner.h"
#include "level_content/double_point_interval.h"

namespace duorun {

class DefaultGenerator
    : public CollectingGeneratorBase<DefaultGenerator, DefaultCollector, DefaultPositioner,
                                     DefaultPositionerData, GameObject*> {
public:
    using DefaultPositioner = duorun::DefaultPositioner;

    // The current end point: the last piece's Ending, or the temporary end point.
    Transform* EndPoint();
    Transform* Root() const { return _root.Get(); }

    // Generate(template, current level number).
    GameObject* Generate(GameObject* pieceTemplate) override;
    // The instance / null (with an error in the log) when there is no template.
    GameObject* Generate(GameObject* pieceTemplate, int entityNumber);
    // The next piece meets the generator's own position again; the end points go to the
    // world origin.
    void ResetPosition() override;
    void Initialize() override;
    // Moves every piece under the root and the end points by `offset`, as when the world's
    // origin moves: the next piece attaches where the last one now ends.
    void ShiftBy(const Vector3& offset);

    const std::optional<DoublePointInterval>& LastGeneratedEntity() const {
        return lastGeneratedEntity;
    }

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;
    // The end point and the root it made go with it.
    void OnDestroy() override;

private:
    friend class duorun::DefaultPositioner;

    // every instance filed under the number it was generated with
    std::map<int, std::vector<Ref<GameObject>>> entityNumber_generatedEntity_relations;
    std::optional<DoublePointInterval> lastGeneratedEntity;
    // made on creation
    Ref<Transform> _temporaryEndPoint;
    // the last piece's Ending or the temporary end point / absent before the first piece
    Ref<Transform> _endPoint;
    // parent of the pieces; set in content or made on creation
    Ref<Transform> _root;
    // the root, when this generator made it / absent
    Ref<Transform> ownRoot_;
};

}  // namespace duorun
