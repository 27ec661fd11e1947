/*
 * Reads an item's distance and height from content and, when the item is created, places it
 * through the HopLevel above it.
 */
#include "track_items.h"

#include "hop_level.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"

namespace hopper {

using namespace duorun;

void TrackItem::Reflect(Fields& f) {
    f("Distance", Distance);
    f("Height", Height);
}

void TrackItem::OnCreate() {
    const HopLevel* level = GetGameObject().GetComponentInParent<HopLevel>();
    // An item outside a level keeps its own transform.
    if (!level) return;
    GetTransform().SetPosition(level->PointAt(Distance, Height));
    GetTransform().SetRotation(level->RotationAt(Distance));
}

DUORUN_REGISTER_COMPONENT(Hurdle)
DUORUN_REGISTER_COMPONENT(Gem)

}  // namespace hopper
