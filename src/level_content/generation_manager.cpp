#include "level_content/generation_manager.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "level_content/default_provider.h"

namespace duorun {

void GenerationManager::OnCreate() {
    GenerationManagerBase::OnCreate();
    OnBeforeGenerate().Add(this, &GenerationManager::InitializeIfNeeded);
}

void GenerationManager::InitializeIfNeeded() {
    if (isInitialized) return;
    isInitialized = true;
    if (SceneObjectProvider* p = provider.Get()) p->Initialize();
    if (DefaultGenerator* g = generator.Get()) {
        g->Initialize();
        // Copies of every piece ahead of their use, so that laying pieces makes no objects in
        // play: the selector never picks one of the pieces chosen last, so a few of each
        // cover the pieces that lie between the look-ahead and the clearing behind.
        if (const auto* pieces = dynamic_cast<const DefaultProvider*>(provider.Get())) {
            g->PreparePieces(pieces->Pieces(), kPreparedCopies);
            for (const SpecialPiece& special : pieces->SpecialPieces())
                g->PreparePieces({special.Template}, 1);
        }
    }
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
