// The faces that draw, for the headless program built for node: there is no window and no
// picture there, so asking for one fails as it does on a desktop without a display, and the
// program plays headless unless asked otherwise.
#include "front/sdl_window.h"
#include "window_mode.h"

namespace duorun {

bool front::SdlWindow::DisplayAvailable() {
    return false;
}

int app::RunWindow(const DrawOptions&) {
    throw front::NoDisplayError("this build has no window");
}

int app::RunScreenshot(const DrawOptions&) {
    throw front::NoDisplayError("this build draws no pictures");
}

}  // namespace duorun
