// The HUD's level progress: level numbers, the stage display's integer maths, the fill bar, the
// race markers and the debug buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "host/core/build_info.h"
#include "host/tween/runner.h"
#include "host/ui/button.h"
#include "host/ui/image.h"
#include "host/ui/slider.h"
#include "screens_fixture.h"
#include "ui/level_progress_panel.h"

namespace duorun {
namespace {

using SliderType = LevelProgressPanel::ProgressSliderType;

class LevelProgress : public ScreensWorld {
protected:
    // A stage display with `marks` marks, made right to left so that only their x positions
    // give the order.
    StageProgressSlider& Stages(int marks, GameObject* parent = nullptr) {
        auto& stages = Make<StageProgressSlider>(
            "Stages",
            [&](StageProgressSlider& s) {
                for (int i = marks; i-- > 0;) {
                    GameObject& o = s.GetGameObject().CreateChild("Mark" + std::to_string(i));
                    o.GetTransform().SetPosition({static_cast<float>(i) * 100.0f, 0, 0});
                    auto& mark = o.AddComponent<StageIndicatorBehaviour>();
                    mark.stageCompletionMark = &o.CreateChild("Fill").AddComponent<Image>();
                }
            },
            parent);
        return stages;
    }
    static std::vector<float> Fills(const StageProgressSlider& s) {
        std::vector<float> out;
        for (const auto& m : s.Indicators()) out.push_back(m->stageCompletionMark->FillAmount());
        return out;
    }
    void Settle() { Seconds(0.3f); }
};

TEST_F(LevelProgress, IndicatorsShowTheLevelAndTheNextAndFollowLevelChanges) {
    world.Step(kFrame);
    levels->SetLevel(7);
    TextLabel& current = Label("Current");
    TextLabel& next = Label("Next");
    auto& panel = Make<LevelProgressPanel>("Panel", [&](LevelProgressPanel& p) {
        p.currentLevelIndicator = &current;
        p.nextLevelIndicator = &next;
    });
    EXPECT_EQ(LevelProgressPanel::Instance(), &panel);
    EXPECT_EQ(current.Text(), "7");
    EXPECT_EQ(next.Text(), "8");
    levels->SetLevel(8);
    EXPECT_EQ(current.Text(), "8");
    EXPECT_EQ(next.Text(), "9");
    // The last level number still has a next one.
    levels->SetLevel(LevelTracker::MAX_LEVEL);
    EXPECT_EQ(next.Text(), std::to_string(LevelTracker::MAX_LEVEL + 1));
}

TEST_F(LevelProgress, AnEnabledPanelShowsTheProgressMadeBeforeIt) {
    auto& stages = Stages(3);
    world.Step(kFrame);
    levels->StartLevel();
    levels->SetProgress(0.4f);
    auto& panel = Make<LevelProgressPanel>(
        "Panel", [&](LevelProgressPanel& p) { p.stageProgressSlider = &stages; });
    EXPECT_EQ(panel.Fill(), 40.0f);
}

TEST_F(LevelProgress, EachLevelInitWritesTheIndicatorsAnewAndADisabledPanelFollowsNothing) {
    world.Step(kFrame);
    levels->SetLevel(3);
    TextLabel& current = Label("Current");
    TextLabel& next = Label("Next");
    auto& panel = Make<LevelProgressPanel>("Panel", [&](LevelProgressPanel& p) {
        p.currentLevelIndicator = &current;
        p.nextLevelIndicator = &next;
    });
    current.SetText("?");
    next.SetText("?");
    levels->RestartLevel();
    EXPECT_EQ(current.Text(), "3");
    EXPECT_EQ(next.Text(), "4");
    panel.SetEnabled(false);
    levels->SetLevel(5);
    EXPECT_EQ(current.Text(), "3");
    EXPECT_EQ(next.Text(), "4");
}

TEST_F(LevelProgress, OnCreationOnlyTheChosenDisplayIsActive) {
    for (SliderType type : {SliderType::Stage, SliderType::Fill, SliderType::Race}) {
        auto& stage = Make<StageProgressSlider>("S");
        auto& fill = Make<FillProgressSlider>("F");
        auto& race = Make<RaceProgressSlider>("R");
        Make<LevelProgressPanel>("Panel", [&](LevelProgressPanel& p) {
            p.progressSliderType = type;
            p.stageProgressSlider = &stage;
            p.fillProgressSlider = &fill;
            p.raceProgressSlider = &race;
        });
        EXPECT_EQ(stage.GetGameObject().ActiveSelf(), type == SliderType::Stage);
        EXPECT_EQ(fill.GetGameObject().ActiveSelf(), type == SliderType::Fill);
        EXPECT_EQ(race.GetGameObject().ActiveSelf(), type == SliderType::Race);
    }
}

TEST_F(LevelProgress, StageDisplayCountsStagesInWholePercent) {
    struct Case {
        float progress;
        float percent;
        std::vector<float> fills;
    };
    // With 3 stages a stage is 33 %: 32 completes none, 33 the first, 0.996 rounds to 100.
    const Case cases[] = {{0.32f, 32, {0, 0, 0}}, {0.33f, 33, {1, 0, 0}},   {0.66f, 66, {1, 1, 0}},
                          {0.99f, 99, {1, 1, 1}}, {0.996f, 100, {1, 1, 1}}, {1.5f, 100, {1, 1, 1}},
                          {0.005f, 0, {0, 0, 0}}, {0.015f, 2, {0, 0, 0}}};
    world.Step(kFrame);
    auto& stages = Stages(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        levels->CompleteLevel();  // level init: the marks are emptied again
        Settle();
        stages.SetFill(c.progress);
        Settle();
        EXPECT_EQ(stages.Fill(), c.percent);
        EXPECT_EQ(Fills(stages), c.fills);
    }
    // The fourth mark is beyond the stage count: hidden and dropped, left to right by x.
    ASSERT_EQ(stages.Indicators().size(), 3u);
    EXPECT_EQ(stages.Indicators()[0]->Name(), "Mark0");
    EXPECT_EQ(stages.Indicators()[2]->Name(), "Mark2");
    EXPECT_FALSE(stages.GetGameObject().Children()[0]->ActiveSelf());  // Mark3
}

TEST_F(LevelProgress, FourStagesTakeAQuarterEach) {
    auto& four = Stages(4);
    Make<LevelProgressPanel>("Panel",
                             [&](LevelProgressPanel& p) { p.stageProgressSlider = &four; });
    four.SetStages(4);
    world.Step(kFrame);
    levels->StartLevel();
    levels->SetProgress(0.49f);
    Settle();
    EXPECT_EQ(Fills(four), (std::vector<float>{1, 0, 0, 0}));
}

// A panel in a scene without a level manager (loaded alone, or outliving the manager at the
// end) is switched on and off without following anything.
TEST(LevelProgressAlone, WithoutALevelManagerItComesAndGoesQuietly) {
    World world;
    GameObject& o = world.CreateObject("Panel");
    TextLabel& current = o.AddComponent<TextLabel>();
    current.SetText("-");
    o.AddComponent<LevelProgressPanel>().currentLevelIndicator = &current;
    world.Step(1.0f / 60.0f);
    o.SetActive(false);
    o.SetActive(true);
    world.Destroy(&o);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(world.FindObjectByName("Panel"), nullptr);
}

TEST_F(LevelProgress, AChangedStageCountKeepsTheStagesAlreadyPassedFilled) {
    auto& stages = Stages(4);
    stages.SetStages(4);
    world.Step(kFrame);
    stages.SetFill(0.6f);
    Settle();
    EXPECT_EQ(Fills(stages), (std::vector<float>{1, 1, 0, 0}));
    stages.SetStages(2);
    Settle();
    EXPECT_EQ(Fills(stages), (std::vector<float>{1, 0}));
    // More stages again: the marks put away come back.
    stages.SetStages(4);
    ASSERT_EQ(stages.Indicators().size(), 4u);
    for (const auto& mark : stages.Indicators()) EXPECT_TRUE(mark->GetGameObject().ActiveSelf());
}

TEST_F(LevelProgress, StageMarksEmptyOnlyOnLevelInit) {
    auto& stages = Stages(3);
    auto& panel = Make<LevelProgressPanel>(
        "Panel", [&](LevelProgressPanel& p) { p.stageProgressSlider = &stages; });
    world.Step(kFrame);  // the first level init collects the marks
    levels->StartLevel();
    levels->SetProgress(0.7f);
    Settle();
    EXPECT_EQ(panel.Fill(), 70.0f);
    EXPECT_EQ(Fills(stages), (std::vector<float>{1, 1, 0}));
    levels->SetProgress(0.1f);
    Settle();
    EXPECT_EQ(Fills(stages), (std::vector<float>{1, 1, 0}));
    levels->LoseLevel();
    levels->CompleteLevel();
    Settle();
    EXPECT_EQ(Fills(stages), (std::vector<float>{0, 0, 0}));
    // No stages: the step is 0 and nothing ever fills.
    stages.SetStages(0);
    stages.SetFill(1.0f);
    Settle();
    EXPECT_TRUE(stages.Indicators().empty());
}

// Calls `call` in every frame's updates, as the progress display is asked.
class EveryFrame : public Behaviour {
public:
    std::function<void()> call;

protected:
    void OnUpdate() override {
        if (call) call();
    }
};

// A mark asked in every frame for the fill it already holds restarts its one tween instead of
// adding another, and still fills exactly as a new tween started in every frame does: beside
// it an image is driven that way, and the two must agree to the bit in every frame, through
// a direct reset of the mark, a pause in the asking, an emptying and frames asked twice.
TEST_F(LevelProgress, StageMarkAskedEveryFrameKeepsOneTweenAndFillsTheSame) {
    world.Step(kFrame);
    Image& shown = Make<Image>("Shown");
    auto& mark = Make<StageIndicatorBehaviour>(
        "Mark", [&](StageIndicatorBehaviour& m) { m.stageCompletionMark = &shown; });
    Image& reference = Make<Image>("Reference");
    // as the mark's image is when the mark is enabled
    reference.SetFillAmount(0.0f);
    reference.SetEnabled(false);
    int referenceTweens = 0;
    const auto referenceFill = [&](float value) {
        if (!reference.Enabled()) reference.SetEnabled(true);
        const Ref<Image> target(&reference);
        ++referenceTweens;
        TweenRunner::Current()
            .Float([target] { return target ? target->FillAmount() : 0.0f; },
                   [target](float v) {
                       if (target) target->SetFillAmount(v);
                   },
                   value, 0.25f)
            .BindTo(&reference)
            .OnKill([&referenceTweens] { --referenceTweens; });
    };
    int frame = 0;
    auto& driver = Make<EveryFrame>("Driver");
    driver.call = [&] {
        const float asked = frame == 250 ? 0.0f : 1.0f;
        if (frame >= 100 && frame < 104) {
            // asked twice in a frame: the newest request still starts where the older got to
            mark.UpdateFillValue(0.5f, 0.25f);
            referenceFill(0.5f);
        }
        if (frame < 241 || (frame >= 250 && frame < 320)) {
            mark.UpdateFillValue(asked, 0.25f);
            referenceFill(asked);
        }
        if (frame == 240) {
            // the mark's object shown again: its image emptied and hidden at once
            mark.GetGameObject().SetActive(false);
            mark.GetGameObject().SetActive(true);
            reference.SetFillAmount(0.0f);
            reference.SetEnabled(false);
        }
    };
    const auto markTweens = [&] {
        return static_cast<int>(world.Get<TweenRunner>().ActiveCount()) - referenceTweens;
    };
    for (; frame < 360; ++frame) {
        world.Step(kFrame);
        SCOPED_TRACE("frame " + std::to_string(frame));
        const float a = shown.FillAmount();
        const float b = reference.FillAmount();
        ASSERT_EQ(std::memcmp(&a, &b, sizeof(float)), 0) << a << " against " << b;
        ASSERT_EQ(shown.Enabled(), reference.Enabled());
        // The reference runs a tween per frame of its fill time, the mark two.
        if (frame == 60 || frame == 239 || frame == 300) {
            EXPECT_GT(referenceTweens, 10);
            EXPECT_EQ(markTweens(), 2);
        }
    }
    EXPECT_EQ(world.Get<TweenRunner>().ActiveCount(), 0u);
}

TEST_F(LevelProgress, FillBarClampsAndRaisesOnFilledAtOne) {
    world.Step(kFrame);
    Slider& bar = Make<Slider>("Bar");
    int filled = 0;
    auto& fill = Make<FillProgressSlider>("Fill", [&](FillProgressSlider& f) {
        f.slider = &bar;
        f.onFilled.Add(&filled, [&filled] { ++filled; });
    });
    EXPECT_EQ(fill.Fill(), 0.75f);
    fill.SetFill(1.3f);
    EXPECT_EQ(fill.Fill(), 1.0f);
    EXPECT_EQ(bar.Value(), 1.0f);
    EXPECT_EQ(filled, 1);
    fill.SetFill(1.0f);
    EXPECT_EQ(filled, 2);
    fill.SetFill(-0.5f);
    EXPECT_EQ(fill.Fill(), 0.0f);
    EXPECT_EQ(bar.Value(), 0.0f);
    EXPECT_EQ(filled, 2);
    // Level init leaves the bar where it is.
    fill.SetFill(0.4f);
    levels->CompleteLevel();
    EXPECT_EQ(fill.Fill(), 0.4f);
}

class RaceTrack : public LevelProgress {
protected:
    void SetUp() override {
        world.Step(kFrame);
        race = &Make<RaceProgressSlider>("Race", [&](RaceProgressSlider& r) {
            auto& track = r.GetGameObject().AddComponent<RectTransform>();
            track.SetSizeDelta({800, 40});
            r.indicatorsParent = &track;
            for (int i = 0; i < 2; ++i) AddMarker(r.GetGameObject().CreateChild("Marker"));
            r.finishLine = &r.GetGameObject().CreateChild("FinishLine");
            r.finishLineEnabled = false;
            GameObject& t = world.CreateObject("Marker", &world.TemplateScene());
            r.indicatorTemplate = &AddMarker(t);
            r.defaultColor = Color{0.5f, 0.5f, 0.5f, 1};
        });
        world.Step(kFrame);  // its first frame: the level-init subscription of its own
        levels->CompleteLevel();
    }
    // A marker on `o`, with its own image and rectangle.
    static RaceIndicatorBehaviour& AddMarker(GameObject& o) {
        auto& m = o.AddComponent<RaceIndicatorBehaviour>();
        m.MarkImage = &o.AddComponent<Image>();
        m.MarkRect = &o.AddComponent<RectTransform>();
        return m;
    }
    RaceIndicatorBehaviour& At(std::size_t i) { return *race->Indicators().at(i).Get(); }

    RaceProgressSlider* race = nullptr;
};

TEST_F(RaceTrack, InitialiseHidesAndResetsEveryMarker) {
    ASSERT_EQ(race->Indicators().size(), 2u);
    EXPECT_FALSE(race->finishLine->ActiveSelf());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(At(i).GetGameObject().ActiveSelf());
        EXPECT_EQ(At(i).MarkImage->GetColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
        EXPECT_EQ(At(i).MarkRect->AnchoredPosition(), Vector2(0, 0));
    }
}

TEST_F(RaceTrack, MarkersAreReusedByIndexAndAppendedBeyondTheCount) {
    const Color red{1, 0, 0, 1};
    race->RegisterIndicator(1, red, 0.25f);
    EXPECT_TRUE(At(1).GetGameObject().ActiveSelf());
    EXPECT_EQ(At(1).MarkImage->GetColor(), red);
    EXPECT_EQ(At(1).MarkRect->AnchoredPosition(), Vector2(200, 0));
    race->RegisterIndicator(5, red, 0.5f);
    ASSERT_EQ(race->Indicators().size(), 3u);
    EXPECT_EQ(At(2).MarkRect->AnchoredPosition(), Vector2(400, 0));
    EXPECT_EQ(At(2).GetTransform().Parent(), &race->GetTransform());
    race->UpdateIndicatorProgress(2, 1.25f);  // progress is not clamped
    EXPECT_EQ(At(2).MarkRect->AnchoredPosition(), Vector2(1000, 0));
    race->DisableIndicator(2);
    EXPECT_FALSE(At(2).GetGameObject().ActiveSelf());
    // The next level init hides the new one too.
    levels->CompleteLevel();
    EXPECT_EQ(race->Indicators().size(), 3u);
    EXPECT_FALSE(At(1).GetGameObject().ActiveSelf());
}

TEST_F(RaceTrack, IndicesThatNameNoMarkerAreIgnoredWithAWarning) {
    race->RegisterIndicator(0, Color{1, 0, 0, 1}, 0.5f);
    const Vector2 before = At(0).MarkRect->AnchoredPosition();
    race->UpdateIndicatorProgress(7, 0.9f);
    race->UpdateIndicatorProgress(-1, 0.9f);
    race->DisableIndicator(2);
    race->DisableIndicator(-3);
    race->RegisterIndicator(-1, Color{0, 1, 0, 1}, 0.1f);
    EXPECT_EQ(race->Indicators().size(), 2u);
    EXPECT_EQ(At(0).MarkRect->AnchoredPosition(), before);
    EXPECT_TRUE(At(0).GetGameObject().ActiveSelf());
    EXPECT_EQ(log->Count(LogLevel::Warning), 5);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no race marker at index 7 (2 markers)"));
}

TEST_F(RaceTrack, PanelRegistersOnlyForTheRaceTypeButAlwaysMoves) {
    auto& panel = Make<LevelProgressPanel>("Panel", [&](LevelProgressPanel& p) {
        p.progressSliderType = SliderType::Stage;
        p.raceProgressSlider = race;
    });
    race->GetGameObject().SetActive(true);
    panel.RegisterRaceIndicator(0, Color{1, 0, 0, 1}, 0.5f);
    EXPECT_FALSE(At(0).GetGameObject().ActiveSelf());
    panel.UpdateRaceIndicatorProgress(0, 0.5f);
    EXPECT_EQ(At(0).MarkRect->AnchoredPosition(), Vector2(400, 0));
    panel.DisableRaceIndicator(9);
    EXPECT_EQ(log->Count(LogLevel::Warning), 1);
}

TEST_F(LevelProgress, DebugButtonsAreShownOnlyWhereTheDebugFlagIsSet) {
    for (const bool debug : {false, true}) {
        world.Get<BuildInfo>().isDebugBuild = debug;
        Button& previous = Make<Button>("Previous");
        Button& next = Make<Button>("Next");
        Make<LevelProgressPanel>("Panel", [&](LevelProgressPanel& p) {
            p.previousLevelButtonDEBUG = &previous;
            p.nextLevelButtonDEBUG = &next;
        });
        EXPECT_EQ(previous.GetGameObject().ActiveSelf(), debug);
        EXPECT_EQ(next.GetGameObject().ActiveSelf(), debug);
    }
}

TEST_F(LevelProgress, DebugButtonsActOnlyInADebugBuild) {
    world.Get<BuildInfo>().isDebugBuild = true;
    world.Step(kFrame);
    Button& previous = Make<Button>("Previous");
    Button& next = Make<Button>("Next");
    Make<LevelProgressPanel>("Panel", [&](LevelProgressPanel& p) {
        p.previousLevelButtonDEBUG = &previous;
        p.nextLevelButtonDEBUG = &next;
    });
    world.Get<BuildInfo>().isDebugBuild = false;
    next.Click();
    EXPECT_EQ(levels->Level(), 1);
    EXPECT_EQ(levels->LevelState(), State::NotPlaying);

    world.Get<BuildInfo>().isDebugBuild = true;
    next.Click();
    next.Click();
    EXPECT_EQ(levels->Level(), 3);
    EXPECT_EQ(levels->LevelState(), State::Playing);
    previous.Click();
    EXPECT_EQ(levels->Level(), 2);
    EXPECT_EQ(levels->LevelState(), State::Playing);

    // Without a level manager a click does nothing.
    world.Destroy(levels->GetGameObject());
    world.Step(kFrame);
    next.Click();
    previous.Click();
}

}  // namespace
}  // namespace duorun
