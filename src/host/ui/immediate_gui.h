// ImmediateGui: on-screen buttons drawn and asked in the same call, for development tools.
// One per world (ImmediateGui::Of(world)). Tools add a pass; once per frame, after the tweens,
// every pass runs in the order added, and a Button call inside it both draws the button (the
// list a renderer reads) and tells whether a click landed on it. Clicks come from the mouse's
// left button going down, or from Click (tests, scripts). Positions are pixels from the
// screen's top-left corner.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/math.h"

namespace duorun {

class World;

struct GuiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool Contains(Vector2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
};

class ImmediateGui {
public:
    struct DrawnButton {
        GuiRect rect;
        std::string label;
    };

    explicit ImmediateGui(World& world);
    ~ImmediateGui();
    ImmediateGui(const ImmediateGui&) = delete;
    ImmediateGui& operator=(const ImmediateGui&) = delete;

    static ImmediateGui& Of(World& world);

    void AddPass(const void* key, std::function<void()> pass);
    void RemovePass(const void* key);

    // Inside a pass: draws the button; true when this frame's click landed on it, which then
    // counts for no other button.
    bool Button(GuiRect rect, std::string_view label);

    // A click at `point` (from the top-left), for the next frame's passes.
    void Click(Vector2 point) { clicks_.push_back(point); }
    // The buttons the last passes drew, in order.
    const std::vector<DrawnButton>& Buttons() const { return drawn_; }

    // Runs the passes; the frame hook calls it.
    void RunPasses();

private:
    World& world_;
    std::vector<std::pair<const void*, std::function<void()>>> passes_;
    // clicks for the next run / the run's clicks, taken by the buttons they land on
    std::vector<Vector2> clicks_;
    std::vector<Vector2> current_;
    std::vector<DrawnButton> drawn_;
};

}  // namespace duorun
