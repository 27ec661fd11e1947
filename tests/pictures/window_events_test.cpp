// What a person does at the window reaches the game: the keys that quit, go back and pause, the
// loss of focus, the mouse and touch fingers (at their place on the screen, y counted from the
// bottom), and what the window leaves alone. The events are posted to a hidden window's queue as
// the system would post them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "front/pointer_input.h"
#include "front/sdl_window.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"

namespace duorun {
namespace {

// Posts made-up SDL events and checks what they turn into. The helpers queue events, `PumpEvents`
// drains the queue, hands mouse and finger input to `pointer` and reports keys and lost focus
// through `WindowSignals`, and `Input()` reads the result back from `world`. A test therefore has
// to pump after posting and before checking. The window is shared by the whole suite, while world
// and pointer are new for each test.
class WindowEvents : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        front::WindowOptions options;
        options.width = 200;
        options.height = 100;
        options.hidden = true;
        options.vsync = false;
        window = std::make_unique<front::SdlWindow>(options);
    }
    static void TearDownTestSuite() { window.reset(); }

    // SDL has one event queue per process and the window outlives each test, so events left from
    // its creation or from an earlier test would otherwise be pumped into this one.
    WindowEvents() {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        pointer.SetScreen(window->DrawableWidth(), window->DrawableHeight(), 0);
    }
    InputState& Input() { return world.Get<InputState>(); }
    // SDL counts y from the top and the game from the bottom, so expected positions are this
    // height minus the posted y.
    float Height() const { return static_cast<float>(window->DrawableHeight()); }

    // A non-zero `repeat` is how SDL marks the key-downs of a key being held. `SDL_PushEvent`
    // copies the event, so a local one is enough.
    static void Key(SDL_Keycode key, int repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = static_cast<Uint8>(repeat);
        SDL_PushEvent(&e);
    }
    // `motion` and `button` are members of one union with different layouts, so the fields must be
    // written through the member that belongs to `type`.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Finger coordinates are fractions of the window, 0 to 1 from the top left, not pixels.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    static inline std::unique_ptr<front::SdlWindow> window;
    World world;
    // Must stay declared after `world`: members are built in order of declaration, and this one is
    // given the world.
    front::PointerInput pointer{world};
};

TEST_F(WindowEvents, KeysQuitGoBackAndPauseAsAsked) {
    // Without signals, Escape and the back key end the loop themselves, whereas P does nothing. A
    // held P must not ask for the pause again.
    const struct {
        const char* what;
        SDL_Keycode key;
        int repeat;
        bool withSignals;
        bool keepsGoing;
        front::WindowSignals said;
    } cases[] = {
        {"Escape, the game deciding", SDLK_ESCAPE, 0, true, true, {true, false, false}},
        {"Escape, nobody to decide", SDLK_ESCAPE, 0, false, false, {}},
        {"a phone's back key", SDLK_AC_BACK, 0, true, true, {true, false, false}},
        {"a phone's back key, nobody to decide", SDLK_AC_BACK, 0, false, false, {}},
        {"P", SDLK_p, 0, true, true, {false, true, false}},
        {"P held down", SDLK_p, 1, true, true, {}},
        {"P, nobody to decide", SDLK_p, 0, false, true, {}},
        {"another key", SDLK_q, 0, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Key(c.key, c.repeat);
        // New for each case, so a flag raised by one key cannot pass for the next one's.
        front::WindowSignals signals;
        EXPECT_EQ(window->PumpEvents(pointer, c.withSignals ? &signals : nullptr), c.keepsGoing);
        EXPECT_EQ(signals.escape, c.said.escape);
        EXPECT_EQ(signals.pauseKey, c.said.pauseKey);
        EXPECT_EQ(signals.focusLost, c.said.focusLost);
    }
    // Unlike Escape, this ends the loop even when signals are passed.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    front::WindowSignals signals;
    EXPECT_FALSE(window->PumpEvents(pointer, &signals)) << "closing the window quits";
}

TEST_F(WindowEvents, TheMouseIsMappedToTheScreenAndTheTouchMouseIsLeftToTheFingers) {
    Mouse(SDL_MOUSEMOTION, 30, 20);
    ASSERT_TRUE(window->PumpEvents(pointer));
    EXPECT_EQ(Input().MousePosition(), Vector2(30, Height() - 20));

    // SDL also sends touches as mouse events under this id; taking them would count one finger
    // twice.
    Mouse(SDL_MOUSEMOTION, 90, 70, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEBUTTONDOWN, 90, 70, SDL_TOUCH_MOUSEID);
    window->PumpEvents(pointer);
    EXPECT_EQ(Input().MousePosition(), Vector2(30, Height() - 20)) << "a finger's copy as mouse";
    EXPECT_FALSE(Input().MouseButton(0));

    Mouse(SDL_MOUSEBUTTONDOWN, 40, 10, 0, SDL_BUTTON_X1);  // a button the game has none for
    window->PumpEvents(pointer);
    for (int b = 0; b < InputState::kMouseButtons; ++b) EXPECT_FALSE(Input().MouseButton(b)) << b;

    // SDL numbers the middle button 2 and the right one 3, the reverse of the game's order, so
    // subtracting one would not do.
    const struct {
        Uint8 button;
        int index;
    } buttons[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
    for (const auto& b : buttons) {
        // Press and release are pumped separately so that the held state can be seen. The release
        // lies elsewhere, which shows that it moves the position too.
        Mouse(SDL_MOUSEBUTTONDOWN, 50, 60, 0, b.button);
        window->PumpEvents(pointer);
        EXPECT_TRUE(Input().MouseButton(b.index)) << b.index;
        EXPECT_EQ(Input().MousePressPosition(b.index), Vector2(50, Height() - 60)) << b.index;
        Mouse(SDL_MOUSEBUTTONUP, 55, 65, 0, b.button);
        window->PumpEvents(pointer);
        EXPECT_FALSE(Input().MouseButton(b.index)) << b.index;
        EXPECT_EQ(Input().MousePosition(), Vector2(55, Height() - 65)) << b.index;
    }
}

TEST_F(WindowEvents, FingersAreTouchesAtTheirPlaceAndGoWhenTheFocusIsLost) {
    const float w = static_cast<float>(window->DrawableWidth());
    // SDL's ids may be any number; the game's count from 0 in order of landing. On a 200 by 100
    // drawable the first finger is at (50, 50) and the second at (150, 90).
    Finger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f);
    Finger(SDL_FINGERDOWN, 9002, 0.75f, 0.1f);
    window->PumpEvents(pointer);
    ASSERT_EQ(Input().Touches().size(), 2u);
    EXPECT_EQ(Input().Touches()[0].fingerId, 0);
    EXPECT_EQ(Input().Touches()[0].position, Vector2(0.25f * w, Height() - 0.5f * Height()));
    EXPECT_EQ(Input().Touches()[1].fingerId, 1);
    EXPECT_EQ(Input().Touches()[1].position, Vector2(0.75f * w, Height() - 0.1f * Height()));

    Finger(SDL_FINGERMOTION, 9002, 0.5f, 0.2f);
    window->PumpEvents(pointer);
    EXPECT_EQ(Input().Touches()[1].position, Vector2(0.5f * w, Height() - 0.2f * Height()));
    EXPECT_EQ(Input().Touches()[0].position, Vector2(0.25f * w, Height() - 0.5f * Height()));

    // The lifted finger stays in the list, marked as ended, so index 0 still means it.
    Finger(SDL_FINGERUP, 7001, 0.3f, 0.5f);
    window->PumpEvents(pointer);
    EXPECT_EQ(Input().Touches()[0].phase, TouchPhase::Ended);

    // Finger 9002 is still down here, so it is the loss of focus that has to end its touch; the
    // loop itself goes on.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    front::WindowSignals signals;
    EXPECT_TRUE(window->PumpEvents(pointer, &signals));
    EXPECT_TRUE(signals.focusLost);
    for (const Touch& t : Input().Touches())
        EXPECT_TRUE(t.phase == TouchPhase::Canceled || t.phase == TouchPhase::Ended) << t.fingerId;
}

}  // namespace
}  // namespace duorun
