/*
 * Passes a renderer's base and emission colour tags to the renderer module of its SkinSetter. Each
 * operation looks the setter up afresh and keeps no reference between calls.
 */
#include "skins/renderer_extensions.h"

#include "host/render/renderer.h"
#include "skins/skin_setter_of.h"

namespace duorun {

void RendererExtensions::SkinSetBaseColorType(Renderer& renderer, const SkinTag& skinTag) {
    SkinSetterOf(renderer).GetModuleSafe<SkinSetterModuleRenderer>().SetBaseColorType(skinTag);
}

void RendererExtensions::SkinSetEmissionColorType(Renderer& renderer, const SkinTag& skinTag) {
    SkinSetterOf(renderer).GetModuleSafe<SkinSetterModuleRenderer>().SetEmissionColorType(skinTag);
}

}  // namespace duorun
