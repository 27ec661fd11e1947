/*
 * Gathers the skin setters at and below the group's object and declares the list as a field.
 */
#include "skins/skin_setter_group.h"

#include "host/core/game_object.h"
#include "host/core/reflect.h"

namespace duorun {

void SkinSetterGroup::Initialize() {
    std::vector<SkinSetter*> found;
    GetGameObject().GetComponentsInChildren(found, /*includeInactive*/ true);
    // Emptied first, so a repeated call lists no setter twice.
    targetsSkinSetters.clear();
    for (SkinSetter* setter : found) targetsSkinSetters.emplace_back(setter);
}

void SkinSetterGroup::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f("targetsSkinSetters", targetsSkinSetters);
}

}  // namespace duorun
