// A small world for the UI screen tests: a level manager and a score manager on one object,
// a captured log, and helpers that configure a component before its hooks run.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "host/ui/canvas_group.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"
#include "host/ui/text_label.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace duorun {

class ScreensWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    using State = LevelManager::LevelStateType;

    ScreensWorld() {
        world.GetLog().SetSink(log);
        world.Get<InputState>().SetScreen(1080, 1920, 440);
        GameObject& managers = world.CreateObject("Managers");
        levels = &managers.AddComponent<LevelManager>();
        scores = &managers.AddComponent<ScoreManager>();
    }

    // T on a new object (under `parent`, or at the root); `configure` sets its fields before
    // its creation and enable hooks run.
    template <class T, class F>
    T& Make(std::string name, F&& configure, GameObject* parent = nullptr) {
        GameObject& object =
            parent ? parent->CreateChild(std::move(name)) : world.CreateObject(std::move(name));
        object.SetActive(false);
        T& component = object.template AddComponent<T>();
        configure(component);
        object.SetActive(true);
        return component;
    }
    template <class T>
    T& Make(std::string name, GameObject* parent = nullptr) {
        return Make<T>(
            std::move(name), [](T&) {}, parent);
    }

    TextLabel& Label(std::string name, GameObject* parent = nullptr) {
        return Make<TextLabel>(std::move(name), parent);
    }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // Frames covering at least `seconds` of game time.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame) + 2); }

    World world;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    LevelManager* levels = nullptr;
    ScoreManager* scores = nullptr;
};

}  // namespace duorun
