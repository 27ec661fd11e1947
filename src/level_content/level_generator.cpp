/*
 * Creates level instances and lays them in a chain. Generate instantiates the template, tags it,
 * has the positioner move it, then records it by level number and hands it to the collector. The
 * state of the chain, which is the last interval and the last Ending position, lives in the
 * generator; the positioner works from it and writes the new interval back. Clearing goes through
 * the level records and leaves that state alone, so the next level continues from where the last
 * one ended.
 */
#include "level_content/level_generator.h"

#include <string>

#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "level_content/double_point_interval_component.h"
#include "level_content/level_info.h"
#include "level_content/not_implemented_error.h"

namespace duorun {

Vector3 LevelPositioner::Place(Data data) {
    LevelGenerator* generator = data.Generator;
    if (!generator || !data.SceneObject) return Vector3(0, 0, 0);
    const DoublePointInterval interval = IntervalOf(*data.SceneObject);
    // Recorded before the early return below, so that the first level too can be the previous one
    // for the next.
    generator->lastGeneratedEntity = interval;
    // The first level has nothing to attach to and stays where it was instantiated.
    if (!data.PreviousGeneratedEntity) return Vector3(0, 0, 0);
    // The previous level's Ending while it is readable (its level is destroyed at the end of
    // the frame of its clean-up); after that, where it was.
    Vector3 anchor(0, 0, 0);
    if (const Transform* ending = data.PreviousGeneratedEntity->Ending.Get())
        anchor = ending->Position();
    else if (generator->lastEndingPosition_)
        anchor = *generator->lastEndingPosition_;
    // With the anchor at z 50 and a vector of 5 along z from Beginning to pivot, the level goes to
    // z 55 and its Beginning lands on 50.
    const Vector3 position = anchor + interval.VectorFromBeginningToPivot();
    data.SceneObject->GetTransform().SetPosition(position);
    return position;
}

GameObject* LevelGenerator::Generate(GameObject* levelTemplate) {
    return Generate(levelTemplate, LevelInfo::CurrentLevel());
}

GameObject* LevelGenerator::Generate(GameObject* levelTemplate, int level) {
    if (!levelTemplate) {
        GetWorld().GetLog().Error("level generator: no level template for level " +
                                  std::to_string(level));
        return nullptr;
    }
    GameObject* instance = Instantiate(*levelTemplate);
    if (!instance) return nullptr;
    instance->AddComponent<LevelInfo>().SetLevel(level);
    // Covers a Generate that comes before Initialize, since the next line needs the positioner.
    if (!positioner) Initialize();
    positioner->Place(LevelPositionerData{this, instance, lastGeneratedEntity});
    // Read after Place, when the level stands in its final position, and kept as a plain vector
    // because the Ending cannot be read once its level is destroyed.
    if (lastGeneratedEntity)
        if (const Transform* ending = lastGeneratedEntity->Ending.Get())
            lastEndingPosition_ = ending->Position();
    // The first instance of a level number creates its record here.
    level_generatedEntity_relations[level].push_back(instance);
    if (DefaultCollector* c = collector.Get()) c->Collect(instance);
    return instance;
}

const LevelGenerator::Instances* LevelGenerator::GetLevels(int level) const {
    // A find does not add an empty record for an unknown level, as operator[] would.
    auto found = level_generatedEntity_relations.find(level);
    return found == level_generatedEntity_relations.end() ? nullptr : &found->second;
}

const LevelGenerator::Instances* LevelGenerator::GetLevels() const {
    return GetLevels(LevelInfo::CurrentLevel());
}

GameObject* LevelGenerator::GetLevel(int level) const {
    const auto* list = GetLevels(level);
    // The list can be empty, since ClearFirst keeps the record after taking out its last instance.
    return list && !list->empty() ? list->front().Get() : nullptr;
}

GameObject* LevelGenerator::GetLevel() const {
    return GetLevel(LevelInfo::CurrentLevel());
}

// Instances already destroyed elsewhere read as null and are skipped.
void LevelGenerator::Clear() {
    for (auto& [level, instances] : level_generatedEntity_relations)
        for (const Ref<GameObject>& instance : instances)
            if (GameObject* o = instance.Get()) GetWorld().Destroy(o);
    level_generatedEntity_relations.clear();
}

void LevelGenerator::Clear(int level) {
    auto found = level_generatedEntity_relations.find(level);
    if (found == level_generatedEntity_relations.end()) return;
    for (const Ref<GameObject>& instance : found->second)
        if (GameObject* o = instance.Get()) GetWorld().Destroy(o);
    // Erased after the loop, because the loop walks the list that this record owns.
    level_generatedEntity_relations.erase(found);
}

bool LevelGenerator::ClearFirst(int level) {
    auto found = level_generatedEntity_relations.find(level);
    if (found == level_generatedEntity_relations.end() || found->second.empty()) return false;
    if (GameObject* o = found->second.front().Get()) GetWorld().Destroy(o);
    // The entry goes even if its instance was already gone, and the answer is still true. A list
    // of A and B becomes B, which GetLevel then answers.
    found->second.erase(found->second.begin());
    return true;
}

bool LevelGenerator::ClearFirst() {
    return ClearFirst(LevelInfo::CurrentLevel());
}

void LevelGenerator::ResetPosition() {
    throw NotImplementedError("LevelGenerator.ResetPosition");
}

void LevelGenerator::Initialize() {
    // A repeated call makes a new positioner, yet the chain goes on because its state is held by
    // the generator.
    positioner = std::make_unique<LevelPositioner>();
    CollectingGeneratorBase::Initialize();
}

DUORUN_REGISTER_COMPONENT(LevelGenerator)

}  // namespace duorun
