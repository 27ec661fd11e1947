/*
 * Lays copies of piece templates end to end and takes them back for reuse. Generate gets a copy
 * from the template's pool, has the positioner place it against the previous piece, hands it to
 * the collector and moves the end point on. The way back starts in the collector: clearing a piece
 * calls the releaser that PoolFor installed, and Release returns the copy to its pool. The
 * collector must therefore be set before a template's pool is first made, because the releaser is
 * installed only at that moment.
 */
#include "level_content/default_generator.h"

#include <string>

#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/render/fracture.h"
#include "level_content/double_point_interval_component.h"
#include "level_content/level_info.h"

namespace duorun {

// Puts the pivot at the anchor plus the piece's own vector from Beginning to pivot, so that the
// Beginning lands on the anchor. With the previous Ending at z = 20 and a vector of (0, 0, 5), the
// pivot goes to z = 25 and the Beginning to z = 20.
Vector3 DefaultPositioner::Place(Data data) {
    DefaultGenerator* generator = data.Generator;
    if (!generator || !data.SceneObject) return Vector3(0, 0, 0);
    const DoublePointInterval interval = IntervalOf(*data.SceneObject);
    // This overwrites the generator's record of the previous piece; the code below still sees that
    // piece because data carries its own copy.
    generator->lastGeneratedEntity = interval;
    Vector3 anchor = generator->GetTransform().Position();
    if (data.PreviousGeneratedEntity) {
        DoublePointInterval previous = *data.PreviousGeneratedEntity;
        if (!previous.Pivot) previous = DoublePointInterval(generator->EndPoint());
        if (const Transform* ending = previous.Ending.Get()) anchor = ending->Position();
    }
    const Vector3 position = anchor + interval.VectorFromBeginningToPivot();
    data.SceneObject->GetTransform().SetPosition(position);
    return position;
}

void DefaultGenerator::OnCreate() {
    World& world = GetWorld();
    Scene* scene = &GetGameObject().GetScene();
    const std::string& name = GetGameObject().Name();
    // A root set in content is used as it is. Only a root made here is noted in ownRoot_, which is
    // what OnDestroy later destroys.
    if (!_root) {
        GameObject& root = world.CreateObject("[Root] " + name, scene);
        root.GetTransform().SetPosition(GetTransform().Position());
        _root = &root.GetTransform();
        ownRoot_ = _root;
    }
    GameObject& end = world.CreateObject("[End Point] " + name, scene);
    _temporaryEndPoint = &end.GetTransform();
    GameObject& keeper = world.CreateObject("[Idle Pieces] " + name, scene);
    poolKeeper_ = &keeper.GetTransform();
}

void DefaultGenerator::OnDestroy() {
    // The pieces in use go with the level (or their collector); the idle ones with the keeper.
    pools_.clear();
    if (Transform* keeper = poolKeeper_.Get()) GetWorld().Destroy(&keeper->GetGameObject());
    if (Transform* end = _temporaryEndPoint.Get()) GetWorld().Destroy(&end->GetGameObject());
    if (Transform* root = ownRoot_.Get()) GetWorld().Destroy(&root->GetGameObject());
}

// _endPoint reads as absent before the first piece and once the last piece's Ending is destroyed.
// The temporary end point then takes over and stays until Generate sets a new Ending.
Transform* DefaultGenerator::EndPoint() {
    if (!_endPoint) _endPoint = _temporaryEndPoint;
    return _endPoint.Get();
}

GameObject* DefaultGenerator::Generate(GameObject* pieceTemplate) {
    return Generate(pieceTemplate, LevelInfo::CurrentLevel());
}

GameObject* DefaultGenerator::Generate(GameObject* pieceTemplate, int entityNumber) {
    if (!pieceTemplate) {
        GetWorld().GetLog().Error("piece generator " + GetGameObject().Name() +
                                  ": no piece template to generate");
        return nullptr;
    }
    // Without a keeper there is no pool, and the piece is a plain new instance, which Release
    // later declines, so the collector destroys it.
    ObjectPool* pool = PoolFor(*pieceTemplate);
    GameObject* instance =
        pool ? pool->Take(_root.Get()) : Instantiate(*pieceTemplate, _root.Get(), true);
    if (!instance) return nullptr;
    if (pool) {
        // where a new copy kept in the world would stand (the positioner moves it on)
        instance->GetTransform().SetPosition(pieceTemplate->GetTransform().Position());
        // Place sets only the position, so the template's rotation has to be given here.
        instance->GetTransform().SetRotation(pieceTemplate->GetTransform().Rotation());
    }
    if (!positioner) Initialize();
    positioner->Place(DefaultPositionerData(this, instance, lastGeneratedEntity));
    entityNumber_generatedEntity_relations[entityNumber].push_back(instance);
    if (DefaultCollector* c = collector.Get()) c->Collect(instance);
    // The temporary end point is moved onto the new Ending right away, while that Ending exists,
    // so that it can mark the place after the piece has gone.
    if (lastGeneratedEntity) _endPoint = lastGeneratedEntity->Ending;
    if (Transform* temporary = _temporaryEndPoint.Get())
        if (const Transform* end = _endPoint.Get()) temporary->SetPosition(end->Position());
    return instance;
}

// Clear the pieces first: while the last piece stands, _endPoint is its own Ending, and that
// transform would be moved. With the record empty, the next Place uses the generator's position,
// not these end points.
void DefaultGenerator::ResetPosition() {
    lastGeneratedEntity.reset();
    if (Transform* end = _endPoint.Get()) end->SetPosition(Vector3(0, 0, 0));
    if (Transform* temporary = _temporaryEndPoint.Get()) temporary->SetPosition(Vector3(0, 0, 0));
}

ObjectPool* DefaultGenerator::PoolFor(const GameObject& pieceTemplate) {
    Transform* keeper = poolKeeper_.Get();
    if (!keeper) return nullptr;
    // Templates are matched by address; an entry whose template is gone reads as null and matches
    // none.
    for (auto& [original, pool] : pools_)
        if (original.Get() == &pieceTemplate) return pool.get();
    auto& entry = pools_.emplace_back(Ref<GameObject>(const_cast<GameObject*>(&pieceTemplate)),
                                      std::make_unique<ObjectPool>());
    entry.second->SetTemplate(pieceTemplate, *keeper);
    if (DefaultCollector* c = collector.Get())
        // by Ref: the collector may clear its pieces while the level goes, after this
        c->SetReleaser([self = Ref<DefaultGenerator>(this)](GameObject& piece) {
            DefaultGenerator* generator = self.Get();
            return generator && generator->Release(piece);
        });
    // The pointer stays good when pools_ grows, since the vector moves the unique_ptr and not the
    // pool.
    return entry.second.get();
}

// The answer decides the piece's fate in the collector: true means the pool has it, false makes
// the collector destroy it.
bool DefaultGenerator::Release(GameObject& piece) {
    // Going with its level (or this generator going): destroyed, not kept.
    if (piece.IsDestroyRequested() || GetGameObject().IsDestroyRequested()) return false;
    for (auto& [original, pool] : pools_) {
        if (!pool->Owns(piece)) continue;
        // The last piece leaves: the next one attaches where it ended, at the temporary end
        // point, as after a destroyed last piece.
        if (lastGeneratedEntity && lastGeneratedEntity->Pivot == &piece.GetTransform()) {
            _endPoint = _temporaryEndPoint;
            lastGeneratedEntity = DoublePointInterval(_temporaryEndPoint.Get());
        }
        // A reused copy keeps its identity, so an entry left here would file it under its old
        // number as well as the new one.
        for (auto& [number, pieces] : entityNumber_generatedEntity_relations)
            std::erase_if(pieces, [&piece](const Ref<GameObject>& p) { return p == &piece; });
        fractures_.clear();
        piece.GetComponentsInChildren(fractures_, true);
        // Mending comes before the return to the pool, so that the copy waits there whole. The
        // pointers in fractures_ are used only within this call.
        for (MeshFracture* fracture : fractures_) fracture->Mend();
        pool->Release(piece);
        return true;
    }
    return false;
}

// Room is reserved for every listed template, even an absent one, which then gets no copies: 3
// copies of 5 templates reserve 3 * 5 + 8 = 23 children.
void DefaultGenerator::PreparePieces(const std::vector<Ref<GameObject>>& templates, int copies) {
    fractures_.reserve(64);
    // the pieces in use at once sit under the root, which has room for them all
    if (Transform* root = _root.Get())
        root->GetGameObject().ReserveChildren(static_cast<std::size_t>(copies) * templates.size() +
                                              8);
    for (const Ref<GameObject>& t : templates)
        if (const GameObject* original = t.Get())
            if (ObjectPool* pool = PoolFor(*original)) pool->Prepare(copies);
}

std::size_t DefaultGenerator::PiecesMade() const {
    std::size_t made = 0;
    for (const auto& entry : pools_) made += entry.second->MadeCount();
    return made;
}

std::size_t DefaultGenerator::PiecesIdle() const {
    std::size_t idle = 0;
    for (const auto& entry : pools_) idle += entry.second->IdleCount();
    return idle;
}

// Moves the root's children one by one and leaves the root where it is. The last Ending travels
// with its piece, so only the temporary end point needs its own shift; shifting _endPoint too
// would move it twice.
void DefaultGenerator::ShiftBy(const Vector3& offset) {
    if (Transform* root = _root.Get())
        for (const auto& child : root->GetGameObject().Children()) {
            Transform& piece = child->GetTransform();
            piece.SetPosition(piece.Position() + offset);
        }
    if (Transform* temporary = _temporaryEndPoint.Get())
        temporary->SetPosition(temporary->Position() + offset);
}

// The positioner has to exist before the base call, which skips initialisation when there is none.
void DefaultGenerator::Initialize() {
    positioner = std::make_unique<DefaultPositioner>();
    CollectingGeneratorBase::Initialize();
}

void DefaultGenerator::Reflect(Fields& f) {
    CollectingGeneratorBase::Reflect(f);
    f("_root", _root);
}

DUORUN_REGISTER_COMPONENT(DefaultGenerator)

}  // namespace duorun
