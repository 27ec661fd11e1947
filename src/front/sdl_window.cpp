/*
 * Opens one window with its OpenGL context and turns SDL's event queue into calls on a
 * PointerInput and flags in a WindowSignals. The constructor goes from hints to video driver,
 * window, context and version check, each step needing the one before it. When a step throws,
 * State takes down whatever was already made. Mouse and finger positions arrive in different units
 * and both leave as drawable pixels. SDL counts the starts and stops of its video subsystem, so
 * DisplayAvailable can probe it while a window is open.
 */
#include "front/sdl_window.h"

#include <SDL.h>

#include <cstdlib>

#include "front/gl.h"
#include "front/pointer_input.h"

namespace duorun::front {
namespace {

// SDL numbers the middle button before the right one; here right is 1 and middle is 2, so the
// result is not SDL's number minus one. Further buttons give -1, which PumpEvents drops.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Finger and touch events only: the mouse events SDL makes up from touches would press twice.
void SetInputHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite direction: a mouse click must not arrive a second time as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// Drivers that put nothing on a screen: SDL falls back to them when no display is reachable.
bool DrawsNowhere() {
    // SDL names no driver until video has started, and the answer is then false, so this means
    // something only after SDL_InitSubSystem.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    return name == "offscreen" || name == "dummy";
}

// Whether the environment names a display at all. Without one, SDL's probing of the display
// servers only prints their complaints; a hidden window then goes straight to off-screen
// drawing.
bool EnvironmentNamesDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as not set.
        if (value && *value) return true;
    }
    return false;
}

// SDL keeps only its latest message. Copying it here, while the exception is being built, saves it
// from the SDL calls State's destructor makes during unwinding.
std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

struct SdlWindow::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Set only once SDL_InitSubSystem has succeeded, so the destructor's quit matches exactly one
    // start.
    bool videoStarted = false;

    // Undoes the steps in reverse, since the context needs the window and the window needs the
    // video subsystem. This also runs when the SdlWindow constructor throws: state_ is a finished
    // member by then, although ~SdlWindow is not called.
    ~State() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

bool SdlWindow::DisplayAvailable() {
    if (!EnvironmentNamesDisplay()) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Has to be read before the quit, after which SDL may have no current driver to name.
    const bool seen = !DrawsNowhere();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return seen;
}

SdlWindow::SdlWindow(const WindowOptions& options) : state_(std::make_unique<State>()) {
    SetInputHints();
    if (!EnvironmentNamesDisplay()) {
        if (!options.hidden) throw NoDisplayError("no display to open a window on");
        // SDL picks its driver during SDL_InitSubSystem, so the hint has to be in place before
        // that call.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw NoDisplayError(SdlError("no display to open a window on"));
    // Set before the next check, which may throw and then relies on State to stop video.
    state_->videoStarted = true;
    // A hidden window only draws off-screen, which those drivers can do too.
    if (!options.hidden && DrawsNowhere()) throw NoDisplayError("no display to open a window on");

    // SDL reads these attributes when it creates the window and the context; setting them later
    // would not change either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high density allowed, the drawable may have more pixels than the window has points,
    // which is why PumpEvents scales mouse positions.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    state_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!state_->window) throw FrontError(SdlError("cannot open a window"));
    state_->context = SDL_GL_CreateContext(state_->window);
    if (!state_->context)
        throw FrontError(SdlError("cannot get an OpenGL 3.3 core context for the window"));
    if (SDL_GL_MakeCurrent(state_->window, state_->context) != 0)
        throw FrontError(SdlError("cannot use the window's OpenGL context"));
    // Epoxy needs a current context to answer, and gives ten times the major version plus the
    // minor: 3.1 reads as 31, fails here and is printed as "3.1".
    if (epoxy_gl_version() < 33)
        throw FrontError("the graphics driver offers OpenGL " +
                         std::to_string(epoxy_gl_version() / 10) + "." +
                         std::to_string(epoxy_gl_version() % 10) + ", and duorun needs 3.3");
    // The interval belongs to the current context, so this follows SDL_GL_MakeCurrent. A driver
    // that refuses it is not treated as an error.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
}

// Defined here because the unique_ptr can delete State only where State is a complete type.
SdlWindow::~SdlWindow() = default;

bool SdlWindow::PumpEvents(PointerInput& input, WindowSignals* signals) {
    int windowW = 1, windowH = 1;
    // A window 450 points wide with 900 pixels gives sx = 2, so a mouse at x = 100 is reported at
    // 200. The fallback to 1 keeps the division defined when a size comes back as zero.
    SDL_GetWindowSize(state_->window, &windowW, &windowH);
    // Window points to drawable pixels.
    const float sx =
        static_cast<float>(DrawableWidth()) / static_cast<float>(windowW > 0 ? windowW : 1);
    const float sy =
        static_cast<float>(DrawableHeight()) / static_cast<float>(windowH > 0 ? windowH : 1);
    bool keepGoing = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop does not stop here: events queued behind the quit are still delivered
                // before false is returned.
                keepGoing = false;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    if (signals)
                        signals->escape = true;
                    else
                        keepGoing = false;
                } else if (e.key.keysym.sym == SDLK_p && signals && e.key.repeat == 0) {
                    // SDL repeats the key-down while a key is held. Taking only the first keeps a
                    // held P from setting the flag again after the caller has cleared it.
                    signals->pauseKey = true;
                }
                break;
            case SDL_WINDOWEVENT:
                // SDL sends this event for size changes made by the program as well as by the
                // person. The size is asked for anew because the event carries points, not pixels.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    input.SetScreen(DrawableWidth(), DrawableHeight(), Dpi());
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Done with or without signals: a finger still down now may lift without this
                    // window hearing of it.
                    input.CancelFingers();
                    if (signals) signals->focusLost = true;
                }
                break;
            case SDL_MOUSEMOTION:
                // A second guard behind the hints: mouse events made from touches carry this id
                // and are dropped.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.MouseMove(static_cast<float>(e.motion.x) * sx,
                                    static_cast<float>(e.motion.y) * sy);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && ButtonIndex(e.button.button) >= 0)
                    input.MouseButton(ButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                                      static_cast<float>(e.button.x) * sx,
                                      static_cast<float>(e.button.y) * sy);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window.
                const float x = e.tfinger.x * static_cast<float>(DrawableWidth());
                // No sx or sy here, as these are not points: y = 0.25 in a drawable 1600 pixels
                // high is 400.
                const float y = e.tfinger.y * static_cast<float>(DrawableHeight());
                // SDL keeps the id from down to up, which tells fingers on the screen at the same
                // time apart.
                const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN)
                    input.FingerDown(id, x, y);
                else if (e.type == SDL_FINGERMOTION)
                    input.FingerMove(id, x, y);
                else
                    input.FingerUp(id, x, y);
                break;
            }
            default:
                break;
        }
    }
    return keepGoing;
}

void SdlWindow::Present() {
    // With a swap interval of 1 this can block until the display refreshes, and so paces the
    // caller's loop.
    SDL_GL_SwapWindow(state_->window);
}

int SdlWindow::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return w;
}

int SdlWindow::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return h;
}

float SdlWindow::Dpi() const {
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(state_->window);
    // The value asked for is the diagonal density; the horizontal and vertical ones are not
    // needed.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) return 0.0f;
    return ddpi;
}

// The counter starts at an arbitrary point, so only differences between two calls mean anything.
// Dividing as doubles keeps the fraction: 1500 ticks at 1000 per second are 1.5.
double SdlWindow::Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace duorun::front
