// Stored skin records: any text is read whole or refused with the skin unchanged, and a record
// written from a skin reads back.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "host/content/asset_store.h"
#include "skins/skin.h"
#include "skins/skin_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace duorun;
    World world;
    fuzz::Silence(world);
    const AssetStore& sprites = world.Get<AssetStore>();
    Skin skin;
    const std::string before = SkinRecord::Write(skin);
    const std::optional<std::string> fault =
        SkinRecord::Read(fuzz::Text(data, size), skin, sprites);
    if (fault) {
        if (SkinRecord::Write(skin) != before) std::abort();  // a refused record changed the skin
        return 0;
    }
    const std::string written = SkinRecord::Write(skin);
    Skin copy;
    if (SkinRecord::Read(written, copy, sprites)) std::abort();  // a written record did not read
    if (SkinRecord::Write(copy) != written) std::abort();
    return 0;
}
