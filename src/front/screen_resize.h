// ResizeScreen: changes a world's screen size the way a window resize should look: every UI
// element keeps its anchored position, so elements anchored to an edge or a corner stay there
// and stretched ones stretch, instead of keeping their old pixel positions; canvas scalers
// (host/ui/canvas_scaler.h) take the new screen's factor, so a scaled tree is laid out as a
// fresh start at the new size lays it out. The window and the page both resize through it
// (PointerInput::SetScreen).
#pragma once

namespace duorun {
class World;
}

namespace duorun::front {

// Sets the world's screen to width x height pixels at `dpi`, keeping the anchored position of
// every element in the loaded scenes and the keep-alive set, active or not. Nothing happens
// when size and density are as they were.
void ResizeScreen(World& world, int width, int height, float dpi);

}  // namespace duorun::front
