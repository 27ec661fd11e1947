/*
 * Fills a type registry with the components and assets that content files can name, tying each C++
 * type to a string. RegisterGameTypes is the single entry point: it runs the group functions below
 * one after another, together with the UI, input and effects groups defined elsewhere, all on the
 * same registry. The whole set has to be in place before content is loaded or templates are
 * instantiated, because both find types by these names. A new type belongs in the group of its
 * area, and a type without a group goes directly into RegisterGameTypes.
 */
#include "game/game_types.h"

#include "assistance/template_bounded_field_instantiator.h"
#include "assistance/transform_position_shifter.h"
#include "assistance/transform_prs_shifter.h"
#include "assistance/transform_rotation_shifter.h"
#include "assistance/transform_scale_shifter.h"
#include "effects/effects_types.h"
#include "game/level_spawner.h"
#include "host/animation.h"
#include "host/body.h"
#include "host/camera_impulse.h"
#include "host/camera_impulse_source.h"
#include "host/collider.h"
#include "host/fracture.h"
#include "host/fracture_mesh_renderer.h"
#include "host/spline.h"
#include "host/type_registry.h"
#include "host/ui_types.h"
#include "host/virtual_camera.h"
#include "input/input_types.h"
#include "level_flow/game_controller.h"
#include "level_flow/game_settings.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"
#include "runner/colored_part_behaviour.h"
#include "runner/finish_multiplier_component.h"
#include "runner/finish_player_behaviour.h"
#include "runner/level_behaviour.h"
#include "runner/obstacle_behaviour.h"
#include "runner/obstacle_move_behaviour.h"
#include "runner/player_behaviour.h"
#include "runner/spline_follower.h"
#include "runner/ui_events_broadcast.h"

namespace duorun {
namespace {

// The string is the name that content uses, and it is independent of the C++ class name. A class
// can be renamed freely as long as its string stays, while changing a string means changing the
// content files that use it.
void RegisterEngineTypes(TypeRegistry& types) {
    types.RegisterComponent<BoxCollider>("BoxCollider");
    types.RegisterComponent<SphereCollider>("SphereCollider");
    types.RegisterComponent<Body>("Body");
    types.RegisterComponent<MeshFracture>("MeshFracture");
    types.RegisterComponent<MeshRenderer>("MeshRenderer");
    types.RegisterComponent<Spline>("Spline");
    types.RegisterComponent<Animation>("Animation");
    types.RegisterComponent<VirtualCamera>("VirtualCamera");
    types.RegisterComponent<CameraImpulseSource>("CameraImpulseSource");
    // Assets are registered through a call of their own, apart from components, so a new type has
    // to be entered as the right kind.
    types.RegisterAsset<ImpulseSignalShape>("ImpulseSignalShape");
    // the UI components and Camera
    RegisterUiTypes(types);
}

// Covers both sides of the level flow: the components placed in scenes and the settings assets.
// Each settings type is listed by its own name, so a further one needs its own line here.
void RegisterLevelFlowTypes(TypeRegistry& types) {
    types.RegisterComponent<LevelManager>("LevelManager");
    types.RegisterComponent<GameSettingsProvider>("GameSettingsProvider");
    types.RegisterComponent<ScoreManager>("ScoreManager");
    types.RegisterComponent<GameController>("GameController");
    types.RegisterAsset<GameSettings>("GameSettings");
    types.RegisterAsset<GameSettingsExample>("GameSettingsExample");
}

// Holds the types a level is built from, so level templates and level scenes depend on these names
// as well as the game scene.
void RegisterRunnerTypes(TypeRegistry& types) {
    types.RegisterComponent<SplineFollower>("SplineFollower");
    types.RegisterComponent<ObstacleBehaviour>("ObstacleBehaviour");
    types.RegisterComponent<ObstacleMoveBehaviour>("ObstacleMoveBehaviour");
    types.RegisterComponent<PlayerBehaviour>("PlayerBehaviour");
    types.RegisterComponent<ColoredPartBehaviour>("ColoredPartBehaviour");
    types.RegisterComponent<LevelBehaviour>("LevelBehaviour");
    types.RegisterComponent<FinishPlayerBehaviour>("FinishPlayerBehaviour");
    types.RegisterComponent<FinishMultiplierComponent>("FinishMultiplierComponent");
    types.RegisterComponent<UIEventsBroadcast>("UIEventsBroadcast");
}

void RegisterAssistanceTypes(TypeRegistry& types) {
    types.RegisterComponent<TransformPositionShifter>("TransformPositionShifter");
    types.RegisterComponent<TransformRotationShifter>("TransformRotationShifter");
    types.RegisterComponent<TransformScaleShifter>("TransformScaleShifter");
    // The string keeps the capitals of the class name; content has to spell it the same way.
    types.RegisterComponent<TransformPRSShifter>("TransformPRSShifter");
    types.RegisterComponent<TemplateBoundedFieldInstantiator>("TemplateBoundedFieldInstantiator");
}

}  // namespace

// Everything goes into the registry passed in, so another world with its own registry needs its
// own call.
void RegisterGameTypes(TypeRegistry& types) {
    RegisterEngineTypes(types);
    RegisterLevelFlowTypes(types);
    RegisterRunnerTypes(types);
    // InputPanel and InputManager
    RegisterInputTypes(types);
    RegisterAssistanceTypes(types);
    // HapticManager, CameraImpulseController, the effects manager, pop-ups and rewards
    RegisterEffectsTypes(types);
    // Registered directly because it belongs to none of the groups above.
    types.RegisterComponent<LevelSpawner>("LevelSpawner");
}

}  // namespace duorun
