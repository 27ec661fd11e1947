/*
 * Lists the fields of a special template for reflection, under their own names.
 */
#include "level_content/special_piece.h"

#include "host/core/game_object.h"
#include "host/core/reflect.h"

namespace duorun {

void SpecialPiece::Reflect(Fields& f) {
    f("Template", Template);
    f("From", From);
    f("Repeat", Repeat);
}

}  // namespace duorun
