/*
 * Passes the label's text and outline colour to reflection after the base graphic's fields.
 */
#include "host/ui/text_label.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void TextLabel::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("text", text_);
    f("outlineColor", outlineColor_);
}

DUORUN_REGISTER_COMPONENT(TextLabel)

}  // namespace duorun
