// The skin extension operations: attach a skin tag to a component in one call. Each finds the
// SkinSetter on the component's object or adds one (whose creation hook attaches its modules at
// once), takes the matching module with GetModuleSafe, and writes the tag, which applies the
// active skin at once. A module attached this way after the setter started follows no
// announcements.
#pragma once

#include "skins/skin_tag.h"

namespace duorun {

class Camera;
class Graphic;
class Renderer;
class SpriteRenderer;
class TextLabel;
class TrailRenderer;

class CameraExtensions {
public:
    static void SkinSetBackgroundColorType(Camera& camera, const SkinTag& skinTag);
};

class GraphicExtensions {
public:
    static void SkinSetColorType(Graphic& graphic, const SkinTag& skinTag);
};

class RendererExtensions {
public:
    static void SkinSetBaseColorType(Renderer& renderer, const SkinTag& skinTag);
    static void SkinSetEmissionColorType(Renderer& renderer, const SkinTag& skinTag);
};

class SpriteRendererExtensions {
public:
    static void SkinSetColorType(SpriteRenderer& spriteRenderer, const SkinTag& skinTag);
    static void SkinSetSpriteType(SpriteRenderer& spriteRenderer, const SkinTag& skinTag);
};

class TextLabelExtensions {
public:
    static void SkinSetOutlineColorType(TextLabel& textLabel, const SkinTag& skinTag);
};

class TrailRendererExtensions {
public:
    static void SkinSetGradientType(TrailRenderer& trailRenderer, const SkinTag& skinTag);
};

}  // namespace duorun
