/*
 * Shows floating texts through the effects manager and checks their placement, colour, movement,
 * fade and removal. The pop-up manager copies a template into the container, and the tests find
 * the copies there and step time to watch them rise, punch, fade and vanish after 2.5 s. A second
 * fixture adds a level manager and checks that reaching a chosen level state clears the pop-ups
 * still on screen. Pop-ups read the shared settings and curves when they are shown, so tests
 * change those first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/effects_scene.h"
#include "level_flow/level_manager.h"

namespace duorun {
namespace {

class TextPopUps : public EffectsScene {
protected:
    TextPopUps() {
        Make<PopUpManager>("popups", [&](PopUpManager& m) { m.container = &container; });
    }

    // Passing true includes inactive objects, so a pop-up that is merely hidden still counts as
    // present.
    std::vector<TextPopUp*> Shown() {
        return container.GetGameObject().GetComponentsInChildren<TextPopUp>(true);
    }
    TextPopUp& Only() {
        const std::vector<TextPopUp*> shown = Shown();
        EXPECT_EQ(shown.size(), 1u);
        // at(0) throws when nothing is shown, where an index would read past the end; the wrong
        // count has already been recorded.
        return *shown.at(0);
    }
    static Vector2 Anchored(TextPopUp& popUp) {
        return popUp.GetGameObject().GetComponent<RectTransform>()->AnchoredPosition();
    }

    EffectsManager& effects = MakeEffects();
};

TEST_F(TextPopUps, ScreenTextsLandAtTheirAnchoredPositionWithTheirColour) {
    const Color red{1, 0, 0, 0.5f};
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers. Each row can
        // thus call a different overload with the same arguments.
        void (*show)(EffectsManager&, const Color&);
        Vector2 anchored;
        bool coloured;
    } cases[] = {
        {"text",
         [](EffectsManager& e, const Color&) { e.ShowTextScreenSpace("+1"); },
         {0, 0},
         false},
        {"text and colour",
         [](EffectsManager& e, const Color& c) { e.ShowTextScreenSpace("+1", c); },
         {0, 0},
         true},
        {"text and position",
         [](EffectsManager& e, const Color&) { e.ShowTextScreenSpace("+1", Vector2(30, -40)); },
         {30, -40},
         false},
        {"text, colour and position",
         [](EffectsManager& e, const Color& c) {
             e.ShowTextScreenSpace("+1", c, Vector2(-200, 75));
         },
         {-200, 75},
         true},
    };
    for (const auto& c : cases) {
        c.show(effects, red);
        TextPopUp& popUp = Only();
        EXPECT_EQ(popUp.GetGameObject().GetTransform().Parent(), &container.GetTransform())
            << c.name;
        EXPECT_EQ(Anchored(popUp), c.anchored) << c.name;
        const TextLabel& label = *popUp.textField;
        EXPECT_EQ(label.Text(), "+1") << c.name;
        // Calls without a colour keep the template's white.
        const Color expected = c.coloured ? red : Color::White();
        // The row's colour has an alpha of 0.5, but the fade sets alpha itself, so only colour
        // channels are compared here and alpha is checked on its own.
        EXPECT_EQ(label.GetColor().r, expected.r) << c.name;
        EXPECT_EQ(label.GetColor().g, expected.g) << c.name;
        // The fade's first sample (the curve at 1) follows the colour: the colour came first.
        EXPECT_FLOAT_EQ(label.Alpha(), 1.0f) << c.name;
        // Clears the container at once so that Only() finds a single pop-up in the next case.
        world.Destroy(popUp.GetGameObject());
        world.ProcessDestroyed();
    }
}

TEST_F(TextPopUps, TheOffsetIsAddedToThePlacement) {
    popUpSettings->_localOffset = {5, 6, 0};
    effects.ShowTextScreenSpace("+1", Vector2(30, -40));
    // (30, -40) plus the offset (5, 6) gives (35, -34); the offset does not replace the position.
    EXPECT_EQ(Anchored(Only()), Vector2(35, -34));
}

TEST_F(TextPopUps, WorldTextsStandAtTheMainCameraProjection) {
    Camera& camera = MainCamera({0, 0, -10});
    const Vector3 point{2, 1, 10};
    effects.ShowTextWorldSpace("+5", point, Color::Green());
    TextPopUp& popUp = Only();
    const Vector3 projected = camera.WorldToScreenPoint(point);
    // (540, 960, 20) is where a point straight ahead of the camera at this depth would land.
    // Ruling it out shows that the chosen point really tests the projection.
    EXPECT_NE(projected, Vector3(540, 960, 20));
    // The whole projected vector is compared, depth included.
    EXPECT_EQ(popUp.GetTransform().Position(), projected);
    EXPECT_EQ(popUp.textField->GetColor(), Color::Green());
    EXPECT_EQ(popUp.textField->Text(), "+5");
}

TEST_F(TextPopUps, TheTemplateIsChosenByIndex) {
    GameObject& bigRoot = world.CreateObject("BigPopUp", &world.TemplateScene());
    bigRoot.AddComponent<RectTransform>();
    bigRoot.AddComponent<TextLabel>();
    // Index 0 holds an empty reference and index 1 a real template. The first call gets the custom
    // pop-up; the second falls back to the default one and logs a warning.
    effects.textPopUpOptions.customTemplates = {Ref<TextPopUp>(),
                                                &bigRoot.AddComponent<TextPopUp>()};

    effects.ShowTextScreenSpace("big", 1);
    EXPECT_EQ(Only().GetGameObject().Name(), "BigPopUp");
    world.Destroy(Only().GetGameObject());
    world.ProcessDestroyed();

    effects.ShowTextScreenSpace("plain", 0);
    EXPECT_EQ(Only().GetGameObject().Name(), "PopUp");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, EffectsManager::kPopUpNotAssignedWarning));
}

TEST_F(TextPopUps, MissingPartsMakeNothingAndSaySo) {
    effects.ShowTextWorldSpace("+1", Vector3(0, 0, 5));  // no main camera
    effects.textPopUpOptions.defaultTemplate.Reset();
    effects.ShowTextScreenSpace("+1");
    PopUpManager::Instance()->container.Reset();
    // Calls the manager directly with a template, because the effects manager has no default left
    // and would stop before reaching the missing container.
    PopUpManager::Instance()->PopUp(PopUpSpace::Screen, "+1", {0, 0, 0}, popUpTemplate);
    EXPECT_TRUE(Shown().empty());
    // One error for each missing part: camera, template and container.
    EXPECT_EQ(log->Count(LogLevel::Error), 3);
}

TEST_F(TextPopUps, AnIncompleteTemplateStillEndsCleanly) {
    // Missing settings are only a warning: the pop-up still appears and lives for the default
    // time.
    popUpTemplate->settings.reset();
    effects.ShowTextScreenSpace("+1");
    const Ref<GameObject> unset(&Only().GetGameObject());
    EXPECT_EQ(log->Count(LogLevel::Warning), 1);
    Steps(10, 0.25f);  // the default lifetime, 2.5 s
    EXPECT_FALSE(unset);

    GameObject& bare = world.CreateObject("Bare", &world.TemplateScene());
    bare.AddComponent<RectTransform>();
    // This template has no text label. That counts as an error, and its copy is gone after the
    // next step, even one of zero length.
    effects.textPopUpOptions.defaultTemplate = &bare.AddComponent<TextPopUp>();
    effects.ShowTextScreenSpace("+1");
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    world.Step(0.0f);
    EXPECT_TRUE(Shown().empty());
}

// One pop-up is followed to its end in 0.25 s steps: scaled at 0.25 s, fading at 0.5 s, done
// moving at 2 s, still there at 2.25 s and destroyed at 2.5 s.
TEST_F(TextPopUps, ADefaultPopUpRisesPunchesFadesAndGoesAtTwoAndAHalfSeconds) {
    effects.ShowTextScreenSpace("+1");
    TextPopUp& popUp = Only();
    const Ref<GameObject> object(&popUp.GetGameObject());
    const Vector3 start = popUp.GetTransform().LocalPosition();

    Steps(1, 0.25f);
    EXPECT_NE(popUp.GetTransform().LocalScale(), Vector3(1, 1, 1));
    Steps(1, 0.25f);
    EXPECT_LT(popUp.textField->Alpha(), 1.0f);
    Steps(6, 0.25f);  // 2 s: the rise and the punch are over
    // straight up
    EXPECT_EQ(popUp.GetTransform().LocalPosition(), start + Vector3(0, 500, 0));
    EXPECT_EQ(popUp.GetTransform().LocalScale(), Vector3(1, 1, 1));
    // The fade outlasts the movement, so the text is still partly visible at 2 s.
    EXPECT_GT(popUp.textField->Alpha(), 0.0f);
    Steps(1, 0.25f);  // 2.25 s
    EXPECT_TRUE(object);
    Steps(1, 0.25f);  // 2.5 s
    EXPECT_FALSE(object);
}

TEST_F(TextPopUps, EachScaleTypeEndsWhereItShould) {
    const struct {
        TextPopUpSettings::ScaleType type;
        bool movesMidway;
        Vector3 end;
    } cases[] = {{TextPopUpSettings::ScaleType::None, false, {1, 1, 1}},
                 {TextPopUpSettings::ScaleType::Linear, true, {1.5f, 1.5f, 1.5f}},
                 {TextPopUpSettings::ScaleType::Punch, true, {1, 1, 1}}};
    for (const auto& c : cases) {
        // Changed before the pop-up is shown, since its scaling starts with the show.
        popUpSettings->scaleType = c.type;
        effects.ShowTextScreenSpace("+1");
        TextPopUp& popUp = Only();
        Steps(1, 0.25f);
        // Checked at 0.25 s. Punch and None both end at 1, so only this reading halfway tells them
        // apart.
        EXPECT_EQ(popUp.GetTransform().LocalScale() != Vector3(1, 1, 1), c.movesMidway)
            << static_cast<int>(c.type);
        Steps(4, 0.25f);
        EXPECT_EQ(popUp.GetTransform().LocalScale(), c.end) << static_cast<int>(c.type);
        world.Destroy(popUp.GetGameObject());
        world.ProcessDestroyed();
    }
}

TEST_F(TextPopUps, AFadeOfNoLengthIsTransparentAtOnce) {
    for (const float duration : {0.0f, -1.0f}) {
        popUpSettings->FadeDuration = duration;
        effects.ShowTextScreenSpace("+1");
        // Read without any step, so there must be no first frame at full strength. A duration of 0
        // or less cannot be divided into a fraction of the fade and is treated as already over.
        EXPECT_EQ(Only().textField->Alpha(), 0.0f) << duration;
        world.Destroy(Only().GetGameObject());
        world.ProcessDestroyed();
    }
}

// A curve through (0, 0) with slope 0 and (1, 1) with slope 2 is exactly the square of its input,
// so the expected alpha can be worked out by hand.
TEST_F(TextPopUps, TheFadeSamplesTheSharedCurveFromOneDown) {
    // alpha = fraction of the fade still to run, squared
    effects.textPopUpOptions.fadeOutCurve = AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}});
    popUpSettings->FadeDuration = 1.0f;
    effects.ShowTextScreenSpace("+1");
    TextLabel& label = *Only().textField;
    EXPECT_FLOAT_EQ(label.Alpha(), 1.0f);
    world.Step(0.25f);  // the step of the frame that showed it (none yet) is subtracted first
    EXPECT_FLOAT_EQ(label.Alpha(), 1.0f);
    world.Step(0.25f);
    // Two steps have passed but only one counts so far, so 0.75 of the fade is left and alpha is
    // 0.75 squared, about 0.56.
    EXPECT_NEAR(label.Alpha(), 0.75f * 0.75f, 1e-5f);
    // Five steps in all, of which four count: exactly the 1 s of the fade.
    Steps(3, 0.25f);
    EXPECT_EQ(label.Alpha(), 0.0f);
}

TEST_F(TextPopUps, ATimeScaleOfZeroHoldsPopUpsUntilTimeRunsAgain) {
    effects.ShowTextScreenSpace("+1");
    TextPopUp& popUp = Only();
    const Ref<GameObject> object(&popUp.GetGameObject());
    Steps(2, 0.25f);
    world.GetTime().SetTimeScale(0.0f);
    // The fade samples before it counts the frame's time: its first frozen sample still
    // shows the last running frame.
    world.Step(0.25f);
    const Vector3 position = popUp.GetTransform().LocalPosition();
    const Vector3 scale = popUp.GetTransform().LocalScale();
    const float alpha = popUp.textField->Alpha();
    // Forty steps would be 10 s at normal speed, four times the lifetime, so a pop-up that ignored
    // the time scale would be gone.
    Steps(40, 0.25f);
    ASSERT_TRUE(object);
    EXPECT_EQ(popUp.GetTransform().LocalPosition(), position);
    EXPECT_EQ(popUp.GetTransform().LocalScale(), scale);
    EXPECT_EQ(popUp.textField->Alpha(), alpha);

    world.GetTime().SetTimeScale(1.0f);
    // The 0.5 s before the freeze plus these 2 s make the full 2.5 s; frozen time adds nothing.
    Steps(8, 0.25f);
    EXPECT_FALSE(object);
}

class PopUpCleanUp : public EffectsScene {
protected:
    PopUpCleanUp() { MakeEffects(); }

    // Each test makes its own manager because cleanUp matters when the manager is enabled, so it
    // has to be set while the manager is being made.
    PopUpManager& MakeManager(bool cleanUp) {
        return Make<PopUpManager>("popups", [&](PopUpManager& m) {
            m.container = &container;
            m.cleanUp = cleanUp;
            m.levelStateForCleanUp = LevelManager::LevelStateType::Won;
        });
    }

    // Three pop-ups: one fading, one deactivated, one nested under another element of the
    // container; and an element that is no pop-up.
    void ShowSome() {
        EffectsManager& effects = MakeEffects();
        effects.ShowTextScreenSpace("fading");
        effects.ShowTextScreenSpace("hidden");
        // Child(1) is the second text only because the container held nothing else before these
        // two calls.
        container.GetTransform().Child(1).GetGameObject().SetActive(false);
        GameObject& panel = container.GetGameObject().CreateChild("panel");
        TextPopUp* nested =
            PopUpManager::Instance()->PopUp(PopUpSpace::Screen, "nested", {0, 0, 0}, popUpTemplate);
        // Moves the pop-up one level deeper, so a clean-up that looked only at direct children
        // would miss it.
        nested->GetTransform().SetParent(&panel.GetTransform());
        world.Step(0.25f);
    }
    std::size_t Count() {
        return container.GetGameObject().GetComponentsInChildren<TextPopUp>(true).size();
    }

    LevelManager& levels = world.CreateObject("levels").AddComponent<LevelManager>();
};

TEST_F(PopUpCleanUp, TheConfiguredStateRemovesEveryPopUpUnderTheContainerAndNothingElse) {
    MakeManager(true);
    levels.Initialize();
    ShowSome();
    ASSERT_EQ(Count(), 3u);
    levels.StartLevel();
    levels.LoseLevel();
    // Only 0.5 s have passed for these pop-ups, well within their 2.5 s, so a changed count could
    // not come from old age.
    world.Step(0.25f);
    EXPECT_EQ(Count(), 3u);  // Playing and Lost are not the configured state

    levels.CompleteLevel();
    levels.StartLevel();
    levels.WinLevel();
    // A step of no length is enough for the removal, so the pop-ups cannot have ended by
    // themselves.
    world.Step(0.0f);
    EXPECT_EQ(Count(), 0u);
    // The panel stays although the pop-up inside it was removed.
    EXPECT_NE(container.GetTransform().Find("panel"), nullptr);
}

TEST_F(PopUpCleanUp, CleanUpSwitchedOnLateWaitsForTheNextEnable) {
    PopUpManager& manager = MakeManager(false);
    levels.Initialize();
    ShowSome();
    // Setting the flag on a running manager changes nothing for the coming win; it takes effect
    // when the manager is next enabled.
    manager.cleanUp = true;
    levels.StartLevel();
    levels.WinLevel();
    world.Step(0.0f);
    EXPECT_EQ(Count(), 3u);

    // Turning the manager off and on makes it take up the new flag, and the next win then clears
    // the pop-ups.
    manager.SetEnabled(false);
    manager.SetEnabled(true);
    levels.CompleteLevel();
    levels.StartLevel();
    levels.WinLevel();
    world.Step(0.0f);
    EXPECT_EQ(Count(), 0u);
}

TEST_F(PopUpCleanUp, WithoutAContainerTheCleanUpStateFindsNothingToRemove) {
    PopUpManager& manager = MakeManager(true);
    manager.container.Reset();
    levels.Initialize();
    levels.StartLevel();
    levels.WinLevel();
    world.Step(0.0f);
    // A missing container is no error for the clean-up, although showing a pop-up without one is.
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(PopUpCleanUp, ADisabledManagerRemovesNothing) {
    PopUpManager& manager = MakeManager(true);
    levels.Initialize();
    ShowSome();
    // The flag is cleared before the manager is disabled, so its leaving the level events must not
    // depend on the flag still being set.
    manager.cleanUp = false;
    manager.SetEnabled(false);
    levels.StartLevel();
    levels.WinLevel();
    world.Step(0.0f);
    EXPECT_EQ(Count(), 3u);
}

}  // namespace
}  // namespace duorun
