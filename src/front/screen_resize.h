// ResizeScreen: changes a world's screen size the way a window resize should look: every UI
// element keeps its anchored position, so elements anchored to an edge or a corner stay there
// and stretched ones stretch, instead of keeping their old pixel positions.
#pragma once

namespace duorun {
class World;
}

namespace duorun::front {

// Sets the world's screen to width x height pixels at `dpi`, keeping the anchored position of
// every element in the loaded scenes and the keep-alive set, active or not.
void ResizeScreen(World& world, int width, int height, float dpi);

}  // namespace duorun::front
