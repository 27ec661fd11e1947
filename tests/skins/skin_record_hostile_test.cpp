#include <gtest/gtest.h>

#include "host/content/asset_store.h"
#include "host/core/world.h"
#include "skins/skin.h"
#include "skins/skin_record.h"

namespace duorun {
namespace {

// Stored text is outside input: a number no double holds is refused like any other bad text.
TEST(SkinRecordHostile, ANumberBeyondADoubleIsRefusedAndTheSkinKept) {
    World world;
    Skin skin;
    const std::string before = SkinRecord::Write(skin);
    const std::optional<std::string> fault = SkinRecord::Read(
        R"({"Colors": [{"SkinTag": {"name": "X", "id": 1e400, "skinTagType": 0}}]})", skin,
        world.Get<AssetStore>());
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(*fault, "not JSON (a number out of range)");
    EXPECT_EQ(SkinRecord::Write(skin), before);
}

}  // namespace
}  // namespace duorun
