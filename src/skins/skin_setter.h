// SkinSetter: makes its object's colours follow the skin. It colours nothing itself: on
// creation it looks at what its object carries (a camera, a UI graphic, a light, a particle
// system, a renderer, a sprite, a text label, a trail) and attaches one skin module per kind,
// each configured in content with the tags it wants; an object with none of them gets the
// material module. Before its first frame it starts its modules, which then follow the skins
// manager. An object carries at most one.
#pragma once

#include <memory>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/recycled_memory.h"
#include "skins/i_skin_setter.h"
#include "skins/skin_setter_module_base.h"
#include "skins/skin_setter_module_camera.h"
#include "skins/skin_setter_module_graphic.h"
#include "skins/skin_setter_module_light.h"
#include "skins/skin_setter_module_material.h"
#include "skins/skin_setter_module_particle_system.h"
#include "skins/skin_setter_module_renderer.h"
#include "skins/skin_setter_module_sprite_gradient.h"
#include "skins/skin_setter_module_sprite_renderer.h"
#include "skins/skin_setter_module_text_label.h"
#include "skins/skin_setter_module_trail_renderer.h"

namespace duorun {

class SkinSetter : public Behaviour, public ISkinSetter {
public:
    // the attached modules, in recycled memory: a level's setters take the room the last
    // level's gave back
    using ModuleList =
        std::vector<SkinSetterModuleBase*, recycled_memory::Allocator<SkinSetterModuleBase*>>;

    // Room for every module, made with the copy, so that the first activation (in play, for
    // a level part shown late) attaches them without allocating.
    SkinSetter() { skinSetterModules.reserve(kModuleKinds); }

    // The modules as content configured them; attached only when the object carries their kind.
    duorun::SkinSetterModuleCamera& SkinSetterModuleCamera() { return skinSetterModuleCamera; }
    duorun::SkinSetterModuleGraphic& SkinSetterModuleGraphic() { return skinSetterModuleGraphic; }
    duorun::SkinSetterModuleLight& SkinSetterModuleLight() { return skinSetterModuleLight; }
    duorun::SkinSetterModuleMaterial& SkinSetterModuleMaterial() {
        return skinSetterModuleMaterial;
    }
    duorun::SkinSetterModuleParticleSystem& SkinSetterModuleParticleSystem() {
        return skinSetterModuleParticleSystem;
    }
    duorun::SkinSetterModuleRenderer& SkinSetterModuleRenderer() {
        return skinSetterModuleRenderer;
    }
    duorun::SkinSetterModuleSpriteGradient& SkinSetterModuleSpriteGradient() {
        return skinSetterModuleSpriteGradient;
    }
    duorun::SkinSetterModuleSpriteRenderer& SkinSetterModuleSpriteRenderer() {
        return skinSetterModuleSpriteRenderer;
    }
    duorun::SkinSetterModuleTextLabel& SkinSetterModuleTextLabel() {
        return skinSetterModuleTextLabel;
    }
    duorun::SkinSetterModuleTrailRenderer& SkinSetterModuleTrailRenderer() {
        return skinSetterModuleTrailRenderer;
    }

    // While false, neither the setter nor its modules write anything (they stay subscribed).
    bool IsActive() const { return isActive; }
    void SetIsActive(bool active) { isActive = active; }

    // The attached modules, in attach order.
    const ModuleList& SkinSetterModules() const { return skinSetterModules; }

    // The first attached module that is a TModule (or derives from it) / null.
    template <class TModule>
    bool GetModule(TModule*& skinSetter) const {
        for (SkinSetterModuleBase* module : skinSetterModules)
            if (auto* typed = dynamic_cast<TModule*>(module)) {
                skinSetter = typed;
                return true;
            }
        skinSetter = nullptr;
        return false;
    }
    template <class TModule>
    TModule* GetModule() const {
        TModule* module = nullptr;
        GetModule(module);
        return module;
    }
    // The attached module, or else a new one (see AddModule).
    template <class TModule>
    TModule& GetModuleSafe() {
        if (TModule* module = GetModule<TModule>()) return *module;
        return AddModule<TModule>();
    }
    // The attached TModule, or else a new one with its defaults, initialised with this setter
    // and attached; it is not started (it follows no announcements).
    template <class TModule>
    TModule& AddModule() {
        if (TModule* module = GetModule<TModule>()) return *module;
        auto made = std::make_unique<TModule>();
        TModule& module = *made;
        ownedModules.push_back(std::move(made));
        module.Initialize(this);
        skinSetterModules.push_back(&module);
        return module;
    }
    // Detaches the first TModule without disposing it; false when none is attached.
    template <class TModule>
    bool RemoveModule() {
        return RemoveModule(GetModule<TModule>());
    }
    bool RemoveModule(SkinSetterModuleBase* skinSetter);

    // Applies the skin through every attached module, while the setter writes.
    void SetSkin(const SkinRef& skin) override;

    // Chooses and attaches the modules for what the object carries (run on creation).
    void Initialize();
    // Attaches the material module, unless one is attached.
    void AddSkinSetterMaterial();

    // Fields: the ten modules (skinSetterModuleCamera ... skinSetterModuleTrailRenderer) and
    // IsActive.
    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override { Initialize(); }
    void OnStart() override;
    void OnDestroy() override;

private:
    template <class TModule>
    void Attach(TModule& field) {
        if (GetModule<TModule>()) return;
        field.Initialize(this);
        skinSetterModules.push_back(&field);
    }

    duorun::SkinSetterModuleCamera skinSetterModuleCamera;
    duorun::SkinSetterModuleGraphic skinSetterModuleGraphic;
    duorun::SkinSetterModuleLight skinSetterModuleLight;
    duorun::SkinSetterModuleMaterial skinSetterModuleMaterial;
    duorun::SkinSetterModuleParticleSystem skinSetterModuleParticleSystem;
    duorun::SkinSetterModuleRenderer skinSetterModuleRenderer;
    duorun::SkinSetterModuleSpriteGradient skinSetterModuleSpriteGradient;
    duorun::SkinSetterModuleSpriteRenderer skinSetterModuleSpriteRenderer;
    duorun::SkinSetterModuleTextLabel skinSetterModuleTextLabel;
    duorun::SkinSetterModuleTrailRenderer skinSetterModuleTrailRenderer;
    static constexpr std::size_t kModuleKinds = 10;
    // the attached modules: fields above or modules in ownedModules
    ModuleList skinSetterModules;
    // modules made by AddModule; kept until the setter goes, also once detached, as a module
    // that was started may still be subscribed
    std::vector<std::unique_ptr<SkinSetterModuleBase>> ownedModules;
    bool isActive = true;
};

}  // namespace duorun
