// DefaultGenerator: instantiates piece templates under its root and lays them end to end. Its
// end point follows the Ending of the last piece; a free-standing temporary end point keeps
// that place when the last piece is gone.
//
// The copies come from a pool per template: a piece that its collector clears goes back to
// the pool (whole again, as its template has it) instead of being destroyed, and the next
// piece of that template is that copy, so that an endless run makes no objects once its pools
// hold as many copies as are ever in use at once. PreparePieces makes them ahead. Idle copies
// wait, inactive, under a free-standing keeper object of the generator's own, outside the
// level, so that no walk of the level finds them. A piece taken again is a new piece to
// everyone: its Refs are the same, so code that remembers pieces by Ref (the narrator, the
// bot) looks at their state (whole or broken), not only at who they are.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/content/object_pool.h"
#include "host/core/game_object.h"
#include "level_content/collecting_generator_base.h"
#include "level_content/default_collector.h"
#include "level_content/default_positioner.h"
#include "level_content/double_point_interval.h"

namespace duorun {

class MeshFracture;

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
    // Makes `copies` idle copies of each template ahead of their use (at the level's start).
    void PreparePieces(const std::vector<Ref<GameObject>>& templates, int copies);
    // The copies this generator's pools made / hold idle, over every template.
    std::size_t PiecesMade() const;
    std::size_t PiecesIdle() const;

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

    // The pool of `pieceTemplate`'s copies / null when it cannot have one (no keeper).
    ObjectPool* PoolFor(const GameObject& pieceTemplate);
    // Takes a cleared piece back into its pool; false for one that no pool made.
    bool Release(GameObject& piece);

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
    // the free-standing object that the pools' idle copies wait under; made on creation
    Ref<Transform> poolKeeper_;
    // a pool per template, in the order first used
    std::vector<std::pair<Ref<GameObject>, std::unique_ptr<ObjectPool>>> pools_;
    // the fractures of a piece being released (kept, so that releasing allocates nothing)
    std::vector<MeshFracture*> fractures_;
};

}  // namespace duorun
