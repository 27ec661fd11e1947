/*
 * Folds what the components on one object ask of the layout into one set of sizes. Content fills
 * the reflected fields of a fixed-size element, and the fold reads them through the same interface
 * as any other implementer's answers.
 */
#include "host/ui/layout_element.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"

namespace duorun {

void LayoutElement::Reflect(Fields& f) {
    f("minWidth", minWidth);
    f("minHeight", minHeight);
    f("preferredWidth", preferredWidth);
    f("preferredHeight", preferredHeight);
}

LayoutSizes LayoutSizes::Of(const GameObject& object) {
    LayoutSizes sizes;
    for (const auto& component : object.Components()) {
        if (!component->Enabled()) continue;
        const auto* element = dynamic_cast<const ILayoutElement*>(component.get());
        if (!element) continue;
        // Comparisons with NaN are false, so a NaN asks for nothing.
        sizes.minWidth = std::max(sizes.minWidth, element->MinWidth());
        sizes.minHeight = std::max(sizes.minHeight, element->MinHeight());
        sizes.preferredWidth = std::max(sizes.preferredWidth, element->PreferredWidth());
        sizes.preferredHeight = std::max(sizes.preferredHeight, element->PreferredHeight());
    }
    // Waits for the loop to end because the two maxima may come from different components: a
    // minimum of 80 from one and a preferred 50 from another give 80.
    sizes.preferredWidth = std::max(sizes.preferredWidth, sizes.minWidth);
    sizes.preferredHeight = std::max(sizes.preferredHeight, sizes.minHeight);
    return sizes;
}

DUORUN_REGISTER_COMPONENT(LayoutElement)

}  // namespace duorun
