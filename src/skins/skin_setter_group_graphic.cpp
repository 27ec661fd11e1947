/*
 * Switches each setter's graphic module between the two tags on its own, so a mixed group stays
 * mixed.
 */
#include "skins/skin_setter_group_graphic.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(SkinSetterGroupGraphic)

void SkinSetterGroupGraphic::Toggle() {
    for (const Ref<SkinSetter>& ref : targetsSkinSetters) {
        SkinSetter* setter = ref.Get();
        // The reference no longer leads to a setter.
        if (!setter) continue;
        // Adds a graphic module when the setter has none attached.
        SkinSetterModuleGraphic& module = setter->GetModuleSafe<SkinSetterModuleGraphic>();
        module.SetColorType(module.ColorType() == skinColorTypeTwo ? skinColorTypeOne
                                                                   : skinColorTypeTwo);
    }
}

void SkinSetterGroupGraphic::Reflect(Fields& f) {
    SkinSetterGroup::Reflect(f);
    f("skinColorTypeOne", skinColorTypeOne);
    f("skinColorTypeTwo", skinColorTypeTwo);
}

}  // namespace duorun
