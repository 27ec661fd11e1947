// A small UI scene for the effects tests: a 1080 x 1920 screen, a pop-up container and a
// reward counter in pixel units, and the managers, each configured before its hooks run.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "effects/effects_manager.h"
#include "effects/pop_up_manager.h"
#include "effects/reward_machine.h"
#include "host/content/type_registry.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"
#include "host/ui/text_label.h"

namespace duorun {

class EffectsScene : public ::testing::Test {
protected:
    EffectsScene() {
        world.GetLog().SetSink(log);
        TypeRegistry& types = world.Get<TypeRegistry>();
        types.RegisterComponent<RectTransform>("RectTransform");
        types.RegisterComponent<TextLabel>("TextLabel");
    }

    // T on a new object; `configure` sets its fields before its creation and enable hooks.
    template <class T, class F>
    T& Make(std::string name, F&& configure) {
        GameObject& object = world.CreateObject(std::move(name));
        object.SetActive(false);
        T& component = object.template AddComponent<T>();
        configure(component);
        object.SetActive(true);
        return component;
    }

    // A rectangle at the root, measured against the screen, with its pivot at `anchor` of
    // the screen plus `offset`.
    RectTransform& ScreenRect(std::string name, Vector2 anchor, Vector2 offset, Vector2 size) {
        auto& rect = world.CreateObject(std::move(name)).AddComponent<RectTransform>();
        rect.SetAnchorMin(anchor);
        rect.SetAnchorMax(anchor);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(offset);
        return rect;
    }

    Camera& MainCamera(Vector3 position) {
        GameObject& object = world.CreateObject("camera");
        object.SetTag(Camera::kMainCameraTag);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<Camera>();
    }

    EffectsManager& MakeEffects() {
        return Make<EffectsManager>("effects", [&](EffectsManager& e) {
            e.textPopUpOptions.defaultTemplate = popUpTemplate;
            e.rewardMachineOptions.defaultTemplate = iconTemplate;
        });
    }

    void Steps(int count, float dt) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }

    World world;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();

    // ---- text pop-up template: a rectangle with a label and the pop-up behaviour
    AssetRef<TextPopUpSettings> popUpSettings = std::make_shared<TextPopUpSettings>();
    Ref<TextPopUp> popUpTemplate = [this] {
        GameObject& root = world.CreateObject("PopUp", &world.TemplateScene());
        root.AddComponent<RectTransform>();
        root.AddComponent<TextLabel>();
        auto& popUp = root.AddComponent<TextPopUp>();
        popUp.settings = popUpSettings;
        return Ref<TextPopUp>(&popUp);
    }();

    // ---- reward icon template
    AssetRef<RewardEntitySettings> iconSettings = [] {
        auto s = std::make_shared<RewardEntitySettings>();
        s->BurstRadiusMultiplier = RangeFloat(50, 100);
        s->TimeToScatterPoint = RangeFloat(1, 1);
        s->TimeToFinalPoint = RangeFloat(1, 2);
        return s;
    }();
    Ref<RewardEntityComponents> iconTemplate = [this] {
        GameObject& root = world.CreateObject("Coin", &world.TemplateScene());
        auto& icon = root.AddComponent<RewardEntityComponents>();
        icon._rectTransform = &root.AddComponent<RectTransform>();
        icon._settings = iconSettings;
        return Ref<RewardEntityComponents>(&icon);
    }();

    // ---- the canvas: the pop-up and icon container fills the screen; the counter sits
    // near the top-right corner
    RectTransform& container = ScreenRect("container", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    RectTransform& counter = ScreenRect("counter", {1, 1}, {-100, -150}, {80, 80});
};

}  // namespace duorun
