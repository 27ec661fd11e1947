#include "front/screen_resize.h"

#include <utility>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "host/ui/canvas_scaler.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"

namespace duorun::front {
namespace {

// Records the object before descending into its children; objects without a RectTransform are
// passed through, so elements beneath them are still found.
void Collect(GameObject& object, std::vector<std::pair<RectTransform*, Vector2>>& out) {
    if (RectTransform* rect = object.GetComponent<RectTransform>())
        out.emplace_back(rect, rect->AnchoredPosition());
    for (const auto& child : object.Children()) Collect(*child, out);
}

}  // namespace

void ResizeScreen(World& world, int width, int height, float dpi) {
    InputState& input = world.Get<InputState>();
    if (input.ScreenWidth() == width && input.ScreenHeight() == height &&
        input.ReportedDpi() == dpi)
        return;
    // Parents come before their children, so each element is placed in its parent's new
    // rectangle.
    std::vector<std::pair<RectTransform*, Vector2>> elements;
    for (Scene* scene : world.LoadedScenes())
        for (const auto& root : scene->Roots()) Collect(*root, elements);
    for (const auto& root : world.KeepAliveScene().Roots()) Collect(*root, elements);
    input.SetScreen(width, height, dpi);
    // The scalers' new factors first: the anchored positions are in their units.
    CanvasScaler::RescaleAll(world);
    for (auto& [rect, anchored] : elements) rect->SetAnchoredPosition(anchored);
}

}  // namespace duorun::front
