/*
 * Ties level templates to the level flow: the provider chooses a template, the generator turns it
 * into a placed instance, and clearing and lookups go to the generator's records by level number.
 * Creation publishes the manager through a holder kept in the world and initialises both helpers;
 * enabling subscribes it to the level events, which then drive generation and clean-up. Generating
 * and clearing log an error when a helper is absent, while level and template lookups quietly
 * answer null.
 */
#include "level_content/level_generation_manager.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace duorun {
namespace {

// Kept in the World rather than in a static variable, so that the holder belongs to one world.
struct SingletonHolder {
    std::unique_ptr<BehaviourSingletonEmbedded<LevelGenerationManager>> holder;
};

}  // namespace

BehaviourSingletonEmbedded<LevelGenerationManager>* LevelGenerationManager::S_Singleton_() {
    World* world = World::Current();
    return world ? world->Get<SingletonHolder>().holder.get() : nullptr;
}

void LevelGenerationManager::OnCreate() {
    // The base comes first: it finds the generator that is initialised below.
    GenerationManagerBase::OnCreate();
    // Replaces the holder of a manager created earlier in this world, so the holder refers to the
    // latest one.
    GetWorld().Get<SingletonHolder>().holder =
        std::make_unique<BehaviourSingletonEmbedded<LevelGenerationManager>>(this);
    // A missing provider or generator is passed over here; the error is logged when a generation
    // needs it.
    if (LevelProvider* p = provider.Get()) p->Initialize();
    if (LevelGenerator* g = generator.Get()) g->Initialize();
}

void LevelGenerationManager::OnEnable() {
    LevelManager* manager = LevelManager::Instance();
    if (!manager) return;
    if (HandleGenerationAndCleanUp)
        manager->OnLevelInit.Add(this, &LevelGenerationManager::HandleLevelInit);
    // Subscribed whatever the flag says, so levels generated by hand through GenerateLevel are
    // cleaned up on completion too.
    manager->OnLevelComplete.Add(this, &LevelGenerationManager::HandleLevelComplete);
}

void LevelGenerationManager::OnDisable() {
    LevelManager* manager = LevelManager::Instance();
    if (!manager) return;
    if (HandleGenerationAndCleanUp)
        manager->OnLevelInit.Remove(this, &LevelGenerationManager::HandleLevelInit);
    manager->OnLevelComplete.Remove(this, &LevelGenerationManager::HandleLevelComplete);
}

void LevelGenerationManager::HandleLevelInit() {
    if (LevelManager* manager = LevelManager::Instance()) manager->SetProgress(0.0f);
    LevelGenerator* g = RequireGenerator();
    LevelProvider* p = RequireProvider();
    // Goes straight to the generator, so OnBeforeGenerate and OnGenerate are not raised for a
    // level built on level-init.
    if (g && p) g->Generate(p->Provide());
}

void LevelGenerationManager::HandleLevelComplete() {
    LevelManager* manager = LevelManager::Instance();
    // Only the Lost state resets the score; after another result it carries over. The clean-up
    // below runs in either case.
    if (manager && manager->LevelState() == LevelManager::LevelStateType::Lost)
        if (ScoreManager* score = ScoreManager::Instance()) score->SetScore(0);
    if (LevelGenerator* g = RequireGenerator()) g->Clear();
}

const LevelGenerator::Instances* LevelGenerationManager::GetLevels() const {
    // Uses generator.Get() and not RequireGenerator, so a query without a generator gives null and
    // logs no error.
    const LevelGenerator* g = generator.Get();
    return g ? g->GetLevels() : nullptr;
}
const LevelGenerator::Instances* LevelGenerationManager::GetLevels(int level) const {
    const LevelGenerator* g = generator.Get();
    return g ? g->GetLevels(level) : nullptr;
}
GameObject* LevelGenerationManager::GetLevel() const {
    const LevelGenerator* g = generator.Get();
    return g ? g->GetLevel() : nullptr;
}
GameObject* LevelGenerationManager::GetLevel(int level) const {
    const LevelGenerator* g = generator.Get();
    return g ? g->GetLevel(level) : nullptr;
}
GameObject* LevelGenerationManager::GetTemplate() const {
    LevelProvider* p = provider.Get();
    return p ? p->Provide() : nullptr;
}
GameObject* LevelGenerationManager::GetTemplate(int level) const {
    LevelProvider* p = provider.Get();
    return p ? p->Provide(level) : nullptr;
}

GameObject* LevelGenerationManager::GenerateLevel() {
    // Both helpers are fetched before the test, so that each missing one gets its own log entry.
    LevelGenerator* g = RequireGenerator();
    LevelProvider* p = RequireProvider();
    return g && p ? g->Generate(p->Provide()) : nullptr;
}

GameObject* LevelGenerationManager::GenerateLevel(int level) {
    LevelGenerator* g = RequireGenerator();
    LevelProvider* p = RequireProvider();
    // The number is used twice: the provider picks the template for it and the generator files the
    // instance under it, where Clear(level) later finds it.
    return g && p ? g->Generate(p->Provide(level), level) : nullptr;
}

void LevelGenerationManager::Clear(int level) {
    if (LevelGenerator* g = RequireGenerator()) g->Clear(level);
}

void LevelGenerationManager::Clear(float seconds, int level) {
    // The level is captured by value, so the number given now is cleared even if another level is
    // current by then.
    StartRoutine(DelayedActionsCollection::InvokeAfter(seconds, [this, level] { Clear(level); }));
}

void LevelGenerationManager::ClearFirst(int level) {
    if (LevelGenerator* g = RequireGenerator()) g->ClearFirst(level);
}

void LevelGenerationManager::ClearFirst() {
    if (LevelGenerator* g = RequireGenerator()) g->ClearFirst();
}

void LevelGenerationManager::ClearFirst(float seconds) {
    // No number is captured: with level 3 current now and level 4 when the delay ends, the first
    // instance of level 4 goes.
    StartRoutine(DelayedActionsCollection::InvokeAfter(seconds, [this] { ClearFirst(); }));
}

void LevelGenerationManager::ClearFirst(float seconds, int level) {
    StartRoutine(
        DelayedActionsCollection::InvokeAfter(seconds, [this, level] { ClearFirst(level); }));
}

Transform* LevelGenerationManager::EndPoint() const {
    // The last instance's own transform is used, not its Ending, and the fallback below means that
    // the answer is never null.
    if (const Collector* c = BaseCollector())
        if (GameObject* last = c->LastCollectedEntity()) return &last->GetTransform();
    return &GetTransform();
}

void LevelGenerationManager::ResetGeneration() {
    if (LevelProvider* p = RequireProvider()) p->ResetState();
    // With no provider set, its error is logged and this step is reached; the generator's
    // ResetPosition throws too.
    if (LevelGenerator* g = RequireGenerator()) g->ResetPosition();
}

void LevelGenerationManager::Reflect(Fields& f) {
    // The base adds the provider field; without this call content could not set the provider.
    GenerationManagerBase::Reflect(f);
    f("HandleGenerationAndCleanUp", HandleGenerationAndCleanUp);
}

DUORUN_REGISTER_COMPONENT(LevelGenerationManager)

}  // namespace duorun
