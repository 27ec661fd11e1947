/*
 * Turns the active objects of a world into one flat list of coloured triangles for the screen, and
 * can describe the result as a layout list that is written out as JSON. Build empties the list and
 * then appends in a fixed order: world labels seen through the main camera, screen elements in
 * hierarchy order, and the tools' buttons last. Images, rings and text all end up in AddQuad, told
 * apart by the shape number in the vertex parameters. Positions have y pointing up; the tools'
 * rectangles and the JSON count from the top, so y is flipped at those two borders.
 */
#include "front/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "front/front_error.h"
#include "front/text_atlas.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/ui/button.h"
#include "host/ui/canvas_group.h"
#include "host/ui/image.h"
#include "host/ui/immediate_gui.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"
#include "host/ui/text_label.h"

namespace duorun::front {
namespace {

// A label in the world is this many world units tall at scale 1.
constexpr float kWorldLabelHeight = 0.6f;
// Text fills this much of its rectangle's height, and at most its width.
constexpr float kTextHeightShare = 0.7f;
// Development tools' buttons: a dark, slightly see-through box under white text.
const Color kGuiButtonColor{0.1f, 0.1f, 0.12f, 0.85f};
// Outline width as a share of the text's pixel size.
constexpr float kOutlineShare = 0.06f;

Color WithAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// The built-in sprites: a shape, and the colour the image's own colour tints.
struct BuiltInSprite {
    UiShape shape = UiShape::Solid;
    Color tint = Color::White();
};

// A name that is not built in gives a solid white sprite, and multiplying by white leaves the
// image's own colour as it is.
BuiltInSprite SpriteFor(const std::string& sprite) {
    if (sprite == "coin") return {UiShape::Disc, {1.0f, 0.8f, 0.2f, 1.0f}};
    if (sprite == "gem") return {UiShape::Diamond, {0.35f, 0.85f, 1.0f, 1.0f}};
    if (sprite == "circle") return {UiShape::Disc, Color::White()};
    return {};
}

// The element's rectangle as drawn: its layout rectangle scaled about the pivot by the
// transform's scale (punch and scale tweens), which layout itself ignores.
Rect DrawnRect(const RectTransform& rect) {
    const Rect r = rect.ScreenRect();
    // The canvas scaler's factor is in the layout already.
    const Vector3 scale = rect.GetTransform().LossyScale() / rect.CanvasScale();
    // Only a shortcut for the unscaled case. Otherwise the edges move away from or towards the
    // pivot: a rectangle from x 100 to 200 with its pivot in the middle and a scale of 1.2 is
    // drawn from 90 to 210.
    if (scale.x == 1.0f && scale.y == 1.0f) return r;
    const Vector2 size = r.Size();
    const Vector2 pivot = r.min + size * rect.Pivot();
    return {pivot + (r.min - pivot) * Vector2(scale.x, scale.y),
            pivot + (r.max - pivot) * Vector2(scale.x, scale.y)};
}

// The text of the first label with text at or below `object`, depth first.
std::string FirstText(const GameObject& object) {
    // A disabled or empty label does not end the search; the children are still tried. Inactive
    // children are skipped with their whole subtree. The result is empty when nothing is found.
    if (const TextLabel* label = object.GetComponent<TextLabel>();
        label && label->Enabled() && !label->Text().empty())
        return label->Text();
    for (const auto& child : object.Children()) {
        if (!child->ActiveSelf()) continue;
        std::string text = FirstText(*child);
        if (!text.empty()) return text;
    }
    return {};
}

}  // namespace

// Writes two triangles, a-b-c and a-c-d, as six whole vertices without an index list. Colours and
// params are the same at all corners, so just position and uv vary across the quad. Text passes
// atlas coordinates as uv; the shapes pass -1 to 1 across their full box.
void UiDrawList::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& color,
                         const Color& outline, const Vector4& params) {
    const UiVertex a{min, uvMin, color, outline, params};
    const UiVertex b{{max.x, min.y}, {uvMax.x, uvMin.y}, color, outline, params};
    const UiVertex c{max, uvMax, color, outline, params};
    const UiVertex d{{min.x, max.y}, {uvMin.x, uvMax.y}, color, outline, params};
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    vertices_.push_back(a);
    vertices_.push_back(c);
    vertices_.push_back(d);
}

void UiDrawList::AddText(std::string_view text, Vector2 center, float pixelSize, const Color& color,
                         const Color& outline) {
    // Also keeps the division by pixelSize below away from zero.
    if (pixelSize < 1.0f || text.empty()) return;
    // Distance units of the atlas per screen pixel at this size.
    const float perPixel = 0.5f / atlas_.SdfSpread() * TextAtlas::kBakeSize / pixelSize;
    // The outline is 6% of the text size but at least one pixel, a minimum that applies below
    // about 17 pixels. At 50 pixels it is 3 pixels wide, converted to distance units and capped at
    // 0.45. A fully transparent outline gets width 0.
    const float outlineWidth =
        outline.a > 0.0f ? std::min(0.45f, std::max(1.0f, pixelSize * kOutlineShare) * perPixel)
                         : 0.0f;
    const Vector4 params(static_cast<float>(UiShape::Text), 0.0f, outlineWidth, perPixel * 0.7f);
    // Glyph boxes carry the distance field's padding, which the outline may reach into.
    atlas_.LayoutCentered(text, pixelSize, center, [&](const GlyphQuad& q) {
        AddQuad(q.min, q.max, q.uvMin, q.uvMax, color, outline, params);
    });
}

// The previous contents are dropped first, so a call describes one frame. `layout` may be null;
// when given, it receives screen buttons and drawn screen labels, but neither world labels nor the
// tools' buttons.
void UiDrawList::Build(World& world, std::vector<LayoutItem>* layout) {
    vertices_.clear();
    if (layout) layout->clear();

    // Labels in the world, seen through the main camera.
    const Camera* camera = Camera::Main();
    if (camera) {
        // Pixels per world unit at a distance of 1. With a screen 1080 high and a field of view of
        // 60 degrees it is 540 / 0.577, about 935, so a label at scale 1 that is 10 units away
        // comes out at 0.6 * 935 / 10, about 56 pixels.
        const float focal = static_cast<float>(world.Get<InputState>().ScreenHeight()) * 0.5f /
                            std::tan(camera->FieldOfView() * 0.5f * math::kDeg2Rad);
        world.ForEachActiveObject([&](GameObject& object) {
            const TextLabel* label = object.GetComponent<TextLabel>();
            // Labels with a RectTransform belong to the screen pass below; taking them here too
            // would draw them twice.
            if (!label || !label->Enabled() || object.GetComponent<RectTransform>()) return false;
            const Transform& t = object.GetTransform();
            const Vector3 screen = camera->WorldToScreenPoint(t.Position());
            // Drops labels behind the camera or too close to it, before the depth is used as a
            // divisor.
            if (screen.z <= camera->NearClipPlane()) return false;
            const float height = kWorldLabelHeight * std::abs(t.LossyScale().y);
            const float screenHeight = static_cast<float>(world.Get<InputState>().ScreenHeight());
            // Without perspective the depth plays no part: at an orthographic size of 5 and a
            // height of 1080 a world unit is 108 pixels, which makes a label at scale 1 about 65
            // pixels tall.
            const float size = camera->Orthographic()
                                   ? height * screenHeight * 0.5f / camera->OrthographicSize()
                                   : height * focal / screen.z;
            const Color32 o = label->OutlineColor();
            AddText(label->Text(), {screen.x, screen.y}, size, label->GetColor(), o.ToColor());
            return false;
        });
    }

    // The screen's UI, in hierarchy order.
    world.ForEachActiveObject([&](GameObject& object) {
        const RectTransform* rect = object.GetComponent<RectTransform>();
        if (!rect) return false;
        const Image* image = object.GetComponent<Image>();
        const CircularProgressImage* ring = object.GetComponent<CircularProgressImage>();
        const TextLabel* label = object.GetComponent<TextLabel>();
        const bool drawImage = image && image->Enabled();
        const bool drawRing = ring && ring->Enabled();
        const bool drawLabel = label && label->Enabled() && !label->Text().empty();
        // Buttons draw nothing themselves and are looked up only when a layout is wanted. One
        // without an image, ring or label of its own must still get past the test below to be
        // listed.
        const Button* button = layout ? object.GetComponent<Button>() : nullptr;
        const bool listButton = button && button->Enabled();
        if (!drawImage && !drawRing && !drawLabel && !listButton) return false;
        const float alpha = CanvasGroup::EffectiveAlpha(object);
        // A faded-out element is left out of the layout as well, since this comes before the
        // button is listed.
        if (alpha <= 0.0f) return false;
        const Rect r = DrawnRect(*rect);
        // A button is listed under the first text found in it, with its scaled rectangle. If that
        // text is drawn, the label adds an entry of its own as well.
        if (listButton)
            layout->push_back({LayoutItem::Kind::Button, FirstText(object), object.Name(), r});
        if (drawImage) {
            const BuiltInSprite sprite = SpriteFor(image->SpriteName());
            Color color = WithAlpha(image->GetColor(), alpha);
            color = {color.r * sprite.tint.r, color.g * sprite.tint.g, color.b * sprite.tint.b,
                     color.a * sprite.tint.a};
            const Vector4 params(static_cast<float>(sprite.shape), 0, 0, 0);
            const float fill = image->FillAmount();
            if (color.a > 0.0f && fill > 0.0f) {
                // A partial fill cuts off the right side and cuts uv by the same share, so the
                // shape is cropped rather than squeezed. At 0.25 the quad covers the left quarter
                // and uv.x runs from -1 to -0.5.
                const Vector2 max(r.min.x + (r.max.x - r.min.x) * fill, r.max.y);
                AddQuad(r.min, max, {-1, -1}, {-1 + 2 * fill, 1}, color, Color::Clear(), params);
            }
        }
        if (drawRing) {
            const Color color = WithAlpha(ring->GetColor(), alpha);
            // Unlike an image, a ring keeps its full quad and hands its fill on in the second
            // parameter.
            const Vector4 params(static_cast<float>(UiShape::Ring), ring->FillFraction(), 0, 0);
            if (color.a > 0.0f)
                AddQuad(r.min, r.max, {-1, -1}, {1, 1}, color, Color::Clear(), params);
        }
        if (drawLabel) {
            const Color color = WithAlpha(label->GetColor(), alpha);
            const Color outline = WithAlpha(label->OutlineColor().ToColor(), alpha);
            const Vector2 size = r.Size();
            int lines = 1;
            // Measured at size 1, so the width at another size is a plain product. The text is
            // then fitted to both sides: in a 200 by 50 box one line may be 35 pixels by height,
            // and a unit width of 10 lowers that to 190 / 10 = 19. Text of zero width is fitted by
            // height alone.
            const float unitWidth = atlas_.Measure(label->Text(), 1.0f, &lines);
            float pixelSize = size.y * kTextHeightShare / static_cast<float>(lines);
            if (unitWidth > 0.0f) pixelSize = std::min(pixelSize, size.x * 0.95f / unitWidth);
            if (color.a > 0.0f) AddText(label->Text(), r.Center(), pixelSize, color, outline);
            // Repeats the conditions under which AddText really draws, so the list holds no label
            // that is not on screen.
            if (layout && color.a > 0.0f && pixelSize >= 1.0f) {
                // The block LayoutCentered fills.
                const float ascent = atlas_.Ascent(pixelSize);
                const float descent = atlas_.Descent(pixelSize);
                const float lineHeight = atlas_.LineHeight(pixelSize);
                // Half the size of the text block, not of the element's rectangle. The line height
                // is added once for each line after the first: with ascent 15, descent -5, line
                // height 24 and two lines the block is 44 high, so half is 22.
                const Vector2 half(
                    unitWidth * pixelSize * 0.5f,
                    ((ascent - descent) + lineHeight * static_cast<float>(lines - 1)) * 0.5f);
                const Vector2 c = r.Center();
                layout->push_back(
                    {LayoutItem::Kind::Label, label->Text(), object.Name(), {c - half, c + half}});
            }
        }
        return false;
    });

    // Development tools' buttons lie on top of everything; the world has them only when a tool
    // drew some (asking for them here must not make one).
    if (const ImmediateGui* gui = world.TryGet<ImmediateGui>()) {
        const float screenHeight = static_cast<float>(world.Get<InputState>().ScreenHeight());
        for (const ImmediateGui::DrawnButton& button : gui->Buttons()) {
            const GuiRect& g = button.rect;
            // The tool's rectangle counts y down from the top of the screen. On a screen 1080
            // high, y 10 with height 30 becomes 1040 to 1070 counted from the bottom.
            const Vector2 min(g.x, screenHeight - g.y - g.height);
            const Vector2 max(g.x + g.width, screenHeight - g.y);
            const Vector4 solid(static_cast<float>(UiShape::Solid), 0, 0, 0);
            AddQuad(min, max, {-1, -1}, {1, 1}, kGuiButtonColor, Color::Clear(), solid);
            int lines = 1;
            const float unitWidth = atlas_.Measure(button.label, 1.0f, &lines);
            float pixelSize = g.height * kTextHeightShare / static_cast<float>(lines);
            if (unitWidth > 0.0f) pixelSize = std::min(pixelSize, g.width * 0.9f / unitWidth);
            AddText(button.label, (min + max) * 0.5f, pixelSize, Color::White(), Color::Clear());
        }
    }
}

// Writes the entries in list order, with y counted from the top: on a screen 1080 high, an upper
// edge at 1070 is written as y 10. An existing file is replaced.
void WriteLayoutJson(const std::string& path, const std::vector<LayoutItem>& layout,
                     int screenHeight) {
    // Hundredths of a pixel: enough to tell layouts apart, and the same text for the same floats.
    const auto round = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
    // The ordered kind of JSON object keeps keys in the order they are set, so the files can be
    // compared as text.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const LayoutItem& item : layout) {
        nlohmann::ordered_json o;
        o["kind"] = item.kind == LayoutItem::Kind::Label ? "label" : "button";
        o["text"] = item.text;
        o["x"] = round(item.rect.min.x);
        o["y"] = round(static_cast<float>(screenHeight) - item.rect.max.y);
        o["width"] = round(item.rect.max.x - item.rect.min.x);
        o["height"] = round(item.rect.max.y - item.rect.min.y);
        o["name"] = item.name;
        items.push_back(std::move(o));
    }
    std::ofstream out(path, std::ios::trunc);
    out << items.dump(1) << "\n";
    // Closed before the test because buffered output may fail only when it is flushed. The one
    // test covers failures to open, write and close.
    out.close();
    if (!out) throw FrontError("cannot write the layout file " + path);
}

}  // namespace duorun::front
