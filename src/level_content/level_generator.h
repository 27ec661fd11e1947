// LevelGenerator: instantiates level templates, tags each with a LevelInfo, lays them end to
// end and keeps the instances of each level number, which it destroys on Clear. Successive
// levels are laid end to end for as long as the generator lives.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/recycled_memory.h"
#include "level_content/collecting_generator_base.h"
#include "level_content/default_collector.h"
#include "level_content/double_point_interval.h"
#include "level_content/level_positioner.h"

namespace duorun {

class GameObject;

class LevelGenerator
    : public CollectingGeneratorBase<LevelGenerator, DefaultCollector, LevelPositioner,
                                     LevelPositionerData, GameObject*> {
public:
    using LevelPositioner = duorun::LevelPositioner;
    using CollectingGeneratorBase::Clear;

    // Generate(template, current level).
    GameObject* Generate(GameObject* levelTemplate) override;
    // The instance / null (with an error in the log) when there is no template.
    GameObject* Generate(GameObject* levelTemplate, int level);

    // The instances of that level / null when it has no record.
    // A level's instances, in recycled memory like the record's entries: the next level's
    // record takes the room the cleared one gave back.
    using Instances = std::vector<Ref<GameObject>, recycled_memory::Allocator<Ref<GameObject>>>;

    const Instances* GetLevels(int level) const;
    const Instances* GetLevels() const;
    // The first instance of that level / null.
    GameObject* GetLevel(int level) const;
    GameObject* GetLevel() const;
    template <class T>
    T* GetLevel(int level) const {
        GameObject* o = GetLevel(level);
        return o ? o->template GetComponent<T>() : nullptr;
    }

    // Destroys every instance of every level; the collector and the last interval stay.
    void Clear() override;
    // Destroys the instances of that level and drops its record.
    virtual void Clear(int level);
    // Destroys the first instance of that level; false when there was none. The record stays.
    bool ClearFirst(int level);
    bool ClearFirst();
    // Not supported for levels: throws NotImplementedError.
    void ResetPosition() override;
    void Initialize() override;

    // Interval of the level generated last / empty before the first.
    const std::optional<DoublePointInterval>& LastGeneratedEntity() const {
        return lastGeneratedEntity;
    }

private:
    friend class duorun::LevelPositioner;

    // level number -> its instances, in generation order
    std::map<int, Instances, std::less<int>,
             recycled_memory::Allocator<std::pair<const int, Instances>>>
        level_generatedEntity_relations;
    std::optional<DoublePointInterval> lastGeneratedEntity;
    // where the last level's Ending was when it was generated; the anchor when that level is
    // already gone / empty before the first level
    std::optional<Vector3> lastEndingPosition_;
};

}  // namespace duorun
