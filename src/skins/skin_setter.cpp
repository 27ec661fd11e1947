/*
 * Picks the skin modules that suit the object's components and passes skins on to them. Initialize
 * fills one list of module pointers, and starting, skin changes and teardown then walk that list
 * in attach order. Initialize therefore has to run before OnStart, which starts only what is in
 * the list by then.
 */
#include "skins/skin_setter.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/particle_system.h"
#include "host/render/renderer.h"
#include "host/render/sprite_renderer.h"
#include "host/render/trail_renderer.h"
#include "host/ui/graphic.h"
#include "host/ui/text_label.h"
#include "skins/skins_manager.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(SkinSetter)

bool SkinSetter::RemoveModule(SkinSetterModuleBase* module) {
    // Only the pointer leaves the list: the module is neither disposed nor destroyed, so one that
    // was started keeps its subscription. Null, which the template overload passes when no such
    // module is attached, gives false.
    auto it = std::find(skinSetterModules.begin(), skinSetterModules.end(), module);
    if (!module || it == skinSetterModules.end()) return false;
    skinSetterModules.erase(it);
    return true;
}

void SkinSetter::SetSkin(const SkinRef& skin) {
    if (!isActive) return;
    for (std::size_t i = 0; i < skinSetterModules.size(); ++i) skinSetterModules[i]->SetSkin(skin);
}

void SkinSetter::Initialize() {
    // Clearing keeps the reserved capacity, so attaching again needs no allocation.
    skinSetterModules.clear();
    const GameObject& o = GetGameObject();
    if (o.GetComponent<Camera>()) Attach(skinSetterModuleCamera);
    if (o.GetComponent<Graphic>()) Attach(skinSetterModuleGraphic);
    if (o.GetComponent<Light>()) Attach(skinSetterModuleLight);
    if (o.GetComponent<ParticleSystem>()) Attach(skinSetterModuleParticleSystem);
    const SpriteRenderer* sprite = o.GetComponent<SpriteRenderer>();
    // A sprite rules out the plain renderer module, whatever other renderer the object carries.
    if (!sprite && o.GetComponent<Renderer>()) Attach(skinSetterModuleRenderer);
    // The shader is read only here, so a material swapped later changes no modules until
    // Initialize runs again. A gradient sprite gets two modules, the gradient one first.
    if (sprite && sprite->SharedMaterial() &&
        sprite->SharedMaterial()->Shader() == SkinSetterModuleSpriteGradient::kGradientShader)
        Attach(skinSetterModuleSpriteGradient);
    if (sprite) Attach(skinSetterModuleSpriteRenderer);
    if (o.GetComponent<TextLabel>()) Attach(skinSetterModuleTextLabel);
    if (o.GetComponent<TrailRenderer>()) Attach(skinSetterModuleTrailRenderer);
    if (skinSetterModules.empty()) AddSkinSetterMaterial();
}

void SkinSetter::AddSkinSetterMaterial() {
    Attach(skinSetterModuleMaterial);
}

// Runs even while isActive is false: the modules subscribe, but their writes are held back.
void SkinSetter::OnStart() {
    for (std::size_t i = 0; i < skinSetterModules.size(); ++i) skinSetterModules[i]->StartModule();
}

void SkinSetter::OnDestroy() {
    // the modules unsubscribe only from a skins manager that still lives
    for (SkinSetterModuleBase* module : skinSetterModules) module->Dispose();
}

// The module list is not a field, as Initialize rebuilds it from the components.
void SkinSetter::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f("skinSetterModuleCamera", skinSetterModuleCamera);
    f("skinSetterModuleGraphic", skinSetterModuleGraphic);
    f("skinSetterModuleLight", skinSetterModuleLight);
    f("skinSetterModuleMaterial", skinSetterModuleMaterial);
    f("skinSetterModuleParticleSystem", skinSetterModuleParticleSystem);
    f("skinSetterModuleRenderer", skinSetterModuleRenderer);
    f("skinSetterModuleSpriteGradient", skinSetterModuleSpriteGradient);
    f("skinSetterModuleSpriteRenderer", skinSetterModuleSpriteRenderer);
    f("skinSetterModuleTextLabel", skinSetterModuleTextLabel);
    f("skinSetterModuleTrailRenderer", skinSetterModuleTrailRenderer);
    f("IsActive", isActive);
}

}  // namespace duorun
