/*
 * Ties the UI component classes and the camera to the names content knows them by. The strings are
 * separate from the C++ class names, so renaming a class leaves content alone, while changing a
 * string does not.
 */
#include "host/ui_types.h"

#include "host/camera.h"
#include "host/type_registry.h"
#include "host/ui_button.h"
#include "host/ui_canvas_group.h"
#include "host/ui_image.h"
#include "host/ui_rect_transform.h"
#include "host/ui_slider.h"
#include "host/ui_text_label.h"

namespace duorun {

void RegisterUiTypes(TypeRegistry& types) {
    types.RegisterComponent<RectTransform>("RectTransform");
    types.RegisterComponent<CanvasGroup>("CanvasGroup");
    types.RegisterComponent<Image>("Image");
    types.RegisterComponent<CircularProgressImage>("CircularProgressImage");
    types.RegisterComponent<TextLabel>("TextLabel");
    types.RegisterComponent<Slider>("Slider");
    types.RegisterComponent<Button>("Button");
    types.RegisterComponent<Camera>("Camera");
}

}  // namespace duorun
