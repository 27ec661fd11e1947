// The generation modifiers on their own: their level listeners and a missing collector.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/core/log.h"
#include "host/core/world.h"
#include "level_content/amount_generation_modifier.h"
#include "level_content/count_based_collector_modifier.h"
#include "level_content/default_collector.h"
#include "level_content/level_generation_manager.h"
#include "level_flow/level_manager.h"

namespace duorun {
namespace {

TEST(GenerationModifiers, DisabledOnesLeaveNoLevelListenerBehind) {
    World world;
    LevelManager& levels = world.CreateObject("Levels").AddComponent<LevelManager>();
    GameObject& o = world.CreateObject("Generation");
    // Both parts are added to an active object with the level manager already present, so they are
    // enabled before the loop disables them. A listener that either one left on level-init or
    // level-complete would show in the counts.
    Behaviour* parts[] = {&o.AddComponent<AmountGenerationModifier>(),
                          &o.AddComponent<LevelGenerationManager>()};
    for (Behaviour* b : parts) b->SetEnabled(false);
    EXPECT_EQ(levels.OnLevelInit.Count(), 0u);
    EXPECT_EQ(levels.OnLevelComplete.Count(), 0u);
}

TEST(GenerationModifiers, ACountModifierWithoutACollectorSaysSoAndDoesNothing) {
    World world;
    auto log = std::make_shared<CapturingLogSink>();
    world.GetLog().SetSink(log);
    world.CreateObject("Alone").AddComponent<CountBasedCollectorModifier>();
    GameObject& paired = world.CreateObject("Paired");
    paired.AddComponent<DefaultCollector>();
    // Added after the collector on the same object, so this modifier has one to work with.
    paired.AddComponent<CountBasedCollectorModifier>();
    world.Step(0.1f);
    // Exactly one error proves two things: the paired modifier reported nothing, and the lone one
    // reported once. The object's name in the message tells which it was.
    ASSERT_EQ(log->Count(LogLevel::Error), 1);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Alone")) << "the one without a collector";
}

}  // namespace
}  // namespace duorun
