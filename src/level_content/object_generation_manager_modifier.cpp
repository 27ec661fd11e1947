/*
 * Lets a component generate its own template through the generation manager and remember the
 * instance, so that Clear can hand exactly that one back. The start variant can hook itself to the
 * manager's before-generate event and runs once from it; the finish variant can end endless
 * generation after placing its object. Without a manager, generating and clearing do nothing.
 */
#include "level_content/object_generation_manager_modifier.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "level_content/endless_generation_manager_modifier.h"

namespace duorun {

void ObjectGenerationManagerModifier::Generate() {
    // A repeated call overwrites the reference, so Clear reaches only the latest instance.
    if (IGenerationManager* m = Manager()) _generatedObject = m->Generate(_template.Get());
}

void ObjectGenerationManagerModifier::Clear() {
    if (IGenerationManager* m = Manager()) m->Clear(_generatedObject.Get());
}

void ObjectGenerationManagerModifier::Reflect(Fields& f) {
    f("_template", _template);
}

void StartObjectGenerationManagerModifier::OnCreate() {
    ObjectGenerationManagerModifier::OnCreate();
    if (!_generateAutomatically) return;
    if (IGenerationManager* m = Manager())
        m->OnBeforeGenerate().Add(this, &StartObjectGenerationManagerModifier::Generate);
}

// Unsubscribing comes before generating, so an event raised during the generation cannot call this
// again, and later events do not add another start object.
void StartObjectGenerationManagerModifier::Generate() {
    if (_generateAutomatically)
        if (IGenerationManager* m = Manager())
            m->OnBeforeGenerate().Remove(this, &StartObjectGenerationManagerModifier::Generate);
    ObjectGenerationManagerModifier::Generate();
}

void StartObjectGenerationManagerModifier::Reflect(Fields& f) {
    ObjectGenerationManagerModifier::Reflect(f);
    f("_generateAutomatically", _generateAutomatically);
}

void FinishObjectGenerationManagerModifier::Generate() {
    // The finish object is placed first, and the endless modifier is disabled afterwards; an
    // object without that modifier just gets the placement.
    ObjectGenerationManagerModifier::Generate();
    if (!_stopEndlessGeneration) return;
    if (auto* endless = GetGameObject().GetComponent<EndlessGenerationManagerModifier>())
        endless->SetEnabled(false);
}

void FinishObjectGenerationManagerModifier::Reflect(Fields& f) {
    ObjectGenerationManagerModifier::Reflect(f);
    f("_stopEndlessGeneration", _stopEndlessGeneration);
}

// Generate and Clear are registered by name; the derived types list their own Generate and the
// base Clear, which neither overrides.
DUORUN_REGISTER_COMPONENT(ObjectGenerationManagerModifier,
                          .Method<&ObjectGenerationManagerModifier::Generate>("Generate")
                              .Method<&ObjectGenerationManagerModifier::Clear>("Clear"))
DUORUN_REGISTER_COMPONENT(StartObjectGenerationManagerModifier,
                          .Method<&StartObjectGenerationManagerModifier::Generate>("Generate")
                              .Method<&ObjectGenerationManagerModifier::Clear>("Clear"))
DUORUN_REGISTER_COMPONENT(FinishObjectGenerationManagerModifier,
                          .Method<&FinishObjectGenerationManagerModifier::Generate>("Generate")
                              .Method<&ObjectGenerationManagerModifier::Clear>("Clear"))

}  // namespace duorun
