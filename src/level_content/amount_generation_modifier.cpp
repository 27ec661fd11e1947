/*
 * Has the generation manager on its object generate a set number of templates, at start and again
 * on level init after a level has been completed. Completion clears the manager, resets it and
 * lowers shouldGenerateOnStart, which lets the next init event generate.
 */
#include "level_content/amount_generation_modifier.h"

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "level_content/generation_manager.h"
#include "level_flow/level_manager.h"

namespace duorun {

GenerationManager* AmountGenerationModifier::Concrete() const {
    // Null when there is no manager or when it is another implementation of the interface, so
    // callers check both forms.
    return dynamic_cast<GenerationManager*>(Manager());
}

void AmountGenerationModifier::OnStart() {
    GenerateAmount();
}

void AmountGenerationModifier::OnEnable() {
    if (LevelManager* manager = LevelManager::Instance()) {
        manager->OnLevelInit.Add(this, &AmountGenerationModifier::HandleLevelInit);
        manager->OnLevelComplete.Add(this, &AmountGenerationModifier::HandleLevelComplete);
    }
}

void AmountGenerationModifier::OnDisable() {
    if (LevelManager* manager = LevelManager::Instance()) {
        manager->OnLevelInit.Remove(this, &AmountGenerationModifier::HandleLevelInit);
        manager->OnLevelComplete.Remove(this, &AmountGenerationModifier::HandleLevelComplete);
    }
}

void AmountGenerationModifier::HandleLevelInit() {
    // While the flag is set, OnStart does the generating, and acting here too would produce a
    // second batch.
    if (!shouldGenerateOnStart) GenerateAmount();
}

void AmountGenerationModifier::HandleLevelComplete() {
    shouldGenerateOnStart = false;
    if (IGenerationManager* m = Manager()) m->Clear();
    if (GenerationManager* g = Concrete()) g->ResetGeneration();
}

void AmountGenerationModifier::GenerateAmount() {
    IGenerationManager* m = Manager();
    GenerationManager* g = Concrete();
    if (!m || !g) {
        GetWorld().GetLog().Error("amount modifier on " + GetGameObject().Name() +
                                  ": needs a GenerationManager on its object");
        return;
    }
    m->Generate(NumberOfTemplates);
    // The condition is this component's own setting; the call is the manager's method of the same
    // name.
    if (GenerateFinish) g->GenerateFinish();
}

void AmountGenerationModifier::Reflect(Fields& f) {
    f("NumberOfTemplates", NumberOfTemplates);
    f("GenerateFinish", GenerateFinish);
}

DUORUN_REGISTER_COMPONENT(AmountGenerationModifier)

}  // namespace duorun
