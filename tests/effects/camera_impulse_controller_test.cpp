/*
 * Checks the path of a camera shake from the request to the listener that receives it. A strength
 * raised on CameraShakeCallback reaches the controller, which puts the matching shape on its
 * impulse source and fires it; the source then sends an impulse to the world's listener. By
 * default that listener is a recorder, which the tests read back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/camera_impulse_controller.h"
#include "effects/camera_shake_callback.h"
#include "host/core/world.h"
#include "host/ports/camera_impulse.h"

namespace duorun {
namespace {

// Each call makes a separate object, so the tests can tell shapes apart by reference; the name
// appears in the log line.
AssetRef<ImpulseSignalShape> Shape(std::string name) {
    auto shape = std::make_shared<ImpulseSignalShape>();
    shape->SetName(std::move(name));
    return shape;
}

class ImpulseController : public ::testing::Test {
protected:
    // The body runs after all members are built, so the controller was added before it had a
    // source or shapes. They are needed only when it fires.
    ImpulseController() {
        world.GetLog().SetSink(log);
        camera.GetTransform().SetPosition({1, 2, 3});
        controller.impulseSource = &source;
        controller.lightSignal = light;
        controller.mediumSignal = medium;
        controller.heavySignal = heavy;
    }

    const RecordRing<CameraImpulse>& Impulses() {
        return CameraImpulses::Of(world).Recorder()->Impulses();
    }

    World world;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    GameObject& camera = world.CreateObject("camera");
    // The source sits on the camera's object, so impulses start from the camera's position and the
    // source goes when the camera is destroyed.
    CameraImpulseSource& source = camera.AddComponent<CameraImpulseSource>();
    CameraImpulseController& controller =
        world.CreateObject("impulses").AddComponent<CameraImpulseController>();
    AssetRef<ImpulseSignalShape> light = Shape("light");
    AssetRef<ImpulseSignalShape> medium = Shape("medium");
    AssetRef<ImpulseSignalShape> heavy = Shape("heavy");
};

TEST_F(ImpulseController, EachStrengthFiresTheSourceWithItsShapeAndKeepsIt) {
    const struct {
        CameraImpulseType type;
        const AssetRef<ImpulseSignalShape>& shape;
    } cases[] = {{CameraImpulseType::Light, light},
                 {CameraImpulseType::Medium, medium},
                 {CameraImpulseType::Heavy, heavy}};
    for (const auto& c : cases) {
        CameraShakeCallback::Current().Raise(c.type);
        ASSERT_FALSE(Impulses().empty());
        const CameraImpulse& impulse = Impulses().back();
        EXPECT_EQ(impulse.shape, c.shape);
        // The position is the one given to the camera in the constructor.
        EXPECT_EQ(impulse.position, Vector3(1, 2, 3));
        EXPECT_EQ(impulse.velocity, source.defaultVelocity);
        EXPECT_EQ(impulse.source, source.Handle());
        EXPECT_EQ(source.SignalShape(), c.shape);
    }
    EXPECT_EQ(Impulses().size(), 3u);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Camera impulse: shape \"heavy\""));
}

TEST_F(ImpulseController, AValueOutsideTheThreeKeepsTheLastShape) {
    controller.GenerateImpulse(CameraImpulseType::Heavy);
    // The value 7 matches no strength, so the source still fires, with the Heavy shape from the
    // call before.
    controller.GenerateImpulse(static_cast<CameraImpulseType>(7));
    ASSERT_EQ(Impulses().size(), 2u);
    EXPECT_EQ(Impulses().back().shape, heavy);
    source.GenerateImpulseWithForce(2.0f);
    EXPECT_EQ(Impulses().back().shape, heavy);
    EXPECT_EQ(Impulses().back().velocity, source.defaultVelocity * 2.0f);
}

TEST_F(ImpulseController, ListensOnlyWhileEnabled) {
    controller.SetEnabled(false);
    CameraShakeCallback::Current().Raise(CameraImpulseType::Medium);
    EXPECT_TRUE(Impulses().empty());
    controller.SetEnabled(true);
    CameraShakeCallback::Current().Raise(CameraImpulseType::Medium);
    EXPECT_EQ(Impulses().size(), 1u);
    // Enabling again must register the controller once only; a second registration would fire two
    // impulses for each raise.
    EXPECT_EQ(CameraShakeCallback::Current().Count(), 1u);
}

TEST_F(ImpulseController, WithoutASourceItWarnsAndShakesNothing) {
    world.Destroy(camera);
    // After this step the controller's reference to the destroyed source reads as unset, which
    // leads to the warning and not to a crash.
    world.Step(0.1f);
    controller.GenerateImpulse(CameraImpulseType::Light);
    EXPECT_TRUE(Impulses().empty());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no impulse source assigned"));
}

class CountingListener final : public CameraImpulseListener {
public:
    void Receive(const CameraImpulse& impulse) override {
        last = impulse;
        ++count;
    }
    CameraImpulse last;
    int count = 0;
};

TEST_F(ImpulseController, AReplacedListenerReceivesTheImpulses) {
    auto listener = std::make_unique<CountingListener>();
    // Taken before the move, since the unique_ptr is empty afterwards while the object stays where
    // it is.
    CountingListener& counting = *listener;
    CameraImpulses::Of(world).SetListener(std::move(listener));
    EXPECT_EQ(CameraImpulses::Of(world).Recorder(), nullptr);
    controller.GenerateImpulse(CameraImpulseType::Light);
    EXPECT_EQ(counting.count, 1);
    EXPECT_EQ(counting.last.shape, light);
}

}  // namespace
}  // namespace duorun
