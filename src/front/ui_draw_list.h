// UiDrawList: the UI of a world as quads for the screen-space pass, in the order they are
// drawn: first the text labels that stand in the world (a label without a RectTransform, such
// as a finish block's "X2"), placed where the main camera sees them; then every UI element with
// an enabled image, circular progress image or text label, in hierarchy order (scenes in load
// order, then the keep-alive set; parents before children), so that later elements lie on top,
// as the UI event system hit-tests them.
//
// Colours carry the alpha of the enabled canvas groups above the element. Images show their
// fill amount from the left; the built-in sprites are "coin" (a gold disc), "gem" (a blue
// diamond) and "circle" (a disc), tinted by the image's colour; any other sprite (or none)
// fills the element's rectangle. Text is fitted into the
// element's rectangle, centred, with the label's outline.
//
// It knows no GL: the GL pass (ui_pass.h) draws the vertices, and tests read them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/math.h"
#include "host/ui/rect_transform.h"

namespace duorun {
class World;
}

namespace duorun::front {

class TextAtlas;

// How the fragment stage fills a quad.
enum class UiShape : int { Solid = 0, Text = 1, Disc = 2, Ring = 3, Diamond = 4 };

struct UiVertex {
    // pixels from the bottom-left corner of the screen
    Vector2 position{0, 0};
    // atlas coordinates for text; -1..1 across the quad for the shapes
    Vector2 uv{0, 0};
    Color color = Color::White();
    // the text outline's colour
    Color outline = Color::Clear();
    // x: the UiShape; y: a ring's drawn fraction; z: the outline's width and w the edge's
    // softness, both in distance units of the atlas
    Vector4 params{0, 0, 0, 0};
};

// What a person sees of the screens: every text label of the screen's UI as drawn (the box its
// text fills: the widest line's width, the lines' height from the top of the first to the
// bottom of the last) and every button with its rectangle, both while shown (active, enabled,
// not faded out). A picture's layout file (WriteLayoutJson) lists them.
struct LayoutItem {
    enum class Kind { Label, Button };
    Kind kind = Kind::Label;
    // a label's text; a button's first label below it, or empty
    std::string text;
    // the name of the element's object
    std::string name;
    // pixels from the bottom-left corner of the screen
    Rect rect;
};

class UiDrawList {
public:
    explicit UiDrawList(const TextAtlas& atlas) : atlas_(atlas) {}

    // With `layout`, also lists what is seen there, in drawing order (off the per-frame path:
    // the list copies the texts).
    void Build(World& world, std::vector<LayoutItem>* layout = nullptr);
    // Six vertices (two triangles) per quad.
    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    std::size_t QuadCount() const { return vertices_.size() / 6; }

private:
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& color,
                 const Color& outline, const Vector4& params);
    void AddText(std::string_view text, Vector2 center, float pixelSize, const Color& color,
                 const Color& outline);

    const TextAtlas& atlas_;
    std::vector<UiVertex> vertices_;
};

// Writes `layout` as a JSON array of {"kind": "label" | "button", "text", "x", "y", "width",
// "height", "name"}, in pixels from the top-left corner of a screen `screenHeight` pixels high, to
// `path`. Throws FrontError naming the file when it cannot be written.
void WriteLayoutJson(const std::string& path, const std::vector<LayoutItem>& layout,
                     int screenHeight);

}  // namespace duorun::front
