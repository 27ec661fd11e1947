// TextLabelExtensions: skin tags attached to a text label in one call. Each operation finds the
// SkinSetter on the component's object or adds one (whose creation hook attaches its modules at
// once), takes the matching module with GetModuleSafe and writes the tag, which applies the active
// skin at once. A module attached this way after the setter started follows no announcements.
#pragma once

#include "skins/skin_tag.h"

namespace duorun {

class TextLabel;

class TextLabelExtensions {
public:
    static void SkinSetOutlineColorType(TextLabel& textLabel, const SkinTag& skinTag);
};

}  // namespace duorun
