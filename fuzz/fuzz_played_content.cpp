// Played content: a file that loads is played for a few seconds, its scene objects and a copy
// of each of its templates with them.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/content/content.h"
#include "host/content/instantiate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace duorun;
    World world;
    fuzz::Silence(world);
    const LoadResult result = LoadContentText(world, fuzz::Text(data, size), "fuzz.json");
    if (!result.Ok()) return 0;
    for (GameObject* original : result.content.templates) Instantiate(*original);
    for (int frame = 0; frame < 120; ++frame) world.Step(1.0f / 60.0f);
    world.Quit();
    return 0;
}
