/*
 * Attaches skin tags to components through one common path: SetterOf finds or adds the object's
 * SkinSetter, GetModuleSafe gives the module for that kind of component, and the module takes the
 * tag. Nothing is stored here, so every call repeats the look-up.
 */
#include "skins/skin_extensions.h"

#include "host/core/game_object.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"
#include "host/render/sprite_renderer.h"
#include "host/render/trail_renderer.h"
#include "host/ui/graphic.h"
#include "host/ui/text_label.h"
#include "skins/skin_setter.h"

namespace duorun {
namespace {

SkinSetter& SetterOf(Component& component) {
    GameObject& object = component.GetGameObject();
    // Looks before adding, so that several tags on one object, such as a base and an emission
    // colour, reach the same setter.
    if (SkinSetter* setter = object.GetComponent<SkinSetter>()) return *setter;
    return object.AddComponent<SkinSetter>();
}

}  // namespace

// The tag is handed on unchecked, as in the operations below.
void CameraExtensions::SkinSetBackgroundColorType(Camera& camera, const SkinTag& skinTag) {
    SetterOf(camera).GetModuleSafe<SkinSetterModuleCamera>().SetBackgroundColorType(skinTag);
}

void GraphicExtensions::SkinSetColorType(Graphic& graphic, const SkinTag& skinTag) {
    SetterOf(graphic).GetModuleSafe<SkinSetterModuleGraphic>().SetColorType(skinTag);
}

void RendererExtensions::SkinSetBaseColorType(Renderer& renderer, const SkinTag& skinTag) {
    SetterOf(renderer).GetModuleSafe<SkinSetterModuleRenderer>().SetBaseColorType(skinTag);
}

// Uses the same module type as the base colour, so one renderer module receives both tags.
void RendererExtensions::SkinSetEmissionColorType(Renderer& renderer, const SkinTag& skinTag) {
    SetterOf(renderer).GetModuleSafe<SkinSetterModuleRenderer>().SetEmissionColorType(skinTag);
}

void SpriteRendererExtensions::SkinSetColorType(SpriteRenderer& spriteRenderer,
                                                const SkinTag& skinTag) {
    SetterOf(spriteRenderer).GetModuleSafe<SkinSetterModuleSpriteRenderer>().SetColorType(skinTag);
}

// Goes to the same module type as SkinSetColorType but through a separate setter, so a caller that
// wants both colour and sprite skinned makes both calls.
void SpriteRendererExtensions::SkinSetSpriteType(SpriteRenderer& spriteRenderer,
                                                 const SkinTag& skinTag) {
    SetterOf(spriteRenderer).GetModuleSafe<SkinSetterModuleSpriteRenderer>().SetSpriteType(skinTag);
}

void TextLabelExtensions::SkinSetOutlineColorType(TextLabel& textLabel, const SkinTag& skinTag) {
    SetterOf(textLabel).GetModuleSafe<SkinSetterModuleTextLabel>().SetOutlineColorType(skinTag);
}

void TrailRendererExtensions::SkinSetGradientType(TrailRenderer& trailRenderer,
                                                  const SkinTag& skinTag) {
    SetterOf(trailRenderer).GetModuleSafe<SkinSetterModuleTrailRenderer>().SetGradientType(skinTag);
}

}  // namespace duorun
