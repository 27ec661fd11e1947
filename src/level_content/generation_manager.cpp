/*
 * Connects a provider of piece templates to a generator that places and collects the pieces. Setup
 * hangs on OnBeforeGenerate, so it runs inside the first generation, before a template is asked
 * for. Queries and the two partial clears quietly do nothing without a generator or collector,
 * while ResetGeneration logs what is absent.
 */
#include "level_content/generation_manager.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void GenerationManager::OnCreate() {
    GenerationManagerBase::OnCreate();
    OnBeforeGenerate().Add(this, &GenerationManager::InitializeIfNeeded);
}

void GenerationManager::InitializeIfNeeded() {
    if (isInitialized) return;
    // Set before the calls below, so a generation started from within them does not initialise
    // twice.
    isInitialized = true;
    if (SceneObjectProvider* p = provider.Get()) p->Initialize();
    if (DefaultGenerator* g = generator.Get()) g->Initialize();
}

Transform* GenerationManager::EndPoint() const {
    DefaultGenerator* g = generator.Get();
    return g ? g->EndPoint() : nullptr;
}

Transform* GenerationManager::Root() const {
    const DefaultGenerator* g = generator.Get();
    return g ? g->Root() : nullptr;
}

const std::vector<Ref<GameObject>>* GenerationManager::GetGeneratedObjects() const {
    const Collector* c = BaseCollector();
    return c ? &c->Collection() : nullptr;
}

void GenerationManager::ClearFirst() {
    if (Collector* c = BaseCollector()) c->ClearFirst();
}

void GenerationManager::ClearLast() {
    if (Collector* c = BaseCollector()) c->ClearLast();
}

Object* GenerationManager::GenerateFinish() {
    // An unset finish template is passed on as null, and both events are still raised.
    return Generate(static_cast<Object*>(_finishTemplate.Get()));
}

void GenerationManager::ResetGeneration() {
    if (SceneObjectProvider* p = RequireProvider()) p->ResetState();
    if (DefaultGenerator* g = RequireGenerator()) g->ResetPosition();
}

void GenerationManager::Reflect(Fields& f) {
    GenerationManagerBase::Reflect(f);
    f("_finishTemplate", _finishTemplate);
}

DUORUN_REGISTER_COMPONENT(GenerationManager)

}  // namespace duorun
