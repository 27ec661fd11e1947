/*
 * Passes the graphic's fields, then the label's own, to reflection.
 */
#include "host/ui_text_label.h"

#include "host/reflect.h"

namespace duorun {

void TextLabel::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("text", text_);
    f("outlineColor", outlineColor_);
}

}  // namespace duorun
