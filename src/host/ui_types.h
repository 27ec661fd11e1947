// The content names of the engine's UI components and the camera.
#pragma once

namespace duorun {

class TypeRegistry;

// Registers RectTransform, CanvasGroup, Image, CircularProgressImage, TextLabel, Slider,
// Button and Camera under those names. Registering twice does nothing more.
void RegisterUiTypes(TypeRegistry& types);

}  // namespace duorun
