/*
 * Stores what a new scene is given; it counts as loaded from the start.
 */
#include "host/core/scene.h"

#include "host/core/game_object.h"

namespace duorun {

Scene::Scene(World& world, std::string name, int buildIndex, SceneKind kind)
    : world_(&world), name_(std::move(name)), buildIndex_(buildIndex), kind_(kind) {}

Scene::~Scene() = default;

}  // namespace duorun
