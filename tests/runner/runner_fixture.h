// A small runner world built from content text: the managers, a straight track along +z
// with ground under it, the runner with its two halves, and whatever a test adds.
#pragma once

#include <memory>
#include <string>

#include "effects/haptic_kind.h"
#include "host/content/content.h"
#include "host/content/type_registry.h"
#include "host/core/world.h"
#include "host/ports/haptics.h"
#include "host/render/fracture.h"
#include "host/ui/screen_input.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"
#include "runner/colored_part_behaviour.h"
#include "runner/finish_player_behaviour.h"
#include "runner/player_behaviour.h"
#include "runner/spline_follower.h"

namespace duorun::testing {

inline std::string Obstacle(const std::string& name, float z, float x, const char* colour,
                            bool moving = false) {
    return R"({"name": ")" + name + R"(", "id": ")" + name +
           R"(", "tag": "Obstacle", "components": [
        {"type": "Transform", "fields": {"localPosition": [)" +
           std::to_string(x) + ", 0, " + std::to_string(z) + R"(]}},
        {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1.3, 1, 0.4]}},
        {"type": "MeshFracture"},
        {"type": "ObstacleBehaviour", "fields": {"_type": ")" +
           colour + R"(", "_fractureGeometry": [{"ref": ")" + name +
           R"(", "component": "MeshFracture"}]}})" +
           (moving ? R"(, {"type": "ObstacleMoveBehaviour", "fields": {"_isMove": true}})" : "") +
           "]}";
}

// The box is a trigger, 3 wide, at the height of the runner's halves. Even at x -0.5 it covers -2
// to 1 and so meets both of them. `extra` goes straight in after the last component, so it has to
// begin with a comma.
inline std::string Tagged(const std::string& name, const char* tag, float z, float x,
                          const char* extra = "") {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "components": [
        {"type": "Transform", "fields": {"localPosition": [)" +
           std::to_string(x) + ", 0.25, " + std::to_string(z) + R"(]}},
        {"type": "BoxCollider", "fields": {"size": [3, 0.5, 0.5], "isTrigger": true}})" +
           extra + "]}";
}

// The level's text: `extras` are more objects (comma-separated) under the level's root.
inline std::string RunnerLevel(float trackLength, const std::string& extras) {
    const std::string end = std::to_string(trackLength);
    // The ground reaches 10 units past both ends of the track, with its top at y 0. Both
    // followers' speeds start at 0, so nothing moves until the level starts. The comma before
    // `extras` is written only when there are some, which keeps the JSON valid.
    return R"({"objects": [
  {"name": "Managers", "components": [
    {"type": "LevelManager"}, {"type": "GameSettingsProvider", "fields": {"settings": "Settings"}},
    {"type": "ScoreManager"}, {"type": "GameController"}, {"type": "HapticManager"}]},
  {"name": "Level", "components": [{"type": "LevelBehaviour"}], "children": [
    {"name": "Track", "id": "track", "components": [
      {"type": "Spline", "fields": {"nodes": [[0, 0, 0], [0, 0, )" +
           end + R"(]]}},
      {"type": "SplineFollower", "fields": {"FollowOnEnable": true, "UseSpeedMode": true,
        "Speed": 0, "smoothRotation": false, "Follower": {"ref": "player", "component": "Transform"}}}]},
    {"name": "Ground", "tag": "TrampolineBase", "components": [
      {"type": "Transform", "fields": {"localPosition": [0, 0, )" +
           std::to_string(trackLength / 2) + R"(]}},
      {"type": "BoxCollider", "fields": {"center": [0, -0.25, 0], "size": [6, 0.5, )" +
           std::to_string(trackLength + 20) + R"(]}}]},
    {"name": "Player", "id": "player", "components": [
      {"type": "PlayerBehaviour", "fields": {
        "_splineFollower": {"ref": "track", "component": "SplineFollower"},
        "_green": {"ref": "green"}, "_yellow": {"ref": "yellow"},
        "_partsParent": {"ref": "parts", "component": "Transform"}}}],
     "children": [{"name": "Parts", "id": "parts",
       "components": [{"type": "Transform", "fields": {"localPosition": [0, 0.25, 0]}}],
       "children": [
        {"name": "Green", "id": "green", "components": [
          {"type": "Transform", "fields": {"localPosition": [-0.5, 0, 0]}},
          {"type": "SphereCollider", "fields": {"radius": 0.35}}, {"type": "Body"},
          {"type": "MeshFracture"}, {"type": "ColoredPartBehaviour", "fields": {"_type": "Green"}}]},
        {"name": "Yellow", "id": "yellow", "components": [
          {"type": "Transform", "fields": {"localPosition": [0.5, 0, 0]}},
          {"type": "SphereCollider", "fields": {"radius": 0.35}}, {"type": "Body"},
          {"type": "MeshFracture"}, {"type": "ColoredPartBehaviour", "fields": {"_type": "Yellow"}}]}
       ]}]})" +
           (extras.empty() ? "" : ",\n" + extras) + R"(
  ]}
], "assets": [{"type": "GameSettings", "name": "Settings"}]})";
}

// Owns one loaded level and steps it at a fixed frame. Objects are looked up in this world, but
// the level state, score and settings go through the managers' static accessors, so a test with
// two of these alive depends on which manager those return.
class RunnerWorld {
public:
    // The screen size is set before the content loads. A load error throws, so a mistake in a
    // test's JSON ends that test with the parser's message rather than with a missing object later
    // on. The drag panel is added here because DragPixels() needs it.
    explicit RunnerWorld(const std::string& content, int screenWidth = 1080) {
        world.Get<InputState>().SetScreen(screenWidth, 1920, 440);
        LoadResult result = LoadContentText(world, content, "fixture.json");
        if (!result.Ok()) throw std::runtime_error(result.error->ToString());
        world.CreateObject("DragPanel").AddComponent<UIEventsBroadcast>();
        world.Step(kFrame);  // initialises the level
    }

    static constexpr float kFrame = 1.0f / 60.0f;

    // Rounds to the nearest whole frame: 0.95 s gives 57. Without the added half, a quotient just
    // below a whole number would lose a frame. Less than half a frame steps nothing.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.Step(kFrame);
    }
    void Start() { LevelManager::Instance()->StartLevel(); }

    // The runner, also once it has handed over and is inactive.
    PlayerBehaviour& Player() {
        return *world.FindObjectByName("Level")->GetComponentInChildren<PlayerBehaviour>(true);
    }
    GameObject& Find(const std::string& name) { return *world.FindObjectByName(name); }
    // Looks only under Level but includes inactive objects, such as a pick-up already taken. The
    // managers and the drag panel lie outside it and need Find(). The name must exist, as the
    // result is dereferenced unchecked.
    GameObject& FindAny(const std::string& name) {
        GameObject* level = world.FindObjectByName("Level");
        return *Search(*level, name);
    }
    // The object itself must carry a MeshFracture; its children are not searched.
    bool Broken(GameObject& o) { return o.GetComponent<MeshFracture>()->IsBroken(); }
    int Haptics(HapticKind kind) {
        // The class name is qualified because this method's own name hides it here.
        return duorun::Haptics::Of(world).Recorder()->CountHaptics(static_cast<int>(kind));
    }
    GameSettings& Settings() { return *GameSettingsProvider::GetSettings<GameSettings>(); }
    // Hands the drag straight to the panel's broadcaster, so listeners get it at once and no frame
    // has to pass. The distance is in screen pixels, and positive is to the right.
    void DragPixels(float dx) {
        PointerEventData data;
        data.delta = {dx, 0};
        world.FindFirstObjectOfType<UIEventsBroadcast>()->OnDrag(data);
    }

    World world;

private:
    // Goes depth first and tests an object before its children, so of two with the same name the
    // one written earlier in the level wins. Returns null when none matches.
    static GameObject* Search(GameObject& o, const std::string& name) {
        if (o.Name() == name) return &o;
        for (const auto& c : o.Children())
            if (GameObject* f = Search(*c, name)) return f;
        return nullptr;
    }
};

}  // namespace duorun::testing
