// SkinSetterOf: the SkinSetter on a component's object, added when it has none; what the skin
// extension operations work through.
#pragma once

#include "host/core/component.h"
#include "host/core/game_object.h"
#include "skins/skin_setter.h"

namespace duorun {

inline SkinSetter& SkinSetterOf(Component& component) {
    GameObject& object = component.GetGameObject();
    if (SkinSetter* setter = object.GetComponent<SkinSetter>()) return *setter;
    return object.AddComponent<SkinSetter>();
}

}  // namespace duorun
