#include "level_content/default_generator.h"

#include <string>

#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "level_content/double_point_interval_component.h"
#include "level_content/level_info.h"

namespace duorun {

Vector3 DefaultPositioner::Place(Data data) {
    DefaultGenerator* generator = data.Generator;
    if (!generator || !data.SceneObject) return Vector3(0, 0, 0);
    const DoublePointInterval interval = IntervalOf(*data.SceneObject);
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
    if (!_root) {
        GameObject& root = world.CreateObject("[Root] " + name, scene);
        root.GetTransform().SetPosition(GetTransform().Position());
        _root = &root.GetTransform();
        ownRoot_ = _root;
    }
    GameObject& end = world.CreateObject("[End Point] " + name, scene);
    _temporaryEndPoint = &end.GetTransform();
}

void DefaultGenerator::OnDestroy() {
    if (Transform* end = _temporaryEndPoint.Get()) GetWorld().Destroy(&end->GetGameObject());
    if (Transform* root = ownRoot_.Get()) GetWorld().Destroy(&root->GetGameObject());
}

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
    GameObject* instance = Instantiate(*pieceTemplate, _root.Get(), true);
    if (!instance) return nullptr;
    if (!positioner) Initialize();
    positioner->Place(DefaultPositionerData(this, instance, lastGeneratedEntity));
    entityNumber_generatedEntity_relations[entityNumber].push_back(instance);
    if (DefaultCollector* c = collector.Get()) c->Collect(instance);
    if (lastGeneratedEntity) _endPoint = lastGeneratedEntity->Ending;
    if (Transform* temporary = _temporaryEndPoint.Get())
        if (const Transform* end = _endPoint.Get()) temporary->SetPosition(end->Position());
    return instance;
}

void DefaultGenerator::ResetPosition() {
    lastGeneratedEntity.reset();
    if (Transform* end = _endPoint.Get()) end->SetPosition(Vector3(0, 0, 0));
    if (Transform* temporary = _temporaryEndPoint.Get()) temporary->SetPosition(Vector3(0, 0, 0));
}

void DefaultGenerator::ShiftBy(const Vector3& offset) {
    if (Transform* root = _root.Get())
        for (const auto& child : root->GetGameObject().Children()) {
            Transform& piece = child->GetTransform();
            piece.SetPosition(piece.Position() + offset);
        }
    if (Transform* temporary = _temporaryEndPoint.Get())
        temporary->SetPosition(temporary->Position() + offset);
}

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
