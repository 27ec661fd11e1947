// Content files as they come: any text is loaded whole or refused with one error, and a refused
// load leaves the world as it was.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "host/content/asset_store.h"
#include "host/content/content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace duorun;
    World world;
    fuzz::Silence(world);
    const std::size_t objects = world.LiveObjectCount();
    const std::size_t assets = world.Get<AssetStore>().Count();
    const LoadResult result = LoadContentText(world, fuzz::Text(data, size), "fuzz.json");
    if (!result.Ok()) {
        world.ProcessDestroyed();
        if (result.error->ToString().empty() || world.LiveObjectCount() != objects ||
            world.Get<AssetStore>().Count() != assets)
            std::abort();  // a refused load left something behind
    }
    return 0;
}
