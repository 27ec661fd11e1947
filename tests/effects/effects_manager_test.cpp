/*
 * Checks how an index picks a template from an options struct, and how a camera shake request
 * reaches a class-wide callback. The fixture gives every test its own World with a captured log,
 * so that warnings can be counted. Templates sit in the template scene and go straight to the
 * static chooser, while shakes are raised through the fixture's manager and through Instance().
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/camera_shake_callback.h"
#include "effects/effects_manager.h"
#include "host/core/world.h"

namespace duorun {
namespace {

class EffectsManagerTest : public ::testing::Test {
protected:
    // The body runs after the member initialisers, so whatever was logged while the manager was
    // being created is not in the sink.
    EffectsManagerTest() { world.GetLog().SetSink(log); }

    // A template root in the template scene carrying a TextPopUp.
    Ref<TextPopUp> PopUpTemplate(std::string name) {
        return &world.CreateObject(std::move(name), &world.TemplateScene())
                    .AddComponent<TextPopUp>();
    }

    // Declared first because the manager's initialiser creates its object in it.
    World world;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    EffectsManager& effects = world.CreateObject("effects").AddComponent<EffectsManager>();
};

TEST_F(EffectsManagerTest, TemplateChoiceFallsBackToTheDefault) {
    EffectsManager::TextPopUpOptions options;
    options.defaultTemplate = PopUpTemplate("default");
    const Ref<TextPopUp> first = PopUpTemplate("first");
    options.customTemplates = {first, Ref<TextPopUp>()};

    // With two slots, -1, -7, 2 and 99 lie out of range and fall back silently; 1 is in range but
    // empty, which is what warns.
    const struct {
        int index;
        Ref<TextPopUp> expected;
        bool warns;
    } cases[] = {
        {-1, options.defaultTemplate, false},
        {-7, options.defaultTemplate, false},
        {0, first, false},
        {2, options.defaultTemplate, false},
        {99, options.defaultTemplate, false},
        {1, options.defaultTemplate, true},
    };
    for (const auto& c : cases) {
        log->entries.clear();
        EXPECT_EQ(EffectsManager::TryGetPopUpTemplate(c.index, options), c.expected)
            << "index " << c.index;
        EXPECT_EQ(log->Count(LogLevel::Warning), c.warns ? 1 : 0) << "index " << c.index;
        if (c.warns) {
            EXPECT_EQ(log->entries[0].message,
                      "Pop up was not assigned in the inspector. Default template will be used");
        }
    }
}

// No default is set here, so the fallback itself comes back empty, after the one warning for the
// dead slot.
TEST_F(EffectsManagerTest, ATemplateThatIsGoneCountsAsAnEmptySlot) {
    EffectsManager::RewardMachineOptions options;
    GameObject& icon = world.CreateObject("icon", &world.TemplateScene());
    options.customTemplates = {&icon.AddComponent<RewardEntityComponents>()};
    world.Destroy(icon);
    world.ProcessDestroyed();
    EXPECT_FALSE(EffectsManager::TryGetPopUpTemplate(0, options));
    EXPECT_EQ(log->Count(LogLevel::Warning), 1);
}

TEST_F(EffectsManagerTest, ShakeCameraRaisesTheClassWideCallbackWithTheStrength) {
    std::vector<CameraImpulseType> received;
    int key = 0;
    // The address of key is the handle that Remove needs later; the handler writes to received by
    // reference.
    EffectsManager::_cameraShake().Add(&key, [&](CameraImpulseType t) { received.push_back(t); });
    EXPECT_EQ(&EffectsManager::_cameraShake(), &CameraShakeCallback::Current());

    effects.ShakeCamera();
    EffectsManager::Instance()->ShakeCamera(CameraImpulseType::Heavy);
    EXPECT_EQ(received, (std::vector{CameraImpulseType::Medium, CameraImpulseType::Heavy}));

    EffectsManager::_cameraShake().Remove(&key);
    effects.ShakeCamera(CameraImpulseType::Light);
    EXPECT_EQ(received.size(), 2u);
}

}  // namespace
}  // namespace duorun
