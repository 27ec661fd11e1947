/*
 * Passes a graphic's colour tag to the graphic module of the SkinSetter that SkinSetterOf yields.
 */
#include "skins/graphic_extensions.h"

#include "host/ui/graphic.h"
#include "skins/skin_setter_of.h"

namespace duorun {

void GraphicExtensions::SkinSetColorType(Graphic& graphic, const SkinTag& skinTag) {
    SkinSetterOf(graphic).GetModuleSafe<SkinSetterModuleGraphic>().SetColorType(skinTag);
}

}  // namespace duorun
