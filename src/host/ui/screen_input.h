// The screen and the pointer devices as the host reports them: screen size and density,
// touches in the host's order, the mouse position and buttons.
//
// The program (or a test) writes the current world's InputState before each Step; the game
// reads it through Screen and Input. At the end of every frame the state ages the way a host
// reports it the next frame: ended and canceled touches leave the list, the others become
// Stationary with a zero delta, and the mouse buttons' press and release edges are cleared.
//
// Nothing between two frames is lost: a finger lifted and put down again before the next Step
// stays in the list as the ended touch followed by a new one that began (same id), and a
// button pressed and released before the next Step keeps both edges, so the frame still
// sees a press and a release.
//
//   auto& input = world.Get<InputState>();
//   input.SetScreen(1080, 1920, 440);
//   input.BeginTouch(0, {540, 300});
//   world.Step(dt);
//   input.MoveTouch(0, {560, 300});
//   world.Step(dt);
//   input.EndTouch(0);
//   world.Step(dt);
#pragma once

#include <array>
#include <vector>

#include "host/core/math.h"

namespace duorun {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    // the host's id for the finger, stable from Began to Ended
    int fingerId = 0;
    // pixels from the bottom-left corner of the screen
    Vector2 position{0, 0};
    // movement since the previous frame, in pixels
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class InputState {
public:
    // Density used when the host reports none (0, negative or not a number): the common
    // baseline density of phone screens.
    static constexpr float kFallbackDpi = 160.0f;
    static constexpr int kMouseButtons = 3;

    explicit InputState(World& world);
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // ---- the screen
    // Sizes below one pixel are stored as one, so nothing divides by a zero size.
    void SetScreen(int width, int height, float dpi);
    void SetScreenSize(int width, int height);
    void SetDpi(float dpi) { dpi_ = dpi; }
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // The density as reported, possibly 0.
    float ReportedDpi() const { return dpi_; }
    // The density to convert with: the reported one, or kFallbackDpi when none is reported.
    float EffectiveDpi() const;

    // ---- touches, in host order
    const std::vector<Touch>& Touches() const { return touches_; }
    // Replaces the whole list (a host that reports its own phases and deltas).
    void SetTouches(const std::vector<Touch>& touches) { touches_ = touches; }
    // A new finger at `position`, Began. An id already down is moved instead; an id that ended
    // (or was canceled) this frame begins again as a new touch behind the ended one.
    void BeginTouch(int fingerId, Vector2 position);
    // Moves a finger: Moved (Began stays Began within its first frame), delta accumulated.
    // An unknown id begins.
    void MoveTouch(int fingerId, Vector2 position);
    // Lifts a finger (Ended); with a position, it moves there first. Unknown ids are ignored.
    void EndTouch(int fingerId);
    void EndTouch(int fingerId, Vector2 position);
    // The host took the finger away (Canceled). Unknown ids are ignored.
    void CancelTouch(int fingerId);
    void ClearTouches() { touches_.clear(); }

    // ---- the mouse
    // Pixels from the bottom-left corner.
    void SetMousePosition(Vector2 position) { mousePosition_ = position; }
    Vector2 MousePosition() const { return mousePosition_; }
    // Button 0 is the primary button; others out of range are ignored. A press keeps the mouse
    // position it was made at (MousePressPosition), so that a move later in the same frame is
    // seen as a move.
    void SetMouseButton(int button, bool held);
    // Where the button last went down / (0, 0) before it ever did or out of range.
    Vector2 MousePressPosition(int button) const;
    bool MouseButton(int button) const;
    // Went down (up) since the end of the previous frame, even if it went back since.
    bool MouseButtonDown(int button) const;
    bool MouseButtonUp(int button) const;

    // The aging described at the top; run by the world at the end of each frame.
    void EndFrame();

private:
    // The touch of that finger that has not ended / null.
    Touch* FindTouch(int fingerId);

    int width_ = 1080;
    int height_ = 1920;
    // as reported; 0 means the host does not know
    float dpi_ = 0.0f;
    std::vector<Touch> touches_;
    Vector2 mousePosition_{0, 0};
    std::array<bool, kMouseButtons> buttons_{};
    // went down / up since the end of the previous frame
    std::array<bool, kMouseButtons> pressed_{};
    std::array<bool, kMouseButtons> released_{};
    std::array<Vector2, kMouseButtons> pressPositions_{};
};

// The current world's screen.
class Screen {
public:
    static int Width();
    static int Height();
    // As reported by the host; may be 0.
    static float Dpi();
    // Never 0: see InputState::EffectiveDpi.
    static float EffectiveDpi();
};

// The current world's pointer devices.
class Input {
public:
    static int TouchCount();
    // The touch at `index` in host order / a default touch for an index out of range.
    static Touch GetTouch(int index);
    static Vector2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
};

}  // namespace duorun
